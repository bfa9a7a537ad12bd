# The battle reports screen in the real program: thn3 -a -s"TWINFEN" headless
# with seeded dice at 640, 800 and 1024 wide. Once the main game screen is
# on top with the human side to play (settle 10), a press on the reports
# button of the main screen's panel opens screen 94; Ctrl+S (char 19) saves
# one screenshot of it, kept as battle_reports_WIDTH.bmp.
# -DTHN3 the program, -DGAME the kit's game folder, -DWORK a scratch folder,
# -DSHOTS the folder the pictures are kept in.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_limit.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screen_size.cmake)

fresh_game_folder()

# The reports button's middle at each width (28 x 28 from x, y 22).
foreach(size "640 480 265 22" "800 600 289 22" "1024 768 409 22")
  screen_size_for_run("${size}" buttonX buttonY)
  file(WRITE ${WORK}/script.txt
    "${TO_FIRST_TURN}wait 300\nmove ${buttonX} 36\nwait 100\nclick ${buttonX} 36\nscreen 94 3000\nwait 300\nchar 19\nwait 300\n")
  set(ENV{THN3_SCRIPT} ${WORK}/script.txt)
  run_limit(limit 30)
  execute_process(COMMAND ${THN3} -a "-sTWINFEN" WORKING_DIRECTORY ${WORK}/game
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${limit})
  message("${width} x ${height}:\n${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "thn3 at ${width} wide exited with ${rc}: the reports button did not open screen 94")
  endif()
  file(GLOB shots ${WORK}/game/SCR_*.BMP)
  list(LENGTH shots count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "key 19 over the battle reports at ${width} wide saved ${count} screenshots, not one")
  endif()
  file(COPY_FILE ${shots} ${SHOTS}/battle_reports_${width}.bmp)
endforeach()
