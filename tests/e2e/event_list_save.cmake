# The event list and the map view across a save and a load in one running
# game, at 800 x 600 where the list shows: thn3 -a -s"QUADMERE" headless
# with seeded dice, side 0 human; End, and the computer's turns fill the
# list; the help menu's Save game keeps the game as "Mine"; its Load game
# loads it back. The list is not part of a saved game: the load empties it,
# and the next turn's events fill it again. The map view stays where it
# was. The main screen is kept before the save (event_list_saved.bmp), just
# before the load and after it (event_list_before_load.bmp,
# event_list_loaded.bmp) and in the next turn (event_list_next_turn.bmp).
# -DTHN3 the program, -DGAME the kit's game folder, -DWORK a scratch folder,
# -DSHOTS the screenshot folder.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screen_size.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)
set(RUN_QUIET ON)

fresh_game_folder()
screen_size_for_run("800 600")
# The help menu is command cell 5 (column 2, row 1) of the grid at 635, 314.
command_cell(635 314 2 1 helpX helpY)
set(help "move ${helpX} ${helpY}\nwait 100\nclick ${helpX} ${helpY}\nscreen 32 3000\nwait 200\n")
set(next_turn "wait 300\nchar 101\nscreen 14 60000\nwait 200\nchar 32\nsettle 10 20000\nwait 3000\nchar 19\n")
# Each shot after the save and the load waits for their status lines to go.
file(WRITE ${WORK}/events.txt
  "${TO_FIRST_TURN}${next_turn}wait 200\n"
  "${help}control 17\nscreen 44 3000\nwait 200\ntext Mine\nwait 200\ncontrol 6\nscreen 10 3000\nwait 8000\nchar 19\n"
  "wait 200\n${help}control 18\nscreen 245 5000\nwait 300\ncontrol 8\nsettle 10 20000\nwait 8000\nchar 19\n"
  "${next_turn}wait 300\n")
set(ENV{THN3_SCRIPT} ${WORK}/events.txt)
set(ENV{THN3_LOG_LEVEL} 0)
run_game("the event list across a save and a load" 120 ${WORK}/game -a "-sQUADMERE")
unset(ENV{THN3_LOG_LEVEL})
if(NOT "${out}" MATCHES "side 0 ends turn 1\n(.*\n)*event list: [^\n]*\n(.*\n)*turn 2: side 0 starts\n(.*\n)*save: SAVES.Mine.SAV written[^\n]*\n(.*\n)*load: SAVES.Mine.SAV loaded \\(turn 2, side 0\\)\n(.*\n)*side 0 ends turn 2\n(.*\n)*event list: [^\n]*\n(.*\n)*turn 3: side 0 starts\n")
  message(FATAL_ERROR "the computer's events before the save and after the load did not reach the list\n${out}${err}")
endif()
keep_screenshots(${WORK}/game "the event list" event_list_saved.bmp event_list_before_load.bmp
  event_list_loaded.bmp event_list_next_turn.bmp)

# The map view after the load shows what it showed before it: rows 100 to
# 349 of the map between the frame's sides (columns 40 to 535), above the
# capital's waving flag. An 800-wide BMP of 8 bits has rows of 800 bytes,
# bottom row first, after a header and palette of 1078 bytes.
function(map_rows file out)
  file(READ ${file} pixels OFFSET 1078 HEX)
  set(rows "")
  foreach(y RANGE 100 349)
    math(EXPR at "((599 - ${y}) * 800 + 40) * 2")
    string(SUBSTRING "${pixels}" ${at} 992 row)
    string(APPEND rows "${row}\n")
  endforeach()
  set(${out} "${rows}" PARENT_SCOPE)
endfunction()
map_rows(${SHOTS}/event_list_before_load.bmp before)
map_rows(${SHOTS}/event_list_loaded.bmp after)
if(NOT before STREQUAL after)
  message(FATAL_ERROR "the map view moved with the load (event_list_before_load.bmp, event_list_loaded.bmp)")
endif()
