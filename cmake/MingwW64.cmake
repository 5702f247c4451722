# Cross-building for 64-bit Windows with Debian's mingw-w64 (make windows).
# The -posix compilers give the C run time's clock_gettime; every library is
# linked statically, so the programs need no DLL beyond Windows' own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUARVEN_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUARVEN_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUARVEN_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${QUARVEN_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${QUARVEN_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -s")
# The static zlib, not its import library.
set(ZLIB_USE_STATIC_LIBS ON)
