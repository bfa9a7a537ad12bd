# thn3ed headless: the close box over the new-scenario popup, and Escape in
# the editor's text prompts.
# Run 1: main menu, New scenario (popup 107), nothing typed, the window's
# close request: no question, the run ends at once (a Ctrl+S after it would
# keep the question in a screenshot: there is none).
# Run 2: New scenario, a title typed (entry 7 at (350, 139)), the close
# request: the popup's question (103); Yes presses the locked OK, whose
# notice (104, kept) says the folder name is missing; OK on it keeps the
# popup (107, kept) and the run; a letter more typed in the title and one
# Escape cancel it: the main menu (1). No folder is made.
# Run 3: the hub's Copy on Twin Fens: the folder prompt (102), letters
# typed, one Escape: the hub (3, kept) again; nothing copied.
# Screenshots: editor_popup_close_*.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_editor.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)

fresh_game_folder()
set(scenarios ${WORK}/game/SCENARIO)
file(GLOB before LIST_DIRECTORIES true RELATIVE ${scenarios} ${scenarios}/*)

run_editor("run 1: an untouched new scenario" 60 ${WORK}/game
  "screen 1 60000\nwait 200\ncontrol 2\nscreen 107 60000\nwait 300\nclose\nwait 1500\nchar 19\n")
file(GLOB shots ${WORK}/game/SCR_*.BMP)
if(shots)
  message(FATAL_ERROR "run 1: the close request asked about a new scenario nobody touched")
endif()

run_editor("run 2: a new scenario with a title only" 60 ${WORK}/game
  "screen 1 60000\nwait 200\ncontrol 2\nscreen 107 60000\nwait 200\n"
  "click 350 139\nwait 100\ntext Northmarch\nwait 200\n"
  "close\nscreen 103 60000\nwait 300\ncontrol 2\nscreen 104 60000\nwait 300\nchar 19\nwait 200\ncontrol 3\n"
  "screen 107 60000\nwait 300\nchar 19\nwait 200\n"
  "click 350 139\nwait 100\ntext s\nwait 100\nchar 27\nscreen 1 60000\nwait 300\ncontrol 1\n")
keep_screenshots(${WORK}/game "run 2" editor_popup_close_why.bmp editor_popup_close_kept.bmp)
file(GLOB shots ${WORK}/game/SCR_*.BMP)
file(REMOVE ${shots})

run_editor("run 3: Escape in the copy's prompt" 60 ${WORK}/game
  "screen 1 60000\nwait 200\ncontrol 3\nscreen 108 60000\nwait 200\nclick 250 233\nwait 200\ncontrol 2\n"
  "screen 3 60000\nwait 200\ncontrol 11\nscreen 102 60000\nwait 300\ntext MORE\nwait 100\nchar 27\n"
  "screen 3 5000\nwait 300\nchar 19\nwait 200\ncontrol 2\nscreen 1 60000\nwait 200\ncontrol 1\n")
keep_screenshots(${WORK}/game "run 3" editor_popup_close_copy_escaped.bmp)

file(GLOB after LIST_DIRECTORIES true RELATIVE ${scenarios} ${scenarios}/*)
if(NOT after STREQUAL before)
  message(FATAL_ERROR "a scenario folder was made: ${after}, not ${before}")
endif()
