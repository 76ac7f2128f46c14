#!/usr/bin/env python3
"""The links run one way, front ends down: no target below the run-time reaches it, directly or
through another target, and no target outside a front end reaches a front end's target. Above
the run-time stand only the dialogue (calculator/) and the front ends (console/startup/linux/,
console/startup/web/, console/startup/windows/). To show that the rule is held, the test also
adds, in turn, a link from every lower target up to the run-time and to each front end target,
and requires each to be told.

Usage: upward_links_test.py TARGET_LINKS
"""
import copy
import sys

import target_links

PROGRAM_SERVICES = 'octaloop_program_services'
FRONT_ENDS = ('console/startup/linux/', 'console/startup/web/', 'console/startup/windows/')
ABOVE_THE_PROGRAM_SERVICES = ('calculator/',) + FRONT_ENDS


def upward_links(targets):
    found = []
    front_end_targets = {t for t, folder in targets.folder.items() if folder in FRONT_ENDS}
    for target, folder in sorted(targets.folder.items()):
        reached = targets.reaches(target)
        if PROGRAM_SERVICES in reached and target != PROGRAM_SERVICES and folder not in ABOVE_THE_PROGRAM_SERVICES:
            found.append(f'{target} ({folder}) reaches {PROGRAM_SERVICES}, above it')
        if folder not in FRONT_ENDS:
            for front_end in sorted(reached & front_end_targets):
                found.append(f'{target} ({folder}) reaches the front end target {front_end}')
    return found


def main():
    targets = target_links.read(sys.argv[1])
    failures = upward_links(targets)
    for failure in failures:
        print(failure)

    front_end_targets = sorted(t for t, f in targets.folder.items() if f in FRONT_ENDS)
    lower = sorted(t for t, f in targets.folder.items() if f not in ABOVE_THE_PROGRAM_SERVICES
                   and t != PROGRAM_SERVICES)
    unnoticed = []
    for target in lower:
        for up in [PROGRAM_SERVICES] + front_end_targets:
            mutated = copy.deepcopy(targets)
            mutated.links[target].add(up)
            if not upward_links(mutated):
                unnoticed.append(f'{target} -> {up}')
    for link in unnoticed:
        print(f'an added link {link} would not be told')

    print(f'{len(targets.folder)} targets, {len(lower)} below the run-time, '
          f'{len(failures) + len(unnoticed)} failures')
    sys.exit(1 if failures or unnoticed else 0)


main()
