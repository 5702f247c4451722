# The Windows programs as a zip with the README, and as an installer built
# with wixl (packaging/windows/quarven.wxs), both in the build folder. Each
# is made where its tool is found.
# The installer's custom actions (the extensions' defaults), a DLL that the
# installer carries and does not install.
add_library(quarven-setup MODULE packaging/windows/free_defaults.cpp)
set_target_properties(quarven-setup PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_options(quarven-setup PRIVATE -static-libgcc -static-libstdc++ -s)

set(QUARVEN_WINDOWS_NAME quarven-${PROJECT_VERSION}-windows-x64)
configure_file(README.md ${CMAKE_BINARY_DIR}/README.txt NEWLINE_STYLE WIN32)
configure_file(packaging/windows/quarven.wxs ${CMAKE_BINARY_DIR}/quarven.wxs COPYONLY)
set(QUARVEN_WINDOWS_FILES quarven.exe quarven-window.exe README.txt)

find_program(ZIP zip)
if(ZIP)
  add_custom_command(OUTPUT ${QUARVEN_WINDOWS_NAME}.zip
    COMMAND ${CMAKE_COMMAND} -E rm -f ${QUARVEN_WINDOWS_NAME}.zip
    COMMAND ${ZIP} -q -X ${QUARVEN_WINDOWS_NAME}.zip ${QUARVEN_WINDOWS_FILES}
    DEPENDS quarven quarven-window ${CMAKE_BINARY_DIR}/README.txt
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    COMMENT "Zipping the Windows programs")
  add_custom_target(windows-zip ALL DEPENDS ${QUARVEN_WINDOWS_NAME}.zip)
endif()

# wixl takes the architecture as -a (it refuses Package's Platform).
find_program(WIXL wixl)
if(WIXL)
  add_custom_command(OUTPUT ${QUARVEN_WINDOWS_NAME}.msi
    COMMAND ${WIXL} -a x64 -D Version=${PROJECT_VERSION} -o ${QUARVEN_WINDOWS_NAME}.msi quarven.wxs
    DEPENDS quarven quarven-window quarven-setup ${CMAKE_BINARY_DIR}/README.txt
            ${CMAKE_BINARY_DIR}/quarven.wxs
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    COMMENT "Building the Windows installer")
  add_custom_target(windows-msi ALL DEPENDS ${QUARVEN_WINDOWS_NAME}.msi)
endif()
