#!/usr/bin/env python3
"""The package's preinst refuses an armhf install on a processor older than ARMv7 (the Raspberry
Pi 1, Zero and Zero W: `uname -m` says armv6l), naming the ARMv6 archive of this version, and
lets every other install and upgrade go on: ARMv7 and ARMv8 machines, and the other
architectures' packages on any machine.

Usage: preinst_test.py PREINST VERSION
The script is run as the package holds it, with the tokens dh_installdeb fills in (the host
architecture, the upstream version) filled in, and a `uname` of the test's own first on the path.
"""
import os
import stat
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import unittest_main  # noqa: E402

PREINST = None
VERSION = None


def run_preinst(arch, machine, action="install"):
    with open(PREINST) as f:
        script = f.read().replace("#DEB_HOST_ARCH#", arch).replace("#UPSTREAM_VERSION#", VERSION)
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "preinst")
        with open(path, "w") as f:
            f.write(script)
        uname = os.path.join(folder, "uname")
        with open(uname, "w") as f:
            f.write("#!/bin/sh\necho %s\n" % machine)
        os.chmod(uname, stat.S_IRWXU)
        env = dict(os.environ, PATH=folder + ":" + os.environ["PATH"])
        return subprocess.run(["sh", path, action], capture_output=True, text=True, env=env)


class the_preinst(unittest.TestCase):
    def test_refuses_armhf_on_armv6_and_names_the_archive(self):
        for action in ("install", "upgrade"):
            with self.subTest(action=action):
                done = run_preinst("armhf", "armv6l", action)
                self.assertEqual(done.returncode, 1)
                self.assertIn("octaloop-%s-linux-armv6.tar.gz" % VERSION, done.stderr)
                self.assertIn("Raspberry Pi 1, Zero and Zero W", done.stderr)

    def test_lets_every_other_install_go_on(self):
        cases = [("armhf", "armv7l"), ("armhf", "armv8l"), ("armhf", "aarch64"),
                 ("arm64", "aarch64"), ("amd64", "x86_64"), ("amd64", "armv6l")]
        for arch, machine in cases:
            with self.subTest(arch=arch, machine=machine):
                done = run_preinst(arch, machine)
                self.assertEqual((done.returncode, done.stderr), (0, ""))

    def test_an_abort_of_an_upgrade_is_not_refused(self):
        self.assertEqual(run_preinst("armhf", "armv6l", "abort-upgrade").returncode, 0)


if __name__ == "__main__":
    PREINST, VERSION = sys.argv.pop(1), sys.argv.pop(1)
    unittest_main.main()
