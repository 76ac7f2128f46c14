#!/usr/bin/env python3
"""The Windows program on wine's console, typed at as a user would.

Wine's console on a pseudo-terminal (a tmux pane) takes the typing: the first worked example with
Backspace, Left and Esc edits, the screen compared with the Linux program's in a pane of the same
size, in 80 and in 40 columns; Ctrl+C ignored; the break key at a question and during the listing;
the console's modes, cursor and code pages read by console_state.exe before and after each way
out, in one cmd.exe run. wineconsole under Xvfb, typed at with xdotool, is the console a program
started from Explorer has to itself: there the program asks for a key before the window closes,
and Ctrl+Break arrives as the key it is (VK_CANCEL).

Usage: console_test.py WINE OCTALOOP_EXE CONSOLE_STATE_EXE LINUX_OCTALOOP [CLASS.METHOD...]
The wine prefix and its server are the caller's (WINEPREFIX; .ci/windows starts them).
"""
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "support"))
import dialogue_texts as texts  # noqa: E402
import polling  # noqa: E402
import unittest_main  # noqa: E402

TIMEOUT = 30.0
WINDOW_TIMEOUT = 120.0
ANSWERS = texts.FIRST_EXAMPLE[0]  # "2", "14", "0.75", "100"


def wait_for(condition, what, timeout=TIMEOUT):
    return polling.wait_for(condition, what, timeout)


class Pane:
    """A shell command in a tmux pane of a server of its own; the command's status is written to
    a file when it ends."""

    def __init__(self, command, width=80, height=25, cwd=None):
        self.workdir = tempfile.mkdtemp(prefix="octaloop-wine-console-")
        self.socket = "octaloop-wine-%d-%s" % (os.getpid(), os.path.basename(self.workdir))
        self.status_file = os.path.join(self.workdir, "status")
        config = os.path.join(self.workdir, "tmux.conf")
        with open(config, "w") as f:
            f.write("set -g status off\n")
        self.base = ["tmux", "-L", self.socket, "-f", config]
        shell = "%s; echo $? > %s; sleep 600" % (command, shlex.quote(self.status_file))
        self.tmux("new-session", "-d", "-x", str(width), "-y", str(height), "-c",
                  cwd or self.workdir, shell)

    def tmux(self, *args):
        env = {k: v for k, v in os.environ.items() if k not in ("TMUX", "TMUX_PANE")}
        done = subprocess.run(self.base + list(args), capture_output=True, text=True, env=env)
        if done.returncode != 0:
            raise AssertionError("tmux %s: %s" % (" ".join(args), done.stderr.strip()))
        return done.stdout

    def close(self):
        subprocess.run(self.base + ["kill-server"], capture_output=True)
        shutil.rmtree(self.workdir, ignore_errors=True)

    def screen(self):
        return [row.rstrip() for row in self.tmux("capture-pane", "-p").split("\n")[:-1]]

    def keys(self, *keys):
        self.tmux("send-keys", *keys)

    def type(self, text):
        self.tmux("send-keys", "-l", text)

    def wait_for_row(self, text):
        """Waits until some row reads `text` (the pane keeps no trailing blanks)."""
        return wait_for(lambda: text.rstrip() in self.screen(), "a row reading %r" % text)

    def wait_for_end(self):
        def status():
            try:
                with open(self.status_file) as f:
                    text = f.read().strip()
                return text or None
            except FileNotFoundError:
                return None
        return int(wait_for(status, "the program to end"))


def windows_path(path):
    """A Unix path as wine names it, on its drive Z:."""
    return "Z:" + path.replace("/", "\\")


def windows_command(*words):
    return " ".join(shlex.quote(w) for w in [WINE, *words])


