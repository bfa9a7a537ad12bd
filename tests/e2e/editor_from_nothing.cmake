# A scenario made from nothing by mouse, as a new user would make it, and
# played by the game. thn3ed headless in a fresh game folder: the main
# menu's New scenario (popup 7: folder FRESH, a title, a second text, the
# Grass set, OK); on the hub, Sides (page 6): sides 2-7 unticked, Save;
# Diplomacy (page 7): the first row's record (popup 14) set to sides 0 and
# 1 at war, OK, Save; Map (page 22): the palette's second entry (water)
# painted with the 3 x 3 brush on square (2, 2); the city tool places
# cities on (5, 5) and (9, 5); the object tool opens each (popup 21),
# names it ("Ivory Keep", "Amber Port": CITY.INI finds its capitals by
# name) and its owner popup (22) makes it the capital of side 0 and side 1
# and, by the Build under the owner's first army type, has it build that;
# the ruin tool a ruin on (5, 9); the armies tool two groups of side 0
# (popup 24: its first type on (7, 7), its second on (8, 7)); the heroes
# tool a hero on (7, 7) (popup 26) named "Aldric"; Rebuild, Save (no
# notes, popup 34: the game plays everything as placed), Ctrl+Q; the main
# menu; Quit.
# The script runs twice, in two game folders: both write the same bytes.
# The folder holds what was made (SIDES.DAT, DIPLOM.INI, MAP.DAT,
# CITY.DAT, CITY.INI with each capital's army type, RUIN.DAT, ARMY.INI,
# HERO.INI, new strategic pictures), and thn3 under the play harness plays
# it to a winner.
# Kept as screenshots (editor_nothing_*): the sides page, the relation
# popup and the diplomacy page, the first capital's owner popup, each
# capital's city popup, the army group and hero popups, the map page
# before and after Save.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_editor.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/harness_run.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/map_squares.cmake)

fresh_game_folder()

set(shot "wait 300\nchar 19\nwait 100\n")
# On the map page square (x, y) is clicked at (48x + 20, 48y + 20); the
# palette's entry 1 lies at (511, 287); the tool radios are 5-13 (object
# 7, armies 8, heroes 9, city 11, ruin 12), the 3 x 3 brush 25.
# The popups are centred on the 640 x 480 display: popup 14 (560 x 330)
# at (40, 75), its side lists' rows 20 high from y 133 (left at x 60,
# right at x 230), its relation list's lines 16 high from y 133 at x 400
# ("At war" the third line); popup 22 (470 x 380) at (85, 50), its owner
# list's rows 16 high from y 106 at x 105.
# A new city is named "Unnamed": seven backspaces clear its name entry.
string(REPEAT "char 8\n" 7 erase_name)
set(script
  "screen 1 60000\nwait 200\ncontrol 2\nscreen 107 60000\nwait 200\n"
  "click 300 111\nwait 100\ntext FRESH\nwait 100\n"
  "click 350 139\nwait 100\ntext From Nothing\nwait 100\n"
  "click 350 167\nwait 100\ntext Two realms at war\nwait 100\n"
  "control 8\nwait 100\nusable 2 60000\ncontrol 2\nscreen 3 60000\nwait 200\n"
  # Sides: only sides 0 and 1 take part.
  "control 5\nscreen 6 60000\nwait 200\n"
  "control 24\nwait 100\ncontrol 25\nwait 100\ncontrol 26\nwait 100\n"
  "control 27\nwait 100\ncontrol 28\nwait 100\ncontrol 29\nwait 100\n"
  "${shot}control 2\nscreen 3 60000\nwait 200\n"
  # Diplomacy: sides 0 and 1 at war.
  "control 6\nscreen 7 60000\nwait 200\ncontrol 78\nscreen 114 60000\nwait 200\n"
  "click 140 143\nwait 100\nclick 310 163\nwait 100\nclick 480 173\nwait 100\n"
  "usable 2 60000\n${shot}control 2\nscreen 7 60000\nwait 200\n${shot}"
  "control 2\nscreen 3 60000\nwait 200\n"
  # The map: water painted with the 3 x 3 brush, two cities.
  "control 3\nscreen 22 120000\nwait 300\n"
  "click 511 287\nwait 100\ncontrol 25\nwait 100\nclick 116 116\nwait 200\n"
  "control 11\nwait 100\nclick 260 260\nwait 200\nclick 452 260\nwait 200\n"
  # Each city its side's capital: the object tool opens the city, its
  # Owner button the owner popup.
  "control 7\nwait 100\nclick 260 260\nscreen 121 60000\nwait 200\n"
  "control 8\nwait 100\n${erase_name}text Ivory Keep\nwait 100\ncontrol 45\nscreen 122 60000\nwait 200\n"
  "click 165 114\nwait 100\ncontrol 5\nwait 100\ncontrol 17\nwait 100\n${shot}control 2\nscreen 121 60000\nwait 200\n"
  "${shot}control 2\nscreen 22 60000\nwait 200\n"
  "click 452 260\nscreen 121 60000\nwait 200\n"
  "control 8\nwait 100\n${erase_name}text Amber Port\nwait 100\ncontrol 45\nscreen 122 60000\nwait 200\n"
  "click 165 130\nwait 100\ncontrol 5\nwait 100\ncontrol 17\nwait 100\ncontrol 2\nscreen 121 60000\nwait 200\n"
  "${shot}control 2\nscreen 22 60000\nwait 200\n"
  # A ruin.
  "control 12\nwait 100\nclick 260 452\nwait 200\n"
  # Two army groups of side 0, the first of its first type, the second of
  # its second.
  "control 8\nwait 100\nclick 356 356\nscreen 124 60000\nwait 200\n${shot}control 2\nscreen 22 60000\nwait 200\n"
  "click 404 356\nscreen 124 60000\nwait 200\ncontrol 28\nwait 100\ncontrol 2\nscreen 22 60000\nwait 200\n"
  # A hero with the first group, named.
  "control 9\nwait 100\nclick 356 356\nscreen 126 60000\nwait 200\n"
  "control 7\nwait 100\ntext Aldric\nwait 100\n${shot}control 2\nscreen 22 60000\nwait 200\n"
  # The pictures rebuilt, Save (the page stays on top: no notes), Ctrl+Q;
  # the main menu; Quit.
  "control 21\nwait 1000\n${shot}control 22\nwait 1000\nscreen 22 5000\n${shot}"
  "char 17\nscreen 3 60000\nwait 200\n"
  "control 2\nscreen 1 60000\nwait 200\ncontrol 1\n")

