# The viewers' front door is a library of the programs.
target_link_libraries(test_${subsystem} quarven_viewer_main)
