# thn3 starts headless on page 1; a scripted click on its Quit button ends
# the game at once, with exit code 0. The script goes on for a long time
# after the click, so an ending by the host's close would come far later.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)

fresh_game_folder()
file(WRITE ${WORK}/quit.txt "wait 500\nclick 74 374\nwait 60000\nmove 1 1\n")
set(ENV{THN3_SCRIPT} ${WORK}/quit.txt)
run_game("thn3" 30 ${WORK}/game)
if(NOT out MATCHES "ended after ([0-9]+) ms")
  message(FATAL_ERROR "thn3 did not report its end")
endif()
if(CMAKE_MATCH_1 GREATER 5000)
  message(FATAL_ERROR "thn3 ran on after the click on Quit (${CMAKE_MATCH_1} ms)")
endif()
