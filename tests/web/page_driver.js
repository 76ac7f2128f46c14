// Drives Debian's chromium, headless, for the page tests, with the commands of driver_loop.js.
// The driver is playwright-core, pinned in package-lock.json; no browser is downloaded: the
// executable is the one given as the first argument.
//
// Usage: node page_driver.js CHROMIUM_EXECUTABLE

'use strict';

const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');
const { pageCommands, recordTimings, serve } = require('./driver_loop');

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
  async function showIn(newContext, url, { slowdown, init } = {}) {
    context = newContext;
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    await context.addInitScript(recordTimings);
    if (init) await context.addInitScript(init);
    page = context.pages()[0] || await context.newPage();
    cdp = await context.newCDPSession(page);
    if (slowdown) await cdp.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
    requests = [];
    page.on('request', (r) => requests.push(r.url()));
    page.on('pageerror', (e) => process.stderr.write('page error: ' + e + '\n'));
    await page.goto(url);
  }
  const commands = {
    ...pageCommands(() => page),
    // A fresh browser context for each page: a window of width x height (1280x720 unless
    // given), and with `phone` a phone's (touch, mobile viewport, three device pixels a pixel);
    // `slowdown` slows the processor by that factor from before the page loads; `init` is a
    // script run in the page before its own; `javascript: false` turns scripts off.
    async open({ url, width, height, phone, slowdown, init, javascript }) {
      if (context) await context.close();
      const options = { viewport: { width: width || 1280, height: height || 720 } };
      if (phone) Object.assign(options, { isMobile: true, hasTouch: true, deviceScaleFactor: 3 });
      if (javascript === false) options.javaScriptEnabled = false;
      await showIn(await browser.newContext(options), url, { slowdown, init });
      return null;
    },
    // The page in a browser with a profile kept in the folder `profile` (as an installed app
    // needs: a fresh context is always incognito).
    async open_with_profile({ url, profile }) {
      if (context) await context.close();
      await showIn(await chromium.launchPersistentContext(profile, {
        executablePath, headless: true, args, viewport: { width: 1280, height: 720 } }), url);
      return null;
    },
    // The page in a browser of its own whose window is width x height screen pixels, on a
    // screen of `screenScale` device pixels to a screen pixel, with the browser's zoom set to
    // `zoom` before the page loads (as a zoom the browser remembers for a site is): no
    // emulated viewport, so the window's outer and inner sizes are the browser's own.
    async open_zoomed({ url, zoom, screenScale, width, height, profile }) {
      if (context) await context.close();
      fs.mkdirSync(path.join(profile, 'Default'), { recursive: true });
      // Chrome keeps a zoom as a level: the factor is 1.2 to its power.
      fs.writeFileSync(path.join(profile, 'Default', 'Preferences'), JSON.stringify({
        partition: { default_zoom_level: { x: Math.log(zoom) / Math.log(1.2) } } }));
      const windowArgs = args.concat(['--window-size=' + width + ',' + height,
        '--force-device-scale-factor=' + screenScale]);
      await showIn(await chromium.launchPersistentContext(profile, {
        executablePath, headless: true, args: windowArgs, viewport: null }), url);
      return null;
    },
    offline: ({ offline }) => context.setOffline(offline),
    async wheel_at({ x, y, dy }) {
      await page.mouse.move(x, y);
      await page.mouse.wheel(0, dy);
      return null;
    },
    reload: () => page.reload().then(() => null),
    goto: ({ url }) => page.goto(url).then(() => null),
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
    // A command of the Chrome DevTools Protocol on the page, e.g. Input.dispatchKeyEvent.
    cdp: ({ method, params }) => cdp.send(method, params || {}),
    // The media features the page sees: {media: 'print'}, {forcedColors: 'active'} ...
    media: ({ features }) => page.emulateMedia(features),
    resize: ({ width, height }) => page.setViewportSize({ width, height }),
    requests: () => requests,
  };

  await serve(commands);
  if (context) await context.close();
  await browser.close();
}

main().catch((e) => {
  process.stderr.write(String(e && e.stack ? e.stack : e) + '\n');
  process.exit(1);
});
