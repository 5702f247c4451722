# QTRACE.COM, the launcher that runs QUARVEN.COM under a key script in DOS,
# and quarven-dos-trace, which runs both in DOSBox and prints the records
# as quarven-trace's JSON lines.
set(dos_dir ${CMAKE_CURRENT_SOURCE_DIR})
set(trace_dir ${CMAKE_CURRENT_SOURCE_DIR}/trace)
dos_objects(qtrace_objects
  ${trace_dir}/qtrace.cpp ${trace_dir}/hooks.S
  ${dos_dir}/start.S ${dos_dir}/memory.S ${dos_dir}/call_interrupt.S ${dos_dir}/hardware.cpp
  ${CMAKE_SOURCE_DIR}/font/font_table.cpp)
dos_program(qtrace-com QTRACE.COM ${qtrace_objects})

configure_file(${trace_dir}/quarven_dos_trace.py ${CMAKE_BINARY_DIR}/quarven-dos-trace COPYONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
               WORLD_READ WORLD_EXECUTE)
