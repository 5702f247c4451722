# What `cmake --install` puts where, and the Debian package (`cpack -G DEB`,
# `make package`) made of the same files.
include(GNUInstallDirs)

# The manual page and the completions, their options, keys and exit statuses
# made from the tables by quarven-docs.
set(QUARVEN_MAN_PAGE ${CMAKE_BINARY_DIR}/man/quarven.1)
set(QUARVEN_BASH_COMPLETION ${CMAKE_BINARY_DIR}/completion/quarven.bash)
set(QUARVEN_ZSH_COMPLETION ${CMAKE_BINARY_DIR}/completion/_quarven)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man ${CMAKE_BINARY_DIR}/completion)
add_custom_command(
  OUTPUT ${QUARVEN_MAN_PAGE} ${QUARVEN_BASH_COMPLETION} ${QUARVEN_ZSH_COMPLETION}
  COMMAND quarven-docs man ${CMAKE_SOURCE_DIR}/man/quarven.1.in ${QUARVEN_MAN_PAGE}
  COMMAND sh -c "$<TARGET_FILE:quarven-docs> bash > ${QUARVEN_BASH_COMPLETION}"
  COMMAND sh -c "$<TARGET_FILE:quarven-docs> zsh > ${QUARVEN_ZSH_COMPLETION}"
  DEPENDS quarven-docs ${CMAKE_SOURCE_DIR}/man/quarven.1.in
  COMMENT "The manual page and the completions from the option table"
  VERBATIM)
add_custom_target(docs ALL DEPENDS ${QUARVEN_MAN_PAGE} ${QUARVEN_BASH_COMPLETION}
                  ${QUARVEN_ZSH_COMPLETION})

install(TARGETS quarven RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET quarven-window)
  install(TARGETS quarven-window RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${QUARVEN_MAN_PAGE} ${CMAKE_SOURCE_DIR}/man/quarven-window.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(TARGET quarven-com)
  install(FILES ${CMAKE_BINARY_DIR}/QUARVEN.COM DESTINATION ${CMAKE_INSTALL_DATADIR}/quarven)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/samples/QUARVEN.NFO DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES ${CMAKE_SOURCE_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(QUARVEN_SUMMARY "full-screen viewer for NFO files (code page 437 text art)")
set(QUARVEN_DESCRIPTION
    "quarven shows an NFO file, the code page 437 text that accompanies a
software release, exactly as a DOS viewer showed it: its own 8x16 font,
a red title bar, 23 lines a page, palette fades. It runs full screen in a
terminal (quarven) or in a window as a VGA monitor shows it
(quarven-window), and writes the whole file as one PNG picture
(quarven --png). The same viewer as a DOS program is included.")
# The project has no web address of its own yet: the package and the
# catalogue name none. The catalogue's id is in the reverse-domain form it
# asks for, under the reserved example domain, which names nobody's site.
set(QUARVEN_APP_ID org.example.quarven)
# Nor a mail address: the maintainer's is under the reserved .invalid
# domain, which says so to anyone who reads it.
set(QUARVEN_MAINTAINER "quarven maintainers <maintainers@quarven.invalid>")

# The desktop around the programs: the NFO files' MIME type and their
# thumbnailer, shell completion, and with the window its desktop entry and
# the software catalogue's entry (AppStream).
set(desktop ${CMAKE_SOURCE_DIR}/desktop)
install(FILES ${desktop}/quarven-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME quarven.xml)
install(FILES ${desktop}/quarven.thumbnailer DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)
install(FILES ${QUARVEN_BASH_COMPLETION}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME quarven)
install(FILES ${QUARVEN_ZSH_COMPLETION}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
if(TARGET quarven-window)
  install(FILES ${QUARVEN_BASH_COMPLETION}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME quarven-window)
  install(FILES ${desktop}/quarven-window.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${desktop}/quarven.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

  # The catalogue's entry: the release's date from the changelog's first
  # entry. Its screenshot, the screen the trace records on the sample, is
  # built for the day it has a web address to be published at.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${CMAKE_SOURCE_DIR}/debian/changelog)
  file(STRINGS ${CMAKE_SOURCE_DIR}/debian/changelog trailer REGEX "^ -- " LIMIT_COUNT 1)
  string(REGEX MATCH ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) " date "${trailer}")
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(year ${CMAKE_MATCH_3})
  list(FIND months ${CMAKE_MATCH_2} month)
  math(EXPR month "${month} + 101")  # 1 to 12 with a leading zero, after the 1
  math(EXPR day "${CMAKE_MATCH_1} + 100")
  string(SUBSTRING ${month} 1 2 month)
  string(SUBSTRING ${day} 1 2 day)
  set(QUARVEN_RELEASE_DATE ${year}-${month}-${day})
  # The catalogue's summary begins with a capital.
  string(SUBSTRING ${QUARVEN_SUMMARY} 0 1 first)
  string(SUBSTRING ${QUARVEN_SUMMARY} 1 -1 rest)
  string(TOUPPER ${first} first)
  set(QUARVEN_APP_SUMMARY ${first}${rest})
  set(QUARVEN_SCREENSHOT first-page.png)
  set(QUARVEN_METAINFO ${CMAKE_BINARY_DIR}/desktop/${QUARVEN_APP_ID}.metainfo.xml)
  configure_file(${desktop}/quarven.metainfo.xml.in ${QUARVEN_METAINFO} @ONLY)
  install(FILES ${QUARVEN_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  set(screenshot ${CMAKE_BINARY_DIR}/desktop/screenshots/${QUARVEN_SCREENSHOT})
  add_custom_command(
    OUTPUT ${screenshot}
    COMMAND ${CMAKE_COMMAND} -DTRACE=$<TARGET_FILE:quarven-trace>
            -DSAMPLES=${CMAKE_SOURCE_DIR}/samples -DOUT=${screenshot} -P ${desktop}/screenshot.cmake
    DEPENDS quarven-trace ${CMAKE_SOURCE_DIR}/samples/QUARVEN.NFO ${desktop}/screenshot.cmake
    COMMENT "The catalogue's screenshot: desktop/screenshots/${QUARVEN_SCREENSHOT}"
    VERBATIM)
  add_custom_target(screenshot ALL DEPENDS ${screenshot})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarven)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT ${QUARVEN_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${QUARVEN_SUMMARY})
# The summary above is the description's first line; this is the rest.
set(CPACK_PACKAGE_DESCRIPTION ${QUARVEN_DESCRIPTION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends from the libraries the programs link (libsdl2, libpng, libc, ...).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_QUARVEN_OBJCOPY ${CMAKE_OBJCOPY})
# Debian's own form in the package: manual pages and changelog compressed.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/debian_files.cmake)
set(CPACK_QUARVEN_CHANGELOG ${CMAKE_SOURCE_DIR}/debian/changelog)
include(CPack)
