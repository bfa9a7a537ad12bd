# A ruin revealed by a sage, on the real program headless: SAGEYARD, a small
# scenario thn3kit makes in the test's own folder from
# tests/e2e/scenarios/sageyard.kit (no sample starts a hero on a sage). Under
# the harness with side 0 played by the script (THN3_AUTOPLAY=2, -side=0),
# turn 1: a click on the hero on the sage's ruin, s: the search dialog
# (screen 221), Enter once its tale is told; the sage's offer (screen 57),
# Knowledge, the first line (the gold ruin at (6, 3)), Take: the ruin notice
# (screen 53) with the ruin on its map and the sage's words, Close; then the
# end of the turn, and of the next. The sage's offer and the notice are kept as
# ruin_notice_sage.bmp and ruin_notice.bmp.
# -DTHN3 the program, -DKIT thn3kit, -DDATA the kit's source folder, -DYARD
# the scenario's source, -DGAME the kit's game folder, -DWORK a scratch
# folder, -DSHOTS the folder the pictures are kept in.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/yard_scenario.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)

fresh_game_folder()
yard_scenario(SAGEYARD)

# The sage's offer opens centred on the 640 x 480 display: its list's first
# line lies at (240, 193). A gate that never sees its screen ends the run
# with status 3.
file(WRITE ${WORK}/play.txt
  "screen 14 20000\nwait 100\nchar 32\nsettle 10 60000\nwait 2000\n"
  "move 168 168\nwait 300\nclick 168 168\nwait 1000\nchar 115\nscreen 221 10000\nwait 3000\nchar 13\n"
  "screen 57 5000\nwait 300\ncontrol 10\nwait 300\nclick 240 193\nwait 300\nchar 19\nwait 300\ncontrol 1\n"
  "screen 53 5000\nwait 300\nchar 19\nwait 300\ncontrol 1\n"
  "settle 10 10000\nwait 500\nchar 101\n"
  # turn 2 ends the harness's run
  "screen 14 120000\nwait 100\nchar 32\nsettle 10 60000\nwait 500\nchar 101\n")
set(ENV{THN3_SCRIPT} ${WORK}/play.txt)
set(ENV{THN3_AUTOPLAY} 2)
run_game("SAGEYARD played" 90 ${WORK}/game -a "-sSAGEYARD" -side=0)
unset(ENV{THN3_SCRIPT})
keep_screenshots(${WORK}/game "the sage's ruin notice" ruin_notice_sage.bmp ruin_notice.bmp)
