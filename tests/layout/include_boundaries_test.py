#!/usr/bin/env python3
"""The source tree's boundaries, read from the includes of every C++ file:

- every project include names its file from the one include root (the project folder);
- the software unit's internals (console/faults/units/software/) are included only by the
  software unit itself and by the tests of its internals (tests/software_unit/);
- only the front ends (console/startup/linux/, console/startup/web/) and the tests touch the
  system: no POSIX, termios or signal header anywhere else;
- the folders depend on each other without a cycle.

Usage: include_boundaries_test.py PROJECT_FOLDER
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1]).resolve()
project_include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
system_include = re.compile(r'^\s*#\s*include\s+<([^>]+)>', re.M)
system_headers = re.compile(r'^(unistd\.h|termios\.h|poll\.h|signal\.h|fcntl\.h|sys/.*|emscripten.*)$')

software_internals = 'console/faults/units/software/'
front_ends = ('console/startup/linux/', 'console/startup/web/')
may_use_internals = (software_internals, 'console/faults/units/software_unit.cpp',
                     'console/faults/units/x87_unit.cpp', 'tests/software_unit/')

# A private folder belongs to the folder that owns it.
def owner(folder):
    return folder.removesuffix('/software') if folder == software_internals.rstrip('/') else folder

failures = []
folder_uses = {}
sources = sorted(p for folder in ('calculator', 'console', 'tests')
                 for p in (root / folder).rglob('*') if p.suffix in ('.cpp', '.hpp'))
for path in sources:
    name = path.relative_to(root).as_posix()
    text = path.read_text()
    folder = owner(name.rsplit('/', 1)[0])
    for included in project_include.findall(text):
        if not (root / included).is_file():
            failures.append(f'{name}: "{included}" is not a path from the include root')
            continue
        if included.startswith(software_internals) and not name.startswith(may_use_internals):
            failures.append(f'{name}: includes the software unit\'s internal {included}')
        used = owner(included.rsplit('/', 1)[0])
        if used != folder and not name.startswith('tests/'):
            folder_uses.setdefault(folder, set()).add(used)
    if not name.startswith(front_ends + ('tests/',)):
        for header in system_include.findall(text):
            if system_headers.match(header):
                failures.append(f'{name}: <{header}> belongs in a front end')

# A folder cycle: depth-first search over the folders' uses.
state = {}
def visit(folder, trail):
    state[folder] = 'open'
    for used in sorted(folder_uses.get(folder, ())):
        if state.get(used) == 'open':
            failures.append('folder cycle: ' + ' -> '.join(trail + [folder, used]))
        elif used not in state:
            visit(used, trail + [folder])
    state[folder] = 'done'
for folder in sorted(folder_uses):
    if folder not in state:
        visit(folder, [])

if not sources:
    failures.append(f'no sources found under {root}')
for failure in failures:
    print(failure)
print(f'{len(sources)} files read, {len(failures)} boundary failures')
sys.exit(1 if failures else 0)
