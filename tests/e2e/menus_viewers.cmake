# The menus and viewers in the real program: thn3 -a -s"TWINFEN" headless
# with seeded dice at 640, 800 and 1024 wide, two saved games in SAVES.
# Turn 1 opens the scenario's introduction (screen 48) over the main screen;
# it is shot and closed, and the first turn's tip settled past. On the main screen F1 opens the help text (48),
# shot on both its pages; Ctrl+B (char 2) the about box (89); a press on
# command cell 5 the help menu (32) and on cell 4 the game menu (88), the
# press's release leaving each open; from the game menu, clicks on its
# entries 8, 9 and 10 open the army types report (106), the hero types report
# (108) and the item list (105); S (command 57) the save chooser (44)
# over the saved games (its first Escape ends the typing in its name, the
# second closes it); Ctrl+U (char 21) the scenario's description (90).
# Each is shot with Ctrl+S (char 19) and closed with Escape; the pictures
# are kept as menus_viewers_WHAT_WIDTH.bmp.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screen_size.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)

fresh_game_folder()
file(WRITE ${WORK}/game/SAVES/Northern.SAV "a saved game")
file(WRITE ${WORK}/game/SAVES/Southern.SAV "another saved game")

# The command grid's origin at each width (cells 33 x 32, 36 and 35 apart).
foreach(size "640 480 531 173" "800 600 635 314" "1024 768 867 315")
  screen_size_for_run("${size}" gridX gridY)
  math(EXPR helpX "${gridX} + 2 * 36 + 16")
  math(EXPR gameX "${gridX} + 36 + 16")
  math(EXPR cellY "${gridY} + 35 + 16")
  set(shut "wait 300\nchar 19\nwait 200\nchar 27\nscreen 10 3000\nwait 200\n")
  set(gameMenu "move ${gameX} ${cellY}\nwait 100\nclick ${gameX} ${cellY}\nscreen 88 3000\nwait 300\n")
  file(WRITE ${WORK}/script.txt
    "screen 7 5000\nwait 200\ncontrol 69\nscreen 14 20000\nwait 100\nchar 32\nscreen 48 20000\nwait 300\nchar 19\nwait 200\nchar 27\n"
    "settle 10 20000\nwait 200\nkey 112\nscreen 48 3000\nwait 300\nchar 19\nwait 200\nkey 34\n${shut}"
    "char 2\nscreen 89 3000\n${shut}"
    "move ${helpX} ${cellY}\nwait 100\nclick ${helpX} ${cellY}\nscreen 32 3000\n${shut}"
    "move ${gameX} ${cellY}\nwait 100\nclick ${gameX} ${cellY}\nscreen 88 3000\n${shut}"
    "${gameMenu}control 8\nscreen 106 3000\n${shut}"
    "${gameMenu}control 9\nscreen 108 3000\n${shut}"
    "${gameMenu}control 10\nscreen 105 3000\n${shut}"
    "char 83\nscreen 44 3000\nwait 200\nchar 27\n${shut}"
    "char 21\nscreen 90 3000\n${shut}")
  set(ENV{THN3_SCRIPT} ${WORK}/script.txt)
  run_game("${width} x ${height}; a menu or viewer did not open or close as scripted" 60 ${WORK}/game -a "-sTWINFEN")
  set(names)
  foreach(what intro help_1 help_2 about help_menu game_menu army_types hero_types item_list save_chooser scenario)
    list(APPEND names menus_viewers_${what}_${width}.bmp)
  endforeach()
  keep_screenshots(${WORK}/game "the menus and viewers at ${width} wide" ${names})
endforeach()
