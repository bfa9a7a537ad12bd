# The game plays the scenarios the editor wrote as it plays the kit's: the
# editor's round-trip test loads every sample and writes it back, keeping
# each written folder's files; then for each sample THN3_AUTOPLAY=2 thn3
# -a -s"NAME", with one seed, prints the same line in a game folder whose
# scenario holds the written files as in the kit's own.
# -DTHN3 the program, -DEDITOR_TESTS the editor's test program, -DSOURCE the
# source tree, -DGAME the kit's game folder, -DWORK a scratch folder.

include(${CMAKE_CURRENT_LIST_DIR}/harness_run.cmake)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/tests ${WORK}/edited)
set(ENV{THN3_SOURCE_DIR} ${SOURCE})
set(ENV{THN3_PLATFORM} headless)
set(ENV{THN3_EDITED_OUT} ${WORK}/edited)
run_limit(limit 600)
execute_process(COMMAND ${EDITOR_TESTS} --gtest_filter=RoundTrip.EveryKitScenarioComesBackAsItWas
  WORKING_DIRECTORY ${WORK}/tests RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT ${limit})
unset(ENV{THN3_EDITED_OUT})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the editor's round trip failed (${rc}):\n${out}")
endif()

file(GLOB samples RELATIVE ${WORK}/edited ${WORK}/edited/*)
list(LENGTH samples count)
if(count LESS 8)
  message(FATAL_ERROR "the round trip kept ${count} written folders, not 8: ${samples}")
endif()

set(line_re "^autoplay: scenario=([A-Z]+) turns=2 winner=(-1|[0-7]) checksum=([0-9A-F]+)\n$")
set(edited ${WORK}/edited)
file(COPY ${GAME}/ DESTINATION ${WORK}/game)
file(WRITE ${WORK}/game/INTRO.INI "1")
set(WORK ${WORK}/game)
foreach(sample IN LISTS samples)
  harness_run("kit ${sample}" kit err rc ENV THN3_SEED=5 THN3_AUTOPLAY=2 ARGS -a "-s${sample}")
  set(kit_rc ${rc})
  file(GLOB written ${edited}/${sample}/*)
  file(COPY ${written} DESTINATION ${WORK}/SCENARIO/${sample})
  harness_run("edited ${sample}" edited err rc ENV THN3_SEED=5 THN3_AUTOPLAY=2 ARGS -a "-s${sample}")
  # The kit's files back for the next runs.
  file(COPY ${GAME}/SCENARIO/${sample}/ DESTINATION ${WORK}/SCENARIO/${sample})
  if(NOT rc STREQUAL kit_rc OR NOT edited STREQUAL kit)
    message(FATAL_ERROR "${sample}: the written folder plays '${edited}' (status ${rc}), the kit's '${kit}' (status ${kit_rc})")
  endif()
  if(kit_rc EQUAL 0 AND NOT kit MATCHES "${line_re}")
    message(FATAL_ERROR "${sample}: not one line of the harness: '${kit}'")
  endif()
endforeach()
