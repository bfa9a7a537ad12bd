# The start extras in the real program, headless with seeded dice at 640,
# 800 and 1024 wide, as a new player reaches them from `thn3 -a -s"TWINFEN"`:
# on page 2 the game options (71), start armies bought (radio 24), OK (47),
# Ready (69): the purchase (popup 10, screen 13); the first army type (24)
# chosen and placed on the square in the middle of the small map (the
# capital), Place all (33) and Done (32); the turn banner, the introduction
# (Close, 4) and the first hero's offer (Hire, 16) lead to the main screen
# (screen 10) with the armies on the map. Then, afresh, start-city mode 3
# (radio 16) with the choice (check 58): Ready opens the choice (dialog
# 127); a press in the middle of the overview chooses a city, Done (2)
# ends it, and the first turn begins. Ctrl+S shoots popup 10, the main
# screen after the purchase and dialog 127, kept as army_purchase_W,
# bought_armies_W and start_cities_W.
#
# Then, at 640 wide, two players on one machine with fog: side 1's control
# button (2) pressed three times makes it a human side of this machine, and
# the options add fog (check 7) to the bought armies. Each side's turn to
# buy begins with a notice naming the side (popup 3), so that the next
# player does not see the map of the one before; the notices of side 0 and
# side 1 and side 1's purchase are kept as hot_seat_first_640,
# hot_seat_second_640 and hot_seat_purchase_640.
#
# Last, the start-city choice with no human side (side 0's control button,
# 1, makes it a computer side): this machine has nobody to choose for and
# is done at once, the computer sides are given their cities and the game
# begins; with the hidden map (check 6) as well, twice on THN3_SEED 7, the
# computer sides are given the same ninths both times.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screen_size.cmake)

foreach(size "640 480" "800 600" "1024 768")
  # The purchase.
  fresh_game_folder()
  screen_size_for_run("${size}")
  math(EXPR mapX "(${width} - 640) / 2 + 279 + 144")
  math(EXPR mapY "(${height} - 480) / 2 + 79 + 120")
  file(WRITE ${WORK}/script.txt
    "screen 7 5000\nwait 300\ncontrol 71\nscreen 207 3000\nwait 200\ncontrol 24\nwait 200\ncontrol 47\n"
    "screen 7 3000\nwait 200\ncontrol 69\nscreen 13 20000\nwait 300\ncontrol 24\nwait 200\n"
    "click ${mapX} ${mapY}\nwait 300\ncontrol 33\nwait 300\nchar 19\nwait 200\ncontrol 32\n"
    "screen 14 20000\nwait 100\nchar 32\nscreen 48 20000\nwait 200\ncontrol 4\nscreen 16 20000\nwait 200\n"
    "control 16\nsettle 10 20000\nwait 300\nchar 19\nwait 300\n")
  set(ENV{THN3_SCRIPT} ${WORK}/script.txt)
  run_game("the purchase at ${width} x ${height}" 90 ${WORK}/game -a "-sTWINFEN")
  if(NOT out MATCHES "army purchase: done\n(.*\n)?main game screen opened")
    message(FATAL_ERROR "thn3 at ${width} wide did not begin the game after the purchase")
  endif()
  keep_screenshots(${WORK}/game "at ${width} wide (the purchase)" army_purchase_${width}.bmp bought_armies_${width}.bmp)

  # The start-city choice.
  fresh_game_folder()
  screen_size_for_run("${size}")
  math(EXPR pickX "(${width} - 420) / 2 + 20 + 100")
  math(EXPR pickY "(${height} - 340) / 2 + 40 + 125")
  file(WRITE ${WORK}/script.txt
    "screen 7 5000\nwait 300\ncontrol 71\nscreen 207 3000\nwait 200\ncontrol 16\nwait 200\ncontrol 58\nwait 200\n"
    "control 47\nscreen 7 3000\nwait 200\ncontrol 69\nscreen 127 20000\nwait 300\nclick ${pickX} ${pickY}\n"
    "wait 300\nchar 19\nwait 200\ncontrol 2\nscreen 14 20000\nwait 100\nchar 32\nsettle 10 20000\nwait 300\n")
  run_game("the start-city choice at ${width} x ${height}" 90 ${WORK}/game -a "-sTWINFEN")
  if(NOT out MATCHES "start cities: chosen\n(.*\n)?main game screen opened")
    message(FATAL_ERROR "thn3 at ${width} wide did not begin the game after the start-city choice")
  endif()
  keep_screenshots(${WORK}/game "at ${width} wide (the start-city choice)" start_cities_${width}.bmp)
