# The Windows programs of `make windows`, run under wine.
list(APPEND environment "QUARVEN_WINDOWS_BIN=${CMAKE_SOURCE_DIR}/build-windows")
# windows_window_test runs the Linux window beside it.
list(FILTER environment EXCLUDE REGEX "^LSAN_OPTIONS=")
list(APPEND environment "${QUARVEN_WINDOW_LSAN_OPTIONS}")
