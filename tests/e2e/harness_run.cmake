# harness_run(<label> <out> <err> <rc> [LIMIT <seconds>] ENV <NAME=value>...
# ARGS <arg>...): thn3 once in ${WORK} with the arguments given and each
# NAME=value in its environment for this run alone (an empty value: NAME
# unset), at most 120 seconds (scaled as run_limit scales it), or LIMIT
# seconds scaled, without run_limit's floor, where a quick end is what the
# run checks. Prints "<label>: status N" and
# what it wrote on standard output, and sets <out>, <err> and <rc> in the
# caller to its standard output, standard error and exit status; unlike
# run_game it leaves the status to the caller (the play harness's bad
# settings end a run with 2).
include(${CMAKE_CURRENT_LIST_DIR}/run_limit.cmake)

function(harness_run label out_var err_var rc_var)
  cmake_parse_arguments(PARSE_ARGV 4 RUN "" "LIMIT" "ENV;ARGS")
  set(names "")
  foreach(pair IN LISTS RUN_ENV)
    string(FIND "${pair}" "=" at)
    string(SUBSTRING "${pair}" 0 ${at} name)
    math(EXPR from "${at} + 1")
    string(SUBSTRING "${pair}" ${from} -1 value)
    set(ENV{${name}} "${value}")
    list(APPEND names ${name})
  endforeach()
  if(DEFINED RUN_LIMIT)
    if(NOT DEFINED TIMEOUT_PERMILLE)
      set(TIMEOUT_PERMILLE 1000)
    endif()
    math(EXPR limit "(${RUN_LIMIT} * ${TIMEOUT_PERMILLE} + 999) / 1000")
  else()
    run_limit(limit 120)
  endif()
  execute_process(COMMAND ${THN3} ${RUN_ARGS} WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${limit})
  foreach(name IN LISTS names)
    unset(ENV{${name}})
  endforeach()
  message("${label}: status ${rc}\n  out: ${out}")
  set(${out_var} "${out}" PARENT_SCOPE)
  set(${err_var} "${err}" PARENT_SCOPE)
  set(${rc_var} "${rc}" PARENT_SCOPE)
endfunction()