run_editor("the scenario from nothing" 120 ${WORK}/game ${script})
keep_screenshots(${WORK}/game "the scenario made from nothing"
  editor_nothing_sides.bmp editor_nothing_relation.bmp editor_nothing_diplomacy.bmp
  editor_nothing_owner.bmp editor_nothing_city_0.bmp editor_nothing_city_1.bmp editor_nothing_army.bmp
  editor_nothing_hero.bmp editor_nothing_map.bmp editor_nothing_saved.bmp)

set(folder ${WORK}/game/SCENARIO/FRESH)

# fail_unless_hex(<file> <offset> <hex>): the bytes at <offset> of <file>
# are <hex>.
function(fail_unless_hex file offset want)
  string(LENGTH "${want}" n)
  math(EXPR n "${n} / 2")
  file(READ ${folder}/${file} got OFFSET ${offset} LIMIT ${n} HEX)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "${file} at ${offset}: ${got}, not ${want}")
  endif()
endfunction()

# SIDES.DAT: 452-byte records, the present flag first, then the name;
# sides 0 and 1 and the neutral side play, sides 2-7 are out and keep the
# names of the Grass set.
file(READ ${WORK}/game/EdData/Grass/SIDES.DAT grass HEX)
foreach(check "0;01" "1;01" "2;00" "3;00" "4;00" "5;00" "6;00" "7;00" "8;01")
  list(GET check 0 side)
  list(GET check 1 want)
  math(EXPR at "${side} * 452")
  fail_unless_hex(SIDES.DAT ${at} ${want})
  if(side GREATER 1 AND side LESS 8)
    math(EXPR hex_at "(${at} + 1) * 2")
    string(SUBSTRING "${grass}" ${hex_at} 64 name)
    math(EXPR at "${at} + 1")
    fail_unless_hex(SIDES.DAT ${at} ${name})
  endif()
endforeach()
fail_unless_hex(SIDES.DAT 1 5468652049766f727920436f75727400)
# DIPLOM.INI: one record, 100 %, sides 0 and 1, relation 0 value 2 (war).
file(SIZE ${folder}/DIPLOM.INI size)
if(NOT size EQUAL 12)
  message(FATAL_ERROR "DIPLOM.INI holds ${size} bytes, not one record")
