# thn3ed headless in a fresh game folder: a blank scenario made from the main
# menu (as editor_folders.cmake does: SCENARIO\MAPPED\, the Grass set, 80 x
# 100 squares of meadow), its hub's button 3 opens the map page (screen 22).
# The palette's second entry (the set's water) painted with the 3 x 3 brush
# on square (2, 2); the city tool places cities on (5, 5) and (9, 5), the ruin
# tool a ruin on (5, 9), the site tool a site on (9, 9); button 21 renders
# the strategic pictures; the tile popup (16) and the map menu (17) opened
# and closed; the menu's lines 15-18 open the fill-in-defaults popup (31),
# the map from a picture (29), the terrain overview (30) and the clearing
# of the map (23), each cancelled; button 22 saves (its notes, popup 34,
# name the two cities that share the new cities' name and the sides
# without a capital; a key closes them) and Ctrl+Q
# goes back to the hub. The saved
# files hold it all: MAP.DAT the water and the city, ruin and site squares,
# CITY.DAT two cities, RUIN.DAT and SITE.DAT one each, new strategic
# pictures. Page 8, popups 16, 17, 31, 29, 30 and 23 and the notes are
# kept as screenshots (editor_map_page, editor_tile_popup, editor_map_menu,
# editor_menu_*, editor_save_notes), 640 x 480.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_editor.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/map_squares.cmake)

fresh_game_folder()

# The map view shows square (0, 0) in its corner, 48 pixels a square: square
# (x, y) is clicked at (48x + 20, 48y + 20). The palette's entry 1 lies at
# (511, 287).
run_editor("the map page" 60 ${WORK}/game
  "screen 1 5000\nwait 200\ncontrol 2\nscreen 107 5000\nwait 200\n"
  "click 300 111\nwait 100\ntext MAPPED\nwait 100\n"
  "click 350 139\nwait 100\ntext Mapped land\nwait 100\n"
  "click 350 167\nwait 100\ntext A painted map\nwait 100\n"
  "usable 2 5000\ncontrol 2\nscreen 3 5000\nwait 300\n"
  "control 3\nscreen 22 20000\nwait 300\n"
  "click 511 287\nwait 100\ncontrol 25\nwait 100\nclick 116 116\nwait 200\n"
  "control 11\nwait 100\nclick 260 260\nwait 200\nclick 452 260\nwait 200\n"
  "control 12\nwait 100\nclick 260 452\nwait 200\n"
  "control 13\nwait 100\nclick 452 452\nwait 200\n"
  "control 21\nwait 1000\nchar 19\n"
  "control 18\nscreen 116 5000\nwait 300\nchar 19\ncontrol 2\nscreen 22 5000\nwait 200\n"
  "control 1\nscreen 117 5000\nwait 300\nchar 19\nchar 27\nscreen 22 5000\nwait 200\n"
  # The map menu's lines 15-18: fill in defaults (31), a map from a picture
  # (29), the terrain overview (30), clear the map (23), each shot and
  # cancelled (3).
  "control 1\nscreen 117 5000\nwait 500\ncontrol 15\nscreen 131 5000\nwait 300\nchar 19\nwait 200\ncontrol 3\nscreen 22 5000\nwait 200\n"
  "control 1\nscreen 117 5000\nwait 500\ncontrol 16\nscreen 129 5000\nwait 300\nchar 19\nwait 200\ncontrol 3\nscreen 22 5000\nwait 200\n"
  "control 1\nscreen 117 5000\nwait 500\ncontrol 17\nscreen 130 5000\nwait 300\nchar 19\nwait 200\ncontrol 3\nscreen 22 5000\nwait 200\n"
  "control 1\nscreen 117 5000\nwait 500\ncontrol 18\nscreen 123 5000\nwait 300\nchar 19\nwait 200\ncontrol 3\nscreen 22 5000\nwait 200\n"
  "control 22\nscreen 134 5000\nwait 300\nchar 19\nwait 200\nchar 13\nscreen 22 5000\nwait 200\nchar 17\nscreen 3 5000\nwait 200\n"
  "control 2\nscreen 1 5000\nwait 200\ncontrol 1\n")
file(GLOB shots ${WORK}/game/SCR_*.BMP)
foreach(shot IN LISTS shots)
  # An 8-bit BMP: the width and height at bytes 18 and 22.
  file(READ ${shot} size OFFSET 18 LIMIT 8 HEX)
  if(NOT size STREQUAL "80020000e0010000")
    message(FATAL_ERROR "${shot} is not 640 x 480 (${size})")
  endif()
endforeach()
keep_screenshots(${WORK}/game "the map page, the tile popup, the map menu, four of its popups and the save's notes"
  editor_map_page.bmp editor_tile_popup.bmp editor_map_menu.bmp editor_menu_fill_defaults.bmp
  editor_menu_map_picture.bmp editor_menu_terrain_overview.bmp editor_menu_clear_map.bmp editor_save_notes.bmp)

set(folder ${WORK}/game/SCENARIO/MAPPED)
# A count: the first 16-bit word, little-endian.
foreach(check "CITY.DAT;0200" "RUIN.DAT;0100" "SITE.DAT;0100")
  list(GET check 0 f)
  list(GET check 1 want)
  file(READ ${folder}/${f} got LIMIT 2 HEX)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "${f} counts ${got}, not ${want}")
  endif()
endforeach()
expect_map_squares(${folder} 1,1,1,0 3,3,1,0 2,2,1,0 4,4,0,0 5,5,0,3 6,6,0,3 9,5,0,3 5,9,0,2 9,9,0,4)
foreach(f STRAT_S.BMP STRAT_L.BMP)
  file(SHA256 ${folder}/${f} a)
  file(SHA256 ${WORK}/game/EdData/Grass/${f} b)
  if(a STREQUAL b)
    message(FATAL_ERROR "${f} is still the Grass set's template")
  endif()
endforeach()
