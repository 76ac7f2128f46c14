#!/usr/bin/env python3
"""doc/architecture.md's table of targets against the links the build really makes.

Every program target of the build has its row, in its folder, and the row's "uses" names exactly
the targets it links directly (each without the octaloop_ prefix; "–" for none); every target of
the table is made by the build, unless it stands in a front end folder this build does not make.
A target name may stand in more than one front end folder (each front end's program is
`octaloop`): a row is the folder and the target together. To show that every link of the table
is held, the test also drops each one from the table in turn and requires that the comparison
then fails.

Usage: architecture_table_test.py ARCHITECTURE_MD TARGET_LINKS
"""
import re
import sys

import target_links

PREFIX = 'octaloop_'


def read_table(path):
    """(folder, target) -> set of the targets it uses, from the table whose header begins with
    | folder | target |; a row without a folder has the folder of the row above."""
    rows, folder, inside = {}, None, False
    for line in open(path, encoding='utf-8'):
        line = line.strip()
        if re.match(r'^\|\s*folder\s*\|\s*target\s*\|', line):
            inside = True
            continue
        if not inside:
            continue
        if not line.startswith('|'):
            break
        cells = [cell.strip() for cell in line.strip('|').split('|')]
        if set(line) <= set('|-: '):
            continue
        if len(cells) != 4:
            raise SystemExit(f'{path}: a table row without four cells: {line}')
        folder_cell, target_cell, _, uses_cell = cells
        if folder_cell:
            folder = folder_cell.strip('`')
        for target in re.findall(r'`([^`]+)`', target_cell):
            uses = set()
            if uses_cell not in ('', '–', '-'):
                uses = {PREFIX + name.strip() for name in uses_cell.split(',')}
            rows[(folder, target)] = uses
    if not rows:
        raise SystemExit(f'{path}: no table of targets found')
    return rows


def differences(rows, targets):
    found = []
    for target, links in sorted(targets.links.items()):
        folder = targets.folder[target]
        if (folder, target) not in rows:
            found.append(f'{target} ({folder}) has no row in the table')
            continue
        uses = rows[(folder, target)]
        for missing in sorted(links - uses):
            found.append(f'{target} links {missing}, which the table does not list')
        for extra in sorted(uses - links):
            found.append(f'{target}: the table lists {extra}, which it does not link')
    for folder, target in sorted(rows):
        if folder not in targets.not_built and targets.folder.get(target) != folder:
            found.append(f'{target} ({folder}): in the table, but this build makes no such target')
    return found


def main():
    rows = read_table(sys.argv[1])
    targets = target_links.read(sys.argv[2])
    failures = differences(rows, targets)
    for failure in failures:
        print(failure)

    # Each true link of a built target's row, dropped in turn, must be told.
    unnoticed = []
    for (folder, target), uses in rows.items():
        if targets.folder.get(target) != folder:
            continue
        for link in uses & targets.links[target]:
            mutated = dict(rows)
            mutated[(folder, target)] = uses - {link}
            if not differences(mutated, targets):
                unnoticed.append(f'{target} -> {link}')
    for link in unnoticed:
        print(f'the table without the link {link} would still pass')

    compared = sum(len(uses) for (folder, target), uses in rows.items()
                   if targets.folder.get(target) == folder)
    print(f'{len(targets.links)} targets, {compared} links of the table compared, '
          f'{len(failures) + len(unnoticed)} failures')
    sys.exit(1 if failures or unnoticed else 0)


main()
