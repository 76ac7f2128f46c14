#!/usr/bin/env python3
"""The manual page, rendered as a reader sees it (groff, man macros), against the program and
the dialogue's texts:

- each question it names is the dialogue's question (tests/support/dialogue_texts.py);
- its example of the error report is the row the program prints for a zero diameter, blanks
  included (the trailing blank of the row aside, which no rendered page can show);
- every command of its EXAMPLES section, run in a shell with this program as `octaloop`, prints
  the rows the page shows after it, and the first worked example's rows are the results the
  dialogue's texts hold.

Usage: manual_page_test.py MANUAL_PAGE PROGRAM
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from dialogue_texts import FIRST_EXAMPLE, QUESTIONS, shown_result_rows  # noqa: E402

manual, program = sys.argv[1], os.path.abspath(sys.argv[2])
failures = []

rendered = subprocess.run(['groff', '-man', '-Tutf8', '-P', '-cbou', manual], capture_output=True,
                          check=True, env={'PATH': '/usr/bin:/bin', 'LANG': 'C.UTF-8'}).stdout.decode()
rows = [row.strip() for row in rendered.splitlines()]

for question in QUESTIONS:
    if question.rstrip() not in rows:
        failures.append(f'the manual does not name the question {question!r}')

run = subprocess.run([program], input=b'2\n14\n0\n100\n', capture_output=True, check=True)
# The report is the last row; the transcript ends with a line end after it.
report = run.stdout.decode().split('\n')[-2]
if not run.stdout.endswith(b'\n') or not report.startswith('Error'):
    failures.append(f'no report row at the end of {run.stdout!r}')
elif report.rstrip() not in rows:
    near = [row for row in rows if row.startswith('Error')]
    failures.append(f'the manual shows {near!r}, the program prints {report!r}')

# The EXAMPLES section: each command row ("$ " and the command, going on in the rows that begin
# with "> "), then what it prints, up to the next empty row.
examples = rows[rows.index('EXAMPLES') + 1:]
commands = [i for i, row in enumerate(examples) if row.startswith('$ ')]
first_example = "printf '" + "".join(a + "\\n" for a in FIRST_EXAMPLE[0]) + "' |"
shown_first = None
if not commands:
    failures.append('the manual shows no command in EXAMPLES')
with tempfile.TemporaryDirectory() as folder:
    os.symlink(program, os.path.join(folder, 'octaloop'))
    for i in commands:
        command, end = examples[i][2:], i + 1
        while examples[end].startswith('> '):  # the command goes on in this row
            command, end = command + '\n' + examples[end][2:], end + 1
        shown = examples[end:examples.index('', i)]
        ran = subprocess.run(['bash', '-c', command], capture_output=True, text=True,
                             env={'PATH': folder + ':/usr/bin:/bin', 'LANG': 'C.UTF-8'})
        printed = [row.rstrip() for row in ran.stdout.splitlines()]
        if printed != shown:
            failures.append(f'{command}: the manual shows {shown!r}, it prints {printed!r}')
        if command.startswith(first_example):
            shown_first = shown
if shown_first != shown_result_rows(FIRST_EXAMPLE[1]):
    failures.append(f'the first worked example ({first_example} ...) shows {shown_first!r}')

for failure in failures:
    print(failure)
print(f'{len(QUESTIONS)} questions, the report row and {len(commands)} examples checked, '
      f'{len(failures)} failures')
sys.exit(1 if failures else 0)
