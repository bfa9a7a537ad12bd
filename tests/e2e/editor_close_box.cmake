# The window's close box over painting not saved: thn3ed headless in a
# fresh game folder opens Twin Fens from the scenario list, copies it on the
# hub (SCENARIO\SHUT\: a standard scenario's map is locked), the copy's map page
# (screen 22), paints a square of the palette's second entry and asks the
# window to close (the platform's close request): the map page's question
# (popup 3) comes; No keeps the page; a second close asks again and
# "Don't save" (8) ends the run at once (the script's gate after it, which
# would wait for the main menu, is never reached). The page after No is kept in a
# screenshot (SCR_0000.BMP, which a run ended by the first close lacks). The copy's MAP.DAT stays as copied.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_editor.cmake)

fresh_game_folder()
set(map ${WORK}/game/SCENARIO/SHUT/MAP.DAT)
file(SHA256 ${WORK}/game/SCENARIO/TWINFEN/MAP.DAT map_before)

# The scenario list (popup 8): Twin Fens the seventh row, 15 pixels a row
# from y 143. The copy's text prompts (popup 2): the entry at (120, 234) to
# (520, 256), OK control 5. On the map page the palette's entry 1 lies at
# (511, 287).
set(rub "char 8\nchar 8\nchar 8\nchar 8\nchar 8\nchar 8\nchar 8\nchar 8\n")
run_editor("the close box" 60 ${WORK}/game
  "screen 1 60000\nwait 200\ncontrol 3\nscreen 108 60000\nwait 200\nclick 250 233\nwait 200\ncontrol 2\n"
  "screen 3 60000\nwait 200\ncontrol 11\nscreen 102 60000\nwait 200\nclick 470 245\nwait 100\n${rub}text SHUT\n"
  "wait 100\ncontrol 5\nscreen 102 60000\nwait 300\nclick 470 245\nwait 100\ntext Shut\nwait 100\ncontrol 5\n"
  "wait 500\nchar 13\nscreen 3 60000\nwait 200\ncontrol 3\nscreen 22 60000\nwait 500\ncontrol 5\nwait 200\nclick 511 287\n"
  "wait 200\nclick 100 100\nwait 300\n"
  "close\nscreen 103 60000\nwait 300\ncontrol 3\nscreen 22 60000\nwait 500\nchar 19\nwait 300\n"
  "close\nscreen 103 60000\nwait 300\ncontrol 8\nwait 2000\nscreen 1 60000\n")
# The page after No, in a screenshot; none after Yes.
if(NOT EXISTS ${WORK}/game/SCR_0000.BMP OR EXISTS ${WORK}/game/SCR_0001.BMP)
  message(FATAL_ERROR "the close box did not ask, or its No did not keep the run")
endif()
file(SHA256 ${map} map_after)
if(NOT map_after STREQUAL map_before)
  message(FATAL_ERROR "leaving by the close box wrote MAP.DAT")
endif()
