#!/usr/bin/env bash
# The programs on the desktop backend in a virtual X server, driven by real X
# input (xdotool) and looked at from outside (xwd).
#   desktop_window.sh THN3 TAVRDEMO GAME_DIR WORK_DIR FRAME_MATCH THN3ED
# 1. thn3 without its resource file shows the start-up error box before its
#    window has anything in it; a click on the box's OK button ends it. (A
#    build with AddressSanitizer shows the engine's own box, as in 1b.)
#    1b. The same on a desktop without the X core fonts, where the platform's
#    box cannot be drawn: the engine's own box appears in the game's window,
#    and Enter ends the game.
# 2. The engine demo in a window stretched to 1280 x 1024: a click on its
#    Controls button opens the popup, Pause saves the engine's screenshot, and
#    the window's X picture must show that frame scaled 2:1 with bars above
#    and below. A terminate signal takes the close road and the demo ends.
# 3. thn3 on its main menu in the same window: its own cursor follows the
#    X pointer, and a click on Quit ends the game cleanly.
# 4. thn3's main menu and thn3ed's first page: the window's X picture must be
#    the program's own screenshot (Pause, many colours), and again after a
#    click has opened another screen; a terminate signal ends each.
# 4c. thn3 covering the screen (no THN3_WINDOWED), where no window manager
#    runs to make it full screen: its window must lie over the whole screen
#    and show the whole picture letterboxed, before and after a click.
# 5. A box over the launcher's window, which no window manager framed (none
#    runs here), opens on the screen with the window near the screen's
#    corner; a terminate signal ends the launcher.
# Exit 77 (skipped) when the X tools are missing.
set -uo pipefail
THN3=$1 DEMO=$2 GAME=$3 WORK=$4 MATCH=$5 THN3ED=$6
source "$(dirname "${BASH_SOURCE[0]}")/desktop_common.sh" Xvfb xdotool xwd xwininfo || exit 1
x_screen=1280x1024x24  # the virtual X server's screen

# A virtual X server as start_x starts it, named in the output.
new_x() {
  start_x "$@"
  echo "virtual X server on $DISPLAY${*:+ ($*)}"
}
new_x

# Waits for the program to end; its exit code in game_rc.
wait_end() {
  poll ended || fail "the program did not end"
  collect_end
}

# X, Y, WIDTH, HEIGHT of a window as shell variables.
geometry() {
  [ -n "$1" ] || fail "no window to measure"
  x xwininfo -id "$1" | awk '/Absolute upper-left X:/ { print "X=" $4 } /Absolute upper-left Y:/ { print "Y=" $4 }
                           /Width:/ { print "WIDTH=" $2 } /Height:/ { print "HEIGHT=" $2 }'
}

# X, Y, WIDTH and HEIGHT of window $1 set here.
read_geometry() {
  local g
  g=$(geometry "$1") && [ -n "$g" ] || fail "xwininfo could not measure window $1"
  eval "$g"
}

# Puts window $1 at the top-left and makes it 1280 x 1024.
stretch() {
  x xdotool windowmove "$1" 0 0 windowsize "$1" 1280 1024 || fail "xdotool could not move the window"
  poll stretched "$1" || fail "the window stayed ${WIDTH}x${HEIGHT} at $X,$Y"
}
stretched() {
  read_geometry "$1"
  [ "$X" = 0 ] && [ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 1024 ]
}

# Logical pixel (x, y) of the 640 x 480 screen in the 1280 x 1024 window:
# scale 2, 32 rows of bar above.
point() { x xdotool mousemove $((2 * $1 + 1)) $((32 + 2 * $2 + 1)) || fail "xdotool could not move the pointer"; }
click() { point "$1" "$2"; sleep 0.2; x xdotool click 1 || fail "xdotool could not click"; }

