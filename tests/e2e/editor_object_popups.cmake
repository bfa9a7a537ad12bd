# thn3ed headless in a fresh game folder, by mouse: a blank scenario made
# from the main menu (SCENARIO\OBJECTS\, the Grass set, 80 x 100 squares of
# meadow) and its map page (screen 22). The city tool places cities on
# (5, 5) and (9, 5), the ruin tool a ruin on (5, 9), the site tool a site on
# (9, 9), and Rebuild (21) draws them into the pictures the popups show.
# The object tool opens each city in the city popup (21): a name typed, and
# button 45's owner popup (22) gives it side 0 (Westholm) or side 1
# (Eastholm) as its capital. The ruin is renamed in its popup (19), the
# site in its popup (18). The army tool makes a group on (2, 7) (popup 24,
# side 0); the hero tool a hero on (7, 2) (popup 26: side 1's row and a
# typed name); the army tool a group on the hero's square (it takes the
# hero's side); then the group on (2, 7) is opened again and deleted. The
# item tool places the second item offered on (2, 2) (popup 25). Save (22):
# its notes (popup 34) say that the sides but 0 and 1 have no capital and
# that Westholm and Eastholm build nothing; a key closes them; Ctrl+Q to the hub, the main menu quits.
# The saved files hold it all: CITY.INI the two capitals, RUIN.DAT and
# SITE.DAT the new names, ARMY.INI the one group left, on the hero's square
# with side 1, HERO.INI the hero on its own square, ITEM.INI the item; and
# thn3 with THN3_AUTOPLAY plays the scenario. The popups and the page are
# kept as screenshots (editor_objects_*), 640 x 480.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_editor.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/harness_run.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/map_squares.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/bmp_file.cmake)

fresh_game_folder()
set(folder ${WORK}/game/SCENARIO/OBJECTS)

# The popups are centred on the 640 x 480 display. On the map page square
# (x, y) is clicked at (48x + 20, 48y + 20); tool radios 7 object, 8 army,
# 9 hero, 10 item, 11 city, 12 ruin, 13 site. The side lists are rows of 16
# pixels: popup 22's side s at (175, 114 + 16s), popup 26's at (95, 69 +
# 16s); popup 25's rows are 34 pixels from y 90. Twenty backspaces empty a
# name entry before a new name is typed.
string(REPEAT "char 8\n" 20 clear)
set(gate "60000")
set(page "screen 22 ${gate}\nwait 300\n")
# capital(<square point> <name> <side row y> <out>): the city there named
# in popup 21 and made the side's capital through popup 22.
function(capital point name row out)
  set(${out} "control 7\nwait 100\nclick ${point}\nscreen 121 ${gate}\nwait 300\n"
    "control 8\nwait 100\n${clear}text ${name}\nwait 200\n"
    "control 45\nscreen 122 ${gate}\nwait 300\nclick 175 ${row}\nwait 200\ncontrol 5\nwait 200\n"
    PARENT_SCOPE)
endfunction()
capital("260 260" Westholm 114 first)
capital("452 260" Eastholm 130 second)
run_editor("the object popups" 120 ${WORK}/game
  "screen 1 ${gate}\nwait 200\ncontrol 2\nscreen 107 ${gate}\nwait 200\n"
  "click 300 111\nwait 100\ntext OBJECTS\nwait 100\n"
  "click 350 139\nwait 100\ntext Objects\nwait 100\n"
  "click 350 167\nwait 100\ntext Cities and heroes\nwait 100\n"
  "usable 2 ${gate}\ncontrol 2\nscreen 3 ${gate}\nwait 300\n"
  "control 3\n${page}"
  "control 11\nwait 100\nclick 260 260\nwait 200\nclick 452 260\nwait 200\n"
  "control 12\nwait 100\nclick 260 452\nwait 200\ncontrol 13\nwait 100\nclick 452 452\nwait 200\n"
  "control 21\nwait 1000\n"
  ${first} "char 19\nwait 200\ncontrol 2\nscreen 121 ${gate}\nwait 300\nchar 19\nwait 200\ncontrol 2\n${page}"
  ${second} "control 2\nscreen 121 ${gate}\nwait 300\ncontrol 2\n${page}"
  "control 7\nwait 100\nclick 260 452\nscreen 119 ${gate}\nwait 300\n"
  "control 8\nwait 100\n${clear}text Barrow Deep\nwait 200\nchar 19\nwait 200\ncontrol 4\n${page}"
  "click 452 452\nscreen 118 ${gate}\nwait 300\n"
  "control 7\nwait 100\n${clear}text Mossy Well\nwait 200\nchar 19\nwait 200\ncontrol 3\n${page}"
  "control 8\nwait 100\nclick 116 356\nscreen 124 ${gate}\nwait 300\nchar 19\nwait 200\ncontrol 2\n${page}"
  "control 9\nwait 100\nclick 356 116\nscreen 126 ${gate}\nwait 300\nclick 95 85\nwait 200\n"
  "control 7\nwait 100\ntext Brannoc\nwait 200\nchar 19\nwait 200\ncontrol 2\n${page}"
  "control 8\nwait 100\nclick 356 116\nscreen 124 ${gate}\nwait 300\ncontrol 2\n${page}"
  "click 116 356\nscreen 124 ${gate}\nwait 300\ncontrol 4\n${page}"
  "control 10\nwait 100\nclick 116 116\nscreen 125 ${gate}\nwait 300\nclick 310 141\nwait 200\nchar 19\nwait 200\n"
  "control 2\n${page}char 19\nwait 200\n"
  "control 22\nscreen 134 ${gate}\nwait 300\nchar 19\nwait 200\nchar 13\n${page}char 17\nscreen 3 ${gate}\nwait 200\n"
  "control 2\nscreen 1 ${gate}\nwait 200\ncontrol 1\n")
