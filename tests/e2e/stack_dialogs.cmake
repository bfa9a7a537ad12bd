# The stack dialogs in the real program: thn3 -a -s"TWINFEN" headless with
# seeded dice at 640, 800 and 1024 wide. Once the main game screen is on top
# with the human side to play (settle 10), the key o opens the army-type
# order (screen 104), shot with Ctrl+S (char 19) and left by its Cancel; a
# click on the stack in the capital (square 2,12) selects it, and the key a
# opens the stack dialog (screen 17), shot too. Kept in the test output as
# type_order_game_WIDTH.bmp and stack_dialog_game_WIDTH.bmp; then the map
# location and the square information at 640 (below).

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_limit.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screen_size.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)

fresh_game_folder()

# Per width: the capital's stack on the map (its square's pixel) and the
# order popup's Cancel (the 300 x 300 popup centred on the display).
foreach(size "640 480 120 264" "800 600 120 312" "1024 768 120 408")
  screen_size_for_run("${size}" stackX stackY)
  math(EXPR cancelX "${width} / 2 + 55")
  math(EXPR cancelY "${height} / 2 + 121")
  file(WRITE ${WORK}/script.txt
    "${TO_FIRST_TURN}wait 300\nchar 111\nscreen 104 3000\nwait 300\nchar 19\nwait 200\n"
    "move ${cancelX} ${cancelY}\nwait 100\nclick ${cancelX} ${cancelY}\nscreen 10 3000\nwait 300\n"
    "move ${stackX} ${stackY}\nwait 200\nclick ${stackX} ${stackY}\nwait 800\n"
    "char 97\nscreen 17 3000\nwait 300\nchar 19\n")
  set(ENV{THN3_SCRIPT} ${WORK}/script.txt)
  run_limit(limit 30)
  execute_process(COMMAND ${THN3} -a "-sTWINFEN" WORKING_DIRECTORY ${WORK}/game
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${limit})
  message("${width} x ${height}:\n${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "thn3 at ${width} wide exited with ${rc}: the order (key o) or the stack dialog (key a) did not open")
  endif()
  if(NOT out MATCHES "map action 2 at 2,12")
    message(FATAL_ERROR "the click at ${stackX},${stackY} did not select the capital's stack")
  endif()
  keep_screenshots(${WORK}/game "the stack dialogs at ${width} wide"
    type_order_game_${width}.bmp stack_dialog_game_${width}.bmp)
endforeach()

# At 640 wide: a right click on open land (square 6,11) opens the map
# location (screen 38), shot and closed by a key, and so do right clicks on
# the capital's empty square 3,12, the site at 2,8 and the ruin at 0,8; a right click on the
# capital's stack, not selected, opens the square information (screen 37),
# shot too; then the stack selected by a click, a right click (help) on
# the stack panel's second slot opens that army's unit information (screen
# 33). Kept as location_game_640.bmp, location_city_game_640.bmp,
# location_site_game_640.bmp, location_ruin_game_640.bmp,
# square_info_game_640.bmp and unit_info_game_640.bmp.
screen_size_for_run("640 480")
file(WRITE ${WORK}/script.txt
  "${TO_FIRST_TURN}wait 300\nmove 300 200\nwait 100\nrclick 300 200\nscreen 38 3000\nwait 300\n"
  "move 305 205\nwait 200\nchar 19\nwait 200\nchar 27\nscreen 10 3000\nwait 300\n"
  "move 168 264\nwait 100\nrclick 168 264\nscreen 38 3000\nwait 300\nmove 170 270\nwait 200\nchar 19\n"
  "wait 200\nchar 27\nscreen 10 3000\nwait 300\n"
  "move 120 84\nwait 100\nrclick 120 84\nscreen 38 3000\nwait 300\nmove 125 90\nwait 200\nchar 19\n"
  "wait 200\nchar 27\nscreen 10 3000\nwait 300\n"
  "move 24 80\nwait 100\nrclick 24 80\nscreen 38 3000\nwait 300\nmove 30 90\nwait 200\nchar 19\n"
  "wait 200\nchar 27\nscreen 10 3000\nwait 300\n"
  "move 120 264\nwait 100\nrclick 120 264\nscreen 37 3000\nwait 300\nmove 125 270\nwait 200\nchar 19\n"
  "wait 200\nchar 27\nscreen 10 3000\nwait 300\nmove 120 264\nwait 200\nclick 120 264\nwait 800\n"
  "move 605 280\nwait 100\nrclick 605 280\nscreen 33 3000\nwait 300\nmove 610 285\nwait 200\nchar 19\n")
set(ENV{THN3_SCRIPT} ${WORK}/script.txt)
run_limit(limit 30)
execute_process(COMMAND ${THN3} -a "-sTWINFEN" WORKING_DIRECTORY ${WORK}/game
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${limit})
message("square popups:\n${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "thn3 exited with ${rc}: the map location, the square information or the unit information did not open")
endif()
if(NOT out MATCHES "map action 19 at 6,11\n(.*\n)?map action 19 at 3,12\n(.*\n)?map action 19 at 2,8\n(.*\n)?map action 19 at 0,8\n(.*\n)?map action 18 at 2,12")
  message(FATAL_ERROR "the right clicks were not actions 19 (empty square) and 18 (a stack)")
endif()
keep_screenshots(${WORK}/game "the square popups" location_game_640.bmp location_city_game_640.bmp
  location_site_game_640.bmp location_ruin_game_640.bmp square_info_game_640.bmp unit_info_game_640.bmp)
