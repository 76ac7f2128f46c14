#!/usr/bin/env python3
"""The program in a real xterm on a virtual X display (Xvfb), driven with xdotool: keys typed
into the window, the window resized, its screen read back through xterm's print of the screen
(bound to a key, printed to a file as plain text). xterm wraps nothing again when its width
changes: it cuts every row.

`python3 xterm_window.py --run FOLDER PROGRAM` is what runs inside the xterm: it notes the
terminal's name, runs PROGRAM in the foreground and notes its pid and then its status in FOLDER.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import tmux_pane

NEEDED = ("Xvfb", "xterm", "xdotool")
PRINT_KEY = "ctrl+F12"


def missing():
    """The commands of the ones needed that are not installed."""
    return [command for command in NEEDED if shutil.which(command) is None]


class xterm_window:
    def __init__(self, program, columns=80, rows=25):
        self.folder = tempfile.mkdtemp(prefix="octaloop-xterm-")
        self.screen_file = os.path.join(self.folder, "screen.txt")
        self.server = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0",
                                        "1600x1200x24", "-nolisten", "tcp"],
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                       text=True)
        self.env = dict(os.environ, DISPLAY=":" + self.server.stdout.readline().strip())
        self.env.pop("87", None)
        self.env.pop("CGASNOWCHK", None)
        resources = [
            "XTerm*printerCommand: cat >> " + self.screen_file,
            "XTerm*printAttributes: 0",
            "XTerm*printerAutoClose: true",
            "XTerm*allowSendEvents: true",
            "XTerm*VT100.translations: #override Ctrl<Key>F12: print()",
        ]
        command = ["xterm", "-geometry", "%dx%d" % (columns, rows)]
        for resource in resources:
            command += ["-xrm", resource]
        command += ["-e", sys.executable, os.path.abspath(__file__), "--run", self.folder,
                    program]
        self.xterm = subprocess.Popen(command, env=self.env, stderr=subprocess.DEVNULL)
        self.pid = None
        try:
            self.window = tmux_pane.wait_for(self.find_window, "the xterm window")
            self.pid = int(tmux_pane.wait_for(lambda: self.noted("pid"), "the program's pid"))
            self.tty = tmux_pane.wait_for(lambda: self.noted("tty"), "the terminal's name")
        except BaseException:
            self.close()
            raise

    def noted(self, name):
        try:
            with open(os.path.join(self.folder, name)) as note:
                text = note.read()
        except FileNotFoundError:
            return None
        return text.strip() if text.endswith("\n") else None

    def find_window(self):
        found = self.xdotool("search", "--pid", str(self.xterm.pid))
        return found.split()[0] if found.strip() else None

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool"] + list(arguments), env=self.env, text=True,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout

    # What a test needs of a terminal.
    def type(self, text):
        self.xdotool("type", "--window", self.window, "--delay", "15", text)

    def resize(self, columns, rows=25):
        self.xdotool("windowsize", "--usehints", self.window, str(columns), str(rows))
        wanted = "%d %d" % (rows, columns)

        def resized():
            size = subprocess.run(["stty", "-F", self.tty, "size"], text=True,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
            return size.strip() == wanted
        tmux_pane.wait_for(resized, "the window at %s rows and columns" % wanted)

    def signal(self, number):
        os.kill(self.pid, number)

    def rows(self):
        open(self.screen_file, "w").close()
        self.xdotool("key", "--window", self.window, PRINT_KEY)

        def printed():
            with open(self.screen_file) as screen:
                text = screen.read()
            return text if text.endswith("\n") else None
        text = tmux_pane.wait_for(printed, "the printed screen")
        time.sleep(0.05)  # the rest of a print that came in pieces
        with open(self.screen_file) as screen:
            text = screen.read()
        return [row.rstrip() for row in text.split("\n")[:-1]]

    def wait_for_row(self, text):
        return tmux_pane.wait_for_row_in(self.rows, text)

    def wait_for_end(self):
        return int(tmux_pane.wait_for(lambda: self.noted("status"), "the program's end"))

    def close(self):
        if self.pid is not None:
            try:
                os.kill(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        for process in (self.xterm, self.server):
            process.terminate()
            process.wait(timeout=10)
        shutil.rmtree(self.folder, ignore_errors=True)


def run_in_the_window(folder, program):
    with open(os.path.join(folder, "tty"), "w") as note:
        note.write(os.ttyname(0) + "\n")
    child = subprocess.Popen([program])
    with open(os.path.join(folder, "pid"), "w") as note:
        note.write("%d\n" % child.pid)
    status = child.wait()
    with open(os.path.join(folder, "status"), "w") as note:
        note.write("%d\n" % status)


if __name__ == "__main__" and sys.argv[1:2] == ["--run"]:
    run_in_the_window(sys.argv[2], sys.argv[3])
