# yard_scenario(<NAME>): the scenario ${YARD} (a .kit source of the test's
# own) written by thn3kit (${KIT}) into the game folder ${WORK}/game, from a
# copy of the kit's sources (${DATA}) with it as the one sample; the test
# fails when thn3kit does not write SCENARIO/<NAME>.
include(${CMAKE_CURRENT_LIST_DIR}/run_limit.cmake)

function(yard_scenario name)
  file(COPY ${DATA}/ DESTINATION ${WORK}/data)
  file(GLOB samples ${WORK}/data/scenarios/*.kit)
  file(REMOVE ${samples})
  file(COPY ${YARD} DESTINATION ${WORK}/data/scenarios)
  run_limit(limit 60)
  execute_process(COMMAND ${KIT} scenarios ${WORK}/data ${WORK}/game
    RESULT_VARIABLE rc OUTPUT_VARIABLE o ERROR_VARIABLE e TIMEOUT ${limit})
  if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/game/SCENARIO/${name}/SCENARIO.DAT)
    message(FATAL_ERROR "thn3kit did not write ${name}: status ${rc}\n${o}${e}")
  endif()
endfunction()
