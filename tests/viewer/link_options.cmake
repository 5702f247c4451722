# Every release of a heap block goes through the tests' recorder first.
target_link_options(test_${subsystem} PRIVATE -Wl,--wrap=_Z12ReleaseBlocktt)
