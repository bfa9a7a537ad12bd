# A hero's spell in the real program: thn3 -a -s"FRAY" headless with seeded
# dice at 640 wide, whose hero at (0, 4) knows Homeward and Ward and whose
# side has mana for them. On the first turn a click selects the hero, a
# click on command cell 3 opens the hero command menu (35), its spells entry
# (hot area 11) the hero spells screen (62); the first row (Homeward) is
# chosen and cast, and the homeward spell asks for its city on the pick of
# a city (126), which closes without moving. The same way the hero casts
# Ward, a lasting spell, and 'j' then opens the spells in force (58), which
# list it. Ctrl+S (char 19) keeps the menu, the spells, the pick of a city
# and the spells in force, as hero_spells_menu.bmp,
# hero_spells_screen.bmp, hero_spells_pick_city.bmp and
# hero_spells_in_force.bmp.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screen_size.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)

fresh_game_folder()
screen_size_for_run("640 480 531 173" gridX gridY)
command_cell(${gridX} ${gridY} 0 1 heroX heroY)
file(WRITE ${WORK}/script.txt
  "${TO_FIRST_TURN}wait 300\nmove 24 216\nwait 200\nclick 24 216\nwait 500\n"
  "move ${heroX} ${heroY}\nwait 100\nclick ${heroX} ${heroY}\nscreen 35 3000\nwait 300\nchar 19\nwait 200\n"
  "control 11\nscreen 62 3000\nwait 300\ncontrol 24\nwait 200\nchar 19\nwait 200\n"
  "control 2\nscreen 126 5000\nwait 300\nchar 19\nwait 200\ncontrol 2\nsettle 10 5000\nwait 200\n"
  "move ${heroX} ${heroY}\nwait 100\nclick ${heroX} ${heroY}\nscreen 35 3000\nwait 300\n"
  "control 11\nscreen 62 3000\nwait 300\ncontrol 25\nwait 200\ncontrol 2\nsettle 10 5000\nwait 200\n"
  "char 106\nscreen 58 3000\nwait 300\nchar 19\nwait 200\nchar 27\nsettle 10 5000\n")
set(ENV{THN3_SCRIPT} ${WORK}/script.txt)
run_game("the hero spells screen or the pick of a city did not open" 60 ${WORK}/game -a "-sFRAY")
keep_screenshots(${WORK}/game "the hero's spells"
  hero_spells_menu.bmp hero_spells_screen.bmp hero_spells_pick_city.bmp hero_spells_in_force.bmp)
