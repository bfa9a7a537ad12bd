# thn3ed headless: the editor keeps a designer's work.
# Run 1: two copies of TWINFEN made on the hub (Copy, 11): KEPT named
# "0 kept" and BROKEN named "0 broken" (so that they are the scenario
# list's first two rows); Ctrl+S in the copy's text prompt takes a
# screenshot. BROKEN's SIDES.DAT is then cut to 100 bytes and KEPT is given
# an AREA.DAT.
# Run 2: KEPT's sides page (hub 5): side 1 taken out (its check box, 23, at
# (74, 136)) and
# saved: its record says absent and keeps its name, which the page shows
# again on the next opening. Then BROKEN's sides page, opened after KEPT's:
# the notice says SIDES.DAT is too short, the page shows none of KEPT's
# sides (nor their shields), Save (at (250, 464)) is locked: the file stays
# its 100 bytes.
# Run 3: KEPT's map page saved unchanged keeps AREA.DAT; run 4: a square
# painted and saved (no rebuild) lays the areas out again, every square of
# MAP.DAT in an area AREA.DAT names, and writes new strategic pictures that
# Ctrl+Q leaves in place.
# Run 5: the new-scenario popup with the folder name "a/b*c:d.e?f" and a
# title past its 31 letters shows the folder it would make and what is too
# long, with OK locked; Home and End typed in the folder name leave the map
# size, a click on the size slider's track after its thumb moves it one
# step (100 x 125); shortened, it makes SCENARIO\a_b_c_d with the whole
# title and nothing else.
# Screenshots: editor_keep_*.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_editor.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)

fresh_game_folder()
set(scenarios ${WORK}/game/SCENARIO)

# The scenario list (popup 8) shows the scenarios by name, 15 pixels a row
# from y 143: Twin Fens the seventh row; "0 broken" and "0 kept" the first
# two once made. The copy's text prompt (popup 2) is centred: its entry at
# (120, 234) to (520, 256), OK control 5.
set(open_list "screen 1 60000\nwait 200\ncontrol 3\nscreen 108 60000\nwait 200\n")
set(open_row "wait 200\ncontrol 2\nscreen 3 60000\nwait 200\n")
set(to_menu_quit "screen 3 60000\nwait 200\ncontrol 2\nscreen 1 60000\nwait 200\ncontrol 1\n")
set(rub "char 8\nchar 8\nchar 8\nchar 8\nchar 8\nchar 8\nchar 8\nchar 8\n")
function(copy_on_hub out folder name)
  set(${out} "control 11\nscreen 102 60000\nwait 200\nclick 470 245\nwait 100\n${rub}text ${folder}\nwait 100\n"
    "control 5\nscreen 102 60000\nwait 300\nclick 470 245\nwait 100\ntext ${name}\nwait 100\n${ARGN}control 5\n"
    "wait 500\nchar 13\nscreen 3 60000\nwait 200\n" PARENT_SCOPE)
endfunction()
copy_on_hub(to_kept KEPT "0 kept" "char 19\nwait 200\n")
copy_on_hub(to_broken BROKEN "0 broken")
run_editor("run 1: the copies" 60 ${WORK}/game
  "${open_list}click 250 233\n${open_row}" ${to_kept} ${to_broken} "${to_menu_quit}")
keep_screenshots(${WORK}/game "Ctrl+S in the copy's text prompt" editor_keep_copy_prompt.bmp)
file(REMOVE ${WORK}/game/SCR_0000.BMP)
foreach(f KEPT BROKEN)
  if(NOT EXISTS ${scenarios}/${f}/SIDES.DAT)
    message(FATAL_ERROR "the copy ${f} was not made")
  endif()
endforeach()

execute_process(COMMAND truncate -s 100 ${scenarios}/BROKEN/SIDES.DAT RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "SIDES.DAT of BROKEN could not be cut")
endif()
file(SHA256 ${scenarios}/BROKEN/SIDES.DAT broken_before)
file(WRITE ${scenarios}/KEPT/AREA.DAT "areas of the map as it was")

