# The host programs built with the distribution's hardening flags, as
# dpkg-buildflags gives them with every hardening feature on (fortified
# libc calls, stack protector, read-only relocations bound at start-up).
# The build type keeps its own optimisation and debug levels, and the source
# paths stay whole. Fortification needs the optimiser, so unoptimised and
# sanitizer builds go without it (QUARVEN_FORTIFIED tells). DOS and
# freestanding code is compiled apart, without any. The flags are the build
# machine's own, for Linux programs only.
set(QUARVEN_FORTIFIED OFF CACHE INTERNAL "libc calls fortified by the hardening flags")
find_program(QUARVEN_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT QUARVEN_DPKG_BUILDFLAGS OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR CMAKE_CROSSCOMPILING)
  return()
endif()
set(fortify ON)
if(QUARVEN_SANITIZE OR CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(fortify OFF)
endif()
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${QUARVEN_DPKG_BUILDFLAGS} --get ${kind}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-(O.*|g.*|f.*prefix-map=.*)$")
  if(NOT fortify)
    list(FILTER flags EXCLUDE REGEX "^-D_FORTIFY_SOURCE")
  endif()
  if(kind STREQUAL "LDFLAGS")
    add_link_options(${flags})
  else()
    add_compile_options(${flags})
  endif()
endforeach()
set(QUARVEN_FORTIFIED ${fortify} CACHE INTERNAL "libc calls fortified by the hardening flags")
