#!/usr/bin/env python3
"""The dialogue's texts are held twice, for the C++ tests (tests/support/worked_examples.hpp) and
for the Python tests (tests/support/dialogue_texts.py): every text of the one is the same text,
in the same place, in the other, so that a text changed in one fixture alone is told.

Usage: fixtures_agree_test.py
"""
import os
import re
import sys

SUPPORT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support")
sys.path.insert(0, SUPPORT)
import dialogue_texts as python  # noqa: E402

with open(os.path.join(SUPPORT, "worked_examples.hpp")) as file:
    header = re.sub(r"//[^\n]*", "", file.read())

# Each named constant of the header: the string literals from its name to the end of its
# definition, in order.
constants = {}
for match in re.finditer(r"inline constexpr [\w:<>, ]+? (\w+)\s*(?:=|\{)(.*?);", header, re.S):
    constants[match.group(1)] = re.findall(r'"((?:[^"\\]|\\.)*)"', match.group(2))

expected = {
    "title_rows": list(python.TITLE_ROWS),
    "credit_row": [python.CREDIT_ROW],
    "prompts": list(python.PROMPTS),
    "heading": [python.HEADING],
    "labels": list(python.LABELS),
    "first_unit": [python.FIRST_UNIT],
    "first": [*python.FIRST_EXAMPLE[0], *python.FIRST_EXAMPLE[1]],
    "second": [*python.SECOND_EXAMPLE[0], *python.SECOND_EXAMPLE[1]],
}
failures = []
for name, texts in expected.items():
    if constants.get(name) != texts:
        failures.append(f"{name}: worked_examples.hpp holds {constants.get(name)!r}, "
                        f"dialogue_texts.py {texts!r}")
for failure in failures:
    print(failure)
print(f"{len(expected)} texts compared, {len(failures)} differ")
sys.exit(1 if failures else 0)
