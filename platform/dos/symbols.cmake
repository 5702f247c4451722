# Writes the symbol table of a DOS program's ELF to a text file:
# cmake -DNM=nm -DELF=x.elf -DOUT=x.sym -P symbols.cmake
execute_process(COMMAND ${NM} ${ELF} OUTPUT_FILE ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm could not read ${ELF}")
endif()
