# thn3 -a -s"TWINFENA" -side=0 headless with seeded dice: once the main game
# screen has settled, y opens the history replay (screen 67) and Ctrl+S
# saves a screenshot of it; Escape closes it, L opens the load screen
# (screen 245) and Ctrl+S saves another. Both are kept in the test output as
# history_replay.bmp and load_screen.bmp.
# -DTHN3 the program, -DGAME the kit's game folder, -DWORK a scratch folder,
# -DSHOTS the screenshot folder.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)

fresh_game_folder()
file(WRITE ${WORK}/shots.txt
  "${TO_FIRST_TURN}wait 200\nchar 121\nscreen 67 5000\nwait 300\nchar 19\nwait 300\nchar 27\nscreen 10 5000\nwait 200\nchar 76\nscreen 245 5000\nwait 300\nchar 19\nwait 300\n")
set(ENV{THN3_SCRIPT} ${WORK}/shots.txt)
run_game("thn3" 60 ${WORK}/game -a "-sTWINFENA" -side=0)
file(GLOB shots ${WORK}/game/SCR_*.BMP)
list(SORT shots)
list(LENGTH shots count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "${count} screenshots were saved, not two (the replay and the load screen)")
endif()
list(GET shots 0 replay)
list(GET shots 1 load)
file(COPY_FILE ${replay} ${SHOTS}/history_replay.bmp)
file(COPY_FILE ${load} ${SHOTS}/load_screen.bmp)
