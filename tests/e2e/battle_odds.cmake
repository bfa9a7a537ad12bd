# The battle odds and the stack strength in the real program: thn3 -a
# -s"LASTKEEP" headless with seeded dice at 640, 800 and 1024 wide. On the
# set-up page the game options turn on the odds on Shift (check box 28). On
# the first turn (each width in a fresh game folder) a click selects the player's stack at (4,1) and a Shift
# click on the other side's city beside it at (5,1) opens the odds (screen
# 29), told by the side's advisor; Ctrl+S (char 19) keeps it and Close (3)
# leaves it. A press on the strength bar (control 23) then opens the stack
# strength (screen 111), kept too. Kept as battle_odds_WIDTH.bmp and
# stack_strength_WIDTH.bmp.
# -DTHN3 the program, -DGAME the kit's game folder, -DWORK a scratch folder,
# -DSHOTS the folder the pictures are kept in.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_limit.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screen_size.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)

set(ODDS_ON "screen 7 5000\nwait 200\ncontrol 71\nscreen 207 3000\nwait 200\ncontrol 28\nwait 200\ncontrol 47\n")
string(REPLACE "screen 7 5000\n" "" rest "${TO_FIRST_TURN}")
foreach(size "640 480" "800 600" "1024 768")
  # A fresh folder each time: the check box saved by one run would be
  # turned off again by the next.
  fresh_game_folder()
  screen_size_for_run("${size}")
  file(WRITE ${WORK}/script.txt
    ${ODDS_ON} "screen 7 3000\n${rest}wait 300\n"
    "move 216 72\nwait 300\nclick 216 72\nwait 1000\nmove 264 72\nwait 300\nclick 264 72 shift\n"
    "screen 29 5000\nwait 500\nchar 19\nwait 300\ncontrol 3\nscreen 10 3000\nwait 300\n"
    "control 23\nscreen 111 3000\nwait 500\nchar 19\nwait 300\n")
  set(ENV{THN3_SCRIPT} ${WORK}/script.txt)
  run_limit(limit 30)
  execute_process(COMMAND ${THN3} -a "-sLASTKEEP" WORKING_DIRECTORY ${WORK}/game
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${limit})
  message("${width} x ${height}:\n${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "thn3 at ${width} wide exited with ${rc}: the odds (screen 29) or the strength (111) did not open")
  endif()
  if(NOT out MATCHES "map action 11 at 5,1")
    message(FATAL_ERROR "the Shift click at ${width} wide did not ask for the odds")
  endif()
  keep_screenshots(${WORK}/game "the odds and the strength at ${width} wide"
    battle_odds_${width}.bmp stack_strength_${width}.bmp)
endforeach()