file(GLOB shots ${WORK}/game/SCR_*.BMP)
foreach(shot IN LISTS shots)
  read_le32(${shot} 18 width)
  read_le32(${shot} 22 height)
  if(NOT width EQUAL 640 OR NOT height EQUAL 480)
    message(FATAL_ERROR "${shot} is ${width} x ${height}, not 640 x 480")
  endif()
endforeach()
keep_screenshots(${WORK}/game "the object popups and the map page"
  editor_objects_owner.bmp editor_objects_city.bmp editor_objects_ruin.bmp editor_objects_site.bmp
  editor_objects_army.bmp editor_objects_hero.bmp editor_objects_item.bmp editor_objects_page.bmp
  editor_objects_builds_nothing.bmp)

# expect_size(<file> <bytes> <what>): the scenario's file is there, that
# long.
function(expect_size f want what)
  if(NOT EXISTS ${folder}/${f})
    message(FATAL_ERROR "${f} was not written (${what})")
  endif()
  file(SIZE ${folder}/${f} size)
  if(NOT size EQUAL want)
    message(FATAL_ERROR "${f} holds ${size} bytes, not ${want} (${what})")
  endif()
endfunction()
# expect_bytes(<file> <offset> <hex> <what>): the file holds <hex> (lower
# case) at <offset>.
function(expect_bytes f offset want what)
  string(LENGTH "${want}" n)
  math(EXPR n "${n} / 2")
  file(READ ${folder}/${f} got OFFSET ${offset} LIMIT ${n} HEX)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "${f} ${what}: ${got} at ${offset}, not ${want}")
  endif()
endfunction()
# hex_name(<text> <out>): the name as its field begins, ended.
function(hex_name text out)
  string(HEX "${text}" hex)
  set(${out} "${hex}00" PARENT_SCOPE)
endfunction()

expect_map_squares(${folder} 5,5,0,3 6,6,0,3 9,5,0,3 5,9,0,2 9,9,0,4)
# Little-endian words throughout: 6400 is 100 %.
# CITY.INI: its first group (a count, then 72-byte records: chance, side,
# the city's name) names the two capitals.
hex_name(Westholm west)
hex_name(Eastholm east)
expect_bytes(CITY.INI 0 "020064000000${west}" "side 0's capital")
expect_bytes(CITY.INI 74 "64000100${east}" "side 1's capital")
# RUIN.DAT and SITE.DAT: a count, then records with the name at 0 and the
# square at 148.
hex_name("Barrow Deep" ruin)
hex_name("Mossy Well" site)
expect_bytes(RUIN.DAT 0 "0100${ruin}" "the renamed ruin")
expect_bytes(RUIN.DAT 150 "05000900" "the ruin's square")
expect_bytes(SITE.DAT 0 "0100${site}" "the renamed site")
expect_bytes(SITE.DAT 150 "09000900" "the site's square")
# ARMY.INI (20-byte records: chance, x, y, number, side, type): the one
# group left after the delete, on the hero's square (7, 2), of side 1.
expect_size(ARMY.INI 22 "one record")
expect_bytes(ARMY.INI 0 "0100640007000200010001" "the group on the hero's square")
# HERO.INI (202-byte records: chance, x, y, side, name): the hero on its
# own square after the record before it was deleted.
hex_name(Brannoc hero)
expect_size(HERO.INI 204 "one record")
expect_bytes(HERO.INI 0 "01006400070002000100${hero}" "the hero")
# ITEM.INI (34-byte records: short name, to a random square, to a hero, to
# a ruin, chance, the editor's square): the second item of ITEM.DAT's
# first group (9 bytes a name from offset 2), lying on (2, 2).
expect_size(ITEM.INI 36 "one record")
file(READ ${folder}/ITEM.DAT name OFFSET 11 LIMIT 9 HEX)
string(FIND "${name}" "00" end)
string(SUBSTRING "${name}" 0 ${end} name)
string(LENGTH "${name}" n)
while(n LESS 18)
  string(APPEND name "00")
  math(EXPR n "${n} + 2")
endwhile()
expect_bytes(ITEM.INI 0 "0100${name}" "the item's name")
expect_bytes(ITEM.INI 11 "010000640002000200" "the item's place")

# thn3 plays the scenario under the harness with a summary line a turn: at
# the end of the first turn sides 0 and 1 hold the two cities between them
# (neither was left neutral or went to a side without a capital), and the
# last line is the harness's own, the winner one of the two or none.
set(WORK ${WORK}/game)
harness_run("thn3 on the scenario" out err rc
  ENV THN3_SEED=7 THN3_AUTOPLAY=60 THN3_AUTOPLAY_SUMMARY=1 ARGS -a -sOBJECTS)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the harness did not play the scenario (status ${rc}):\n${err}")
endif()
if(NOT out MATCHES "autoplay-turn: turn=1 cities=([0-2]),([0-2]),0,0,0,0,0,0,0 ")
  message(FATAL_ERROR "after the first turn the cities are not sides 0's and 1's:\n${out}")
endif()
math(EXPR held "${CMAKE_MATCH_1} + ${CMAKE_MATCH_2}")
if(NOT held EQUAL 2)
  message(FATAL_ERROR "after the first turn sides 0 and 1 hold ${held} cities, not 2:\n${out}")
endif()
if(NOT out MATCHES "\nautoplay: scenario=OBJECTS turns=([0-9]+) winner=(-1|0|1) checksum=[0-9A-F]+\n$")
  message(FATAL_ERROR "not the harness's line of a game of sides 0 and 1:\n${out}")
endif()
