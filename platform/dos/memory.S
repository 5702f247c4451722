# The four memory routines g++ may call on its own, written with string
# instructions so that the compiler cannot turn them back into calls.
# All data lies in the one segment: DS = ES, offsets below 64 KB, so the
# 16-bit forms (SI, DI, CX) serve. Arguments are 32-bit stack slots.
        .code16
        .text

        .globl  memcpy
memcpy:                                 # (target, source, count) -> target
        pushl   %esi
        pushl   %edi
        movl    12(%esp), %edi
        movl    16(%esp), %esi
        movl    20(%esp), %ecx
        movl    %edi, %eax
        rep movsb
        popl    %edi
        popl    %esi
        retl

        .globl  memmove
memmove:                                # (target, source, count) -> target
        pushl   %esi
        pushl   %edi
        movl    12(%esp), %edi
        movl    16(%esp), %esi
        movl    20(%esp), %ecx
        movl    %edi, %eax
        cmpl    %esi, %edi
        jbe     1f
        # Target above source: copy from the end so that overlap is safe.
        leal    -1(%esi,%ecx), %esi
        leal    -1(%edi,%ecx), %edi
        std
        rep movsb
        cld
        jmp     2f
1:      rep movsb
2:      popl    %edi
        popl    %esi
        retl

        .globl  memset
memset:                                 # (target, byte, count) -> target
        pushl   %edi
        movl    8(%esp), %edi
        movb    12(%esp), %al
        movl    16(%esp), %ecx
        pushl   %edi
        rep stosb
        popl    %eax
        popl    %edi
        retl

        .globl  memcmp
memcmp:                                 # (a, b, count) -> <0, 0, >0
        pushl   %esi
        pushl   %edi
        movl    12(%esp), %esi
        movl    16(%esp), %edi
        movl    20(%esp), %ecx
        xorl    %eax, %eax
        jcxz    1f
        repe cmpsb
        je      1f
        movzbl  -1(%si), %eax
        movzbl  %es:-1(%di), %edx
        subl    %edx, %eax
1:      popl    %edi
        popl    %esi
        retl

        .section .note.GNU-stack, "", @progbits
