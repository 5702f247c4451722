# The software OpenGL driver under Xvfb leaks at exit from code loaded and
# unloaded without symbols, which no suppression can name; the window
# program's own code is covered by the rasteriser and layout unit tests.
list(APPEND environment "ASAN_OPTIONS=detect_leaks=0")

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
