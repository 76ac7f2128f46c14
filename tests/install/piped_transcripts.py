#!/usr/bin/env python3
"""The program's piped runs of .ci/piped_inputs against the transcripts the x86-64 build printed
(tests/install/piped_transcripts.txt), byte for byte, with each run's exit status: the check of a
program that was built elsewhere (an installed package's, the ARMv6 archive's under qemu).

Each transcript is a heading row "## INPUT: status S, N bytes", INPUT as the inputs file writes
it, then the N bytes the run printed and a line end.

Usage: piped_transcripts.py [--write] [EMULATOR...] PROGRAM
  --write: print the transcripts of PROGRAM (to refresh the file after a change the listings
  show) instead of comparing.
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
INPUTS = os.path.join(HERE, "..", "..", ".ci", "piped_inputs")
TRANSCRIPTS = os.path.join(HERE, "piped_transcripts.txt")


def inputs():
    with open(INPUTS) as f:
        for row in f.read().splitlines():
            if row and not row.startswith("#"):
                yield row


def transcripts(command):
    """The transcripts of every run, as the file holds them."""
    out = bytearray()
    for row in inputs():
        answers = row.encode().decode("unicode_escape").encode("latin-1")
        env = {k: v for k, v in os.environ.items() if k != "87"}
        done = subprocess.run(command, input=answers, stdout=subprocess.PIPE, env=env, timeout=60)
        out += b"## %s: status %d, %d bytes\n" % (row.encode(), done.returncode, len(done.stdout))
        out += done.stdout + b"\n"
    return bytes(out)


def main(argv):
    write = "--write" in argv
    command = [part for part in argv if part != "--write"]
    if not command:
        sys.exit(__doc__)
    printed = transcripts(command)
    if write:
        sys.stdout.buffer.write(printed)
        return 0
    with open(TRANSCRIPTS, "rb") as f:
        expected = f.read()
    runs = len(list(inputs()))
    if printed == expected:
        print("piped transcripts: %d passed, 0 failed" % runs)
        return 0
    expected_runs = expected.split(b"\n## ")
    printed_runs = printed.split(b"\n## ")
    failed = 0
    for want, got in zip(expected_runs, printed_runs):
        if want != got:
            failed += 1
            print("DIFFERENT:\n--- expected\n%s\n--- printed\n%s" % (
                want.decode("latin-1"), got.decode("latin-1")))
    failed += abs(len(expected_runs) - len(printed_runs))
    print("piped transcripts: %d passed, %d failed" % (runs - failed, failed))
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
