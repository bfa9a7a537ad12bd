# The hero and type reports in the real program: thn3 -a -s"TUTORIAL"
# headless with seeded dice at 640, 800 and 1024 wide. On the first human
# turn F2 opens the hero report (screen 20), 'A' the army-type report (106)
# and 'T' the hero-type report (108), each closed by Escape; Ctrl+S (char
# 19) saves a screenshot of each, kept as heroes_NAME_WIDTH.bmp.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screen_size.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)

fresh_game_folder()
foreach(size "640 480" "800 600" "1024 768")
  screen_size_for_run("${size}")
  set(script "${TO_FIRST_TURN}wait 300\n")
  foreach(report "key 113\nscreen 20 3000" "char 65\nscreen 106 3000" "char 84\nscreen 108 3000")
    string(APPEND script "${report}\nwait 300\nchar 19\nwait 200\nchar 27\nsettle 10 5000\nwait 200\n")
  endforeach()
  file(WRITE ${WORK}/script.txt "${script}")
  set(ENV{THN3_SCRIPT} ${WORK}/script.txt)
  run_game("${width} x ${height}: a report did not open" 120 ${WORK}/game -a "-sTUTORIAL")
  keep_screenshots(${WORK}/game "the hero reports at ${width} wide" heroes_report_${width}.bmp
    heroes_army_types_${width}.bmp heroes_hero_types_${width}.bmp)
endforeach()
