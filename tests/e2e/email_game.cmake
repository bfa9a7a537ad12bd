# An e-mail game of two human sides under the play harness, then its turn
# files played by hand.
#   - THN3_AUTOPLAY=3 THN3_AUTOPLAY_EMAIL=duel on TWINFENA (seed 7) leaves
#     duel_P1_T1 ... duel_P2_T3 (.EML and a CR LF .TXT) in EMAIL, a duel
#     record of 3 loads per side in both tally files, both passwords hashed
#     in the last turn file, and RESULTS.TXT; a second run prints the same
#     line; a name that is not plain ends the run with status 2.
#   - By mouse and keys: the main menu's Load, the e-mail folder, the first
#     turn file (a click on its line opens), the password screen (kept as email_password.bmp), "pw0" and
#     OK, the banner, the players screen by the key P and by the help
#     menu's Players (kept as email_players_key.bmp and
#     email_players_menu.bmp), End Turn, and the hand-over dialog (kept as
#     email_turn.bmp), whose button returns to the main menu.
# -DTHN3 the program, -DGAME the kit's game folder, -DWORK a scratch folder,
# -DSHOTS the screenshot folder.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_limit.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screen_size.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)

fresh_game_folder()
set(dir ${WORK}/game)

function(harness name out_var rc_var err_var)
  file(REMOVE_RECURSE ${dir}/EMAIL)
  file(MAKE_DIRECTORY ${dir}/EMAIL)
  file(REMOVE ${dir}/DATA/THN3.REG ${dir}/PICTS/PICTS.DAT ${dir}/RESULTS.TXT)
  set(ENV{THN3_AUTOPLAY} 3)
  set(ENV{THN3_AUTOPLAY_EMAIL} ${name})
  run_limit(limit 120)
  execute_process(COMMAND ${THN3} -a "-sTWINFENA" WORKING_DIRECTORY ${dir}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${limit})
  unset(ENV{THN3_AUTOPLAY})
  unset(ENV{THN3_AUTOPLAY_EMAIL})
  message("THN3_AUTOPLAY_EMAIL=${name}: status ${rc}\n  out: ${out}  err: ${err}")
  set(${out_var} "${out}" PARENT_SCOPE)
  set(${rc_var} "${rc}" PARENT_SCOPE)
  set(${err_var} "${err}" PARENT_SCOPE)
endfunction()

harness(duel first rc err)
if(NOT rc EQUAL 0 OR NOT first MATCHES "^autoplay: scenario=TWINFENA turns=3 ")
  message(FATAL_ERROR "the e-mail game: status ${rc}, '${first}'")
endif()
foreach(turn 1 2 3)
  foreach(side 1 2)
    foreach(ext EML TXT)
      if(NOT EXISTS ${dir}/EMAIL/duel_P${side}_T${turn}.${ext})
        message(FATAL_ERROR "no EMAIL/duel_P${side}_T${turn}.${ext}")
      endif()
    endforeach()
  endforeach()
endforeach()
file(GLOB left ${dir}/EMAIL/*)
list(LENGTH left count)
if(NOT count EQUAL 12)
  message(FATAL_ERROR "${count} files in EMAIL, not the 6 turns' 12")
endif()
file(READ ${dir}/EMAIL/duel_P2_T3.TXT covering HEX)
if(NOT covering MATCHES "0d0a0d0a" OR NOT covering MATCHES "0d0a$")
  message(FATAL_ERROR "the covering text's lines do not end in CR LF")
endif()

# The tally: one 48-byte record "duel" with 3 loads for sides 0 and 1.
foreach(file DATA/THN3.REG PICTS/PICTS.DAT)
  file(READ ${dir}/${file} tally HEX)
  string(LENGTH "${tally}" length)
  string(SUBSTRING "${tally}" 0 8 name)
  string(SUBSTRING "${tally}" 32 8 loads)
  if(NOT length EQUAL 96 OR NOT name STREQUAL "6475656c" OR NOT loads STREQUAL "03000300")
    message(FATAL_ERROR "${file}: ${tally}")
  endif()
endforeach()

# Both sides' passwords hashed (first byte 1) in the last turn file.
math(EXPR password "88 + 9 + 12 + 18 + 204800 + 2710 + 171849")
file(READ ${dir}/EMAIL/duel_P2_T3.EML record OFFSET ${password} LIMIT 32 HEX)
string(SUBSTRING "${record}" 0 2 side0)
string(SUBSTRING "${record}" 32 2 side1)
if(NOT side0 STREQUAL "01" OR NOT side1 STREQUAL "01")
  message(FATAL_ERROR "the passwords are not hashed: ${record}")
endif()
if(NOT EXISTS ${dir}/RESULTS.TXT)
  message(FATAL_ERROR "no RESULTS.TXT at the game's end")
endif()

harness(duel again rc err)
if(NOT again STREQUAL first)
  message(FATAL_ERROR "two runs printed '${first}' and '${again}'")
endif()
foreach(bad "du/el" "toolongname" "..")
  harness("${bad}" out rc err)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "THN3_AUTOPLAY_EMAIL must be a plain name")
    message(FATAL_ERROR "THN3_AUTOPLAY_EMAIL=${bad}: status ${rc}, '${err}'")
  endif()
endforeach()

# The turn files of the first run, played by hand: the first of the list is
# duel_P1_T1 (side 0, no password yet).
harness(duel first rc err)
screen_size_for_run("640 480 531 173" gridX gridY)
# The help menu's command cell (column 2, row 1 of the grid).
command_cell(${gridX} ${gridY} 2 1 helpX cellY)
set(players "wait 200\nchar 19\nwait 300\ncontrol 2\nscreen 10 5000\nwait 200\n")
# The load screen (400 x 320) lies centred: its list's first line at (190, 156).
file(WRITE ${WORK}/script.txt
  "screen 1 20000\nwait 300\ncontrol 4\nscreen 245 5000\nwait 200\ncontrol 3\nwait 300\nclick 190 156\nscreen 276 5000\nwait 200\ntext pw0\nwait 300\nchar 19\nwait 200\ncontrol 4\nscreen 14 20000\nwait 200\nchar 32\nsettle 10 20000\nwait 200\n"
  "char 80\nscreen 77 5000\n${players}"
  "move ${helpX} ${cellY}\nwait 100\nclick ${helpX} ${cellY}\nscreen 32 3000\nwait 300\ncontrol 22\nscreen 77 5000\n${players}"
  "control 20\nscreen 75 20000\nwait 300\nchar 19\nwait 200\ncontrol 2\nscreen 1 20000\nwait 300\n")
set(ENV{THN3_SCRIPT} ${WORK}/script.txt)
run_game("thn3" 120 ${dir})
unset(ENV{THN3_SCRIPT})
keep_screenshots(${dir} "the password screen, the players screen twice and the hand-over"
  email_password.bmp email_players_key.bmp email_players_menu.bmp email_turn.bmp)
# Side 0 took "pw0" as its password at that load; the hand-over saved it.
file(READ ${dir}/EMAIL/duel_P2_T1.EML record OFFSET ${password} LIMIT 1 HEX)
if(NOT record STREQUAL "01")
  message(FATAL_ERROR "side 0's password was not stored: ${record}")
endif()
