"""unittest.main for a test file run by CTest, with the build's list of tests it cannot run.

The build names the cases it cannot run in OCTALOOP_TESTS_NOT_HERE (tests/runs_here.cmake: names
such as class.method, * for any run of characters, separated by commas); they are left out, not
run. A case that skips itself all the same makes the file exit 77, which CTest reports as skipped
rather than passed.
"""
import fnmatch
import os
import sys
import unittest

SKIP_RETURN_CODE = 77


def cases(suite):
    for test in suite:
        if isinstance(test, unittest.TestSuite):
            yield from cases(test)
        else:
            yield test


def main(names=()):
    """Runs the named cases of the __main__ module (all of them when none is named)."""
    not_here = [name for name in os.environ.get("OCTALOOP_TESTS_NOT_HERE", "").split(",") if name]
    module = sys.modules["__main__"]
    loader = unittest.defaultTestLoader
    loaded = (loader.loadTestsFromNames(names, module) if names
              else loader.loadTestsFromModule(module))
    kept = unittest.TestSuite()
    for case in cases(loaded):
        name = case.id().split(".", 1)[1]  # class.method, without the module
        if not any(fnmatch.fnmatchcase(name, pattern) for pattern in not_here):
            kept.addTest(case)
    result = unittest.TextTestRunner(verbosity=2).run(kept)
    if not result.wasSuccessful():
        sys.exit(1)
    if result.skipped:
        sys.exit(SKIP_RETURN_CODE)
    sys.exit(0)
