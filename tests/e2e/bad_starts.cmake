# Starts that cannot be made as asked, each said in a clear word that names
# the file and what is wrong: on the standard error (and in a warning box)
# headless, and with status 1 and the reason under the play harness, never
# a silent fall back to the main menu nor a stall until the watchdog.
#
# A scenario that is not there (-a -s"NOSUCHSC"); a rules file (-rules=)
# that is missing, a folder, binary junk or a FIFO; a scenario whose MAP.DAT
# is cut short, larger than any map file (1 GB) or a FIFO, or whose ITEM.DAT
# (64 GB, a FIFO), SCENARIO.DAT (a folder) or AREA.DAT (2 MB) is there but
# refused, each left as it lies; a script file (THN3_SCRIPT) of 64 GB or a
# FIFO; and an options file (DATA/OPTIONS.DAT) of the wrong size or with a
# value out of range, which is moved aside as OPTIONS.DAT.BAD while the
# set-up opens on the default options. A scenario file that does not load
# is named on the standard error with or without the play harness. A font
# file (THN3_FONT_FILE) that is not there, a folder or not a font: the
# start-up error box says so under its caption once, and the standard error
# names the variable and the file.

include(${CMAKE_CURRENT_LIST_DIR}/game_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/harness_run.cmake)

fresh_game_folder()
set(WORK ${WORK}/game)
file(WRITE ${WORK}/quit.txt "wait 2000\n")
file(WRITE ${WORK}/setup.txt "screen 7 20000\nwait 300\n")
file(WRITE ${WORK}/ready.txt "screen 7 20000\nwait 200\ncontrol 69\nwait 2000\n")

# expect_word(<label> <text> <regex>): the text holds the clear word.
function(expect_word label text regex)
  if(NOT text MATCHES "${regex}")
    message(FATAL_ERROR "${label}: no clear word matching \"${regex}\" in:\n${text}")
  endif()
endfunction()

# bad_start(<label> <regex> <arg>...): headless, the word on the standard
# error; under the harness, status 1 with the word.
function(bad_start label regex)
  harness_run("${label} (headless)" out err rc ENV THN3_SCRIPT=quit.txt ARGS ${ARGN})
  expect_word("${label} (headless)" "${err}" "thn3: ${regex}")
  harness_run("${label} (harness)" out err rc ENV THN3_AUTOPLAY=2 ARGS ${ARGN})
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "${label}: the harness run ended with ${rc}, not 1:\n${err}")
  endif()
  expect_word("${label} (harness)" "${err}" "autoplay: ${regex}")
endfunction()

bad_start("a scenario that is not there" "scenario \"NOSUCHSC\" is not there: no folder SCENARIO.NOSUCHSC"
  -a "-sNOSUCHSC")

file(MAKE_DIRECTORY ${WORK}/RULESDIR)
string(ASCII 1 2 3 4 5 6 7 8 14 15 16 17 18 19 20 127 junk)
file(WRITE ${WORK}/JUNK.INI "${junk}${junk}${junk}")
execute_process(COMMAND mkfifo ${WORK}/FIFO.INI RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "mkfifo failed")
endif()
bad_start("a rules file that is missing" "the rules file NOPE.INI is not used: there is no such file"
  -a "-sTWINFEN" "-rules=NOPE.INI")
bad_start("a rules file that is a folder" "the rules file RULESDIR is not used: it is a folder"
  -a "-sTWINFEN" "-rules=RULESDIR")
bad_start("a rules file of binary junk" "the rules file JUNK.INI is not used: it is not a text file"
  -a "-sTWINFEN" "-rules=JUNK.INI")
bad_start("a rules file that is a FIFO" "the rules file FIFO.INI is not used: it cannot be read"
  -a "-sTWINFEN" "-rules=FIFO.INI")

