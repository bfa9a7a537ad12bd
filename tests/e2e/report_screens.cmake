# The reports in the real program: thn3 -a -s"TWINFEN" headless with seeded
# dice at 640, 800 and 1024 wide. Once the main game screen is on top with
# the human side to play (settle 10), F3 opens the armies report (screen
# 66), F4 the city history (screen 68) and a click on command cell 1 the
# reports menu (screen 59); Ctrl+S (char 19) saves a screenshot of each and
# Escape closes it. They are kept in the test output as
# reports_{armies,city_history,menu}_WIDTH.bmp.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screen_size.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)

fresh_game_folder()

# The command grid's origin at each width (cells 36 apart).
foreach(size "640 480 531 173" "800 600 635 314" "1024 768 867 315")
  screen_size_for_run("${size}" gridX gridY)
  math(EXPR cellX "${gridX} + 36 + 16")
  math(EXPR cellY "${gridY} + 16")
  file(WRITE ${WORK}/script.txt
    "${TO_FIRST_TURN}wait 300\n"
    "key 114\nscreen 66 3000\nwait 300\nchar 19\nwait 200\nchar 27\nscreen 10 3000\nwait 200\n"
    "key 115\nscreen 68 3000\nwait 300\nchar 19\nwait 200\nchar 27\nscreen 10 3000\nwait 200\n"
    "move ${cellX} ${cellY}\nwait 100\nclick ${cellX} ${cellY}\nscreen 59 3000\nwait 300\nchar 19\nwait 200\n")
  set(ENV{THN3_SCRIPT} ${WORK}/script.txt)
  run_game("${width} x ${height}; a report did not open" 40 ${WORK}/game -a "-sTWINFEN")
  keep_screenshots(${WORK}/game "the reports at ${width} wide"
    reports_armies_${width}.bmp reports_city_history_${width}.bmp reports_menu_${width}.bmp)
endforeach()
