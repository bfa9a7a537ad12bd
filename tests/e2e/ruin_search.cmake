# A ruin searched on the real program headless: LASTKEEP under the harness
# with side 0 played by the script. A click on the side's hero on the ruin
# at square (2,4), the search key s, the search dialog (screen 221) kept as
# a screenshot once its tale is told, Enter to close it, then the end of
# both of the side's turns; the save the harness makes at turn 2 holds the
# ruin searched and the side's gold of at least 1,000. The other side's turn
# runs between the two ends (the main screen stays on top meanwhile, and a
# key then is swallowed; how long it takes depends on its own dice): the
# second end is pressed every 3 s until the harness's run ends.
# -DTHN3 the program, -DGAME the kit's game folder, -DWORK a scratch folder,
# -DSHOTS the folder the dialog's picture is kept in (ruin_search.bmp).

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)

fresh_game_folder()

# The dialog's Close waits for the whole tale (a line every 600 ms), so the
# screenshot comes 3 s after the dialog is up; a gate that never sees
# screen 221 ends the run with status 3.
set(again "")
foreach(k RANGE 1 20)
  string(APPEND again "wait 3000\nsettle 10 60000\nchar 101\n")
endforeach()
file(WRITE ${WORK}/search.txt
  "screen 14 20000\nwait 100\nchar 32\nsettle 10 60000\nwait 2000\nmove 120 216\nwait 300\nclick 120 216\nwait 1000\n"
  "char 115\nscreen 221 10000\nwait 3000\nchar 19\nwait 300\nchar 13\n"
  "settle 10 60000\nwait 300\nchar 101\n"
  ${again})
set(ENV{THN3_SCRIPT} ${WORK}/search.txt)
set(ENV{THN3_AUTOPLAY} 2)
set(ENV{THN3_AUTOPLAY_SAVE} 2)
run_game("LASTKEEP search" 60 ${WORK}/game -a "-sLASTKEEP" -side=0)

# The game record in the save: the ruin's record begins 4 bytes before its
# name; its searched byte is at +149, and side 0's record (the game record's
# first) lies 138,564 bytes before the first ruin, its gold at +228.
set(save ${WORK}/game/SAVES/AUTOPLAY.SAV)
if(NOT EXISTS ${save})
  message(FATAL_ERROR "the run left no SAVES/AUTOPLAY.SAV")
endif()
file(READ ${save} hex HEX)
string(HEX "Dark Vault" name)
string(TOLOWER "${name}" name)
string(FIND "${hex}" "02000400${name}" at)  # at square (2,4)
if(at LESS 0)
  message(FATAL_ERROR "the save holds no ruin named Dark Vault")
endif()
math(EXPR ruin "${at} / 2")
function(save_byte offset var)
  math(EXPR i "(${offset}) * 2")
  string(SUBSTRING "${hex}" ${i} 2 b)
  math(EXPR v "0x${b}")
  set(${var} ${v} PARENT_SCOPE)
endfunction()
save_byte(${ruin}+149 searched)
if(NOT searched EQUAL 1)
  message(FATAL_ERROR "ruin 0 is not searched in the save (${searched})")
endif()
math(EXPR goldAt "${ruin} - 138564 + 228")
set(gold 0)
foreach(k 3 2 1 0)
  math(EXPR o "${goldAt} + ${k}")
  save_byte(${o} b)
  math(EXPR gold "${gold} * 256 + ${b}")
endforeach()
if(gold LESS 1000)
  message(FATAL_ERROR "side 0 holds ${gold} gold after the search")
endif()
message("ruin 0 searched, side 0 holds ${gold} gold")

# The dialog's picture: the one screenshot of the run.
file(GLOB shots ${WORK}/game/SCR_*.BMP)
list(LENGTH shots count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "key 19 saved ${count} screenshots, not one")
endif()
file(COPY_FILE ${shots} ${SHOTS}/ruin_search.bmp)
