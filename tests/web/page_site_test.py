#!/usr/bin/env python3
"""The hosted copy of the page (build-web/site/) in Debian's chromium with a profile of its own,
served from 127.0.0.1: chromium finds it installable, its service worker takes over, and once
the network is gone the page still loads, asks its questions and answers the address's
answers; a build of another page names another cache.

Usage: page_site_test.py SITE_FOLDER CMAKE
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import browser_page as web

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "terminal"))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import acceptance_support as accept  # noqa: E402
import unittest_main  # noqa: E402

SITE = None
CMAKE = None
BROWSER = None
FIRST = accept.entry_row(0, "").rstrip()
MAKE_SITE = os.path.join(HERE, "..", "..", "console", "startup", "web", "site", "make_site.cmake")


def setUpModule():
    global BROWSER
    BROWSER = web.Browser()


def tearDownModule():
    BROWSER.close()


def cache_name(worker_path):
    with open(worker_path, encoding="utf-8") as f:
        line = next(l for l in f if l.startswith("const CACHE = "))
    return line.split("'")[1]


class installed_app(unittest.TestCase):
    maxDiff = None

    def open_site(self, query=""):
        profile = tempfile.mkdtemp(prefix="octaloop-profile-")
        self.addCleanup(shutil.rmtree, profile, ignore_errors=True)
        base = web.serve_folder(self, SITE) + "/"
        BROWSER.call("open_with_profile", url=base + query, profile=profile)
        return base, web.Page(BROWSER)

    def test_it_installs_and_works_offline(self):
        base, page = self.open_site()
        page.wait_for_row(FIRST)
        self.assertEqual(web.wait_until_equal(lambda: page.evaluate(
            "navigator.serviceWorker.ready.then((r) => r.active && r.active.state)"),
            "activated"), "activated")
        self.assertEqual(page.cdp("Page.getInstallabilityErrors")["installabilityErrors"], [])
        manifest = page.evaluate("fetch('manifest.webmanifest').then((r) => r.json())")
        self.assertEqual(manifest["display"], "standalone")
        self.assertTrue(manifest["theme_color"])
        self.assertTrue(manifest["name"])
        # The icons are the sizes they say, drawn as images the browser can read.
        for icon in manifest["icons"]:
            size = page.evaluate("fetch(%r).then((r) => r.blob()).then(createImageBitmap)"
                                 ".then((b) => b.width + 'x' + b.height)" % icon["src"])
            self.assertEqual(size, icon["sizes"], icon["src"])
        # The page's own cache, named as the worker names it.
        self.assertEqual(page.evaluate("caches.keys()"),
                         [cache_name(os.path.join(SITE, "service-worker.js"))])

        BROWSER.call("offline", offline=True)
        self.assertFalse(page.evaluate("navigator.onLine"))
        # Nothing comes from the server now but what the worker kept.
        self.assertEqual(page.evaluate(
            "fetch('nothing-kept.txt').then(() => 'answered', () => 'no network')"), "no network")
        page.call("reload")
        self.assertEqual(page.wait_for_row(FIRST), accept.FIRST_QUESTION_ROW)
        self.assertEqual(page.screen()[:4], [r.rstrip() for r in accept.BANNER_ROWS_80[:4]])
        page.call("goto", url=base + "?answers=2,14,0.75,100")
        page.wait_for_state("ended")
        self.assertEqual(page.screen(), web.page_screen(accept.run_rows_80(accept.EXAMPLE_ONE)))

    def test_opened_from_disk_it_runs_without_its_worker(self):
        page = BROWSER.open(web.page_url(os.path.join(SITE, "index.html"),
                                         "?answers=2,14,0.75,100"))
        page.wait_for_state("ended")
        self.assertEqual(page.screen(), web.page_screen(accept.run_rows_80(accept.EXAMPLE_ONE)))
        self.assertIsNone(page.evaluate("navigator.serviceWorker &&"
                                        " navigator.serviceWorker.controller"))

    def test_another_page_names_another_cache(self):
        built = tempfile.mkdtemp(prefix="octaloop-site-")
        self.addCleanup(shutil.rmtree, built)
        with open(os.path.join(SITE, "..", "octaloop.html"), encoding="utf-8") as f:
            text = f.read()
        page = os.path.join(built, "octaloop.html")
        names = []
        for extra in ("", "<!-- another build -->"):
            with open(page, "w", encoding="utf-8") as f:
                f.write(text + extra)
            subprocess.run([CMAKE, "-DPAGE=" + page, "-DSITE=" + built,
                            "-DSOURCE=" + os.path.dirname(MAKE_SITE), "-P", MAKE_SITE],
                           check=True)
            names.append(cache_name(os.path.join(built, "service-worker.js")))
        self.assertEqual(names[0], cache_name(os.path.join(SITE, "service-worker.js")))
        self.assertTrue(names[1].startswith("octaloop-"), names)
        self.assertNotEqual(names[0], names[1])

if __name__ == "__main__":
    arguments = sys.argv[1:]
    SITE, CMAKE = os.path.abspath(arguments[0]), arguments[1]
    web.skip_without_browser()
    unittest_main.main(arguments[2:] or web.cases_for_the_engine(sys.modules[__name__]))
