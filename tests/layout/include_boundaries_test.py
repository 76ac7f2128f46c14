#!/usr/bin/env python3
"""The source tree's boundaries, read from the includes of every C++ file:

- every project include names its file from the one include root (the project folder);
- the software unit's internals (console/faults/units/software/) are included only by the
  software unit itself and by the tests of its internals (tests/software_unit/);
- only the front ends (console/startup/linux/, console/startup/web/, console/startup/windows/)
  and the tests touch the system: no C header (POSIX, termios, signals, Windows, the C library's
  own spellings) and none of the C++ headers that reach the system (<csignal>, <cstdio>,
  <thread>, streams, clocks, files) anywhere else;
- every include of a program target's file names a file of that target or of a target it reaches
  through its links (a header belongs to the target that compiles its .cpp, or else to the
  libraries of its folder: an interface library named after it, or any of the others);
- the folders depend on each other without a cycle.

Usage: include_boundaries_test.py PROJECT_FOLDER TARGET_LINKS TARGET_SOURCES
"""
import pathlib
import re
import sys

import target_links

root = pathlib.Path(sys.argv[1]).resolve()
targets = target_links.read(sys.argv[2])
project_include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
system_include = re.compile(r'^\s*#\s*include\s+<([^>]+)>', re.M)
system_headers = re.compile(
    r'^(.*\.h|csignal|cstdio|cerrno|ctime|chrono|thread|stop_token|mutex|shared_mutex|'
    r'condition_variable|future|semaphore|latch|barrier|iostream|istream|ostream|fstream|'
    r'syncstream|filesystem|print|emscripten.*)$')

software_internals = 'console/faults/units/software/'
front_ends = ('console/startup/linux/', 'console/startup/web/', 'console/startup/windows/')
may_use_internals = (software_internals, 'console/faults/units/software_unit.cpp',
                     'console/faults/units/x87_unit.cpp', 'tests/software_unit/')

# A private folder belongs to the folder that owns it.
def owner(folder):
    return folder.removesuffix('/software') if folder == software_internals.rstrip('/') else folder

# The target that compiles each file, and the targets a header may belong to.
compiled_by = {}
with open(sys.argv[3]) as file:
    for line in file:
        target, _, files = line.partition(':')
        for name in files.split():
            compiled_by[name] = target.strip()
folder_libraries = {}
for target, folder in targets.folder.items():
    if targets.kind[target].endswith('LIBRARY'):
        folder_libraries.setdefault(folder, []).append(target)


def owners(name):
    if name in compiled_by:
        return {compiled_by[name]}
    twin = name.rsplit('.', 1)[0] + '.cpp'
    if twin in compiled_by:
        return {compiled_by[twin]}
    folder = owner(name.rsplit('/', 1)[0]) + '/'
    libraries = folder_libraries.get(folder, [])
    stem = name.rsplit('/', 1)[-1].rsplit('.', 1)[0]
    named = {t for t in libraries if t == 'octaloop_' + stem and targets.kind[t] == 'INTERFACE_LIBRARY'}
    return named or {t for t in libraries if targets.kind[t] != 'INTERFACE_LIBRARY'}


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
        target = compiled_by.get(name)
        if target is None and name.endswith('.hpp') and not name.startswith('tests/'):
            target = next(iter(owners(name)), None) if len(owners(name)) == 1 else None
        if target is not None:
            within = {target} | targets.reaches(target)
            if not owners(included) & within:
                failures.append(f'{name} ({target}): includes {included}, of '
                                f'{" or ".join(sorted(owners(included))) or "no target"}, '
                                'which its links do not reach')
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
