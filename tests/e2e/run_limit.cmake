# run_limit(<var> <seconds>): the hang guard of one run of a program inside
# an end-to-end script, <seconds> times THN3_TIMEOUT_SCALE (which ctest hands
# in as -DTIMEOUT_PERMILLE, the scale in thousandths).
#
# A guard only catches a run that never ends: it is never shorter than
# 300 s before the scale, whatever <seconds> the script names. A scripted
# run takes seconds (its waits count on the headless virtual clock), and
# under the sanitizers on two busy cores rarely half a minute, so the floor
# is ten times that and more; a script names more for a run that plays many
# turns.
function(run_limit var seconds)
  if(NOT DEFINED TIMEOUT_PERMILLE)
    set(TIMEOUT_PERMILLE 1000)
  endif()
  if(seconds LESS 300)
    set(seconds 300)
  endif()
  math(EXPR scaled "(${seconds} * ${TIMEOUT_PERMILLE} + 999) / 1000")
  set(${var} ${scaled} PARENT_SCOPE)
endfunction()
