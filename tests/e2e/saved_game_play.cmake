# A human side's game saved and loaded as a player does it, then played on:
# thn3 -a -s"QUADMERE" headless with seeded dice, side 0 human, the first
# turn reached and saved by the help menu (command cell 5, Save game, the
# name "Mine", Save); a second run loads it by the main menu's Load and the
# load screen's Load and plays three more turns by the frame's End, each
# next turn's banner reached and passed. A game saved in its seventh turn
# by an earlier build (data/QUADMERE-TURN7.SAV) is loaded and played three
# turns the same way. The screen right after each load is kept as
# saved_game_loaded_WHAT.bmp. At 640, 800 and 1024 wide the same save is
# loaded, 'H' opens the hero list of its selected hero and Escape closes
# it: the main screen after the load and after the list closed are kept as
# saved_game_loaded_WIDTH.bmp and hero_list_closed_WIDTH.bmp.
# -DTHN3 the program, -DGAME the kit's game folder, -DWORK a scratch folder,
# -DSHOTS the screenshot folder, -DSAVES the folder of the kept saves.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screen_size.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)
set(RUN_QUIET ON)

# The load screen's Load takes the first saved game of the list (the only
# one); after the load the main screen is shot, then each End waits for the
# next turn's banner (screen 14) and a key passes it.
set(end_turn "wait 300\ncontrol 20\nscreen 14 60000\nwait 200\nchar 32\nsettle 10 20000\n")
set(load_and_play
  "screen 1 20000\nwait 300\ncontrol 4\nscreen 245 5000\nwait 300\ncontrol 8\nsettle 10 20000\nwait 500\nchar 19\n"
  "${end_turn}${end_turn}${end_turn}wait 300\n")

# play_saved(<what> <first turn>): the game in ${WORK}/game/SAVES loaded
# and played three turns from <first turn>.
function(play_saved what first)
  file(WRITE ${WORK}/play.txt ${load_and_play})
  set(ENV{THN3_SCRIPT} ${WORK}/play.txt)
  set(ENV{THN3_LOG_LEVEL} 0)
  run_game("${what}: loaded and played three turns" 120 ${WORK}/game)
  unset(ENV{THN3_LOG_LEVEL})
  set(expect "loaded \\(turn ${first}, side 0\\)")
  foreach(k RANGE 0 2)
    math(EXPR turn "${first} + ${k}")
    math(EXPR next "${turn} + 1")
    string(APPEND expect "(.*\n)*side 0 ends turn ${turn}\n(.*\n)*turn ${next}: side 0 starts")
  endforeach()
  if(NOT out MATCHES "${expect}")
    message(FATAL_ERROR "${what}: the loaded game did not play three turns to the fourth's start\n${out}${err}")
  endif()
  keep_screenshots(${WORK}/game "${what}" saved_game_loaded_${what}.bmp)
endfunction()

# The game saved by the help menu, at 640 x 480 (cell 5 is column 2, row 1).
fresh_game_folder()
command_cell(531 173 2 1 helpX helpY)
file(WRITE ${WORK}/save.txt
  "${TO_FIRST_TURN}wait 200\nmove ${helpX} ${helpY}\nwait 100\nclick ${helpX} ${helpY}\nscreen 32 3000\nwait 200\n"
  "control 17\nscreen 44 3000\nwait 200\ntext Mine\nwait 200\ncontrol 6\nscreen 10 3000\nwait 500\n")
set(ENV{THN3_SCRIPT} ${WORK}/save.txt)
run_game("a new game saved by the help menu" 60 ${WORK}/game -a "-sQUADMERE")
if(NOT EXISTS ${WORK}/game/SAVES/Mine.SAV)
  message(FATAL_ERROR "Save game in the help menu left no SAVES/Mine.SAV")
endif()
play_saved(new 1)

# The game saved in its seventh turn.
fresh_game_folder()
file(COPY ${SAVES}/QUADMERE-TURN7.SAV DESTINATION ${WORK}/game/SAVES)
play_saved(turn7 7)

# The main screen after a load and after the hero list closed, at each size.
foreach(size "640 480" "800 600" "1024 768")
  fresh_game_folder()
  file(COPY ${SAVES}/QUADMERE-TURN7.SAV DESTINATION ${WORK}/game/SAVES)
  screen_size_for_run("${size}")
  file(WRITE ${WORK}/hero.txt
    "screen 1 20000\nwait 300\ncontrol 4\nscreen 245 5000\nwait 300\ncontrol 8\nsettle 10 20000\nwait 500\nchar 19\n"
    "wait 300\nchar 72\nscreen 22 5000\nwait 500\nchar 27\nscreen 10 5000\nwait 500\nchar 19\nwait 300\n")
  set(ENV{THN3_SCRIPT} ${WORK}/hero.txt)
  run_game("${width} x ${height}: loaded, the hero list opened and closed" 60 ${WORK}/game)
  keep_screenshots(${WORK}/game "the main screen at ${width} wide" saved_game_loaded_${width}.bmp
    hero_list_closed_${width}.bmp)
endforeach()