endif()
fail_unless_hex(DIPLOM.INI 0 010064000000010000000200)
# The water around (2, 2), meadow beyond it, the two cities' 2 x 2 squares
# and the ruin.
expect_map_squares(${folder} 1,1,1,0 2,2,1,0 3,3,1,0 4,4,0,0
  5,5,0,3 6,6,0,3 9,5,0,3 10,6,0,3 5,9,0,2 7,7,0,0)
# CITY.DAT: two 208-byte records, their names and squares (offsets 0, 162).
fail_unless_hex(CITY.DAT 0 0200)
fail_unless_hex(CITY.DAT 2 49766f7279204b65657000)
fail_unless_hex(CITY.DAT 164 05000500)
fail_unless_hex(CITY.DAT 210 416d62657220506f727400)
fail_unless_hex(CITY.DAT 372 09000500)
# CITY.INI's first group, the capitals: 72-byte records of percent, side,
# city name and the owner's army types it builds (the first, "spear").
fail_unless_hex(CITY.INI 0 0200)
fail_unless_hex(CITY.INI 2 6400000049766f7279204b65657000)
fail_unless_hex(CITY.INI 38 737065617200)
fail_unless_hex(CITY.INI 74 64000100416d62657220506f727400)
fail_unless_hex(CITY.INI 110 737065617200)
fail_unless_hex(RUIN.DAT 0 0100)
# ARMY.INI: two groups of side 0 of one army each on (7, 7) and (8, 7)
# (percent, x, y, number, side), of two types.
fail_unless_hex(ARMY.INI 0 0200640007000700010000)
fail_unless_hex(ARMY.INI 22 640008000700010000)
file(READ ${folder}/ARMY.INI first OFFSET 12 LIMIT 10 HEX)
file(READ ${folder}/ARMY.INI second OFFSET 32 LIMIT 10 HEX)
if(first STREQUAL second OR first MATCHES "^00")
  message(FATAL_ERROR "ARMY.INI's groups are not of two types: ${first}, ${second}")
endif()
# HERO.INI: one hero of side 0 on (7, 7), named.
file(SIZE ${folder}/HERO.INI size)
if(NOT size EQUAL 204)
  message(FATAL_ERROR "HERO.INI holds ${size} bytes, not one hero")
endif()
fail_unless_hex(HERO.INI 0 01006400070007000000416c6472696300)
foreach(f STRAT_S.BMP STRAT_L.BMP)
  file(SHA256 ${folder}/${f} a)
  file(SHA256 ${WORK}/game/EdData/Grass/${f} b)
  if(a STREQUAL b)
    message(FATAL_ERROR "${f} is still the Grass set's template")
  endif()
endforeach()

# The same script in a second fresh game folder writes the same files.
file(COPY ${GAME}/ DESTINATION ${WORK}/again)
file(WRITE ${WORK}/again/INTRO.INI "1")
run_editor("the second run" 120 ${WORK}/again ${script})
file(GLOB made RELATIVE ${folder} ${folder}/*)
file(GLOB made_again RELATIVE ${WORK}/again/SCENARIO/FRESH ${WORK}/again/SCENARIO/FRESH/*)
if(NOT made STREQUAL made_again)
  message(FATAL_ERROR "the runs wrote different files:\n${made}\n${made_again}")
endif()
foreach(f IN LISTS made)
  file(SHA256 ${folder}/${f} a)
  file(SHA256 ${WORK}/again/SCENARIO/FRESH/${f} b)
  if(NOT a STREQUAL b)
    message(FATAL_ERROR "the second run wrote another ${f}")
  endif()
endforeach()

# The game plays the scenario to its end: one side left.
set(WORK ${WORK}/game)
harness_run("thn3 on the new scenario" line err rc ENV THN3_SEED=1 THN3_AUTOPLAY=60 ARGS -a "-sFRESH")
if(NOT rc EQUAL 0 OR NOT line MATCHES "^autoplay: scenario=FRESH turns=[0-9]+ winner=[0-7] checksum=[0-9A-F]+\n$")
  message(FATAL_ERROR "the game did not play the new scenario to a winner (status ${rc}):\n${line}${err}")
endif()