# press_until_end COMMAND...: runs the X input COMMAND, and again every two
# seconds while the program runs (a box may take input only some time after
# its window is named), until the program ends or the guard passes.
press_until_end() {
  local end=$((SECONDS + wait_guard)) next
  while running; do
    [ "$SECONDS" -lt "$end" ] || fail "the program did not end on $*"
    x "$@" || fail "xdotool could not $*"
    next=$((SECONDS + 2))
    while running && [ "$SECONDS" -lt "$next" ]; do sleep 0.1; done
  done
}

# xwd_matches WINDOW FILE MATCH-ARGS...: takes the window's X picture into
# FILE and compares it with frame_match (its arguments, where FILE stands for
# the new picture).
xwd_matches() {
  local win=$1 file=$2
  shift 2
  x xwd -id "$win" -silent >"$file" 2>/dev/null || return 1
  "$MATCH" "$@" >/dev/null 2>&1
}

# --- 1. The start-up error box before the window shows anything.
start "$THN3" broken DATA/THN3.RES
box=$(find_window "Start-up error") || fail "no start-up error box"
read_geometry "$box"
if grep -q "SDL's forked box is left out of the address-sanitizer build" "$log"; then
  # Built with AddressSanitizer the program shows the engine's own box
  # (SDL's forked box can hang there): Enter, with the pointer over it.
  x xdotool mousemove $((X + WIDTH / 2)) $((Y + 10)) || fail "xdotool could not move the pointer"
  press_until_end xdotool key Return
  how="the engine's own box (AddressSanitizer build) was answered with Enter"
else
  # The box's one button sits in the middle of its bottom row. The window is
  # named before SDL has drawn the box and set up its buttons; a click in that
  # moment once brought SDL's box down: the click is repeated until it ends.
  press_until_end xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 25)) click 1
  how="the start-up error box was answered with a click"
fi
wait_end
[ "$game_rc" -ne 0 ] || fail "thn3 without its resource file ended with 0"
grep -q "failed to open (7)" "$log" || fail "thn3 did not report step 7"
echo "1. $how; thn3 ended with $game_rc"

# --- 1b. A desktop without the X core fonts (only the server's built-in
# ones), where SDL cannot draw its box: the engine's own box shows the same
# text in the game's window, named by the box's caption, and Enter ends it.
new_x -fp built-ins
start "$THN3" nofonts DATA/THN3.RES
box=$(find_window "Start-up error") || fail "no start-up error box without the X core fonts"
wait_line "the engine shows its own"
read_geometry "$box"
# The box's picture, once drawn.
poll xwd_matches "$box" "$WORK/box.xwd" --moved "$WORK/box.xwd" "$WORK/box.xwd" 640 480 0 0 0 0 ||
  fail "the engine's box shows nothing"
# Keys go to the window under the pointer.
x xdotool mousemove $((X + WIDTH / 2)) $((Y + 10)) || fail "xdotool could not move the pointer"
press_until_end xdotool key Return
wait_end
[ "$game_rc" -ne 0 ] || fail "thn3 without its resource file ended with 0"
grep -q "\[message box\] Start-up error: The resource file in DATA could not be opened." "$log" ||
  fail "the box's text did not reach the standard error"
echo "1b. without the X core fonts the engine's own box appeared; Enter ended thn3 with $game_rc"
new_x

# --- 2. The engine demo: a button, the screenshot key, the picture.
start "$DEMO" demo
win=$(find_window "TAVR demo") || fail "no demo window"
stretch "$win"
wait_line "page 900 open"
click 320 154  # Controls
wait_line "popup 901 open"
point 600 20   # away from the popup, so the picture is the frame alone
sleep 0.5
x xdotool key Pause || fail "xdotool could not press Pause"
wait_line "screenshot 0"
[ -s "$WORK/demo/SCR_0000.BMP" ] || fail "Pause wrote no SCR_0000.BMP"
# The window shows the frame once the next due present has run.
if ! poll xwd_matches "$win" "$WORK/demo.xwd" "$WORK/demo/SCR_0000.BMP" "$WORK/demo.xwd" --min-colours 8; then
  "$MATCH" "$WORK/demo/SCR_0000.BMP" "$WORK/demo.xwd" --min-colours 8
  fail "the window does not show the engine's frame"
