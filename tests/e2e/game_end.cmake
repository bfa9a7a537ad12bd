# Games that end, on the real program headless:
#   - LASTKEEP under the harness with side 0 played by the script: a click
#     on the player's stack, one on the other side's only city, the end of
#     the turn; the other side falls at the change of side (its notice is
#     answered by the harness), the game ends at side 0's next turn and the
#     line names side 0 the winner;
#   - TWINFENA (both sides on the computer) with a last turn of 2 (-g2
#     -j02): after turn 2 the game-over dialog (screen 46) shows the ranking
#     and the screenshot key takes its picture and leaves it up.
# -DTHN3 the program, -DGAME the kit's game folder, -DWORK a scratch folder.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)

fresh_game_folder()

# The turn's start has run well before the first click (the harness's clock
# runs by itself).
file(WRITE ${WORK}/attack.txt
  "screen 14 20000\nwait 100\nchar 32\nsettle 10 60000\nwait 2000\nmove 216 72\nwait 300\nclick 216 72\nwait 1000\n"
  "move 264 72\nwait 300\nclick 264 72\nwait 1000\n"
  "settle 10 60000\nwait 300\nchar 101\nscreen 14 60000\nwait 100\nchar 32\n")
set(ENV{THN3_SCRIPT} ${WORK}/attack.txt)
set(ENV{THN3_AUTOPLAY} 5)
run_game("LASTKEEP" 60 ${WORK}/game -a "-sLASTKEEP" -side=0)
unset(ENV{THN3_AUTOPLAY})
if(NOT out MATCHES "autoplay: scenario=LASTKEEP turns=2 winner=0 checksum=[0-9A-F]+\n$")
  message(FATAL_ERROR "the LASTKEEP run did not end with side 0 the winner")
endif()

file(GLOB old ${WORK}/game/SCR_*.BMP)
if(old)
  file(REMOVE ${old})
endif()
file(WRITE ${WORK}/limit.txt "screen 7 5000\nwait 200\ncontrol 69\nscreen 46 60000\nwait 500\nchar 19\nwait 500\n")
set(ENV{THN3_SCRIPT} ${WORK}/limit.txt)
run_game("TWINFENA -g2 -j02" 60 ${WORK}/game -a "-sTWINFENA" -g2 -j02)
if(NOT out MATCHES "the game is over")
  message(FATAL_ERROR "the TWINFENA run did not end its game")
endif()
file(GLOB shots ${WORK}/game/SCR_*.BMP)
if(NOT shots)
  message(FATAL_ERROR "the screenshot key took no picture of the game-over dialog")
endif()
