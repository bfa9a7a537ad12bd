# thn3 starts headless in an empty game folder, opens the engine and ends
# cleanly when the host asks it to close.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{THN3_PLATFORM} headless)
set(ENV{THN3_SEED} 7)
execute_process(COMMAND ${THN3} WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "thn3 exited with ${rc}")
endif()
if(NOT out MATCHES "engine open" OR NOT out MATCHES "closed on request")
  message(FATAL_ERROR "thn3 did not open and close as expected")
endif()
