#!/usr/bin/env python3
"""The include-direction check on small planted trees, every case in this
one interpreter: each case plants one include in one file and expects the
check to pass, or to report FILE:LINE.

    check_layers_cases.py PATH/TO/scripts/check-layers
"""
import importlib.machinery
import importlib.util
import io
import os
import sys
import tempfile
from contextlib import redirect_stderr, redirect_stdout

# file | include | expected ("ok", or "fail")
CASES = [
    ("engine/core/file.cpp", '"engine/core/le.h"', "ok"),
    ("engine/core/file.cpp", '"engine/gfx/display.h"', "fail"),
    ("engine/core/timer.h", '"engine/net/net_link.h"', "fail"),
    ("engine/core/timer.cpp", '"engine/pump.h"', "fail"),
    ("engine/core/timer.cpp", '"engine/tavr.h"', "fail"),
    ("engine/gfx/bmap.cpp", '"engine/core/file.h"', "ok"),
    ("engine/gfx/bmap.cpp", '"engine/ui/screen.h"', "fail"),
    ("engine/gfx/bmap.cpp", '"engine/media/media.h"', "fail"),
    ("engine/gfx/bmap.cpp", '"engine/net/net_link.h"', "fail"),
    ("engine/ui/screen.cpp", '"engine/gfx/bmap.h"', "ok"),
    ("engine/ui/screen.cpp", '"engine/shell.h"', "fail"),
    ("engine/media/flc.cpp", '"engine/gfx/palette.h"', "ok"),
    ("engine/net/net_link.cpp", '"engine/core/timer.h"', "ok"),
    ("engine/net/net_link.cpp", '"engine/gfx/display.h"', "fail"),
    ("engine/net/net_link.cpp", '"engine/ui/input.h"', "fail"),
    ("engine/net/net_link.cpp", '"engine/media/media.h"', "fail"),
    ("engine/core/list.cpp", '"game/state/game_record.h"', "fail"),
    ("engine/tavr.cpp", '"engine/ui/screen_stack.h"', "ok"),
    ("engine/shell_app.cpp", '"engine/tavr.h"', "ok"),
    ("game/main.cpp", '"engine/tavr.h"', "ok"),
    ("engine/platform/sdl/sdl_host.cpp", "<SDL.h>", "ok"),
    ("engine/platform/udp_transport.cpp", "<sys/socket.h>", "ok"),
    ("engine/platform/ft_fonts.cpp", "<ft2build.h>", "ok"),
    ("engine/gfx/display.cpp", "<SDL.h>", "fail"),
    ("game/main.cpp", "<SDL2/SDL.h>", "fail"),
    ("engine/gfx/font_list.cpp", "<ft2build.h>", "fail"),
    ("engine/gfx/font_list.cpp", "<freetype/freetype.h>", "fail"),
    ("engine/media/flc.cpp", "<libavcodec/avcodec.h>", "fail"),
    ("engine/media/midi.cpp", "<fluidsynth.h>", "fail"),
    ("engine/net/net_link.cpp", "<sys/socket.h>", "fail"),
    ("engine/net/net_link.cpp", "<netinet/in.h>", "fail"),
    ("engine/net/net_link.cpp", "<arpa/inet.h>", "fail"),
    ("tools/thn3kit/main.cpp", "<netdb.h>", "fail"),
    ("tests/engine/net/net_link_test.cpp", "<sys/socket.h>", "fail"),
    ("tests/sdl/sdl_backend_test.cpp", "<SDL.h>", "ok"),
    ("engine/net/net_link.cpp", "<sys/types.h>", "ok"),
    ("engine/gfx/bmap.cpp", "<cstdint>", "ok"),
    # The game's layers: each folder on those below it only.
    ("game/state/fog.cpp", '"game/state/map_file.h"', "ok"),
    ("game/state/fog.cpp", '"game/screens/status_panel.h"', "fail"),
    ("game/state/fog.h", '"game/map/map_view.h"', "fail"),
    ("game/state/treasury.cpp", '"game/rules/requests.h"', "fail"),
    ("game/state/loader.cpp", '"game/frontend/preferences.h"', "fail"),
    ("game/state/loader.cpp", '"game/ai/computer_player.h"', "fail"),
    ("game/rules/move.cpp", '"game/state/fog.h"', "ok"),
    ("game/rules/city_actions.cpp", '"game/ai/computer_hooks.h"', "fail"),
    ("game/rules/move.cpp", '"game/screens/sound_cues.h"', "fail"),
    ("game/rules/move.cpp", '"game/map/map_view.h"', "fail"),
    ("game/rules/move.cpp", '"game/randscen/area_file.h"', "fail"),
    ("game/ai/computer_turn.cpp", '"game/rules/side_turn.h"', "ok"),
    ("game/ai/computer_turn.cpp", '"game/map/map_view.h"', "fail"),
    ("game/randscen/generator.cpp", '"game/rules/path.h"', "ok"),
    ("game/randscen/generator.cpp", '"game/ai/computer_turn.h"', "fail"),
    ("game/map/map_view.cpp", '"game/rules/path.h"', "ok"),
    ("game/map/map_view.cpp", '"game/screens/status_panel.h"', "fail"),
    ("game/map/map_view.cpp", '"game/frontend/preferences.h"', "fail"),
    ("game/screens/main_screen.cpp", '"game/map/map_view.h"', "ok"),
    ("game/screens/main_screen.cpp", '"game/ai/computer_player.h"', "ok"),
    ("game/screens/main_screen.cpp", '"game/frontend/main_menu.h"', "fail"),
    ("game/frontend/main_menu.cpp", '"game/screens/main_screen.h"', "ok"),
    ("game/frontend/main_menu.cpp", '"game/randscen/area_file.h"', "ok"),
    ("game/main.cpp", '"game/frontend/program_hooks.h"', "ok"),
    ("tests/game/fog_test.cpp", '"game/screens/status_panel.h"', "ok"),
    ("tools/thn3kit/kit.cpp", '"game/frontend/main_menu.h"', "ok"),
    ("bench/path_bench.cpp", '"game/screens/main_screen.h"', "ok"),
    ("fuzz/game_message.cpp", '"game/frontend/main_menu.h"', "ok"),
]


