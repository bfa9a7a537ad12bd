# thn3 -a -s"TWINFEN" headless with seeded dice at 640, 800 and 1024 wide:
# once screen 10 is on top, a right click on the strategic map opens the
# quick options (screen 117), whose picture key 19 keeps; Escape closes
# them. Then two clicks select and join the stack in the capital (square
# 2,12), a press and release on the ruin at 0,8 walks it there and s
# searches the ruin with its hero (an event of side 0: the list has a row
# at 800 and 1024, none at 640); e ends the turn, and back on side 0's turn
# a click on the stack selects it: key 19 keeps the main screen with the
# stack in the status panel and the event list. The pictures go to the
# test output as quick_options_WIDTH.bmp and main_screen_events_WIDTH.bmp.
# The map view opens centred on the capital: left column 0 at every width,
# top row 7, 6 and 4.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screen_size.cmake)

fresh_game_folder()
set(RUN_QUIET ON)

# The strategic map's middle, the capital's square and the ruin's at each
# width.
set(map_640 "584 66")
set(map_800 "684 145")
set(map_1024 "916 145")
set(capital_640 "120 264")
set(capital_800 "120 312")
set(capital_1024 "120 408")
set(ruin_640 "24 72")
set(ruin_800 "24 120")
set(ruin_1024 "24 216")

foreach(size "640 480" "800 600" "1024 768")
  screen_size_for_run("${size}")
  file(WRITE ${WORK}/play.txt
    "${TO_FIRST_TURN}wait 300\n"
    "rclick ${map_${width}}\n"
    "screen 117 3000\nwait 300\nchar 19\nwait 300\nchar 27\n"
    "screen 10 3000\nwait 300\n"
    "move ${capital_${width}}\nwait 200\nclick ${capital_${width}}\nwait 200\nclick ${capital_${width}}\nwait 800\n"
    "move ${ruin_${width}}\nwait 100\ndown left ${ruin_${width}}\nwait 200\nup left ${ruin_${width}}\nwait 4000\n"
    "char 115\nwait 3000\nsettle 10 60000\nwait 300\nchar 101\nscreen 14 120000\nwait 300\nsettle 10 60000\nwait 500\n"
    "move ${ruin_${width}}\nwait 200\nclick ${ruin_${width}}\nwait 800\nchar 19\nwait 300\n")
  set(ENV{THN3_SCRIPT} ${WORK}/play.txt)
  run_game("${width} x ${height}" 90 ${WORK}/game -a "-sTWINFEN")
  foreach(step
      "map action 7 at 0,8"
      "side 0's stack stands at 0,8"
      "side 0 ends turn 1"
      "turn 2: side 0 starts\n(.*\n)?map action 2 at 0,8")
    if(NOT out MATCHES "${step}")
      message(FATAL_ERROR "the run at ${width} wide did not show: ${step}\nits output:\n${out}${err}")
    endif()
  endforeach()
  if(width EQUAL 640)
    if(out MATCHES "event list: kind")
      message(FATAL_ERROR "the list took an event at 640 wide, where it has no room\nits output:\n${out}${err}")
    endif()
  elseif(NOT out MATCHES "event list: kind [5-9] of side 0")
    message(FATAL_ERROR "the ruin's search did not come to the list at ${width} wide\nits output:\n${out}${err}")
  endif()
  keep_screenshots(${WORK}/game "key 19 at ${width} wide"
    quick_options_${width}.bmp main_screen_events_${width}.bmp)
endforeach()
