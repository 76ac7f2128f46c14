#!/usr/bin/env python3
"""Measures the page in headless chromium and prints what it finds: the time from the start of
loading to the banner on the screen (in a desktop window, and on a phone's profile with the
processor slowed four times), the time from a key press to its echo on the screen and to the
frame that shows it (50th and 99th percentile, and as a share of one 16 ms frame), and the
page's size, and the time from a click on "Across the band" to its 20 rows and to the frame
after them (on the desktop and on the slowed phone); it also leaves screenshots of the page after
the first worked example: in a desktop window, on a phone, at 1024x600, at 1920x1080, in 40
columns, and of the phone's view across the band; and of a phone at the third question before
and after its keyboard takes 394 pixels of the window's height, and of the first question zoomed
to 100%, 200% and 400% (a window of 1280x800 device pixels).

Usage: measure_page.py PATH_TO_OCTALOOP_HTML [SCREENSHOT.png]
The other screenshots go beside the first, named after it (octaloop-page-phone.png ...).
Figures depend on the machine and its load; they are printed, never checked.
"""
import base64
import os
import sys

import browser_page as web

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from dialogue_texts import FIRST_EXAMPLE, QUESTIONS  # noqa: E402

LOADS = 7
SLOWDOWN = 4
# The screenshots besides the desktop window's: name, window, phone's profile, address.
VIEWS = (("phone", 390, 844, True, ""), ("1024x600", 1024, 600, False, ""),
         ("1920x1080", 1920, 1080, False, ""), ("40-columns", 1280, 720, False, "?columns=40"))
KEYS = 200
BAND_OPENINGS = 5
# The view's button clicked in the page: the time its handler took, and the time to the end of
# the frame after it (a message posted from that frame's animation callback arrives once the
# frame is drawn).
BAND_OPENING = """new Promise((done) => {
  const start = performance.now();
  document.getElementById('band-toggle').click();
  const built = performance.now() - start;
  requestAnimationFrame(() => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => done([built, performance.now() - start]);
    channel.port2.postMessage(null);
  });
})"""
FRAME_MS = 16.0
ZOOMS = (1, 2, 4)


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(share * (len(ordered) - 1))))]


