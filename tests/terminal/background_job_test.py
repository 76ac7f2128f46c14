#!/usr/bin/env python3
"""A run started in the background neither asks nor takes the terminal (tmux, bash): with SIGTTOU
ignored, taking the terminal from the background would succeed, and the terminal's answers to the
start-up queries would reach the shell as typed commands. The job stops instead, as a job that
reads the terminal from the background does, and the shell's fg brings it on: then it asks, takes
the terminal and runs as usual, and nothing of the answers reaches the shell.

Usage: background_job_test.py PATH_TO_OCTALOOP
"""
import acceptance_support as accept
import tmux_pane
import tmux_test_case

ANSWERS = "2\r14\r0.75\r100\r"


class a_background_run(tmux_test_case.TmuxTestCase):
    def test_waits_stopped_for_the_foreground(self):
        pane = self.start_shell()
        # set -b: the shell reports the job's stop at once rather than at its next prompt.
        pane.type("set -b; trap '' TTOU; ./go &\r")
        tmux_pane.wait_for(
            lambda: any(r.startswith("[1]+  Stopped") for r in pane.screen()),
            "the shell to report the stopped job")
        # The shell's prompt, with nothing typed at it by the terminal.
        pane.type("echo at the prompt\r")
        pane.wait_for_row("at the prompt")
        self.assertFalse(any("command not found" in r or "\x1b" in r for r in pane.screen()),
                         pane.screen())
        pane.type("fg\r")
        pane.wait_for_text(accept.FIRST_QUESTION.rstrip())
        pane.type(ANSWERS)
        tmux_pane.wait_for(lambda: pane.read("status"), "the run to end")
        self.assertEqual(pane.read("status"), "exit 0")
        pane.wait_for_text("Capacitor Voltage =  3819.80810546875")


if __name__ == "__main__":
    tmux_test_case.main()
