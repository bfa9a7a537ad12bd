# thn3ed headless on an editable copy of a kit sample, then thn3 on it.
# Run 1: the scenario list's TWINFEN row, the hub's Copy (11) typing "E"
# after the folder name and "Fens edited" as the name, so that the hub
# stands on SCENARIO\TWINFENE\ (the header naming the copy); button 3 opens
# the map page (screen 22) on it, the palette's second entry (water) paints
# squares (2, 0) and (3, 0), the city tool places a city on (5, 5), Rebuild
# (21) and Save (22), Ctrl+Q. MAP.DAT and CITY.DAT hold it, and thn3 with
# THN3_AUTOPLAY=1 plays the copy's first turn.
# Run 2: the copy opened from the list, square (4, 0) painted, the pictures
# rebuilt, and the map menu's line 20 (leave without saving) answered
# "Don't save" (8): MAP.DAT and both strategic pictures are as run 1 saved
# them.
# Run 3: the same, left by Ctrl+Q, which asks line 20's question too
# (screen 103): No keeps the page, "Don't save" leaves: the same files again.
# Run 4: square (4, 0) painted, Ctrl+Q answered No, then Ctrl+Q answered
# Yes, which saves and leaves: MAP.DAT holds the square.
# The map page on the copy is kept as a screenshot (editor_map_sample).

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_editor.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/map_squares.cmake)

fresh_game_folder()
set(folder ${WORK}/game/SCENARIO/TWINFENE)

# The scenario list (popup 8) lists the scenarios by name, 15 pixels a row
# from y 143: Twin Fens is the seventh row, the copy ("Fens edited") the
# first.
# The text entry popup (2) is centred: its entry lies at (120, 234) to
# (520, 256), its OK is control 5. On the map page square (x, y) is
# clicked at (48x + 20, 48y + 20); the palette's entry 1 lies at (511, 287).
set(open_list "screen 1 60000\nwait 200\ncontrol 3\nscreen 108 60000\nwait 200\n")
set(to_page "control 2\nscreen 3 60000\nwait 200\ncontrol 3\nscreen 22 120000\nwait 300\n")
set(paint_water "click 511 287\nwait 100\n")
set(to_menu_quit "screen 3 60000\nwait 200\ncontrol 2\nscreen 1 60000\nwait 200\ncontrol 1\n")

run_editor("run 1" 60 ${WORK}/game
  "${open_list}click 250 233\nwait 200\ncontrol 2\nscreen 3 60000\nwait 200\n"
  "control 11\nscreen 102 60000\nwait 200\nclick 470 245\nwait 100\ntext E\nwait 100\ncontrol 5\n"
  "screen 102 60000\nwait 300\nclick 470 245\nwait 100\ntext Fens edited\nwait 100\ncontrol 5\n"
  "wait 500\nchar 13\nscreen 3 60000\nwait 200\ncontrol 3\nscreen 22 120000\nwait 300\n"
  "${paint_water}click 116 20\nwait 200\nclick 164 20\nwait 200\n"
  "control 11\nwait 100\nclick 260 260\nwait 200\nchar 19\nwait 200\n"
  "control 21\nwait 1000\ncontrol 22\nwait 500\nchar 17\n${to_menu_quit}")
keep_screenshots(${WORK}/game "the map page on the copy" editor_map_sample.bmp)

# The header names the copy: its folder at 44, its name at 56.
# ("TWINFENE" and "Fens edited" in hexadecimal).
file(READ ${folder}/SCENARIO.DAT head OFFSET 44 LIMIT 26 HEX)
string(SUBSTRING "${head}" 24 24 name)
if(NOT head MATCHES "^5457494e46454e4500" OR NOT name STREQUAL "46656e732065646974656400")
  message(FATAL_ERROR "the copy's header does not name it: ${head}")
endif()
file(READ ${folder}/CITY.DAT got LIMIT 2 HEX)
if(NOT got STREQUAL "0900")
  message(FATAL_ERROR "CITY.DAT counts ${got}, not 0900")
endif()
expect_map_squares(${folder} 2,0,1,0 3,0,1,0 5,5,0,3 6,6,0,3)

set(ENV{THN3_AUTOPLAY} 1)
run_game("thn3 on the copy" 60 ${WORK}/game -a "-sTWINFENE")
unset(ENV{THN3_AUTOPLAY})
if(NOT out MATCHES "autoplay: scenario=TWINFENE turns=1 ")
  message(FATAL_ERROR "the harness did not play the copy's turn:\n${out}")
endif()

function(saved_files out)
  set(sums "")
  foreach(f MAP.DAT STRAT_S.BMP STRAT_L.BMP)
    file(SHA256 ${folder}/${f} s)
    list(APPEND sums "${f}=${s}")
  endforeach()
  set(${out} "${sums}" PARENT_SCOPE)
endfunction()
saved_files(saved)

set(paint_rebuild "${paint_water}click 212 20\nwait 200\ncontrol 21\nwait 1000\n")
run_editor("run 2" 60 ${WORK}/game
  "${open_list}click 250 143\nwait 200\n${to_page}${paint_rebuild}"
  "control 1\nscreen 117 60000\nwait 500\ncontrol 20\nscreen 103 60000\nwait 200\ncontrol 8\n${to_menu_quit}")
saved_files(after)
if(NOT after STREQUAL saved)
  message(FATAL_ERROR "leaving without saving changed the folder:\n${saved}\n${after}")
endif()

set(ask_leave "char 17\nscreen 103 60000\nwait 200\n")
run_editor("run 3" 60 ${WORK}/game
  "${open_list}click 250 143\nwait 200\n${to_page}${paint_rebuild}"
  "${ask_leave}control 3\nscreen 22 60000\nwait 200\n${ask_leave}control 8\n${to_menu_quit}")
saved_files(after)
if(NOT after STREQUAL saved)
  message(FATAL_ERROR "Ctrl+Q changed the folder:\n${saved}\n${after}")
endif()

# Run 4: Ctrl+Q over the painting answered No keeps it on the page; asked
# again, Yes writes it and leaves.
run_editor("run 4" 60 ${WORK}/game
  "${open_list}click 250 143\nwait 200\n${to_page}${paint_water}click 212 20\nwait 200\n"
  "${ask_leave}control 3\nscreen 22 60000\nwait 200\n${ask_leave}control 2\n${to_menu_quit}")
expect_map_squares(${folder} 4,0,1,0)
