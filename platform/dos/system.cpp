// The system seam under DOS: handle file calls, character output, the
// heap block taken from DOS at start, the interrupt vectors the program
// sets, and the end of the process.
#include "platform/system.h"

#include "platform/dos/dos.h"
#include "platform/hardware.h"

volatile uint16_t CriticalErrorCode;

namespace {

constexpr uint32_t MaxHeapParagraphs = 655360 / 16;
constexpr uint16_t CriticalErrorBase = 150;
constexpr uint16_t InvalidHandle = 6;
constexpr uint16_t CommandTailLength = 0x80, CommandTailText = 0x81;
constexpr uint8_t CommandTailCapacity = 127;

// A vector the program has replaced, and what it held before.
struct SavedVector {
  uint8_t number;
  bool replaced;
  uint16_t segment, offset;
};

constexpr int BreakVector = 0, CtrlCVector = 1, CriticalErrorVector = 2;
SavedVector Vectors[3] = {{0x1B, false, 0, 0}, {0x23, false, 0, 0}, {0x24, false, 0, 0}};

uint16_t HeapSegment, HeapParagraphs;
uint16_t FileHandle;
bool FileOpen;

Registers DosCall(uint16_t ax) {
  Registers r = {};
  r.ax = ax;
  return r;
}

uint16_t Offset(const void* p) { return (uint16_t)(uintptr_t)p; }

void ReplaceVector(SavedVector& vector, void (*handler)()) {
  Registers r = DosCall(MakeWord(0x35, vector.number));
  CallInterrupt(DosService, r);
  vector.segment = r.es;
  vector.offset = r.bx;
  vector.replaced = true;
  r = DosCall(MakeWord(0x25, vector.number));
  r.dx = Offset((const void*)handler);  // DS:DX, DS being the program's segment
  CallInterrupt(DosService, r);
}

void RestoreVectors() {
  for (SavedVector& vector : Vectors) {
    if (!vector.replaced) continue;
    // AH=25h takes the handler in DS:DX; DS must come back at once.
    uint16_t ax = MakeWord(0x25, vector.number);
    asm volatile("pushw %%ds\n\tmovw %w1, %%ds\n\tint $0x21\n\tpopw %%ds"
                 : "+a"(ax)
                 : "r"(vector.segment), "d"(vector.offset)
                 : "memory", "cc");
    vector.replaced = false;
  }
}

// A DOS call's result: 0, or its error code, or, when the INT 24h handler
// noted a critical error during the call, 150 plus the critical code.
uint16_t FileCall(Registers& r) {
  CriticalErrorCode = 0;
  CallInterrupt(DosService, r);
  if (CriticalErrorCode != 0) return (uint16_t)(CriticalErrorBase + LowByte(CriticalErrorCode));
  return (r.flags & CarryFlag) ? r.ax : 0;
}

}  // namespace

void StartDosServices() {
  Registers r = DosCall(0x4800);
  r.bx = 0xFFFF;  // more than there can be: fails and gives the largest block
  CallInterrupt(DosService, r);
  uint32_t paragraphs = r.bx;
  if (paragraphs > MaxHeapParagraphs) paragraphs = MaxHeapParagraphs;
  if (paragraphs > 0) {
    r = DosCall(0x4800);
    r.bx = (uint16_t)paragraphs;
    CallInterrupt(DosService, r);
    if ((r.flags & CarryFlag) == 0) {
      HeapSegment = r.ax;
      HeapParagraphs = (uint16_t)paragraphs;
    }
  }
  ReplaceVector(Vectors[CtrlCVector], CtrlCHandler);
  ReplaceVector(Vectors[CriticalErrorVector], CriticalErrorHandler);
}

uint16_t SystemOpenFile(const char* name) {
  Registers r = DosCall(0x3D00);  // read only
  r.dx = Offset(name);
  uint16_t error = FileCall(r);
  if (error != 0) return error;
  FileHandle = r.ax;
  FileOpen = true;
  return 0;
}

uint16_t SystemReadFile(uint8_t* buffer, uint16_t count, uint16_t* got) {
  *got = 0;
  if (!FileOpen) return InvalidHandle;
  Registers r = DosCall(0x3F00);
  r.bx = FileHandle;
  r.cx = count;
  r.dx = Offset(buffer);
  uint16_t error = FileCall(r);
  if (error == 0) *got = r.ax;
  return error;
}

uint16_t SystemCloseFile() {
  if (!FileOpen) return InvalidHandle;
  FileOpen = false;
  Registers r = DosCall(0x3E00);
  r.bx = FileHandle;
  return FileCall(r);
}

// The first word of the command tail in the PSP (the program's own segment
// in a .COM): its length at 80h, its characters from 81h, ended by CR.
uint8_t SystemFileArgument(uint8_t* name, uint8_t capacity) {
  const uint16_t psp = SystemCodeSegment();
  uint8_t length = ReadMemoryByte(psp, CommandTailLength);
  if (length > CommandTailCapacity) length = CommandTailCapacity;
  uint8_t i = 0, n = 0;
  auto at = [&](uint8_t k) { return ReadMemoryByte(psp, (uint16_t)(CommandTailText + k)); };
  while (i < length && (at(i) == ' ' || at(i) == '\t')) ++i;
  while (i < length && n < capacity) {
    uint8_t ch = at(i++);
    if (ch == ' ' || ch == '\t' || ch == '\r') break;
    name[n++] = ch;
  }
  return n;
}

void SystemWriteChar(uint8_t ch) {
  Registers r = DosCall(0x0200);
  r.dx = ch;
  CallInterrupt(DosService, r);
}

void SystemExit(uint8_t code) {
  RestoreVectors();
  DosExit(code);
}

uint16_t SystemCodeSegment() {
  uint16_t segment;
  asm("movw %%cs, %0" : "=r"(segment));
  return segment;
}

uint16_t SystemCodeOffset(const void* address) { return Offset(address); }

volatile uint8_t BreakRequested;

void SystemArmBreakHook() {
  if (!Vectors[BreakVector].replaced) ReplaceVector(Vectors[BreakVector], BreakHandler);
}

uint16_t SystemHeapParagraphs() { return HeapParagraphs; }

uint16_t ReadHeapWord(uint16_t paragraph, uint16_t offset) {
  return ReadMemoryWord((uint16_t)(HeapSegment + paragraph), offset);
}

void WriteHeapWord(uint16_t paragraph, uint16_t offset, uint16_t value) {
  WriteMemoryWord((uint16_t)(HeapSegment + paragraph), offset, value);
}

// Far copies: the heap paragraph's segment in ES (restored in the same
// statement) or as the FS source of MOVSB.
void CopyToHeap(uint16_t paragraph, const uint8_t* source, uint16_t count) {
  uint32_t si = Offset(source), di = 0, cx = count;
  asm volatile("pushw %%es\n\tmovw %w3, %%es\n\trep movsb\n\tpopw %%es"
               : "+S"(si), "+D"(di), "+c"(cx)
               : "r"((uint16_t)(HeapSegment + paragraph))
               : "memory");
}

void CopyFromHeap(uint16_t paragraph, uint16_t offset, uint8_t* target, uint16_t count) {
  uint32_t si = offset, di = Offset(target), cx = count;
  asm volatile("movw %w3, %%fs\n\trep movsb %%fs:(%%si), %%es:(%%di)"
               : "+S"(si), "+D"(di), "+c"(cx)
               : "r"((uint16_t)(HeapSegment + paragraph))
               : "memory");
}
