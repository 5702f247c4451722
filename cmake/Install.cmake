# What `cmake --install` puts where, and the Debian package (`cpack -G DEB`,
# `make package`) made of the same files.
include(GNUInstallDirs)

configure_file(${CMAKE_SOURCE_DIR}/man/quarven.1.in ${CMAKE_BINARY_DIR}/man/quarven.1 @ONLY)

install(TARGETS quarven RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET quarven-window)
  install(TARGETS quarven-window RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${CMAKE_BINARY_DIR}/man/quarven.1 ${CMAKE_SOURCE_DIR}/man/quarven-window.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(TARGET quarven-com)
  install(FILES ${CMAKE_BINARY_DIR}/QUARVEN.COM DESTINATION ${CMAKE_INSTALL_DATADIR}/quarven)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/samples/QUARVEN.NFO DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarven)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "quarven maintainers <maintainers@quarven.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen viewer for NFO files (code page 437 text art)")
# The summary above is the description's first line; this is the rest.
set(CPACK_PACKAGE_DESCRIPTION
    "quarven shows an NFO file, the code page 437 text that accompanies a
software release, exactly as a DOS viewer showed it: its own 8x16 font,
a red title bar, 23 lines a page, palette fades. It runs full screen in a
terminal (quarven) or in a window as a VGA monitor shows it
(quarven-window), and writes the whole file as one PNG picture
(quarven --png). The same viewer as a DOS program is included.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends from the libraries the programs link (libsdl2, libpng, libc, ...).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Debian's own form in the package: manual pages and changelog compressed.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/debian_files.cmake)
set(CPACK_QUARVEN_CHANGELOG ${CMAKE_SOURCE_DIR}/packaging/changelog)
include(CPack)
