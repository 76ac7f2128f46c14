// What both page drivers share: the timings recorded in the page, and the loop that reads one
// JSON command per line on standard input and answers each with one JSON line on standard
// output, {"value": ...} or {"error": "..."}.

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

module.exports = { recordTimings, serve };
