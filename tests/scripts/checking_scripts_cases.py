#!/usr/bin/env python3
"""The scripts that run or read runs of the game, each on planted runs: a
stand-in for thn3 (a small program that answers as the game would), planted
traces, ctest logs and fuzz targets. Each script passes only on runs that
happened and ended well, and fails, saying why, when a run did not happen,
ended badly or left nothing to check.

    checking_scripts_cases.py PATH/TO/scripts
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = None


def write(path, text, mode=None):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    if mode:
        os.chmod(path, mode)


def run(args, timeout=120, env=None, cwd=None):
    return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=timeout,
                          env=env, cwd=cwd)


class Planted(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="thn3-scripts-")
        self.root = self.dir.name

    def tearDown(self):
        self.dir.cleanup()

    def copy_script(self, name):
        """The script in a tree of its own (a script that works from its
        tree's top), with scripts/jobs beside it."""
        os.makedirs(os.path.join(self.root, "scripts"), exist_ok=True)
        for each in (name, "jobs"):
            shutil.copy2(os.path.join(SCRIPTS, each), os.path.join(self.root, "scripts", each))
        return os.path.join(self.root, "scripts", name)


# --- army-walk-check --------------------------------------------------------

# The save's layout as the tool reads it (scripts/army-walk-check).
G_AT = 88 + 9 + 12 + 18 + 204800 + 2710
N_CITY, CITY, CITY_SIZE = 4858, 4860, 222
N_ARMY, ARMY, ARMY_SIZE = 103200, 103202, 28


def save_bytes(armies):
    """A saved game holding one city at (10, 10) and the armies given as
    (x, y) of side 0, made by city 0, of 12 base moves."""
    g = bytearray(ARMY + 1000 * ARMY_SIZE)
    struct.pack_into("<h", g, N_CITY, 1)
    struct.pack_into("<hh", g, CITY, 10, 10)
    struct.pack_into("<h", g, N_ARMY, len(armies) + 1)
    for a, (x, y) in enumerate(armies, 1):
        off = ARMY + a * ARMY_SIZE
        struct.pack_into("<hh", g, off, x, y)
        g[off + 9] = 0
        struct.pack_into("<H", g, off + 12, 3)
        struct.pack_into("<H", g, off + 16, 0x4000 | 12)
    return bytes(G_AT) + bytes(g)


# The stand-in: THN3_AUTOPLAY=T; FAKE_GAME says what each run does:
#   fail        status 1 and the launcher's reason (NET.INI asks for it)
#   armies:X,Y  the save of turn T holds army 1 at (X, Y) from turn 3 on
#   nosave      status 0 and the harness's line, but no save
#   over:T      the game is over before turn T: its line says so, no save
FAKE_THN3 = r'''#!/usr/bin/env python3
import os, sys
sys.path.insert(0, os.environ["FAKE_HOME"])
from checking_scripts_cases import save_bytes
turn = int(os.environ["THN3_AUTOPLAY"])
mode = os.environ["FAKE_GAME"]
if mode == "fail":
    sys.stderr.write("autoplay: the launcher opens first (NET.INI asks for a network game) and no script answers it\n")
    sys.exit(1)
played = turn
if mode.startswith("over:") and turn >= int(mode[5:]):
    played = int(mode[5:]) - 1
elif mode != "nosave":
    x, y = (int(v) for v in mode.split(":")[1].split(",")) if mode.startswith("armies:") else (11, 11)
    os.makedirs("SAVES", exist_ok=True)
    with open(os.path.join("SAVES", "AUTOPLAY.SAV"), "wb") as f:
        f.write(save_bytes([(x, y)] if turn >= 3 else []))
print("autoplay: scenario=GRANDVEL turns=%d winner=-1 checksum=0000ABCD" % played)
'''


class ArmyWalkCheck(Planted):
    def check(self, mode, turns="2-4"):
        thn3 = os.path.join(self.root, "thn3")
        write(thn3, FAKE_THN3, 0o755)
        game = os.path.join(self.root, "game")
        os.makedirs(game, exist_ok=True)
        env = dict(os.environ, FAKE_GAME=mode, FAKE_HOME=os.path.dirname(os.path.abspath(__file__)))
        return run([sys.executable, os.path.join(SCRIPTS, "army-walk-check"), "--thn3", thn3, "--game", game,
                    "--seeds", "1", "--turns", turns, "--jobs", "3"], env=env)

    def test_runs(self):
        # mode | status | words in the output
        cases = [
            ("armies:11,11", 0, ["1 new armies checked, 0 too far, 0 turns after a game's end, 0 runs failed"]),
            ("over:4", 0, ["1 new armies checked, 0 too far, 1 turns after a game's end, 0 runs failed"]),
            ("armies:40,40", 1, ["stands 29 squares from city 0", "1 too far"]),
            ("fail", 1, ["0 new armies checked", "3 runs failed", "3 of 3 runs failed",
                         "status 1: autoplay: the launcher opens first (NET.INI asks"]),
            ("nosave", 1, ["3 runs failed", "status 0 without SAVES/AUTOPLAY.SAV"]),
        ]
        for mode, status, words in cases:
            with self.subTest(mode):
                r = self.check(mode)
                self.assertEqual(r.returncode, status, r.stdout + r.stderr)
                for word in words:
                    self.assertIn(word, r.stdout + r.stderr)

    def test_nothing_to_compare_fails(self):
        # One turn only: no save a turn before it, so no army is checked.
        r = self.check("armies:11,11", turns="3-3")
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        self.assertIn("no new army was checked", r.stderr)


# --- quest-stalls ------------------------------------------------------------

def trace(turns, stall_from=None, extra=()):
    lines = []
    for t in range(turns):
        for side in (0, 1):
            lines.append(f"ai: {side} Real AI Player this {side} view {side}")
            if side == 1 and stall_from is not None and t >= stall_from:
                lines.append("ai: 1 Questing hero to (12, 7) cost 1 turns 0")
    return "\n".join(lines + list(extra)) + "\n"


class QuestStalls(Planted):
    def test_traces(self):
        # files (name: text, or None for none there) | status | words
        cases = [
            ("quiet", {"a": trace(20)}, 0, ["stalls: 0, side-turns in them: 0 of 40"]),
            ("a stall", {"a": trace(20, stall_from=5)}, 1, ["side 1 at (12, 7) from its turn 6 for 15 turns"]),
            ("logged end", {"a": trace(20, extra=["autoplay: the run ends (0)"])}, 0, ["stalls: 0"]),
            ("untraced", {"a": trace(20), "b": ""}, 1,
             ["b: no computer turn in it", "1 of 2 traces tell nothing"]),
            ("harness line alone", {"a": "autoplay: scenario=TWINFENA turns=5 winner=1 checksum=0x1\n"}, 1,
             ["a: no computer turn in it"]),
            ("stalled run", {"a": trace(9, extra=["autoplay: stalled: side 1 has held turn 9 for 300000 ms"])}, 1,
             ["a: the run failed: stalled: side 1 has held turn 9"]),
            ("missing", {"a": trace(20), "b": None}, 1, ["b: cannot be read"]),
        ]
        for label, files, status, words in cases:
            with self.subTest(label):
                paths = []
                for name, text in files.items():
                    path = os.path.join(self.root, label, name)
                    if text is not None:
                        write(path, text)
                    paths.append(path)
                r = run([sys.executable, os.path.join(SCRIPTS, "quest-stalls")] + paths)
                self.assertEqual(r.returncode, status, r.stdout + r.stderr)
                for word in words:
                    self.assertIn(word, r.stdout + r.stderr)


# --- host-kill-games ---------------------------------------------------------

# The stand-in for a machine of a network game: the host says it hosts and
# prints turn 2's check line, then waits to be killed; a joiner prints the
# check lines of turns 1-5 and, by FAKE_END, ends well ("line": the harness's
# line and 0), with 0 and no line ("noline"), or with 1 ("fail").
FAKE_MACHINE = r'''#!/usr/bin/env python3
import os, sys, time
lobby = dict(p.split("=", 1) for p in os.environ["THN3_LOBBY"].split(";"))
def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()
if lobby["role"] == "host":
    say("lobby: hosting")
    for turn in (1, 2):
        say("autoplay-check: turn=%d kind=0 repaired=0 digest=0000000%d" % (turn, turn))
    time.sleep(60)
    sys.exit(0)
for turn in range(1, 6):
    say("autoplay-check: turn=%d kind=0 repaired=0 digest=0000000%d" % (turn, turn))
end = os.environ["FAKE_END"]
if end == "line":
    say("autoplay: scenario=QUADMERE turns=5 winner=-1 checksum=00000005")
sys.exit(1 if end == "fail" else 0)
'''


class HostKillGames(Planted):
    def play(self, end, kills="2"):
        program = os.path.join(self.root, "thn3")
        write(program, FAKE_MACHINE, 0o755)
        game = os.path.join(self.root, "game")
        os.makedirs(game, exist_ok=True)
        out = os.path.join(self.root, "out-" + end)
        env = dict(os.environ, FAKE_END=end)
        cores = ",".join(str(c) for c in sorted(os.sched_getaffinity(0))[:2])
        return run([sys.executable, os.path.join(SCRIPTS, "host-kill-games"), program, game, cores, out, "31790",
                    kills], env=env)

    def test_games(self):
        # how the machines left end | status | words
        cases = [
            ("line", 0, ["OK game00 T2K0 killed=True status=0,0 lines=5,5 alike=True"]),
            ("noline", 1, ["BAD game00", "Bob ended with 0 without the harness's line"]),
            ("fail", 1, ["BAD game00", "Bob ended with status 1", "Cy ended with status 1"]),
        ]
        for end, status, words in cases:
            with self.subTest(end):
                r = self.play(end)
                self.assertEqual(r.returncode, status, r.stdout + r.stderr)
                for word in words:
                    self.assertIn(word, r.stdout)

    def test_nothing_to_play_fails(self):
        r = self.play("line", kills=",")
        self.assertEqual(r.returncode, 2, r.stdout + r.stderr)
        self.assertIn("KILLS names no game to play", r.stderr)


# --- test-times --------------------------------------------------------------

def ctest_log(*tests):
    """A LastTest.log of ctest: (name, seconds, "Passed", "Failed" or
    "missing")."""
    out = ["Start testing: Jan 01 00:00 UTC", "-" * 58]
    for n, (name, took, how) in enumerate(tests, 1):
        if how == "missing":
            out.append("Unable to find executable: /nowhere/" + name)
        out += [f"{n}/{len(tests)} Testing: {name}", f"{n}/{len(tests)} Test: {name}", "Output:", "-" * 58,
                "Test time = 99.00 sec (what the test printed)", "Test Passed. (so did this)", "<end of output>",
                f"Test time = {took:7.2f} sec", "-" * 58,
                "Test Failed." if how == "Failed" else "Test Passed.", "-" * 58]
    out.append("End testing: Jan 01 00:01 UTC")
    return "\n".join(out) + "\n"


class TestTimes(Planted):
    def times(self, log, *options):
        script = self.copy_script("test-times")
        write(os.path.join(self.root, "build", "p", "Testing", "Temporary", "LastTest.log"), log)
        return run([sys.executable, script, "p", *options])

    def test_runs(self):
        # the last run | status | words of --slowest | words of --limits
        cases = [
            ("all passed", ctest_log(("a", 2.5, "Passed"), ("b", 0.5, "Passed")), 0,
             ["The 2 slowest tests", "     2.5        -  a"], ["2 tests; 0 with a limit below ten times"]),
            ("one failed", ctest_log(("a", 2.5, "Passed"), ("b", 0.5, "Failed")), 1,
             ["The 1 slowest tests", "1 tests of the last run of p did not pass", "  b: test failed"],
             ["1 tests; 0 with a limit", "  b: test failed"]),
            ("a program missing", ctest_log(("a", 2.5, "Passed"), ("b", 0.0, "missing")), 1,
             ["  b: did not run: its program is missing"], ["  b: did not run: its program is missing"]),
            ("no test", ctest_log(), 1, ["the last ctest run in build/p ran no test"],
             ["the last ctest run in build/p ran no test"]),
        ]
        for label, log, status, slowest, limits in cases:
            for option, words in ((["--slowest", "5"], slowest), (["--limits"], limits)):
                with self.subTest(label, option=option[0]):
                    r = self.times(log, *option)
                    self.assertEqual(r.returncode, status, r.stdout + r.stderr)
                    for word in words:
                        self.assertIn(word, r.stdout + r.stderr)


# --- fuzz ----------------------------------------------------------------------

class Fuzz(Planted):
    def fuzz(self, targets):
        """scripts/fuzz with a cmake that builds nothing and the targets
        given as NAME: exit status of the planted program."""
        script = self.copy_script("fuzz")
        tools = os.path.join(self.root, "tools")
        write(os.path.join(tools, "cmake"), "#!/bin/sh\nexit 0\n", 0o755)
        for name, status in targets.items():
            write(os.path.join(self.root, "build", "fuzz", "fuzz", "fuzz_" + name),
                  f"#!/bin/sh\necho fuzzing {name}\nexit {status}\n", 0o755)
            os.makedirs(os.path.join(self.root, "fuzz", "corpus", name), exist_ok=True)
        env = dict(os.environ, PATH=tools + os.pathsep + os.environ["PATH"])
        return run(["bash", script, "1"], env=env)

    def test_runs(self):
        # targets | status | words
        cases = [
            ({"wav": 0, "bmp": 0}, 0, ["fuzz: wav for 1s", "fuzz: bmp for 1s"]),
            ({"wav": 0, "bmp": 1}, 1, ["fuzz: bmp FAILED"]),
            ({}, 1, ["no fuzz target in build/fuzz/fuzz/: nothing was fuzzed"]),
        ]
        for targets, status, words in cases:
            with self.subTest(targets=targets):
                shutil.rmtree(os.path.join(self.root, "build"), ignore_errors=True)
                r = self.fuzz(targets)
                self.assertEqual(r.returncode, status, r.stdout + r.stderr)
                for word in words:
                    self.assertIn(word, r.stdout + r.stderr)


if __name__ == "__main__":
    SCRIPTS = os.path.abspath(sys.argv.pop(1))
    unittest.main()
