# The launcher's hooks into the traced program's run: INT 16h (a keystroke
# asked for with none waiting), INT 21h (file reads made to fail, and the
# program's own end), the EXEC call with its stack kept across it, and
# calls into the program's own functions from the INT 16h hook.
        .code16
        .text

# INT 16h. AH=00h/10h with the BIOS buffer empty, while the program runs:
# save everything on its stack, run OnKeyRequest on the launcher's own
# stack with DS = ES = SS = the launcher, then chain to the BIOS (which
# now finds the next scripted key), or raise INT 23h when asked to.
        .globl  KeyboardHook
KeyboardHook:
        cmpb    $0x00, %ah
        je      1f
        cmpb    $0x10, %ah
        jne     .Lchain16
1:      cmpb    $0, %cs:HookActive
        je      .Lchain16
        pushw   %ds
        pushw   %ax
        movw    $0x40, %ax
        movw    %ax, %ds
        movw    0x1A, %ax                   # buffer head
        cmpw    0x1C, %ax                   # buffer tail
        popw    %ax
        popw    %ds
        jne     .Lchain16
        movb    $0, %cs:HookActive          # no nesting while recording
        pushal
        pushw   %ds
        pushw   %es
        pushw   %fs
        pushw   %gs
        movw    %ss, %cs:ProgramSS
        movl    %esp, %cs:ProgramESP
        cli
        movw    %cs, %ax
        movw    %ax, %ss
        movl    $HookStackTop, %esp
        sti
        movw    %ax, %ds
        movw    %ax, %es
        cld
        calll   OnKeyRequest
        movb    %al, %cs:HookAction
        cli
        movw    %cs:ProgramSS, %ss
        movl    %cs:ProgramESP, %esp
        sti
        popw    %gs
        popw    %fs
        popw    %es
        popw    %ds
        popal
        movb    $1, %cs:HookActive
        cmpb    $1, %cs:HookAction
        jne     .Lchain16
        int     $0x23                       # as DOS does on Ctrl+C
.Lchain16:
        ljmp    *%cs:OldKeyboard

# INT 21h. AH=3Fh: the scripted read fails, after an INT 24h when it is a
# critical error. AH=4Ch: note the caller's code segment, which for a .COM
# program is its PSP, so that its data can be read after it has ended.
# AH=48h BX=FFFFh, the program's first question for the largest free
# block: when a heap size is set, the launcher first takes all but that
# much of the free block in its own name.
        .globl  DosHook
DosHook:
        cmpb    $0x48, %ah
        jne     3f
        cmpw    $0xFFFF, %bx
        jne     .Lchain21
        cmpw    $0xFFFF, %cs:HeapLimit
        je      .Lchain21
        pushw   %ax
        pushw   %bx
        pushw   %cx
        movb    $0x51, %ah
        pushfw
        lcall   *%cs:OldDos
        movw    %bx, %cx                    # the program's PSP
        movw    %cs:LauncherPsp, %bx
        movb    $0x50, %ah
        pushfw
        lcall   *%cs:OldDos
        movw    $0xFFFF, %bx
        movb    $0x48, %ah
        pushfw
        lcall   *%cs:OldDos                 # BX = the free block
        subw    %cs:HeapLimit, %bx
        jbe     4f
        decw    %bx                         # the MCB of the block left free
        movb    $0x48, %ah
        pushfw
        lcall   *%cs:OldDos
4:      movw    %cx, %bx
        movb    $0x50, %ah
        pushfw
        lcall   *%cs:OldDos
        movw    $0xFFFF, %cs:HeapLimit      # once
        popw    %cx
        popw    %bx
        popw    %ax
        jmp     .Lchain21
3:      cmpb    $0x4C, %ah
        jne     1f
        pushw   %bp
        movw    %sp, %bp
        pushw   %ax
        movw    4(%bp), %ax                 # caller's CS
        movw    %ax, %cs:EndingCS
        pushw   %ds                         # the vectors 1Bh, 23h, 24h as the
        xorw    %ax, %ax                    # program leaves them, before DOS
        movw    %ax, %ds                    # puts back 23h and 24h itself
        movl    0x1B * 4, %eax
        movl    %eax, %cs:VectorsAtEnd
        movl    0x23 * 4, %eax
        movl    %eax, %cs:VectorsAtEnd + 4
        movl    0x24 * 4, %eax
        movl    %eax, %cs:VectorsAtEnd + 8
        popw    %ds
        popw    %ax
        popw    %bp
        jmp     .Lchain21
