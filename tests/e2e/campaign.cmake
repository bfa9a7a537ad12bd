# The kit's campaign TRIAL played as a player plays it, headless: the main
# menu's Campaign (button 1), the campaign in the list of the choice
# (dialog 46, screen 146), Choose; the campaign's introduction and the
# first chapter's text closed; LASTKEEP won by clicks (the player's stack,
# the other side's city, End; the fallen realm's notice and the next turn's
# banner passed; the game-over dialog closed); the text after the victory,
# the army upgrade's Done, the carried heroes (popup 50, screen 150), whose
# Save keeps the campaign as "Trial", Continue and the second chapter's
# text: FRAY starts, its first turn banner shows and its first turn is
# played (End, the computer's sides, the second turn's banner). At 640, 800
# and 1024 wide the choice, the campaign page under its introduction, popup
# 50 and FRAY's first banner are kept as campaign_choice_W.bmp,
# campaign_page_W.bmp, campaign_heroes_W.bmp and campaign_fray_W.bmp. The
# save made on popup 50, loaded by the main menu's Load, goes on with the
# campaign: the second chapter's text, then FRAY and its first turn. The
# game log (-log) names each scenario it starts. The video before LASTKEEP
# and the one after its victory play on the way.
# -DTHN3 the program, -DGAME the kit's game folder, -DWORK a scratch folder,
# -DSHOTS the screenshot folder.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screen_size.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)
set(RUN_QUIET ON)

# FRAY's first turn, once its text is closed: its banner (kept by Pause),
# the turn, End, the computer's sides, the second turn's banner.
string(CONCAT FRAY_FIRST_TURN "screen 14 60000\nwait 300\nchar 19\nwait 200\nchar 32\nsettle 10 60000\nwait 500\n"
  "char 101\nscreen 14 120000\nwait 300\nchar 32\nsettle 10 60000\nwait 500\n")

# The output of a run: FRAY's first turn started after its start, its side
# ended it and the next turn started; thn3.log's last game is FRAY's.
function(fray_first_turn what)
  if(NOT "${out}${err}" MATCHES "campaign: TRIAL starts scenario 1, FRAY\n(.*\n)*turn 1: side 0 starts\n(.*\n)*side 0 ends turn 1\n(.*\n)*turn 2: side 0 starts\n")
    message(FATAL_ERROR "${what}: FRAY's first turn was not played\n${out}${err}")
  endif()
  file(READ ${WORK}/game/thn3.log log)
  if(NOT log MATCHES "^\\*+ NEW GAME STARTED \\*+\n\nScenario Code = <FRAY>\n(.*\n)*\\*\\*\\* TURN 2 \\*\\*\\*\n")
    message(FATAL_ERROR "${what}: thn3.log does not name FRAY with its two turns\n${log}")
  endif()
endfunction()

# The display, then the first campaign line of dialog 46 (530 x 330,
# centred; the line at 196, 65 in it).
foreach(size "640 480 251 140" "800 600 331 200" "1024 768 443 284")
  fresh_game_folder()
  screen_size_for_run("${size}" lineX lineY)
  file(WRITE ${WORK}/campaign.txt
    "screen 1 20000\nwait 500\ncontrol 1\nscreen 146 10000\nwait 500\nclick ${lineX} ${lineY}\nwait 500\nchar 19\n"
    "wait 300\ncontrol 9\nscreen 91 10000\nwait 500\nchar 19\nwait 300\ncontrol 2\nscreen 48 10000\nwait 500\n"
    "control 4\nscreen 14 20000\nwait 100\nchar 32\nsettle 10 60000\nwait 2000\n"
    "move 216 72\nwait 300\nclick 216 72\nwait 1000\nmove 264 72\nwait 300\nclick 264 72\nwait 1000\n"
    "settle 10 60000\nwait 300\nchar 101\nscreen 213 60000\nwait 500\nchar 13\nscreen 14 60000\nwait 200\n"
    "char 32\nscreen 46 120000\nwait 500\ncontrol 3\nscreen 48 20000\nwait 500\ncontrol 4\nscreen 49 10000\n"
    "wait 500\ncontrol 68\nscreen 150 10000\nwait 500\nchar 19\nwait 300\ncontrol 9\nscreen 44 5000\nwait 300\n"
    "text Trial\nwait 200\ncontrol 6\nscreen 150 5000\nwait 500\ncontrol 6\nscreen 48 10000\nwait 500\n"
    "control 4\n${FRAY_FIRST_TURN}")
  set(ENV{THN3_SCRIPT} ${WORK}/campaign.txt)
  set(ENV{THN3_LOG_LEVEL} 0)
  run_game("${width} x ${height}: the campaign from the main menu to FRAY" 240 ${WORK}/game -log)
  unset(ENV{THN3_LOG_LEVEL})
  if(NOT "${out}${err}" MATCHES "campaign: TRIAL starts scenario 0, LASTKEEP\n(.*\n)*the game is over\n(.*\n)*campaign: TRIAL starts scenario 1, FRAY\n")
    message(FATAL_ERROR "${width} wide: the campaign did not go from LASTKEEP to FRAY\n${out}${err}")
  endif()
  fray_first_turn("${width} wide")
  if(NOT "${out}${err}" MATCHES "video: TRIALIN.SMK plays [^\n]*flags 181\\)\n(.*\n)*video: TRIALWON.SMK plays [^\n]*flags 149\\)\n")
    message(FATAL_ERROR "${width} wide: the campaign's videos did not play\n${out}${err}")
  endif()
  keep_screenshots(${WORK}/game "the campaign at ${width} wide" campaign_choice_${width}.bmp
    campaign_page_${width}.bmp campaign_heroes_${width}.bmp campaign_fray_${width}.bmp)
endforeach()

# The save made on popup 50 goes on with the campaign when it is loaded.
if(NOT EXISTS ${WORK}/game/SAVES/Trial.SAV)
  message(FATAL_ERROR "Save on the carried heroes popup left no SAVES/Trial.SAV")
endif()
file(WRITE ${WORK}/game/SCREEN.INI "640 480 8\n")
file(WRITE ${WORK}/load.txt
  "screen 1 20000\nwait 300\ncontrol 4\nscreen 245 5000\nwait 300\ncontrol 8\nscreen 48 20000\nwait 500\n"
  "control 4\n${FRAY_FIRST_TURN}")
set(ENV{THN3_SCRIPT} ${WORK}/load.txt)
set(ENV{THN3_LOG_LEVEL} 0)
file(REMOVE ${WORK}/game/thn3.log)
file(GLOB old ${WORK}/game/SCR_*.BMP)
file(REMOVE ${old})
run_game("the campaign saved on popup 50, loaded" 120 ${WORK}/game -log)
unset(ENV{THN3_LOG_LEVEL})
if(NOT "${out}${err}" MATCHES "campaign: TRIAL, event 1, scenario 1\n(.*\n)*campaign: TRIAL starts scenario 1, FRAY\n")
  message(FATAL_ERROR "the loaded campaign did not go on to FRAY\n${out}${err}")
endif()
fray_first_turn("the loaded campaign")
