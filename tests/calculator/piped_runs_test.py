#!/usr/bin/env python3
"""The whole program with piped input and output: the screen rows it prints, one per line.

Usage: piped_runs_test.py [EMULATOR...] PATH_TO_OCTALOOP (an emulator runs a cross-built program)
"""
import os
import re
import select
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from dialogue_texts import (BANNER, FIRST_EXAMPLE, HEADING_ROWS, PROMPTS, SECOND_EXAMPLE,  # noqa: E402
                            result_rows)
import unittest_main  # noqa: E402

PROGRAM = []  # the command that starts the program



def run(stdin_bytes, env=None):
    full_env = dict(os.environ)  # an inherited 87=F runs the same cases on the software path
    if env:
        full_env.update(env)
    done = subprocess.run(
        PROGRAM, input=stdin_bytes, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
        env=full_env, timeout=30)
    return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


def entries(answers):
    return "".join(p + a + "\n" for p, a in zip(PROMPTS, answers))


def listing(numbers):
    return "".join(row + "\n" for row in result_rows(numbers))


def report(number, location):
    """The report row after its own line end; a piped transcript ends with a line end, like every
    text stream, so one follows the report too."""
    return "\nError %d  at pgm-ctr: %d \n" % (number, location)


class worked_examples(unittest.TestCase):
    def check_full_run(self, answers, numbers, env=None):
        status, out, err = run("".join(a + "\n" for a in answers).encode(), env)
        self.assertEqual(status, 0)
        self.assertEqual(err, "")
        self.assertEqual(out, BANNER + entries(answers) + HEADING_ROWS + listing(numbers))

    def test_first_example(self):
        self.check_full_run(*FIRST_EXAMPLE)

    def test_second_example(self):
        self.check_full_run(*SECOND_EXAMPLE)

    def test_crlf_and_a_missing_last_newline_are_read_the_same(self):
        status, out, _ = run(b"2\r\n14\r\n0.75\r\n100")
        self.assertEqual(status, 0)
        self.assertEqual(out, BANNER + entries(["2", "14", "0.75", "100"]) + HEADING_ROWS
                         + listing(FIRST_EXAMPLE[1]))

    def test_esc_with_a_key_right_after_it_clears_the_line_and_types_the_key(self):
        # Alt+2 arrives as ESC and "2", as do Esc and 2 typed quickly: the 0.75 goes, 2 counts.
        # The transcript holds each row's final text, so the run reads as if 2 had been typed.
        _, with_esc, _ = run(b"2\n14\n0.75\x1b2\n100\n")
        _, typed_plainly, _ = run(b"2\n14\n2\n100\n")
        self.assertEqual(with_esc, typed_plainly)

    def test_negative_side_and_diameter_give_the_full_listing_with_these_signs(self):
        numbers = list(FIRST_EXAMPLE[1])
        for i in (3, 4, 5, 6, 7, 8):  # inductance .. distributed capacitance change sign
            numbers[i] = "-" + numbers[i][1:]
        self.check_full_run(["-2", "14", "-0.75", "100"], numbers)


# Inputs that stop the program: (what, typed lines, error number, location, prompts shown).
STOPS = [
    ("diameter zero", ["2", "14", "0", "100"], 11, 397),
    ("diameter too small for a single", ["2", "14", "1E-50", "100"], 11, 397),
    ("side length zero", ["0", "14", "0.75", "100"], 11, 419),
    ("frequency zero", ["2", "0", "0.75", "100"], 11, 419),
    ("side zero, negative diameter: the root of -0 passes", ["0", "14", "-0.75", "100"], 11, 419),
    ("negative frequency", ["2", "-14", "0.75", "100"], 5, 397),
    ("negative diameter", ["2", "14", "-0.75", "100"], 5, 397),
    ("negative side", ["-2", "14", "0.75", "100"], 5, 397),
    ("all three negative", ["-2", "-14", "-0.75", "100"], 5, 397),
    ("negative side and frequency", ["-2", "-14", "0.75", "100"], 5, 480),
    ("negative frequency and diameter", ["2", "-14", "-0.75", "100"], 5, 480),
    ("negative power", ["2", "14", "0.75", "-100"], 5, 673),
    ("side too large for a single", ["1E39"], 6, 63),
    ("3.5E38 is too large", ["3.5E38"], 6, 63),
    ("frequency too large", ["2", "1E40"], 6, 80),
    ("1E306 converts, then overflows", ["2", "14", "1E306"], 6, 97),
    ("0.1E307 has total exponent 306", ["2", "14", "0.1E307"], 6, 97),
    ("negative power too large", ["2", "14", "0.75", "-1E40"], 6, 114),
    ("side 1E+38: eight sides overflow", ["1E+38", "14", "0.75", "100"], 6, 292),
    ("side 1E+20: the area overflows", ["1E+20", "14", "0.75", "100"], 6, 329),
    ("side 1E+12: the radiation resistance overflows", ["1E+12", "14", "0.75", "100"], 6, 367),
    ("frequency 1E-25: the tuning capacitor overflows", ["2", "1E-25", "0.75", "100"], 6, 587),
    ("side 1E-15, frequency 1E-33: the reactance is stored as zero",
     ["1E-15", "1E-33", "0.75", "100"], 11, 587),
]


