#!/usr/bin/env python3
"""The real program fed bad input of every kind through a pipe.

Usage: bad_piped_input_test.py PATH_TO_OCTALOOP PATH_TO_OCTALOOP_PEAK_MEMORY [--sanitized]

Each run gets megabytes on its standard input (printable keys without a newline, NUL bytes,
invalid UTF-8, escape-sequence garbage, one huge line) and must end with status 0, write nothing
to standard error, and stay within a time limit and a memory bound: its peak resident set may not
exceed 64 MB, nor grow by more than 8 MB over that of a plain run, however much is piped in
(octaloop_peak_memory starts each run and reports its peak). With --sanitized (a build under the
sanitizers, whose run-times need memory and time of their own) the ceiling is 256 MB and the
time limit longer; the bound on the growth stays.

The piped output has one screen row per line, a row of 80 columns wraps onto the next line, and
a typed line keeps its first 255 characters.
"""
import os
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from dialogue_texts import (CREDIT_ROW, FIRST_EXAMPLE, HEADING, PROMPTS, TITLE_ROWS,  # noqa: E402
                            result_rows)
import unittest_main  # noqa: E402

PROGRAM = None
PEAK_MEMORY = None
SANITIZED = False

MEGABYTE = 1 << 20
WIDTH = 80
LINE_LIMIT = 255

# The first worked example's answers, and its listing after the fourth entry's line end.
FIRST_ANSWERS = list(FIRST_EXAMPLE[0])
FIRST_LISTING = ("\n" + HEADING + "\n\n\n\n\n" +
                 "".join(row + "\n" for row in result_rows(FIRST_EXAMPLE[1])))


def limits():
    """(seconds a run may take, KiB its peak memory may reach, KiB it may grow over a plain run)."""
    if SANITIZED:
        return 240, 256 * 1024, 8 * 1024
    return 60, 64 * 1024, 8 * 1024


class piped_run:
    """One run of the program with `data` piped into it; the output is read as it comes."""

    def __init__(self, data):
        env = dict(os.environ)  # an inherited 87=F runs the same cases on the software path
        seconds, _, _ = limits()
        report = tempfile.NamedTemporaryFile(prefix="octaloop-peak-", delete=False)
        report.close()
        started = time.monotonic()
        proc = subprocess.Popen([PEAK_MEMORY, report.name, PROGRAM], stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                                start_new_session=True)
        out, err = [], []

        def feed():
            # The program may end before it has read everything: the rest is left in the pipe.
            try:
                proc.stdin.write(data)
            except (BrokenPipeError, ConnectionResetError):
                pass
            try:
                proc.stdin.close()
            except OSError:
                pass

        threads = [threading.Thread(target=feed),
                   threading.Thread(target=lambda: out.append(proc.stdout.read())),
                   threading.Thread(target=lambda: err.append(proc.stderr.read()))]
        for t in threads:
            t.start()
        # Standard output and error close when the program ends.
        for t in threads[1:]:
            t.join(max(0.0, started + seconds - time.monotonic()))
        self.timed_out = any(t.is_alive() for t in threads[1:])
        if self.timed_out:
            # The helper and the program form a process group of their own.
            os.killpg(proc.pid, signal.SIGKILL)
        for t in threads:
            t.join()
        proc.stdout.close()
        proc.stderr.close()
        self.status = proc.wait()
        self.seconds = time.monotonic() - started
        with open(report.name) as f:
            figure = f.read().strip()
        os.unlink(report.name)
        self.max_rss_kb = int(figure) if figure else None
        self.stdout = b"".join(out).decode("utf-8")
        self.stderr = b"".join(err).decode("utf-8", "replace")


def wrapped(text):
    """`text` written from the first column: every 80 characters the row wraps."""
    return "\n".join(text[i:i + WIDTH] for i in range(0, len(text), WIDTH))


def entry(prompt, typed):
    """A prompt, the echo of a typed line (wrapping as needed) and the line end."""
    return wrapped(prompt + typed) + "\n"


