#!/usr/bin/env python3
"""The page's script and the program number the key kinds alike: each kind page.js queues (its
var PRINTABLE = 0, ... line) is the number key_of() in page_keyboard.cpp reads as that kind of
keyboard.hpp, and IGNORED falls to key_of()'s default. A number mistyped on either side, a kind
added to one side alone or two kinds on one number is told.

Usage: key_kinds_test.py PROJECT_FOLDER
"""
import os
import re
import sys

root = sys.argv[1]


def read(path):
    with open(os.path.join(root, path)) as file:
        return file.read()


failures = []
# key_kind's enumerators, in order, from keyboard.hpp.
body = re.search(r"enum class key_kind[^{]*\{(.*?)\};", read("console/input/keyboard.hpp"), re.S)
kinds = re.findall(r"^\s*(\w+),", re.sub(r"//[^\n]*", "", body.group(1)), re.M)

line = re.search(r"var (PRINTABLE = .*?);", read("console/startup/web/page.js"))
script = {name.lower(): int(number) for name, number in re.findall(r"(\w+) = (\d+)", line.group(1))}

key_of = re.search(r"key key_of\(int queued\) \{(.*?)\n\}", read("console/startup/web/page_keyboard.cpp"),
                   re.S).group(1)
program = {kind: int(number)
           for number, kind in re.findall(r"case (\d+): return \{key_kind::(\w+), code\};", key_of)}
default = re.search(r"default: return \{key_kind::(\w+), code\};", key_of).group(1)

if set(script) != set(kinds):
    failures.append(f"page.js numbers {sorted(script)}, keyboard.hpp has {kinds}")
if len(set(script.values())) != len(script):
    failures.append(f"page.js gives two kinds one number: {script}")
for kind, number in sorted(script.items()):
    read_as = next((k for k, n in program.items() if n == number), default)
    if read_as != kind:
        failures.append(f"page.js queues {kind} as {number}, which key_of() reads as {read_as}")
for kind, number in sorted(program.items()):
    if script.get(kind) != number:
        failures.append(f"key_of() reads {number} as {kind}, page.js queues it as {script.get(kind)}")
for failure in failures:
    print(failure)
print(f"{len(kinds)} key kinds, {len(failures)} differences")
sys.exit(1 if failures else 0)
