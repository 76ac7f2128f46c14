// xterm.js headless as the terminal of a pseudo-terminal: what the program writes to the
// pseudo-terminal (its master is the descriptor named on the command line) is fed to the terminal, and what the terminal
// answers (the start-up queries) is written back, as typed. Commands come one per line on
// standard input, as JSON; each gets one line of JSON on standard output once done:
//   {"type": "text"}     writes the text to the master, as keys typed
//   {"resize": columns}  resizes the terminal (xterm.js wraps its rows again, all but the one of the cursor, which it cuts);
//                        with "rows", its height too
//   {"screen": true}     gives the rows, the cursor and auto-wrap,
//                        after everything written so far has been taken in
'use strict';
const fs = require('fs');
const readline = require('readline');
const { Terminal } = require('@xterm/headless');

const MASTER = Number(process.argv[2]);
const term = new Terminal({ cols: 80, rows: 25, allowProposedApi: true });
let pending = 0; // writes handed to the terminal and not yet taken in

term.onData((data) => fs.writeSync(MASTER, Buffer.from(data, 'binary')));

const master = fs.createReadStream(null, { fd: MASTER, highWaterMark: 4096 });
master.on('data', (chunk) => {
  pending += 1;
  term.write(chunk, () => { pending -= 1; });
});
master.on('error', () => {}); // EIO once the program side is closed

function screen() {
  const buffer = term.buffer.active;
  const rows = [];
  for (let i = 0; i < term.rows; i += 1) {
    const line = buffer.getLine(buffer.viewportY + i);
    rows.push(line ? line.translateToString(true) : '');
  }
  return {
    rows,
    cursor: [buffer.cursorX, buffer.cursorY],
    autowrap: term.modes.wraparoundMode,
  };
}

function whenTakenIn(then) {
  // Written bytes are parsed asynchronously: wait until none is left, and a little more for
  // bytes still on their way through the pseudo-terminal.
  const check = () => (pending === 0 ? setTimeout(() => (pending === 0 ? then() : check()), 20)
                                     : setTimeout(check, 5));
  check();
}

const commands = readline.createInterface({ input: process.stdin });
commands.on('line', (text) => {
  const command = JSON.parse(text);
  if (command.type !== undefined) {
    fs.writeSync(MASTER, Buffer.from(command.type, 'binary'));
    process.stdout.write('{}\n');
  } else if (command.resize !== undefined) {
    whenTakenIn(() => {
      term.resize(command.resize, command.rows || term.rows);
      process.stdout.write('{}\n');
    });
  } else if (command.screen) {
    whenTakenIn(() => process.stdout.write(JSON.stringify(screen()) + '\n'));
  }
});
commands.on('close', () => process.exit(0));
