# The play harness on the real program: THN3_AUTOPLAY=N thn3 -a -s"NAME"
# plays NAME headless with every side on the computer and prints one line.
#   - TWINFENA for 5 turns: turns=5 and the golden line
#     (tests/e2e/golden/autoplay_twinfena.txt; THN3_UPDATE_GOLDEN=1 writes it
#     anew); the same seed twice gives the same line (the second time with
#     a player's option files, which the harness neither reads nor writes),
#     another seed another checksum;
#   - GRANDVEL plays 3 turns within the time-out;
#   - TWINFENA, seed 7, played to its end, is won before turn 100;
#   - a bad name, an N below 1 and a stalled run (a side the command line
#     hands to a player who never ends its turn) fail with their reasons;
#   - a script's screen gate still holds under the harness.
# -DTHN3 the program, -DGAME the kit's game folder, -DWORK a scratch folder,
# -DGOLDEN the golden file.

include(${CMAKE_CURRENT_LIST_DIR}/run_limit.cmake)

file(REMOVE_RECURSE ${WORK})
file(COPY ${GAME}/ DESTINATION ${WORK})
file(WRITE ${WORK}/INTRO.INI "1")

# run(<seed> <turns> <out> <err> <rc> ARGS...): one run, bounded in time.
function(run seed turns out_var err_var rc_var)
  set(ENV{THN3_PLATFORM} headless)
  set(ENV{THN3_SEED} ${seed})
  set(ENV{THN3_AUTOPLAY} ${turns})
  run_limit(limit 60)
  execute_process(COMMAND ${THN3} ${ARGN} WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${limit})
  unset(ENV{THN3_AUTOPLAY})
  unset(ENV{THN3_SCRIPT})
  message("THN3_SEED=${seed} THN3_AUTOPLAY=${turns} thn3 ${ARGN}: status ${rc}\n  out: ${out}  err: ${err}")
  set(${out_var} "${out}" PARENT_SCOPE)
  set(${err_var} "${err}" PARENT_SCOPE)
  set(${rc_var} "${rc}" PARENT_SCOPE)
endfunction()

set(line_re "^autoplay: scenario=([A-Z]+) turns=([0-9]+) winner=(-1|[0-7]) checksum=([0-9A-F]+)\n$")

# A good run: status 0 and standard output exactly one line of the form.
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
  string(LENGTH "${CMAKE_MATCH_4}" digits)
  if(NOT digits EQUAL 8)
    message(FATAL_ERROR "the checksum is not 8 hex digits: '${out}'")
  endif()
endfunction()

# A failure: non-zero status, the reason on standard error, no line.
function(expect_failure out err rc reason_re)
  if(rc EQUAL 0 OR NOT rc MATCHES "^[0-9]+$")
    message(FATAL_ERROR "the run should have failed, status '${rc}'")
  endif()
  if(NOT err MATCHES "${reason_re}")
    message(FATAL_ERROR "standard error does not give the reason (${reason_re}): '${err}'")
  endif()
  if(out MATCHES "autoplay: scenario=")
    message(FATAL_ERROR "a failed run printed the harness's line: '${out}'")
  endif()
endfunction()

# TWINFENA, 5 turns: the golden line, twice alike; another seed differs.
run(7 5 first err rc -a "-sTWINFENA")
expect_line("${first}" "${rc}" TWINFENA 5)
if("$ENV{THN3_UPDATE_GOLDEN}" STREQUAL "1")
  file(WRITE ${GOLDEN} "${first}")
  message("wrote ${GOLDEN}")
endif()
if(NOT EXISTS ${GOLDEN})
  message(FATAL_ERROR "no golden line ${GOLDEN} (THN3_UPDATE_GOLDEN=1 writes it)")
endif()
file(READ ${GOLDEN} golden)
if(NOT first STREQUAL golden)
  message(FATAL_ERROR "TWINFENA, seed 7, 5 turns: '${first}' differs from the golden '${golden}'")
endif()
# The harness neither writes the option files nor reads a player's.
foreach(f OPTIONS.DAT OPT101.DAT)
  if(EXISTS ${WORK}/DATA/${f})
    message(FATAL_ERROR "the harness wrote DATA/${f}")
  endif()
endforeach()
string(REPEAT "7" 42 player_options)
string(REPEAT "5" 24 player_extra)
file(WRITE ${WORK}/DATA/OPTIONS.DAT "${player_options}")
file(WRITE ${WORK}/DATA/OPT101.DAT "${player_extra}")
run(7 5 again err rc -a "-sTWINFENA")
if(NOT again STREQUAL first)
  message(FATAL_ERROR "the same seed gave two lines (the second with a player's option files): '${first}' and '${again}'")
