# The play harness's choices of how the computer plays:
#   - THN3_AUTOPLAY_KIND=0, 1 and 2 (the control every side is handed) on
#     TWINFENA and GRANDVEL for 5 turns: one line per run, the same seed
#     twice the same line, and no two kinds alike on a scenario;
#   - THN3_AUTOPLAY_TRACE=1 writes "ai: S Real AI Player this S view V" once
#     per computer side and turn on standard error, and THN3_AUTOPLAY_PASS
#     names sides that only start their turns: none of their lines;
#   - a side that only passes loses TWINFENA to the other within 60 turns;
#   - bad values of the three end the run with status 2 and the reason.
# -DTHN3 the program, -DGAME the kit's game folder, -DWORK a scratch folder.

cmake_policy(SET CMP0057 NEW)  # if(... IN_LIST ...)
include(${CMAKE_CURRENT_LIST_DIR}/harness_run.cmake)

file(REMOVE_RECURSE ${WORK})
file(COPY ${GAME}/ DESTINATION ${WORK})
file(WRITE ${WORK}/INTRO.INI "1")

# run(<seed> <turns> <kind> <pass> <trace> <out> <err> <rc> ARGS...)
macro(run seed turns kind pass trace out_var err_var rc_var)
  harness_run("THN3_SEED=${seed} THN3_AUTOPLAY=${turns} KIND=${kind} PASS=${pass} TRACE=${trace} thn3 ${ARGN}"
    ${out_var} ${err_var} ${rc_var}
    ENV THN3_PLATFORM=headless THN3_SEED=${seed} THN3_AUTOPLAY=${turns} "THN3_AUTOPLAY_KIND=${kind}"
        "THN3_AUTOPLAY_PASS=${pass}" "THN3_AUTOPLAY_TRACE=${trace}"
    ARGS ${ARGN})
endmacro()

set(line_re "^autoplay: scenario=([A-Z]+) turns=([0-9]+) winner=(-1|[0-7]) checksum=([0-9A-F]+)\n$")

function(expect_line out rc scenario turns)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the run of ${scenario} ended with ${rc}, not 0")
  endif()
  if(NOT out MATCHES "${line_re}")
    message(FATAL_ERROR "standard output is not one line of the harness: '${out}'")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL "${scenario}" OR NOT CMAKE_MATCH_2 STREQUAL "${turns}")
    message(FATAL_ERROR "expected scenario=${scenario} turns=${turns}: '${out}'")
  endif()
endfunction()

# Each kind, twice with one seed: one line, the same both times; the kinds'
# lines differ from one another.
foreach(scenario TWINFENA GRANDVEL)
  set(lines "")
  foreach(kind 0 1 2)
    run(7 5 ${kind} "" "" first err rc -a "-s${scenario}")
    expect_line("${first}" "${rc}" ${scenario} 5)
    run(7 5 ${kind} "" "" again err rc -a "-s${scenario}")
    if(NOT again STREQUAL first)
      message(FATAL_ERROR "${scenario}, kind ${kind}: the same seed gave '${first}' and '${again}'")
    endif()
    if(first IN_LIST lines)
      message(FATAL_ERROR "${scenario}, kind ${kind} gave the line of another kind: '${first}'")
    endif()
    list(APPEND lines "${first}")
  endforeach()
endforeach()

# The default kind is 2.
run(7 5 "" "" "" default err rc -a "-sTWINFENA")
run(7 5 2 "" "" two err rc -a "-sTWINFENA")
if(NOT default STREQUAL two)
  message(FATAL_ERROR "without THN3_AUTOPLAY_KIND the run differs from kind 2: '${default}', '${two}'")
endif()

# The trace: one "Real AI Player" line per computer side and turn, the
# passing side none; the line on standard output as it always is.
run(7 3 2 "" 1 out err rc -a "-sTWINFENA")
expect_line("${out}" "${rc}" TWINFENA 3)
string(REGEX MATCHALL "ai: ([0-7]) Real AI Player this ([0-7]) view" all "${err}")
list(LENGTH all played)
if(played EQUAL 0)
  message(FATAL_ERROR "no trace line on standard error: '${err}'")
endif()
set(sides "")
foreach(line IN LISTS all)
  string(REGEX MATCH "ai: ([0-7]) Real AI Player this ([0-7])" m "${line}")
  if(NOT CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_2)
    message(FATAL_ERROR "a trace line of side ${CMAKE_MATCH_1} names side ${CMAKE_MATCH_2}")
  endif()
  list(APPEND sides ${CMAKE_MATCH_1})
endforeach()
list(REMOVE_DUPLICATES sides)
list(LENGTH sides nsides)
math(EXPR expected "${nsides} * 3")
if(NOT played EQUAL expected)
  message(FATAL_ERROR "${played} trace lines for ${nsides} sides and 3 turns")
endif()
list(GET sides 0 passer)
run(7 3 2 "${passer}" 1 out err rc -a "-sTWINFENA")
expect_line("${out}" "${rc}" TWINFENA 3)
if(err MATCHES "ai: ${passer} Real AI Player")
  message(FATAL_ERROR "the passing side ${passer} played: '${err}'")
endif()
string(REGEX MATCHALL "ai: [0-7] Real AI Player" left "${err}")
list(LENGTH left nleft)
math(EXPR expected "(${nsides} - 1) * 3")
if(NOT nleft EQUAL expected)
  message(FATAL_ERROR "with side ${passer} passing, ${nleft} trace lines, not ${expected}")
endif()

# The computer plays to win: against a side that only passes, the other
# side of TWINFENA takes every city well inside 60 turns.
foreach(case "0;1" "1;0")
  list(GET case 0 passing)
  list(GET case 1 winner)
  run(1 60 2 "${passing}" "" out err rc -a "-sTWINFENA")
  if(NOT rc EQUAL 0 OR NOT out MATCHES "^autoplay: scenario=TWINFENA turns=([0-9]+) winner=${winner} ")
    message(FATAL_ERROR "with side ${passing} passing, side ${winner} did not win: '${out}'")
  endif()
endforeach()

# Bad values: status 2 and the reason.
foreach(bad "KIND;3;THN3_AUTOPLAY_KIND must be 0, 1 or 2" "PASS;8;THN3_AUTOPLAY_PASS must name sides"
            "PASS;1,,2;THN3_AUTOPLAY_PASS must name sides" "TRACE;yes;THN3_AUTOPLAY_TRACE must be 0 or 1")
  list(GET bad 0 which)
  list(GET bad 1 value)
  list(GET bad 2 reason)
  set(kind "")
  set(pass "")
  set(trace "")
  string(TOLOWER ${which} var)
  set(${var} "${value}")
  run(7 3 "${kind}" "${pass}" "${trace}" out err rc -a "-sTWINFENA")
  if(NOT rc EQUAL 2 OR NOT err MATCHES "${reason}" OR out MATCHES "autoplay: scenario=")
    message(FATAL_ERROR "${which}=${value}: status ${rc}, '${err}'")
  endif()
endforeach()
