# The effects' pauses, port accesses and text-memory writes go through the
# tests' probes (probes.cpp) before they reach the machine.
target_link_options(test_${subsystem} PRIVATE -Wl,--wrap=_Z7DelayMst -Wl,--wrap=_Z8ReadPortt
                    -Wl,--wrap=_Z9WritePortth -Wl,--wrap=_Z15WriteScreenCelltt)
