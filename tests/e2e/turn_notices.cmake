# The turn banner and the gold summary on the real program: thn3 -a
# -s"TWINFEN" headless with seeded dice at 640, 800 and 1024 wide. The
# banner (screen 14) comes first; Ctrl+S keeps it, a key dismisses it and
# the side's turn starts with its music (the log's music line; the city
# screen of turn 1 is settled away); a press
# on the main screen's control 21 opens the gold summary (screen 97), which
# Ctrl+S keeps too; at 640 a key closes it, the relations dialog's Gold
# opens the send-gold screen (86), kept as well. Kept as
# turn_banner_WIDTH.bmp, gold_summary_WIDTH.bmp and send_gold_640.bmp.
# -DTHN3 the program, -DGAME the kit's game folder, -DWORK a scratch folder,
# -DSHOTS the folder the pictures are kept in.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_limit.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screen_size.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)

fresh_game_folder()
foreach(size "640 480" "800 600" "1024 768")
  screen_size_for_run("${size}")
  set(shots turn_banner_${width}.bmp gold_summary_${width}.bmp)
  set(more "")
  if(width EQUAL 640)
    # The relations dialog (its icon at 640 wide), Gold on its first row:
    # the send-gold screen.
    set(more "char 32\nscreen 10 3000\nwait 300\nclick 264 457\nscreen 85 5000\nwait 300\n"
      "control 8\nscreen 86 3000\nwait 300\nchar 19\nwait 300\n")
    list(APPEND shots send_gold_640.bmp)
  endif()
  file(WRITE ${WORK}/notices.txt
    "screen 7 5000\nwait 200\ncontrol 69\nscreen 14 20000\nwait 300\nchar 19\nwait 300\nchar 32\n"
    "settle 10 20000\nwait 300\ncontrol 21\nscreen 97 3000\nwait 300\nchar 19\nwait 300\n" ${more})
  set(ENV{THN3_SCRIPT} ${WORK}/notices.txt)
  run_limit(limit 30)
  execute_process(COMMAND ${THN3} -a "-sTWINFEN" WORKING_DIRECTORY ${WORK}/game
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${limit})
  message("${width} x ${height}:\n${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "thn3 at ${width} wide exited with ${rc}")
  endif()
  if(NOT out MATCHES "display ${width}x${height}x8")
    message(FATAL_ERROR "thn3 did not open a display of ${width} x ${height}")
  endif()
  if(NOT out MATCHES "turn 1: side [0-7] starts")
    message(FATAL_ERROR "thn3 at ${width} wide logged no turn start")
  endif()
  # The human side's turn starts its music (situation 1).
  if(NOT out MATCHES "music: situation 1 plays media [0-9]+")
    message(FATAL_ERROR "thn3 at ${width} wide started no music at the turn's start")
  endif()
  keep_screenshots(${WORK}/game "the banner and the gold summary at ${width} wide" ${shots})
endforeach()
