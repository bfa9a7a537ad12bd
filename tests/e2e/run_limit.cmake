# run_limit(<var> <seconds>): the hang guard of one run of a program inside
# an end-to-end script, <seconds> times THN3_TIMEOUT_SCALE (which ctest hands
# in as -DTIMEOUT_PERMILLE, the scale in thousandths).
function(run_limit var seconds)
  if(NOT DEFINED TIMEOUT_PERMILLE)
    set(TIMEOUT_PERMILLE 1000)
  endif()
  math(EXPR scaled "(${seconds} * ${TIMEOUT_PERMILLE} + 999) / 1000")
  set(${var} ${scaled} PARENT_SCOPE)
endfunction()
