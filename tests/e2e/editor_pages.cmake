# thn3ed headless in a fresh game folder, by mouse: a new scenario from the
# main menu (as editor_folders.cmake), then from its hub each page and the
# popups they open: the world page (4) and its file chooser (popup 9), the
# sides page (6), its shield chooser (popup 11) and the neutral side's army
# and hero sets (popup 12) with their set chooser (popup 33), Save; the diplomacy
# page (7) and its record popup (14), Save; the scenario items page (5)
# and the item chooser (popup 5); the introduction (popup 10); back to the
# main menu and the item library (page 2); Quit. Each is kept as a
# screenshot (editor_tour_page_N, editor_tour_popup_N), 640 x 480; the
# saved SIDES.DAT keeps its 4,068 bytes and DIPLOM.INI holds a count of 0.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_limit.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)

fresh_game_folder()

set(shot "wait 300\nchar 19\nwait 100\n")
file(WRITE ${WORK}/editor.txt
  "screen 1 5000\nwait 200\ncontrol 2\nscreen 107 5000\nwait 200\n"
  "click 300 111\nwait 100\ntext PAGES\nwait 100\n"
  "click 350 139\nwait 100\ntext Page tour\nwait 100\n"
  "click 350 167\nwait 100\ntext Every page\nwait 100\n"
  "usable 2 5000\ncontrol 2\nscreen 3 5000\nwait 200\n"
  "control 4\nscreen 4 5000\n${shot}"
  "control 54\nscreen 109 5000\n${shot}control 3\nscreen 4 5000\nwait 100\ncontrol 3\nscreen 3 5000\nwait 100\n"
  "control 5\nscreen 6 5000\n${shot}"
  "control 39\nscreen 111 5000\n${shot}control 37\nscreen 6 5000\nwait 100\n"
  "control 55\nscreen 112 5000\n${shot}control 76\nscreen 133 5000\n${shot}control 3\nscreen 112 5000\nwait 100\n"
  "control 3\nscreen 6 5000\nwait 100\ncontrol 2\nscreen 3 5000\nwait 100\n"
  "control 6\nscreen 7 5000\n${shot}"
  "control 78\nscreen 114 5000\n${shot}control 3\nscreen 7 5000\nwait 100\ncontrol 2\nscreen 3 5000\nwait 100\n"
  "control 7\nscreen 5 5000\n${shot}"
  "control 51\nscreen 105 5000\n${shot}control 3\nscreen 5 5000\nwait 100\ncontrol 3\nscreen 3 5000\nwait 100\n"
  "control 8\nscreen 110 5000\n${shot}control 3\nscreen 3 5000\nwait 100\n"
  "control 2\nscreen 1 5000\nwait 100\ncontrol 4\nscreen 2 5000\n${shot}"
  "control 2\nscreen 1 5000\nwait 200\ncontrol 1\n")
set(ENV{THN3_SCRIPT} ${WORK}/editor.txt)
run_limit(limit 120)
execute_process(COMMAND ${THN3ED} WORKING_DIRECTORY ${WORK}/game
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${limit})
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "thn3ed exited with ${rc}")
endif()
set(names editor_tour_page_4 editor_tour_popup_9 editor_tour_page_6 editor_tour_popup_11
  editor_tour_popup_12 editor_tour_popup_33
  editor_tour_page_7 editor_tour_popup_14
  editor_tour_page_5 editor_tour_popup_5 editor_tour_popup_10 editor_tour_page_2)
set(files)
foreach(n IN LISTS names)
  list(APPEND files ${n}.bmp)
endforeach()
keep_screenshots(${WORK}/game "the scenario pages and their popups" ${files})
foreach(n IN LISTS names)
  # An 8-bit BMP: the width and height at bytes 18 and 22.
  file(READ ${SHOTS}/${n}.bmp head LIMIT 26 HEX)
  string(SUBSTRING "${head}" 36 16 size)
  if(NOT size STREQUAL "80020000e0010000")
    message(FATAL_ERROR "${n} is not 640 x 480 (${size})")
  endif()
endforeach()

set(folder ${WORK}/game/SCENARIO/PAGES)
file(SIZE ${folder}/SIDES.DAT sides_size)
if(NOT sides_size EQUAL 4068)
  message(FATAL_ERROR "SIDES.DAT holds ${sides_size} bytes, not 4,068")
endif()
file(READ ${folder}/DIPLOM.INI diplom HEX)
if(NOT diplom STREQUAL "0000")
  message(FATAL_ERROR "DIPLOM.INI holds ${diplom}, not a count of 0")
endif()
