#!/usr/bin/env python3
"""The manual page's example of the error report is the row the program prints: the manual is
rendered as a reader sees it (groff, man macros), and its example row must equal the report the
program writes for a zero diameter, blanks included (the trailing blank of the row aside, which
no rendered page can show).

Usage: manual_report_row_test.py MANUAL_PAGE PROGRAM
"""
import subprocess
import sys

manual, program = sys.argv[1], sys.argv[2]
run = subprocess.run([program], input=b'2\n14\n0\n100\n', capture_output=True, check=True)
# The report is the last row; the transcript ends with a line end after it.
assert run.stdout.endswith(b'\n'), f'no line end at the end: {run.stdout!r}'
report = run.stdout.decode().split('\n')[-2]
assert report.startswith('Error'), f'no report row at the end: {run.stdout!r}'

rendered = subprocess.run(['groff', '-man', '-Tutf8', '-P', '-cbou', manual], capture_output=True,
                          check=True, env={'PATH': '/usr/bin:/bin', 'LANG': 'C.UTF-8'}).stdout.decode()
rows = [row.strip() for row in rendered.splitlines()]
if report.rstrip() not in rows:
    near = [row for row in rows if row.startswith('Error')]
    sys.exit(f'the manual shows {near!r}, the program prints {report!r}')
print(f'the manual shows the report row {report!r} as printed')
