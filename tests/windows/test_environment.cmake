# The Windows programs of `make windows`, run under wine.
list(APPEND environment "QUARVEN_WINDOWS_BIN=${CMAKE_SOURCE_DIR}/build-windows")
