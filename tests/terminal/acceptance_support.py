"""What the terminal tests need beyond tmux_pane: the dialogue's texts and the rows they make,
whole screens with the rows scrolled away, an interactive shell pane, and reading back the bytes
a program wrote to its terminal.

Every wait polls what the pane shows (tmux_pane.wait_for), never a fixed sleep alone.
"""
import os
import shlex
import signal
import sys

import tmux_pane

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from dialogue_texts import (CREDIT_ROW, FIRST_EXAMPLE, FIRST_UNIT, HEADING,  # noqa: E402,F401
                            LABELS, PROMPTS, SECOND_EXAMPLE, TITLE_ROWS, result_rows,
                            shown_result_rows)

# The two worked examples: the answers typed and the ten result rows as the screen shows them.
EXAMPLE_ONE = (FIRST_EXAMPLE[0], tuple(shown_result_rows(FIRST_EXAMPLE[1])))
EXAMPLE_TWO = (SECOND_EXAMPLE[0], tuple(shown_result_rows(SECOND_EXAMPLE[1])))

# The banner as it stands in 80 columns: three title rows, an empty row, the credit line and
# three empty rows; the first question follows on the ninth row.
BANNER_ROWS_80 = [*TITLE_ROWS, "", CREDIT_ROW, "", "", ""]

# The banner as it stands in 40 columns (a terminal narrower than 80): 13 rows, the first
# question follows on the fourteenth.
BANNER_ROWS_40 = [
    "",  # 47 characters do not fit at column 0 of 40: the fit test ends the (empty) row first
    TITLE_ROWS[0][:40],  # then 40 characters and the wrap
    TITLE_ROWS[0][40:],
    "",  # 49 characters: a line end first again
    TITLE_ROWS[1][:40],
    TITLE_ROWS[1][40:],
    TITLE_ROWS[2],  # 36 characters fit
    "",  # the blank line
    CREDIT_ROW,  # exactly 40: the cursor wraps ...
    "",  # ... so its line end leaves an empty row
    "", "", "",  # three blank lines
]


def entry_row(index, answer):
    """The row of question `index` (0 to 3) with `answer` typed, in 80 columns."""
    return PROMPTS[index] + answer


FIRST_QUESTION = entry_row(0, "")
SECOND_QUESTION = entry_row(1, "")
FIRST_QUESTION_ROW = 8  # the first question's row in a fresh 80x25 pane


def entry_rows(*answers):
    """The rows of the first questions with these answers typed, in 80 columns."""
    return [entry_row(i, a) for i, a in enumerate(answers)]


def run_rows_80(example):
    """Every row a complete run in 80 columns writes, from the row it starts on, and last the
    empty row where the cursor ends: 28 rows of output and the cursor's row."""
    answers, results = example
    return [*BANNER_ROWS_80, *entry_rows(*answers), "", HEADING, "", "", "", "", *results, ""]


def all_rows(pane):
    """The pane's rows from the oldest row scrolled into its history down to its bottom row,
    trailing blanks removed."""
    return pane.server.tmux("capture-pane", "-p", "-S", "-", "-t", pane.name).split("\n")[:-1]


def history_size(pane):
    """How many rows have scrolled off the top of the pane."""
    return int(pane.server.tmux("display", "-p", "-t", pane.name, "#{history_size}"))


