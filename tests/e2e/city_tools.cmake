# The city tools in the real program: thn3 -a -s"TUTORIAL" headless with
# seeded dice at 640, 800 and 1024 wide. Once the main game screen is on top
# with the human side to play, V opens the vectoring overview (screen 26), l
# the city information (screen 55), F11 the ruin report (screen 64) and F12
# the site information (screen 65); Ctrl+S (char 19) saves a screenshot of
# each and Escape closes it. They are kept in the test output as
# city_tools_{vectoring,city_info,ruins,sites}_WIDTH.bmp.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screen_size.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)

fresh_game_folder()

set(SHOW_AND_CLOSE "wait 300\nchar 19\nwait 200\nchar 27\nscreen 10 3000\nwait 200\n")
foreach(dims "640 480" "800 600" "1024 768")
  screen_size_for_run("${dims}")
  file(WRITE ${WORK}/script.txt
    "${TO_FIRST_TURN}wait 300\n"
    "char 86\nscreen 26 3000\n${SHOW_AND_CLOSE}"
    "char 108\nscreen 55 3000\n${SHOW_AND_CLOSE}"
    "key 122\nscreen 64 3000\n${SHOW_AND_CLOSE}"
    "key 123\nscreen 65 3000\n${SHOW_AND_CLOSE}")
  set(ENV{THN3_SCRIPT} ${WORK}/script.txt)
  run_game("${width} x ${height}; a city tool did not open" 40 ${WORK}/game -a "-sTUTORIAL")
  keep_screenshots(${WORK}/game "the city tools at ${width} wide"
    city_tools_vectoring_${width}.bmp city_tools_city_info_${width}.bmp
    city_tools_ruins_${width}.bmp city_tools_sites_${width}.bmp)
endforeach()
