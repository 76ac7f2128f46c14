#!/usr/bin/env python3
"""The cursor on a real terminal (tmux): hidden while the banner, the questions and the results
are written, shown while an answer is typed, and shown again at the end.

Usage: acceptance_cursor_test.py PATH_TO_OCTALOOP
Looking at the pane's cursor flag from outside cannot tell steadily what it was while the banner
or the results went by: they are written faster than any poll. So the test keeps every byte the
program writes to its terminal (tmux pipe-pane) and checks, for each character, whether the
cursor was shown when it was written; the order of the bytes does not depend on timing. The
cursor flag is also read at each question, where the program waits.
"""
import acceptance_support as accept
import tmux_pane
import tmux_test_case


class the_cursor(tmux_test_case.TmuxTestCase):
    def test_is_shown_only_while_an_answer_is_typed(self):
        pane = self.start_shell()
        kept = pane.record_output()
        pane.type("./go\r")
        answers, results = accept.EXAMPLE_ONE
        for index, answer in enumerate(answers):
            prompt = accept.entry_row(index, "")
            row = pane.wait_for_row(prompt.rstrip())
            self.assertBecomes(pane.cursor, (len(prompt), row, True))
            pane.type(answer)
            pane.wait_for_row(prompt + answer)
            pane.press("Enter")
        self.assertEqual(pane.wait_for_end(), "exit 0")
        # The shell's next prompt comes after everything the program wrote.
        last_row = results[-1].encode()
        tmux_pane.wait_for(
            lambda: accept.ShellPane.PROMPT.encode() in kept().partition(last_row)[2],
            "the shell prompt after the last result in the kept output")

        text, shown = accept.characters_with_visibility(kept())
        # What is written, in order, and whether the cursor must be shown meanwhile. Only the
        # answers are written while it is shown, and the shell's prompt after the end.
        pieces = [(row, False) for row in accept.BANNER_ROWS_80 if row]
        for index, answer in enumerate(answers):
            pieces += [(accept.entry_row(index, ""), False), (answer, True)]
        pieces += [(accept.HEADING, False)] + [(row, False) for row in results]
        pieces += [(accept.ShellPane.PROMPT, True)]

        start = text.index(accept.TITLE_ROWS[0])
        position, answer_spans = start, []
        for piece, cursor_shown in pieces:
            found = text.find(piece, position)
            self.assertNotEqual(found, -1, "%r written after %r" % (piece, text[:position]))
            self.assertEqual(set(shown[found:found + len(piece)]), {cursor_shown},
                             "cursor %s while %r was written"
                             % ("shown" if cursor_shown else "hidden", piece))
            if cursor_shown:
                answer_spans.append(range(found, found + len(piece)))
            position = found + len(piece)
        # Nothing else of the program's, blanks included, is written with the cursor shown.
        end = answer_spans.pop().start  # the shell prompt
        shown_outside_answers = [i for i in range(start, end)
                                 if shown[i] and not any(i in span for span in answer_spans)]
        self.assertEqual(shown_outside_answers, [])


if __name__ == "__main__":
    tmux_test_case.main()
