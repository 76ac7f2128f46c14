"""Waiting on what a screen shows, for the terminal and page tests: poll until a condition holds,
so a slow machine only slows the tests down, and never rest on a fixed sleep alone."""
import time

POLL_SECONDS = 0.02


def wait_for(condition, what, timeout):
    """Polls condition() until it gives something true, and gives that; fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(POLL_SECONDS)