class typed_runs(unittest.TestCase):
    """The same keys typed at the Linux program and at the Windows one in panes of one size."""

    def run_both(self, width, type_keys):
        screens = []
        # From cmd, as a user starts it: alone on the pane's console, a program may be taken for
        # one started from Explorer (wine counts the processes of a pseudo-terminal's console
        # differently for 32-bit and 64-bit programs).
        for command in (shlex.quote(LINUX), windows_command("cmd", "/c", windows_path(OCTALOOP))):
            pane = Pane(command, width=width)
            try:
                type_keys(pane)
                self.assertEqual(pane.wait_for_end(), 0)
                if screens:
                    # wine's console host draws the pseudo-terminal on its own time, and may
                    # still be drawing when the program has ended: the screen is given five
                    # seconds to read as the Linux program's before the two are compared.
                    try:
                        wait_for(lambda: pane.screen() == screens[0], "the same screen", 5.0)
                    except AssertionError:
                        pass
                screens.append(pane.screen())
            finally:
                pane.close()
        return screens

    def type_the_first_example_with_edits(self, pane, prompts):
        pane.wait_for_row(prompts[0])
        pane.keys("C-c")  # ignored, as every key line entry does not use
        pane.type("3")
        pane.keys("BSpace")
        pane.type("2")
        pane.wait_for_row(prompts[0] + "2")
        pane.keys("Enter")
        pane.wait_for_row(prompts[1])
        pane.type("15")
        pane.keys("Left")  # erases the 5, as Backspace does
        pane.type("4")
        pane.wait_for_row(prompts[1] + "14")
        pane.keys("Enter")
        pane.wait_for_row(prompts[2])
        pane.type("9.9")
        pane.wait_for_row(prompts[2] + "9.9")
        # Esc alone: a key that follows at once would make it Alt+key on a terminal.
        pane.keys("Escape")
        pane.wait_for_row(prompts[2].rstrip())
        pane.type("0.75")
        pane.wait_for_row(prompts[2] + "0.75")
        pane.keys("Enter")
        pane.wait_for_row(prompts[3])
        pane.type("100")
        pane.keys("Enter")

    def test_the_first_example_typed_with_edits_shows_what_the_linux_program_shows(self):
        linux, windows = self.run_both(80, lambda pane: self.type_the_first_example_with_edits(
            pane, texts.PROMPTS))
        self.assertIn("Capacitor Voltage =  3819.80810546875", windows)
        self.assertEqual(windows, linux)

    def test_forty_columns_show_what_the_linux_program_shows(self):
        def type_keys(pane):
            # In 40 columns the first prompt wraps: its end stands alone on the next row.
            wait_for(lambda: any(row.endswith("? ") or row.endswith("?")
                                 for row in pane.screen()), "the first question")
            for answer in ANSWERS:
                pane.type(answer)
                pane.keys("Enter")
                time.sleep(0.3)
        linux, windows = self.run_both(40, type_keys)
        self.assertTrue(any("3819.80810546875" in row for row in windows), windows)
        self.assertEqual(windows, linux)


class Display:
    """The X display the wine server's desktop was started on (DISPLAY: .ci/windows starts an
    Xvfb before the wine server, and wine puts every window of the server's life there), or else
    an Xvfb server of the tests' own, started once, for a server that is started with it."""

    started = None
    display = os.environ.get("DISPLAY")

    @classmethod
    def name(cls):
        if cls.display is None:
            read_end, write_end = os.pipe()
            cls.started = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                 "-nolisten", "tcp"], pass_fds=(write_end,), stderr=subprocess.DEVNULL)
            os.close(write_end)
            with os.fdopen(read_end) as f:
                cls.display = ":" + f.readline().strip()
        return cls.display

    @classmethod
    def close(cls):
        if cls.started is not None:
            cls.started.terminate()
            cls.started.wait(timeout=TIMEOUT)


class Window:
    """A program in a wineconsole window on the tests' display, typed at with xdotool."""

    def __init__(self, test, words, cwd=None):
        self.env = dict(os.environ, DISPLAY=Display.name())
        earlier = set(self.console_windows())
        self.program = subprocess.Popen([WINE, "wineconsole", *words], env=self.env, cwd=cwd,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        test.addCleanup(lambda: self.program.poll() is None and self.program.kill())
        # The first window of a fresh prefix waits for wine's desktop to start: under load that
        # has taken more than half a minute.
        self.window = wait_for(lambda: next(iter(set(self.console_windows()) - earlier), None),
                               "the console window", timeout=WINDOW_TIMEOUT)
        # Nothing tells from outside when the dialogue waits at its first question.
        time.sleep(2)
        # A window that closed at a Ctrl+Break never saw Ctrl released, and wine keeps it down
        # for the next one: a press and release of Ctrl here sets it straight (no key is made).
        self.keys("Control_L")

    def xdotool(self, *args):
        done = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True)
        return done.stdout.strip() if done.returncode == 0 else ""

    def console_windows(self):
        # wineconsole's windows belong to wine's console host.
        return self.xdotool("search", "--onlyvisible", "--class", "conhost.exe").split()

    # Typed as a keyboard types, to the window with the input focus (XTEST), not sent to one
    # window as events of its own.
    def keys(self, *names):
        self.xdotool("windowfocus", "--sync", self.window)
        self.xdotool("key", "--delay", "30", *names)

    def type_text(self, text):
        self.xdotool("windowfocus", "--sync", self.window)
        self.xdotool("type", "--delay", "30", text)

    def type_line(self, text):
        self.type_text(text)
        self.keys("Return")
        time.sleep(0.5)

    def wait(self):
        """The program's status once it has ended and its window has gone: a console host that
        is still closing takes the next window's start with it."""
        status = self.program.wait(timeout=TIMEOUT)
        wait_for(lambda: self.window not in self.console_windows(), "the window to close")
        return status