# A scenario file that does not load under the harness: status 1 at once,
# naming the file. MAP.DAT cut short, larger than any map file (1 GB,
# sparse: refused before any of it is read) or a FIFO; and files a scenario
# may lack but that are there and refused all the same: ITEM.DAT of 64 GB
# or a FIFO, SCENARIO.DAT a folder, AREA.DAT of 2 MB of noise (left byte for
# byte: the load rebuilds no AREA.DAT over one it refused).
set(scen ${WORK}/SCENARIO/TWINFEN)
foreach(case "MAP.DAT|cut short" "MAP.DAT|of 1 GB" "MAP.DAT|a FIFO" "ITEM.DAT|of 64 GB" "ITEM.DAT|a FIFO"
             "SCENARIO.DAT|a folder" "AREA.DAT|of 2 MB")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 kind)
  set(file ${scen}/${name})
  file(REMOVE ${file})
  if(kind STREQUAL "cut short")
    execute_process(COMMAND head -c 1000 ${GAME}/SCENARIO/TWINFEN/${name} OUTPUT_FILE ${file})
  elseif(kind STREQUAL "of 1 GB")
    execute_process(COMMAND truncate -s 1G ${file})
  elseif(kind STREQUAL "of 64 GB")
    execute_process(COMMAND truncate -s 64G ${file})
  elseif(kind STREQUAL "of 2 MB")
    execute_process(COMMAND head -c 2097152 /dev/urandom OUTPUT_FILE ${file})
  elseif(kind STREQUAL "a FIFO")
    execute_process(COMMAND mkfifo ${file})
  elseif(kind STREQUAL "a folder")
    file(MAKE_DIRECTORY ${file})
  endif()
  execute_process(COMMAND stat -c "%F %s %i %Y" ${file} OUTPUT_VARIABLE laid)
  if(kind STREQUAL "of 2 MB")
    file(SHA256 ${file} laidSum)
  endif()
  harness_run("${name} ${kind}" out err rc ENV THN3_AUTOPLAY=2 ARGS -a "-sTWINFEN")
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "${name} ${kind}: the harness run ended with ${rc}, not 1:\n${err}")
  endif()
  expect_word("${name} ${kind}" "${err}" "autoplay: scenario TWINFEN did not load: [^\n]*${name}")
  # Without the harness the player sees the loader's notice, and the reason
  # goes to the standard error as well.
  harness_run("${name} ${kind} (headless)" out err rc ENV THN3_SCRIPT=ready.txt ARGS -a "-sTWINFEN")
  expect_word("${name} ${kind} (headless)" "${err}" "thn3: scenario TWINFEN did not load: [^\n]*${name}")
  # One sentence after another, never ".;".
  if(err MATCHES "\\.;")
    message(FATAL_ERROR "${name} ${kind}: the reason doubles its punctuation:\n${err}")
  endif()
  if(kind MATCHES "^of [0-9]+ [GM]B$")
    expect_word("${name} ${kind}" "${err}" "${name} is too large")
  elseif(kind MATCHES "FIFO|folder")
    expect_word("${name} ${kind}" "${err}" "${name} is there but cannot be read")
  endif()
  # What the game refused lies as it was laid.
  execute_process(COMMAND stat -c "%F %s %i %Y" ${file} OUTPUT_VARIABLE left)
  if(NOT left STREQUAL laid)
    message(FATAL_ERROR "${name} ${kind}: the file was changed:\n${laid}${left}")
  endif()
  if(kind STREQUAL "of 2 MB")
    file(SHA256 ${file} leftSum)
    if(NOT leftSum STREQUAL laidSum)
      message(FATAL_ERROR "${name} ${kind}: the refused file was rewritten")
    endif()
  endif()
  file(REMOVE_RECURSE ${file})
  file(COPY ${GAME}/SCENARIO/TWINFEN/${name} DESTINATION ${scen})
endforeach()

