# The map command popup in the real program: thn3 -a -s"TWINFEN" headless
# with seeded dice at 640, 800 and 1024 wide. Once the main game screen is
# on top with the human side to play (settle 10), a press on command cell 2
# (the grid's third cell in its first row) opens screen 79 at the pointer;
# the press's own release leaves it open, and Ctrl+S (char 19) saves one
# screenshot of it, kept in the test output as map_menu_WIDTH.bmp. Then
# the two stack menus at 640.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screen_size.cmake)

fresh_game_folder()

# The command grid's origin at each width (cells 33 x 32, 36 and 35 apart).
foreach(size "640 480 531 173" "800 600 635 314" "1024 768 867 315")
  screen_size_for_run("${size}" gridX gridY)
  math(EXPR cellX "${gridX} + 2 * 36 + 16")
  math(EXPR cellY "${gridY} + 16")
  file(WRITE ${WORK}/script.txt
    "${TO_FIRST_TURN}wait 300\nmove ${cellX} ${cellY}\nwait 100\nclick ${cellX} ${cellY}\nscreen 79 3000\nwait 300\nchar 19\n")
  set(ENV{THN3_SCRIPT} ${WORK}/script.txt)
  run_game("${width} x ${height}; the map command popup did not open from cell 2" 30 ${WORK}/game -a "-sTWINFEN")
  file(GLOB shots ${WORK}/game/SCR_*.BMP)
  list(LENGTH shots count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "key 19 over the map command popup at ${width} wide saved ${count} screenshots, not one")
  endif()
  file(COPY_FILE ${shots} ${SHOTS}/map_menu_${width}.bmp)
endforeach()

# At 640 wide: a click on the stack in the capital (square 2,12, as in
# mouse_play.cmake) selects it; a press on command cell 0 opens the
# current-stack menu (screen 31), shot and closed by a key; a right click on
# the stack opens the stack popup (screen 36), shot too. Kept as
# stack_command_menu_640.bmp and stack_menu_640.bmp.
screen_size_for_run("640 480")
file(WRITE ${WORK}/script.txt
  "${TO_FIRST_TURN}wait 300\nmove 120 264\nwait 200\nclick 120 264\nwait 800\n"
  "move 547 189\nwait 100\nclick 547 189\nscreen 31 3000\nwait 300\nchar 19\nwait 300\nchar 27\nscreen 10 3000\n"
  "wait 300\nmove 120 264\nwait 100\nrclick 120 264\nscreen 36 3000\nwait 300\nchar 19\n")
set(ENV{THN3_SCRIPT} ${WORK}/script.txt)
run_game("stack popup; a stack menu did not open from command cell 0 or a right click on the selected stack" 30 ${WORK}/game -a "-sTWINFEN")
if(NOT out MATCHES "map action 2 at 2,12\n(.*\n)?map action 17 at")
  message(FATAL_ERROR "the right click on the selected stack was not action 17")
endif()
file(GLOB shots ${WORK}/game/SCR_*.BMP)
list(SORT shots)
list(LENGTH shots count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "key 19 over the two stack menus saved ${count} screenshots, not two")
endif()
list(GET shots 0 stackCommands)
list(GET shots 1 stackPopup)
file(COPY_FILE ${stackCommands} ${SHOTS}/stack_command_menu_640.bmp)
file(COPY_FILE ${stackPopup} ${SHOTS}/stack_menu_640.bmp)