endforeach()

# Two players on one machine with fog.
fresh_game_folder()
screen_size_for_run("640 480")
file(WRITE ${WORK}/script.txt
  "screen 7 5000\nwait 300\ncontrol 2\nwait 200\ncontrol 2\nwait 200\ncontrol 2\nwait 200\n"
  "control 71\nscreen 207 3000\nwait 200\ncontrol 24\nwait 200\ncontrol 7\nwait 200\ncontrol 47\n"
  "screen 7 3000\nwait 200\ncontrol 69\nscreen 3 20000\nwait 300\nchar 19\nwait 200\ncontrol 3\n"
  "screen 13 5000\nwait 300\ncontrol 32\nscreen 3 5000\nwait 300\nchar 19\nwait 200\ncontrol 3\n"
  "screen 13 5000\nwait 300\nchar 19\nwait 200\ncontrol 32\nscreen 14 20000\nwait 300\n")
set(ENV{THN3_SCRIPT} ${WORK}/script.txt)
run_game("two players on one machine" 90 ${WORK}/game -a "-sTWINFEN")
string(CONCAT passes "side 0 buys for [0-9]+\n[^\n]*hidden until side 0's player[^\n]*\n"
       "[^\n]*side 1 buys for [0-9]+\n[^\n]*hidden until side 1's player[^\n]*\n[^\n]*army purchase: done\n")
if(NOT out MATCHES "${passes}")
  message(FATAL_ERROR "the purchases of two players on one machine were not each begun by its notice")
endif()
keep_screenshots(${WORK}/game "two players on one machine" hot_seat_first_640.bmp hot_seat_second_640.bmp
                 hot_seat_purchase_640.bmp)

# The start-city choice with nobody here to choose; with the hidden map the
# computer's ninths follow THN3_SEED.
foreach(run cities ninths ninths_again)
  fresh_game_folder()
  screen_size_for_run("640 480")
  set(hidden "")
  if(run MATCHES "ninths")
    set(hidden "control 6\nwait 200\n")
  endif()
  file(WRITE ${WORK}/script.txt
    "screen 7 5000\nwait 300\ncontrol 1\nwait 300\ncontrol 71\nscreen 207 3000\nwait 200\ncontrol 16\nwait 200\n"
    "control 58\nwait 200\n${hidden}control 47\nscreen 7 3000\nwait 200\ncontrol 69\nwait 3000\n")
  run_game("no human side, ${run}" 90 ${WORK}/game -a "-sTWINFEN")
  set(kind "city")
  if(run MATCHES "ninths")
    set(kind "ninth")
  endif()
  string(CONCAT done "no side to choose for here\n[^\n]*side 0 is given ${kind} [0-8]\n"
         "[^\n]*side 1 is given ${kind} [0-8]\n[^\n]*start cities: chosen\n(.*\n)?main game screen opened")
  if(NOT out MATCHES "${done}")
    message(FATAL_ERROR "with no human side (${run}) the choice was not done at once with both sides given a ${kind}")
  endif()
  string(REGEX MATCHALL "side [01] is given ${kind} [0-8]" given "${out}")
  set(given_${run} "${given}")
endforeach()
if(NOT given_ninths STREQUAL given_ninths_again)
  message(FATAL_ERROR "the same THN3_SEED gave other ninths: ${given_ninths} and ${given_ninths_again}")
endif()
