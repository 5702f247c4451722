// QTRACE.COM: runs a DOS program (QUARVEN.COM) under a key script and
// records the machine's state each time the program waits for a key that
// is not there, and once at its end, into a file of fixed-size records.
//
// Usage: QTRACE SCRIPT. The script holds one command a line:
//   P path     the program to run            T path   the record file
//   N text     the program's command tail (none: an empty one)
//   A hex      offset of TextAttribute in the program's segment
//   C hex      the program's own size in paragraphs (what it keeps)
//   H hex      bytes the program may take as heap (arranged in DOS memory)
//   F n c e    the nth read (INT 21h AH=3Fh) fails with error e, after an
//              INT 24h with critical code c unless c is FF (all hex)
//   K hex      a keystroke (scan code high, character low)
//   B          Ctrl+Break, as the keyboard handler does it
//   X          Ctrl+C noticed by DOS: INT 23h
//   L h s e    offsets of the program's HideScreen, ShowScreen, SystemExit
//   Z hex      at the first key request, instead of a key: the program's
//              HideScreen with this effect number and a record, then
//   S hex      (optional) its ShowScreen with this one and a record; then
//              its SystemExit with the code of a break
// When the script has no keystroke left the program is ended and the
// last record says so. The launcher's exit code is the program's.
#include "font/font_table.h"
#include "platform/dos/trace/record.h"
#include "platform/hardware.h"

extern "C" {
uint8_t DosMain();
[[noreturn]] void DosExit(uint32_t code);
void KeyboardHook();
void DosHook();
uint32_t DosExec(const char* program, const void* parameters);
void CallInProgram(uint16_t segment, uint32_t function, uint32_t argument);
uint8_t OnKeyRequest();
extern const uint8_t ProgramTrampoline[], ProgramTrampolineEnd[], TrampolineOffset[];
extern uint16_t OldKeyboard[2], OldDos[2], VectorsAtEnd[3][2];
extern volatile uint8_t HookActive;
extern uint16_t ReadsUntilFault, FaultCode, FaultError, EndingCS, HeapLimit, LauncherPsp;
extern uint8_t FaultIsCritical;
}

