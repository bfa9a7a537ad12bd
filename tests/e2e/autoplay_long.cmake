# Long runs of the play harness with its turn summary (labelled long: left
# out of scripts/test, run by scripts/test --long):
#   - -DSCENARIO, seed 7, -DTURNS turns (or to the game's end): status 0, a
#     summary line for every turn played and the harness's line last;
#   - with -DTWICE=1 the same run again prints the very same lines;
#   - with -DBUSY_BY=T the summary of turn T counts quests taken and spells
#     cast (GRANDVEL: its computer heroes take quests and cast what they
#     know on the mana of its cities).
# -DTHN3 the program, -DGAME the kit's game folder, -DWORK a scratch folder,
# -DLIMIT the seconds one run may take (before THN3_TIMEOUT_SCALE).

include(${CMAKE_CURRENT_LIST_DIR}/run_limit.cmake)

file(REMOVE_RECURSE ${WORK})
file(COPY ${GAME}/ DESTINATION ${WORK})
file(WRITE ${WORK}/INTRO.INI "1")

function(run out_var)
  set(ENV{THN3_PLATFORM} headless)
  set(ENV{THN3_SEED} 7)
  set(ENV{THN3_AUTOPLAY} ${TURNS})
  set(ENV{THN3_AUTOPLAY_SUMMARY} 1)
  run_limit(limit ${LIMIT})
  execute_process(COMMAND ${THN3} -a -s${SCENARIO} WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${limit})
  unset(ENV{THN3_AUTOPLAY})
  unset(ENV{THN3_AUTOPLAY_SUMMARY})
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${SCENARIO}, ${TURNS} turns: status ${rc}, '${err}'")
  endif()
  string(REPLACE "\n" ";" lines "${out}")
  list(FILTER lines EXCLUDE REGEX "^$")
  list(POP_BACK lines last)
  if(NOT last MATCHES "^autoplay: scenario=${SCENARIO} turns=([0-9]+) winner=-?[0-9]+ checksum=[0-9A-F]+$")
    message(FATAL_ERROR "the last line is not the harness's: '${last}'")
  endif()
  set(turns ${CMAKE_MATCH_1})
  list(LENGTH lines count)
  if(NOT count EQUAL turns)
    message(FATAL_ERROR "${count} summary lines for ${turns} turns played")
  endif()
  set(k 0)
  foreach(line IN LISTS lines)
    math(EXPR k "${k} + 1")
    if(NOT line MATCHES "^autoplay-turn: turn=${k} cities=")
      message(FATAL_ERROR "summary ${k} reads '${line}'")
    endif()
  endforeach()
  message("${SCENARIO}: ${turns} turns, last summary: ${line}")
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

run(first)
if(BUSY_BY)
  if(NOT first MATCHES "autoplay-turn: turn=${BUSY_BY} [^\n]* quests=([0-9]+) spells=([0-9]+) ")
    message(FATAL_ERROR "no summary of turn ${BUSY_BY}")
  endif()
  if(CMAKE_MATCH_1 EQUAL 0 OR CMAKE_MATCH_2 EQUAL 0)
    message(FATAL_ERROR "by turn ${BUSY_BY}: ${CMAKE_MATCH_1} quests, ${CMAKE_MATCH_2} spells")
  endif()
endif()
if(TWICE)
  run(second)
  if(NOT first STREQUAL second)
    message(FATAL_ERROR "two runs with one seed differ:\n${first}\n--\n${second}")
  endif()
endif()