def main():
    web.skip_without_browser()
    page_path = os.path.abspath(sys.argv[1])
    screenshot = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else "octaloop-page.png")
    browser = web.Browser()
    first_prompt = QUESTIONS[0] + "?"
    try:
        loads = []
        for _ in range(LOADS):
            page = browser.open(web.page_url(page_path))
            page.wait_for_row(first_prompt)
            loads.append(page.call("timings")["firstText"])

        # One key at a time, each waited for, so that every echo belongs to one key: a digit,
        # then Backspace, over and over.
        page = browser.open(web.page_url(page_path))
        row = page.wait_for_row(first_prompt)
        prompt = QUESTIONS[0] + "? "
        for i in range(KEYS):
            if i % 2 == 0:
                typed = "1234567890"[i // 2 % 10]
                page.type(typed)
            else:
                typed = ""
                page.press("Backspace")
            web.wait_for(lambda: page.screen()[row] == (prompt + typed).rstrip(), "the echo")
        timings = page.call("timings")
        to_echo, to_frame, unmatched = [], [], 0
        echoes = timings["echoes"]
        for key_time in timings["keys"]:
            echo = next((e for e in echoes if e["changed"] >= key_time), None)
            if echo is None:
                # Its echo came in the same moment as the key before's.
                unmatched += 1
                continue
            to_echo.append(echo["changed"] - key_time)
            to_frame.append(echo["frame"] - key_time)

        page.press("Escape")
        for answer in FIRST_EXAMPLE[0]:
            page.type(answer)
            page.press("Enter")
        page.wait_for_state("ended")
        page.call("screenshot", file=screenshot)

        slow_loads = []
        for _ in range(LOADS):
            page = browser.open(web.page_url(page_path), width=390, height=844, phone=True,
                                slowdown=SLOWDOWN)
            page.wait_for_row(first_prompt)
            slow_loads.append(page.call("timings")["firstText"])

        # The view across a band: from the click to the end of the work it does, and to the
        # start of the frame after it, for 20 rows, on the desktop and on the slowed phone.
        band_times = {}
        for name, size in (("desktop", {}), ("phone", dict(width=390, height=844, phone=True,
                                                            slowdown=SLOWDOWN))):
            band_times[name] = []
            for _ in range(BAND_OPENINGS):
                page = browser.open(web.page_url(page_path, "?answers=" + ",".join(
                    FIRST_EXAMPLE[0])), **size)
                page.wait_for_state("ended")
                # The view is made once the listing has been drawn, far sooner than a user can
                # click: the click is timed from then.
                web.wait_for(lambda: page.evaluate(
                    "document.getElementById('band-view').classList.contains('band-prepared')"),
                    "the view made")
                band_times[name].append(page.evaluate(BAND_OPENING))
        page.call("screenshot", file=os.path.splitext(screenshot)[0] + "-band-phone.png")

        shots = []
        for name, width, height, phone, query in VIEWS:
            page = browser.open(web.page_url(page_path, query), width=width, height=height,
                                phone=phone)
            page.wait_for_row(first_prompt)
            for answer in FIRST_EXAMPLE[0]:
                page.type(answer)
                page.press("Enter")
            page.wait_for_state("ended")
            shot = os.path.splitext(screenshot)[0] + "-" + name + ".png"
            page.call("screenshot", file=shot)
            shots.append(shot)

        def shot_named(name):
            # Taken over Chrome's protocol, which draws the window as its metrics stand (the
            # driver's own screenshot sets its window size first, undoing an emulated zoom).
            shots.append(os.path.splitext(screenshot)[0] + "-" + name + ".png")
            with open(shots[-1], "wb") as f:
                f.write(base64.b64decode(page.cdp("Page.captureScreenshot")["data"]))

        page = browser.open(web.page_url(page_path), width=390, height=844, phone=True)
        page.wait_for_row(first_prompt)
        page.type("2\r14\r0.7")
        web.wait_for(lambda: "Frequency in MHz -- ? 14" in page.screen(), "the third question")
        shot_named("phone-keyboard-closed")
        page.call("resize", width=390, height=450)
        web.wait_for(lambda: page.evaluate("window.innerHeight") == 450, "the shorter window")
        page.evaluate("new Promise((done) => requestAnimationFrame(() => "
                      "requestAnimationFrame(done)))")
        shot_named("phone-keyboard-open")

        page = browser.open(web.page_url(page_path), width=1280, height=800)
        page.wait_for_row(first_prompt)
        for zoom in ZOOMS:
            page.zoom_to(zoom)
            page.break_and_run_again()
            page.wait_for_row(first_prompt)
            shot_named("zoom-%d" % (zoom * 100))
    finally:
        browser.close()

    print("page size: %d bytes" % os.path.getsize(page_path))
    print("start of loading to banner shown: median %.1f ms, slowest %.1f ms (%d loads)"
          % (percentile(loads, 0.5), max(loads), LOADS))
    print("the same on a phone (390x844), processor slowed %dx: median %.1f ms, slowest %.1f ms"
          % (SLOWDOWN, percentile(slow_loads, 0.5), max(slow_loads)))
    for what, values in (("key to echo in the screen", to_echo),
                         ("key to the frame showing it", to_frame)):
        p50, p99 = percentile(values, 0.5), percentile(values, 0.99)
        print("%s: 50th %.2f ms, 99th %.2f ms (%.2f of a %g ms frame), %d keys"
              % (what, p50, p99, p99 / FRAME_MS, FRAME_MS, len(values)))
    if unmatched:
        print("keys whose echo came with the key before's: %d" % unmatched)
    for name, times in band_times.items():
        work = [t[0] for t in times]
        frame = [t[1] for t in times]
        print("across the band, 20 rows, %s%s: click to the table built %.1f ms (slowest %.1f), "
              "to the end of the next frame %.1f ms (slowest %.1f), %d openings"
              % (name, " (processor slowed %dx)" % SLOWDOWN if name == "phone" else "",
                 percentile(work, 0.5), max(work), percentile(frame, 0.5), max(frame),
                 len(times)))
    print("screenshots after the first worked example: %s" % ", ".join([screenshot] + shots))


if __name__ == "__main__":
    main()
