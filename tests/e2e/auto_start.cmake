# thn3 -a -s"TWINFEN" starts headless with seeded dice and goes from the main
# menu to the set-up page: the menu's automatic start chooses the scenario
# (ChooseScenario), the page (screen 7) opens with the new game's sides and
# options, and its Ready (69), pressed as a player presses it, loads the
# game. With the roster switch (64) on, Ready opens the side roster
# (screen 74) first. A name the game refuses starts nothing and the game
# stays on the menu.

include(${CMAKE_CURRENT_LIST_DIR}/run_limit.cmake)

function(run_thn3 dir out_var rc_var)
  set(ENV{THN3_PLATFORM} headless)
  set(ENV{THN3_SEED} 7)
  run_limit(limit 60)
  execute_process(COMMAND ${THN3} ${ARGN} WORKING_DIRECTORY ${dir}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${limit})
  message("${out}${err}")
  set(${out_var} "${out}${err}" PARENT_SCOPE)
  set(${rc_var} ${rc} PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
file(COPY ${GAME}/ DESTINATION ${WORK}/good)
file(WRITE ${WORK}/good/INTRO.INI "1")
file(WRITE ${WORK}/ready.txt "screen 7 5000\nwait 200\ncontrol 69\nsettle 10 20000\n")
set(ENV{THN3_SCRIPT} ${WORK}/ready.txt)
run_thn3(${WORK}/good out rc -a "-sTWINFEN")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "thn3 exited with ${rc}")
endif()
if(NOT out MATCHES "game start: scenario TWINFEN chosen\n(.*\n)?main game screen opened \\(mode 0\\)")
  message(FATAL_ERROR "thn3 -a -s\"TWINFEN\" did not load the game through its choice")
endif()
if(NOT out MATCHES "dice seeded from THN3_SEED")
  message(FATAL_ERROR "the dice were not seeded from THN3_SEED")
endif()

file(WRITE ${WORK}/roster.txt "screen 7 5000\nwait 200\ncontrol 64\nwait 200\ncontrol 69\nscreen 74 5000\nwait 200\ncontrol 3\nscreen 7 5000\n")
set(ENV{THN3_SCRIPT} ${WORK}/roster.txt)
run_thn3(${WORK}/good out rc -a "-sTWINFEN")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "with the roster switch on, Ready did not open the side roster, or its cancel left the page (status ${rc})")
endif()
if(out MATCHES "main game screen opened")
  message(FATAL_ERROR "a cancelled roster started the game")
endif()

unset(ENV{THN3_SCRIPT})
file(COPY ${GAME}/ DESTINATION ${WORK}/bad)
file(WRITE ${WORK}/bad/INTRO.INI "1")
run_thn3(${WORK}/bad out rc -a "-sTWINFENTWINF")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "thn3 with a refused name exited with ${rc}")
endif()
if(out MATCHES "scenario .* chosen" OR out MATCHES "main game screen opened")
  message(FATAL_ERROR "a name of twelve characters started a game")
endif()
if(NOT out MATCHES "the command line's scenario name is refused")
  message(FATAL_ERROR "the refused name was not reported")
endif()