1:      cmpb    $0x3F, %ah
        jne     .Lchain21
        cmpw    $0, %cs:ReadsUntilFault
        je      .Lchain21
        decw    %cs:ReadsUntilFault
        jnz     .Lchain21
        cmpb    $0, %cs:FaultIsCritical
        je      2f
        pushw   %di
        pushw   %si
        pushw   %bp
        movw    %cs:FaultCode, %di
        movw    $0x1A02, %ax                # read, data area, fail and retry allowed; drive C
        int     $0x24
        popw    %bp
        popw    %si
        popw    %di
2:      movw    %cs:FaultError, %ax
        pushw   %bp
        movw    %sp, %bp
        orw     $1, 6(%bp)                  # carry set in the caller's flags
        popw    %bp
        iret
.Lchain21:
        ljmp    *%cs:OldDos

# uint32_t DosExec(const char* program, const void* parameters):
# INT 21h AX=4B00h; the result is AX, with bit 16 set when it failed.
        .globl  DosExec
DosExec:
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        movl    20(%esp), %edx
        movl    24(%esp), %ebx
        movw    %ss, %cs:ExecSS
        movl    %esp, %cs:ExecESP
        movw    $0x4B00, %ax
        int     $0x21
        cli
        movw    %cs:ExecSS, %ss
        movl    %cs:ExecESP, %esp
        sti
        pushw   %cs
        popw    %ds
        pushw   %cs
        popw    %es
        cld
        movzwl  %ax, %eax
        jnc     1f
        orl     $0x10000, %eax
1:      popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        retl

# void CallInProgram(uint16_t segment, uint32_t function, uint32_t argument),
# from OnKeyRequest only: runs function(argument), a g++ function of the
# program (32-bit near call, argument in a 32-bit stack slot, one segment
# for code, data and stack), on the program's stack below the frame the
# INT 16h hook left there, with DS = ES = the program's segment and
# interrupts enabled. The far call reaches the program's code segment
# through ProgramTrampoline, copied to segment:TrampolineOffset first.
        .globl  CallInProgram
CallInProgram:
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        movw    20(%esp), %ax
        movw    %ax, %cs:TrampolineSegment
        movl    24(%esp), %ecx
        movl    28(%esp), %edx
        movl    %esp, %cs:LauncherESP
        cli
        movw    %cs:ProgramSS, %ss
        movl    %cs:ProgramESP, %esp
        sti
        movw    %ax, %ds
        movw    %ax, %es
        movl    %ecx, %eax
        cld
        lcall   *%cs:Trampoline
        cli
        movw    %cs, %ax
        movw    %ax, %ss
        movl    %cs:LauncherESP, %esp
        sti
        movw    %ax, %ds
        movw    %ax, %es
        cld
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        retl

# Copied into the program's segment: calls EAX with EDX as its argument.
        .globl  ProgramTrampoline, ProgramTrampolineEnd
ProgramTrampoline:
        pushl   %edx
        calll   *%eax
        popl    %edx
        lret
ProgramTrampolineEnd:

        .data
        .globl  OldKeyboard, OldDos, HookActive, HookAction
        .globl  ReadsUntilFault, FaultIsCritical, FaultCode, FaultError, EndingCS
        .globl  HeapLimit, LauncherPsp, VectorsAtEnd
        .balign 4
OldKeyboard:    .long   0
OldDos:         .long   0
VectorsAtEnd:   .long   0, 0, 0
ProgramESP:     .long   0
LauncherESP:    .long   0
ExecESP:        .long   0
ProgramSS:      .word   0
Trampoline:     .word   TrampolineOffset
TrampolineSegment: .word 0
ExecSS:         .word   0
ReadsUntilFault: .word  0
FaultCode:      .word   0
FaultError:     .word   0
EndingCS:       .word   0
HeapLimit:      .word   0xFFFF              # paragraphs; FFFFh: no limit
LauncherPsp:    .word   0
HookActive:     .byte   0
HookAction:     .byte   0
FaultIsCritical: .byte  0

        .globl  TrampolineOffset
        .set    TrampolineOffset, 0x5C      # the PSP's first FCB, unused by the program

        .bss
        .balign 16
HookStack:      .skip   1024
HookStackTop:

        .section .note.GNU-stack, "", @progbits
