# Ctrl+R (character 18) on the main game screen opens the rules screen
# (screen 132) over it; the screenshot key saves it and Escape closes it
# again. thn3 -a -s"TWINFEN" starts the game headless with a RULES file of
# its own; a gate that is not reached ends the run with status 3.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)

set(ENV{THN3_PLATFORM} headless)
set(ENV{THN3_SEED} 7)
file(REMOVE_RECURSE ${WORK})
file(COPY ${GAME}/ DESTINATION ${WORK})
file(WRITE ${WORK}/INTRO.INI "1")
file(WRITE ${WORK}/RULES.INI "[HEROES]\r\nFirstHeroCost=2d100+50\r\n[COMBAT]\r\nFinalBonusLimit=-20,20\r\n")
file(WRITE ${WORK}/script.txt "${TO_FIRST_TURN}wait 200\nchar 18\nscreen 132 2000\nwait 100\nchar 19\nwait 100\nchar 27\nscreen 10 2000\n")
set(ENV{THN3_SCRIPT} ${WORK}/script.txt)
run_game("the rules screen did not open on Ctrl+R or did not close on Escape" 60 ${WORK} -a "-sTWINFEN" "-rules=RULES.INI")
if(NOT out MATCHES "main game screen opened")
  message(FATAL_ERROR "the game did not reach the main screen")
endif()
if(NOT EXISTS ${WORK}/SCR_0000.BMP)
  message(FATAL_ERROR "the screenshot key saved nothing on the rules screen")
endif()
