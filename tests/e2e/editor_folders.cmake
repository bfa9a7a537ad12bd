# thn3ed headless in a fresh game folder: a new scenario from the main menu
# (button 2, popup 7: the folder name, title and second text typed into
# entries 6, 7 and 13, the Grass set and the default size) reaches its hub
# (screen 3) with SCENARIO\NEWONE\ made from the kit's Grass set: the names
# at 44, 56 and 88 of its header, the set's files and MAP.DAT of 80 x 100
# squares. The popup and the hub are kept as screenshots (editor_new_popup,
# editor_new_hub).

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_editor.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)

fresh_game_folder()

# Popup 7 is 440 x 360 centred on the 640 x 480 display: its entries 6, 7
# and 13 lie at (250, 100), (250, 128) and (250, 156), 22 high.
run_editor("the new scenario" 60 ${WORK}/game
  "screen 1 5000\nwait 200\ncontrol 2\nscreen 107 5000\nwait 200\n"
  "click 300 111\nwait 100\ntext NEWONE\nwait 100\n"
  "click 350 139\nwait 100\ntext Fresh fields\nwait 100\n"
  "click 350 167\nwait 100\ntext A new world\nwait 100\nchar 19\n"
  "usable 2 5000\ncontrol 2\nscreen 3 5000\nwait 300\nchar 19\n"
  "control 2\nscreen 1 5000\nwait 200\ncontrol 1\n")
keep_screenshots(${WORK}/game "the new-scenario popup and the new scenario's hub"
  editor_new_popup.bmp editor_new_hub.bmp)

set(folder ${WORK}/game/SCENARIO/NEWONE)
file(SIZE ${folder}/MAP.DAT map_size)
if(NOT map_size EQUAL 128018)
  message(FATAL_ERROR "MAP.DAT holds ${map_size} bytes, not 128,018")
endif()
file(READ ${folder}/SCENARIO.DAT header HEX)
# 44 "NEWONE", 56 "Fresh fields", 88 "A new world", each ended.
foreach(check "88;4e45574f4e4500" "112;4672657368206669656c647300" "176;41206e657720776f726c6400")
  list(GET check 0 at)
  list(GET check 1 want)
  string(LENGTH "${want}" n)
  string(SUBSTRING "${header}" ${at} ${n} got)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "SCENARIO.DAT at ${at}/2: ${got}, not ${want}")
  endif()
endforeach()
foreach(f SIDES.DAT MISC.DAT TERRAIN.DAT TERRCOL.DAT)
  file(SHA256 ${folder}/${f} a)
  file(SHA256 ${WORK}/game/EdData/Grass/${f} b)
  if(NOT a STREQUAL b)
    message(FATAL_ERROR "${f} is not the Grass set's")
  endif()
endforeach()
