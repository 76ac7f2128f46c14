#!/usr/bin/env python3
"""A break pressed in the first moments of start-up is forgotten (tmux): the program goes on to
its dialogue, and its end still gives exit status 0. The moment is made long enough to hit by
delaying the program's first terminal ioctl with strace's fault injection, so that the break
key comes while the program is inside that call.

Usage: break_during_startup_test.py PATH_TO_OCTALOOP
The file is skipped (exit 77) where tmux or strace is not installed.
"""
import os
import platform
import shutil
import sys

import acceptance_support as accept
import tmux_pane
import tmux_test_case

FIRST = accept.entry_row(0, "")
# The ioctl system call's number, as /proc/PID/syscall shows it.
IOCTL = {"x86_64": 16, "aarch64": 29, "riscv64": 29}.get(platform.machine())
DELAY_MICROSECONDS = 2_000_000


class a_break_during_startup(tmux_test_case.TmuxTestCase):
    def start_delayed(self):
        """octaloop under strace, its first ioctl held back; gives the pane and the program's
        process id once the program waits inside that ioctl."""
        script = os.path.join(self.server.workdir, "delayed")
        with open(script, "w") as f:
            # A sanitizer's leak check cannot run under ptrace and would fail the end.
            f.write("#!/bin/sh\n"
                    "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                    "exec strace -o /dev/null -e inject=ioctl:delay_enter=%d:when=1 %s\n"
                    % (DELAY_MICROSECONDS, self.program))
        os.chmod(script, 0o755)
        pane = self.start(program=script)

        def program_in_ioctl():
            try:
                with open("/proc/%d/task/%d/children" % (pane.pid, pane.pid)) as f:
                    children = f.read().split()
                if not children:
                    return None
                with open("/proc/%s/syscall" % children[0]) as f:
                    return int(children[0]) if f.read().split()[0] == str(IOCTL) else None
            except (FileNotFoundError, ValueError, IndexError):
                return None
        tmux_pane.wait_for(program_in_ioctl, "the program's delayed first ioctl")
        return pane

    def test_the_break_key_and_ctrl_c_before_the_dialogue_are_forgotten(self):
        # Before the terminal is taken, Ctrl+\ and Ctrl+C are the terminal's own quit and
        # interrupt keys: both reach the program as signals.
        for key in ("C-\\", "C-c"):
            with self.subTest(key=key):
                pane = self.start_delayed()
                pane.press(key)
                # The program goes on: its banner and first question come after the delay.
                pane.wait_for_row(FIRST.rstrip())
                self.assertIsNone(pane.read("status"))
                pane.type("2\r14\r0.75\r100\r")
                self.assertGivenBack(pane)


if __name__ == "__main__":
    if shutil.which("strace") is None or IOCTL is None:
        print("strace is not installed, or this machine's ioctl number is not known: skipped")
        sys.exit(tmux_pane.SKIP_RETURN_CODE)
    tmux_test_case.main()
