# run_editor(<label> <seconds> <dir> <script line>...): thn3ed (${THN3ED})
# once in <dir> on the script's lines (written to ${WORK}/editor.txt and
# given as THN3_SCRIPT), at most <seconds> (scaled as run_limit scales
# it); prints what it wrote and fails the test, naming <label>, when it
# exits with anything but 0 (3: a scripted screen or control never came).
include(${CMAKE_CURRENT_LIST_DIR}/run_limit.cmake)

function(run_editor label seconds dir)
  string(CONCAT script ${ARGN})
  file(WRITE ${WORK}/editor.txt "${script}")
  set(ENV{THN3_SCRIPT} ${WORK}/editor.txt)
  run_limit(limit ${seconds})
  execute_process(COMMAND ${THN3ED} WORKING_DIRECTORY ${dir}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${limit})
  unset(ENV{THN3_SCRIPT})
  message("${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${label}: thn3ed exited with ${rc}")
  endif()
endfunction()
