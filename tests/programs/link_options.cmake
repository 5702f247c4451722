# The viewers' front door is a library of the programs.
target_link_libraries(test_${subsystem} quarven_viewer_main)
# A file system without O_TMPFILE, preloaded by the signal tests.
add_library(quarven_no_tmpfile MODULE ${CMAKE_CURRENT_SOURCE_DIR}/programs/no_tmpfile.c)
target_link_libraries(quarven_no_tmpfile ${CMAKE_DL_LIBS})
set_target_properties(quarven_no_tmpfile PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
                      PREFIX "")
