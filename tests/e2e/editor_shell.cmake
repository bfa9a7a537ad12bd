# thn3ed headless with seeded dice in a fresh game folder whose SCREEN.INI
# asks for 1024 x 768: the main menu (screen 1), the scenario list (popup
# 8, screen 108) where the first row is chosen and opened, the hub (screen
# 3), back to the main menu, the credits (button 5) ended by a key, and
# Quit, which ends the run with status 0. Each Ctrl+S screenshot is kept in
# the test output (editor_menu, editor_list, editor_hub, editor_menu_again)
# and must be 640 x 480, whatever SCREEN.INI asked.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_editor.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screen_size.cmake)

fresh_game_folder()
screen_size_for_run("1024 768")

# Popup 8 is 360 x 300, centred on the 640 x 480 display; its list's first
# row lies at (170, 134) to (454, 148).
run_editor("the shell" 60 ${WORK}/game
  "screen 1 5000\nwait 200\nchar 19\n"
  "control 3\nscreen 108 5000\nwait 200\nclick 250 140\nwait 200\nchar 19\n"
  "control 2\nscreen 3 5000\nwait 200\nchar 19\n"
  "control 2\nscreen 1 5000\nwait 200\n"
  "control 5\nwait 1500\nchar 32\nscreen 1 5000\nwait 300\nchar 19\n"
  "control 1\n")
keep_screenshots(${WORK}/game "the editor's main menu, list, hub and menu again"
  editor_menu.bmp editor_list.bmp editor_hub.bmp editor_menu_again.bmp)
foreach(shot editor_menu editor_list editor_hub editor_menu_again)
  # An 8-bit BMP: the width and height at bytes 18 and 22.
  file(READ ${SHOTS}/${shot}.bmp head LIMIT 26 HEX)
  string(SUBSTRING "${head}" 36 16 size)
  if(NOT size STREQUAL "80020000e0010000")
    message(FATAL_ERROR "${shot} is not 640 x 480 (${size})")
  endif()
endforeach()
