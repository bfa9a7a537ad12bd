# The computer sides explore a hidden map, played by the harness:
#   - QUADMERE with THN3_AUTOPLAY_PRESET=3 (the hidden map), every side of
#     kind 2, seed 2 (no side falls in the 60 turns), 60 turns: the trace
#     shows each side's explorers ("In explore phase - hidden cities H")
#     and, once it has found every city,
#     the whole map revealed to it exactly once ("Explored expose [0]",
#     later turns "[1]"); the harness's line as it always is;
#   - with the default preset (no hidden map) nobody explores;
#   - a bad THN3_AUTOPLAY_PRESET ends the run with status 2 and the reason.
# -DTHN3 the program, -DGAME the kit's game folder, -DWORK a scratch folder.

include(${CMAKE_CURRENT_LIST_DIR}/harness_run.cmake)

file(REMOVE_RECURSE ${WORK})
file(COPY ${GAME}/ DESTINATION ${WORK})
file(WRITE ${WORK}/INTRO.INI "1")

# run(<turns> <preset> <out> <err> <rc>): QUADMERE, seed 2, kind 2, traced.
macro(run turns preset out_var err_var rc_var)
  harness_run("THN3_AUTOPLAY=${turns} THN3_AUTOPLAY_PRESET=${preset}" ${out_var} ${err_var} ${rc_var}
    ENV THN3_PLATFORM=headless THN3_SEED=2 THN3_AUTOPLAY=${turns} THN3_AUTOPLAY_KIND=2
        "THN3_AUTOPLAY_PRESET=${preset}" THN3_AUTOPLAY_TRACE=1
    ARGS -a -sQUADMERE)
endmacro()

set(line_re "^autoplay: scenario=QUADMERE turns=([0-9]+) winner=(-1|[0-7]) checksum=([0-9A-F]+)\n$")

run(60 3 out err rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "${line_re}")
  message(FATAL_ERROR "the hidden-map run ended with ${rc}: '${out}'")
endif()
# The sides that played (their "Real AI Player" lines), and for each the
# turn (its count of those lines) on which the whole map was revealed.
# (The trace's lines hold brackets, which would bind a CMake list's items
# together: they become angle brackets first.)
string(REPLACE "[" "<" trace "${err}")
string(REPLACE "]" ">" trace "${trace}")
string(REGEX MATCHALL "ai: [0-7] (Real AI Player this|Explored expose <0>|In explore phase)" lines "${trace}")
set(sides "")
foreach(line IN LISTS lines)
  string(SUBSTRING "${line}" 4 1 s)
  if(line MATCHES "Real AI Player this")
    if(NOT DEFINED turn_${s})
      set(turn_${s} 0)
      set(reveals_${s} 0)
      set(explored_${s} 0)
      list(APPEND sides ${s})
    endif()
    math(EXPR turn_${s} "${turn_${s}} + 1")
  elseif(line MATCHES "Explored expose")
    math(EXPR reveals_${s} "${reveals_${s}} + 1")
    set(revealed_at_${s} ${turn_${s}})
  else()
    set(explored_${s} 1)
  endif()
endforeach()
list(LENGTH sides n)
if(n LESS 2)
  message(FATAL_ERROR "only ${n} computer sides played: '${sides}'")
endif()
foreach(s IN LISTS sides)
  if(NOT explored_${s} EQUAL 1)
    message(FATAL_ERROR "side ${s} sent out no explorers")
  endif()
  if(NOT reveals_${s} EQUAL 1)
    message(FATAL_ERROR "side ${s} had the whole map revealed ${reveals_${s}} times, not once")
  endif()
  message("side ${s}: the whole map revealed in its turn ${revealed_at_${s}}")
endforeach()

# Without the hidden map nobody explores.
run(3 "" out err rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "${line_re}")
  message(FATAL_ERROR "the plain run ended with ${rc}: '${out}'")
endif()
if(err MATCHES "In explore phase|Explored expose")
  message(FATAL_ERROR "a side explored a map that is not hidden")
endif()

# A bad preset.
foreach(bad 5 x 03)
  run(3 ${bad} out err rc)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "THN3_AUTOPLAY_PRESET must be 0, 1, 2, 3 or 4" OR NOT out STREQUAL "")
    message(FATAL_ERROR "THN3_AUTOPLAY_PRESET=${bad}: status ${rc}, '${err}'")
  endif()
endforeach()
