# The engine demo, headless in a copy of the game folder: its page opens,
# the Controls button and the l key open popups 901 and 902, their Close
# button and Enter close them, and Quit ends the run.
file(REMOVE_RECURSE ${WORK})
file(COPY ${GAME}/ DESTINATION ${WORK}/game)
# Popup 901 (440 x 360) is centred at (100, 60): its Close button lies at
# (440, 386)..(519, 409).
file(WRITE ${WORK}/demo.txt "wait 500\nclick 320 154\nwait 300\nrclick 380 115\nwait 300\nclick 480 398\nwait 300\nchar 108\nwait 300\nchar 13\nwait 300\nclick 320 414\nwait 60000\nmove 1 1\n")
set(ENV{THN3_PLATFORM} headless)
set(ENV{THN3_SCRIPT} ${WORK}/demo.txt)
execute_process(COMMAND ${DEMO} WORKING_DIRECTORY ${WORK}/game
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tavrdemo exited with ${rc}")
endif()
set(want "tavrdemo: page 900 open
tavrdemo: popup 901 open
tavrdemo: help on 12: Text button: A button drawn from lines and fills.
tavrdemo: popup 901 closed
tavrdemo: popup 902 open
tavrdemo: popup 902 closed
tavrdemo: quit
")
if(NOT out STREQUAL want)
  message(FATAL_ERROR "tavrdemo did not go the scripted way")
endif()
