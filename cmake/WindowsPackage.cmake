# The Windows programs as a zip with the README, and as an installer built
# with wixl (packaging/windows/quarven.wxs), both in the build folder. Each
# is made where its tool is found.
# The project's icon (desktop/quarven.svg, as on the web page and in the
# desktop entry) as a Windows icon, and each program's resources: that icon
# and its version information.
enable_language(RC)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(QUARVEN_ICO ${CMAKE_BINARY_DIR}/quarven.ico)
add_custom_command(OUTPUT ${QUARVEN_ICO}
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/packaging/windows/svg_to_ico.py
          ${CMAKE_SOURCE_DIR}/desktop/quarven.svg ${QUARVEN_ICO}
  DEPENDS ${CMAKE_SOURCE_DIR}/desktop/quarven.svg ${CMAKE_SOURCE_DIR}/packaging/windows/svg_to_ico.py
  COMMENT "Drawing the Windows icon")
add_custom_target(windows-icon DEPENDS ${QUARVEN_ICO})
foreach(program IN ITEMS quarven quarven-window)
  set(QUARVEN_PROGRAM ${program})
  if(program STREQUAL "quarven")
    set(QUARVEN_PROGRAM_DESCRIPTION "quarven, a viewer of NFO files, in the console")
  else()
    set(QUARVEN_PROGRAM_DESCRIPTION "quarven, a viewer of NFO files, in a window")
  endif()
  set(rc ${CMAKE_BINARY_DIR}/${program}.rc)
  configure_file(packaging/windows/program.rc.in ${rc} @ONLY)
  target_sources(${program} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${QUARVEN_ICO})
  add_dependencies(${program} windows-icon)
endforeach()

# The installer's custom actions (the extensions' defaults and thumbnail
# handler), a DLL that the installer carries and does not install.
add_library(quarven-setup MODULE packaging/windows/free_defaults.cpp)
target_link_libraries(quarven-setup PRIVATE msi)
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

# A release (SOURCE_DATE_EPOCH set) builds the same installer every time:
# the codes of its version, the files at the commit's time, wixl without
# address randomisation (it orders tables by address), and the summary's
# package code and times put right after (fixed_msi_summary.py).
set(QUARVEN_MSI_FILES quarven.exe quarven-window.exe README.txt quarven-setup.dll quarven.ico
    quarven-thumbnails.dll)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(namespace 6D3B0D0E-6F3A-4F1C-9C53-2A7E3C1B8F41)  # the upgrade code
  string(UUID product NAMESPACE ${namespace} NAME "product ${PROJECT_VERSION}" TYPE SHA1 UPPER)
  string(UUID package NAMESPACE ${namespace} NAME "package ${PROJECT_VERSION}" TYPE SHA1 UPPER)
  set(QUARVEN_MSI_CODES -D ProductCode=${product} -D PackageCode=${package})
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(QUARVEN_MSI_BEFORE touch -h -d @$ENV{SOURCE_DATE_EPOCH} ${QUARVEN_MSI_FILES})
  set(QUARVEN_MSI_RUN setarch ${CMAKE_HOST_SYSTEM_PROCESSOR} -R)
  set(QUARVEN_MSI_AFTER ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=$ENV{SOURCE_DATE_EPOCH}
      ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/packaging/windows/fixed_msi_summary.py
      ${QUARVEN_WINDOWS_NAME}.msi ${package})
else()
  set(QUARVEN_MSI_CODES -D ProductCode=* -D PackageCode=*)
  set(QUARVEN_MSI_BEFORE ${CMAKE_COMMAND} -E true)
  set(QUARVEN_MSI_RUN)
  set(QUARVEN_MSI_AFTER ${CMAKE_COMMAND} -E true)
endif()
# wixl takes the architecture as -a (it refuses Package's Platform), and
# makes rollback custom actions immediate ones: msi_rollback_actions.py
# marks them as the source says.
find_program(WIXL wixl)
if(WIXL)
  add_custom_command(OUTPUT ${QUARVEN_WINDOWS_NAME}.msi
    COMMAND ${QUARVEN_MSI_BEFORE}
    COMMAND ${QUARVEN_MSI_RUN} ${WIXL} -a x64 -D Version=${PROJECT_VERSION} ${QUARVEN_MSI_CODES}
            -o ${QUARVEN_WINDOWS_NAME}.msi quarven.wxs
    COMMAND ${QUARVEN_MSI_RUN} ${Python3_EXECUTABLE}
            ${CMAKE_SOURCE_DIR}/packaging/windows/msi_rollback_actions.py
            ${QUARVEN_WINDOWS_NAME}.msi quarven.wxs
    COMMAND ${QUARVEN_MSI_AFTER}
    DEPENDS quarven quarven-window quarven-setup quarven-thumbnails ${QUARVEN_ICO}
            ${CMAKE_BINARY_DIR}/README.txt ${CMAKE_BINARY_DIR}/quarven.wxs
            ${CMAKE_SOURCE_DIR}/packaging/windows/msi_rollback_actions.py
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    COMMENT "Building the Windows installer")
  add_custom_target(windows-msi ALL DEPENDS ${QUARVEN_WINDOWS_NAME}.msi)
endif()
