# The engine demo, headless in a copy of the game folder: its page opens; the
# Controls button opens popup 901, where two text entries are typed into
# (the numeric one clamps 250 to 100); the l key opens popup 902, whose list
# line is selected and activated and which Enter closes; the m key opens the
# mark-up text of popup 903, paged with Next and Previous and closed with
# Escape; Quit ends the run. Then on SDL's display-less video driver with a
# sound driver that is not there: the demo's line on the sound it cannot
# play names the demo, not the game.

include(${CMAKE_CURRENT_LIST_DIR}/run_limit.cmake)

file(REMOVE_RECURSE ${WORK})
file(COPY ${GAME}/ DESTINATION ${WORK}/game)
# Popup 901 (440 x 360) is centred at (100, 60): its entries lie at
# (120, 200) and (340, 200), its Close button at (440, 386)..(519, 409).
# Popup 902 (300 x 280) lies at (170, 100): row 2 of its list at y 177..194.
# Popup 903 (400 x 300) lies at (120, 90): Previous at (136, 350), Next at
# (240, 350).
file(WRITE ${WORK}/demo.txt "wait 500
click 320 154
wait 300
rclick 380 115
wait 300
click 200 210
text Hi
wait 300
char 9
text 250
wait 300
click 480 398
wait 300
char 108
wait 300
click 240 186
wait 100
click 240 186
wait 300
key 34
wait 300
char 13
wait 300
char 109
wait 300
click 285 362
wait 300
click 180 362
wait 300
char 27
wait 300
click 320 414
wait 60000
move 1 1
")
set(ENV{THN3_PLATFORM} headless)
set(ENV{THN3_SCRIPT} ${WORK}/demo.txt)
run_limit(limit 30)
execute_process(COMMAND ${DEMO} WORKING_DIRECTORY ${WORK}/game
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${limit})
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tavrdemo exited with ${rc}")
endif()
set(want "tavrdemo: page 900 open
tavrdemo: popup 901 open
tavrdemo: help on 12: Text button: A button drawn from lines and fills.
tavrdemo: entry 30: Hi
tavrdemo: entry 30: Hi
tavrdemo: entry 31: 2
tavrdemo: entry 31: 25
tavrdemo: entry 31: 100
tavrdemo: popup 901 closed
tavrdemo: popup 902 open
tavrdemo: list 10 line 2 selected: Corrin Ford
tavrdemo: list 10 line 2 activated: Corrin Ford
tavrdemo: popup 902 closed
tavrdemo: popup 903 open
tavrdemo: page 2 of 2
tavrdemo: page 1 of 2
tavrdemo: popup 903 closed
tavrdemo: quit
")
if(NOT out STREQUAL want)
  message(FATAL_ERROR "tavrdemo did not go the scripted way")
endif()

# The desktop backend without a sound driver says so, under the demo's name;
# the demo is ended (its close road) once it has.
unset(ENV{THN3_SCRIPT})
run_limit(limit 30)
math(EXPR tenths "${limit} * 10")
execute_process(COMMAND bash -c "
  THN3_PLATFORM=sdl SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=nosuchdriver \"$0\" > ../sdl.out 2> ../sdl.err &
  demo=$!
  for i in $(seq 1 $1); do grep -q 'no sound output' ../sdl.err && break; sleep 0.1; done
  kill -TERM $demo
  wait $demo" ${DEMO} ${tenths}
  WORKING_DIRECTORY ${WORK}/game)
file(READ ${WORK}/sdl.err err)
message("${err}")
if(NOT err MATCHES "(^|\n)tavrdemo: no sound output \\(" OR err MATCHES "(^|\n)thn3:")
  message(FATAL_ERROR "tavrdemo's line on its sound output does not name the demo:\n${err}")
endif()
