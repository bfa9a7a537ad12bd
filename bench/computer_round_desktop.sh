#!/usr/bin/env bash
# The wait for a round of computer sides on the desktop: the release game in
# a window on a virtual X server, QUADMERE at 800 x 600 with side 0 human and
# sides 1-3 played by the computer, driven by real X input. Prints, for each
# round, the wall time from the End key to side 0's next turn banner, read
# from the game's debug log (level 0: "side 0 ends turn" to "turn N: side 0
# starts") with the time each line arrived.
#
#   bench/computer_round_desktop.sh [-d DISPLAY] [-r ROUNDS] [-s SETTING] [-b THN3] [-g GAME_DIR]
#
# SETTING: defaults (the preferences of a new player), fastest (preference
# speed 1 with the computer-speed switch on) or views_off (fastest, and the
# computer sides' view flags cleared on the player control screen). Needs
# Xvfb, xdotool and perl; the display number must be free.
set -euo pipefail

display=:64
rounds=3
setting=defaults
here=$(cd "$(dirname "$0")/.." && pwd)
thn3=$here/build/release/thn3
game=$here/build/game
while getopts "d:r:s:b:g:" o; do
  case $o in
    d) display=$OPTARG ;;
    r) rounds=$OPTARG ;;
    s) setting=$OPTARG ;;
    b) thn3=$OPTARG ;;
    g) game=$OPTARG ;;
    *) exit 2 ;;
  esac
done

work=$(mktemp -d /tmp/thn3_round.XXXXXX)
xpid=""
gpid=""
finish() {
  if [ -n "$gpid" ]; then
    for c in $(pgrep -P "$gpid" || true); do kill "$c" 2>/dev/null || true; done
    kill "$gpid" 2>/dev/null || true
  fi
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

cp -r "$game" "$work/game"
cd "$work/game"
printf '800 600 8\n' > SCREEN.INI
rm -rf SAVES NETSAVES EMAIL
# DATA\PREF.DAT: byte 0 bits 6-7 the speed, byte 6 the computer-speed switch;
# the rest as a new player has them (0xBF, music 6, sound 9, switches on).
pref() { # speed
  printf "\\x$(printf %02x $(((0x3F) | ($1 << 6))))\\x00\\x06\\x00\\x09\\x00\\x01\\x01\\x01\\x01\\x01\\x01\\x01\\x01\\x00\\x00" > DATA/PREF.DAT
}
case $setting in
  defaults) rm -f DATA/PREF.DAT ;;
  fastest|views_off) pref 1 ;;
  *) echo "unknown setting $setting" >&2; exit 2 ;;
esac

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display

log=$work/log
: > "$log"
# Every line of the debug log with the wall time it arrived.
( THN3_PLATFORM=sdl THN3_WINDOWED=1 THN3_LOG_LEVEL=0 "$thn3" -a -s"QUADMERE" 2>&1 |
    perl -MTime::HiRes=time -ne '$|=1; printf "%.3f %s", time, $_' > "$log" ) &
gpid=$!

# Waits until the log has PATTERN on a line after line AFTER; prints that line's number.
wait_line() { # pattern after timeout_s
  local t=0
  while [ $t -lt $(($3 * 10)) ]; do
    local n
    n=$(awk -v a="$2" -v p="$1" 'NR > a && index($0, p) { print NR; exit }' "$log")
    if [ -n "$n" ]; then echo "$n"; return 0; fi
    sleep 0.1
    t=$((t + 1))
  done
  echo "no \"$1\" in ${3} s" >&2
  exit 1
}
window() { xdotool search --onlyvisible --pid "$(pgrep -n -P "$gpid" thn3 || true)" 2>/dev/null | head -1; }
key() { xdotool key --window "$(window)" "$@"; }
click() { # x y in the game's 800 x 600
  local w
  w=$(window)
  xdotool mousemove --window "$w" "$1" "$2" click 1
}
stamp() { sed -n "${1}p" "$log" | cut -d' ' -f1; }

# The set-up page (layout 2, 640 x 480, centred): Ready (69).
line=$(wait_line "set-up: page 2 opened" 0 60)
sleep 2
click 165 496
line=$(wait_line "turn 1: side 0 starts" "$line" 120)
sleep 2
key Return   # the banner
sleep 3
# The first turn's introduction, the city screen and an offer (the
# merchant's), when they come: Escape closes each.
for _ in 1 2 3 4; do key Escape; sleep 1; done
if [ "$setting" = views_off ]; then
  # Player control (Ctrl+P): popup 109, 460 x 420 centred; the view flags of
  # QUADMERE's computer sides 2, 4 and 5 (check boxes 22 + side at x 330,
  # y 70 + 40 a side), then OK (2).
  key ctrl+p
  sleep 1
  ox=$(((800 - 460) / 2)); oy=$(((600 - 420) / 2))
  for s in 2 4 5; do click $((ox + 338)) $((oy + 78 + 40 * s)); sleep 1; done
  click $((ox + 160)) $((oy + 396))
  sleep 1
fi

for r in $(seq "$rounds"); do
  # End (key e); a dialog of the turn's start still open takes Escape first.
  ends=""
  for _ in $(seq 10); do
    key e
    ends=$(wait_line "side 0 ends turn" "$line" 3 2>/dev/null || true)
    [ -n "$ends" ] && break
    key Escape
    sleep 1
  done
  [ -n "$ends" ] || { echo "End was not taken" >&2; exit 1; }
  line=$(wait_line "turn $((r + 1)): side 0 starts" "$ends" 600)
  from=$(stamp "$ends")
  to=$(stamp "$line")
  printf 'round %d (%s): %.2f s\n' "$r" "$setting" "$(echo "$to - $from" | bc)"
  sleep 2
  key Return   # the banner
  sleep 2
done
