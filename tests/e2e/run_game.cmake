# run_game(<label> <seconds> <dir> <arg>...): thn3 once in <dir> with the
# arguments given, at most <seconds> (scaled as run_limit scales it); prints
# "<label>: status N" and what it wrote, sets `out` (its standard output)
# and `err` in the caller, and fails the test, naming <label>, when it exits
# with anything but 0 (3: a scripted screen or control never came). With
# RUN_QUIET set a run that exits 0 prints only its status line, so that the
# script's own failure, with the output it names, is what a short excerpt of
# the test's output shows first.
include(${CMAKE_CURRENT_LIST_DIR}/run_limit.cmake)

function(run_game label seconds dir)
  run_limit(limit ${seconds})
  execute_process(COMMAND ${THN3} ${ARGN} WORKING_DIRECTORY ${dir}
    RESULT_VARIABLE rc OUTPUT_VARIABLE o ERROR_VARIABLE e TIMEOUT ${limit})
  if(RUN_QUIET AND rc EQUAL 0)
    message("${label}: status ${rc}")
  else()
    message("${label}: status ${rc}\n${o}${e}")
  endif()
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${label}: thn3 ${ARGN} exited with ${rc}")
  endif()
  set(out "${o}" PARENT_SCOPE)
  set(err "${e}" PARENT_SCOPE)
endfunction()
