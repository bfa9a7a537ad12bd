# The city tools played on the real program headless, on TOOLYARD, a small
# scenario thn3kit makes in the test's own folder from
# tests/e2e/scenarios/toolyard.kit (the kit's samples start with no razed
# place, no mercenary flag and no city to take beside a hero). A RULES file
# of the test (-rules=) makes a mercenary offer certain and paid, and the
# hero offers after the first none, so the turn's offer is the mercenaries'.
#
# Under the harness with side 0 played by the script (THN3_AUTOPLAY=2,
# -side=0, THN3_AUTOPLAY_SUMMARY=1), turn 1:
#   - the hero on the site: Z, the raze question (screen 255), Yes; a step
#     off, a right click on the site, the map-location popup's first button:
#     the offer to rebuild it (screen 256), Pay;
#   - a click on the other side's city beside the hero: the capture
#     (screen 227, kept), Sack: the plunder report (screen 28), Close (the city
#     screen it opens is closed);
#   - the hero on to the neutral city at (5, 1): the capture, Raze; a right
#     click on the hero: the stack menu's place entry (19) asks to rebuild
#     the razed city (the question box), Yes; the same entry again: the city
#     information (screen 55), Build level 2;
#   - v with the hero in that city: the vectoring target (screen 124), the
#     pointer on the capital's square of its map, a click there;
#   - the end of the turn. Turn 2: the mercenary offer (screen 30), Accept.
# Each screen's picture is kept as city_play_*.bmp. The turn summaries show
# the city razed, the captures and one band of mercenaries for each side
# (the other side, on the computer, takes its offer at its turn's start).
#
# Then every side on the computer, three turns, with offers certain and
# then never: four bands, then none.
# -DTHN3 the program, -DKIT thn3kit, -DDATA the kit's source folder, -DYARD
# the scenario's source, -DGAME the kit's game folder, -DWORK a scratch
# folder, -DSHOTS the folder the pictures are kept in.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/yard_scenario.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)

fresh_game_folder()
yard_scenario(TOOLYARD)
file(WRITE ${WORK}/game/ALWAYS.INI
  "[HEROES]\nSubsequentHeroes=Off\n[MERCENARIES]\nBaseMercChance=100\nFreeMercChance=0\n")
file(WRITE ${WORK}/game/NEVER.INI "[MERCENARIES]\nBaseMercChance=0\n")

# Square (x, y) of the map has its centre at 48x + 24, 48y + 24. The
# vectoring target opens centred on the pointer (264, 72), kept inside the
# display: its map (200 x 250 for 10 x 8 squares) starts at (168, 64), and
# the capital's square (1, 1) lies at (198, 110).
file(WRITE ${WORK}/play.txt
  "screen 14 20000\nwait 100\nchar 32\nsettle 10 60000\nwait 2000\n"
  # the site
  "click 168 168\nwait 500\nchar 90\nscreen 255 3000\nwait 300\nchar 19\nwait 300\ncontrol 3\n"
  "screen 10 3000\nwait 1000\nclick 168 216\nwait 300\nclick 168 216\nwait 1500\n"
  "rclick 168 168\nwait 800\ncontrol 2\nscreen 256 3000\nwait 300\nchar 19\nwait 300\ncontrol 2\n"
  "screen 10 3000\nwait 800\n"
  # the other side's city, sacked
  "move 216 264\nwait 300\nclick 216 264\nscreen 227 10000\nwait 500\nchar 19\nwait 300\ncontrol 9\n"
  "screen 28 3000\nwait 300\nchar 19\nwait 300\ncontrol 1\nsettle 10 10000\nwait 500\n"
  # the neutral city, razed and rebuilt, then raised
  "move 216 72\nwait 300\nclick 216 72\nwait 1000\nmove 264 72\nwait 300\nclick 264 72\n"
  "screen 227 10000\nwait 500\ncontrol 10\nscreen 10 3000\nwait 1000\n"
  "rclick 264 72\nwait 800\ncontrol 19\nwait 800\nchar 19\nwait 300\ncontrol 2\nwait 2000\nchar 19\n"
  "wait 300\nrclick 264 72\nwait 800\ncontrol 19\nscreen 55 3000\nwait 300\ncontrol 9\nwait 1000\n"
  "char 19\nwait 300\nchar 27\nscreen 10 3000\nwait 300\n"
  # the hero vectored home
  "move 264 72\nwait 300\nchar 118\nscreen 124 3000\nwait 300\nmove 198 110\nwait 300\nchar 19\nwait 300\nclick 198 110\n"
  "screen 10 3000\nwait 500\nchar 101\n"
  # turn 2: the offer
  "screen 14 60000\nwait 100\nchar 32\nscreen 30 10000\nwait 300\nchar 19\nwait 300\ncontrol 17\n"
  "settle 10 10000\nwait 1000\nchar 101\n")
set(ENV{THN3_SCRIPT} ${WORK}/play.txt)
set(ENV{THN3_AUTOPLAY} 2)
set(ENV{THN3_AUTOPLAY_SUMMARY} 1)
run_game("TOOLYARD played" 90 ${WORK}/game -a "-sTOOLYARD" -side=0 -rules=ALWAYS.INI)
unset(ENV{THN3_SCRIPT})
set(turn1 "autoplay-turn: turn=1 cities=4,1,0,0,0,0,0,0,0 captures=2 conquests=1 [^\n]* razed=1 mercenaries=0\n")
set(turn2 "autoplay-turn: turn=2 cities=[0-9,]+ [^\n]* razed=1 mercenaries=2\n")
if(NOT out MATCHES "${turn1}${turn2}autoplay: scenario=TOOLYARD turns=2 ")
  message(FATAL_ERROR "the turns played are not summed up as they should be:\n${out}")
endif()
keep_screenshots(${WORK}/game "the city tools played"
  city_play_raze.bmp city_play_site_offer.bmp city_play_capture.bmp city_play_plunder.bmp city_play_rebuild.bmp
  city_play_rebuilt.bmp city_play_city_info.bmp city_play_vector_target.bmp city_play_mercenaries.bmp)

# Every side on the computer: the computer takes its offers.
function(computer_bands rules want)
  set(ENV{THN3_AUTOPLAY} 3)
  run_game("TOOLYARD on the computer, ${rules}" 60 ${WORK}/game -a "-sTOOLYARD" -rules=${rules})
  if(NOT out MATCHES "autoplay-turn: turn=3 [^\n]* mercenaries=${want}\n")
    message(FATAL_ERROR "with ${rules} the computer took not the bands it should (${want}):\n${out}")
  endif()
endfunction()
# With offers always made the computer takes some (how many follows its
# play), never any with offers off.
computer_bands(ALWAYS.INI "[1-9][0-9]*")
computer_bands(NEVER.INI 0)
