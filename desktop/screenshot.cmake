# The catalogue's screenshot: the screen the trace records at the viewer's
# first key request on the bundled sample, its first page after the fades.
#   cmake -DTRACE=quarven-trace -DSAMPLES=folder -DOUT=file.png -P screenshot.cmake
set(pictures ${OUT}.pictures)
file(REMOVE_RECURSE ${pictures})
file(MAKE_DIRECTORY ${pictures})
execute_process(COMMAND ${TRACE} --png ${pictures} Esc WORKING_DIRECTORY ${SAMPLES}
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
file(COPY_FILE ${pictures}/0001-key.png ${OUT})
file(REMOVE_RECURSE ${pictures})
