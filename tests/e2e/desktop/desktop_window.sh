#!/usr/bin/env bash
# thn3 on the desktop backend in a virtual X server, driven by real X input.
#   desktop_window.sh THN3 GAME_DIR WORK_DIR FRAME_MATCH
# 1. Without its resource file the game shows the start-up error box before
#    its window has anything in it; a click on the box's OK button ends it.
# 2. With the kit the game shows its screens in a window stretched to
#    1280 x 1024; a click on a button, then Pause for the engine's screenshot;
#    the window's X picture must show that frame scaled 2:1 with bars above and
#    below and the cursor near the pointer. A terminate signal takes the close
#    road and the game ends cleanly.
# Exit 77 (skipped) when the X tools are missing.
set -uo pipefail
THN3=$1 GAME=$2 WORK=$3 MATCH=$4
for tool in Xvfb xdotool xwd xwininfo; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
SUPP="$(cd "$(dirname "$0")" && pwd)/lsan.supp"

rm -rf "$WORK"
mkdir -p "$WORK"
xvfb_pid="" game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
log="$WORK/thn3.log"  # the output of the run under way
fail() {
  echo "FAIL: $*"
  [ -f "$log" ] && { echo "--- thn3 said:"; cat "$log"; }
  exit 1
}

# A display number nobody uses, chosen by the server itself.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
export DISPLAY=":$(head -1 "$WORK/display")"
echo "virtual X server on $DISPLAY"

# Starts thn3 in a game folder; its pid in game_pid.
start_game() {
  log="$WORK/thn3-$(basename "$1").log"
  (cd "$1" && THN3_PLATFORM=sdl THN3_WINDOWED=1 THN3_SEED=7 SDL_AUDIODRIVER=dummy \
      LSAN_OPTIONS="suppressions=$SUPP" exec "$THN3") >"$log" 2>&1 &
  game_pid=$!
}

# Waits up to 30 s for thn3 to end; its exit code in game_rc.
wait_game() {
  for _ in $(seq 300); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game_pid" 2>/dev/null && fail "thn3 did not end"
  wait "$game_pid"
  game_rc=$?
  game_pid=""
  ! grep -q "Sanitizer" "$log" || fail "the sanitizers found faults"
}

# The top-level window named exactly $1, within 30 s: its id. (xwininfo,
# because xdotool's search misses windows without a class, such as SDL's
# message boxes.)
find_window() {
  local id=""
  for _ in $(seq 300); do
    id=$(xwininfo -root -children 2>/dev/null | awk -v name="\"$1\":" 'index($0, name) { print $1; exit }')
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}

# X, Y, WIDTH, HEIGHT of a window as shell variables.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ { print "X=" $4 } /Absolute upper-left Y:/ { print "Y=" $4 }
                           /Width:/ { print "WIDTH=" $2 } /Height:/ { print "HEIGHT=" $2 }'
}

# --- 1. The start-up error box before the window shows anything.
mkdir -p "$WORK/broken"
cp -r "$GAME"/. "$WORK/broken"
rm -f "$WORK/broken/DATA/THN3.RES"
start_game "$WORK/broken"
box=$(find_window "Start-up error")
[ -n "$box" ] || fail "no start-up error box appeared"
eval "$(geometry "$box")"
# The box's one button sits in the middle of its bottom row.
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 25)) click 1
wait_game
[ "$game_rc" -ne 0 ] || fail "thn3 without its resource file ended with 0"
grep -q "failed to open at step 7" "$log" || fail "thn3 did not report step 7"
echo "start-up error box answered with a click; thn3 ended with $game_rc"

# --- 2. The game's screens in a stretched window.
mkdir -p "$WORK/game"
cp -r "$GAME"/. "$WORK/game"
start_game "$WORK/game"
win=$(find_window "Thanegar III")
[ -n "$win" ] || fail "the game window did not appear"
xdotool windowmove "$win" 0 0 windowsize "$win" 1280 1024
for _ in $(seq 100); do
  eval "$(geometry "$win")"
  [ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 1024 ] && break
  sleep 0.1
done
[ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 1024 ] || fail "the window stayed ${WIDTH}x${HEIGHT}"

# Logical pixel (x, y) of the 640 x 480 screen in the 1280 x 1024 window:
# scale 2, 32 rows of bar above.
to_x() { echo $((2 * $1 + 1)); }
to_y() { echo $((32 + 2 * $1 + 1)); }

# The main menu's ... button.  (filled in with the real shell)
sleep 2
px=320 py=240
xdotool mousemove "$(to_x $px)" "$(to_y $py)"
sleep 0.5
xdotool key Pause
for _ in $(seq 100); do [ -s "$WORK/game/SCR_0000.BMP" ] && break; sleep 0.1; done
[ -s "$WORK/game/SCR_0000.BMP" ] || fail "Pause wrote no SCR_0000.BMP"
sleep 0.5
xwd -id "$win" -silent >"$WORK/window.xwd" || fail "xwd could not read the window"
"$MATCH" "$WORK/game/SCR_0000.BMP" "$WORK/window.xwd" --pointer $px $py --expect-cursor ||
  fail "the window does not show the engine's frame"

# The close road: SDL turns the terminate signal into the window's close request.
kill -TERM "$game_pid"
wait_game
[ "$game_rc" -eq 0 ] || fail "thn3 ended with $game_rc after the close request"
echo "thn3 closed on request"