class ShellPane(tmux_pane.Pane):
    """An interactive bash in a pane of its own, with the prompt "accept$ ", run in a folder of
    its own that holds the script `go`:

        stty -g > stty_before
        <the lines given as `before_program`>
        <the program>
        stty -g > stty_after
        printf "exit N" > status       (N the program's exit status)

    so that typing "./go" and Enter runs the program from a shell as a user does (in the shell's
    foreground job) and leaves the same files the pane wrapper leaves. The shell prints its next
    prompt where the program left the cursor. There is no program pid here: `state` and `signal`
    of Pane are not for this pane.
    """

    PROMPT = "accept$ "

    def __init__(self, server, program, width=80, height=25, before_program=()):
        self.open_session(server, "shell", width, height)
        self.pid = None
        script = ["stty -g > stty_before.part && mv stty_before.part stty_before",
                  *before_program,
                  shlex.quote(program),
                  'code=$?',
                  "stty -g > stty_after.part && mv stty_after.part stty_after",
                  "printf 'exit %s' $code > status.part && mv status.part status"]
        go = os.path.join(self.outdir, "go")
        with open(go, "w") as f:
            f.write("#!/bin/sh\n" + "\n".join(script) + "\n")
        os.chmod(go, 0o755)
        self.new_session(["env", "-u", "87", "-u", "CGASNOWCHK", "-u", "PROMPT_COMMAND",
                          "PS1=" + self.PROMPT, "HISTFILE=/dev/null", "INPUTRC=/dev/null",
                          "bash", "--norc", "--noprofile", "-i"])
        self.wait_for_row(self.PROMPT.rstrip())

    def foreground_group(self):
        """The process group that owns the pane's terminal now: the running job, or the shell
        itself at its prompt."""
        shell = self.server.tmux("display", "-p", "-t", self.name, "#{pane_pid}").strip()
        with open("/proc/%s/stat" % shell) as f:
            return int(f.read().rsplit(")", 1)[1].split()[5])  # tpgid

    def suspend_job(self):
        """What Ctrl+Z does in a shell's foreground job (the program itself takes Ctrl+Z as an
        ordinary key): SIGTSTP to the whole job; waits for the shell's prompt after its report
        of the stopped job, and gives that report's row."""
        group = self.foreground_group()
        os.killpg(group, signal.SIGTSTP)
        row = tmux_pane.wait_for(
            lambda: next((r for r in self.screen() if r.startswith("[1]+  Stopped")), None),
            "the shell to report the stopped job")
        tmux_pane.wait_for(lambda: self.foreground_group() != group, "the shell's prompt")
        return row

    def record_output(self):
        """From now on every byte written to the pane's terminal is kept; gives a function that
        reads what has been kept so far."""
        path = os.path.join(self.outdir, "output")
        self.server.tmux("pipe-pane", "-O", "-t", self.name, "cat > " + shlex.quote(path))

        def kept():
            try:
                with open(path, "rb") as f:
                    return f.read()
            except FileNotFoundError:
                return b""
        return kept


def characters_with_visibility(data):
    """Walks the bytes written to a terminal and gives the printable characters (codes 32 to 126)
    as one text, together with a list that tells for each of them whether the cursor was shown
    (DEC mode 25 set) when it was written. The cursor counts as shown at the start, as a
    terminal's cursor is. Control codes and every escape sequence are passed over; only "?25h"
    and "?25l" (also inside a list such as "?7;25l") change the state."""
    text, shown_flags = [], []
    shown = True
    i = 0
    while i < len(data):
        byte = data[i]
        if byte == 0x1B and i + 1 < len(data):
            kind = data[i + 1]
            if kind == ord("["):  # CSI: parameters, intermediates, one final byte
                j = i + 2
                while j < len(data) and 0x20 <= data[j] <= 0x3F:
                    j += 1
                if j < len(data):
                    body = data[i + 2:j].decode("ascii", "replace")
                    final = chr(data[j])
                    if body.startswith("?") and final in "hl" and "25" in body[1:].split(";"):
                        shown = final == "h"
                i = j + 1
                continue
            if kind == ord("]"):  # OSC: up to BEL or ESC backslash
                j = i + 2
                while j < len(data) and data[j] != 0x07 and data[j:j + 2] != b"\x1b\\":
                    j += 1
                i = j + (2 if data[j:j + 2] == b"\x1b\\" else 1)
                continue
            j = i + 1  # ESC, intermediates, one final byte
            while j < len(data) and 0x20 <= data[j] <= 0x2F:
                j += 1
            i = j + 1
            continue
        if 0x20 <= byte <= 0x7E:
            text.append(chr(byte))
            shown_flags.append(shown)
        i += 1
    return "".join(text), shown_flags


def open_gate(path):
    """Lets a `cat FIFO > /dev/null` in a pane go on: opens the FIFO for writing, once a reader
    holds it open, and closes it again."""
    def try_open():
        try:
            return os.open(path, os.O_WRONLY | os.O_NONBLOCK) + 1
        except OSError:  # ENXIO: no reader yet
            return 0
    os.close(tmux_pane.wait_for(try_open, "the gate's reader") - 1)
