# The play harness on generated worlds: thn3 -a -rm -rsS -rdD -ri1 with every
# side on the computer, for each size S of -DSIZES and seed D of -DSEEDS
# (comma-separated), ends within 500 turns, with one winner (0-7) or the
# realms left all at peace (-1, the game's shared end), and the harness's
# line naming the world; the first world played again gives the very same
# line.
# -DTHN3 the program, -DGAME the kit's game folder, -DWORK a scratch folder.

include(${CMAKE_CURRENT_LIST_DIR}/run_limit.cmake)
string(REPLACE "," ";" SIZES "${SIZES}")
string(REPLACE "," ";" SEEDS "${SEEDS}")

file(REMOVE_RECURSE ${WORK})
file(COPY ${GAME}/ DESTINATION ${WORK})

function(play size seed out_var)
  set(ENV{THN3_PLATFORM} headless)
  set(ENV{THN3_SEED} 1)
  set(ENV{THN3_AUTOPLAY} 500)
  run_limit(limit 900)
  execute_process(COMMAND ${THN3} -a -rm -rs${size} -rd${seed} -ri1 WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${limit})
  unset(ENV{THN3_AUTOPLAY})
  string(STRIP "${out}" out)
  message("size ${size} seed ${seed}: ${out}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "size ${size} seed ${seed}: status ${rc}, '${err}'")
  endif()
  if(NOT out MATCHES "^autoplay: scenario=NewWorld turns=([0-9]+) winner=(-1|[0-7]) checksum=[0-9A-F]+$")
    message(FATAL_ERROR "size ${size} seed ${seed}: no end within 500 turns: '${out}'")
  endif()
  if(NOT CMAKE_MATCH_1 LESS 500)
    message(FATAL_ERROR "size ${size} seed ${seed}: the game took ${CMAKE_MATCH_1} turns")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

set(first "")
foreach(size IN LISTS SIZES)
  foreach(seed IN LISTS SEEDS)
    play(${size} ${seed} line)
    if(first STREQUAL "")
      set(first "${line}")
      list(GET SIZES 0 first_size)
      list(GET SEEDS 0 first_seed)
    endif()
  endforeach()
endforeach()
play(${first_size} ${first_seed} again)
if(NOT again STREQUAL first)
  message(FATAL_ERROR "the same world played twice gave '${first}' and then '${again}'")
endif()
