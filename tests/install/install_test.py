#!/usr/bin/env python3
"""What `cmake --install` puts under a fresh prefix, as a user of it finds it: exactly the program
in bin/ (executable by everyone, writable by its owner alone) and the manual page in
share/man/man1/ (readable by everyone), the installed program running the first worked example
to its listing, and the page rendered by man (no groff warning) with its name line, its examples
and, in its title line, the version the packages carry.

Usage: install_test.py CMAKE BUILD_DIR PREFIX VERSION
"""
import os
import shutil
import stat
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from dialogue_texts import (BANNER, FIRST_EXAMPLE, HEADING_ROWS, PROMPTS,  # noqa: E402
                            result_rows)

cmake, build, prefix, version = sys.argv[1:5]
failures = []

shutil.rmtree(prefix, ignore_errors=True)
subprocess.run([cmake, "--install", build, "--prefix", prefix], check=True,
               stdout=subprocess.DEVNULL)

modes = {"bin/octaloop": 0o755, "share/man/man1/octaloop.1": 0o644}
installed = sorted(os.path.relpath(os.path.join(folder, name), prefix)
                   for folder, _, names in os.walk(prefix) for name in names)
if installed != sorted(modes):
    failures.append(f"installed {installed}, not {sorted(modes)}")
for name, mode in modes.items():
    path = os.path.join(prefix, name)
    if os.path.isfile(path) and stat.S_IMODE(os.stat(path).st_mode) != mode:
        failures.append(f"{name} has mode {stat.S_IMODE(os.stat(path).st_mode):o}, not {mode:o}")

answers, numbers = FIRST_EXAMPLE
ran = subprocess.run([os.path.join(prefix, "bin/octaloop")],
                     input="".join(a + "\n" for a in answers).encode(), capture_output=True)
listing = (BANNER + "".join(p + a + "\n" for p, a in zip(PROMPTS, answers)) + HEADING_ROWS
           + "".join(row + "\n" for row in result_rows(numbers)))
if ran.returncode != 0 or ran.stdout.decode() != listing or ran.stderr:
    failures.append(f"the installed program ran the first example with status {ran.returncode}, "
                    f"printing {ran.stdout[-120:]!r} and {ran.stderr!r}")

page = os.path.join(prefix, "share/man/man1/octaloop.1")
shown = subprocess.run(["man", "--warnings", "-l", page], capture_output=True, text=True,
                       env={"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "MANWIDTH": "80",
                            "MANPAGER": "cat"})
rows = [row.strip() for row in shown.stdout.splitlines()]
if shown.returncode != 0 or shown.stderr:
    failures.append(f"man -l: status {shown.returncode}, {shown.stderr!r}")
for row in ("octaloop - parameters of a small octagonal transmitting loop antenna", "EXAMPLES"):
    if row not in rows:
        failures.append(f"man -l shows no row {row!r}")
if not rows or not rows[-1].startswith(f"octaloop {version} "):
    failures.append(f"man -l does not name version {version} in its last row: {rows[-1:]!r}")

for failure in failures:
    print(failure)
print(f"{len(installed)} files installed, {len(failures)} failures")
sys.exit(1 if failures else 0)
