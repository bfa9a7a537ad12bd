#!/usr/bin/env bash
# The include-direction check on small trees: each case plants one include in
# one file and expects the check to pass, or to fail naming FILE:LINE.
set -uo pipefail
check="$1"
work=$(mktemp -d /tmp/thn3-layers-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0

# file | include | expected ("ok", or "fail")
cases=(
  'engine/core/file.cpp|"engine/core/le.h"|ok'
  'engine/core/file.cpp|"engine/gfx/display.h"|fail'
  'engine/core/timer.h|"engine/net/net_link.h"|fail'
  'engine/core/timer.cpp|"engine/pump.h"|fail'
  'engine/core/timer.cpp|"engine/tavr.h"|fail'
  'engine/gfx/bmap.cpp|"engine/core/file.h"|ok'
  'engine/gfx/bmap.cpp|"engine/ui/screen.h"|fail'
  'engine/gfx/bmap.cpp|"engine/media/media.h"|fail'
  'engine/gfx/bmap.cpp|"engine/net/net_link.h"|fail'
  'engine/ui/screen.cpp|"engine/gfx/bmap.h"|ok'
  'engine/ui/screen.cpp|"engine/shell.h"|fail'
  'engine/media/flc.cpp|"engine/gfx/palette.h"|ok'
  'engine/net/net_link.cpp|"engine/core/timer.h"|ok'
  'engine/net/net_link.cpp|"engine/gfx/display.h"|fail'
  'engine/net/net_link.cpp|"engine/ui/input.h"|fail'
  'engine/net/net_link.cpp|"engine/media/media.h"|fail'
  'engine/core/list.cpp|"game/state/game_record.h"|fail'
  'engine/tavr.cpp|"engine/ui/screen_stack.h"|ok'
  'engine/shell_app.cpp|"engine/tavr.h"|ok'
  'game/main.cpp|"engine/tavr.h"|ok'
  'engine/platform/sdl/sdl_host.cpp|<SDL.h>|ok'
  'engine/platform/udp_transport.cpp|<sys/socket.h>|ok'
  'engine/platform/ft_fonts.cpp|<ft2build.h>|ok'
  'engine/gfx/display.cpp|<SDL.h>|fail'
  'game/main.cpp|<SDL2/SDL.h>|fail'
  'engine/gfx/font_list.cpp|<ft2build.h>|fail'
  'engine/gfx/font_list.cpp|<freetype/freetype.h>|fail'
  'engine/media/flc.cpp|<libavcodec/avcodec.h>|fail'
  'engine/media/midi.cpp|<fluidsynth.h>|fail'
  'engine/net/net_link.cpp|<sys/socket.h>|fail'
  'engine/net/net_link.cpp|<netinet/in.h>|fail'
  'engine/net/net_link.cpp|<arpa/inet.h>|fail'
  'tools/thn3kit/main.cpp|<netdb.h>|fail'
  'tests/engine/net/net_link_test.cpp|<sys/socket.h>|fail'
  'tests/sdl/sdl_backend_test.cpp|<SDL.h>|ok'
  'engine/net/net_link.cpp|<sys/types.h>|ok'
  'engine/gfx/bmap.cpp|<cstdint>|ok'
)

n=0
for c in "${cases[@]}"; do
  IFS='|' read -r file include expect <<<"$c"
  n=$((n + 1))
  tree="$work/$n"
  mkdir -p "$tree/engine" "$tree/$(dirname "$file")"
  # The include on line 3, after a comment and a clean include.
  printf '// a file\n#include <cstdint>\n#include %s\n' "$include" >"$tree/$file"
  out=$("$check" "$tree" 2>&1)
  rc=$?
  if [ "$expect" = ok ]; then
    if [ $rc -ne 0 ]; then
      echo "FAIL: $file with $include should pass; got rc $rc: $out"
      failures=$((failures + 1))
    fi
  else
    if [ $rc -ne 1 ] || ! grep -q "^$file:3: " <<<"$out"; then
      echo "FAIL: $file with $include should fail at $file:3; got rc $rc: $out"
      failures=$((failures + 1))
    fi
  fi
done

# Offences in several files are all reported, each at its own line.
tree="$work/many"
mkdir -p "$tree/engine/core" "$tree/engine/gfx"
printf '#include "engine/ui/screen.h"\n' >"$tree/engine/core/a.h"
printf '#include "engine/core/le.h"\n\n#include "engine/media/media.h"\n' >"$tree/engine/gfx/b.cpp"
out=$("$check" "$tree" 2>/dev/null)
want=$'engine/core/a.h:1: engine/core must not include engine/ui/ (engine/ui/screen.h)\nengine/gfx/b.cpp:3: engine/gfx must not include engine/media/ (engine/media/media.h)'
if [ "$out" != "$want" ]; then
  echo "FAIL: two offences; got:"; echo "$out"
  failures=$((failures + 1))
fi

# A tree without engine/ is a usage error, not a pass.
mkdir -p "$work/empty"
"$check" "$work/empty" >/dev/null 2>&1
rc=$?
if [ $rc -ne 2 ]; then
  echo "FAIL: a tree without engine/ gave rc $rc"
  failures=$((failures + 1))
fi

if [ $failures -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "all $n cases and the multi-file tree passed"
