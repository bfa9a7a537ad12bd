#!/usr/bin/env python3
"""The mutation runner on a small planted tree, with a shell command in
place of the build and of the test programs: what it reports, the lists it
refuses, and that the tree is byte for byte as it was afterwards, also when
the run is interrupted by a signal or killed outright.

    runner_cases.py PATH/TO/scripts/mutants
"""
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

RUNNER = None

ORIGINAL = b"int strike(int roll, int s) {\n    return roll <= s;\n}\r\nkeep\tthis\n"

# The "tests": fail with a gtest line naming the test when the comparison
# changed.
TEST = 'grep -q "roll <= s" src/rules.c || { echo "[  FAILED  ] Rules.Strike (1 ms)"; exit 1; }'

LIST = """# a comment
name: strike below the strength
file: src/rules.c
line: return roll <= s;
into: return roll < s;

name: a change nobody sees
file: src/rules.c
line: keep\tthis
into: keep\tthat
note: the word is never read;
  it is only kept

name: another change nobody sees
file: src/rules.c
line: int strike
into: int  strike
"""


class Runner(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        os.makedirs(os.path.join(self.root, "src"))
        self.file = os.path.join(self.root, "src", "rules.c")
        with open(self.file, "wb") as f:
            f.write(ORIGINAL)
        os.chmod(self.file, 0o640)
        self.list = os.path.join(self.root, "list.txt")
        self.write_list(LIST)

    def tearDown(self):
        self.dir.cleanup()

    def write_list(self, text):
        with open(self.list, "w") as f:
            f.write(text)

    def run_runner(self, *extra, test=TEST, build="true"):
        return subprocess.run([sys.executable, RUNNER, "--root", self.root, "--build-command", build,
                               "--test-command", test, *extra, self.list],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=60)

    def assert_unchanged(self):
        with open(self.file, "rb") as f:
            self.assertEqual(f.read(), ORIGINAL)
        self.assertEqual(os.stat(self.file).st_mode & 0o777, 0o640)
        self.assertEqual(sorted(os.listdir(os.path.join(self.root, "src"))), ["rules.c"])

    def test_the_table(self):
        r = self.run_runner()
        self.assertEqual(r.returncode, 1, r.stderr)  # one survivor has no note
        lines = r.stdout.splitlines()
        self.assertTrue(any("strike below the strength" in l and "caught by Rules.Strike" in l for l in lines), r.stdout)
        self.assertTrue(any("a change nobody sees" in l and "survived, explained" in l for l in lines), r.stdout)
        self.assertTrue(any("another change nobody sees" in l and "SURVIVED" in l for l in lines), r.stdout)
        self.assertIn("3 mutations: 1 caught, 1 survived with a note, 1 survived unexplained", r.stdout)
        self.assert_unchanged()

    def test_every_survivor_explained_passes(self):
        r = self.run_runner("--only", "1-2")
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assert_unchanged()

    def test_a_mutation_that_does_not_build_is_caught_by_the_build(self):
        r = self.run_runner("--only", "1", "--no-baseline", build='! grep -q "roll < s" src/rules.c')
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertIn("caught by the build", r.stdout)
        self.assert_unchanged()

    def test_a_failing_unchanged_tree_stops_the_run(self):
        r = self.run_runner(test="false")
        self.assertEqual(r.returncode, 1)
        self.assertIn("the unchanged tree fails", r.stderr)
        self.assert_unchanged()

    def test_bad_lists_are_refused_before_anything_changes(self):
        cases = [
            ("name: x\nfile: src/rules.c\nline: nowhere\ninto: y\n", "occurs 0 times"),
            ("name: x\nfile: src/rules.c\nline: s\ninto: t\n", "not once"),
            ("name: x\nfile: src/none.c\nline: a\ninto: b\n", "no file"),
            ("name: x\nfile: ../rules.c\nline: a\ninto: b\n", "inside the tree"),
            ("name: x\nfile: src/rules.c\nline: keep\n", "no 'into:'"),
            ("name: x\nfile: src/rules.c\nwhat: keep\n", "expected"),
            ("name: x\nfile: src/rules.c\nline: keep\ninto: keep\n", "the same text"),
        ]
        for text, message in cases:
            with self.subTest(message):
                self.write_list(LIST + "\n" + text)
                r = self.run_runner()
                self.assertEqual(r.returncode, 2)
                self.assertIn(message, r.stderr)
                self.assert_unchanged()

    def test_a_run_that_would_plant_nothing_fails(self):
        # Nothing planted is nothing caught: a list without a block, or an
        # --only that names none of its blocks, fails before any build.
        marker = os.path.join(self.root, "built")
        cases = [("# only a comment\n", (), "the list holds 0"), (LIST, ("--only", "4-9"), "none of them numbered 4-9")]
        for text, extra, message in cases:
            with self.subTest(message):
                self.write_list(text)
                r = self.run_runner(*extra, build=f"touch {marker}")
                self.assertEqual(r.returncode, 2, r.stdout)
                self.assertIn("no mutation to run", r.stderr)
                self.assertIn(message, r.stderr)
                self.assertFalse(os.path.exists(marker), "the runner built")
                self.assert_unchanged()

    def interrupt(self, how, test="sleep 30"):
        # The test command outlives the signal: the runner must stop it and
        # put the file back.
        p = subprocess.Popen([sys.executable, RUNNER, "--root", self.root, "--build-command", "true",
                              "--test-command", test, "--no-baseline", self.list],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            with open(self.file, "rb") as f:
                if f.read() != ORIGINAL:
                    break
            time.sleep(0.02)
        else:
            p.kill()
            self.fail("the runner never changed the file")
        time.sleep(0.2)
        p.send_signal(how)
        out, err = p.communicate(timeout=20)
        return p.returncode, err

    def test_interrupted_runs_put_the_file_back(self):
        for how in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            with self.subTest(how.name):
                status, err = self.interrupt(how)
                self.assertEqual(status, 130, err)
                self.assertIn("interrupted", err)
                self.assert_unchanged()

    def test_a_killed_run_is_put_right_by_the_next(self):
        status, _ = self.interrupt(signal.SIGKILL, test="sleep 2")
        self.assertEqual(status, -signal.SIGKILL)
        with open(self.file, "rb") as f:
            self.assertNotEqual(f.read(), ORIGINAL)
        r = subprocess.run([sys.executable, RUNNER, "--root", self.root, "--restore"], stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, text=True, timeout=60)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("put back src/rules.c", r.stdout)
        self.assert_unchanged()
        # Nothing left to put back the next time.
        r = subprocess.run([sys.executable, RUNNER, "--root", self.root, "--restore"], stdout=subprocess.PIPE,
                           text=True, timeout=60)
        self.assertEqual(r.stdout, "")

    def test_check_beside_a_live_run_changes_nothing(self):
        # A live run holds the file changed; --check reads the list and
        # leaves the change and the run's own records as they are, so the
        # live run still puts the file back when it ends.
        p = subprocess.Popen([sys.executable, RUNNER, "--root", self.root, "--build-command", "true",
                              "--test-command", "sleep 30", "--no-baseline", self.list],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            deadline = time.monotonic() + 20
            mutated = None
            while time.monotonic() < deadline:
                with open(self.file, "rb") as f:
                    mutated = f.read()
                if mutated != ORIGINAL:
                    break
                time.sleep(0.02)
            else:
                self.fail("the runner never changed the file")
            time.sleep(0.2)
            state = os.path.join(self.root, "build", "dev", "mutants")
            kept = sorted(os.listdir(state))
            r = subprocess.run([sys.executable, RUNNER, "--root", self.root, "--check", self.list],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=60)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertNotIn("put back", r.stdout)
            self.assertIn("src/rules.c holds a mutation of another run", r.stderr)
            with open(self.file, "rb") as f:
                self.assertEqual(f.read(), mutated)
            self.assertEqual(sorted(os.listdir(state)), kept)
            p.send_signal(signal.SIGINT)
            out, err = p.communicate(timeout=20)
        finally:
            if p.poll() is None:
                p.kill()
                p.communicate()
        self.assertEqual(p.returncode, 130, err)
        self.assertNotIn("Error", err)
        self.assert_unchanged()


if __name__ == "__main__":
    RUNNER = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=1)
