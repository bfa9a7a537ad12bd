# A battle shown in the real program: thn3 -a -s"FRAY" headless with seeded
# dice at 640 wide. On the set-up page the options' Combat... dialog sets
# the display to start at once (radio 5) and to wait for the player at the
# end (radio 8). On the first turn a click selects the player's stack at
# (3,4), All (control 19) takes the whole stack, and a click on the other
# side's stack beside it at (4,4) attacks: the battle screen (225) replays
# the fight. Ctrl+S (char 19) keeps it at the start and midway; Space then
# hurries the rest, the result line waits, is kept too, and a second Space
# closes it; the main screen comes back, kept as well. Kept as
# battle_game_start.bmp, battle_game_midway.bmp, battle_game_result.bmp and
# battle_game_after.bmp. Then, with the combat options as they come (the
# display waits a moment before the fight), a click in that wait starts the
# fight and the display stays: a second later it is still on top, kept as
# battle_game_clicked.bmp, and Escape leaves it.
# -DTHN3 the program, -DGAME the kit's game folder, -DWORK a scratch folder,
# -DSHOTS the folder the pictures are kept in.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_limit.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screen_size.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)

fresh_game_folder()
screen_size_for_run("640 480")

# The combat options before Ready: start at once, wait at the end.
set(COMBAT "screen 7 5000\nwait 200\ncontrol 71\nscreen 207 3000\nwait 200\ncontrol 51\nscreen 226 3000\nwait 200\n"
  "control 5\nwait 100\ncontrol 8\nwait 100\ncontrol 23\nscreen 207 3000\nwait 200\ncontrol 47\n")
string(REPLACE "screen 7 5000\n" "" rest "${TO_FIRST_TURN}")
file(WRITE ${WORK}/script.txt
  ${COMBAT} "screen 7 3000\n${rest}wait 300\n"
  "move 168 216\nwait 300\nclick 168 216\nwait 500\ncontrol 19\nwait 500\n"
  "move 216 216\nwait 300\nclick 216 216\nscreen 225 5000\nwait 1000\nchar 19\nwait 4000\nchar 19\n"
  "wait 200\nchar 32\nwait 3000\nchar 19\nwait 300\nchar 32\nscreen 10 5000\nwait 500\nchar 19\nwait 300\n")
set(ENV{THN3_SCRIPT} ${WORK}/script.txt)
run_limit(limit 40)
execute_process(COMMAND ${THN3} -a "-sFRAY" WORKING_DIRECTORY ${WORK}/game
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${limit})
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "thn3 exited with ${rc}: the attack did not open the battle screen, or it did not close")
endif()
if(NOT out MATCHES "map action 9 at 4,4")
  message(FATAL_ERROR "the click on the other side's stack did not attack it")
endif()
keep_screenshots(${WORK}/game "the battle screen"
  battle_game_start.bmp battle_game_midway.bmp battle_game_result.bmp battle_game_after.bmp)

# The default start: a click in the wait starts the fight, and the display
# is still there a second later.
fresh_game_folder()
screen_size_for_run("640 480")
file(WRITE ${WORK}/script.txt
  "${TO_FIRST_TURN}wait 300\n"
  "move 168 216\nwait 300\nclick 168 216\nwait 500\ncontrol 19\nwait 500\n"
  "move 216 216\nwait 300\nclick 216 216\nscreen 225 5000\nwait 500\nmove 320 300\nwait 100\nclick 320 300\n"
  "wait 1000\nscreen 225 100\nchar 19\nwait 300\nchar 27\nscreen 10 5000\nwait 300\n")
set(ENV{THN3_SCRIPT} ${WORK}/script.txt)
run_limit(limit 40)
execute_process(COMMAND ${THN3} -a "-sFRAY" WORKING_DIRECTORY ${WORK}/game
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${limit})
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "thn3 exited with ${rc}: the battle screen closed on the click that started the fight, or did not open")
endif()
keep_screenshots(${WORK}/game "the battle screen after the click that starts it" battle_game_clicked.bmp)
