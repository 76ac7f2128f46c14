#!/usr/bin/env python3
"""The manual page's examples do what it shows: the page is rendered as a reader sees it (groff,
man macros), each command of its EXAMPLES section (a row beginning "$ ", with the rows beginning
"> " that go on with it) is run by the shell with the program first on the path, and what it
prints must be the rows shown below it, blanks included but for the trailing ones, which no
rendered page can show.

Usage: manual_examples_test.py MANUAL_PAGE PROGRAM
"""
import os
import subprocess
import sys

manual, program = sys.argv[1], os.path.abspath(sys.argv[2])
rendered = subprocess.run(['groff', '-man', '-Tutf8', '-P', '-cbou', manual], capture_output=True,
                          check=True, env={'PATH': '/usr/bin:/bin', 'LANG': 'C.UTF-8'}).stdout.decode()
rows = rendered.splitlines()
start = rows.index('EXAMPLES') + 1
end = next(i for i in range(start, len(rows)) if rows[i] and not rows[i].startswith(' '))
section = [row.strip() for row in rows[start:end]]

examples = []  # [command, rows shown]
shown_ended = True
for row in section:
    if row.startswith('$ '):
        examples.append([row[2:], []])
        shown_ended = False
    elif row.startswith('> ') and examples and not examples[-1][1]:
        examples[-1][0] += '\n' + row[2:]
    elif not row:
        shown_ended = shown_ended or bool(examples and examples[-1][1])
    elif not shown_ended:
        examples[-1][1].append(row)
assert len(examples) >= 2, f'too few examples in the manual: {examples!r}'

failed = 0
environment = {'PATH': os.path.dirname(program) + ':/usr/bin:/bin', 'LANG': 'C.UTF-8'}
for command, shown in examples:
    done = subprocess.run(['sh', '-c', command], capture_output=True, env=environment, timeout=60)
    printed = [row.rstrip() for row in done.stdout.decode().splitlines()]
    if done.returncode != 0 or printed != shown:
        failed += 1
        print(f'FAILED: {command!r} (status {done.returncode}) prints {printed!r}, '
              f'the manual shows {shown!r}')
    else:
        print(f'as shown: {command!r}')
sys.exit(1 if failed else 0)