def load_check(path):
    loader = importlib.machinery.SourceFileLoader("check_layers", path)
    found = importlib.util.spec_from_loader("check_layers", loader)
    module = importlib.util.module_from_spec(found)
    loader.exec_module(module)
    return module


def plant(root, files):
    for rel, text in files.items():
        full = os.path.join(root, rel)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
    os.makedirs(os.path.join(root, "engine"), exist_ok=True)


def run(check, root):
    """The check's exit status and standard output on a tree."""
    out = io.StringIO()
    with redirect_stdout(out), redirect_stderr(io.StringIO()):
        rc = check.main(["check-layers", root])
    return rc, out.getvalue()


def main(argv):
    check = load_check(argv[1])
    failures = []
    with tempfile.TemporaryDirectory(prefix="thn3-layers-") as work:
        for n, (rel, include, expect) in enumerate(CASES, 1):
            tree = os.path.join(work, str(n))
            # The include on line 3, after a comment and a clean include.
            plant(tree, {rel: f"// a file\n#include <cstdint>\n#include {include}\n"})
            rc, out = run(check, tree)
            if expect == "ok" and rc != 0:
                failures.append(f"{rel} with {include} should pass; got rc {rc}: {out}")
            if expect == "fail" and (rc != 1 or not any(l.startswith(f"{rel}:3: ") for l in out.splitlines())):
                failures.append(f"{rel} with {include} should fail at {rel}:3; got rc {rc}: {out}")

        # Offences in several files are all reported, each at its own line.
        tree = os.path.join(work, "many")
        plant(tree, {
            "engine/core/a.h": '#include "engine/ui/screen.h"\n',
            "engine/gfx/b.cpp": '#include "engine/core/le.h"\n\n#include "engine/media/media.h"\n',
            "game/rules/c.cpp": '#include "game/state/g.h"\n#include "game/screens/d.h"\n',
        })
        rc, out = run(check, tree)
        want = ("engine/core/a.h:1: engine/core must not include engine/ui/ (engine/ui/screen.h)\n"
                "engine/gfx/b.cpp:3: engine/gfx must not include engine/media/ (engine/media/media.h)\n"
                "game/rules/c.cpp:2: game/rules must not include game/screens/ (game/screens/d.h)\n")
        if rc != 1 or out != want:
            failures.append(f"three offences; got rc {rc}:\n{out}")

        # A tree without engine/ is a usage error, not a pass.
        empty = os.path.join(work, "empty")
        os.makedirs(empty)
        rc, _ = run(check, empty)
        if rc != 2:
            failures.append(f"a tree without engine/ gave rc {rc}")

    for f in failures:
        print("FAIL:", f)
    if failures:
        print(f"{len(failures)} case(s) failed")
        return 1
    print(f"all {len(CASES)} cases, the multi-file tree and the usage error passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