def read_state(path):
    """The named values and the rows console_state.exe wrote."""
    values, rows = {}, []
    with open(path) as f:
        for line in f.read().splitlines():
            name, _, value = line.partition("=")
            if name == "row":
                rows.append(value.partition(":")[2])
            else:
                values[name] = value
    return values, rows


class ways_out(unittest.TestCase):
    """Each way out gives the console back as found: console_state.exe runs before and after the
    program in one cmd.exe, on the same console, and cmd goes on after the program."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="octaloop-wine-state-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        shutil.copy(OCTALOOP, os.path.join(self.folder, "octaloop.exe"))
        shutil.copy(CONSOLE_STATE, os.path.join(self.folder, "console_state.exe"))

    LINE = "console_state.exe before & octaloop.exe & console_state.exe after"

    def states(self):
        before, _ = read_state(os.path.join(self.folder, "before"))
        after, rows = read_state(os.path.join(self.folder, "after"))
        for name in ("input_mode", "output_mode", "cursor_size", "cursor_visible",
                     "input_code_page", "output_code_page"):
            self.assertEqual(after[name], before[name], name)
        self.assertFalse(before["input_mode"].startswith("unknown"), before)
        return rows

    def run_in_a_pane(self, answers):
        pane = Pane(windows_command("cmd", "/c", self.LINE), cwd=self.folder)
        try:
            for index, answer in enumerate(answers):
                pane.wait_for_row(texts.PROMPTS[index])
                pane.type(answer)
                pane.keys("Enter")
            self.assertEqual(pane.wait_for_end(), 0)
        finally:
            pane.close()
        return self.states()

    def run_in_a_window(self, type_keys):
        window = Window(self, ["cmd", "/c", self.LINE], cwd=self.folder)
        type_keys(window)
        window.wait()
        return self.states()

    def test_the_normal_end(self):
        rows = self.run_in_a_pane(ANSWERS)
        self.assertIn("Capacitor Voltage =  3819.80810546875", rows)

    def test_the_error_stop(self):
        rows = self.run_in_a_pane(["2", "14", "0", "100"])
        self.assertIn("Error 11  at pgm-ctr: 397", rows)

    # On a pseudo-terminal wine leaves the terminal's signal keys on: Ctrl+\ there is SIGQUIT
    # for every wine process of the pane. In a wineconsole window it is the key it is.
    def test_the_break_key_at_a_question_ends_octaloop_alone(self):
        def type_keys(window):
            window.type_line("2")
            window.keys("ctrl+backslash")
        rows = self.run_in_a_window(type_keys)
        self.assertIn(texts.PROMPTS[1].rstrip(), rows)
        self.assertFalse(any(row.startswith(texts.PROMPTS[2][:10]) for row in rows), rows)

    def test_ctrl_break_typed_with_the_last_answer_stops_the_listing(self):
        def type_keys(window):
            for answer in ANSWERS[:3]:
                window.type_line(answer)
            window.type_text("100")
            # Enter and Ctrl+Break at once: the break waits in the console when the listing's
            # check points look, ahead of its first item.
            window.xdotool("key", "--delay", "0", "Return", "ctrl+Break")
        rows = self.run_in_a_window(type_keys)
        self.assertIn(texts.PROMPTS[3] + "100", rows)
        self.assertNotIn("Capacitor Voltage =  3819.80810546875", rows)


class alone_on_its_console(unittest.TestCase):
    """wineconsole gives the program a console of its own, as Explorer does."""

    def test_after_the_listing_it_waits_for_a_key_before_the_window_closes(self):
        window = Window(self, [OCTALOOP])
        for answer in ANSWERS:
            window.type_line(answer)
        time.sleep(2)
        self.assertIsNone(window.program.poll(), "the window closed with the listing")
        window.keys("space")
        self.assertEqual(window.wait(), 0)

    # Run last (unittest takes the names in order): a program started in a new window right after
    # a Ctrl+Break was seen to break off at once under wine, as if the event reached it too.
    def test_when_broken_off_it_ends_at_once_without_the_wait(self):
        window = Window(self, [OCTALOOP])
        window.type_line(ANSWERS[0])
        window.keys("ctrl+Break")
        self.assertEqual(window.wait(), 0)


if __name__ == "__main__":
    WINE, OCTALOOP, CONSOLE_STATE, LINUX = (os.path.abspath(a) if os.path.exists(a) else a
                                            for a in sys.argv[1:5])
    try:
        unittest_main.main(sys.argv[5:])
    finally:
        Display.close()
