# A headless run never waits for a launcher nobody can answer. A game folder
# whose NET.INI asks for a network start (as a lobby start leaves it) opens
# the launcher first; with no script to drive it the run ends at once with
# status 1 and the reason on the standard error, the play harness's runs
# too (a fixed scenario and a random world). A script still drives the
# launcher under the harness: Single Player plays on; a script spent while
# the start choice waits ends the run the same way. A lobby host without
# start=N (nothing would press its Start Game) and a lobby start outside the
# harness without a script (the run would close at once) are refused alike;
# a lobby host with start=N under the harness is not: it waits for its
# players.
#
# Each run has a guard of 30 s (scaled) and no more: the refusals come
# before the engine opens, and a wait is the fault this script looks for
# (save where a wait is what it looks for: 15 s).

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/harness_run.cmake)

fresh_game_folder()
set(WORK ${WORK}/game)
file(WRITE ${WORK}/NET.INI "NET\nYour Game\nAnn\n")
file(WRITE ${WORK}/spent.txt "screen 1101 20000\nwait 200\n")
file(WRITE ${WORK}/single.txt "screen 1101 20000\nwait 200\ncontrol 1001\n")
string(RANDOM LENGTH 4 ALPHABET 0123456789 r)
# Below the system's ephemeral ports, apart from the other network tests'.
math(EXPR port "14000 + ${r} % 6000")
set(host "role=host;address=127.0.0.1:${port};player=Ann;session=Evening")

# expect_refusal(<label> <status> <regex> <harness_run arguments>...)
function(expect_refusal label status regex)
  harness_run("${label}" out err rc LIMIT 30 ${ARGN})
  if(NOT rc STREQUAL "${status}")
    message(FATAL_ERROR "${label}: ended with \"${rc}\", not ${status}:\n${err}")
  endif()
  if(NOT err MATCHES "${regex}")
    message(FATAL_ERROR "${label}: no reason matching \"${regex}\" on the standard error:\n${err}")
  endif()
endfunction()

set(net_ini "NET.INI asks for a network start[^\n]*delete NET.INI, or make its first line SOLO")
expect_refusal("the harness on a scenario" 1 "autoplay: ${net_ini}"
  ENV THN3_AUTOPLAY=20 ARGS -a "-sQUADMERE")
expect_refusal("the harness on a random world" 1 "autoplay: ${net_ini}"
  ENV THN3_AUTOPLAY=20 ARGS -a -rm)
expect_refusal("a plain headless run" 1 "thn3: ${net_ini}" ENV THN3_AUTOPLAY=)
expect_refusal("the harness with a spent script" 1
  "autoplay: the launcher waits for a choice on its page 1 and THN3_SCRIPT has no more input"
  ENV THN3_AUTOPLAY=2 THN3_SCRIPT=spent.txt ARGS -a "-sTWINFEN")
set(ENV{THN3_LOBBY} "${host}")
expect_refusal("a lobby host without start=N" 1 "thn3: THN3_LOBBY's host [^\n]*add start=N")
expect_refusal("a lobby host under the harness without start=N" 1 "autoplay: THN3_LOBBY's host [^\n]*add start=N"
  ENV THN3_AUTOPLAY=2 ARGS -a "-sTWINFEN")
set(ENV{THN3_LOBBY} "${host};start=2")
expect_refusal("a lobby start without a script" 1 "thn3: a headless run without THN3_SCRIPT closes [^\n]*wait")
# Under the harness a lobby host with start=N is not refused: it opens its
# session and waits in its waiting room for the players (none come here),
# until the run's guard ends it.
harness_run("a lobby host under the harness with start=N" out err rc LIMIT 15
  ENV THN3_AUTOPLAY=2 THN3_LOG_LEVEL=0 ARGS -a "-sTWINFEN")
if(rc MATCHES "^[0-9]+$" OR NOT out MATCHES "lobby: hosting \"Evening\"")
  message(FATAL_ERROR "a lobby host under the harness with start=N: ended with \"${rc}\" instead of waiting "
    "for its players:\n${out}${err}")
endif()
unset(ENV{THN3_LOBBY})

harness_run("the harness through Single Player" out err rc LIMIT 120
  ENV THN3_AUTOPLAY=2 THN3_SCRIPT=single.txt ARGS -a "-sTWINFEN")
if(NOT rc EQUAL 0 OR NOT out MATCHES "^autoplay: scenario=TWINFEN turns=2 ")
  message(FATAL_ERROR "the harness through Single Player: status ${rc}:\n${out}${err}")
endif()
