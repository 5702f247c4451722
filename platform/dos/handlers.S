# The program's own handlers for Ctrl+Break (1Bh), Ctrl+C (23h) and
# critical errors (24h). Each is entered with DS unknown: the program's
# data is reached through CS, the one segment of a .COM program.
        .code16
        .text

# INT 1Bh, called by the keyboard handler on Ctrl+Break: only raise the
# flag; the console ends the run at its next key read or write.
        .globl  BreakHandler
BreakHandler:
        movb    $1, %cs:BreakRequested
        iret

# INT 24h, a critical error: note the error code (DI low byte) for the
# file service that is failing and answer "fail" (AL = 3), so the DOS call
# returns with an error instead of prompting.
        .globl  CriticalErrorHandler
CriticalErrorHandler:
        movw    %di, %cs:CriticalErrorCode
        movb    $1, %cs:CriticalErrorCode+1
        movb    $3, %al
        iret

# INT 23h, Ctrl+C seen by DOS: end the run with exit code 255 through the
# common exit, which puts the vectors back. What was running is abandoned,
# so the handler takes the program's own segment and a fresh stack.
        .globl  CtrlCHandler
CtrlCHandler:
        cli
        movw    %cs, %ax
        movw    %ax, %ss
        movl    $__stack_top, %esp
        movw    %ax, %ds
        movw    %ax, %es
        sti
        cld
        pushl   $255
        calll   _Z10SystemExith

        .section .note.GNU-stack, "", @progbits