class error_stops(unittest.TestCase):
    def test_every_stop_shows_its_report_after_one_empty_row(self):
        for what, answers, number, location in STOPS:
            with self.subTest(what):
                typed = "".join(a + "\n" for a in answers) + "1\n" * (4 - len(answers))
                status, out, err = run(typed.encode())
                self.assertEqual(status, 0)
                self.assertEqual(err, "")
                self.assertEqual(out, BANNER + entries(answers) + report(number, location))


class end_of_input(unittest.TestCase):
    """The input ending at a question ends the run there; the transcript still ends with a line
    end, like every text stream."""

    def test_input_ending_at_a_prompt_ends_like_a_break(self):
        status, out, err = run(b"2\n14\n")
        self.assertEqual(status, 0)
        self.assertEqual(err, "")
        self.assertEqual(out, BANNER + entries(["2", "14"]) + PROMPTS[2] + "\n")

    def test_no_input_at_all(self):
        status, out, _ = run(b"")
        self.assertEqual(status, 0)
        self.assertEqual(out, BANNER + PROMPTS[0] + "\n")


class piped_transcripts(unittest.TestCase):
    """A transcript holds each row's final text when the erased keys were there at once."""

    def test_erases_of_keys_already_there_leave_the_final_answer(self):
        cases = [
            (b"25\b\n", "2"),
            (b"25\x7f\n", "2"),                # the DEL a terminal's Backspace sends
            (b"123\b\b\b7\n", "7"),
            (b"99\x1b[D2\n", "92"),            # the Left arrow erases like Backspace
        ]
        for typed, answer in cases:
            with self.subTest(typed):
                status, out, _ = run(typed + b"14\n0.75\n100\n")
                self.assertEqual(status, 0)
                rows = out.split("\n")
                self.assertEqual(rows[8], PROMPTS[0] + answer)
                self.assertNotIn("\b", out)

    def test_the_first_example_with_an_erase_prints_the_same_listing(self):
        _, out, _ = run(b"25\b\n14\n0.75\n100\n")
        self.assertEqual(out, BANNER + entries(FIRST_EXAMPLE[0]) + HEADING_ROWS
                         + listing(FIRST_EXAMPLE[1]))

    def test_an_erase_of_a_key_shown_before_a_wait_keeps_its_backspaces(self):
        # The "5" is shown while the program waits for more; the erase that follows is drawn
        # over it the way a terminal reading the stream follows it.
        proc = subprocess.Popen(PROGRAM, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        try:
            proc.stdin.write(b"25")
            proc.stdin.flush()
            shown = read_until(proc.stdout, (PROMPTS[0] + "25").encode())
            self.assertTrue(shown.endswith((PROMPTS[0] + "25").encode()), shown)
            proc.stdin.write(b"\b\n14\n0.75\n100\n")
            proc.stdin.close()
            rest = proc.stdout.read()
        finally:
            proc.stdout.close()
            proc.wait(timeout=30)
        self.assertEqual(rest[:4], b"\b \b\n")


class failed_writes(unittest.TestCase):
    """Output that cannot be written is told; a reader that has gone away is no failure."""

    def test_a_full_disk_is_told_on_standard_error_with_status_74(self):
        with open("/dev/full", "wb") as full:
            done = subprocess.run(PROGRAM, input=b"2\n14\n0.75\n100\n", stdout=full,
                                  stderr=subprocess.PIPE, timeout=30)
        self.assertEqual(done.returncode, 74)
        self.assertEqual(done.stderr.decode(),
                         "octaloop: cannot write the output: %s\n" % FULL_DISK_REASON)

    def test_a_reader_that_went_away_ends_quietly_with_status_0(self):
        # The reader takes the first prompt and leaves; the answers come after, so the rest of
        # the run is written to nobody.
        proc = subprocess.Popen(PROGRAM, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        try:
            shown = read_until(proc.stdout, PROMPTS[0].encode())
            self.assertTrue(shown.endswith(PROMPTS[0].encode()), shown)
            proc.stdout.close()
            proc.stdin.write(b"2\n14\n0.75\n100\n")
            proc.stdin.close()
            self.assertEqual(proc.wait(timeout=30), 0)
            self.assertEqual(proc.stderr.read(), b"")
        finally:
            proc.stderr.close()
            if proc.poll() is None:
                proc.kill()
                proc.wait()


def read_until(stream, wanted, seconds=20):
    """What `stream` gives until it ends with `wanted`, or up to the time limit."""
    got = b""
    deadline = time.monotonic() + seconds
    fd = stream.fileno()
    while not got.endswith(wanted) and time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], max(0.0, deadline - time.monotonic()))
        if not ready:
            break
        piece = os.read(fd, 4096)
        if not piece:
            break
        got += piece
    return got


