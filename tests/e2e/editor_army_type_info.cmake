# thn3ed headless on an editable copy of the kit's Twin Fens made by the
# hub's Copy (11), as in editor_map_sample: the map page's army mode (radio 8)
# and a click on square (3, 3) open the army group popup (screen 124); a
# right press held on its first type button (27) asks for help, which opens
# the army-type information popup (screen 132), kept as a screenshot
# (editor_army_type_info); the release closes it, Cancel (3) drops the new
# group, Ctrl+Q goes back to the hub without saving and the main menu quits.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_limit.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)

fresh_game_folder()

# The scenario list (popup 8): Twin Fens is the seventh row, 15 pixels a
# row from y 143. On the map page square (x, y) is clicked at (48x + 20,
# 48y + 20).
string(CONCAT script
  "screen 1 5000\nwait 200\ncontrol 3\nscreen 108 5000\nwait 200\n"
  "click 250 233\nwait 200\ncontrol 2\nscreen 3 5000\nwait 200\n"
  "control 11\nscreen 102 5000\nwait 200\nclick 470 245\nwait 100\ntext E\nwait 100\ncontrol 5\n"
  "screen 102 5000\nwait 300\nclick 470 245\nwait 100\ntext Fens edited\nwait 100\ncontrol 5\n"
  "wait 500\nchar 13\nscreen 3 5000\nwait 200\ncontrol 3\nscreen 22 20000\nwait 300\n"
  "control 8\nwait 200\nclick 164 164\nscreen 124 5000\nwait 300\n"
  "control 27 rdown\nscreen 132 5000\nwait 300\nchar 19\nwait 300\nup right 100 100\nwait 300\n"
  "screen 124 5000\nwait 200\ncontrol 3\nwait 200\nchar 17\n"
  "screen 3 5000\nwait 200\ncontrol 2\nscreen 1 5000\nwait 200\ncontrol 1\n")
file(WRITE ${WORK}/editor.txt "${script}")
set(ENV{THN3_SCRIPT} ${WORK}/editor.txt)
run_limit(limit 60)
execute_process(COMMAND ${THN3ED} WORKING_DIRECTORY ${WORK}/game
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${limit})
unset(ENV{THN3_SCRIPT})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "thn3ed exited with ${rc}\n${out}${err}")
endif()
keep_screenshots(${WORK}/game "the army-type information" editor_army_type_info.bmp)
