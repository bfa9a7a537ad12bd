# The play harness's turn summary (THN3_AUTOPLAY_SUMMARY=1) on GRANDVEL,
# seed 7, ten turns:
#   - one "autoplay-turn:" line a turn, turns 1 to 10 in order, in the
#     summary's form, and then the very line of the run without it;
#   - saved and loaded at turn 5 (THN3_AUTOPLAY_SAVE=5) the run prints the
#     same lines, summaries included;
#   - the same seed played again gives the same line;
#   - the trace of one turn shows the neutral cities claimed in the first
#     computer turn, each side's rescue and clean-up of its cities, groups
#     sent to neutral cities and production chosen;
#   - a value other than 0 or 1 ends the run with status 2 and the reason.
# -DTHN3 the program, -DGAME the kit's game folder, -DWORK a scratch folder.

include(${CMAKE_CURRENT_LIST_DIR}/harness_run.cmake)

file(REMOVE_RECURSE ${WORK})
file(COPY ${GAME}/ DESTINATION ${WORK})
file(WRITE ${WORK}/INTRO.INI "1")

# run(turns save summary trace out err rc): one run of GRANDVEL, seed 7.
macro(run turns save summary trace out_var err_var rc_var)
  harness_run("THN3_AUTOPLAY=${turns} SAVE=${save} SUMMARY=${summary} TRACE=${trace}" ${out_var} ${err_var} ${rc_var}
    ENV THN3_PLATFORM=headless THN3_SEED=7 THN3_AUTOPLAY=${turns} "THN3_AUTOPLAY_SAVE=${save}"
        "THN3_AUTOPLAY_SUMMARY=${summary}" "THN3_AUTOPLAY_TRACE=${trace}"
    ARGS -a -sGRANDVEL)
endmacro()

run(10 "" 0 0 plain err rc)
if(NOT rc EQUAL 0 OR NOT plain MATCHES "^autoplay: scenario=GRANDVEL turns=10 winner=-?[0-9]+ checksum=[0-9A-F]+\n$")
  message(FATAL_ERROR "the plain run: status ${rc}, '${plain}', '${err}'")
endif()

run(10 "" 1 0 summed err rc)
string(REPLACE "\n" ";" lines "${summed}")
list(FILTER lines EXCLUDE REGEX "^$")
list(LENGTH lines count)
if(NOT rc EQUAL 0 OR NOT count EQUAL 11)
  message(FATAL_ERROR "with the summary: status ${rc}, ${count} lines: '${summed}'")
endif()
list(GET lines 10 last)
if(NOT "${last}\n" STREQUAL plain)
  message(FATAL_ERROR "the last line '${last}' is not the plain run's '${plain}'")
endif()
set(form "^autoplay-turn: turn=([0-9]+) cities=[0-9]+,[0-9]+,[0-9]+,[0-9]+,[0-9]+,[0-9]+,[0-9]+,[0-9]+,[0-9]+ captures=[0-9]+ conquests=[0-9]+ moves=[0-9]+ battles=[0-9]+ ruins=[0-9]+ sites=[0-9]+ quests=[0-9]+ spells=[0-9]+ razed=[0-9]+ mercenaries=[0-9]+$")
foreach(k RANGE 0 9)
  list(GET lines ${k} line)
  math(EXPR turn "${k} + 1")
  if(NOT line MATCHES "${form}" OR NOT CMAKE_MATCH_1 EQUAL turn)
    message(FATAL_ERROR "line ${k} '${line}' is not the summary of turn ${turn}")
  endif()
endforeach()

run(10 5 1 0 reloaded err rc)
if(NOT rc EQUAL 0 OR NOT reloaded STREQUAL summed)
  message(FATAL_ERROR "saved and loaded at turn 5: status ${rc}, '${reloaded}', not the plain run's '${summed}'")
endif()

run(10 "" 0 0 again err rc)
if(NOT rc EQUAL 0 OR NOT again STREQUAL plain)
  message(FATAL_ERROR "the seed played again: status ${rc}, '${again}', not '${plain}'")
endif()

run(1 "" 0 1 out err rc)
if(NOT rc EQUAL 0 OR NOT err MATCHES "\nai: [0-7] [0-9]+ [^\n]+ claimed by player [0-7]\n")
  message(FATAL_ERROR "no claim in the trace of the first turn: status ${rc}, '${err}'")
endif()
# Every side's turn looks after its armies in the open and tidies each of
# its cities (GRANDVEL: eight sides, two cities each, and any city it takes
# in the neutral-city phase), a city whose attackers set out once more.
foreach(side RANGE 0 7)
  string(REGEX MATCHALL "ai: ${side} In doInitialRescue" rescues "${err}")
  string(REGEX MATCHALL "ai: ${side} \\[[0-9]+\\] cleanUpCity [0-9]+, '[^']+' Armies [0-9]+ heros [0-9]+ Garrison [0-8]" cleaned "${err}")
  list(LENGTH rescues nr)
  list(LENGTH cleaned nc)
  if(NOT nr EQUAL 1 OR nc LESS 2)
    message(FATAL_ERROR "side ${side}: ${nr} rescue and ${nc} clean-up lines in the first turn's trace")
  endif()
endforeach()

# The sides grow: groups go to the neutral cities and every city's
# production is chosen.
if(NOT err MATCHES "\nai: [0-7] Sending [0-9]+ army\\(s\\) to [0-9]+ '[^']+' " OR NOT err MATCHES "\nai: [0-7] prodCity [0-9]+, '")
  message(FATAL_ERROR "no group sent or no production chosen in the first turn's trace")
endif()

run(1 "" x 0 out err rc)
if(NOT rc EQUAL 2 OR NOT err MATCHES "autoplay: THN3_AUTOPLAY_SUMMARY must be 0 or 1, not \"x\"")
  message(FATAL_ERROR "THN3_AUTOPLAY_SUMMARY=x: status ${rc}, '${err}'")
endif()
