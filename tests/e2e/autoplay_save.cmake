# The play harness's save and load: THN3_AUTOPLAY_SAVE=T saves the game as
# SAVES\AUTOPLAY.SAV when turn T begins and loads it again at once.
#   - TWINFENA, seed 7, 5 turns, saved at turn 3: the golden line of the
#     uninterrupted run (tests/e2e/golden/autoplay_twinfena.txt), and the
#     save is left behind;
#   - the same run twice writes the same save;
#   - a T outside 2..N ends the run with status 2 and the reason.
# -DTHN3 the program, -DGAME the kit's game folder, -DWORK a scratch folder,
# -DGOLDEN the golden file.

include(${CMAKE_CURRENT_LIST_DIR}/run_limit.cmake)

file(REMOVE_RECURSE ${WORK})
file(COPY ${GAME}/ DESTINATION ${WORK})
file(WRITE ${WORK}/INTRO.INI "1")

function(run seed turns save out_var err_var rc_var)
  set(ENV{THN3_PLATFORM} headless)
  set(ENV{THN3_SEED} ${seed})
  set(ENV{THN3_AUTOPLAY} ${turns})
  set(ENV{THN3_AUTOPLAY_SAVE} ${save})
  run_limit(limit 60)
  execute_process(COMMAND ${THN3} ${ARGN} WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${limit})
  unset(ENV{THN3_AUTOPLAY})
  unset(ENV{THN3_AUTOPLAY_SAVE})
  message("THN3_SEED=${seed} THN3_AUTOPLAY=${turns} THN3_AUTOPLAY_SAVE=${save} thn3 ${ARGN}: status ${rc}\n  out: ${out}  err: ${err}")
  set(${out_var} "${out}" PARENT_SCOPE)
  set(${err_var} "${err}" PARENT_SCOPE)
  set(${rc_var} "${rc}" PARENT_SCOPE)
endfunction()

file(READ ${GOLDEN} golden)
run(7 5 3 out err rc -a "-sTWINFENA")
if(NOT rc EQUAL 0 OR NOT out STREQUAL golden)
  message(FATAL_ERROR "saved and loaded at turn 3: status ${rc}, '${out}', not the golden '${golden}'")
endif()
if(NOT EXISTS ${WORK}/SAVES/AUTOPLAY.SAV)
  message(FATAL_ERROR "no SAVES/AUTOPLAY.SAV after the run")
endif()
file(SIZE ${WORK}/SAVES/AUTOPLAY.SAV size)
if(size LESS 394000)
  message(FATAL_ERROR "SAVES/AUTOPLAY.SAV holds only ${size} bytes")
endif()
file(SHA256 ${WORK}/SAVES/AUTOPLAY.SAV first)

run(7 5 3 out err rc -a "-sTWINFENA")
file(SHA256 ${WORK}/SAVES/AUTOPLAY.SAV again)
if(NOT first STREQUAL again)
  message(FATAL_ERROR "the same run wrote two different saves")
endif()

foreach(save 1 6 x)
  run(7 5 ${save} out err rc -a "-sTWINFENA")
  if(NOT rc EQUAL 2 OR NOT err MATCHES "autoplay: THN3_AUTOPLAY_SAVE must be a turn from 2 to 5")
    message(FATAL_ERROR "THN3_AUTOPLAY_SAVE=${save}: status ${rc}, '${err}'")
  endif()
endforeach()