class bad_piped_input(unittest.TestCase):
    plain_rss_kb = None

    @classmethod
    def setUpClass(cls):
        plain = piped_run("".join(a + "\n" for a in FIRST_ANSWERS).encode())
        assert plain.status == 0 and plain.max_rss_kb, "the plain run failed"
        cls.plain_rss_kb = plain.max_rss_kb

    def run_and_check_end(self, data):
        """Runs with `data`; checks the end, the time and the memory; gives the output after the
        banner."""
        run = piped_run(data)
        seconds, ceiling_kb, growth_kb = limits()
        self.assertFalse(run.timed_out, "no end within %d s" % seconds)
        self.assertEqual(run.status, 0)
        self.assertEqual(run.stderr, "")
        self.assertLess(run.max_rss_kb, ceiling_kb, "peak memory in KiB")
        self.assertLess(run.max_rss_kb - self.plain_rss_kb, growth_kb,
                        "peak memory grew with the input (KiB, plain run %d)" % self.plain_rss_kb)
        return self.after_banner(run.stdout)

    def after_banner(self, out):
        """Checks the banner rows and gives what follows them."""
        rows = out.split("\n")
        self.assertGreaterEqual(len(rows), 9, out[:400])
        self.assertEqual(rows[0:8], [*TITLE_ROWS, "", CREDIT_ROW, "", "", ""])
        return "\n".join(rows[8:])

    def check_first_example_through(self, garbage, after_each_answer=b""):
        """About a megabyte of `garbage` before each of the first example's answers, and
        `after_each_answer` between the answer and its newline: the run must read the answers
        and show the first example as if nothing else had been typed."""
        filler = garbage * (MEGABYTE // len(garbage))
        data = b"".join(filler + a.encode() + after_each_answer + b"\n" for a in FIRST_ANSWERS)
        rest = self.run_and_check_end(data)
        expected = "".join(entry(p, a) for p, a in zip(PROMPTS, FIRST_ANSWERS)) + FIRST_LISTING
        self.assertEqual(rest, expected)

    def test_megabytes_of_printable_keys_without_a_newline_keep_the_first_255(self):
        # Every printable code in turn, so the kept characters show which ones were kept.
        alphabet = bytes(range(32, 127))
        data = (alphabet * (16 * MEGABYTE // len(alphabet) + 1))[:16 * MEGABYTE]
        rest = self.run_and_check_end(data)
        # The end of the input ends the first entry as if Enter had been pressed, and the
        # second question finds the input ended; the transcript ends with a line end.
        first = data[:LINE_LIMIT].decode("ascii")
        self.assertEqual(rest, entry(PROMPTS[0], first) + PROMPTS[1] + "\n")

    def test_megabytes_of_nul_bytes_are_ignored_keys(self):
        rest = self.run_and_check_end(b"\0" * (16 * MEGABYTE))
        self.assertEqual(rest, entry(PROMPTS[0], "") + PROMPTS[1] + "\n")

    def test_a_huge_line_keeps_its_first_255_characters_and_the_answers_after_it_count(self):
        huge = "2" + "x" * (4 * MEGABYTE)
        data = (huge + "\n" + "".join(a + "\n" for a in FIRST_ANSWERS[1:])).encode()
        rest = self.run_and_check_end(data)
        # "2" followed by x's converts to 2: the first worked example.
        expected = entry(PROMPTS[0], huge[:LINE_LIMIT]) + "".join(
            entry(p, a) for p, a in zip(PROMPTS[1:], FIRST_ANSWERS[1:])) + FIRST_LISTING
        self.assertEqual(rest, expected)

    def test_invalid_utf8_around_the_answers_is_ignored(self):
        # Stray continuation bytes, bytes that never start a character, overlong forms, encoded
        # surrogates, a code point above U+10FFFF, and characters cut short by the next byte
        # (a digit, a newline or another lead byte): each is one ignored key and swallows
        # nothing that follows it.
        garbage = (b"\x80\xbf\xfe\xff\xc0\xaf\xc1\xbf\xe0\x80\xaf\xed\xa0\x80\xf4\x90\x80\x80"
                   b"\xf8\x88\x80\x80\x80\xc3\xe2\x82\xf0\x9f\x98")
        self.check_first_example_through(garbage, after_each_answer=b"\xc3")

    def test_megabytes_of_escape_sequences_before_the_answers_change_nothing(self):
        # Arrow and function keys of several terminals, a Left arrow on an empty line, private
        # and over-long parameters, terminal answers, and a lone Esc on an empty line. (Alt
        # with a letter is no garbage: it is Esc and that letter, which the line then holds.)
        sequences = [b"\x1b[A", b"\x1b[B", b"\x1b[C", b"\x1b[D", b"\x1b[1;5C", b"\x1b[15~",
                     b"\x1b[[A", b"\x1bOP", b"\x1bOD", b"\x1b[?25h", b"\x1b[200~",
                     b"\x1b[12;40R", b"\x1b[?25;1$y", b"\x1b[?1;2c",
                     b"\x1b\x1b[H", b"\x1b[" + b"1;" * 20 + b"m"]
        self.check_first_example_through(b"".join(sequences))

    def test_an_endless_escape_sequence_neither_grows_memory_nor_keeps_more_than_255(self):
        data = b"\x1b[" + b"7" * (8 * MEGABYTE)
        rest = self.run_and_check_end(data)
        # What the sequence's digits turn into is the decoder's business; the line can hold
        # only digits and at most 255 of them, and the input's end ends the dialogue (and the
        # transcript with a line end).
        self.assertTrue(rest.startswith(PROMPTS[0]), rest[:200])
        self.assertTrue(rest.endswith("\n" + PROMPTS[1] + "\n"), rest[-200:])
        typed = rest[len(PROMPTS[0]):-len(PROMPTS[1]) - 2].replace("\n", "")
        self.assertLessEqual(len(typed), LINE_LIMIT)
        self.assertTrue(set(typed) <= {"7"}, typed[:100])


if __name__ == "__main__":
    args = sys.argv[1:]
    SANITIZED = "--sanitized" in args
    args = [a for a in args if a != "--sanitized"]
    PROGRAM = os.path.abspath(args.pop(0))
    PEAK_MEMORY = os.path.abspath(args.pop(0))
    unittest_main.main(args)
