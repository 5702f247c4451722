# The one flag list of 16-bit freestanding code for the i386: the DOS build
# (platform/dos) compiles with it, and every build checks the portable core
# under it, so the core stays freestanding wherever it is built.
set(QUARVEN_FREESTANDING_FLAGS
  -m16 -march=i386 -Os -std=gnu++20 -ffreestanding -nostdlib -fno-exceptions -fno-rtti
  -fno-pic -fno-asynchronous-unwind-tables -fno-threadsafe-statics -fno-stack-protector
  -fcf-protection=none -fomit-frame-pointer -mpreferred-stack-boundary=2
  -ffunction-sections -fdata-sections ${QUARVEN_WARNINGS} -Wnon-virtual-dtor)
if(QUARVEN_WERROR)
  list(APPEND QUARVEN_FREESTANDING_FLAGS -Werror)
endif()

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