fi
# The close road: SDL turns the terminate signal into the window's close request.
kill -TERM "$game_pid"
wait_end
[ "$game_rc" -eq 0 ] || fail "the demo ended with $game_rc after the close request"
echo "2. a click opened the popup; the window shows the screenshot's frame; the close request ended the demo"

# shows_shot NAME WINDOW N POINTER-X POINTER-Y COLOURS: Pause writes
# SCR_000N.BMP, and the window shows that frame, of at least COLOURS colours.
shows_shot() {
  local name=$1 win=$2 n=$3 px=$4 py=$5 colours=$6
  local shot="$WORK/$name/SCR_000$n.BMP"
  point "$px" "$py"
  sleep 0.5
  x xdotool key Pause || fail "xdotool could not press Pause"
  poll test -s "$shot" || fail "$name: Pause wrote no $(basename "$shot")"
  sleep 0.2
  if ! poll xwd_matches "$win" "$WORK/$name$n.xwd" "$shot" "$WORK/$name$n.xwd" --pointer "$px" "$py" --min-colours "$colours"; then
    "$MATCH" "$shot" "$WORK/$name$n.xwd" --pointer "$px" "$py" --min-colours "$colours"
    fail "$name: the window does not show the frame of $(basename "$shot")"
  fi
}

# --- 3. thn3's main menu: the engine's cursor on the picture, then Quit.
start "$THN3" game
win=$(find_window "Thanegar III - Gloamrike Rising") || fail "no game window"
stretch "$win"
point 100 100
# The intro plays first; the menu opens as its music starts. Two pictures
# alike say nothing here: a busy machine holds the last picture of the intro,
# or the black before the menu's colours come up, for longer than any pause
# between them. The menu is up once the window shows the program's own
# screenshot of it (the shot holds the colours as shown; the cursor is left
# out at the pointer).
wait_line "music: situation"
shows_shot game "$win" 0 100 100 8
cp "$WORK/game0.xwd" "$WORK/a.xwd"
point 500 300
if ! poll xwd_matches "$win" "$WORK/b.xwd" --moved "$WORK/a.xwd" "$WORK/b.xwd" 640 480 100 100 500 300; then
  "$MATCH" --moved "$WORK/a.xwd" "$WORK/b.xwd" 640 480 100 100 500 300
  fail "the cursor did not follow the pointer"
fi
click 74 374  # Quit
wait_end
[ "$game_rc" -eq 0 ] || fail "thn3 ended with $game_rc after Quit"
grep -q "closed on request" "$log" || fail "thn3 did not end through its quit"
echo "3. thn3 drew its cursor at the X pointer and ended on a click on Quit"

