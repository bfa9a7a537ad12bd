# fresh_game_folder(): ${WORK}/game a fresh copy of the kit's game folder
# whose INTRO.INI says the intro was seen (so scripted input is not spent on
# it), the folder ${SHOTS} made when the test keeps screenshots, and the
# program run headless with its dice seeded (7).
macro(fresh_game_folder)
  file(REMOVE_RECURSE ${WORK})
  file(COPY ${GAME}/ DESTINATION ${WORK}/game)
  file(WRITE ${WORK}/game/INTRO.INI "1")
  if(DEFINED SHOTS)
    file(MAKE_DIRECTORY ${SHOTS})
  endif()
  set(ENV{THN3_PLATFORM} headless)
  set(ENV{THN3_SEED} 7)
endmacro()

# The script lines that take a game started with -a to its first human turn
# on the main screen as a player would: Ready on the set-up page, a key on
# the turn banner, then the main screen settled (the first turn's
# introduction and the city screen it opens on the capital closed on the
# way, as their Close buttons close them).
set(TO_FIRST_TURN "screen 7 5000\nwait 200\ncontrol 69\nscreen 14 20000\nwait 100\nchar 32\nsettle 10 20000\n")