endif()
file(READ ${WORK}/DATA/OPTIONS.DAT kept)
if(NOT kept STREQUAL player_options)
  message(FATAL_ERROR "the harness changed the player's DATA/OPTIONS.DAT")
endif()
file(REMOVE ${WORK}/DATA/OPTIONS.DAT ${WORK}/DATA/OPT101.DAT)
run(8 5 other err rc -a "-sTWINFENA")
expect_line("${other}" "${rc}" TWINFENA 5)
string(REGEX REPLACE ".*checksum=" "" sum7 "${first}")
string(REGEX REPLACE ".*checksum=" "" sum8 "${other}")
if(sum7 STREQUAL sum8)
  message(FATAL_ERROR "seeds 7 and 8 gave the same checksum ${sum7}")
endif()

# The largest sample, 3 turns, inside this run's time-out.
run(7 3 out err rc -a "-sGRANDVEL")
expect_line("${out}" "${rc}" GRANDVEL 3)

# TWINFENA, seed 7, played to its end: the heroes end the quests they reach
# and go on, so one side wins well before turn 100.
run(7 100 whole err rc -a "-sTWINFENA")
if(NOT rc EQUAL 0 OR NOT whole MATCHES "${line_re}")
  message(FATAL_ERROR "TWINFENA, seed 7, to its end: not a harness line (status ${rc}): '${whole}'")
endif()
if(CMAKE_MATCH_2 GREATER_EQUAL 100 OR CMAKE_MATCH_3 STREQUAL "-1")
  message(FATAL_ERROR "TWINFENA, seed 7, is not won before turn 100: '${whole}'")
endif()

# Failures and their reasons.
run(7 3 out err rc -a "-sNOSUCH")
expect_failure("${out}" "${err}" "${rc}" "autoplay: scenario \"NOSUCH\" is not there: no folder SCENARIO.NOSUCH")
run(7 3 out err rc -a "-sTWINFENATWINFENA")
expect_failure("${out}" "${err}" "${rc}" "autoplay: the scenario name \"TWINFENATWINFENA\" is refused")
foreach(turns 0 -2 x)
  run(7 ${turns} out err rc -a "-sTWINFENA")
  expect_failure("${out}" "${err}" "${rc}" "autoplay: THN3_AUTOPLAY must be a number of turns from 1 to 32767")
endforeach()
run(7 3 out err rc)
expect_failure("${out}" "${err}" "${rc}" "no scenario was named")
# Side 0 goes to a player here, who never ends the turn: the watchdog ends it.
run(7 3 out err rc -a "-sTWINFENA" -side=0)
expect_failure("${out}" "${err}" "${rc}" "autoplay: stalled: side 0 has held turn 1 for [0-9]+ ms")
if(NOT rc EQUAL 4)
  message(FATAL_ERROR "a stalled run ends with status 4, not ${rc}")
endif()

# Ctrl+P (char 16) and the player control screen hand that side to the
# computer: its turn ends at once and the run goes on to its end.
# (The turn banner of side 0 is closed and its first turn's introduction
# settled past first.)
file(WRITE ${WORK}/handover.txt "screen 14 20000\nwait 100\nchar 32\nsettle 10 20000\nwait 3000\nsettle 10 20000\nwait 300\nchar 16\nscreen 109 10000\nwait 200\ncontrol 30\nwait 100\ncontrol 2\n")
set(ENV{THN3_SCRIPT} ${WORK}/handover.txt)
run(7 3 out err rc -a "-sTWINFENA" -side=0)
expect_line("${out}" "${rc}" TWINFENA 3)

# Scripts still drive the run: a gate on a screen that never comes up fails
# it (the virtual clock runs by itself), one on the main game screen holds.
file(WRITE ${WORK}/never.txt "screen 99 2000\nkey 32\n")
set(ENV{THN3_SCRIPT} ${WORK}/never.txt)
run(7 3 out err rc -a "-sTWINFENA" -side=0)
if(NOT rc EQUAL 3 OR NOT err MATCHES "screen 99 not on top after 2000 ms")
  message(FATAL_ERROR "the script's gate did not fail the run (status ${rc})")
endif()
file(WRITE ${WORK}/main.txt "screen 10 2000\nwait 100\nmove 5 5\n")
set(ENV{THN3_SCRIPT} ${WORK}/main.txt)
run(7 5 out err rc -a "-sTWINFENA")
if(NOT out STREQUAL first)
  message(FATAL_ERROR "a script that moves the pointer changed the game: '${out}'")
endif()
