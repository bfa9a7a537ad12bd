# thn3 -a -s"TWINFEN" headless with the turn time limit 3 (-l03, 1:30): the
# human side's first turn runs on the virtual clock and ends by itself 90 s
# after the main game screen came up, not before; without a limit nothing
# ends it.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)

fresh_game_folder()

# Runs thn3 with the arguments, idle for `ms` virtual milliseconds after
# screen 10 is on top (settled); the output in out_var.
function(run_for ms out_var)
  file(WRITE ${WORK}/idle.txt "${TO_FIRST_TURN}wait ${ms}\nmove 300 200\n")
  set(ENV{THN3_SCRIPT} ${WORK}/idle.txt)
  run_game("${ARGN} for ${ms} ms; thn3 ${ARGN} exited with ${rc}" 60 ${WORK}/game -a "-sTWINFEN" ${ARGN})
  if(NOT out MATCHES "turn 1: side 0 starts")
    message(FATAL_ERROR "thn3 ${ARGN} did not start the human side's turn")
  endif()
  set(${out_var} "${out}${err}" PARENT_SCOPE)
endfunction()

# The script closes the program a second after its last event.
run_for(88000 out -l03)
if(out MATCHES "side 0 ends turn 1")
  message(FATAL_ERROR "the turn ended before its 1:30 had run")
endif()
run_for(91000 out -l03)
if(NOT out MATCHES "side 0 ends turn 1")
  message(FATAL_ERROR "the turn did not end at 0:00")
endif()
# The computer side plays its turn (it moves armies, which takes time on
# the clock too); then the human side's second turn starts.
run_for(150000 out -l03)
if(NOT out MATCHES "side 0 ends turn 1\n(.*\n)*turn 2: side 0 starts")
  message(FATAL_ERROR "the second turn did not start after the computer's")
endif()
run_for(200000 out)
if(out MATCHES "ends turn")
  message(FATAL_ERROR "a turn without a limit ended by itself")
endif()