# --- 4. What a player sees: the window against the program's own
# screenshot, before and after a click. The pointer rests away from what the
# click opens; the screenshot leaves the cursor out and frame_match allows
# for it at the pointer.
# steady: the window's picture agrees with $WORK/a.xwd, taken a moment
# before (the cursor at at_x, at_y may animate; frame_match leaves its place
# out); otherwise the new picture is the one to compare with next.
steady() {
  sleep 0.25
  xwd_matches "$win" "$WORK/a2.xwd" --moved "$WORK/a.xwd" "$WORK/a2.xwd" 640 480 "$at_x" "$at_y" "$at_x" "$at_y" &&
    return 0
  mv "$WORK/a2.xwd" "$WORK/a.xwd"
  return 1
}
# frame PROGRAM NAME TITLE X Y COLOURS: the first page shown, a click at X Y,
# the next. In a window stretched over the screen, or with windowed=0 in
# one that must cover the screen by itself.
frame() {
  local program=$1 name=$2 title=$3 cx=$4 cy=$5 colours=$6
  start "$program" "$name"
  win=$(find_window "$title") || fail "no window \"$title\""
  if [ "${windowed:-1}" = 0 ]; then
    covers() { stretched "$1" && [ "$Y" = 0 ]; }
    poll covers "$win" || fail "$name: the window covers ${WIDTH}x${HEIGHT} at $X,$Y, not the 1280 x 1024 screen"
  else
    stretch "$win"
  fi
  # The first page is up once the window's picture stands still; the game's
  # intro plays before its menu and takes no Pause, and its last picture may
  # stand still a while on a busy machine: the game's menu is waited for by
  # its music first.
  local at_x=620 at_y=460
  [ "$program" = "$THN3" ] && wait_line "music: situation"
  point 620 460
  x xwd -id "$win" -silent >"$WORK/a.xwd" || fail "xwd could not read the window"
  poll steady || fail "$name: the first page never stood still"
  shows_shot "$name" "$win" 0 620 460 "$colours"
  click "$cx" "$cy"
  point 620 460
  x xwd -id "$win" -silent >"$WORK/a.xwd" || fail "xwd could not read the window"
  poll steady || fail "$name: the page after the click never stood still"
  shows_shot "$name" "$win" 1 620 460 "$colours"
  cmp -s "$WORK/$name/SCR_0000.BMP" "$WORK/$name/SCR_0001.BMP" && fail "$name: the click changed nothing"
  kill -TERM "$game_pid"
  wait_end
  [ "$game_rc" -eq 0 ] || fail "$name ended with $game_rc after the close request"
}
frame "$THN3" menu "Thanegar III - Gloamrike Rising" 74 242 8  # Load game
echo "4. thn3's window showed its main menu, then the load page after a click"
frame "$THN3ED" editor "Thanegar III Editor" 320 176 5  # Open scenario
echo "4b. thn3ed's window showed its first page, then the scenario list after a click"
windowed=0 frame "$THN3" cover "Thanegar III - Gloamrike Rising" 74 242 8
echo "4c. thn3 covering the screen without a window manager showed its main menu whole, then the load page"

# --- 5. The launcher (NET.INI asks for a network start) moved near the
# screen's bottom-right corner; "Play on Moorvale" says in a box that its
# client was not found. SDL places a box over a window by the window's place
# counted twice where no window manager framed it, which here would be off
# the screen; the box must lie on the screen. (A build with AddressSanitizer
# shows the engine's own box in the launcher's window: nothing to place.)
net_ini=$'NET\r\nYour Game\r\nAnn\r\n' start "$THN3" launcher
win=$(find_window "Thanegar III: Gloamrike Rising") || fail "no launcher window"
x xdotool windowmove "$win" 660 600 || fail "xdotool could not move the launcher"
at_corner() { read_geometry "$win"; [ "$X" = 660 ] && [ "$Y" = 600 ]; }
poll at_corner || fail "the launcher stayed at $X,$Y"
sleep 0.5
x xdotool mousemove $((660 + 182)) $((600 + 290)) click 1 || fail "xdotool could not click Play on Moorvale"
box=$(find_window "Error") || fail "no box for the matchmaking client"
if grep -q "SDL's forked box is left out of the address-sanitizer build" "$log"; then
  how="the engine's own box (AddressSanitizer build) showed in the launcher"
else
  poll read_geometry "$box"
  [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1280 ] && [ $((Y + HEIGHT)) -le 1024 ] ||
    fail "the box opened at $X,$Y ($WIDTH x $HEIGHT), off the 1280 x 1024 screen"
  how="the box opened on the screen at $X,$Y"
fi
kill -TERM "$game_pid"
wait_end
[ "$game_rc" -eq 0 ] || fail "the launcher ended with $game_rc after the close request"
echo "5. with the launcher near the corner, $how; the close request ended it"
