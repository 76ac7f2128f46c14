// What both page drivers share: the timings recorded in the page, the commands that both
// drivers' pages give alike, and the loop that reads one JSON command per line on standard input
// and answers each with one JSON line on standard output, {"value": ...} or {"error": "..."}.

'use strict';

const readline = require('readline');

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

// The commands that playwright's and puppeteer's pages give with the same calls. `page`
// returns the page that is open now (each `open` makes a new one).
function pageCommands(page) {
  return {
    screen: () => page().$eval('#screen', (e) => e.innerText),
    state: () => page().evaluate(() => document.body.dataset.state),
    cursor: () => page().$eval('#cursor', (c) =>
      [Number(c.dataset.column), Number(c.dataset.row), !c.hidden]),
    ended_note: () => page().evaluate(() => {
      const note = document.getElementById('ended');
      return note.hidden ? null : note.innerText;
    }),
    where: () => page().evaluate(() => ({
      scroll: [window.scrollX, window.scrollY],
      focus: document.activeElement ? document.activeElement.id : null,
      url: window.location.href,
      navigations: performance.getEntriesByType('navigation').length,
      mark: window.__octaloopMark === undefined ? null : window.__octaloopMark,
    })),
    mark: () => page().evaluate(() => { window.__octaloopMark = 'still the same document'; }),
    click: ({ selector }) => page().click(selector),
    // A click or tap at a point of the window.
    click_at: ({ x, y }) => page().mouse.click(x, y),
    tap_at: ({ x, y }) => page().touchscreen.tap(x, y),
    // The value of a JavaScript expression in the page (awaited when it is a promise).
    evaluate: ({ script }) => page().evaluate(script),
    // axe-core (pinned in package-lock.json) put into the page and run on it: the violations
    // of the given impacts, each with the targets of its nodes.
    async axe({ impacts }) {
      await page().addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
      const found = await page().evaluate(() => window.axe.run(document));
      return found.violations.filter((v) => impacts.includes(v.impact)).map((v) => ({
        id: v.id, impact: v.impact, help: v.help,
        targets: v.nodes.map((n) => n.target.join(' ')),
      }));
    },
    timings: () => page().evaluate(() => window.__octaloopTimings),
    screenshot: ({ file }) => page().screenshot({ path: file }).then(() => null),
  };
}

// Runs `commands` (name -> async function of the command's fields) until standard input ends.
async function serve(commands) {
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
}

module.exports = { pageCommands, recordTimings, serve };
