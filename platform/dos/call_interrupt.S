# Software interrupts with a register set.
        .code16
        .text

# void CallInterrupt(uint8_t vector, Registers& registers)
# Registers: ax 0, bx 2, cx 4, dx 6, si 8, di 10, bp 12, es 14, flags 16.
# The INT instruction's number is patched in place; the jump after the
# patch empties the prefetch queue. BP is loaded by hand (services such as
# AX=1110h take ES:BP), and ES is put back to DS afterwards.
        .globl  _Z13CallInterrupthR9Registers
_Z13CallInterrupthR9Registers:
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        movb    20(%esp), %al
        movb    %al, InterruptNumber
        movl    24(%esp), %ebx
        pushl   %ebx
        movw    14(%bx), %es
        movw    0(%bx), %ax
        movw    4(%bx), %cx
        movw    6(%bx), %dx
        movw    8(%bx), %si
        movw    10(%bx), %di
        movw    12(%bx), %bp
        movw    2(%bx), %bx
        jmp     1f
1:      .byte   0xCD                    # int imm8
InterruptNumber:
        .byte   0
        pushw   %bp
        pushfw
        pushw   %bx
        movw    %sp, %bp
        movl    6(%bp), %ebx            # the registers' address, pushed above
        movw    %ax, 0(%bx)
        popw    2(%bx)
        movw    %cx, 4(%bx)
        movw    %dx, 6(%bx)
        movw    %si, 8(%bx)
        movw    %di, 10(%bx)
        popw    16(%bx)
        popw    12(%bx)
        movw    %es, 14(%bx)
        addw    $4, %sp
        pushw   %ds
        popw    %es
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        retl

        .section .note.GNU-stack, "", @progbits
