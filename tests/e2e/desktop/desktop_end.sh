#!/usr/bin/env bash
# The desktop programs end when they are told to from outside, in a virtual X
# server, whatever they are doing:
#   desktop_end.sh THN3 THN3ED GAME_DIR WORK_DIR
# For thn3 and for thn3ed:
# 1. The X server ends under the program's window (a logout, a remote
#    desktop closed): the program takes the close road and ends with 0
#    within 5 s, four times in a row (the end raced with the threads once).
# 2. A terminate signal while the start-up error box waits (SDL's box, which
#    runs its own X loop in a process of its own; a build with
#    AddressSanitizer shows the engine's own) ends the program within 2 s,
#    and the box goes with it.
# 3. thn3 only: an interrupt signal while the engine's own box waits (an X
#    server without core fonts) ends it within 2 s; one on the main menu
#    takes the close road and ends it with 0.
# Exit 77 (skipped) when the X tools are missing.
set -uo pipefail
THN3=$1 THN3ED=$2 GAME=$3 WORK=$4
source "$(dirname "${BASH_SOURCE[0]}")/desktop_common.sh" Xvfb xwininfo || exit 1
x_screen=1024x768x24  # the virtual X server's screen

# ends_within SECONDS WHAT: the program ends within that time (tenths
# counted); its exit code in game_rc, the time taken in took.
ends_within() {
  local tenths=$(($(scaled "$1") * 10)) i=0
  while running; do
    [ "$i" -lt "$tenths" ] || fail "the program still ran $1 s after $2"
    sleep 0.1
    i=$((i + 1))
  done
  took="$((i / 10)).$((i % 10)) s"
  collect_end
}

for run in "thn3 $THN3 Thanegar III - Gloamrike Rising" "thn3ed $THN3ED Thanegar III Editor"; do
  read -r name program title <<<"$run"

  # --- 1. The X server goes away under the window.
  for try in 1 2 3 4; do
    start_x
    start "$program" "$name-lost-$try"
    wait_window "$title"
    sleep 1  # the window drawn and the cursor thread running
    stop_x
    ends_within 5 "the X server ended"
    [ "$game_rc" -eq 0 ] || fail "$name ended with $game_rc after the X server ended"
    grep -q "the connection to the desktop is lost" "$log" || fail "$name did not say that the desktop is lost"
    echo "1. $name, try $try: the X server ended; $name ended with 0 in $took"
  done

  # --- 2. A terminate signal while SDL's start-up error box waits.
  start_x
  start "$program" "$name-box" DATA/THN3.RES DATA/THN3ED.RES
  wait_window "Start-up error"
  sleep 0.5
  kill -TERM "$game_pid"
  ends_within 2 "a terminate signal during the start-up error box"
  # SDL shows the box from a process of its own: it goes with the program.
  box_gone() { ! has_window "Start-up error"; }
  wait_guard=2 poll box_gone || fail "the start-up error box outlived $name"
  which="SDL's"
  grep -q "SDL's forked box is left out of the address-sanitizer build" "$log" && which="the engine's own"
  echo "2. $name: a terminate signal ended it in $took while $which start-up error box waited (status $game_rc)"
  stop_x
done

# --- 3. thn3: the engine's own box, then the main menu.
start_x -fp built-ins
start "$THN3" thn3-own-box DATA/THN3.RES
wait_window "Start-up error"
wait_line "the engine shows its own"
kill -INT "$game_pid"
ends_within 2 "an interrupt signal during the engine's own box"
# The box's loop took the signal as its close: the start-up failure follows.
[ "$game_rc" -eq 1 ] && grep -q "failed to open (7)" "$log" ||
  fail "thn3 ended with $game_rc, not with its start-up failure, after the signal closed the engine's box"
echo "3. thn3: an interrupt signal ended it in $took while the engine's own box waited (status $game_rc)"
stop_x
start_x
start "$THN3" thn3-menu
wait_window "Thanegar III - Gloamrike Rising"
wait_line "music: situation"
kill -INT "$game_pid"
ends_within 2 "an interrupt signal on the main menu"
[ "$game_rc" -eq 0 ] || fail "thn3 ended with $game_rc after an interrupt signal on the main menu"
grep -q "closed on request" "$log" || fail "thn3 did not take the close road on an interrupt signal"
echo "3. thn3: an interrupt signal on the main menu ended it with 0 in $took"
stop_x
echo "PASS"
