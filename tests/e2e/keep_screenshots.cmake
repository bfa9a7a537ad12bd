# keep_screenshots(FOLDER WHAT NAME...): the screenshots a run saved in
# FOLDER (SCR_*.BMP, in the order taken) are kept under ${SHOTS} as the
# names given, one each; any other count fails the test, saying WHAT.
function(keep_screenshots folder what)
  file(GLOB shots ${folder}/SCR_*.BMP)
  list(SORT shots)
  list(LENGTH shots count)
  list(LENGTH ARGN want)
  if(NOT count EQUAL want)
    message(FATAL_ERROR "${what}: ${count} screenshots were saved, not ${want}")
  endif()
  foreach(shot name IN ZIP_LISTS shots ARGN)
    file(COPY_FILE ${shot} ${SHOTS}/${name})
  endforeach()
endfunction()
