# thn3 -a -s"TWINFEN" headless with the delivered KEYS.T3: once the main game
# screen is on top, typed 't' (chat, which opens only in a network game) and
# 'P' (players, which opens only in a game played by e-mail) reach their map
# commands 52 and 62, and '!' (a stack shortcut) runs none. Without KEYS.T3
# no key runs a command.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)

function(run_keys dir out_var)
  file(WRITE ${dir}/keys.script "${TO_FIRST_TURN}wait 300\nchar 116\nchar 80\nchar 33\nwait 300\n")
  set(ENV{THN3_PLATFORM} headless)
  set(ENV{THN3_SEED} 7)
  set(ENV{THN3_SCRIPT} keys.script)
  run_game("thn3" 60 ${dir} -a "-sTWINFEN")
  set(${out_var} "${out}${err}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
file(COPY ${GAME}/ DESTINATION ${WORK}/bound)
file(WRITE ${WORK}/bound/INTRO.INI "1")
run_keys(${WORK}/bound out)
string(REGEX MATCHALL "map command [0-9]+" commands "${out}")
if(NOT commands STREQUAL "map command 52;map command 62")
  message(FATAL_ERROR "the delivered KEYS.T3 did not bind 't' and 'P' alone to commands 52 and 62: ${commands}")
endif()

file(COPY ${GAME}/ DESTINATION ${WORK}/unbound)
file(WRITE ${WORK}/unbound/INTRO.INI "1")
file(REMOVE ${WORK}/unbound/KEYS.T3)
run_keys(${WORK}/unbound out)
if(out MATCHES "map command")
  message(FATAL_ERROR "a key ran a map command without KEYS.T3")
endif()
if(NOT out MATCHES "main game screen opened")
  message(FATAL_ERROR "the game did not reach its main screen")
endif()
