# thn3 -a -rm generates a random world from the command line's settings and
# then asks for the set-up page (which cannot open on it while the kit's
# random set has no SIDES.DAT to copy). Two runs in two game folders write
# byte-identical RANDSCEN\NewWorld\ folders (as every machine of a network
# game must); another seed writes another map; -rh stops after the settings.

cmake_policy(SET CMP0057 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/run_limit.cmake)

function(run_thn3 dir out_var rc_var)
  set(ENV{THN3_PLATFORM} headless)
  run_limit(limit 60)
  execute_process(COMMAND ${THN3} ${ARGN} WORKING_DIRECTORY ${dir}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${limit})
  message("${out}${err}")
  set(${out_var} "${out}${err}" PARENT_SCOPE)
  set(${rc_var} ${rc} PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/idle.txt "wait 500\n")
foreach(run a b c)
  file(COPY ${GAME}/ DESTINATION ${WORK}/${run})
  file(WRITE ${WORK}/${run}/INTRO.INI "1")
endforeach()

set(ENV{THN3_SCRIPT} ${WORK}/idle.txt)
foreach(run a b)
  # Different dice before the world's seed takes over.
  set(ENV{THN3_SEED} ${run}1)
  if(run STREQUAL "b")
    set(ENV{THN3_SEED} 991)
  endif()
  run_thn3(${WORK}/${run} out rc -a -rm -rs2 -rd42 -ri1)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "thn3 -a -rm exited with ${rc}")
  endif()
  if(NOT out MATCHES "random world: NewWorld generated")
    message(FATAL_ERROR "thn3 -a -rm generated no world")
  endif()
endforeach()

file(GLOB_RECURSE files_a RELATIVE ${WORK}/a/RANDSCEN ${WORK}/a/RANDSCEN/*)
file(GLOB_RECURSE files_b RELATIVE ${WORK}/b/RANDSCEN ${WORK}/b/RANDSCEN/*)
if(NOT files_a STREQUAL files_b)
  message(FATAL_ERROR "the two runs wrote other files: ${files_a} / ${files_b}")
endif()
foreach(required NewWorld/SCENARIO.DAT NewWorld/MAP.DAT NewWorld/STRAT_S.BMP NewWorld/STRAT_L.BMP)
  if(NOT required IN_LIST files_a)
    message(FATAL_ERROR "the world has no ${required}")
  endif()
endforeach()
foreach(f IN LISTS files_a)
  file(SHA256 ${WORK}/a/RANDSCEN/${f} ha)
  file(SHA256 ${WORK}/b/RANDSCEN/${f} hb)
  if(NOT ha STREQUAL hb)
    message(FATAL_ERROR "${f} differs between two runs with the same settings")
  endif()
endforeach()

run_thn3(${WORK}/c out rc -a -rm -rs2 -rd43 -ri1)
file(SHA256 ${WORK}/a/RANDSCEN/NewWorld/MAP.DAT ha)
file(SHA256 ${WORK}/c/RANDSCEN/NewWorld/MAP.DAT hc)
if(ha STREQUAL hc)
  message(FATAL_ERROR "another seed wrote the same map")
endif()

# -rh: the settings are sent, the world is not generated.
file(REMOVE_RECURSE ${WORK}/c/RANDSCEN/NewWorld)
run_thn3(${WORK}/c out rc -a -rm -rh -rs2 -rd42)
if(NOT out MATCHES "random world: settings opened" OR out MATCHES "generated")
  message(FATAL_ERROR "-rh did not stop after the settings")
endif()
if(EXISTS ${WORK}/c/RANDSCEN/NewWorld)
  message(FATAL_ERROR "-rh wrote a world")
endif()
