// The page's side of the program: the rows of the screen scaled to the window (and to its zoom,
// and kept as large when a phone's keyboard comes up), the rows that scrolled off kept above it,
// the cursor, the keys typed, pasted or given by a phone's keyboard or an input method, the break
// key, what a screen reader is told, the answers carried in the address, the end of a run with the
// offers to run again and to copy the whole run, and the note for a browser that cannot run it.
//
// Module.octaloopPage is what the program's key source, renderer, narrator, break request and
// replay call (see page_keyboard.cpp, page_renderer.cpp, page_narrator.cpp, page_outside_events.cpp,
// page_replay.cpp, page_main.cpp).

(function () {
  'use strict';

  var ROWS = 25;
  // The key kinds as page_keyboard.cpp reads them: kind * 256 + code.
  var PRINTABLE = 0, BACKSPACE = 1, LEFT = 2, ESCAPE = 3, ENTER = 4, IGNORED = 5;
  // A cell narrower than this (in CSS pixels) is too small to read: a run then starts in 40
  // columns, unless the address asks for 80.
  var NARROWEST_CELL = 8;
  // The least blank (CSS pixels) between the text and each side of the screen.
  var LEAST_PAD = 4;

  var params = new URLSearchParams(window.location.search);
  var askedWidth = params.get('columns') === '40' ? 40 : params.get('columns') === '80' ? 80 : 0;
  var width = 80;

  var display = document.getElementById('display');
  var cells = document.getElementById('cells');
  var earlier = document.getElementById('earlier');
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
  var transcriptShown = document.getElementById('transcript');

  // Without WebAssembly (or when it fails to load) the page says so, in place of a screen
  // that would never answer.
  function cannotRun() {
    document.body.dataset.state = 'cannot-run';
    document.getElementById('cannot-run').hidden = false;
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    cannotRun();
    return;
  }
  Module.onAbort = cannotRun;

  // ---- The screen's size: the largest whole number of pixels per cell that fits the window.

  // The browser's zoom: zooming changes the device pixels per CSS pixel, and so does a screen
  // with more of them; only a change while the page is open tells the two apart, except where
  // the browser gives the window's outer size in screen pixels (Chrome does): there the outer
  // width over the inner one is the zoom the page was loaded with. Null while the window has no
  // outer size yet (early in a page's load).
  function zoomAtLoad() {
    var outerWidth = window.outerWidth, outerHeight = window.outerHeight;
    var innerWidth = window.innerWidth, innerHeight = window.innerHeight;
    if (!(outerWidth > 0 && outerHeight > 0)) return null;
    if (!(innerWidth > 0 && innerHeight > 0)) return 1;
    var ratio = outerWidth / innerWidth;
    // Within the window's borders of 100% (or zoomed out: the screen then fits the window
    // as it is).
    if (ratio < 1.05) return 1;
    // A zoom shrinks the inner height as much, under the browser's toolbars; a panel beside
    // the page (developer tools, a side bar) narrows it alone, and is no zoom.
    if (innerHeight * ratio > outerHeight + 2 * ratio) return 1;
    return ratio;
  }
  // The device pixels per CSS pixel unzoomed, once known.
  var unzoomedRatio = 0;
  function zoom() {
    var ratio = window.devicePixelRatio || 1;
    if (!unzoomedRatio) {
      var atLoad = zoomAtLoad();
      if (atLoad === null) return 1;
      unzoomedRatio = ratio / atLoad;
    }
    // A window moved to a screen with fewer device pixels starts afresh there.
    if (ratio < unzoomedRatio) unzoomedRatio = ratio;
    return ratio / unzoomedRatio;
  }

  // Where a touch screen is the pointer, its on-screen keyboard comes and goes and the page
  // scrolls under a finger: the screen is as large as the width lets it be, and the page keeps
  // the entry in view.
  var touchFirst = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;

  // The cell width (CSS pixels, a whole number of device pixels) that fits `columns` columns
  // (cells twice as high as wide) across the window, and with the controls under the screen in
  // the height the window had before zooming (the page's margins, the screen's border and the
  // gap take 40 pixels of it): zoomed in, the screen grows as text does until it fills the
  // width, and the page scrolls.
  function cellFor(columns) {
    var ratio = window.devicePixelRatio || 1;
    var most = (document.documentElement.clientWidth - 2 * LEAST_PAD) / columns;
    var high = window.innerHeight * zoom() - controls.offsetHeight - 40;
    if (!touchFirst) most = Math.min(most, high / (2 * ROWS));
    return Math.max(2, Math.floor(most * ratio)) / ratio;
  }

  function fit() {
    var cell = cellFor(width);
    var room = document.documentElement.clientWidth;
    var pad = Math.max(0, Math.min(8, Math.floor((room - width * cell) / 2)));
    display.style.setProperty('--cell', cell + 'px');
    display.style.setProperty('--columns', width);
    display.style.setProperty('--pad', pad + 'px');
    display.style.setProperty('--cursor-height', Math.max(2, Math.round(cell / 4)) + 'px');
    followKeyboard();
  }
  window.addEventListener('resize', fit);
  // By then the window has its outer size, and so the zoom it was loaded with.
  window.addEventListener('load', fit);

  // ---- A phone's keyboard: over the page it hides the window's lower part (the visual
  // viewport is then shorter than the window), and the controls stay above it; and the entry
  // is scrolled into view rather than the screen made smaller.

  function visibleBottom() {
    var view = window.visualViewport;
    return view ? view.offsetTop + view.height : window.innerHeight;
  }

  function followKeyboard() {
    var covered = Math.max(0, Math.round(window.innerHeight - visibleBottom()));
    document.documentElement.style.setProperty('--keyboard-inset', covered + 'px');
    showEntry();
  }

  // Scrolls the page (where it scrolls) so that the entry's row stands clear of the edges of
  // what is visible and of the controls; in the next frame, when the page is laid out anyway.
  var entryToShow = false;
  function showEntry() {
    if (entryToShow) return;
    entryToShow = true;
    window.requestAnimationFrame(scrollToEntry);
  }
  function scrollToEntry() {
    entryToShow = false;
    if (cursor.hidden || document.body.dataset.state !== 'running') return;
    // The field lies over the entry's cell.
    var row = entry.getBoundingClientRect();
    var view = window.visualViewport;
    var top = view ? view.offsetTop : 0;
    var bottom = visibleBottom() - controls.getBoundingClientRect().height;
    var height = row.bottom - row.top;
    if (row.bottom > bottom) window.scrollBy(0, row.bottom + height - bottom);
    else if (row.top < top) window.scrollBy(0, row.top - height - top);
  }

  if (window.visualViewport) {
    window.visualViewport.addEventListener('resize', followKeyboard);
    window.visualViewport.addEventListener('scroll', followKeyboard);
  }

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
    earlier.textContent = '';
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
  // Every key this run's dialogue took, in order: the run is made again from them as a piped
  // run, for its transcript.
  var taken = [];
  // The whole run as the terminal program prints it piped, once it has ended.
  var transcript = '';
  // The value last given to the answer field: the answer as the screen shows it.
  var mirrored = '';

  // The reader of the screen follows its newest row unless they scrolled back; `grown`: rows
  // have scrolled off since the screen was last drawn.
  var followingNewest = true;
  var grown = false;
  cells.addEventListener('scroll', function () {
    followingNewest = cells.scrollTop + cells.clientHeight >= cells.scrollHeight - 2;
  });
  function showNewest() {
    cells.scrollTop = cells.scrollHeight;
    followingNewest = true;
  }

  var page = {
    breakRequested: false,
    keysWaiting: function () { return keys.length - nextKey; },
    takeKey: function () {
      var k = keys[nextKey++];
      if (nextKey === keys.length) dropKeys();
      taken.push(k);
      return k;
    },
    keysTaken: function () { return taken.length; },
    keyTaken: function (i) { return taken[i]; },
    dropKeys: dropKeys,
    keyOrBreak: function () {
      return new Promise(function (resolve) { wakeDialogue = resolve; });
    },
    drawRow: function (row, text) {
      if (rows[row].textContent !== text) rows[row].textContent = text;
    },
    // A row scrolled off the top of the screen: kept above it, for scrolling back.
    rowLeft: function (text) {
      var row = document.createElement('div');
      row.textContent = text;
      earlier.appendChild(row);
      grown = true;
    },
    // Comes at the end of every drawing.
    placeCursor: function (row, column, shown) {
      display.style.setProperty('--cursor-row', row);
      display.style.setProperty('--cursor-column', column);
      cursor.dataset.row = row;
      cursor.dataset.column = column;
      cursor.hidden = !shown;
      if (grown && followingNewest) showNewest();
      grown = false;
      if (shown) showEntry();
    },
    // What the narrator tells: 0 a row of output, 1 a question, 2 an answer (exactly as typed),
    // 3 the answer as it stands while it is typed, which the answer field mirrors.
    tell: function (kind, text) {
      if (kind === 3) {
        mirror(text);
        return;
      }
      if (kind === 1) mirror('');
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
    transcriptIs: function (text) { transcript = text; },
    // `listed`: the dialogue came to its end, after its last result line.
    dialogueEnded: function (internalError, listed) {
      dropKeys();
      cursor.hidden = true;
      transcriptShown.textContent = transcript;
      endedText.textContent = internalError ?
        'The program stopped on an internal error.' : 'The program has ended.';
      say(endedText.textContent);
      keysRow.hidden = true;
      copied.textContent = '';
      ended.hidden = false;
      entry.setAttribute('aria-label', 'Answer');
      mirror('');
      entry.disabled = true;
      // With the entry gone, the screen itself takes the focus for scrolling back by keys.
      cells.tabIndex = 0;
      document.body.dataset.state = 'ended';
      if (!internalError) carryAnswers();
      // The view across a band (band_view_loader.js) takes the answers of a run that listed.
      if (Module.octaloopBand) Module.octaloopBand.runEnded(listed ? answers.slice() : null);
      fit();
      runAgain.focus();
    },
  };
  Module.octaloopPage = page;

  function dropKeys() {
    keys = [];
    nextKey = 0;
  }

  // The answer field holds the answer as the screen shows it, for a screen reader to read back;
  // an input method's composition is its own until it ends.
  function mirror(text) {
    mirrored = text;
    if (composing || entry.value === text) return;
    entry.value = text;
    if (document.activeElement === entry) entry.setSelectionRange(text.length, text.length);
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
    // Typing brings the view back to the entry.
    if (!followingNewest) showNewest();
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
  // field itself changes only by mirroring the entry.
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
  // What landed in the field (an edit that could not be cancelled, an input method's text) as
  // keys: a Backspace for each character taken off the mirrored answer's end, then the text
  // added; the field shows the entry again until the program's echo comes.
  function takeField() {
    if (composing) return false;
    var now = Array.from(entry.value);
    var was = Array.from(mirrored);
    if (now.join('') === mirrored) return false;
    var same = 0;
    while (same < now.length && same < was.length && now[same] === was[same]) same++;
    for (var i = same; i < was.length; i++) queue(BACKSPACE, 8);
    typeText(now.slice(same).join(''));
    entry.value = mirrored;
    return true;
  }
  entry.addEventListener('input', function (e) {
    if (composing || e.isComposing) return;
    // A delete on an empty field changes nothing in it, but is the Backspace key all the same.
    if (!takeField() && e.inputType === 'deleteContentBackward') queue(BACKSPACE, 8);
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

  // While the focus is elsewhere (a button, the page), the entry's keys and typed characters
  // still reach the entry, and the focus goes back to it; a focused button keeps its own Enter
  // and Space.
  document.addEventListener('keydown', function (e) {
    if (e.target === entry || e.defaultPrevented || document.body.dataset.state !== 'running')
      return;
    var plain = !e.ctrlKey && !e.altKey && !e.metaKey;
    var onButton = e.target.closest && e.target.closest('button');
    if (onButton && plain && (e.key === 'Enter' || e.key === ' ')) return;
    var k = keyOf(e);
    if (!k && plain && Array.from(e.key).length === 1) k = characterKey(e.key);
    if (!k) return;
    e.preventDefault();
    if (k === 'break') requestBreak();
    else queue(k[0], k[1]);
    focusEntry();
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

  // ---- The end: copying the whole run.

  // The run as the terminal program prints it piped, each line without trailing blanks.
  function listing() {
    return transcript.replace(/ +$/gm, '');
  }

  // Copies `text` to the clipboard (by the browser's older copy command where the clipboard
  // refuses or is missing) and says in `status` whether it did; the view across the band copies
  // its table through it too.
  function copyText(text, status) {
    function told(done) {
      status.textContent = done ? 'Copied.' : 'The browser did not allow copying.';
    }
    function byCommand() {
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
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).then(function () { told(true); },
                                               function () { told(byCommand()); });
    } else {
      told(byCommand());
    }
  }
  Module.octaloopCopy = copyText;

  copyButton.addEventListener('click', function () { copyText(listing(), copied); });

  // ---- Runs.

  function startRun() {
    ended.hidden = true;
    keysRow.hidden = false;
    copied.textContent = '';
    spoken.textContent = '';
    answers = [];
    if (Module.octaloopBand) Module.octaloopBand.runStarted();
    taken = [];
    transcript = '';
    transcriptShown.textContent = '';
    // The screen drawn blank while the program loaded serves the first run as it is.
    var chosen = chooseWidth();
    if (chosen !== width || document.body.dataset.state !== 'loading') {
      width = chosen;
      fit();
      blankScreen();
    }
    entry.disabled = false;
    cells.removeAttribute('tabindex');
    document.body.dataset.state = 'running';
    focusEntry();
    showNewest();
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
  // The first run chooses its columns once the window has its outer size (by the page's load
  // event at the latest), so that a zoom the page was loaded with counts.
  Module.onRuntimeInitialized = function () {
    if (zoomAtLoad() === null && document.readyState !== 'complete') {
      window.addEventListener('load', startRun, { once: true });
    } else {
      startRun();
    }
  };

  // Hosted with its manifest (the site folder), the page keeps itself for offline use once it
  // has loaded; opened from disk, or as the one file, it asks for nothing.
  if (document.querySelector('link[rel="manifest"]') && navigator.serviceWorker &&
      /^https?:$/.test(window.location.protocol)) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('service-worker.js').catch(function () {
        // Without it the page works as before, only not offline.
      });
    });
  }
})();
