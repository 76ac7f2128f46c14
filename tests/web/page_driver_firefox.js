// Drives Debian's firefox-esr, headless, over WebDriver BiDi for the page tests, with the
// commands of driver_loop.js that this engine can give. The driver is puppeteer-core, pinned in
// package-lock.json; no browser is downloaded: the executable is the one given as the first
// argument. The commands that need Chrome's own protocol (cdp, a phone's profile) fail here; the
// tests that use them are chromium's alone.
//
// Usage: node page_driver_firefox.js FIREFOX_EXECUTABLE

'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { pageCommands, recordTimings, serve } = require('./driver_loop');

// Key names as the tests write them ("Control+Shift+r", "ArrowLeft"), pressed with puppeteer's.
async function pressCombination(keyboard, combination) {
  const parts = combination === '+' ? ['+'] : combination.split('+');
  const key = parts.pop();
  for (const modifier of parts) await keyboard.down(modifier);
  await keyboard.press(key);
  for (const modifier of parts.reverse()) await keyboard.up(modifier);
}

async function main() {
  const executablePath = process.argv[2];
  // A profile of the test's own, so that the user's is never touched.
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'octaloop-firefox-'));
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath, headless: true, userDataDir: profile,
    extraPrefsFirefox: { 'browser.shell.checkDefaultBrowser': false },
  });

  let context = null;
  let page = null;
  let requests = [];
  const commands = {
    ...pageCommands(() => page),
    async wheel_at({ x, y, dy }) {
      await page.mouse.move(x, y);
      await page.mouse.wheel({ deltaY: dy });
      return null;
    },
    async open({ url, width, height, phone, init, javascript }) {
      if (phone) throw new Error('no phone profile in this engine');
      if (javascript === false) throw new Error('scripts cannot be turned off in this driver');
      if (context) await context.close();
      context = await browser.createBrowserContext();
      page = await context.newPage();
      await page.setViewport({ width: width || 1280, height: height || 720 });
      await page.evaluateOnNewDocument(recordTimings);
      if (init) await page.evaluateOnNewDocument(init);
      requests = [];
      // The page's own inline parts (its WebAssembly, its empty icon) are no requests.
      page.on('request', (r) => { if (!r.url().startsWith('data:')) requests.push(r.url()); });
      page.on('pageerror', (e) => process.stderr.write('page error: ' + e + '\n'));
      await page.goto(url);
      return null;
    },
    scroll_to: ({ x, y }) => page.evaluate((sx, sy) => window.scrollTo(sx, sy), x, y),
    async type({ text }) {
      for (const character of text) {
        await pressCombination(page.keyboard, character === '\r' ? 'Enter' : character);
      }
      return null;
    },
    // Text as an input method or a phone's keyboard gives it: input events, no key presses.
    insert_text: ({ text }) => page.evaluate((t) => {
      document.execCommand('insertText', false, t);
    }, text),
    async press({ keys }) {
      for (const key of keys) await pressCombination(page.keyboard, key);
      return null;
    },
    // Firefox gives a paste event made by a script an empty clipboard of its own: the event
    // carries the text on a clipboard set on it instead.
    paste: ({ text }) => page.evaluate((t) => {
      const data = new DataTransfer();
      data.setData('text/plain', t);
      const paste = new ClipboardEvent('paste', { bubbles: true, cancelable: true });
      Object.defineProperty(paste, 'clipboardData', { value: data });
      document.activeElement.dispatchEvent(paste);
    }, text),
    cdp: () => { throw new Error("Chrome's protocol is chromium's alone"); },
    async media({ features }) {
      if ('media' in features) await page.emulateMediaType(features.media);
      const named = { forcedColors: 'forced-colors', reducedMotion: 'prefers-reduced-motion' };
      const list = Object.keys(named).filter((k) => k in features)
        .map((k) => ({ name: named[k], value: features[k] }));
      if (list.length) await page.emulateMediaFeatures(list);
      return null;
    },
    resize: ({ width, height }) => page.setViewport({ width, height }),
    requests: () => requests,
  };

  try {
    await serve(commands);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => {
  process.stderr.write(String(e && e.stack ? e.stack : e) + '\n');
  process.exit(1);
});
