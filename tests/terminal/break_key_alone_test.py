#!/usr/bin/env python3
"""The break key ends octaloop and nothing else (tmux): a shell script or a make recipe that ran
it goes on with its next line, and octaloop itself ends as after any break, with status 0 and
the terminal given back.

Usage: break_key_alone_test.py PATH_TO_OCTALOOP
The script and the makefile are the whole job in the pane (its own process group, owning the
terminal), as when a user runs them from a shell. Expected rows come from the break rules and
what the script prints, not from a run.
"""
import os
import shlex

import acceptance_support as accept
import tmux_test_case

FIRST = accept.entry_row(0, "")
ROW = 8  # the first question's row in a fresh pane


class the_break_key_ends_octaloop_alone(tmux_test_case.TmuxTestCase):
    def start_job(self, name, text, command):
        """A pane whose job is `command`, a file `name` holding `text` beside it; gives the pane
        once the first question stands on its row."""
        folder = os.path.join(self.server.workdir, "jobs-%d" % self.server.count)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name), "w") as f:
            f.write(text)
        job = os.path.join(folder, "job")
        with open(job, "w") as f:
            # make takes options from the environment (MAKEFLAGS=w from a make or dh that ran the
            # suite would print "Entering directory" above the program): the job gets none.
            f.write("#!/bin/sh\nunset MAKEFLAGS MFLAGS GNUMAKEFLAGS MAKELEVEL\ncd %s\nexec %s\n"
                    % (shlex.quote(folder), command))
        os.chmod(job, 0o755)
        pane = self.start(program=job)
        self.assertEqual(pane.wait_for_row(FIRST.rstrip()), ROW)
        return pane

    def break_at_the_first_question(self, pane):
        pane.type("12")
        pane.wait_for_row(FIRST + "12")
        pane.press("C-\\")

    def test_a_shell_script_goes_on_after_the_break(self):
        program = shlex.quote(self.program)
        pane = self.start_job("script", "%s\necho \"next $?\"\n" % program, "/bin/sh script")
        self.break_at_the_first_question(pane)
        # The prompt and the typed digits stay; the script's next line prints after them.
        pane.wait_for_text("next 0")
        self.assertGivenBack(pane)
        self.assertTrue(pane.screen()[ROW].startswith(FIRST + "12"))

    def test_a_make_recipe_goes_on_after_the_break(self):
        makefile = "all:\n\t%s\n\t@echo the recipe goes on\n" % shlex.quote(self.program)
        pane = self.start_job("Makefile", makefile, "make -s")
        self.break_at_the_first_question(pane)
        pane.wait_for_text("the recipe goes on")
        self.assertGivenBack(pane)


if __name__ == "__main__":
    tmux_test_case.main()
