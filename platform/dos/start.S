# Entry of a .COM program. DOS enters at CS:0100h with CS = DS = ES = SS
# = the PSP and ESP = 0000FFFEh; g++'s 16-bit code addresses the stack
# through ESP, so the whole register is set. Zeroes .bss (DOS does not),
# gives the program's memory block back to its own size, runs the
# constructors, then DosMain, whose result is the exit code.
# The compiled code needs a 386, so a plain 8086 test of the flags comes
# first: an 8086 keeps flags bits 12-15 set, a 286 in real mode keeps
# bits 12-14 clear.
        .code16
        .section .startup, "ax"
        .globl  _start
_start:
        cld
        pushf                                   # the flags as DOS gave them
        pushf
        popw    %ax
        andw    $0x0FFF, %ax
        pushw   %ax
        popf
        pushf
        popw    %ax
        andw    $0xF000, %ax
        cmpw    $0xF000, %ax
        je      3f                              # 8086 or 80186
        movw    $0x7000, %ax
        pushw   %ax
        popf
        pushf
        popw    %ax
        testw   $0x7000, %ax
        jnz     4f                              # 386 or later
3:      popf
        movw    $need386, %dx
        movb    $0x09, %ah
        int     $0x21
        movw    $0x4C01, %ax
        int     $0x21
need386:
        .ascii  "QUARVEN needs a 386 or later.\r\n$"
4:      popf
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
