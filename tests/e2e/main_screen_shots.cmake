# thn3 -a -s"TWINFEN" headless with seeded dice at 640, 800 and 1024 wide:
# the automatic start, ChooseScenario and the loader bring up the main game
# screen (screen 10) within a few virtual seconds, with no real-time wait;
# the turn banner (screen 14) is answered with a key, as a player does;
# the scripted key 19 (Ctrl+S) there saves one screenshot of the display's
# size. The screenshots are kept in the test output as
# main_screen_WIDTH.bmp.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screen_size.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/bmp_file.cmake)

fresh_game_folder()
file(WRITE ${WORK}/shot.txt "${TO_FIRST_TURN}wait 200\nchar 19\n")
set(ENV{THN3_SCRIPT} ${WORK}/shot.txt)

foreach(size "640 480" "800 600" "1024 768")
  screen_size_for_run("${size}")
  run_game("${width} x ${height}" 30 ${WORK}/game -a "-sTWINFEN")
  if(NOT out MATCHES "game start: scenario TWINFEN chosen\n(.*\n)?main game screen opened \\(mode 0\\)")
    message(FATAL_ERROR "thn3 at ${width} wide did not come to the main game screen through the choice")
  endif()
  if(NOT out MATCHES "display ${width}x${height}x8")
    message(FATAL_ERROR "thn3 did not open a display of ${width} x ${height}")
  endif()
  # The gate, the key and the close a second after it; the road to screen 10
  # itself takes the rest.
  if(NOT out MATCHES "ended after ([0-9]+) ms" OR CMAKE_MATCH_1 GREATER 5000)
    message(FATAL_ERROR "thn3 at ${width} wide took ${CMAKE_MATCH_1} virtual ms to the main game screen and its key")
  endif()
  file(GLOB shots ${WORK}/game/SCR_*.BMP)
  list(LENGTH shots count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "key 19 at ${width} wide saved ${count} screenshots, not one")
  endif()
  read_le32(${shots} 18 shotWidth)
  read_le32(${shots} 22 shotHeight)
  if(NOT shotWidth EQUAL width OR NOT shotHeight EQUAL height)
    message(FATAL_ERROR "the screenshot at ${width} wide is ${shotWidth} x ${shotHeight}")
  endif()
  file(COPY_FILE ${shots} ${SHOTS}/main_screen_${width}.bmp)
endforeach()