# Run 2: KEPT's sides, side 1 out and saved; the page again; then BROKEN's.
run_editor("run 2: the sides pages" 60 ${WORK}/game
  "${open_list}click 250 158\n${open_row}control 5\nscreen 6 60000\nwait 200\n"
  "click 74 136\nwait 300\ncontrol 2\nscreen 3 60000\nwait 200\n"
  "control 5\nscreen 6 60000\nwait 300\nchar 19\nwait 200\ncontrol 3\n"
  "screen 3 60000\nwait 200\ncontrol 2\n${open_list}click 250 143\n${open_row}"
  "control 5\nscreen 104 60000\nwait 300\nchar 19\nwait 200\ncontrol 3\n"
  "screen 6 60000\nwait 300\nchar 19\nwait 200\nclick 250 464\nwait 300\ncontrol 3\n${to_menu_quit}")
keep_screenshots(${WORK}/game "the sides pages" editor_keep_side_out.bmp editor_keep_sides_notice.bmp
  editor_keep_sides_short.bmp)
file(GLOB shots ${WORK}/game/SCR_*.BMP)
file(REMOVE ${shots})

file(READ ${scenarios}/KEPT/SIDES.DAT kept HEX)
file(READ ${WORK}/game/SCENARIO/TWINFEN/SIDES.DAT kit HEX)
# Record 1 at byte 452: present 0, then the name "The Amber League" as the
# kit wrote it; record 0 untouched.
string(SUBSTRING "${kept}" 904 2 present)
string(SUBSTRING "${kept}" 906 64 name)
string(SUBSTRING "${kit}" 906 64 kit_name)
string(SUBSTRING "${kept}" 0 904 side0)
string(SUBSTRING "${kit}" 0 904 kit_side0)
if(NOT present STREQUAL "00" OR NOT name STREQUAL kit_name OR NOT side0 STREQUAL kit_side0)
  message(FATAL_ERROR "side 1 of KEPT: present ${present}, name ${name}, not 00 and ${kit_name}")
endif()
file(SIZE ${scenarios}/BROKEN/SIDES.DAT broken_size)
file(SHA256 ${scenarios}/BROKEN/SIDES.DAT broken_after)
if(NOT broken_size EQUAL 100 OR NOT broken_after STREQUAL broken_before)
  message(FATAL_ERROR "BROKEN's SIDES.DAT was written: ${broken_size} bytes")
endif()

# Runs 3 and 4: KEPT's map page saved unchanged, then with square (2, 0)
# painted with water (the palette's second entry at (511, 287); square
# (x, y) at (48x + 20, 48y + 20)). Each save's notes (popup 34) say that
# the city of side 1, out of play since run 2, stays neutral; a key closes
# them.
set(to_map "${open_list}click 250 158\n${open_row}control 3\nscreen 22 120000\nwait 300\n")
set(save_map "control 22\nscreen 134 60000\nwait 200\nchar 13\nscreen 22 60000\nwait 200\n")
run_editor("run 3: the map saved unchanged" 60 ${WORK}/game
  "${to_map}${save_map}char 17\n${to_menu_quit}")
file(READ ${scenarios}/KEPT/AREA.DAT areas)
if(NOT areas STREQUAL "areas of the map as it was")
  message(FATAL_ERROR "AREA.DAT of the unchanged map went")
endif()
file(SHA256 ${scenarios}/KEPT/STRAT_S.BMP small_before)
file(SHA256 ${scenarios}/KEPT/STRAT_L.BMP large_before)
run_editor("run 4: the map painted and saved" 60 ${WORK}/game
  "${to_map}click 511 287\nwait 100\nclick 116 20\nwait 200\n${save_map}char 17\n${to_menu_quit}")
file(READ ${scenarios}/KEPT/AREA.DAT areas HEX)
string(LENGTH "${areas}" area_length)
math(EXPR area_count "${area_length} / 68")
math(EXPR area_rest "${area_length} % 68")
# The areas laid out again: record 0 the wilderness ("the wild lands"),
# then one per city.
string(HEX "the wild lands" wild)
string(SUBSTRING "${areas}" 0 30 first_name)
if(area_count LESS 2 OR NOT area_rest EQUAL 0 OR NOT first_name STREQUAL "${wild}00")
  message(FATAL_ERROR "AREA.DAT of the painted map: ${area_count} records, the first ${first_name}")