namespace {

constexpr uint8_t DosService = 0x21;
constexpr uint16_t FontSegment = 0xA000;
constexpr uint8_t NoCritical = 0xFF;
constexpr uint8_t LaunchFailedStatus = 254;
constexpr uint8_t BreakExitCode = 255;
constexpr int16_t NoEffect = -1;

enum ScriptStep : uint8_t { KeyStep, BreakStep, CtrlCStep };
struct Step {
  ScriptStep kind;
  uint16_t key;
};

char Program[128], TracePath[128];
// The program's command tail: its length, then the text and a CR.
uint8_t CommandTail[128] = {0, 0x0D};
uint16_t AttributeOffset, ProgramParagraphs;
uint32_t HeapBytes;
bool HeapGiven;
uint16_t HideScreenOffset, ShowScreenOffset, SystemExitOffset;
int16_t HideEffect = NoEffect, ShowEffect = NoEffect;
Step Steps[512];
uint16_t StepCount, NextStep;
char Script[8192];

TraceRecord Record;
uint16_t OwnPsp, ChildPsp;
uint16_t StartTicksLow, StartTicksHigh;
bool OutOfKeys;

// Vectors the traced program may set; compared and put back at the end.
constexpr uint8_t WatchedVectors[3] = {0x1B, 0x23, 0x24};
uint16_t WatchedSaved[3][2];

Registers Call(uint16_t ax) {
  Registers r = {};
  r.ax = ax;
  return r;
}

uint16_t Offset(const void* p) { return (uint16_t)(uintptr_t)p; }

void GetVector(uint8_t number, uint16_t& segment, uint16_t& offset) {
  Registers r = Call(MakeWord(0x35, number));
  CallInterrupt(DosService, r);
  segment = r.es;
  offset = r.bx;
}

// Sets a vector by writing the table directly, so that any segment will do.
void SetVector(uint8_t number, uint16_t segment, uint16_t offset) {
  asm volatile("cli");
  WriteMemoryWord(0, (uint16_t)(number * 4), offset);
  WriteMemoryWord(0, (uint16_t)(number * 4 + 2), segment);
  asm volatile("sti");
}

uint16_t CurrentPsp() {
  Registers r = Call(0x5100);
  CallInterrupt(DosService, r);
  return r.bx;
}

void SetPsp(uint16_t psp) {
  Registers r = Call(0x5000);
  r.bx = psp;
  CallInterrupt(DosService, r);
}

// Appends the record to the trace file as the launcher's own process,
// closing it again so that nothing is lost if DOSBox is stopped.
void AppendRecord() {
  uint16_t running = CurrentPsp();
  SetPsp(OwnPsp);
  Registers r = Call(0x3D01);
  r.dx = Offset(TracePath);
  CallInterrupt(DosService, r);
  if ((r.flags & CarryFlag) == 0) {
    uint16_t handle = r.ax;
    r = Call(0x4202);
    r.bx = handle;
    CallInterrupt(DosService, r);
    r = Call(0x4000);
    r.bx = handle;
    r.cx = sizeof Record;
    r.dx = Offset(&Record);
    CallInterrupt(DosService, r);
    r = Call(0x3E00);
    r.bx = handle;
    CallInterrupt(DosService, r);
  }
  SetPsp(running);
}

[[noreturn]] void Fail(const char* message) {
  for (uint8_t& b : Record.text) b = 0;
  Record.kind = ErrorRecord;
  for (uint16_t i = 0; message[i] && i < sizeof Record.text - 1; ++i) {
    Record.text[i] = (uint8_t)message[i];
  }
  AppendRecord();
  DosExit(LaunchFailedStatus);
}

uint8_t ReadIndexed(uint16_t indexPort, uint8_t index) {
  WritePort(indexPort, index);
  return ReadPort((uint16_t)(indexPort + 1));
}

// Whether font block 0 in plane 2 holds FontTable: plane 2 is mapped at
// A000h for reading for the moment of the comparison, then the text mode's
// sequencer and graphics registers are put back as they were.
bool BuiltinFontInstalled() {
  constexpr uint16_t Sequencer = 0x3C4, Graphics = 0x3CE;
  asm volatile("cli");
  uint8_t sequencerIndex = ReadPort(Sequencer), graphicsIndex = ReadPort(Graphics);
  uint8_t memoryMode = ReadIndexed(Sequencer, 0x04);
  uint8_t readMap = ReadIndexed(Graphics, 0x04);
  uint8_t graphicsMode = ReadIndexed(Graphics, 0x05);
  uint8_t miscellaneous = ReadIndexed(Graphics, 0x06);
  WritePort(Sequencer, 0x04);
  WritePort(Sequencer + 1, 0x06);  // sequential, no odd/even
  WritePort(Graphics, 0x04);
  WritePort(Graphics + 1, 0x02);  // read plane 2
  WritePort(Graphics, 0x05);
  WritePort(Graphics + 1, 0x00);
  WritePort(Graphics, 0x06);
  WritePort(Graphics + 1, 0x04);  // A000h, 64 KB, text
  bool same = true;
  for (uint16_t c = 0; c < GlyphCount && same; ++c) {
    for (uint16_t row = 0; row < GlyphRows; ++row) {
      if (ReadMemoryByte(FontSegment, (uint16_t)(c * 32 + row)) !=
          FontTable.bytes[c * GlyphRows + row]) {
        same = false;
        break;
      }
    }
  }
  WritePort(Sequencer, 0x04);
  WritePort(Sequencer + 1, memoryMode);
  WritePort(Graphics, 0x04);
  WritePort(Graphics + 1, readMap);
  WritePort(Graphics, 0x05);
  WritePort(Graphics + 1, graphicsMode);
  WritePort(Graphics, 0x06);
  WritePort(Graphics + 1, miscellaneous);
  WritePort(Sequencer, sequencerIndex);
  WritePort(Graphics, graphicsIndex);
  asm volatile("sti");
  return same;
}

// The heap block DOS granted the program: a block it owns that is
// neither its PSP's nor its environment's.
uint16_t HeapBlockParagraphs(uint16_t psp) {
  Registers r = Call(0x5200);
  CallInterrupt(DosService, r);
  uint16_t mcb = ReadMemoryWord(r.es, (uint16_t)(r.bx - 2));
  uint16_t environment = ReadMemoryWord(psp, 0x2C);
  for (int guard = 0; guard < 1000; ++guard) {
    uint8_t kind = ReadMemoryByte(mcb, 0);
    uint16_t owner = ReadMemoryWord(mcb, 1), size = ReadMemoryWord(mcb, 3);
    uint16_t block = (uint16_t)(mcb + 1);
    if (owner == psp && block != psp && block != environment) return size;
    if (kind != 'M') break;
    mcb = (uint16_t)(mcb + size + 1);
  }
  return 0;
}

void Capture(uint8_t kind, uint16_t psp) {
  Record.kind = kind;
  asm volatile("cli");
  uint16_t low = ReadMemoryWord(BiosDataSegment, 0x6C),
           high = ReadMemoryWord(BiosDataSegment, 0x6E);
  asm volatile("sti");
  uint32_t now = (uint32_t)high << 16 | low, start = (uint32_t)StartTicksHigh << 16 | StartTicksLow;
  constexpr uint32_t TicksPerDay = 0x1800B0;
  Record.ticks = now >= start ? now - start : now + TicksPerDay - start;
  for (uint16_t i = 0; i < TraceCells; ++i) {
    uint16_t cell = ReadMemoryWord(TextMemorySegment, (uint16_t)(i * 2));
    Record.text[2 * i] = LowByte(cell);
    Record.text[2 * i + 1] = HighByte(cell);
  }
  Record.cursor = ReadMemoryWord(BiosDataSegment, BiosCursorPositions);
  Record.shape = ReadMemoryWord(BiosDataSegment, BiosCursorShape);
  Record.attribute = psp ? ReadMemoryByte(psp, AttributeOffset) : 0;
  WritePort(0x3C7, 0);
  for (uint8_t& component : Record.dac) component = ReadPort(0x3C9);
  uint8_t crtcIndex = ReadPort(0x3D4);
  Record.crtc9 = ReadIndexed(0x3D4, 0x09);
  WritePort(0x3D4, crtcIndex);
  Record.height = ReadMemoryByte(BiosDataSegment, BiosCharHeight);
  Record.mode = ReadMemoryByte(BiosDataSegment, BiosVideoMode);
  Record.font = BuiltinFontInstalled() ? 1 : 0;
  Record.psp = psp;
  Record.heapParagraphs = psp ? HeapBlockParagraphs(psp) : 0;
}

// Ctrl+Break as the BIOS keyboard handler gives it: the buffer emptied,
// 0000h stored, the break bit of 0040:0071 set, then INT 1Bh.
void PressBreak() {
  asm volatile("cli");
  WriteMemoryWord(BiosDataSegment, 0x1C, ReadMemoryWord(BiosDataSegment, 0x1A));
  asm volatile("sti");
  Registers r = Call(0x0500);
  r.cx = 0;
  CallInterrupt(KeyboardService, r);
  WriteMemoryByte(BiosDataSegment, BiosBreakFlag,
                  (uint8_t)(ReadMemoryByte(BiosDataSegment, BiosBreakFlag) | BiosBreakBit));
  asm volatile("int $0x1B" ::: "memory");
}

// The transitions run by the program itself, as if called at its key
// request, each followed by its record; then the program ends as a break
// ends it, without the caret.
[[noreturn]] void RunTransitions() {
  const uint16_t trampoline = Offset(TrampolineOffset);
  for (const uint8_t* p = ProgramTrampoline; p != ProgramTrampolineEnd; ++p) {
    WriteMemoryByte(ChildPsp, (uint16_t)(trampoline + (p - ProgramTrampoline)), *p);
  }
  CallInProgram(ChildPsp, HideScreenOffset, (uint32_t)HideEffect);
  Capture(HideRecord, ChildPsp);
  AppendRecord();
  if (ShowEffect != NoEffect) {
    CallInProgram(ChildPsp, ShowScreenOffset, (uint32_t)ShowEffect);
    Capture(ShowRecord, ChildPsp);
    AppendRecord();
  }
  CallInProgram(ChildPsp, SystemExitOffset, BreakExitCode);  // returns from the EXEC
  Fail("the program's SystemExit returned");
}

}  // namespace

