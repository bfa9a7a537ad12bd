# thn3 -a -s"TWINFEN" played by mouse from a script at 640 x 480: once
# screen 10 is on top, a click on the stack in the capital (square 2,12, the
# view's third column at the map's west edge) selects it and a second click
# joins it whole; a click on the frame's side emblems above the map (100,24)
# is the frame's, not a square's, and leaves the stack where it is; a press on square 5,12 beyond the city's east gate, a
# shake and the release walk it there; the end-turn button hands the turn to
# the computer side and back in turn 2.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)

fresh_game_folder()
file(WRITE ${WORK}/play.txt
  "screen 7 5000\nwait 200\ncontrol 69\nscreen 14 20000\nwait 100\nchar 32\nsettle 10 60000\n"
  "wait 300\nmove 120 264\nwait 200\nclick 120 264\nwait 200\nclick 120 264\nwait 800\n"
  "move 100 24\nwait 100\nclick 100 24\nwait 800\n"
  "move 264 264\nwait 100\ndown left 264 264\nwait 200\nmove 267 266\nwait 200\nup left 267 266\nwait 3000\n"
  "click 617 137\nscreen 14 120000\nwait 500\n")
set(ENV{THN3_SCRIPT} ${WORK}/play.txt)
run_game("thn3" 90 ${WORK}/game -a "-sTWINFEN")
foreach(step
    "main game screen opened \\(mode 0\\)"
    "map action 2 at 2,12\n(.*\n)?map action 5 at 2,12"
    "map action 5 at 2,12\n([^\n]*\n)*map action 7 at 5,12"
    "map: side 0's stack stands at 5,12 \\(move 1\\)"
    "side 0 ends turn 1"
    "turn 2: side 0 starts")
  if(NOT out MATCHES "${step}")
    message(FATAL_ERROR "the run did not show: ${step}")
  endif()
endforeach()
# The three actions and no more: the click on the frame took none.
string(REGEX MATCHALL "map action [0-9]+" actions "${out}")
list(LENGTH actions count)
if(NOT count EQUAL 3)
  message(FATAL_ERROR "the run took ${count} map actions, not the three of its clicks on the map: ${actions}")
endif()
