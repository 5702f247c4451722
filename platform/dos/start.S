# Entry of a .COM program. DOS enters at CS:0100h with CS = DS = ES = SS
# = the PSP and ESP = 0000FFFEh; g++'s 16-bit code addresses the stack
# through ESP, so the whole register is set. Zeroes .bss (DOS does not),
# gives the program's memory block back to its own size, runs the
# constructors, then DosMain, whose result is the exit code.
        .code16
        .section .startup, "ax"
        .globl  _start
_start:
        cld
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        movl    $__stack_top, %esp

        movw    $__program_paragraphs, %bx      # ES = PSP here
        movb    $0x4A, %ah
        int     $0x21

        movw    $__init_array_start, %si
1:      cmpw    $__init_array_end, %si
        jae     2f
        movl    (%si), %eax
        calll   *%eax                           # ESI survives: callee-saved
        addw    $4, %si
        jmp     1b
2:
        calll   DosMain
        movzbl  %al, %eax
        pushl   %eax
        calll   DosExit

# Runs the destructors, then ends the process with the code in the
# argument (a 32-bit stack slot, low byte used). Never returns.
        .text
        .globl  DosExit
DosExit:
        movw    $__fini_array_end, %si
1:      cmpw    $__fini_array_start, %si
        jbe     2f
        subw    $4, %si
        movl    (%si), %eax
        calll   *%eax
        jmp     1b
2:      movb    4(%esp), %al
        movb    $0x4C, %ah
        int     $0x21
        hlt

        .section .note.GNU-stack, "", @progbits
