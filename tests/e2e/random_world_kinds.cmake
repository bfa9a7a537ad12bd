# The nine special kinds chosen on the random world page in the real
# program, headless with seeded dice at 640 wide: Random World on the main
# menu (button 3) opens page 5 (screen 56); the smallest size (radio 9),
# Kind (35) pressed K times, Ctrl+S shoots the page with the kind's name,
# Generate (6) writes the world and opens the set-up screen (7), shot too.
# Each world's folder holds what its kind writes (and the plain world,
# pressed round to kind 0 by ten presses, none of it):
#   1 Utopia: the city "Utopia" and its guards (ARMY.INI);
#   2 and 6 a realm, 8 the central pair, 9 north against south: DIPLOM.INI
#     of 28 relations, and for 6, 8 and 9 the armies;
#   3 heroes (HERO.INI), 4 artefacts (ITEM.INI, ITEM.DAT's "artwhite", their
#   heroes in HERO.INI),
#   5 alliances (DIPLOM.INI, ARMY.INI), 7 clustered capitals (HERO.INI,
#   ARMY.INI).
# The shots are kept as random_world_kind_K and random_world_kind_K_setup.

cmake_policy(SET CMP0057 NEW)  # if(... IN_LIST ...)
include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_limit.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screen_size.cmake)

fresh_game_folder()
screen_size_for_run("640 480")

set(writes_1 ARMY.INI)
set(writes_2 DIPLOM.INI)
set(writes_3 HERO.INI)
set(writes_4 HERO.INI ITEM.INI)
set(writes_5 DIPLOM.INI ARMY.INI)
set(writes_6 DIPLOM.INI ARMY.INI)
set(writes_7 HERO.INI ARMY.INI)
set(writes_8 DIPLOM.INI ARMY.INI)
set(writes_9 DIPLOM.INI ARMY.INI)
set(kind_files DIPLOM.INI HERO.INI ARMY.INI ITEM.INI)

# The first short of a file, little-endian.
function(first_short file out_var)
  file(READ ${file} hex LIMIT 2 HEX)
  string(SUBSTRING "${hex}" 0 2 lo)
  string(SUBSTRING "${hex}" 2 2 hi)
  math(EXPR value "0x${hi}${lo}")
  set(${out_var} ${value} PARENT_SCOPE)
endfunction()

foreach(kind 1 2 3 4 5 6 7 8 9 10)
  file(REMOVE_RECURSE ${WORK}/game/RANDSCEN)
  file(GLOB old ${WORK}/game/SCR_*.BMP)
  if(old)
    file(REMOVE ${old})
  endif()
  string(REPEAT "control 35\nwait 150\n" ${kind} presses)
  file(WRITE ${WORK}/script.txt
    "screen 1 5000\nwait 300\ncontrol 3\nscreen 56 3000\nwait 300\ncontrol 9\nwait 200\n${presses}"
    "char 19\nwait 200\ncontrol 6\nscreen 7 60000\nwait 300\nchar 19\nwait 300\n")
  set(ENV{THN3_SCRIPT} ${WORK}/script.txt)
  run_limit(limit 90)
  execute_process(COMMAND ${THN3} WORKING_DIRECTORY ${WORK}/game
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${limit})
  math(EXPR shown "${kind} % 10")
  message("kind ${shown}:\n${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "kind ${shown}: thn3 exited with ${rc}: the page or the set-up screen did not open as scripted")
  endif()
  set(world ${WORK}/game/RANDSCEN/NewWorld)
  if(NOT out MATCHES "random world: NewWorld generated" OR NOT EXISTS ${world}/MAP.DAT)
    message(FATAL_ERROR "kind ${shown}: Generate wrote no world")
  endif()
  foreach(f IN LISTS kind_files)
    set(want FALSE)
    if(f IN_LIST writes_${shown})
      set(want TRUE)
    endif()
    if(want AND NOT EXISTS ${world}/${f})
      message(FATAL_ERROR "kind ${shown}: the world has no ${f}")
    elseif(NOT want AND EXISTS ${world}/${f})
      message(FATAL_ERROR "kind ${shown}: the world has a ${f} its kind does not write")
    endif()
  endforeach()
  if(EXISTS ${world}/DIPLOM.INI)
    first_short(${world}/DIPLOM.INI relations)
    if(NOT relations EQUAL 28)
      message(FATAL_ERROR "kind ${shown}: DIPLOM.INI holds ${relations} relations, not 28")
    endif()
  endif()
  if(shown EQUAL 1)
    file(STRINGS ${world}/CITY.DAT utopia REGEX "Utopia")
    if(NOT utopia)
      message(FATAL_ERROR "kind 1: no city is named Utopia")
    endif()
  elseif(shown EQUAL 4)
    file(STRINGS ${world}/ITEM.DAT art REGEX "artwhite")
    if(NOT art)
      message(FATAL_ERROR "kind 4: ITEM.DAT names no artefact")
    endif()
  endif()
  keep_screenshots(${WORK}/game "kind ${shown} (the page and the set-up screen)"
    random_world_kind_${shown}.bmp random_world_kind_${shown}_setup.bmp)
endforeach()
