# thn3 starts headless in a copy of the built game folder, opens the engine on
# the kit and ends cleanly when the host asks it to close. With the resource
# file taken away it shows the start-up error box for step 7 and fails, also
# when only the engine's own box can show it.

include(${CMAKE_CURRENT_LIST_DIR}/run_limit.cmake)

function(run_thn3 dir out_var rc_var)
  set(ENV{THN3_PLATFORM} headless)
  set(ENV{THN3_SEED} 7)
  run_limit(limit 30)
  execute_process(COMMAND ${THN3} WORKING_DIRECTORY ${dir}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${limit})
  message("${out}${err}")
  set(${out_var} "${out}${err}" PARENT_SCOPE)
  set(${rc_var} ${rc} PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
file(COPY ${GAME}/ DESTINATION ${WORK}/good)
run_thn3(${WORK}/good out rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "thn3 exited with ${rc}")
endif()
if(NOT out MATCHES "engine open" OR NOT out MATCHES "closed on request")
  message(FATAL_ERROR "thn3 did not open and close as expected")
endif()
foreach(dir SAVES NETSAVES EMAIL RANDSCEN)
  if(NOT IS_DIRECTORY ${WORK}/good/${dir})
    message(FATAL_ERROR "thn3 did not create ${dir}")
  endif()
endforeach()

file(COPY ${GAME}/ DESTINATION ${WORK}/broken)
file(REMOVE ${WORK}/broken/DATA/THN3.RES)
run_thn3(${WORK}/broken out rc)
if(rc EQUAL 0)
  message(FATAL_ERROR "thn3 without its resource file exited with 0")
endif()
if(NOT out MATCHES "\\[message box\\] Start-up error: The resource file in DATA could not be opened.")
  message(FATAL_ERROR "the start-up error box for step 7 was not shown")
endif()

# A platform that cannot show its box (forced by the script): the engine's
# own box takes the same text, also on the standard error, and Enter ends
# the game as a failed start.
file(COPY ${GAME}/ DESTINATION ${WORK}/nobox)
file(REMOVE ${WORK}/nobox/DATA/THN3.RES)
file(WRITE ${WORK}/nobox.script "boxfails\nwait 1000\nkey 13\n")
set(ENV{THN3_SCRIPT} ${WORK}/nobox.script)
run_thn3(${WORK}/nobox out rc)
unset(ENV{THN3_SCRIPT})
if(rc EQUAL 0)
  message(FATAL_ERROR "thn3 without its resource file and without the platform's box exited with 0")
endif()
if(NOT out MATCHES "the engine shows its own" OR
   NOT out MATCHES "\\[message box\\] Start-up error: The resource file in DATA could not be opened.")
  message(FATAL_ERROR "the engine's own box did not take the start-up error")
endif()
