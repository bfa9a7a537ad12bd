# 'I' on the main game screen opens the item catalogue (screen 105) over it
# with the delivered KEYS.T3; the screenshot key saves it, kept as
# item_list.bmp, and Escape closes it. thn3 -a -s"TWINFEN" headless; a gate
# that is not reached ends the run with status 3.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)

fresh_game_folder()
file(WRITE ${WORK}/game/script.txt
  "${TO_FIRST_TURN}wait 200\nchar 73\nscreen 105 5000\nwait 100\nchar 19\nwait 100\nchar 27\nscreen 10 2000\n")
set(ENV{THN3_SCRIPT} script.txt)
run_game("the item catalogue did not open on 'I' or did not close on Escape" 60 ${WORK}/game -a "-sTWINFEN")
file(GLOB shots ${WORK}/game/SCR_*.BMP)
list(LENGTH shots count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "the screenshot key saved ${count} screenshots on the item catalogue, not one")
endif()
file(COPY_FILE ${shots} ${SHOTS}/item_list.bmp)
