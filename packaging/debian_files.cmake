# Run by CPack on the staged files before they become the .deb: Debian wants
# manual pages and the changelog compressed (gzip -9n: no name, no time), and
# the stripped programs without the compiler's notes (.comment, .note).
find_program(GZIP gzip REQUIRED)
file(GLOB_RECURSE pages ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/*.1)
foreach(page ${pages})
  execute_process(COMMAND ${GZIP} -9nf ${page} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(GLOB docs LIST_DIRECTORIES true ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/quarven)
foreach(doc ${docs})
  file(COPY_FILE ${CPACK_QUARVEN_CHANGELOG} ${doc}/changelog)
  execute_process(COMMAND ${GZIP} -9nf ${doc}/changelog COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(GLOB programs ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*)
foreach(program ${programs})
  execute_process(COMMAND ${CPACK_QUARVEN_OBJCOPY} --remove-section=.comment --remove-section=.note
                          ${program} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
