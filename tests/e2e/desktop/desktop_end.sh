#!/usr/bin/env bash
# The desktop programs end when they are told to from outside, in a virtual X
# server, whatever they are doing:
#   desktop_end.sh THN3 THN3ED GAME_DIR WORK_DIR FRAME_MATCH
# For thn3 and for thn3ed:
# 1. The X server ends under the program's window (a logout, a remote
#    desktop closed): the program takes the close road and ends with 0
#    within 5 s, four times in a row (the end raced with the threads once).
# 2. A terminate signal while the start-up error box waits (SDL's box, which
#    runs its own X loop in a process of its own; a build with
#    AddressSanitizer shows the engine's own) ends the program within 5 s
#    (nothing reads the window there: the warden ends it 0.7 s after the
#    signal, and a busy machine can take a second or more to take it down),
#    and the box goes with it.
# 3. thn3 only: an interrupt signal while the engine's own box waits, drawn
#    (an X server without core fonts), ends it within 2 s with its start-up
#    failure; one on the main menu takes the close road and ends it with 0.
# 4. thn3 hosting a network game (its other machine headless beside it): a
#    terminate signal while "Players of the Network Game" is open takes the
#    close road to its end within 2 s, before the warden ends it, ends it
#    with 0, and the other machine hears the host leave (unless the two had
#    parted for silence before the signal, a start starved past the
#    session's time-out).
# Exit 77 (skipped) when the X tools are missing.
set -uo pipefail
THN3=$1 THN3ED=$2 GAME=$3 WORK=$4 MATCH=$5
source "$(dirname "${BASH_SOURCE[0]}")/desktop_common.sh" Xvfb xwininfo xdotool xwd || exit 1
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
  ends_within 5 "a terminate signal during the start-up error box"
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
box=$(find_window "Start-up error") || fail "no start-up error box"
wait_line "the engine shows its own"
# The box's loop looks for the signal once the box is drawn; before that the
# program is still laying it out, where nothing looks and the warden alone
# would end it (with 0). A busy machine can take longer than the warden's
# grace over the drawing.
box_drawn() {
  x xwd -id "$box" -silent >"$WORK/box.xwd" 2>/dev/null &&
    "$MATCH" --moved "$WORK/box.xwd" "$WORK/box.xwd" 640 480 0 0 0 0 >/dev/null 2>&1
}
poll box_drawn || fail "the engine's box shows nothing"
wait_line "the engine's own box waits for its answer"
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

# --- 4. thn3 hosting a network game, on its players' screen. The other
# machine joins headless and waits; the host starts once both are in. Its
# port follows the display number, which is this script's alone.
start_x
# Below the system's ephemeral ports, apart from the other network tests'.
port=$((11000 + ${DISPLAY#:} % 1000))
THN3_LOBBY="role=host;address=127.0.0.1:$port;player=Ann;session=Evening;start=2" start "$THN3" thn3-host
wait_line "lobby: hosting"
mkdir -p "$WORK/peer"
cp -r "$GAME"/. "$WORK/peer"
printf 'wait 600000\n' >"$WORK/peer.txt"
(cd "$WORK/peer" && THN3_PLATFORM=headless THN3_SCRIPT="$WORK/peer.txt" THN3_SEED=7 \
    THN3_LOBBY="role=join;address=127.0.0.1:$port;player=Bob" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    exec "$THN3") >"$WORK/peer.log" 2>&1 &
peer_pid=$!
win=$(find_window "Thanegar III - Gloamrike Rising") || fail "no game window"
wait_line "music: situation"
# The main menu has begun to open (its music). Its notice ("Network Game")
# reads no keys; the players' screen opens as the notice closes, before any
# key is read: the first Pause that writes a screenshot was read there.
shot_taken() {
  x xdotool mousemove --window "$win" 320 240 key Pause >/dev/null 2>&1
  sleep 0.5
  [ -s "$WORK/thn3-host/SCR_0000.BMP" ]
}
poll shot_taken || fail "the host's players' screen took no screenshot"
kill -TERM "$game_pid"
ends_within 2 "a terminate signal on the players' screen"
[ "$game_rc" -eq 0 ] || fail "thn3 ended with $game_rc after a terminate signal on the players' screen"
# The quit ran to its end before the warden ended the program (2.7 s after
# a signal the main loop has taken): a quit held up (a leave that waits)
# never says so. (On a starved machine the warden may fire as the quit ends,
# and say so too.)
grep -q "closed on request" "$log" || fail "thn3's quit was still under way when the warden ended it"
# The other machine hears the host leave, unless the two had parted before
# the signal: a host whose start stalled past the session's time-out (a
# starved machine) put the other out for its silence, and was put out by it.
parted=""
grep -q "player 2 went quiet and leaves the session" "$log" && parted=" (they had parted: the host's start stalled past the session's time-out)"
log="$WORK/peer.log"
peer_heard() { grep -q "the host (player 1) left" "$log"; }
[ -n "$parted" ] || poll peer_heard || fail "the other machine never heard the host leave"
kill "$peer_pid" 2>/dev/null
wait "$peer_pid" 2>/dev/null
peer_pid=""
echo "4. thn3: a terminate signal on the network game's players' screen ended it with 0 in $took; the other machine heard it leave$parted"
stop_x
echo "PASS"
