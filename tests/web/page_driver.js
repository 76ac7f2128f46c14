// Drives Debian's chromium, headless, for the page tests: reads one JSON command per line on
// standard input and answers each with one JSON line on standard output, {"value": ...} or
// {"error": "..."}. The browser is playwright-core's, pinned in package-lock.json; none is
// downloaded: the executable is the one given as the first argument.
//
// Usage: node page_driver.js CHROMIUM_EXECUTABLE

'use strict';

const readline = require('readline');
const { chromium } = require('playwright-core');

// Timings for measure_page.py, taken from outside the page: when each key reached the page
// (before the page's own handler), when the screen's text changed and when the frame after each
// change began, and when the screen first showed any text (times from the start of navigation).
function recordTimings() {
  const timings = { keys: [], echoes: [], firstText: null };
  window.__octaloopTimings = timings;
  window.addEventListener('keydown', (e) => {
    timings.keys.push(e.timeStamp);
  }, true);
  document.addEventListener('DOMContentLoaded', () => {
    const screen = document.getElementById('screen');
    new MutationObserver(() => {
      const changed = performance.now();
      if (timings.firstText === null && screen.innerText.trim() !== '') {
        timings.firstText = changed;
      }
      requestAnimationFrame((frame) => timings.echoes.push({ changed, frame }));
    }).observe(screen, { subtree: true, childList: true, characterData: true });
  });
}

async function main() {
  const executablePath = process.argv[2];
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath, headless: true, args });

  let context = null;
  let page = null;
  let cdp = null;
  let requests = [];
  const commands = {
    // A fresh browser context for each page: a window of width x height (1280x720 unless
    // given), and with `phone` a phone's (touch, mobile viewport, three device pixels a pixel).
    async open({ url, width, height, phone }) {
      if (context) await context.close();
      const options = { viewport: { width: width || 1280, height: height || 720 } };
      if (phone) Object.assign(options, { isMobile: true, hasTouch: true, deviceScaleFactor: 3 });
      context = await browser.newContext(options);
      await context.grantPermissions(['clipboard-read', 'clipboard-write']);
      await context.addInitScript(recordTimings);
      page = await context.newPage();
      cdp = await context.newCDPSession(page);
      requests = [];
      page.on('request', (r) => requests.push(r.url()));
      page.on('pageerror', (e) => process.stderr.write('page error: ' + e + '\n'));
      await page.goto(url);
      return null;
    },
    screen: () => page.$eval('#screen', (e) => e.innerText),
    state: () => page.evaluate(() => document.body.dataset.state),
    cursor: () => page.$eval('#cursor', (c) =>
      [Number(c.dataset.column), Number(c.dataset.row), !c.hidden]),
    ended_note: () => page.evaluate(() => {
      const note = document.getElementById('ended');
      return note.hidden ? null : note.innerText;
    }),
    where: () => page.evaluate(() => ({
      scroll: [window.scrollX, window.scrollY],
      focus: document.activeElement ? document.activeElement.id : null,
      url: window.location.href,
      navigations: performance.getEntriesByType('navigation').length,
      mark: window.__octaloopMark === undefined ? null : window.__octaloopMark,
    })),
    mark: () => page.evaluate(() => { window.__octaloopMark = 'still the same document'; }),
    scroll_to: ({ x, y }) => page.evaluate(([sx, sy]) => window.scrollTo(sx, sy), [x, y]),
    type: ({ text }) => page.keyboard.type(text),
    // Text as a phone's keyboard or an input method gives it: input events, no key presses.
    insert_text: ({ text }) => page.keyboard.insertText(text),
    async press({ keys }) {
      for (const key of keys) await page.keyboard.press(key);
      return null;
    },
    paste: ({ text }) => page.evaluate((t) => {
      const data = new DataTransfer();
      data.setData('text/plain', t);
      document.activeElement.dispatchEvent(
        new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    }, text),
    click: ({ selector }) => page.click(selector),
    // A click or tap at a point of the window.
    click_at: ({ x, y }) => page.mouse.click(x, y),
    tap_at: ({ x, y }) => page.touchscreen.tap(x, y),
    // The value of a JavaScript expression in the page (awaited when it is a promise).
    evaluate: ({ script }) => page.evaluate(script),
    // A command of the Chrome DevTools Protocol on the page, e.g. Input.dispatchKeyEvent.
    cdp: ({ method, params }) => cdp.send(method, params || {}),
    // The media features the page sees: {media: 'print'}, {forcedColors: 'active'} ...
    media: ({ features }) => page.emulateMedia(features),
    // axe-core (pinned in package-lock.json) put into the page and run on it: the violations
    // of the given impacts, each with the targets of its nodes.
    async axe({ impacts }) {
      await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
      const found = await page.evaluate(() => window.axe.run(document));
      return found.violations.filter((v) => impacts.includes(v.impact)).map((v) => ({
        id: v.id, impact: v.impact, help: v.help,
        targets: v.nodes.map((n) => n.target.join(' ')),
      }));
    },
    resize: ({ width, height }) => page.setViewportSize({ width, height }),
    requests: () => requests,
    timings: () => page.evaluate(() => window.__octaloopTimings),
    screenshot: ({ file }) => page.screenshot({ path: file }).then(() => null),
  };

  const lines = readline.createInterface({ input: process.stdin });
  for await (const line of lines) {
    let answer;
    try {
      const command = JSON.parse(line);
      const value = await commands[command.name](command);
      answer = { value: value === undefined ? null : value };
    } catch (e) {
      answer = { error: String(e && e.stack ? e.stack : e) };
    }
    process.stdout.write(JSON.stringify(answer) + '\n');
  }
  await browser.close();
}

main().catch((e) => {
  process.stderr.write(String(e && e.stack ? e.stack : e) + '\n');
  process.exit(1);
});
