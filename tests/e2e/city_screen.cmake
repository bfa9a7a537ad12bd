# The city screen in the real program: thn3 -a -s"TUTORIAL" headless with
# seeded dice at 640, 800 and 1024 wide. Turn 1 of the human side opens the
# city screen (screen 25) on its capital; Ctrl+S keeps it as
# city_screen_WIDTH.bmp. At 640 wide the second slot's Build starts its
# production (kept as city_screen_producing_640.bmp), Buy opens the purchase
# (screen 27, kept as buy_production_640.bmp), its Close and the city
# screen's Close (control 29) go back to the main screen, where F9 opens the
# production report (screen 267), kept as production_report_640.bmp.
# -DTHN3 the program, -DGAME the kit's game folder, -DWORK a scratch folder,
# -DSHOTS the folder the pictures are kept in.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screen_size.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)

fresh_game_folder()

foreach(size "640 480" "800 600" "1024 768")
  screen_size_for_run("${size}")
  set(shots city_screen_${width}.bmp)
  set(more "control 29\nsettle 10 20000\n")
  if(width EQUAL 640)
    set(more "control 19\nwait 300\nchar 19\nwait 300\n"
      "control 31\nscreen 27 3000\nwait 300\nchar 19\nwait 300\ncontrol 37\nscreen 25 3000\nwait 300\n"
      "control 29\nsettle 10 20000\nwait 300\nkey 120\nscreen 267 3000\nwait 300\nchar 19\nwait 300\n")
    list(APPEND shots city_screen_producing_640.bmp buy_production_640.bmp production_report_640.bmp)
  endif()
  file(WRITE ${WORK}/script.txt
    "screen 7 5000\nwait 200\ncontrol 69\nscreen 14 20000\nwait 100\nchar 32\nsettle 25 20000\nwait 300\n"
    "char 19\nwait 300\n" ${more})
  set(ENV{THN3_SCRIPT} ${WORK}/script.txt)
  run_game("${width} x ${height}" 30 ${WORK}/game -a "-sTUTORIAL")
  keep_screenshots(${WORK}/game "the city screen at ${width} wide" ${shots})
endforeach()
