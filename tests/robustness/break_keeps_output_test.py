#!/usr/bin/env python3
"""A break never loses what was already shown: a piped run that a break signal ends writes what
the dialogue had shown by then. SIGINT is injected (strace) at every system call of a piped run in
turn, each call of each kind once, with all four answers there at once and with them coming in
two parts. Each transcript, less its final line end, is a prefix of the full one that ends where
an item of the dialogue ends (a title row, a prompt, an answer's line, a label, a number), and
none is empty once the dialogue has shown its banner: from the first read of the answers on.
A signal before the handlers are in ends the process by that signal, with nothing written.

Usage: break_keeps_output_test.py PATH_TO_OCTALOOP
The file is skipped (exit 77) where strace is not installed.
"""
import collections
import os
import re
import shutil
import signal
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import dialogue_texts as texts  # noqa: E402
import unittest_main  # noqa: E402

PROGRAM = None
ANSWERS, NUMBERS = texts.FIRST_EXAMPLE
# All at once, or the first two, a pause, then the rest (the program waits for input between).
FEEDS = {
    "all at once": "printf '%s\\n'" % "\\n".join(ANSWERS),
    "in two parts": "printf '%s\\n%s\\n'; sleep 0.3; printf '%s\\n%s\\n'" % ANSWERS,
}
# Calls of the start and the end that no signal can interrupt into anything to look at.
NOT_INJECTED = {"execve", "exit_group", "exit"}
READS = {"read", "preadv2"}


def run(feed, inject=None):
    """(status, transcript, the calls made in order, the first argument of each) of a piped run
    of `feed`."""
    trace = ["strace", "-o", "/dev/stderr", "-qq"]
    if inject:
        trace += ["-e", "inject=%s:signal=SIGINT:when=%d" % inject]
    shell = "(%s) | %s" % (feed, " ".join(trace + [PROGRAM]))
    env = {k: v for k, v in os.environ.items() if k != "87"}
    # A sanitizer's leak check cannot run under ptrace and would fail the end.
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    done = subprocess.run(["sh", "-c", shell + "; echo status=$? >&2"], capture_output=True,
                          env=env)
    error = done.stderr.decode()
    found = re.findall(r"^([a-z0-9_]+)\(([^,)]*)", error, re.M)
    status = int(re.search(r"status=(\d+)", error).group(1))
    return status, done.stdout.decode("latin-1"), [name for name, _ in found], [
        first for _, first in found]


def item_ends(full):
    """Where in the full transcript an item of the dialogue ends."""
    ends = {0}
    for i, c in enumerate(full):
        if c == "\n":
            ends.add(i + 1)
    for text in texts.PROMPTS + texts.LABELS + NUMBERS + (" Ohms.",):
        for match in re.finditer(re.escape(text), full):
            ends.add(match.end())
    for prompt, answer in zip(texts.PROMPTS, ANSWERS):
        ends.add(full.index(prompt + answer) + len(prompt + answer))
    return ends


class a_break_at_every_system_call(unittest.TestCase):
    def test_keeps_what_was_shown(self):
        for feed_name, feed in FEEDS.items():
            status, full, calls, firsts = run(feed)
            self.assertEqual(status, 0)
            ends = item_ends(full)
            # Of the answers, on standard input: a program linked with the shared libraries
            # reads them first, before its handlers are in.
            first_read = next(i for i, name in enumerate(calls)
                              if name in READS and firsts[i] == "0")
            seen = collections.Counter()
            for index, name in enumerate(calls):
                seen[name] += 1
                if name in NOT_INJECTED:
                    continue
                with self.subTest(feed=feed_name, call=index, name=name, nth=seen[name]):
                    status, shown, _, _ = run(feed, (name, seen[name]))
                    if status == 128 + signal.SIGINT:
                        self.assertLess(index, first_read, "ended by the signal itself")
                        self.assertEqual(shown, "")
                        continue
                    self.assertEqual(status, 0)
                    cut = shown[:-1] if shown.endswith("\n") and not full.startswith(shown) \
                        else shown
                    self.assertTrue(full.startswith(cut), repr(shown))
                    self.assertIn(len(cut), ends, repr(shown))
                    if index >= first_read:
                        self.assertNotEqual(shown, "", "the banner was shown")


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    if shutil.which("strace") is None:
        print("strace is not installed: skipped")
        sys.exit(unittest_main.SKIP_RETURN_CODE)
    unittest_main.main()