endif()
# Every square's area (byte 2 of its 10, the low byte of its second word)
# names a record, and most squares lie in one.
file(READ ${scenarios}/KEPT/MAP.DAT map HEX)
string(LENGTH "${map}" length)
math(EXPR last "${length} - 20")
set(in_areas 0)
set(squares 0)
foreach(at RANGE 36 ${last} 20)
  math(EXPR area_at "${at} + 4")
  string(SUBSTRING "${map}" ${area_at} 2 area)
  math(EXPR area "0x${area}")
  math(EXPR squares "${squares} + 1")
  if(area GREATER_EQUAL area_count)
    math(EXPR square "(${at} - 36) / 20")
    message(FATAL_ERROR "square ${square} of the painted map lies in area ${area}, which AREA.DAT lacks")
  elseif(area GREATER 0)
    math(EXPR in_areas "${in_areas} + 1")
  endif()
endforeach()
math(EXPR share "${in_areas} * 100 / ${squares}")
if(share LESS 67)
  message(FATAL_ERROR "only ${share} % of the painted map's squares lie in an area")
endif()
# Save, without a rebuild, wrote the strategic pictures of the painted map,
# and Ctrl+Q left them.
file(SHA256 ${scenarios}/KEPT/STRAT_S.BMP small_after)
file(SHA256 ${scenarios}/KEPT/STRAT_L.BMP large_after)
if(small_after STREQUAL small_before OR large_after STREQUAL large_before)
  message(FATAL_ERROR "the strategic pictures of the painted map were not written by Save")
endif()

# Run 5: the new scenario. Popup 7's entries 6, 7 and 13 at (250, 100),
# (250, 128) and (250, 156), 22 high, on the 640 x 480 display.
set(title "Marshes beyond the long grey wall")  # 33 letters: two too many
run_editor("run 5: the new scenario" 60 ${WORK}/game
  "screen 1 5000\nwait 200\ncontrol 2\nscreen 107 5000\nwait 200\n"
  "click 300 111\nwait 100\ntext a/b*c:d.e?f\nwait 100\nchar 19\nwait 200\n"
  "char 8\nchar 8\nchar 8\nchar 8\nwait 100\nkey 36\nwait 100\nkey 35\nwait 100\n"
  "click 350 139\nwait 100\ntext ${title}\nwait 100\n"
  "click 350 167\nwait 100\ntext By mouse\nwait 100\nchar 19\nwait 200\n"
  "click 350 139\nwait 100\nchar 8\nchar 8\nwait 100\nchar 19\nwait 200\n"
  "click 430 304\nwait 200\nchar 19\nwait 200\n"
  "usable 2 5000\ncontrol 2\nscreen 3 5000\nwait 300\n${to_menu_quit}")
keep_screenshots(${WORK}/game "the new-scenario popup" editor_keep_new_folder.bmp editor_keep_new_title.bmp
  editor_keep_new_ready.bmp editor_keep_new_size.bmp)
# Home and End typed in the folder name left the map size (80 x 100); one
# click on its track after the thumb made it 100 x 125: MAP.DAT holds
# 18 + 128 x 125 x 10 bytes.
file(SIZE ${scenarios}/a_b_c_d/MAP.DAT map_size)
if(NOT map_size EQUAL 160018)
  message(FATAL_ERROR "MAP.DAT of the new scenario holds ${map_size} bytes, not those of 100 x 125")
endif()
file(GLOB made LIST_DIRECTORIES true RELATIVE ${scenarios} ${scenarios}/a_*)
if(NOT made STREQUAL "a_b_c_d")
  message(FATAL_ERROR "the new scenario's folders: ${made}, not a_b_c_d alone")
endif()
# 44 "a_b_c_d", 56 the title without its last two letters, ended.
file(READ ${scenarios}/a_b_c_d/SCENARIO.DAT header HEX)
string(SUBSTRING "${title}" 0 31 want_title)
string(HEX "${want_title}" want_title)
string(SUBSTRING "${header}" 88 16 folder)
string(SUBSTRING "${header}" 112 64 got_title)
if(NOT folder STREQUAL "615f625f635f6400" OR NOT got_title STREQUAL "${want_title}00")
  message(FATAL_ERROR "SCENARIO.DAT names ${folder} / ${got_title}")
endif()
