// The page's side of the program: the rows of the screen scaled to the window, the cursor, the
// keys typed, pasted or given by a phone's keyboard or an input method, the break key, what a
// screen reader is told, the answers carried in the address, and the end of a run with the
// offers to run again and to copy the listing.
//
// Module.octaloopPage is what the program's key source, renderer, narrator and break request
// call (see page_keyboard.cpp, page_renderer.cpp, page_narrator.cpp, page_run_events.cpp,
// web_main.cpp).

(function () {
  'use strict';

  var ROWS = 25;
  // The key kinds as page_keyboard.cpp reads them: kind * 256 + code.
  var PRINTABLE = 0, BACKSPACE = 1, LEFT = 2, ESCAPE = 3, ENTER = 4, IGNORED = 5;
  // A cell narrower than this (in CSS pixels) is too small to read: a run then starts in 40
  // columns, unless the address asks for 80.
  var NARROWEST_CELL = 8;

  var params = new URLSearchParams(window.location.search);
  var askedWidth = params.get('columns') === '40' ? 40 : params.get('columns') === '80' ? 80 : 0;
  var width = 80;

  var display = document.getElementById('display');
  var screen = document.getElementById('screen');
  var cursor = document.getElementById('cursor');
  var entry = document.getElementById('entry');
  var controls = document.getElementById('controls');
  var keysRow = document.getElementById('keys');
  var ended = document.getElementById('ended');
  var endedText = document.getElementById('ended-text');
  var runAgain = document.getElementById('run-again');
  var copyButton = document.getElementById('copy');
  var copied = document.getElementById('copied');
  var spoken = document.getElementById('spoken');

  // ---- The screen's size: the largest whole number of pixels per cell that fits the window.

  // The cell width that fits `columns` columns (cells twice as high as wide) in the window,
  // with the controls under the screen: the page's margins, the screen's border and the gap
  // take 40 pixels of the height.
  function cellFor(columns) {
    var room = document.documentElement.clientWidth;
    var high = window.innerHeight - controls.offsetHeight - 40;
    return Math.max(2, Math.floor(Math.min(room / columns, high / (2 * ROWS))));
  }

  function fit() {
    var cell = cellFor(width);
    var room = document.documentElement.clientWidth;
    var pad = Math.max(0, Math.min(8, Math.floor((room - width * cell) / 2)));
    display.style.setProperty('--cell', cell + 'px');
    display.style.setProperty('--columns', width);
    display.style.setProperty('--pad', pad + 'px');
    display.style.setProperty('--cursor-height', Math.max(2, Math.round(cell / 4)) + 'px');
  }
  window.addEventListener('resize', fit);

  // The screen mode is read at the start of a run, as the program reads it at its start.
  function chooseWidth() {
    if (askedWidth) return askedWidth;
    var cell80 = cellFor(80);
    return cell80 < NARROWEST_CELL && cellFor(40) > cell80 ? 40 : 80;
  }

  // ---- The rows and the cursor, as the renderer draws them.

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

  // The queued keys: taken from the front by an index, so that a long paste costs time in
  // proportion to its length.
  var keys = [];
  var nextKey = 0;
  var wakeDialogue = null;
  // This run's answers as typed, for the address.
  var answers = [];

  var page = {
    breakRequested: false,
    keysWaiting: function () { return keys.length - nextKey; },
    takeKey: function () {
      var k = keys[nextKey++];
      if (nextKey === keys.length) dropKeys();
      return k;
    },
    dropKeys: dropKeys,
    keyOrBreak: function () {
      return new Promise(function (resolve) { wakeDialogue = resolve; });
    },
    drawRow: function (row, text) {
      if (rows[row].textContent !== text) rows[row].textContent = text;
    },
    placeCursor: function (row, column, shown) {
      display.style.setProperty('--cursor-row', row);
      display.style.setProperty('--cursor-column', column);
      cursor.dataset.row = row;
      cursor.dataset.column = column;
      cursor.hidden = !shown;
    },
    // What the narrator tells: 0 a row of output, 1 a question, 2 an answer (exactly as typed).
    tell: function (kind, text) {
      if (kind === 2) answers.push(text);
      var words = text.trim();
      if (kind === 1) {
        // The question without its "-- ? ".
        words = words.replace(/[\s?-]+$/, '');
        entry.setAttribute('aria-label', words);
      }
      if (kind === 2 && words === '') words = '(nothing typed)';
      say(words);
    },
    // `listed`: the dialogue came to its end, after its last result line.
    dialogueEnded: function (internalError, listed) {
      dropKeys();
      cursor.hidden = true;
      endedText.textContent = internalError ?
        'The program stopped on an internal error.' : 'The program has ended.';
      say(endedText.textContent);
      keysRow.hidden = true;
      copied.textContent = '';
      ended.hidden = false;
      entry.setAttribute('aria-label', 'Answer');
      entry.blur();
      entry.disabled = true;
      document.body.dataset.state = 'ended';
      if (!internalError) carryAnswers();
      // The view across a band (band_view_loader.js) takes the answers of a run that listed.
      if (Module.octaloopBand) Module.octaloopBand.runEnded(listed ? answers.slice() : null);
      fit();
    },
  };
  Module.octaloopPage = page;

  function dropKeys() {
    keys = [];
    nextKey = 0;
  }

  function say(text) {
    var line = document.createElement('p');
    line.textContent = text;
    spoken.appendChild(line);
  }

  function wake() {
    if (!wakeDialogue) return;
    var resolve = wakeDialogue;
    wakeDialogue = null;
    resolve();
  }

  // ---- Keys.

  // Keys typed before the program is ready wait for the first question, as typed-ahead keys
  // do; once a run has ended nothing reads them.
  function queue(kind, code) {
    if (document.body.dataset.state === 'ended') return;
    keys.push(kind * 256 + code);
    wake();
  }

  function requestBreak() {
    if (document.body.dataset.state === 'ended') return;
    page.breakRequested = true;
    wake();
  }

  // One character of text as a key: codes 32 to 126 are printable; the full-width forms of
  // those characters (an input method's digits and point among them) and the ideographic space
  // count as the characters they stand for; every other character is a key the entry ignores.
  function characterKey(character) {
    var code = character.codePointAt(0);
    if (code >= 0xff01 && code <= 0xff5e) code -= 0xfee0;
    else if (code === 0x3000) code = 32;
    return code >= 32 && code <= 126 ? [PRINTABLE, code] : [IGNORED, 0];
  }

  // Text typed, pasted or committed counts as keys: a line end (CR, LF or CR LF) is Enter.
  function typeText(text) {
    var characters = Array.from(text.replace(/\r\n?/g, '\n'));
    for (var i = 0; i < characters.length; i++) {
      if (characters[i] === '\n') queue(ENTER, 13);
      else queue.apply(null, characterKey(characters[i]));
    }
  }

  // The key a key press gives to line entry, 'break', or null for a key that is not the
  // entry's: its text (if any) arrives as input, and everything else (Tab, the browser's
  // shortcuts, the keys the entry ignores) is left to the browser.
  function keyOf(e) {
    var ctrlOnly = e.ctrlKey && !e.altKey && !e.shiftKey && !e.metaKey;
    var plain = !e.ctrlKey && !e.altKey && !e.metaKey;
    if (ctrlOnly && (e.code === 'Pause' || e.key === 'Pause' || e.key === 'Cancel' ||
                     e.key === '\\' || e.code === 'Backslash'))
      return 'break';
    // An input method's keys are its own until it commits text.
    if (e.isComposing || e.keyCode === 229) return null;
    if (plain) {
      if (e.key === 'Enter') return [ENTER, 13];
      if (e.key === 'Backspace') return [BACKSPACE, 8];
      if (e.key === 'ArrowLeft') return [LEFT, 0];
      if (e.key === 'Escape') return [ESCAPE, 27];
      // The keypad's decimal key is the point, whatever character the layout gives it (a
      // comma on many); the program reads only "." as one.
      if (e.code === 'NumpadDecimal' && Array.from(e.key).length === 1) return [PRINTABLE, 46];
    }
    if (ctrlOnly) {
      var letter = e.key.toLowerCase();
      if (letter === 'h') return [BACKSPACE, 8];
      if (letter === 'm') return [ENTER, 13];
      if (letter === '[') return [ESCAPE, 27];
    }
    return null;
  }

  entry.addEventListener('keydown', function (e) {
    var k = keyOf(e);
    if (!k) return;
    e.preventDefault();
    if (k === 'break') requestBreak();
    else queue(k[0], k[1]);
  });

  // Text arrives as input: typed characters, a phone keyboard's text, delete and Enter. The
  // field itself stays empty.
  var composing = false;
  entry.addEventListener('beforeinput', function (e) {
    if (composing || e.isComposing || /Composition/.test(e.inputType)) return;
    // What cannot be cancelled lands in the field, and the input handler takes it from there.
    if (!e.cancelable) return;
    e.preventDefault();
    var type = e.inputType;
    if (type === 'insertLineBreak' || type === 'insertParagraph') queue(ENTER, 13);
    else if (type === 'deleteContentBackward') queue(BACKSPACE, 8);
    else if (/^insert/.test(type)) {
      var text = e.data;
      if (text == null && e.dataTransfer) text = e.dataTransfer.getData('text/plain');
      typeText(text || '');
    }
    // Other edits (deleting words or forward, undo) change nothing of the entry.
  });
  function takeField() {
    if (composing || entry.value === '') return;
    var text = entry.value;
    entry.value = '';
    typeText(text);
  }
  entry.addEventListener('input', function (e) {
    if (composing || e.isComposing) return;
    if (e.inputType === 'deleteContentBackward') queue(BACKSPACE, 8);
    takeField();
  });
  entry.addEventListener('compositionstart', function () {
    composing = true;
    entry.classList.add('composing');
  });
  entry.addEventListener('compositionend', function () {
    composing = false;
    entry.classList.remove('composing');
    takeField();
  });

  // A paste anywhere on the page counts as typed while a run waits for answers.
  document.addEventListener('paste', function (e) {
    if (document.body.dataset.state === 'ended') return;
    e.preventDefault();
    typeText((e.clipboardData || window.clipboardData).getData('text'));
  });

  function focusEntry() {
    if (!entry.disabled) entry.focus({ preventScroll: true });
  }

  // A click or tap anywhere but on a control (or at the end of selecting text) sends the keys to
  // the screen again, and on a phone brings its keyboard up.
  document.addEventListener('click', function (e) {
    if (e.target.closest && e.target.closest('button, a, input, select, textarea, summary'))
      return;
    var selection = window.getSelection();
    if (selection && !selection.isCollapsed) return;
    focusEntry();
  });

  // The keys a phone's keyboard may lack. They leave the focus (and the phone's keyboard) where
  // it is.
  function keyButton(id, act) {
    var button = document.getElementById(id);
    button.addEventListener('mousedown', function (e) { e.preventDefault(); });
    button.addEventListener('click', function () {
      act();
      focusEntry();
    });
  }
  keyButton('key-escape', function () { queue(ESCAPE, 27); });
  keyButton('key-point', function () { queue(PRINTABLE, 46); });
  keyButton('key-enter', function () { queue(ENTER, 13); });
  keyButton('key-break', requestBreak);

  // ---- The answers in the address: ?answers=2,14,0.75,100, each answer URL-encoded (a comma
  // within one as %2C).

  function answersAsked() {
    var parts = window.location.search.replace(/^\?/, '').split('&');
    for (var i = 0; i < parts.length; i++) {
      if (parts[i].indexOf('answers=') !== 0 || parts[i] === 'answers=') continue;
      return parts[i].slice('answers='.length).split(',').slice(0, 4).map(function (a) {
        try { return decodeURIComponent(a); } catch (err) { return a; }
      });
    }
    return [];
  }

  // After a run, the address carries its answers, so that it can be shared.
  function carryAnswers() {
    if (answers.length === 0 || !window.history || !window.history.replaceState) return;
    var kept = window.location.search.replace(/^\?/, '').split('&').filter(function (p) {
      return p !== '' && p.indexOf('answers=') !== 0;
    });
    kept.push('answers=' + answers.map(encodeURIComponent).join(','));
    try {
      window.history.replaceState(null, '', '?' + kept.join('&') + window.location.hash);
    } catch (err) {
      // A browser that refuses to change a file's address keeps the one it has.
    }
  }

  // ---- The end: copying the listing.

  // The screen's rows without their right-hand padding, down to the last row with text.
  function listing() {
    var lines = rows.map(function (row) { return row.textContent.replace(/ +$/, ''); });
    while (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
    return lines.join('\n') + '\n';
  }

  function copyByCommand(text) {
    var field = document.createElement('textarea');
    field.value = text;
    field.setAttribute('readonly', '');
    field.className = 'unseen';
    document.body.appendChild(field);
    field.select();
    var done = false;
    try { done = document.execCommand('copy'); } catch (err) { done = false; }
    document.body.removeChild(field);
    return done;
  }

  copyButton.addEventListener('click', function () {
    var text = listing();
    function told(done) {
      copied.textContent = done ? 'Copied.' : 'The browser did not allow copying.';
    }
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).then(function () { told(true); },
                                               function () { told(copyByCommand(text)); });
    } else {
      told(copyByCommand(text));
    }
  });

  // ---- Runs.

  function startRun() {
    ended.hidden = true;
    keysRow.hidden = false;
    copied.textContent = '';
    spoken.textContent = '';
    answers = [];
    if (Module.octaloopBand) Module.octaloopBand.runStarted();
    // The screen drawn blank while the program loaded serves the first run as it is.
    var chosen = chooseWidth();
    if (chosen !== width || document.body.dataset.state !== 'loading') {
      width = chosen;
      fit();
      blankScreen();
    }
    entry.disabled = false;
    document.body.dataset.state = 'running';
    focusEntry();
    Module.ccall('octaloop_run_page', null, ['number'], [width], { async: true });
  }

  runAgain.addEventListener('click', function () {
    dropKeys();
    startRun();
  });

  width = chooseWidth();
  fit();
  blankScreen();
  focusEntry();
  // Keys typed while the program loads, and the answers the address carries, wait for the
  // first question.
  answersAsked().forEach(function (answer) { typeText(answer + '\n'); });
  Module.onRuntimeInitialized = startRun;
})();
