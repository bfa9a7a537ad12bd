# thn3 -a -s"TWINFEN" played by mouse from a script at 640 x 480: once
# screen 10 is on top, a click on the stack in Glenhaven Reach (square 6,3,
# the middle of the map view) selects it and a second click joins it whole;
# a press on square 3,3, a shake and the release walk it there; the end-turn
# button hands the turn to the computer side and back in turn 2.

include(${CMAKE_CURRENT_LIST_DIR}/run_limit.cmake)

file(REMOVE_RECURSE ${WORK})
file(COPY ${GAME}/ DESTINATION ${WORK}/game)
file(WRITE ${WORK}/play.txt
  "settle 10 60000\n"
  "wait 300\nmove 264 168\nwait 200\nclick 264 168\nwait 200\nclick 264 168\nwait 800\n"
  "move 120 168\nwait 100\ndown left 120 168\nwait 200\nmove 123 170\nwait 200\nup left 123 170\nwait 3000\n"
  "click 617 137\nwait 2000\n")
set(ENV{THN3_PLATFORM} headless)
set(ENV{THN3_SEED} 7)
set(ENV{THN3_SCRIPT} ${WORK}/play.txt)
run_limit(limit 90)
execute_process(COMMAND ${THN3} -a "-sTWINFEN" WORKING_DIRECTORY ${WORK}/game
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${limit})
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "thn3 exited with ${rc}")
endif()
foreach(step
    "main game screen opened \\(mode 0\\)"
    "map action 2 at 6,3\n(.*\n)?map action 5 at 6,3"
    "map action 7 at 3,3"
    "map: side 0's stack stands at 3,3 \\(move 1\\)"
    "side 0 ends turn 1"
    "turn 2: side 0 starts")
  if(NOT out MATCHES "${step}")
    message(FATAL_ERROR "the run did not show: ${step}")
  endif()
endforeach()
