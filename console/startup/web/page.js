// The page's side of the program: the rows of the screen, the cursor, the keys typed or pasted
// on the screen, the break key, and the end of a run with the offer to run again.
//
// Module.octaloopPage is what the program's key source, renderer and break request call (see
// page_keyboard.cpp, page_renderer.cpp, page_run_events.cpp, web_main.cpp).

(function () {
  'use strict';

  var ROWS = 25;
  // The key kinds as page_keyboard.cpp reads them: kind * 256 + code.
  var PRINTABLE = 0, BACKSPACE = 1, LEFT = 2, ESCAPE = 3, ENTER = 4, IGNORED = 5;

  var params = new URLSearchParams(window.location.search);
  var width = params.get('columns') === '40' ? 40 : 80;
  if (width === 40) document.body.classList.add('forty-columns');

  var screen = document.getElementById('screen');
  var cursor = document.getElementById('cursor');
  var ended = document.getElementById('ended');
  var endedText = document.getElementById('ended-text');
  var runAgain = document.getElementById('run-again');

  var rows = [];
  function blankScreen() {
    screen.textContent = '';
    rows = [];
    for (var r = 0; r < ROWS; r++) {
      var row = document.createElement('div');
      row.textContent = ' '.repeat(width);
      screen.appendChild(row);
      rows.push(row);
    }
    cursor.hidden = true;
  }

  var wakeDialogue = null;
  var page = {
    keys: [],
    breakRequested: false,
    keyOrBreak: function () {
      return new Promise(function (resolve) { wakeDialogue = resolve; });
    },
    drawRow: function (row, text) {
      if (rows[row].textContent !== text) rows[row].textContent = text;
    },
    placeCursor: function (row, column, shown) {
      // The cell sizes are the style sheet's: one character wide, one --row high.
      cursor.style.left = column + 'ch';
      cursor.style.top = 'calc(' + (row + 1) + ' * var(--row) - var(--cursor-height) - 1px)';
      cursor.dataset.row = row;
      cursor.dataset.column = column;
      cursor.hidden = !shown;
    },
    dialogueEnded: function (internalError) {
      page.keys.length = 0;
      cursor.hidden = true;
      endedText.textContent = internalError ?
        'The program stopped on an internal error.' : 'The program has ended.';
      ended.hidden = false;
      document.body.dataset.state = 'ended';
    },
  };
  Module.octaloopPage = page;

  function wake() {
    if (!wakeDialogue) return;
    var resolve = wakeDialogue;
    wakeDialogue = null;
    resolve();
  }

  // Keys typed before the program is ready wait for the first question, as typed-ahead keys
  // do; once a run has ended nothing reads them.
  function queue(kind, code) {
    if (document.body.dataset.state === 'ended') return;
    page.keys.push(kind * 256 + code);
    wake();
  }

  function requestBreak() {
    page.breakRequested = true;
    wake();
  }

  var MODIFIERS = ['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'CapsLock', 'NumLock',
                   'ScrollLock', 'Fn', 'FnLock', 'Hyper', 'Super', 'Symbol', 'SymbolLock',
                   'Dead', 'Process', 'Unidentified', 'Compose'];

  // One character of text (typed or pasted) as a key: codes 32 to 126 are printable, every
  // other character is a key the entry ignores.
  function characterKey(character) {
    var code = character.codePointAt(0);
    return code >= 32 && code <= 126 ? [PRINTABLE, code] : [IGNORED, 0];
  }

  // The key a key press gives, null for none (a modifier alone), or 'break'.
  function keyOf(e) {
    var ctrlOnly = e.ctrlKey && !e.altKey && !e.shiftKey && !e.metaKey;
    var plain = !e.ctrlKey && !e.altKey && !e.metaKey;
    if (ctrlOnly && (e.code === 'Pause' || e.key === 'Pause' || e.key === 'Cancel' ||
                     e.key === '\\' || e.code === 'Backslash'))
      return 'break';
    if (MODIFIERS.indexOf(e.key) >= 0) return null;
    if (plain) {
      if (e.key === 'Enter') return [ENTER, 13];
      if (e.key === 'Backspace') return [BACKSPACE, 8];
      if (e.key === 'ArrowLeft') return [LEFT, 0];
      if (e.key === 'Escape') return [ESCAPE, 27];
    }
    if (ctrlOnly) {
      var letter = e.key.toLowerCase();
      if (letter === 'h') return [BACKSPACE, 8];
      if (letter === 'm') return [ENTER, 13];
      if (letter === '[') return [ESCAPE, 27];
    }
    // A character key; AltGr (Ctrl and Alt together) gives characters on many layouts.
    if (Array.from(e.key).length === 1 && !e.metaKey && !(e.ctrlKey && !e.altKey))
      return characterKey(e.key);
    return [IGNORED, 0];
  }

  // The browser's copy and paste shortcuts keep working; paste arrives as a paste event.
  function isClipboardShortcut(e) {
    var k = e.key.toLowerCase();
    if ((e.ctrlKey || e.metaKey) && !e.altKey && (k === 'c' || k === 'v' || k === 'x'))
      return true;
    return e.key === 'Insert' && (e.ctrlKey || e.shiftKey);
  }

  screen.addEventListener('keydown', function (e) {
    if (isClipboardShortcut(e)) return;
    // Nothing a key would do to the page (scrolling, moving the focus, going back, reloading)
    // happens while the screen has the focus.
    e.preventDefault();
    var k = keyOf(e);
    if (k === 'break') requestBreak();
    else if (k) queue(k[0], k[1]);
  });

  // Pasted text counts as typed: a line end (CR, LF or CR LF) is Enter.
  screen.addEventListener('paste', function (e) {
    e.preventDefault();
    var text = (e.clipboardData || window.clipboardData).getData('text');
    var characters = Array.from(text.replace(/\r\n?/g, '\n'));
    for (var i = 0; i < characters.length; i++) {
      if (characters[i] === '\n') queue(ENTER, 13);
      else queue.apply(null, characterKey(characters[i]));
    }
  });

  screen.addEventListener('mousedown', function () { screen.focus({ preventScroll: true }); });

  function startRun() {
    ended.hidden = true;
    document.body.dataset.state = 'running';
    blankScreen();
    screen.focus({ preventScroll: true });
    Module.ccall('octaloop_run_page', null, ['number'], [width], { async: true });
  }

  runAgain.addEventListener('click', function () {
    page.keys.length = 0;
    startRun();
  });

  blankScreen();
  screen.focus({ preventScroll: true });
  // Keys typed while the program loads stay queued for the first question.
  Module.onRuntimeInitialized = startRun;
})();
