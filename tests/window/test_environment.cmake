# The window program's leaks are checked with the unwinder that names the
# GL driver's frames (tests/CMakeLists.txt).
list(FILTER environment EXCLUDE REGEX "^LSAN_OPTIONS=")
list(APPEND environment "${QUARVEN_WINDOW_LSAN_OPTIONS}")

# A desktop portal's file chooser on a session bus of the test's own, where
# libdbus is found (the window asks the portal then).
if(NOT TARGET quarven-fake-portal)
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(FAKE_PORTAL_DBUS QUIET IMPORTED_TARGET dbus-1)
  endif()
  if(FAKE_PORTAL_DBUS_FOUND)
    add_executable(quarven-fake-portal ${CMAKE_CURRENT_SOURCE_DIR}/window/portal/fake_portal.cpp)
    target_link_libraries(quarven-fake-portal PkgConfig::FAKE_PORTAL_DBUS)
  endif()
endif()
