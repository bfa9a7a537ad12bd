# run_game(<label> <seconds> <dir> <arg>...): thn3 once in <dir> with the
# arguments given, at most <seconds> (scaled as run_limit scales it); prints
# "<label>: status N" and what it wrote, sets `out` (its standard output)
# and `err` in the caller, and fails the test, naming <label>, when it exits
# with anything but 0 (3: a scripted screen or control never came).
include(${CMAKE_CURRENT_LIST_DIR}/run_limit.cmake)

function(run_game label seconds dir)
  run_limit(limit ${seconds})
  execute_process(COMMAND ${THN3} ${ARGN} WORKING_DIRECTORY ${dir}
    RESULT_VARIABLE rc OUTPUT_VARIABLE o ERROR_VARIABLE e TIMEOUT ${limit})
  message("${label}: status ${rc}\n${o}${e}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${label}: thn3 ${ARGN} exited with ${rc}")
  endif()
  set(out "${o}" PARENT_SCOPE)
  set(err "${e}" PARENT_SCOPE)
endfunction()
