# Phrases of the message line in the real program: thn3 -a -s"TWINFEN"
# headless at 800 x 600, side 0 the one human side. On its first turn Ctrl+N
# (char 14) opens the message line (screen 115); "so sleepy" and Enter take
# every city for side 0, remove every other side's army (the neutral
# stack at the top left of the map goes, the event list tells of side 1's
# hero) and send nothing on; the overview shows every city in side 0's
# colour at once (it differs from the one before). Ctrl+S keeps the main
# screen before and after as message_line_before_800.bmp and
# message_line_sleepy_800.bmp.
# "Khok srt f hdt" then hands out the egg type of DATA\EGG.DAT, and a line
# that is no phrase goes on as a chat line.
# -DTHN3 the program, -DGAME the kit's game folder, -DWORK a scratch folder,
# -DSHOTS the folder the pictures are kept in.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screen_size.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/keep_screenshots.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/bmp_file.cmake)

fresh_game_folder()
screen_size_for_run("800 600")

set(line_open "char 14\nscreen 115 3000\nwait 200\n")
set(line_send "wait 200\nchar 13\nscreen 10 3000\nwait 500\n")
file(WRITE ${WORK}/script.txt
  "${TO_FIRST_TURN}wait 300\nchar 19\nwait 300\n"
  "${line_open}text so sleepy\n${line_send}char 19\nwait 300\n"
  "${line_open}text Khok srt f hdt\n${line_send}"
  "${line_open}text good morning\n${line_send}")
set(ENV{THN3_SCRIPT} ${WORK}/script.txt)
run_game("message line" 60 ${WORK}/game -a "-sTWINFEN")
foreach(step
    "message line: phrase 3 for side 0"
    "message line: phrase 16 for side 0"
    "chat line: good morning")
  if(NOT out MATCHES "${step}")
    message(FATAL_ERROR "the run did not show: ${step}")
  endif()
endforeach()
if(out MATCHES "chat line: so sleepy" OR out MATCHES "chat line: Khok")
  message(FATAL_ERROR "a phrase went on as a chat line")
endif()
if(out MATCHES "EGG.DAT cannot be read")
  message(FATAL_ERROR "the egg type did not load")
endif()
keep_screenshots(${WORK}/game "the message line's phrase"
  message_line_before_800.bmp message_line_sleepy_800.bmp)

# The overview's pixels (x 584-783, y 20-269 at 800 x 600) of a screenshot,
# as hex: the 8-bit rows of the bitmap file, bottom-up unless its height is
# negative.
function(overview_pixels file out_var)
  read_le32(${file} 10 data)
  read_le32(${file} 22 rows)
  set(pixels "")
  foreach(y RANGE 20 269)
    if(rows LESS 2147483648)
      math(EXPR at "${data} + (599 - ${y}) * 800 + 584")
    else()
      math(EXPR at "${data} + ${y} * 800 + 584")
    endif()
    file(READ ${file} row OFFSET ${at} LIMIT 200 HEX)
    string(APPEND pixels "${row}")
  endforeach()
  set(${out_var} "${pixels}" PARENT_SCOPE)
endfunction()
overview_pixels(${SHOTS}/message_line_before_800.bmp before)
overview_pixels(${SHOTS}/message_line_sleepy_800.bmp after)
if(before STREQUAL after)
  message(FATAL_ERROR "the overview still shows the cities as they were before \"so sleepy\"")
endif()
