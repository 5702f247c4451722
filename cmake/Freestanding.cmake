# Every file of the portable core compiled as 16-bit freestanding code for
# the i386, as the DOS build takes it; part of every build.
set(QUARVEN_FREESTANDING_FLAGS
  -m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -nostdlib -Os
  -std=gnu++20 -Wall -Wextra -Werror -fno-pic -fno-asynchronous-unwind-tables
  -fno-threadsafe-statics -fno-stack-protector -fcf-protection=none)
set(freestanding_objects "")
foreach(source ${QUARVEN_CORE_SOURCES})
  file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
  string(REPLACE "/" "_" object ${relative})
  set(object ${CMAKE_BINARY_DIR}/freestanding/${object}.o)
  add_custom_command(
    OUTPUT ${object}
    COMMAND ${CMAKE_CXX_COMPILER} ${QUARVEN_FREESTANDING_FLAGS} -I${CMAKE_SOURCE_DIR}
            -c ${source} -o ${object}
    DEPENDS ${source}
    IMPLICIT_DEPENDS CXX ${source}
    COMMENT "Freestanding 16-bit ${relative}"
    VERBATIM)
  list(APPEND freestanding_objects ${object})
endforeach()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/freestanding)
add_custom_target(core-freestanding ALL DEPENDS ${freestanding_objects})
