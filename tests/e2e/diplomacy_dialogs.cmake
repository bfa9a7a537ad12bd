# The diplomacy dialogs in the real program: THN3_AUTOPLAY=1 thn3 -a
# -s"TWINFENA" -side=0 headless at 640 x 480, side 0 played by this machine.
# Once side 0's turn has started (three virtual seconds after the main
# screen) and its first turn's introduction is settled past,
# a click on the diplomacy icon opens dialog 85,
# where Ctrl+S saves a screenshot; a press on its first row's name opens
# that side's summary (84), shot too and closed by a click outside it; and
# Escape closes the dialog; the key d (command
# 34) opens dialog 83, shot and closed the same way; e ends the turn, and
# the harness ends the game after turn 1 with status 0. The screenshots are
# kept in the test output as diplomacy_85.bmp, side_summary_84.bmp and
# diplomacy_83.bmp.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screen_size.cmake)

fresh_game_folder()
set(ENV{THN3_AUTOPLAY} 1)
screen_size_for_run("640 480")
file(WRITE ${WORK}/script.txt
  "screen 14 20000\nwait 100\nchar 32\nsettle 10 20000\nwait 3000\nsettle 10 20000\nwait 300\nclick 264 457\nscreen 85 5000\nwait 200\nchar 19\nwait 300\nclick 86 141\nscreen 84 5000\nwait 200\nchar 19\nwait 300\nclick 5 5\nscreen 85 5000\nwait 200\nchar 27\nscreen 10 5000\nwait 200\nchar 100\nscreen 83 5000\nwait 200\nchar 19\nwait 300\nchar 27\nscreen 10 5000\nwait 200\nchar 101\n")
set(ENV{THN3_SCRIPT} ${WORK}/script.txt)
run_game("a dialog did not open or close as scripted, or the turn did not end" 60 ${WORK}/game -a "-sTWINFENA" -side=0)
if(NOT out MATCHES "autoplay: scenario=TWINFENA turns=1 ")
  message(FATAL_ERROR "the harness did not end the game after turn 1")
endif()
file(GLOB shots ${WORK}/game/SCR_*.BMP)
list(SORT shots)
list(LENGTH shots count)
if(NOT count EQUAL 3)
  message(FATAL_ERROR "${count} screenshots were saved, not three (dialogs 85, 84 and 83)")
endif()
list(GET shots 0 relations)
list(GET shots 1 summary)
list(GET shots 2 matrix)
file(COPY_FILE ${relations} ${SHOTS}/diplomacy_85.bmp)
file(COPY_FILE ${summary} ${SHOTS}/side_summary_84.bmp)
file(COPY_FILE ${matrix} ${SHOTS}/diplomacy_83.bmp)
