# The scenario choice and the options summary in the real program, headless
# with seeded dice at 640, 800 and 1024 wide: the main menu's New Game
# (button 2) opens dialog 2; a click on the first scenario and Choose (7)
# send ChooseScenario, the set-up page (screen 7) opens and its Ready (69)
# starts the game (screen 10), leaving DATA\OPTIONS.DAT (42 bytes) and DATA\OPT101.DAT (24
# bytes); the key O there (command 53) opens the options summary (dialog
# 110). Ctrl+S shoots both dialogs, kept in the test output as
# scenario_choice_WIDTH.bmp and options_summary_WIDTH.bmp.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screen_size.cmake)

fresh_game_folder()

foreach(size "640 480" "800 600" "1024 768")
  screen_size_for_run("${size}")
  file(REMOVE ${WORK}/game/DATA/OPTIONS.DAT ${WORK}/game/DATA/OPT101.DAT)
  # Dialog 2 (530 x 300) lies in the middle of the display; its first
  # scenario line at (245, 65) within it.
  math(EXPR lineX "(${width} - 530) / 2 + 245")
  math(EXPR lineY "(${height} - 300) / 2 + 65")
  file(WRITE ${WORK}/script.txt
    "screen 1 5000\nwait 300\ncontrol 2\nscreen 2 3000\nwait 200\nclick ${lineX} ${lineY}\nwait 200\nchar 19\nwait 200\ncontrol 7\n"
    "${TO_FIRST_TURN}wait 300\nchar 79\nscreen 110 3000\nwait 200\nchar 19\nwait 200\nchar 27\nscreen 10 3000\n")
  set(ENV{THN3_SCRIPT} ${WORK}/script.txt)
  run_game("${width} x ${height}; dialog 2, the main game screen or dialog 110 was not reached" 60 ${WORK}/game)
  if(NOT out MATCHES "game start: scenario [A-Z]+ chosen\n(.*\n)?main game screen opened")
    message(FATAL_ERROR "thn3 at ${width} wide did not start the chosen scenario")
  endif()
  foreach(pair "OPTIONS.DAT 42" "OPT101.DAT 24")
    separate_arguments(fs UNIX_COMMAND ${pair})
    list(GET fs 0 name)
    list(GET fs 1 want)
    if(NOT EXISTS ${WORK}/game/DATA/${name})
      message(FATAL_ERROR "the start at ${width} wide left no DATA/${name}")
    endif()
    file(SIZE ${WORK}/game/DATA/${name} got)
    if(NOT got EQUAL want)
      message(FATAL_ERROR "DATA/${name} holds ${got} bytes, not ${want}")
    endif()
  endforeach()
  keep_screenshots(${WORK}/game "at ${width} wide (dialogs 2 and 110)"
    scenario_choice_${width}.bmp options_summary_${width}.bmp)
endforeach()
