# The set-up page of a new game in the real program, headless with seeded
# dice at 640, 800 and 1024 wide, reached as a new player reaches it: New
# Game on the main menu (button 2), the first scenario chosen in dialog 2
# (Choose, 7), then page 2 (screen 7). From the page: Options (71) opens
# the game options (dialog 7, screen 207, cancelled); side 0's shield
# button (17) the shields dialog (popup 5, confirmed); its properties
# button (89) the side details (dialog 129), where the first property is
# added and confirmed; a held right press on 89 the property list (layout
# 130, closed as the button comes up); the roster switch (64) and Ready (69) the side
# roster (layout 74, cancelled: the page stays); then the switch off and
# Ready start the game (screen 10). Ctrl+S shoots each, kept in the test
# output as setup_page_W, game_options_W, shields_W, side_details_W,
# side_properties_W and side_roster_W (W the width).

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_limit.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screen_size.cmake)

fresh_game_folder()

foreach(size "640 480" "800 600" "1024 768")
  screen_size_for_run("${size}")
  file(GLOB old ${WORK}/game/SCR_*.BMP)
  if(old)
    file(REMOVE ${old})
  endif()
  # Dialog 2 (530 x 300) and dialog 129 (560 x 430) lie in the middle of
  # the display: the first scenario line, and the first property's row.
  math(EXPR lineX "(${width} - 530) / 2 + 245")
  math(EXPR lineY "(${height} - 300) / 2 + 65")
  math(EXPR rowX "(${width} - 560) / 2 + 60")
  math(EXPR rowY "(${height} - 430) / 2 + 48")
  # Side 0's properties button (89) on page 2, moved with the page.
  set(dx 0)
  set(dy 0)
  if(width EQUAL 800)
    set(dx 80)
    set(dy 60)
  elseif(width EQUAL 1024)
    set(dx 192)
    set(dy 144)
  endif()
  math(EXPR detailsX "${dx} + 448")
  math(EXPR detailsY "${dy} + 66")
  file(WRITE ${WORK}/script.txt
    "screen 1 5000\nwait 300\ncontrol 2\nscreen 2 3000\nwait 200\nclick ${lineX} ${lineY}\nwait 200\ncontrol 7\n"
    "screen 7 5000\nwait 300\nchar 19\nwait 200\n"
    "control 71\nscreen 207 3000\nwait 200\nchar 19\nwait 200\ncontrol 48\nscreen 7 3000\nwait 200\n"
    "control 17\nscreen 5 3000\nwait 200\nchar 19\nwait 200\ncontrol 36\nscreen 7 3000\nwait 200\n"
    "control 89\nscreen 129 3000\nwait 200\nclick ${rowX} ${rowY}\nwait 200\ncontrol 9\nwait 200\nchar 19\nwait 200\n"
    "control 4\nscreen 7 3000\nwait 200\n"
    "control 89 rdown\nscreen 130 3000\nwait 200\nchar 19\nwait 200\nup right ${detailsX} ${detailsY}\nscreen 7 3000\nwait 200\n"
    "control 64\nwait 200\ncontrol 69\nscreen 74 5000\nwait 200\nchar 19\nwait 200\ncontrol 3\nscreen 7 3000\nwait 200\n"
    "control 64\nwait 200\ncontrol 69\nsettle 10 20000\nwait 300\n")
  set(ENV{THN3_SCRIPT} ${WORK}/script.txt)
  run_limit(limit 90)
  execute_process(COMMAND ${THN3} WORKING_DIRECTORY ${WORK}/game
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${limit})
  message("${width} x ${height}:\n${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "thn3 at ${width} wide exited with ${rc}: a screen of the set-up did not open or close as scripted")
  endif()
  if(NOT out MATCHES "set-up: page 2 opened\n(.*\n)?main game screen opened")
    message(FATAL_ERROR "thn3 at ${width} wide did not start the game from the set-up page")
  endif()
  keep_screenshots(${WORK}/game "at ${width} wide (the set-up page and its dialogs)"
    setup_page_${width}.bmp game_options_${width}.bmp shields_${width}.bmp side_details_${width}.bmp
    side_properties_${width}.bmp side_roster_${width}.bmp)
endforeach()
