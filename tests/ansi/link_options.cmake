# The host's art reading (programs/art_file.h) beside the core's interpreter.
target_link_libraries(test_${subsystem} quarven_programs)
