# A side's army set in the real program: thn3 -a -s"TWINFEN" headless with
# seeded dice at 640, 800 and 1024 wide. On the set-up page (screen 7) side
# 0's name button (9) opens the army-set chooser (popup 80) while the
# naming switch is off; New (9) asks for a name (popup 4), where "Mine" and
# Enter make the set PGS\Mine.PGS of the default types, listed and chosen;
# Edit (10) opens it in the designer (screen 81), whose first army slot
# (button 53) opens the type picker (popup 82): a click on "Pike wall" and
# Enter put it in the slot; Save (2) and Enter keep the name and write the
# set back, with the pike wall first; Delete (13) asks first (popup 96) and
# No keeps it; OK (2) gives side 0 the set; Ready (69) then starts the game
# with its types, up to the settled main screen (10). Ctrl+S (char 19)
# shoots the chooser, the chooser with the new set, the designer, the
# picker, the designer with the slot picked, the delete question, the page
# and the first turn, kept as set_screens_WHAT_WIDTH.bmp.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screen_size.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)

foreach(size "640 480" "800 600" "1024 768")
  fresh_game_folder()
  screen_size_for_run("${size}")
  set(shot "wait 300\nchar 19\nwait 200\n")
  # The picker (480 x 300) is centred; its list's rows are 15 high from 40
  # down, and it opens scrolled to the slot's Scouts, whose line is the
  # eighth shown: Pike wall is the one above.
  math(EXPR pikeX "(${width} - 480) / 2 + 100")
  math(EXPR pikeY "(${height} - 300) / 2 + 40 + 6 * 15 + 7")
  file(WRITE ${WORK}/script.txt
    "screen 7 5000\nwait 300\ncontrol 9\nscreen 80 3000\n${shot}"
    "control 9\nscreen 4 3000\nwait 200\nchar 77\nchar 105\nchar 110\nchar 101\nwait 200\nchar 13\nscreen 80 3000\n${shot}"
    "control 10\nscreen 81 3000\n${shot}control 53\nscreen 82 3000\nwait 200\nclick ${pikeX} ${pikeY}\n${shot}"
    "char 13\nscreen 81 3000\n${shot}control 2\nscreen 4 3000\nwait 200\nchar 13\nscreen 80 3000\nwait 200\n"
    "control 13\nscreen 96 3000\n${shot}control 3\nscreen 80 3000\nwait 200\n"
    "control 2\nscreen 7 3000\n${shot}"
    "control 69\nscreen 14 20000\nwait 100\nchar 32\nsettle 10 20000\n${shot}")
  set(ENV{THN3_SCRIPT} ${WORK}/script.txt)
  run_game("${width} x ${height}; the army-set chooser did not open, make, keep or give the set as scripted" 60
           ${WORK}/game -a "-sTWINFEN")
  if(NOT EXISTS ${WORK}/game/PGS/Mine.PGS)
    message(FATAL_ERROR "${width} x ${height}: the new set PGS/Mine.PGS was not made or not kept")
  endif()
  # The first army slot (at 46) holds the type picked in the designer.
  file(READ ${WORK}/game/PGS/Mine.PGS first HEX OFFSET 46 LIMIT 5)
  string(TOLOWER "${first}" first)
  if(NOT first STREQUAL "70696b6500")
    message(FATAL_ERROR "${width} x ${height}: the set's first army is ${first} (hex), not the pike wall picked")
  endif()
  set(names)
  foreach(what chooser new_set designer picker picked delete_question page first_turn)
    list(APPEND names set_screens_${what}_${width}.bmp)
  endforeach()
  keep_screenshots(${WORK}/game "the army-set screens at ${width} wide" ${names})
endforeach()
