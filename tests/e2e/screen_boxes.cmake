# thn3 -a -s"TWINFEN" headless with seeded dice at 640, 800 and 1024 wide,
# through the boxes of play: Ctrl+W opens the resign question (screen 96),
# where Ctrl+S saves a screenshot; `settle 10` answers it no, and answers the
# quit question that Ctrl+Q opens no as well, so the game goes on; a right
# press held on the end-turn button shows its help in the message box
# (screen 201), and a typed Escape closes it back to the main screen (10), where
# Ctrl+S saves another. The screenshots are kept in the test output as
# boxes_resign_WIDTH.bmp and boxes_main_WIDTH.bmp. Then the script's own
# failures: a control the top screen lacks, and a screen never settled,
# end the run with status 3.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_limit.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screen_size.cmake)

fresh_game_folder()

function(run_script name text out_rc out_text)
  file(WRITE ${WORK}/${name}.txt "${text}")
  set(ENV{THN3_SCRIPT} ${WORK}/${name}.txt)
  run_limit(limit 60)
  execute_process(COMMAND ${THN3} -a "-sTWINFEN" WORKING_DIRECTORY ${WORK}/game
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${limit})
  set(${out_rc} ${rc} PARENT_SCOPE)
  set(${out_text} "${out}${err}" PARENT_SCOPE)
endfunction()

foreach(size "640 480" "800 600" "1024 768")
  screen_size_for_run("${size}")
  run_script(boxes
    "${TO_FIRST_TURN}wait 200\nchar 23\nscreen 96 5000\nwait 200\nchar 19\nwait 300\nsettle 10 5000\nwait 200\nchar 17\nscreen 96 5000\nwait 200\nsettle 10 5000\nwait 200\ncontrol 20 rdown\nscreen 201 5000\nwait 200\nchar 27\nscreen 10 5000\nwait 200\nchar 19\nwait 300\n"
    rc out)
  message("${width} x ${height}:\n${out}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "thn3 at ${width} wide exited with ${rc}")
  endif()
  if(out MATCHES "ends turn")
    message(FATAL_ERROR "thn3 at ${width} wide ended a turn: the questions were not answered no")
  endif()
  keep_screenshots(${WORK}/game "at ${width} wide (the question and the main screen)"
    boxes_resign_${width}.bmp boxes_main_${width}.bmp)
endforeach()

# A control the screen on top lacks, and a screen never settled: status 3.
file(WRITE ${WORK}/game/SCREEN.INI "640 480 8\n")
run_script(missing "${TO_FIRST_TURN}wait 200\ncontrol 999\n" rc out)
if(NOT rc EQUAL 3 OR NOT out MATCHES "no control 999 on the screen on top")
  message(FATAL_ERROR "a missing control gave ${rc}:\n${out}")
endif()
run_script(never "settle 77 2000\n" rc out)
if(NOT rc EQUAL 3 OR NOT out MATCHES "screen 77 not on top after 2000 ms")
  message(FATAL_ERROR "a screen never settled gave ${rc}:\n${out}")
endif()
