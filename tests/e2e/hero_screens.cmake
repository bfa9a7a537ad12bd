# thn3 -a -s"SPECK" under the play harness with side 0 handed to this
# machine's player: the first turn's free hero offers itself in the hire
# dialog (popup 16), Enter hires it, 'H' opens the hero list (screen 22)
# with the new hero, Escape closes it and 'e' ends the turn, which ends the
# harness's one turn. Both screens' pictures are kept in the test output as
# hire_hero.bmp and hero_list.bmp.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)

fresh_game_folder()
file(WRITE ${WORK}/heroes.txt
  "settle 16 30000\nwait 300\nchar 19\nwait 300\nchar 13\nsettle 10 30000\nwait 300\nchar 72\nscreen 22 5000\n"
  "wait 300\nchar 19\nwait 300\nchar 27\nwait 300\nchar 101\n")
set(ENV{THN3_AUTOPLAY} 1)
set(ENV{THN3_SCRIPT} ${WORK}/heroes.txt)
run_game("thn3" 60 ${WORK}/game -a "-sSPECK" -side=0)
if(NOT out MATCHES "autoplay: scenario=SPECK turns=1 ")
  message(FATAL_ERROR "the harness did not end its one turn")
endif()
file(GLOB shots ${WORK}/game/SCR_*.BMP)
list(SORT shots)
list(LENGTH shots count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "key 19 saved ${count} screenshots, not two")
endif()
list(GET shots 0 hire)
list(GET shots 1 heroes)
file(COPY_FILE ${hire} ${SHOTS}/hire_hero.bmp)
file(COPY_FILE ${heroes} ${SHOTS}/hero_list.bmp)