class output_at_waits(unittest.TestCase):
    def test_each_prompt_shows_while_the_program_waits_for_its_answer(self):
        proc = subprocess.Popen(PROGRAM, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        try:
            shown = read_until(proc.stdout, PROMPTS[0].encode())
            self.assertEqual(shown.decode(), BANNER + PROMPTS[0])
            for answer, prompt in zip(FIRST_EXAMPLE[0][:3], PROMPTS[1:]):
                proc.stdin.write(answer.encode() + b"\n")
                proc.stdin.flush()
                shown = read_until(proc.stdout, prompt.encode())
                self.assertEqual(shown.decode(), answer + "\n" + prompt)
            proc.stdin.write(b"100\n")
            proc.stdin.close()
            self.assertEqual(proc.stdout.read().decode(),
                             "100\n" + HEADING_ROWS + listing(FIRST_EXAMPLE[1]))
        finally:
            proc.stdout.close()
            self.assertEqual(proc.wait(timeout=30), 0)

    @unittest.skipUnless(shutil.which("strace"), "strace is not installed")
    def test_a_run_whose_answers_are_all_there_writes_once(self):
        if len(PROGRAM) > 1:
            self.skipTest("the program runs in an emulator, whose own calls strace would count")
        with tempfile.TemporaryDirectory() as work:
            log = os.path.join(work, "writes")
            with open(os.path.join(work, "answers"), "wb") as answers:
                answers.write(b"2\n14\n0.75\n100\n")
            # The answers through a pipe that holds them all before the program starts.
            command = [os.path.abspath(part) if os.path.exists(part) else part
                       for part in PROGRAM]
            # A sanitizer's leak check cannot run under ptrace and would fail the end.
            env = dict(os.environ)
            env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"),
                                                         "detect_leaks=0"]))
            done = subprocess.run(
                "cat answers | strace -f -qq -e trace=write,pwritev2 -o writes " + " ".join(
                    shlex.quote(part) for part in command) + " | cat >/dev/null",
                shell=True, cwd=work, env=env, timeout=60)
            self.assertEqual(done.returncode, 0)
            with open(log) as traced:
                # A pipe is written without waiting (pwritev2) where the system allows it.
                writes = [line for line in traced
                          if re.search(r"\b(write|pwritev2)\(1,", line)]
            # "cat answers |" may not have written yet when the program first looks: then the
            # banner and the first prompt go out before it waits, and the rest once at the end.
            self.assertIn(len(writes), (1, 2), "".join(writes))


class seekable_input(unittest.TestCase):
    def what_cat_reads_after(self, answers_file, start=0):
        """What `cat` reads from a file of answers after the program has run on it, the
        answers `start` bytes into the file (a hole before them) and the file opened there."""
        with tempfile.TemporaryFile() as answers:
            answers.seek(start)
            answers.write(answers_file)
            answers.seek(start)
            done = subprocess.run(
                ["sh", "-c", '"$0" "$@" >/dev/null; cat'] + PROGRAM, stdin=answers,
                stdout=subprocess.PIPE, timeout=30)
        return done.stdout

    def test_a_file_of_answers_is_left_just_after_the_last_byte_used(self):
        self.assertEqual(self.what_cat_reads_after(b"2\n14\n0.75\n100\nthe rest\nfor cat\n"),
                         b"the rest\nfor cat\n")

    def test_the_lf_of_a_last_crlf_answer_goes_with_its_line(self):
        self.assertEqual(self.what_cat_reads_after(b"2\r\n14\r\n0.75\r\n100\r\nthe rest\r\n"),
                         b"the rest\r\n")

    def test_a_file_opened_past_3_gib_is_left_just_after_the_last_byte_used(self):
        # Past what a 32-bit offset holds: a 32-bit program must use the 64-bit ones.
        self.assertEqual(self.what_cat_reads_after(b"2\n14\n0.75\n100\nthe rest\n",
                                                   start=(13 << 28) + 5),
                         b"the rest\n")

    def test_after_an_error_stop_the_rest_is_left_too(self):
        self.assertEqual(self.what_cat_reads_after(b"2\n14\n1E40\n100\nnext\n"),
                         b"100\nnext\n")


if __name__ == "__main__":
    # --full-disk-reason=TEXT: the system's own text for a full disk, where it is not the C
    # library's (a Windows program under wine says "Disk full").
    FULL_DISK_REASON = "No space left on device"
    arguments = sys.argv[1:]
    if arguments and arguments[0].startswith("--full-disk-reason="):
        FULL_DISK_REASON = arguments.pop(0).partition("=")[2]
    PROGRAM = arguments
    unittest_main.main()
