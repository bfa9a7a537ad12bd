# The start extras in the real program, headless with seeded dice at 640,
# 800 and 1024 wide, as a new player reaches them from `thn3 -a -s"TWINFEN"`:
# on page 2 the game options (71), start armies bought (radio 24), OK (47),
# Ready (69): the purchase (popup 10, screen 13); the first army type (24)
# chosen and placed on the square in the middle of the small map (the
# capital), Place all (33) and Done (32); the turn banner, the introduction
# (Close, 4) and the first hero's offer (Hire, 16) lead to the main screen
# (screen 10) with the armies on the map. Then, afresh, start-city mode 3
# (radio 16) with the choice (check 58): Ready opens the choice (dialog
# 127); a press in the middle of the overview chooses a city, Done (2)
# ends it, and the first turn begins. Ctrl+S shoots popup 10, the main
# screen after the purchase and dialog 127, kept as army_purchase_W,
# bought_armies_W and start_cities_W.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_limit.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screen_size.cmake)

foreach(size "640 480" "800 600" "1024 768")
  # The purchase.
  fresh_game_folder()
  screen_size_for_run("${size}")
  math(EXPR mapX "(${width} - 640) / 2 + 279 + 144")
  math(EXPR mapY "(${height} - 480) / 2 + 79 + 120")
  file(WRITE ${WORK}/script.txt
    "screen 7 5000\nwait 300\ncontrol 71\nscreen 207 3000\nwait 200\ncontrol 24\nwait 200\ncontrol 47\n"
    "screen 7 3000\nwait 200\ncontrol 69\nscreen 13 20000\nwait 300\ncontrol 24\nwait 200\n"
    "click ${mapX} ${mapY}\nwait 300\ncontrol 33\nwait 300\nchar 19\nwait 200\ncontrol 32\n"
    "screen 14 20000\nwait 100\nchar 32\nscreen 48 20000\nwait 200\ncontrol 4\nscreen 16 20000\nwait 200\n"
    "control 16\nsettle 10 20000\nwait 300\nchar 19\nwait 300\n")
  set(ENV{THN3_SCRIPT} ${WORK}/script.txt)
  run_limit(limit 90)
  execute_process(COMMAND ${THN3} -a -s"TWINFEN" WORKING_DIRECTORY ${WORK}/game
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${limit})
  message("purchase at ${width} x ${height}:\n${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "thn3 at ${width} wide exited with ${rc}: the purchase did not open or close as scripted")
  endif()
  if(NOT out MATCHES "army purchase: done\n(.*\n)?main game screen opened")
    message(FATAL_ERROR "thn3 at ${width} wide did not begin the game after the purchase")
  endif()
  keep_screenshots(${WORK}/game "at ${width} wide (the purchase)" army_purchase_${width}.bmp bought_armies_${width}.bmp)

  # The start-city choice.
  fresh_game_folder()
  screen_size_for_run("${size}")
  math(EXPR pickX "(${width} - 420) / 2 + 20 + 100")
  math(EXPR pickY "(${height} - 340) / 2 + 40 + 125")
  file(WRITE ${WORK}/script.txt
    "screen 7 5000\nwait 300\ncontrol 71\nscreen 207 3000\nwait 200\ncontrol 16\nwait 200\ncontrol 58\nwait 200\n"
    "control 47\nscreen 7 3000\nwait 200\ncontrol 69\nscreen 127 20000\nwait 300\nclick ${pickX} ${pickY}\n"
    "wait 300\nchar 19\nwait 200\ncontrol 2\nscreen 14 20000\nwait 100\nchar 32\nsettle 10 20000\nwait 300\n")
  run_limit(limit 90)
  execute_process(COMMAND ${THN3} -a -s"TWINFEN" WORKING_DIRECTORY ${WORK}/game
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${limit})
  message("start cities at ${width} x ${height}:\n${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "thn3 at ${width} wide exited with ${rc}: the start-city choice did not open or close as scripted")
  endif()
  if(NOT out MATCHES "start cities: chosen\n(.*\n)?main game screen opened")
    message(FATAL_ERROR "thn3 at ${width} wide did not begin the game after the start-city choice")
  endif()
  keep_screenshots(${WORK}/game "at ${width} wide (the start-city choice)" start_cities_${width}.bmp)
endforeach()
