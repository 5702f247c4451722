/* A DOS .COM program: one 64 KB segment shared by code, data and stack,
   loaded at offset 100h behind the program segment prefix. Linked to ELF
   first (so that --gc-sections works), then flattened with objcopy. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

StackBytes = 2048;

SECTIONS
{
  . = 0x100;
  .text : {
    KEEP(*(.startup))
    *(.text .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  .init_array : ALIGN(4) {
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*) SORT_BY_INIT_PRIORITY(.ctors.*)))
    KEEP(*(.init_array .ctors))
    __init_array_end = .;
  }
  .fini_array : ALIGN(4) {
    __fini_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.fini_array.*) SORT_BY_INIT_PRIORITY(.dtors.*)))
    KEEP(*(.fini_array .dtors))
    __fini_array_end = .;
  }
  .data : { *(.data .data.*) }
  .bss (NOLOAD) : ALIGN(2) {
    __bss_start = .;
    *(.bss .bss.* COMMON)
    . = ALIGN(2);
    __bss_end = .;
  }
  .stack (NOLOAD) : ALIGN(16) {
    . += StackBytes;
    __stack_top = .;
  }
  /* The memory the program keeps, counted from the PSP, in paragraphs. */
  __program_paragraphs = (__stack_top + 15) / 16;

  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.group) }
}

ASSERT(__stack_top <= 0xFFF0, "the program, its data and stack do not fit in one 64 KB segment")
