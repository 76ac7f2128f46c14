#!/usr/bin/env python3
"""The break key and the other keys and signals at a question, on a real terminal (tmux).

Usage: break_keys_test.py PATH_TO_OCTALOOP
Ctrl+backslash stands for the break key, and SIGINT, SIGTERM, SIGHUP and SIGQUIT from outside act
the same way; Ctrl+C and Ctrl+Z are ordinary keys that line entry ignores.
"""
import signal

import acceptance_support as accept
import tmux_pane
import tmux_test_case

FIRST_PROMPT, SECOND_PROMPT = accept.PROMPTS[:2]


class at_the_first_question(tmux_test_case.TmuxTestCase):
    def start_at_the_first_question(self, **options):
        pane = self.start(**options)
        return pane, pane.wait_for_row(FIRST_PROMPT.rstrip())

    def check_ended_at_the_prompt(self, pane, row, typed):
        self.assertGivenBack(pane)
        # The prompt and the characters typed stay; nothing comes after them on their row. The
        # run ended inside that row, so the cursor stands at the start of the next one.
        self.assertShows(pane, [FIRST_PROMPT + typed], (0, row + 1), first_row=row)

    def test_ctrl_backslash_ends_at_once_leaving_prompt_and_typed_characters(self):
        pane, row = self.start_at_the_first_question()
        pane.type("12")
        pane.wait_for_row(FIRST_PROMPT + "12")
        pane.press("C-\\")
        self.check_ended_at_the_prompt(pane, row, "12")

    def test_signals_from_outside_act_as_the_break_key(self):
        for name in ("SIGINT", "SIGTERM", "SIGHUP", "SIGQUIT"):
            with self.subTest(name):
                pane, row = self.start_at_the_first_question()
                pane.type("3")
                pane.wait_for_row(FIRST_PROMPT + "3")
                pane.signal(getattr(signal, name))
                self.check_ended_at_the_prompt(pane, row, "3")

    def test_ctrl_c_and_ctrl_z_change_nothing(self):
        pane, row = self.start_at_the_first_question()
        pane.type("1")
        pane.press("C-c", "C-z")
        pane.type("2")
        # Keys are taken in order: once the 2 shows, Ctrl+C and Ctrl+Z have been taken too.
        pane.wait_for_row(FIRST_PROMPT + "12")
        self.assertIn(pane.state(), ("S", "R"), "still running, not stopped")
        self.assertNotIn("^C", "\n".join(pane.screen()))
        pane.press("Enter")
        pane.wait_for_row(SECOND_PROMPT.rstrip())
        self.assertEqual(pane.screen()[row], FIRST_PROMPT + "12")

    def test_keys_typed_ahead_of_a_break_are_dropped(self):
        pane, row = self.start_at_the_first_question()
        pane.type("5")
        pane.wait_for_row(FIRST_PROMPT + "5")
        # Stopped, the program reads nothing: the next keys wait in the terminal, and the break
        # arrives behind them.
        pane.signal(signal.SIGSTOP)
        tmux_pane.wait_for(lambda: pane.state() == "T", "the program to stop")
        pane.type("678")
        pane.press("Enter")
        tmux_pane.wait_for(lambda: pane.input_waiting() == 4, "the keys to wait in the terminal")
        pane.signal(signal.SIGINT)
        pane.signal(signal.SIGCONT)
        self.check_ended_at_the_prompt(pane, row, "5")
        self.assertEqual(pane.read("pending"), "0", "the keys typed ahead were left behind")

    def test_a_hangup_ignored_at_start_stays_ignored(self):
        pane, row = self.start_at_the_first_question(ignore=["SIGHUP"])  # as under nohup
        pane.signal(signal.SIGHUP)  # discarded at once: the process has it ignored
        pane.type("7")
        pane.wait_for_row(FIRST_PROMPT + "7")
        self.assertIsNone(pane.read("status"))
        pane.press("C-\\")
        self.check_ended_at_the_prompt(pane, row, "7")


if __name__ == "__main__":
    tmux_test_case.main()