// Called by KeyboardHook: 0 to let the BIOS give the key now queued,
// 1 to raise INT 23h. Ends the program when the script is used up.
uint8_t OnKeyRequest() {
  ChildPsp = CurrentPsp();
  Capture(KeyRecord, ChildPsp);
  AppendRecord();
  if (HideEffect != NoEffect) RunTransitions();
  if (NextStep == StepCount) {
    OutOfKeys = true;
    Registers r = Call(0x4C00);
    CallInterrupt(DosService, r);  // returns from the launcher's EXEC
  }
  const Step& step = Steps[NextStep++];
  switch (step.kind) {
    case BreakStep:
      PressBreak();
      return 0;
    case CtrlCStep:
      return 1;
    case KeyStep:
      break;
  }
  Registers r = Call(0x0500);
  r.cx = step.key;
  CallInterrupt(KeyboardService, r);
  return 0;
}

namespace {

// Script parsing.
const char* SkipSpaces(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

const char* ParseHex(const char* p, uint32_t& value) {
  p = SkipSpaces(p);
  value = 0;
  bool any = false;
  for (;; ++p) {
    char c = *p;
    uint8_t digit;
    if (c >= '0' && c <= '9') {
      digit = (uint8_t)(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      digit = (uint8_t)(c - 'A' + 10);
    } else if (c >= 'a' && c <= 'f') {
      digit = (uint8_t)(c - 'a' + 10);
    } else {
      break;
    }
    value = value << 4 | digit;
    any = true;
  }
  if (!any) Fail("the script has a command without its hexadecimal number");
  return p;
}

void CopyPath(const char* p, char* target, uint16_t capacity) {
  p = SkipSpaces(p);
  uint16_t n = 0;
  while (*p && *p != '\r' && *p != '\n' && n + 1 < capacity) target[n++] = *p++;
  while (n > 0 && target[n - 1] == ' ') --n;
  target[n] = 0;
}

void ParseScript() {
  // The command tail holds the script's name.
  char name[128];
  uint8_t length = ReadMemoryByte(OwnPsp, 0x80);
  uint8_t n = 0;
  for (uint8_t i = 0; i < length && n < sizeof name - 1; ++i) {
    char c = (char)ReadMemoryByte(OwnPsp, (uint16_t)(0x81 + i));
    if (c != ' ' || n > 0) name[n++] = c;
  }
  while (n > 0 && name[n - 1] == ' ') --n;
  name[n] = 0;
  if (n == 0) DosExit(LaunchFailedStatus);  // no script: nowhere to report either
  Registers r = Call(0x3D00);
  r.dx = Offset(name);
  CallInterrupt(DosService, r);
  if (r.flags & CarryFlag) DosExit(LaunchFailedStatus);
  uint16_t handle = r.ax;
  r = Call(0x3F00);
  r.bx = handle;
  r.cx = sizeof Script - 1;
  r.dx = Offset(Script);
  CallInterrupt(DosService, r);
  uint16_t got = (r.flags & CarryFlag) ? 0 : r.ax;
  Script[got] = 0;
  r = Call(0x3E00);
  r.bx = handle;
  CallInterrupt(DosService, r);

  for (const char* line = Script; *line;) {
    const char* p = SkipSpaces(line);
    uint32_t a = 0, b = 0, c = 0;
    switch (*p) {
      case 'P':
        CopyPath(p + 1, Program, sizeof Program);
        break;
      case 'T':
        CopyPath(p + 1, TracePath, sizeof TracePath);
        break;
      case 'N': {
        // As COMMAND.COM passes it: a space, the text, a CR.
        char text[sizeof CommandTail - 3];
        CopyPath(p + 1, text, sizeof text);
        uint8_t tail = 0;
        CommandTail[1 + tail++] = ' ';
        for (const char* t = text; *t; ++t) CommandTail[1 + tail++] = (uint8_t)*t;
        CommandTail[0] = tail;
        CommandTail[1 + tail] = 0x0D;
        break;
      }
      case 'A':
        ParseHex(p + 1, a);
        AttributeOffset = (uint16_t)a;
        break;
      case 'C':
        ParseHex(p + 1, a);
        ProgramParagraphs = (uint16_t)a;
        break;
      case 'H':
        ParseHex(p + 1, a);
        HeapBytes = a;
        HeapGiven = true;
        break;
      case 'F':
        ParseHex(ParseHex(ParseHex(p + 1, a), b), c);
        ReadsUntilFault = (uint16_t)a;
        FaultIsCritical = b != NoCritical;
        FaultCode = (uint16_t)b;
        FaultError = (uint16_t)c;
        break;
      case 'L':
        ParseHex(ParseHex(ParseHex(p + 1, a), b), c);
        HideScreenOffset = (uint16_t)a;
        ShowScreenOffset = (uint16_t)b;
        SystemExitOffset = (uint16_t)c;
        break;
      case 'Z':
        ParseHex(p + 1, a);
        HideEffect = (uint8_t)a;
        break;
      case 'S':
        ParseHex(p + 1, a);
        ShowEffect = (uint8_t)a;
        break;
      case 'K':
      case 'B':
      case 'X':
        if (StepCount == sizeof Steps / sizeof Steps[0]) Fail("the script has too many keys");
        if (*p == 'K') ParseHex(p + 1, a);
        Steps[StepCount++] = {*p == 'K' ? KeyStep : *p == 'B' ? BreakStep : CtrlCStep, (uint16_t)a};
        break;
      default:
        break;
    }
    while (*line && *line != '\n') ++line;
    if (*line) ++line;
  }
}

// Leaves DOS exactly HeapBytes (in whole paragraphs) for the program's heap.
// All free memory is taken first, so that no stray free fragment remains;
// then one block is given back, large enough for the environment DOS
// copies for the program, the program itself and the heap, with room to
// spare. DosHook takes the spare room away when the program first asks
// for the largest block. Everything else stays with the launcher.
uint16_t Allocate(uint16_t paragraphs) {
  Registers r = Call(0x4800);
  r.bx = paragraphs;
  CallInterrupt(DosService, r);
  return (r.flags & CarryFlag) ? 0 : r.ax;
}

void Release(uint16_t segment) {
  if (segment == 0) return;
  Registers r = Call(0x4900);
  r.es = segment;
  CallInterrupt(DosService, r);
}

uint16_t Largest() {
  Registers r = Call(0x4800);
  r.bx = 0xFFFF;
  CallInterrupt(DosService, r);
  return r.bx;
}

void ArrangeHeap() {
  if (!HeapGiven) return;
  constexpr uint16_t Spare = 512;  // for the environment, and a block left above the heap
  uint32_t heap = HeapBytes / 16;
  uint32_t block = (uint32_t)ProgramParagraphs + heap + Spare;
  uint16_t largest = Largest();
  if (block >= largest) return;  // DOS has no more than that anyway
  uint16_t arena = Allocate(largest);
  for (int fragments = 0; fragments < 32 && Largest() > 0; ++fragments) Allocate(Largest());
  Registers r = Call(0x4A00);
  r.es = arena;
  r.bx = (uint16_t)block;
  CallInterrupt(DosService, r);
  if (!arena || (r.flags & CarryFlag)) Fail("cannot arrange DOS memory for the heap size");
  uint16_t rest = Largest();
  if (rest > 0) Allocate(rest);
  Release(arena);
  HeapLimit = (uint16_t)heap;
}

}  // namespace

uint8_t DosMain() {
  OwnPsp = CurrentPsp();
  LauncherPsp = OwnPsp;
  ParseScript();
  if (!Program[0] || !TracePath[0]) DosExit(LaunchFailedStatus);
  Registers r = Call(0x3C00);  // create (truncate) the record file
  r.dx = Offset(TracePath);
  CallInterrupt(DosService, r);
  if (r.flags & CarryFlag) DosExit(LaunchFailedStatus);
  uint16_t handle = r.ax;
  r = Call(0x3E00);
  r.bx = handle;
  CallInterrupt(DosService, r);
  if (HideEffect != NoEffect && !SystemExitOffset) Fail("transitions need the script's L line");

  // The machine as a DOS prompt leaves it after a mode set.
  r = Call(0x0003);
  CallInterrupt(0x10, r);

  ArrangeHeap();
  for (int i = 0; i < 3; ++i) GetVector(WatchedVectors[i], WatchedSaved[i][0], WatchedSaved[i][1]);
  GetVector(KeyboardService, OldKeyboard[1], OldKeyboard[0]);
  GetVector(DosService, OldDos[1], OldDos[0]);
  uint16_t ownSegment = OwnPsp;
  SetVector(KeyboardService, ownSegment, Offset((const void*)KeyboardHook));
  SetVector(DosService, ownSegment, Offset((const void*)DosHook));

  struct __attribute__((packed)) {
    uint16_t environment, tailOffset, tailSegment, fcb1Offset, fcb1Segment, fcb2Offset, fcb2Segment;
  } parameters = {0, Offset(CommandTail), ownSegment, 0x5C, ownSegment, 0x6C, ownSegment};

  asm volatile("cli");
  StartTicksLow = ReadMemoryWord(BiosDataSegment, 0x6C);
  StartTicksHigh = ReadMemoryWord(BiosDataSegment, 0x6E);
  asm volatile("sti");
  HookActive = 1;
  uint32_t result = DosExec(Program, &parameters);
  HookActive = 0;
  SetVector(DosService, OldDos[1], OldDos[0]);
  SetVector(KeyboardService, OldKeyboard[1], OldKeyboard[0]);

  if (result & 0x10000) Fail("DOS could not start the program");
  r = Call(0x4D00);
  CallInterrupt(DosService, r);
  uint8_t exitCode = LowByte(r.ax);
  uint16_t psp = ChildPsp ? ChildPsp : EndingCS;
  Capture(OutOfKeys ? OutOfKeysRecord : ExitRecord, psp);
  Record.exitCode = exitCode;
  Record.exitType = HighByte(r.ax);
  // The vectors as the program left them: seen at its own AH=4Ch, or now.
  bool endedItself = EndingCS != 0 && EndingCS != OwnPsp;
  Record.vectorsChanged = 0;
  for (int i = 0; i < 3; ++i) {
    uint16_t segment, offset;
    GetVector(WatchedVectors[i], segment, offset);
    if (segment != WatchedSaved[i][0] || offset != WatchedSaved[i][1]) {
      SetVector(WatchedVectors[i], WatchedSaved[i][0], WatchedSaved[i][1]);
    }
    if (endedItself) {
      offset = VectorsAtEnd[i][0];
      segment = VectorsAtEnd[i][1];
    }
    if (segment != WatchedSaved[i][0] || offset != WatchedSaved[i][1]) {
      Record.vectorsChanged = (uint8_t)(Record.vectorsChanged | 1 << i);
    }
  }
  AppendRecord();
  return exitCode;  // DOS releases the launcher's blocks
}
