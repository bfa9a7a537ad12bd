# The hero items screen (screen 76) in the real program, thn3 -a -s"TWINFEN"
# headless at 640 x 480 with seeded dice: on the first human turn 'i' opens
# it over the main screen, Ctrl+S (char 19) saves a screenshot and Escape
# closes it; then a click on command cell 3 (the grid's first cell in its
# second row) opens the hero command menu (screen 35), whose Items entry
# (hot area 20) opens it again and is shot; a click on the first item's row
# and Sell (control 9) sell the hero's item, shot once more (the row gone,
# the treasury grown), and Escape closes it. The three pictures are kept as
# hero_items_key.bmp, hero_items_menu.bmp and hero_items_sold.bmp; a gate
# that is not reached ends the run with status 3.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screen_size.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)

fresh_game_folder()
screen_size_for_run("640 480 531 173" gridX gridY)
command_cell(${gridX} ${gridY} 0 1 heroX heroY)
# The first row of the item list: popup 71 (560 x 346) centred, the list at
# (228, 84) in it, rows 34 high.
math(EXPR rowX "(640 - 560) / 2 + 228 + 60")
math(EXPR rowY "(480 - 346) / 2 + 84 + 17")
file(WRITE ${WORK}/script.txt
  "${TO_FIRST_TURN}wait 200\nchar 105\nscreen 76 5000\nwait 200\nchar 19\nwait 200\nchar 27\nscreen 10 3000\n"
  "wait 300\nmove ${heroX} ${heroY}\nwait 100\nclick ${heroX} ${heroY}\nscreen 35 3000\nwait 300\n"
  "control 20\nscreen 76 3000\nwait 300\nchar 19\nwait 200\n"
  "move ${rowX} ${rowY}\nwait 100\nclick ${rowX} ${rowY}\nwait 200\ncontrol 9\nwait 500\nchar 19\nwait 200\n"
  "char 27\nscreen 10 3000\n")
set(ENV{THN3_SCRIPT} ${WORK}/script.txt)
run_game("the hero items screen did not open on 'i' or from the hero command menu" 60 ${WORK}/game -a "-sTWINFEN")
if(NOT out MATCHES "game: side 0 sold item [0-9]+ for [0-9]+")
  message(FATAL_ERROR "the click on the first row and Sell sold nothing")
endif()
keep_screenshots(${WORK}/game "the hero items screen" hero_items_key.bmp hero_items_menu.bmp hero_items_sold.bmp)
