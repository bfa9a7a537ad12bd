# The random world page in the real program, headless with seeded dice at
# 640, 800 and 1024 wide, reached as a player reaches it: Random World on
# the main menu (button 3) opens page 5 (screen 56). There the preview
# switch (30) is ticked, Kind (35) twice gives a kind with colour slots,
# whose button (42) opens popup 128 (cancelled, 3), Side set (45) opens
# dialog 131 (cancelled, 3), and Generate (6) makes the world and opens the
# game's set-up screen (7) on it. Ctrl+S shoots the page before and after
# the switch, the colour slots, the dialog and the set-up screen after the
# generation, kept in the test output as random_world_W, random_world_preview_W,
# random_world_colours_W, random_world_side_set_W and random_world_generated_W
# (W the width).

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_limit.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screen_size.cmake)

fresh_game_folder()

foreach(size "640 480" "800 600" "1024 768")
  screen_size_for_run("${size}")
  file(REMOVE_RECURSE ${WORK}/game/RANDSCEN)
  file(WRITE ${WORK}/script.txt
    "screen 1 5000\nwait 300\ncontrol 3\nscreen 56 3000\nwait 300\nchar 19\nwait 200\n"
    "control 30\nwait 200\nchar 19\nwait 200\n"
    "control 35\nwait 200\ncontrol 35\nwait 200\nusable 42 3000\ncontrol 42\nscreen 128 3000\nwait 200\nchar 19\nwait 200\n"
    "control 3\nscreen 56 3000\nwait 200\n"
    "control 45\nscreen 131 3000\nwait 200\nchar 19\nwait 200\ncontrol 3\nscreen 56 3000\nwait 200\n"
    "control 6\nscreen 7 60000\nwait 300\nchar 19\nwait 300\n")
  set(ENV{THN3_SCRIPT} ${WORK}/script.txt)
  run_limit(limit 90)
  execute_process(COMMAND ${THN3} WORKING_DIRECTORY ${WORK}/game
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${limit})
  message("${width} x ${height}:\n${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "thn3 at ${width} wide exited with ${rc}: a screen of the random world did not open or close as scripted")
  endif()
  if(NOT out MATCHES "random world: page 5 opened")
    message(FATAL_ERROR "thn3 at ${width} wide did not open the random world page")
  endif()
  if(NOT EXISTS ${WORK}/game/RANDSCEN/NewWorld/MAP.DAT)
    message(FATAL_ERROR "Generate at ${width} wide wrote no world")
  endif()
  keep_screenshots(${WORK}/game "at ${width} wide (the random world page and its dialogs)"
    random_world_${width}.bmp random_world_preview_${width}.bmp random_world_colours_${width}.bmp
    random_world_side_set_${width}.bmp random_world_generated_${width}.bmp)
endforeach()
