#!/usr/bin/env python3
"""A break (SIGTERM) while the program reads a file of answers leaves the file just after the last
byte used, so that the next reader (`{ octaloop; cat; } < answers`) gets exactly the rest.

Usage: file_after_a_break_test.py PATH_TO_OCTALOOP

The file's first answer is one line of 32 MiB. Once the program is a few buffers into that line
it is stopped; its read offset then stands at most one buffer
(4096 bytes) beyond the last key taken. It is sent SIGTERM and continued: it must end with
status 0 and leave the offset at or before where it stood, no more than that buffer back, with
every byte from there on still there for the next reader.
"""
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM = None
BUFFER = 4096
LINE = 32 << 20


def read_offset(pid):
    """The offset of the process's standard input, from /proc/PID/fdinfo/0."""
    with open("/proc/%d/fdinfo/0" % pid) as info:
        for row in info:
            if row.startswith("pos:"):
                return int(row.split()[1])
    raise AssertionError("no offset in fdinfo")


def process_state(pid):
    """The state letter of the process (R, S, T, ...), from /proc/PID/stat."""
    with open("/proc/%d/stat" % pid) as stat:
        return stat.read().rsplit(")", 1)[1].split()[0]


class break_while_a_file_is_read(unittest.TestCase):
    def test_the_file_is_left_after_the_last_key_used(self):
        with tempfile.TemporaryFile() as answers:
            answers.write(b"7" * LINE + b"\n14\n0.75\n100\nthe rest\n")
            answers.seek(0)
            proc = subprocess.Popen([PROGRAM], stdin=answers, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.PIPE)
            try:
                deadline = time.monotonic() + 60
                # A few buffers in: the line is read at the speed of reading, so the program is
                # stopped as early as can be told, with most of the line still before it.
                while read_offset(proc.pid) < 4 * BUFFER and time.monotonic() < deadline:
                    time.sleep(0.001)
                proc.send_signal(signal.SIGSTOP)
                # The signal is only sent: the offset counts once the process has stopped.
                while process_state(proc.pid) != "T" and time.monotonic() < deadline:
                    time.sleep(0.001)
                stopped_at = read_offset(proc.pid)
                self.assertLess(stopped_at, LINE, "the program was stopped inside the long line")
                proc.send_signal(signal.SIGTERM)
                proc.send_signal(signal.SIGCONT)
                self.assertEqual(proc.wait(timeout=60), 0)
                self.assertEqual(proc.stderr.read(), b"")
            finally:
                proc.stderr.close()
                if proc.poll() is None:
                    proc.kill()
                    proc.wait()
            left_at = os.lseek(answers.fileno(), 0, os.SEEK_CUR)
            self.assertLessEqual(left_at, stopped_at, "nothing beyond was read away")
            self.assertGreaterEqual(left_at, stopped_at - BUFFER, "no key taken is given back")
            rest = answers.read()
        self.assertEqual(len(rest), LINE - left_at + len(b"\n14\n0.75\n100\nthe rest\n"))
        self.assertTrue(rest.endswith(b"7\n14\n0.75\n100\nthe rest\n"))


if __name__ == "__main__":
    PROGRAM = sys.argv[1]
    unittest.main(argv=sys.argv[:1], verbosity=2)
