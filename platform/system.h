// The thin operating-system seam under the run time: one input file,
// the standard output, the program's end and its heap arena. DOS provides
// these through INT 21h, the host through POSIX.
#pragma once
#include <stdint.h>

// Each returns 0 or a DOS error code. Only one file is open at a time.
uint16_t SystemOpenFile(const char* name);  // zero-terminated, read only
uint16_t SystemReadFile(uint8_t* buffer, uint16_t count, uint16_t* got);
uint16_t SystemCloseFile();

// The file named on the command line: up to capacity of its bytes copied to
// name, their count returned; 0 when the command line names none.
uint8_t SystemFileArgument(uint8_t* name, uint8_t capacity);

void SystemWriteChar(uint8_t ch);  // standard output, one character
// Ends the process (DOS) or the run (the host, by a long jump back to where
// the run began: see host/run/host_system.h).
[[noreturn]] void SystemExit(uint8_t code);

// Segment and offset of a code address, for the run-time error report.
uint16_t SystemCodeSegment();
uint16_t SystemCodeOffset(const void* address);

// Arms the keyboard's Ctrl+Break hook; the hook sets BreakRequested, which
// the platform defines, so that it never reaches back into the program.
void SystemArmBreakHook();

// The heap arena: paragraphs 0 .. SystemHeapParagraphs()-1 of 16 bytes.
uint16_t SystemHeapParagraphs();
uint16_t ReadHeapWord(uint16_t paragraph, uint16_t offset);
void WriteHeapWord(uint16_t paragraph, uint16_t offset, uint16_t value);
void CopyToHeap(uint16_t paragraph, const uint8_t* source, uint16_t count);
void CopyFromHeap(uint16_t paragraph, uint16_t offset, uint8_t* target, uint16_t count);
