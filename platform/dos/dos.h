// What the DOS back-end's pieces share: the start-up's entry and exit, the
// asm handlers, and the heap block DOS granted.
#pragma once
#include <stdint.h>

extern "C" {
uint8_t DosMain();                         // called by the start-up; the exit code
[[noreturn]] void DosExit(uint32_t code);  // destructors, then INT 21h AH=4Ch

void BreakHandler();          // INT 1Bh
void CtrlCHandler();          // INT 23h
void CriticalErrorHandler();  // INT 24h
// Set by the INT 24h handler: 100h | DOS critical-error code; 0 when none.
extern volatile uint16_t CriticalErrorCode;
}

// Takes the heap from DOS and installs the Ctrl+C and critical-error
// handlers; part of the start-up, before the program's first step.
void StartDosServices();

constexpr uint8_t DosService = 0x21;
