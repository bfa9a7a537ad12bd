# The intro as a player meets it, headless. On a fresh game folder it plays
# before the main menu; a frame is kept (intro_frame.bmp) and Escape cuts it
# short, the menu is kept after it (intro_after.bmp). With INTRO.INI, or
# VIDEO.INI "0", it does not play; VIDEO.INI "1" plays lo_GRINTRO.SMK to its
# end, and a click stops the full one. A broken video file only skips it.
# -DTHN3 the program, -DGAME the kit's game folder, -DWORK a scratch folder,
# -DSHOTS the screenshot folder.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)
set(RUN_QUIET ON)

# run_intro(<label> <script>): a fresh folder without INTRO.INI, then ARGN
# files written into it as "NAME=TEXT"; the run's output in `log`.
function(run_intro label script)
  fresh_game_folder()
  file(REMOVE ${WORK}/game/INTRO.INI)
  foreach(entry IN LISTS ARGN)
    string(REGEX REPLACE "=.*" "" name "${entry}")
    string(REGEX REPLACE "^[^=]*=" "" text "${entry}")
    file(WRITE ${WORK}/game/${name} "${text}")
  endforeach()
  file(WRITE ${WORK}/script.txt "${script}")
  set(ENV{THN3_SCRIPT} ${WORK}/script.txt)
  run_game("${label}" 60 ${WORK}/game)
  set(log "${out}${err}" PARENT_SCOPE)
endfunction()

# A frame midway, Escape, then the menu.
run_intro("the intro cut short" "wait 1500\nchar 19\nwait 100\nchar 27\nscreen 1 10000\nwait 500\nchar 19\nwait 200\nclose\n")
if(NOT log MATCHES "video: GRINTRO.SMK plays \\(320x200, 30 frames, flags 151\\)\nvideo: GRINTRO.SMK ended after ([0-9]+) frames \\(stopped\\)")
  message(FATAL_ERROR "the intro did not play and stop on Escape\n${log}")
endif()
if(NOT CMAKE_MATCH_1 LESS 30)
  message(FATAL_ERROR "Escape did not cut the intro short: ${CMAKE_MATCH_1} frames\n${log}")
endif()
keep_screenshots(${WORK}/game "the intro" intro_frame.bmp intro_after.bmp)

# Not again once seen, nor when videos are off.
foreach(case "INTRO.INI=1" "VIDEO.INI=0\r\n")
  run_intro("no intro with ${case}" "screen 1 10000\nwait 200\nclose\n" "${case}")
  if(log MATCHES "video: GRINTRO")
    message(FATAL_ERROR "the intro played with ${case}\n${log}")
  endif()
endforeach()

# The low setting plays the small file to its end; a click stops the full one.
run_intro("the low intro" "screen 1 20000\nwait 200\nclose\n" "VIDEO.INI=1\r\n")
if(NOT log MATCHES "video: lo_GRINTRO.SMK plays \\(160x100, 30 frames, flags 151\\)\nvideo: lo_GRINTRO.SMK ended after 30 frames\n")
  message(FATAL_ERROR "VIDEO.INI 1 did not play lo_GRINTRO.SMK to its end\n${log}")
endif()
run_intro("the intro clicked away" "wait 1000\nclick 320 240\nscreen 1 10000\nwait 200\nclose\n")
if(NOT log MATCHES "video: GRINTRO.SMK ended after [0-9]+ frames \\(stopped\\)")
  message(FATAL_ERROR "a click did not stop the intro\n${log}")
endif()

# A video file that is not one only skips the intro.
run_intro("a broken intro" "screen 1 10000\nwait 200\nclose\n" "VIDEO/GRINTRO.SMK=SMK2 and then nothing of use")
if(NOT log MATCHES "main menu: the intro GRINTRO.SMK is not played")
  message(FATAL_ERROR "the broken intro was not skipped\n${log}")
endif()
