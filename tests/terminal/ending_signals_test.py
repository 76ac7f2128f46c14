#!/usr/bin/env python3
"""Signals that end the program, on a real terminal (tmux): every signal whose default action ends
a process gives the terminal back as it was found (modes, auto-wrap, the cursor) and then ends
the program by that same signal; and a break signal sent to a suspended run ends it when it is
continued, without taking the terminal from the shell first.

Usage: ending_signals_test.py PATH_TO_OCTALOOP
"""
import os
import signal

import acceptance_support as accept
import tmux_pane
import tmux_test_case

FIRST = accept.entry_row(0, "")

# Every signal whose default action ends the process and that a program can catch, apart from
# the four that stand for the break key (break_keys_test.py): the crash signals and the others.
ENDING_SIGNALS = [signal.SIGSEGV, signal.SIGBUS, signal.SIGFPE, signal.SIGABRT, signal.SIGILL,
                  signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGVTALRM,
                  signal.SIGPROF, signal.SIGXCPU, signal.SIGXFSZ, signal.SIGSYS, signal.SIGTRAP,
                  signal.SIGPWR, signal.SIGSTKFLT, signal.SIGIO, signal.SIGRTMIN,
                  signal.SIGRTMIN + 1, signal.SIGRTMAX]


class every_ending_signal(tmux_test_case.TmuxTestCase):
    def test_each_gives_the_terminal_back_and_ends_the_program_by_itself(self):
        for number in ENDING_SIGNALS:
            with self.subTest(signal=int(number)):
                pane = self.start()
                pane.wait_for_row(FIRST.rstrip())
                pane.type("1")
                pane.wait_for_row(FIRST + "1")
                # Taken for the run: other modes, auto-wrap off.
                self.assertNotEqual(pane.stty_now(), pane.stty_before())
                self.assertFalse(pane.autowrap())
                pane.signal(number)
                # Given back (stty -g the same, auto-wrap on, the cursor visible) and ended by
                # the signal itself, as the parent sees.
                self.assertGivenBack(pane, status="signal %d" % number)


class a_break_sent_to_a_suspended_run(tmux_test_case.TmuxTestCase):
    def check_ends_at_the_continue(self, kill_command):
        pane = self.start_shell()
        # Started by a short name: the shell's job row, cut at the pane's edge, then shows it
        # whole wherever the build is.
        os.symlink(self.program, os.path.join(pane.outdir, "octaloop"))
        pane.type("stty -g > before\r")
        pane.type("./octaloop\r")
        pane.wait_for_row(FIRST.rstrip())
        pane.type("12")
        pane.wait_for_row(FIRST + "12")
        pane.suspend_job()
        # The shell sends the signal, then SIGCONT: the program ends there with status 0, which
        # the shell reports as the job done, instead of stopping again in the background as it
        # takes the terminal (the loop waits while the shell sees the job stopped).
        pane.type(kill_command + "; while jobs %1 2>/dev/null | grep -q Stopped; do sleep 0.02;"
                  " done; echo looked\r")
        pane.wait_for_row("looked")
        done = [row for row in pane.screen() if row.startswith("[1]")][-1]
        self.assertEqual(done.split()[1:], ["Done", "./octaloop"])
        pane.type("stty -g > after; echo given back\r")
        pane.wait_for_row("given back")
        self.assertEqual(pane.read("after"), pane.read("before"))

    def test_kill(self):
        self.check_ends_at_the_continue("kill %1")

    def test_kill_hup(self):
        self.check_ends_at_the_continue("kill -HUP %1")


if __name__ == "__main__":
    tmux_test_case.main()
