# Starts that cannot be made as asked, each said in a clear word that names
# the file and what is wrong: on the standard error (and in a warning box)
# headless, and with status 1 and the reason under the play harness, never
# a silent fall back to the main menu nor a stall until the watchdog.
#
# A scenario that is not there (-a -s"NOSUCHSC"); a rules file (-rules=)
# that is missing, a folder, binary junk or a FIFO; a scenario whose MAP.DAT
# is cut short, larger than any map file (1 GB) or a FIFO; and an options file (DATA/OPTIONS.DAT) of the
# wrong size or with a value out of range, which is moved aside as
# OPTIONS.DAT.BAD while the set-up opens on the default options. A MAP.DAT
# that does not load is named on the standard error with or without the
# play harness. A font file (THN3_FONT_FILE) that is not there, a folder or
# not a font: the start-up error box says so under its caption once, and the
# standard error names the variable and the file.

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

# A damaged MAP.DAT under the harness: status 1 at once, naming the file.
set(map ${WORK}/SCENARIO/TWINFEN/MAP.DAT)
execute_process(COMMAND head -c 1000 ${GAME}/SCENARIO/TWINFEN/MAP.DAT OUTPUT_FILE ${map}.cut)
file(RENAME ${map}.cut ${map})
foreach(kind "cut short" "of 1 GB" "a FIFO")
  if(kind STREQUAL "of 1 GB")
    # Sparse: larger than any map file, refused before any of it is read.
    execute_process(COMMAND truncate -s 1G ${map})
  elseif(kind STREQUAL "a FIFO")
    file(REMOVE ${map})
    execute_process(COMMAND mkfifo ${map})
  endif()
  harness_run("a MAP.DAT ${kind}" out err rc ENV THN3_AUTOPLAY=2 ARGS -a "-sTWINFEN")
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "a MAP.DAT ${kind}: the harness run ended with ${rc}, not 1:\n${err}")
  endif()
  expect_word("a MAP.DAT ${kind}" "${err}" "autoplay: scenario TWINFEN did not load: [^\n]*MAP.DAT")
  # Without the harness the player sees the loader's notice, and the reason
  # goes to the standard error as well.
  harness_run("a MAP.DAT ${kind} (headless)" out err rc ENV THN3_SCRIPT=ready.txt ARGS -a "-sTWINFEN")
  expect_word("a MAP.DAT ${kind} (headless)" "${err}" "thn3: scenario TWINFEN did not load: [^\n]*MAP.DAT")
  # One sentence after another, never ".;".
  if(err MATCHES "\\.;")
    message(FATAL_ERROR "a MAP.DAT ${kind}: the reason doubles its punctuation:\n${err}")
  endif()
  if(kind STREQUAL "of 1 GB")
    expect_word("a MAP.DAT ${kind}" "${err}" "MAP.DAT is too large")
  endif()
endforeach()
file(REMOVE ${map})
file(COPY ${GAME}/SCENARIO/TWINFEN/MAP.DAT DESTINATION ${WORK}/SCENARIO/TWINFEN)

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
