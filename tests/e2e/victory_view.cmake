# A city taken by mouse far from the player's capital, in the real program
# headless (no harness: its map is not drawn again on a scroll), on
# WIDEYARD, a scenario thn3kit makes in the test's own folder from
# tests/e2e/scenarios/wideyard.kit. Through the set-up page to the first
# turn, the free hero hired (popup 16, Enter); a click on the strategic map
# at the far city centres the main map there; a click on the player's stack
# beside it and one on the city: the battle (a click starts it, Space
# hurries it, a click closes it), then the victory screen
# (screen 227) over the map centred on the taken city; Occupy opens the city
# screen (25) on it. Both pictures are kept as victory_view.bmp and
# victory_city.bmp; the quit question ends the run.
# -DTHN3 the program, -DKIT thn3kit, -DDATA the kit's source folder, -DYARD
# the scenario's source, -DGAME the kit's game folder, -DWORK a scratch
# folder, -DSHOTS the folder the pictures are kept in.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/yard_scenario.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)

fresh_game_folder()
yard_scenario(WIDEYARD)
# At 640 x 480 the strategic map shows the far city at (617, 100); once the
# main map is centred there the stack stands at (224, 232) and the city's
# squares around (300, 250).
file(WRITE ${WORK}/victory.txt
  "screen 7 60000\nwait 200\ncontrol 69\nscreen 14 120000\nwait 100\nchar 32\n"
  "screen 16 120000\nwait 300\nchar 13\nsettle 10 120000\nwait 500\n"
  "click 617 100\nwait 800\nmove 300 300\nwait 300\nclick 224 232\nwait 800\n"
  "move 300 250\nwait 300\nclick 300 250\n"
  "screen 227 120000\nwait 800\nchar 19\nwait 300\n"
  "control 7\nscreen 25 60000\nwait 800\nchar 19\nwait 300\n"
  "char 27\nsettle 10 60000\nwait 300\nchar 17\nwait 500\nchar 13\n")
set(ENV{THN3_SCRIPT} ${WORK}/victory.txt)
run_game("WIDEYARD" 90 ${WORK}/game -a "-sWIDEYARD")
unset(ENV{THN3_SCRIPT})
keep_screenshots(${WORK}/game "the city taken far away" victory_view.bmp victory_city.bmp)
