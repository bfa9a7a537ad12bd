# shellcheck shell=bash
# What the desktop scripts share: a fresh work folder, the clean-up, failing
# at once, the scaled waits, a virtual X server, starting and ending a program
# and finding its windows. A script sets GAME (the game folder) and WORK (its
# work folder), then sources this file with the X tools it needs, and sets
# x_screen, the size of the virtual X server's screen:
#   source "$(dirname "${BASH_SOURCE[0]}")/desktop_common.sh" Xvfb xwininfo || exit 1
# Exit 77 (skipped) when one of them is missing.
for tool in "$@"; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

rm -rf "$WORK"
mkdir -p "$WORK"
xvfb_pid="" game_pid="" peer_pid=""  # peer: another machine of a network game
cleanup() {
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null
  [ -n "$peer_pid" ] && kill -9 "$peer_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
log="$WORK/none.log"  # the output of the run under way
# A failure anywhere ends the whole test at once with its message, also one
# inside $(...): the message goes to the standard error (the substitution
# takes only the standard output), and the subshell signals the script.
main_pid=$$
trap 'exit 1' USR1
fail() {
  {
    echo "FAIL: $*"
    [ -f "$log" ] && { echo "--- $(basename "$log"):"; cat "$log"; }
  } >&2
  [ "$BASHPID" != "$main_pid" ] && kill -USR1 "$main_pid"
  exit 1
}
# The waits are hang guards, never speed checks: each polls for what it waits
# for (a window, a line of output, a picture, the program's end) and gives up
# only after wait_guard seconds, far more than the slowest machine takes (a
# window under the sanitizers on two busy cores: 20 s and less). They, and
# the X tools' time limit, scale with THN3_TIMEOUT_SCALE (default 1) as
# ctest's limits do. A time that is itself the behaviour under test (how soon
# a program ends) scales with it too, and with nothing else (a sanitizer
# build may set it).
scaled() { awk -v n="$1" -v s="${THN3_TIMEOUT_SCALE:-1}" 'BEGIN { printf "%d\n", n * s + 0.999 }'; }
wait_guard=$(scaled 240)
# poll COMMAND...: runs COMMAND every 0.1 s until it succeeds (status 0), or
# fails (status 1) once the guard has passed.
poll() {
  local end=$((SECONDS + wait_guard))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}
# Every X tool gets a time limit: xwininfo and xdotool wait for a click on
# a window when they are not given one.
x_limit=$(scaled 10)
x() { timeout "$x_limit" "$@" </dev/null; }

# The virtual X servers' display numbers: a block of twenty that is this
# script's alone while it runs (a lock on a file per block, which goes with
# the script), each number used once. Xvfb's own choice would be the lowest
# free number, which the desktop scripts running side by side then take in
# turn: an X server that ends removes its socket file by name, and it once
# removed the file of the next server on its number with it, so that the
# program found no desktop. A number another server holds is passed over.
claim_displays() {
  local block
  for block in $(seq 5 49); do
    exec {display_lock}>"${TMPDIR:-/tmp}/thn3-desktop-displays-$block.lock" || continue
    if flock -n "$display_lock"; then
      next_display=$((block * 20))
      last_display=$((next_display + 19))
      return 0
    fi
    exec {display_lock}>&-
  done
  fail "every block of display numbers is taken"
}
claim_displays

# Starts a virtual X server (arguments: Xvfb's further options) with one
# screen of the script's x_screen (WIDTHxHEIGHTxDEPTH), on the next display
# number of the script's block, and points DISPLAY at it once the server
# answers a client (it names its number before it has set itself up); an
# earlier one is ended first. The server does not reset when its last
# client leaves (-noreset), so that the script's own X tools coming and going
# never have it setting itself up again while a program connects.
start_x() {
  [ -z "$xvfb_pid" ] || stop_x
  local n
  x_answers() { x xwininfo -root >/dev/null 2>&1; }
  x_ready() { [ -s "$WORK/display" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; }
  while [ "$next_display" -le "$last_display" ]; do
    n=$next_display
    next_display=$((n + 1))
    rm -f "$WORK/display"
    Xvfb ":$n" -displayfd 3 -screen 0 "$x_screen" -nolisten tcp -noreset "$@" 3>"$WORK/display" \
      >"$WORK/xvfb.log" 2>&1 &
    xvfb_pid=$!
    poll x_ready || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    if [ -s "$WORK/display" ]; then
      export DISPLAY=":$n"
      poll x_answers || fail "the X server on $DISPLAY does not answer: $(cat "$WORK/xvfb.log")"
      return 0
    fi
    wait "$xvfb_pid" 2>/dev/null  # the number was taken: the next one
    xvfb_pid=""
  done
  fail "no display number of this script's block is left: $(cat "$WORK/xvfb.log")"
}
stop_x() {
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
}

# Starts program $1 in a fresh copy of the game folder named $2 (minus the
# files named after it; with $net_ini set, its NET.INI holds that text); its
# pid in game_pid, its output in $log. In a window of its own, unless
# $windowed is 0: then it covers the screen, as a player's does.
start() {
  local program=$1 dir="$WORK/$2"
  shift 2
  rm -rf "$dir"
  mkdir -p "$dir"
  cp -r "$GAME"/. "$dir"
  for f in "$@"; do rm -f "$dir/$f"; done
  [ -z "${net_ini:-}" ] || printf '%s' "$net_ini" >"$dir/NET.INI"
  log="$dir.log"
  # Built with the sanitizers, the programs look for memory faults but not
  # for leaks here: SDL loads and unloads the desktop's libraries (D-Bus
  # among them), whose allocations then have stacks nobody can name. The
  # backend's own leaks are looked for in tests/sdl on SDL's display-less
  # driver.
  (cd "$dir" && THN3_PLATFORM=sdl THN3_WINDOWED="${windowed:-1}" THN3_SEED=7 SDL_AUDIODRIVER=dummy \
      ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" exec "$program") >"$log" 2>&1 &
  game_pid=$!
}

running() { kill -0 "$game_pid" 2>/dev/null; }
ended() { ! running; }

# The program has ended: its exit code in game_rc; a sanitizer's report in
# its output fails the test.
collect_end() {
  game_rc=0
  wait "$game_pid" || game_rc=$?
  game_pid=""
  ! grep -q "Sanitizer" "$log" || fail "the sanitizers found faults"
}

# Waits for a line of the program's output.
wait_line() {
  poll grep -q "$1" "$log" || fail "the program never said \"$1\""
}

# The id of the top-level window named exactly $1, once it is there.
# (xwininfo, because xdotool's search misses windows without a class, such as
# SDL's message boxes.)
window_id() {
  x xwininfo -root -children 2>/dev/null | awk -v name="\"$1\":" 'index($0, name) { print $1; exit }'
}
has_window() { [ -n "$(window_id "$1")" ]; }
wait_window() { poll has_window "$1" || fail "no window \"$1\" appeared"; }
# The id of the window named exactly $1, once it is there. Each read lists
# the screen's windows anew, and a listing can come back without it (xwininfo
# gives up when a window goes while it lists), so the id is the one a read
# that found it gave, never a second read's.
find_window() {
  local id=""
  read_window_id() { id=$(window_id "$1") && [ -n "$id" ]; }
  poll read_window_id "$1" || fail "no window \"$1\" appeared"
  echo "$id"
}
