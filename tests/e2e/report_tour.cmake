# The reports after six turns, in the real program: thn3 -a -s"QUADMERE"
# headless with seeded dice at 640, 800 and 1024 wide. The human side ends
# five turns ('e', the banner's key, the main screen settled); in its sixth
# a click on command cell 1 opens the reports menu (screen 59) and each
# report is chosen from it in turn: armies (66), city history (68), turn
# history (268), gold history (61), the record (69), the mana report (60)
# and the replay (67); a click on command cell 3 opens the hero command menu
# (35), whose chronicle entry opens the hero chronicle (70); before that F8
# opens the mana report from the map. Ctrl+S (char
# 19) saves a screenshot of each menu and report and Escape closes the
# report; they are kept as tour_NAME_WIDTH.bmp.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screen_size.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)

set(END_TURN "wait 300\nchar 101\nscreen 14 60000\nwait 100\nchar 32\nsettle 10 20000\n")
# Each report by its entry (hot area) in the reports menu and its screen.
set(REPORTS "12 66 armies" "13 68 city_history" "24 268 turn_history" "15 61 gold_history" "16 69 record"
  "17 60 mana" "22 67 replay")

# The command grid's origin at each width (cells 36 apart, rows 35).
fresh_game_folder()
foreach(size "640 480 531 173" "800 600 635 314" "1024 768 867 315")
  separate_arguments(parts UNIX_COMMAND ${size})
  list(GET parts 2 gridX)
  list(GET parts 3 gridY)
  list(SUBLIST parts 0 2 wh)
  list(JOIN wh " " dims)
  screen_size_for_run("${dims}")
  math(EXPR reportsX "${gridX} + 36 + 16")
  math(EXPR reportsY "${gridY} + 16")
  math(EXPR heroX "${gridX} + 16")
  math(EXPR heroY "${gridY} + 35 + 16")
  set(script "${TO_FIRST_TURN}${END_TURN}${END_TURN}${END_TURN}${END_TURN}${END_TURN}wait 300\n")
  set(names tour_menu_${width}.bmp)
  set(first 1)
  foreach(report IN LISTS REPORTS)
    separate_arguments(r UNIX_COMMAND ${report})
    list(GET r 0 entry)
    list(GET r 1 screen)
    list(GET r 2 name)
    string(APPEND script "move ${reportsX} ${reportsY}\nwait 100\nclick ${reportsX} ${reportsY}\nscreen 59 3000\nwait 300\n")
    if(first)
      string(APPEND script "char 19\nwait 200\n")
      set(first 0)
    endif()
    string(APPEND script "control ${entry}\nscreen ${screen} 3000\nwait 300\nchar 19\nwait 200\nchar 27\nsettle 10 5000\nwait 200\n")
    list(APPEND names tour_${name}_${width}.bmp)
  endforeach()
  # F8 (map command 38) opens the mana report too.
  string(APPEND script "key 119\nscreen 60 3000\nwait 200\nchar 27\nsettle 10 5000\nwait 200\n")
  string(APPEND script "move ${heroX} ${heroY}\nwait 100\nclick ${heroX} ${heroY}\nscreen 35 3000\nwait 300\nchar 19\nwait 200\n"
    "control 13\nscreen 70 3000\nwait 300\nchar 19\nwait 200\n")
  list(APPEND names tour_hero_menu_${width}.bmp tour_chronicle_${width}.bmp)
  file(WRITE ${WORK}/script.txt "${script}")
  set(ENV{THN3_SCRIPT} ${WORK}/script.txt)
  run_game("${width} x ${height}; a report did not open after six turns" 120 ${WORK}/game -a "-sQUADMERE")
  if(NOT out MATCHES "turn 6: side 0 starts")
    message(FATAL_ERROR "${width} x ${height}: the sixth turn did not come")
  endif()
  keep_screenshots(${WORK}/game "the reports after six turns at ${width} wide" ${names})
endforeach()
