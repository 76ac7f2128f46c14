"""A tmux server of the tests' own and panes that run octaloop through pane_wrapper.py.

Every wait polls what the pane shows (every 20 ms, up to a generous timeout), so the tests keep
their pace on a slow machine and never rest on a fixed sleep alone.
"""
import fcntl
import itertools
import os
import shlex
import shutil
import subprocess
import sys
import struct
import tempfile
import termios

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import polling  # noqa: E402

WRAPPER = os.path.join(HERE, "pane_wrapper.py")
TIMEOUT_SECONDS = 10.0
SKIP_RETURN_CODE = 77
_SERVER_NUMBERS = itertools.count(1)


def skip_without_tmux():
    if shutil.which("tmux") is None:
        print("tmux is not installed: skipped")
        sys.exit(SKIP_RETURN_CODE)


def wait_for(condition, what, timeout=TIMEOUT_SECONDS):
    """Polls condition() until it gives something true, and gives that; fails after timeout."""
    return polling.wait_for(condition, what, timeout)


def wait_for_row_in(rows, text):
    """Waits until some row of rows() (a terminal's rows, top first) reads exactly `text`; gives
    its row number."""
    def find():
        shown = rows()
        return shown.index(text) + 1 if text in shown else 0
    return wait_for(find, "a row reading %r" % text) - 1


class Server:
    """A fresh tmux server on its own socket, with no user configuration and no status line."""

    def __init__(self):
        self.socket = "octaloop-test-%d-%d" % (os.getpid(), next(_SERVER_NUMBERS))
        self.workdir = tempfile.mkdtemp(prefix="octaloop-terminal-")
        self.config = os.path.join(self.workdir, "tmux.conf")
        with open(self.config, "w") as f:
            f.write("set -g status off\n")
        self.count = 0

    def tmux(self, *args):
        # Outside any tmux the tests may themselves run in.
        env = {k: v for k, v in os.environ.items() if k not in ("TMUX", "TMUX_PANE")}
        done = subprocess.run(["tmux", "-L", self.socket, "-f", self.config, *args],
                              capture_output=True, text=True, env=env)
        if done.returncode != 0:
            raise AssertionError("tmux %s: %s" % (" ".join(args), done.stderr.strip()))
        return done.stdout

    def kill(self):
        """Ends the server and removes its socket, which a killed server leaves behind."""
        try:
            socket_path = self.tmux("display", "-p", "#{socket_path}").strip()
        except AssertionError:
            socket_path = None  # no session left, so no server either
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)
        if socket_path:
            try:
                os.unlink(socket_path)
            except FileNotFoundError:
                pass
        shutil.rmtree(self.workdir, ignore_errors=True)


class Pane:
    """One octaloop run in a pane of its own session."""

    def __init__(self, server, program, width=80, height=25, env=None, ignore=()):
        self.open_session(server, "run", width, height)
        command = [sys.executable, WRAPPER, self.outdir]
        for signame in ignore:
            command += ["--ignore", signame]
        for name, value in (env or {}).items():
            command += ["--env", "%s=%s" % (name, value)]
        command += ["--", program]
        self.new_session(command)
        self.pid = int(wait_for(lambda: self.read("pid"), "the program to start"))

    def open_session(self, server, kind, width, height):
        """Names the pane's session and makes the folder where what it runs leaves its files."""
        server.count += 1
        self.server = server
        self.name = "%s%d" % (kind, server.count)
        self.screen_width, self.screen_height = width, height
        self.outdir = os.path.join(server.workdir, self.name)
        os.mkdir(self.outdir)

    def new_session(self, command):
        """Starts `command` (a list of words) as the only pane of the session, in its folder."""
        self.server.tmux("new-session", "-d", "-s", self.name, "-x", str(self.screen_width),
                         "-y", str(self.screen_height), "-c", self.outdir, shlex.join(command))

    # What the wrapper recorded.
    def read(self, name):
        try:
            with open(os.path.join(self.outdir, name)) as f:
                return f.read()
        except FileNotFoundError:
            return None

    def stty_before(self):
        return wait_for(lambda: self.read("stty_before"), "stty before the start")

    def wait_for_end(self, timeout=TIMEOUT_SECONDS):
        """The status ("exit N" or "signal N") once the program has ended."""
        return wait_for(lambda: self.read("status"), "the program to end", timeout)

    def stty_after(self):
        return self.read("stty_after")

    # The terminal, seen from outside.
    def screen(self):
        """The pane's rows, trailing blanks removed."""
        return self.server.tmux("capture-pane", "-p", "-t", self.name).split("\n")[:-1]

    def cursor(self):
        """(x, y, visible) of the pane's cursor."""
        x, y, flag = self.server.tmux(
            "display", "-p", "-t", self.name, "#{cursor_x} #{cursor_y} #{cursor_flag}").split()
        return int(x), int(y), flag == "1"

    def tty(self):
        return self.server.tmux("display", "-p", "-t", self.name, "#{pane_tty}").strip()

    def autowrap(self):
        """Whether the terminal wraps at the right margin by itself."""
        return self.server.tmux("display", "-p", "-t", self.name, "#{wrap_flag}").strip() == "1"

    def stty_now(self):
        return subprocess.run(["stty", "-F", self.tty(), "-g"], capture_output=True,
                              text=True).stdout.strip()

    def input_waiting(self):
        """How many typed bytes wait in the terminal's input, unread by anyone."""
        fd = os.open(self.tty(), os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
        try:
            return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]
        finally:
            os.close(fd)

    def wait_for_row(self, text):
        """Waits until some row of the pane reads exactly `text`; gives its row number."""
        return wait_for_row_in(self.screen, text)

    def wait_for_text(self, text):
        return wait_for(lambda: text in "\n".join(self.screen()), "%r on the screen" % text)

    # Typing.
    def type(self, text):
        self.server.tmux("send-keys", "-t", self.name, "-l", text)

    def press(self, *keys):
        self.server.tmux("send-keys", "-t", self.name, *keys)

    # The process.
    def state(self):
        """The process state letter from /proc (R, S, T, ...), or None once it is gone."""
        try:
            with open("/proc/%d/stat" % self.pid) as f:
                return f.read().rsplit(")", 1)[1].split()[0]
        except FileNotFoundError:
            return None

    def signal(self, number):
        os.kill(self.pid, number)
