#!/usr/bin/env python3
"""Nothing in the tree pushes bytes into a terminal's input: the ioctl that does (TIOCSTI) is
named in no file, program or test, outside this one. Keys pushed back land behind whatever the
kernel still holds and beyond its input queue are lost, and many systems refuse the call.

Usage: no_pushed_keys_test.py PROJECT_FOLDER
Build folders (those holding a CMakeCache.txt, and the tree's own build* folders, where the
packaging lays out copies of the tree), hidden folders and npm's node_modules are left out.
"""
import os
import pathlib
import sys

root = pathlib.Path(sys.argv[1]).resolve()
this_file = pathlib.Path(__file__).resolve()
# Spelt in two parts, so that this file does not name it whole.
name = ("TIOC" + "STI").encode()

found = []
for folder, subfolders, files in os.walk(root):
    subfolders[:] = [s for s in subfolders
                     if not s.startswith(".") and s != "node_modules"
                     and not (pathlib.Path(folder) == root and s.startswith("build"))
                     and not (pathlib.Path(folder) / s / "CMakeCache.txt").exists()]
    for file_name in files:
        path = pathlib.Path(folder) / file_name
        if path.resolve() == this_file or path.is_symlink():
            continue
        if name in path.read_bytes():
            found.append(path.relative_to(root).as_posix())

if found:
    print("named in: " + ", ".join(sorted(found)))
    sys.exit(1)
print("not named anywhere")
