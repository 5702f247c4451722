# The software OpenGL driver under Xvfb leaks at exit from code loaded and
# unloaded without symbols, which no suppression can name; the window
# program's own code is covered by the rasteriser and layout unit tests.
list(APPEND environment "ASAN_OPTIONS=detect_leaks=0")
