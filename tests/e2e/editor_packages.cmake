# thn3ed headless: the main menu's Pack scenario (button 7, popup 27) writes
# the package of the list's first scenario; in a second fresh game folder
# without that scenario, Unpack scenario (button 8, popup 28) installs it,
# and every file of the scenario folder is the same as in the first. The
# import list is kept as a screenshot (editor_import_list).

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_editor.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)

fresh_game_folder()

# Popup 27 is 360 x 300 centred: its first row lies at (170, 134).
run_editor("packing" 60 ${WORK}/game
  "screen 1 5000\nwait 200\ncontrol 7\nscreen 127 5000\nwait 200\nclick 250 140\nwait 200\n"
  "control 2\nscreen 104 5000\nwait 200\ncontrol 3\nscreen 1 5000\nwait 200\ncontrol 1\n")
file(GLOB packages RELATIVE ${WORK}/game ${WORK}/game/*.t3s)
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${count} packages were written, not one")
endif()
string(REGEX REPLACE "\\.t3s$" "" folder "${packages}")

# The second game folder, without the scenario.
file(REMOVE_RECURSE ${WORK}/other)
file(COPY ${GAME}/ DESTINATION ${WORK}/other)
file(REMOVE_RECURSE ${WORK}/other/SCENARIO/${folder})
file(COPY ${WORK}/game/${packages} DESTINATION ${WORK}/other)
# Popup 28 is 440 x 400 centred: its first row lies at (130, 84).
run_editor("unpacking" 60 ${WORK}/other
  "screen 1 5000\nwait 200\ncontrol 8\nscreen 128 5000\nwait 200\nclick 200 90\nwait 200\nchar 19\n"
  "control 2\nscreen 104 5000\nwait 200\ncontrol 3\nscreen 1 5000\nwait 200\ncontrol 1\n")
keep_screenshots(${WORK}/other "the package import list" editor_import_list.bmp)

file(GLOB want RELATIVE ${WORK}/game/SCENARIO/${folder} ${WORK}/game/SCENARIO/${folder}/*)
file(GLOB got RELATIVE ${WORK}/other/SCENARIO/${folder} ${WORK}/other/SCENARIO/${folder}/*)
if(NOT want STREQUAL got OR want STREQUAL "")
  message(FATAL_ERROR "SCENARIO/${folder} holds ${got}, not ${want}")
endif()
foreach(f IN LISTS want)
  file(SHA256 ${WORK}/game/SCENARIO/${folder}/${f} a)
  file(SHA256 ${WORK}/other/SCENARIO/${folder}/${f} b)
  if(NOT a STREQUAL b)
    message(FATAL_ERROR "SCENARIO/${folder}/${f} differs after the package")
  endif()
endforeach()