# A script (THN3_SCRIPT) that is no script: the run ends at once with the
# reason, none of it read.
execute_process(COMMAND truncate -s 64G ${WORK}/BIG.TXT)
execute_process(COMMAND mkfifo ${WORK}/PIPE.TXT)
foreach(case "BIG.TXT|is larger than a script can be" "PIPE.TXT|is not a file that can be read")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 regex)
  harness_run("a script ${name}" out err rc LIMIT 60 ENV THN3_SCRIPT=${name} ARGS -a "-sTWINFEN")
  if(NOT rc EQUAL 2)
    message(FATAL_ERROR "a script ${name}: the run ended with ${rc}, not 2:\n${err}")
  endif()
  expect_word("a script ${name}" "${err}" "THN3_SCRIPT: ${name} ${regex}")
endforeach()
file(REMOVE ${WORK}/BIG.TXT ${WORK}/PIPE.TXT)

# An options file that cannot be taken: set aside, the defaults used.
set(options ${WORK}/DATA/OPTIONS.DAT)
string(REPEAT "${junk}" 10 longJunk)
string(ASCII 9 presetNine)
string(REPEAT "." 41 rest)
foreach(case "junk|${longJunk}|it holds 160 bytes where the options are 42"
             "a preset that is none|${presetNine}${rest}|the preset number \\(byte 0\\) is outside its range")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 label)
  list(GET parts 1 bytes)
  list(GET parts 2 regex)
  file(REMOVE ${options} ${options}.BAD)
  file(WRITE ${options} "${bytes}")
  file(READ ${options} written HEX)
  harness_run("an options file of ${label}" out err rc ENV THN3_SCRIPT=setup.txt ARGS -a "-sTWINFEN")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "an options file of ${label}: the set-up did not open (status ${rc}):\n${err}")
  endif()
  expect_word("an options file of ${label}" "${err}"
    "thn3: the options file DATA.OPTIONS.DAT is not used: ${regex}; it is kept as DATA.OPTIONS.DAT.BAD")
  file(READ ${options}.BAD kept HEX)
  if(NOT kept STREQUAL written)
    message(FATAL_ERROR "an options file of ${label}: the file set aside is not the one that was there")
  endif()
  if(EXISTS ${options})
    message(FATAL_ERROR "an options file of ${label}: the file set aside is still in its place")
  endif()
endforeach()

# Fonts that cannot be made from the file THN3_FONT_FILE names: the box's
# text (on standard output headless) is the step's line and the reason, its
# caption not repeated; the standard error and the harness's reason say
# both as well.
foreach(case "/nonexistent.ttf|which is not there"
             "${WORK}/RULESDIR|which is a folder"
             "${WORK}/JUNK.INI|which FreeType cannot read as a font")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 font)
  list(GET parts 1 what)
  string(REGEX REPLACE "([][+.*()^$?|])" "\\\\\\1" font_regex "${font}")
  set(word "the game failed to open \\(8\\): The fonts could not be created\\. THN3_FONT_FILE names the font file ${font_regex}, ${what}\\.")
  harness_run("a font file ${what} (headless)" out err rc ENV THN3_SCRIPT=quit.txt THN3_FONT_FILE=${font}
    ARGS -a "-sTWINFEN")
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "a font file ${what}: the headless run ended with ${rc}, not 1:\n${err}")
  endif()
  expect_word("a font file ${what} (headless)" "${err}" "thn3: ${word}")
  # The box wraps its lines at its width.
  expect_word("a font file ${what} (its box)" "${out}"
    "\\[message box\\] Start-up error: The fonts could not be created\\.\nTHN3_FONT_FILE names the font file")
  harness_run("a font file ${what} (harness)" out err rc ENV THN3_AUTOPLAY=2 THN3_FONT_FILE=${font} ARGS -a "-sTWINFEN")
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "a font file ${what}: the harness run ended with ${rc}, not 1:\n${err}")
  endif()
  expect_word("a font file ${what} (harness)" "${err}" "autoplay: ${word}")
endforeach()
