// The view across a band, beside the dialogue: after a run that came to its end, the loop's ten
// results for a range of frequencies (the run's side length, diameter and power), as a table in
// a builder's units and as two charts. Every value comes from the program's own statements
// (band_rows.cpp) in the listing's 16 digits; the table shows four significant figures formed
// from that text, and the full digits on demand.
//
// The page (page.js) calls runEnded(answers or null) at the end of every run and runStarted() at
// the start of the next, through band_view_loader.js, which adds this script to the page when it
// is first needed (as Module.octaloopBandView); the view lives in <section id="band">, and copies
// its table with the page's Module.octaloopCopy. The range is carried in the address as
// band=LOW,HIGH[,ROWS].

(function () {
  'use strict';

  var DEFAULT_ROWS = 20;
  var MOST_ROWS = 200;
  var SVG = 'http://www.w3.org/2000/svg';

  // The amateur bands from 160 m to 10 m (60 m is channels, not a band), in MHz, by IARU region.
  var BANDS = [
    { name: '160 m', limits: [[1.81, 2], [1.8, 2], [1.8, 2]] },
    { name: '80 m', limits: [[3.5, 3.8], [3.5, 4], [3.5, 3.9]] },
    { name: '40 m', limits: [[7, 7.2], [7, 7.3], [7, 7.2]] },
    { name: '30 m', limits: [[10.1, 10.15], [10.1, 10.15], [10.1, 10.15]] },
    { name: '20 m', limits: [[14, 14.35], [14, 14.35], [14, 14.35]] },
    { name: '17 m', limits: [[18.068, 18.168], [18.068, 18.168], [18.068, 18.168]] },
    { name: '15 m', limits: [[21, 21.45], [21, 21.45], [21, 21.45]] },
    { name: '12 m', limits: [[24.89, 24.99], [24.89, 24.99], [24.89, 24.99]] },
    { name: '10 m', limits: [[28, 29.7], [28, 29.7], [28, 29.7]] },
  ];

  // The ten results in the listing's order: the listing's label, the table's heading, its unit
  // and the power of ten that turns the listing's unit into it.
  var RESULTS = [
    { label: 'Radiation Resistance', heading: 'Radiation resistance', unit: 'Ω', shift: 0 },
    { label: 'Loss Resistance', heading: 'Loss resistance', unit: 'Ω', shift: 0 },
    { label: 'Efficiency', heading: 'Efficiency', unit: '%', shift: 2 },
    { label: 'Inductance', heading: 'Inductance', unit: 'µH', shift: 6 },
    { label: 'Inductive Reactance', heading: 'Inductive reactance', unit: 'Ω', shift: 0 },
    { label: 'Tuning Capacitor', heading: 'Tuning capacitor', unit: 'pF', shift: 0 },
    { label: 'Q', heading: 'Q', unit: '', shift: 0 },
    { label: 'Bandwidth', heading: 'Bandwidth', unit: 'kHz', shift: 3 },
    { label: 'Distributed Capacitance', heading: 'Distributed capacitance', unit: 'pF', shift: 0 },
    { label: 'Capacitor Voltage', heading: 'Capacitor voltage', unit: 'V', shift: 0 },
  ];
  var INDUCTANCE = 3, CAPACITOR = 5, EFFICIENCY = 2, BANDWIDTH = 7, VOLTAGE = 9;

  var section = document.getElementById('band');
  var answers = null;   // the last run's answers as typed, when it came to its end
  var shown = null;     // the rows on show: {frequencies, rows, voltageShift}
  var built = null;     // the view's elements, made on first use

  // ---- Numbers: four significant figures from the listing's text.

  // The listing's number text ("4.349226401245687E-006", "-.9656816720962524", "382.5") as a
  // sign, its significant digits and the place of the decimal point among them, the point moved
  // `shift` places to the right.
  function digitsOf(text, shift) {
    var m = /^(-?)(\d*)(?:\.(\d*))?(?:E([+-]\d+))?$/.exec(text);
    if (!m) return null;
    var digits = (m[2] || '') + (m[3] || '');
    var point = (m[2] || '').length + (m[4] ? parseInt(m[4], 10) : 0) + shift;
    var lead = digits.search(/[1-9]/);
    if (lead < 0) return { negative: false, digits: '', point: 0 };
    digits = digits.slice(lead).replace(/0+$/, '');
    return { negative: m[1] === '-', digits: digits, point: point - lead };
  }

  // The digits rounded to `figures` significant ones, half to even, on the text itself.
  function roundDigits(number, figures) {
    var kept = number.digits.slice(0, figures);
    var rest = number.digits.slice(figures);
    var point = number.point;
    while (kept.length < figures) kept += '0';
    var up = rest !== '' && (rest[0] > '5' || (rest[0] === '5' &&
      (/[1-9]/.test(rest.slice(1)) || (kept.charCodeAt(figures - 1) - 48) % 2 === 1)));
    if (up) {
      var d = kept.split('');
      var i = figures - 1;
      while (i >= 0 && d[i] === '9') d[i--] = '0';
      if (i >= 0) d[i] = String.fromCharCode(d[i].charCodeAt(0) + 1);
      else { d.unshift('1'); d.pop(); point += 1; }
      kept = d.join('');
    }
    return { negative: number.negative, digits: kept, point: point };
  }

  // Four significant figures of the listing's `text` in a unit 10^shift times smaller: plain
  // from 0.001 up to below 10^6, otherwise as d.dddE±n.
  function fourFigures(text, shift) {
    var number = digitsOf(text, shift);
    if (!number) return text;
    if (number.digits === '') return '0';
    var r = roundDigits(number, 4);
    var sign = r.negative ? '-' : '';
    var p = r.point;
    if (p <= -3 || p > 6) return sign + r.digits[0] + '.' + r.digits.slice(1) + 'E' + (p - 1);
    if (p <= 0) return sign + '0.' + '0'.repeat(-p) + r.digits;
    if (p < 4) return sign + r.digits.slice(0, p) + '.' + r.digits.slice(p);
    return sign + r.digits + '0'.repeat(p - 4);
  }

  // ---- The range and its rows.

  // Frequency `i` of `count` equally spaced from low to high, as a decimal text of at most six
  // significant digits, typed as a user would type it.
  function rowFrequencies(low, high, count) {
    var texts = [];
    for (var i = 0; i < count; i++) {
      var value = count === 1 ? low : low + (high - low) * i / (count - 1);
      texts.push(String(Number(value.toPrecision(6))));
    }
    return texts;
  }

  // The program's rows for these frequencies: {frequency, numbers} or {fault, location}.
  function computeRows(frequencies) {
    var request = [answers[0], answers[2], answers[3]].concat(frequencies).join('\n');
    var lines = Module.ccall('octaloop_band_rows', 'string', ['string'], [request]).split('\n');
    return frequencies.map(function (typed, i) {
      var fields = lines[i].split('\t');
      if (fields[0] === 'E')
        return { typed: typed, fault: fields[1], location: fields[2] };
      return { typed: typed, stored: fields[1], numbers: fields.slice(2) };
    });
  }

  // ---- The address: band=LOW,HIGH[,ROWS].

  function bandAsked() {
    var parts = window.location.search.replace(/^\?/, '').split('&');
    for (var i = 0; i < parts.length; i++) {
      if (parts[i].indexOf('band=') !== 0) continue;
      var fields = parts[i].slice('band='.length).split(',').map(function (f) {
        try { return decodeURIComponent(f); } catch (err) { return f; }
      });
      if (fields.length < 2) return null;
      return { low: fields[0], high: fields[1], rows: fields[2] || String(DEFAULT_ROWS) };
    }
    return null;
  }

  function carryBand(range) {
    if (!window.history || !window.history.replaceState) return;
    var kept = window.location.search.replace(/^\?/, '').split('&').filter(function (p) {
      return p !== '' && p.indexOf('band=') !== 0;
    });
    if (range) {
      var fields = [range.low, range.high];
      if (range.count !== DEFAULT_ROWS) fields.push(String(range.count));
      kept.push('band=' + fields.map(encodeURIComponent).join(','));
    }
    var query = kept.length ? '?' + kept.join('&') : window.location.pathname;
    try {
      window.history.replaceState(null, '', query + window.location.hash);
    } catch (err) {
      // A browser that refuses to change a file's address keeps the one it has.
    }
  }

  // ---- Building the view.

  function element(tag, attributes, text) {
    var e = document.createElement(tag);
    for (var name in attributes) e.setAttribute(name, attributes[name]);
    if (text !== undefined) e.textContent = text;
    return e;
  }

  function field(label, input) {
    var wrap = element('label', {}, label + ' ');
    wrap.appendChild(input);
    return wrap;
  }

  function build() {
    // The view's style sheet (band_view.css, kept as text by the build) joins the page only now.
    document.head.appendChild(element('style', {}, Module.octaloopBandStyle || ''));
    var b = {};
    b.toggle = element('button', { type: 'button', id: 'band-toggle', 'aria-expanded': 'false',
                                   'aria-controls': 'band-view' }, 'Across the band');
    b.view = element('div', { id: 'band-view', hidden: '' });
    b.heading = element('h2', { id: 'band-heading', tabindex: '-1' }, 'Across the band');
    b.form = element('form', { id: 'band-form', 'aria-labelledby': 'band-heading' });
    b.choice = element('select', { id: 'band-choice' });
    b.region = element('select', { id: 'band-region' });
    ['Region 1', 'Region 2', 'Region 3'].forEach(function (name, i) {
      var option = element('option', { value: String(i) }, 'IARU ' + name);
      if (i === 1) option.selected = true;
      b.region.appendChild(option);
    });
    var typedInput = { type: 'text', inputmode: 'decimal', autocomplete: 'off',
                       spellcheck: 'false', size: '8' };
    b.low = element('input', Object.assign({ id: 'band-low' }, typedInput));
    b.high = element('input', Object.assign({ id: 'band-high' }, typedInput));
    b.rows = element('input', { id: 'band-rows', type: 'number', min: '2', max: String(MOST_ROWS),
                                step: '1', value: String(DEFAULT_ROWS), inputmode: 'numeric' });
    b.show = element('button', { type: 'submit' }, 'Show');
    b.problem = element('p', { id: 'band-problem', role: 'alert' });
    var line1 = element('p');
    line1.appendChild(field('Range', b.choice));
    line1.appendChild(field('Band limits of', b.region));
    var line2 = element('p');
    line2.appendChild(field('From (MHz)', b.low));
    line2.appendChild(field('to (MHz)', b.high));
    line2.appendChild(field('Rows', b.rows));
    line2.appendChild(b.show);
    b.form.appendChild(line1);
    b.form.appendChild(line2);
    b.form.appendChild(b.problem);

    b.loop = element('p', { id: 'band-loop' });
    b.tableWrap = element('div', { id: 'band-table-wrap', tabindex: '0',
                                   'aria-labelledby': 'band-caption' });
    b.table = element('table', { id: 'band-table' });
    b.caption = element('caption', { id: 'band-caption' });
    b.table.appendChild(b.caption);
    b.head = element('thead');
    b.body = element('tbody');
    b.table.appendChild(b.head);
    b.table.appendChild(b.body);
    b.tableWrap.appendChild(b.table);
    b.note = element('p', { id: 'band-note' }, 'The loss resistance is the program’s own ' +
      'formula (the square root taken over the frequency and the length-to-diameter ratio ' +
      'together), lower than the usual skin-effect estimate, so the efficiency, Q, bandwidth ' +
      'and capacitor voltage shown are optimistic.');
    var copyLine = element('p');
    b.copy = element('button', { type: 'button', id: 'band-copy' }, 'Copy the table');
    b.copied = element('span', { id: 'band-copied', role: 'status' });
    copyLine.appendChild(b.copy);
    copyLine.appendChild(b.copied);
    b.charts = element('div', { id: 'band-charts' });
    b.capacitorChart = chartFigure('band-chart-tuning');
    b.efficiencyChart = chartFigure('band-chart-efficiency');
    b.charts.appendChild(b.capacitorChart.figure);
    b.charts.appendChild(b.efficiencyChart.figure);

    [b.heading, b.form, b.loop, b.tableWrap, b.note, copyLine, b.charts].forEach(function (e) {
      b.view.appendChild(e);
    });
    section.appendChild(b.toggle);
    section.appendChild(b.view);

    b.toggle.addEventListener('click', function () {
      if (b.view.hidden) {
        // Ready since the run ended, unless the window has changed width since.
        if (!shown) prepare(defaultRange());
        else if (viewWidth !== chartWidth()) drawCharts();
        reveal();
        b.view.scrollIntoView({ block: 'start' });
        b.heading.focus({ preventScroll: true });
      } else {
        close();
      }
    });
    b.choice.addEventListener('change', function () {
      var range = rangeOfChoice();
      if (range) showRange(range);
    });
    b.region.addEventListener('change', function () {
      fillChoices();
      var range = rangeOfChoice();
      if (range) showRange(range);
    });
    b.form.addEventListener('submit', function (e) {
      e.preventDefault();
      var range = typedRange();
      if (range) showRange(range);
    });
    b.copy.addEventListener('click', copyTable);
    b.body.addEventListener('click', function (e) {
      var button = e.target.closest && e.target.closest('button[data-row]');
      if (button) toggleDetail(button);
    });
    var pending = false;
    window.addEventListener('resize', function () {
      if (pending || !shown || b.view.hidden) return;
      pending = true;
      window.requestAnimationFrame(function () {
        pending = false;
        viewWidth = chartWidth();
        drawCharts();
      });
    });
    return b;
  }

  // The run's frequency as stored, to six significant digits as the rows are (null when it has
  // none); worked out once a run.
  var runFrequencyValue;
  function runFrequency() {
    if (runFrequencyValue === undefined) {
      var row = computeRows([answers[1]])[0];
      var f = row.fault ? NaN : Number(row.stored);
      runFrequencyValue = isFinite(f) ? Number(f.toPrecision(6)) : null;
    }
    return runFrequencyValue;
  }

  function fillChoices() {
    var region = Number(built.region.value);
    var selected = built.choice.value;
    built.choice.textContent = '';
    var f = runFrequency();
    if (f !== null)
      built.choice.appendChild(element('option', { value: 'run' },
        'The run’s frequency to twice it (' + String(f) + ' to ' + String(2 * f) + ' MHz)'));
    BANDS.forEach(function (band, i) {
      var limits = band.limits[region];
      built.choice.appendChild(element('option', { value: String(i) },
        band.name + ' (' + limits[0] + ' to ' + limits[1] + ' MHz)'));
    });
    built.choice.appendChild(element('option', { value: 'typed' }, 'Typed limits'));
    if (selected) built.choice.value = selected;
  }

  function defaultRange() {
    var asked = bandAsked();
    if (asked) return asked;
    var f = runFrequency();
    if (f === null) return { low: '1', high: '2', rows: String(DEFAULT_ROWS) };
    return { low: String(f), high: String(2 * f), rows: String(DEFAULT_ROWS) };
  }

  // The range of the band chosen, with the rows typed.
  function rangeOfChoice() {
    var choice = built.choice.value;
    if (choice === 'typed') {
      built.low.focus();
      return null;
    }
    var limits;
    if (choice === 'run') {
      var f = runFrequency();
      limits = [String(f), String(2 * f)];
    } else {
      limits = BANDS[Number(choice)].limits[Number(built.region.value)].map(String);
    }
    built.low.value = limits[0];
    built.high.value = limits[1];
    return checkedRange(limits[0], limits[1], built.rows.value);
  }

  function typedRange() {
    return checkedRange(built.low.value.trim(), built.high.value.trim(), built.rows.value);
  }

  // Two limits and a row count that make a range, or null with the reason shown.
  function checkedRange(low, high, rows) {
    var l = Number(low), h = Number(high), n = Number(rows);
    var problem = '';
    if (low === '' || high === '' || !isFinite(l) || !isFinite(h))
      problem = 'Type both limits as numbers in MHz, with "." as the decimal point.';
    else if (!(Number.isInteger(n) && n >= 2 && n <= MOST_ROWS))
      problem = 'The rows are a whole number from 2 to ' + MOST_ROWS + '.';
    built.problem.textContent = problem;
    if (problem) return null;
    return { low: low, high: high, lowValue: l, highValue: h, count: n };
  }

  // The choice that matches a range's limits: the run's, a band of the region, or typed.
  function chooseFor(range) {
    var region = Number(built.region.value);
    var f = runFrequency();
    var value = 'typed';
    if (f !== null && range.lowValue === f && range.highValue === 2 * f) value = 'run';
    BANDS.forEach(function (band, i) {
      var limits = band.limits[region];
      if (range.lowValue === limits[0] && range.highValue === limits[1]) value = String(i);
    });
    built.choice.value = value;
  }

  // The view for a range, made (and laid out) while it is still hidden.
  function prepare(asked) {
    built.view.classList.add('band-prepared');
    fillChoices();
    built.low.value = asked.low;
    built.high.value = asked.high;
    built.rows.value = asked.rows;
    var range = checkedRange(asked.low, asked.high, asked.rows);
    if (range) showRange(range);
  }

  function reveal() {
    built.view.hidden = false;
    built.toggle.setAttribute('aria-expanded', 'true');
    if (shown) carryLater(shown.range);
  }

  function open(asked) {
    prepare(asked);
    reveal();
  }

  // Closed, the view keeps its rows for opening again.
  function close() {
    built.view.hidden = true;
    built.toggle.setAttribute('aria-expanded', 'false');
    carryBand(null);
  }

  // ---- The table.

  function showRange(range) {
    // Read before the view changes, while the window's layout is still clean.
    viewWidth = chartWidth();
    chooseFor(range);
    var frequencies = rowFrequencies(range.lowValue, range.highValue, range.count);
    var rows = computeRows(frequencies);
    var highest = 0;
    rows.forEach(function (row) {
      if (!row.fault) highest = Math.max(highest, Math.abs(Number(row.numbers[VOLTAGE])));
    });
    shown = { range: range, rows: rows, voltageShift: highest >= 1000 ? -3 : 0 };
    fillTable();
    drawCharts();
    if (!built.view.hidden) carryLater(range);
  }

  // The address changes after the frame that shows the view: changing it takes a browser
  // several milliseconds.
  function carryLater(range) {
    window.requestAnimationFrame(function () {
      setTimeout(function () {
        if (shown && shown.range === range && !built.view.hidden) carryBand(range);
      }, 0);
    });
  }

  function unitOf(index) {
    if (index === VOLTAGE) return shown.voltageShift ? 'kV' : 'V';
    return RESULTS[index].unit;
  }

  function shiftOf(index) {
    return index === VOLTAGE ? shown.voltageShift : RESULTS[index].shift;
  }

  function headingOf(index) {
    var unit = unitOf(index);
    return RESULTS[index].heading + (unit ? ' (' + unit + ')' : '');
  }

  // The columns of the table: every result but the inductance, which is the same in every row.
  var COLUMNS = [0, 1, 2, 4, 5, 6, 7, 8, 9];

  function reportText(row) {
    return 'Error ' + row.fault + ' at pgm-ctr: ' + row.location;
  }

  // The listing's own row of result `index` for a row's numbers.
  function listingLine(row, index) {
    var number = row.numbers[index];
    var shown16 = (number[0] === '-' ? '' : ' ') + number + ' ';
    return RESULTS[index].label + ' = ' + shown16 + (index === 0 ? ' Ohms.' : '');
  }

  function fillTable() {
    var rows = shown.rows;
    var first = rows.filter(function (row) { return !row.fault; })[0];
    var range = shown.range;
    built.caption.textContent = 'The loop’s results from ' + range.low + ' to ' + range.high +
      ' MHz, ' + rows.length + ' rows';
    built.loop.textContent = 'Side ' + answers[0] + ' ft, diameter ' + answers[2] + ' in, power ' +
      answers[3] + ' W. ' + (first ? 'Inductance ' + fourFigures(first.numbers[INDUCTANCE], 6) +
      ' µH at every frequency (' + first.numbers[INDUCTANCE] + ' H).' : '');

    // Made as one text: far quicker than an element at a time.
    var head = '<tr><th scope="col">Frequency (MHz)</th>';
    COLUMNS.forEach(function (index) {
      head += '<th scope="col">' + escaped(headingOf(index)) + '</th>';
    });
    built.head.innerHTML = head + '</tr>';
    var body = '';
    rows.forEach(function (row, r) {
      if (row.fault) {
        body += '<tr><th scope="row">' + escaped(row.typed) + '</th><td colspan="' +
          COLUMNS.length + '" class="band-fault">' + escaped(reportText(row)) + '</td></tr>';
        return;
      }
      body += '<tr><th scope="row"><button type="button" aria-expanded="false" ' +
        'aria-controls="band-detail-' + r + '" data-row="' + r + '" title="The program’s 16 ' +
        'digits">' + escaped(row.typed) + '</button></th>';
      COLUMNS.forEach(function (index) {
        body += '<td title="' + escaped(listingLine(row, index).trim()) + '">' +
          escaped(fourFigures(row.numbers[index], shiftOf(index))) + '</td>';
      });
      body += '</tr>';
    });
    built.body.innerHTML = body;
    built.copied.textContent = '';
  }

  function escaped(text) {
    return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
      .replace(/"/g, '&quot;');
  }

  // A row's button opens the listing's own rows under it, made when first asked for.
  function toggleDetail(button) {
    var r = Number(button.dataset.row);
    var id = 'band-detail-' + r;
    var detail = document.getElementById(id);
    if (!detail) {
      var row = shown.rows[r];
      detail = element('tr', { id: id, class: 'band-detail', hidden: '' });
      var cell = element('td', { colspan: String(COLUMNS.length + 1) });
      cell.appendChild(element('pre', {}, 'Frequency in MHz -- ? ' + row.typed + '\n' +
        RESULTS.map(function (_, i) { return listingLine(row, i).replace(/ +$/, ''); })
          .join('\n')));
      detail.appendChild(cell);
      button.closest('tr').after(detail);
    }
    detail.hidden = !detail.hidden;
    button.setAttribute('aria-expanded', String(!detail.hidden));
  }

  // The table as tab-separated text with a header row: the values as the table shows them,
  // the inductance as a column of its own.
  function tableText() {
    var columns = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9];
    var lines = [['Frequency (MHz)'].concat(columns.map(headingOf)).join('\t')];
    shown.rows.forEach(function (row) {
      if (row.fault) {
        lines.push(row.typed + '\t' + reportText(row));
        return;
      }
      lines.push([row.typed].concat(columns.map(function (index) {
        return fourFigures(row.numbers[index], shiftOf(index));
      })).join('\t'));
    });
    return lines.join('\n') + '\n';
  }

  function copyTable() {
    Module.octaloopCopy(tableText(), built.copied);
  }

  // ---- The charts: two quantities against frequency, one on each side's axis, told apart by
  // a solid line with round markers and a dashed one with square markers.

  function chartFigure(id) {
    var figure = element('figure', { id: id });
    var svg = document.createElementNS(SVG, 'svg');
    svg.setAttribute('role', 'img');
    svg.setAttribute('aria-labelledby', id + '-summary');
    var caption = element('figcaption', { id: id + '-summary' });
    figure.appendChild(svg);
    figure.appendChild(caption);
    return { figure: figure, svg: svg, caption: caption };
  }

  // An SVG element as text.
  function svgText(tag, attributes, content) {
    var text = '<' + tag;
    for (var name in attributes) text += ' ' + name + '="' + escaped(attributes[name]) + '"';
    return content === undefined ? text + '/>' : text + '>' + content + '</' + tag + '>';
  }

  // About five round steps from low to high.
  function ticks(low, high) {
    if (low === high) { low -= 1; high += 1; }
    var raw = (high - low) / 5;
    var power = Math.pow(10, Math.floor(Math.log10(raw)));
    var step = [1, 2, 5, 10].map(function (m) { return m * power; })
      .filter(function (s) { return s >= raw; })[0];
    var first = Math.floor(low / step) * step;
    var last = Math.ceil(high / step) * step;
    var values = [];
    for (var i = 0; i <= 20 && first + i * step <= last + step / 2; i++)
      values.push(Number((first + i * step).toPrecision(6)));
    return values.length > 1 ? values : [low, high];
  }

  function tickText(value) {
    return String(Number(value.toPrecision(4)));
  }

  function valuesOf(index) {
    var scale = Math.pow(10, shiftOf(index));
    return shown.rows.map(function (row) {
      return row.fault ? null : Number(row.numbers[index]) * scale;
    });
  }

  function extremes(values) {
    var present = values.filter(function (v) { return v !== null; });
    return { low: Math.min.apply(null, present), high: Math.max.apply(null, present) };
  }

  // The chart's width from the window's, without asking for a layout: the view is as wide as
  // the window but for its padding and a scroll bar, and at most 720 pixels.
  function chartWidth() {
    return Math.max(280, Math.min(720, window.innerWidth - 40));
  }

  var viewWidth = 640;

  function drawChart(chart, left, right) {
    var width = viewWidth;
    var height = Math.round(Math.min(320, Math.max(220, width * 0.6)));
    var margin = { left: 58, right: 58, top: 52, bottom: 40 };
    var x = shown.rows.map(function (row) { return Number(row.typed); });
    var xr = extremes(x);
    var xTicks = ticks(xr.low, xr.high);
    var x0 = xTicks[0], x1 = xTicks[xTicks.length - 1];
    var plotW = width - margin.left - margin.right;
    var plotH = height - margin.top - margin.bottom;
    function px(v) { return (margin.left + (v - x0) / (x1 - x0) * plotW).toFixed(1); }
    var bottom = margin.top + plotH;

    var frame = svgText('rect', { x: margin.left, y: margin.top, width: plotW, height: plotH,
                                  fill: 'none' });
    xTicks.forEach(function (t) {
      frame += svgText('line', { x1: px(t), x2: px(t), y1: bottom, y2: bottom + 5 }) +
        svgText('text', { x: px(t), y: bottom + 18, 'text-anchor': 'middle' }, tickText(t));
    });
    frame += svgText('text', { x: margin.left + plotW / 2, y: height - 4,
                               'text-anchor': 'middle' }, 'Frequency (MHz)');
    var drawing = svgText('g', { class: 'axis' }, frame);

    [left, right].forEach(function (series, side) {
      var values = valuesOf(series.index);
      var present = values.filter(function (v) { return v !== null; });
      if (present.length === 0) return;
      var r = extremes(values);
      var yTicks = ticks(r.low, r.high);
      var y0 = yTicks[0], y1 = yTicks[yTicks.length - 1];
      function py(v) { return (margin.top + plotH - (v - y0) / (y1 - y0) * plotH).toFixed(1); }
      var axisX = side === 0 ? margin.left : margin.left + plotW;
      var out = side === 0 ? -1 : 1;
      var axis = '';
      yTicks.forEach(function (t) {
        axis += svgText('line', { x1: axisX, x2: axisX + 5 * out, y1: py(t), y2: py(t) }) +
          svgText('text', { x: axisX + 7 * out, y: Number(py(t)) + 4,
                            'text-anchor': side === 0 ? 'end' : 'start' }, tickText(t));
      });
      drawing += svgText('g', { class: 'axis' }, axis);

      // The line, broken where a row faulted, with a marker at every row (every few rows of
      // a long table).
      var path = '';
      var pen = 'M';
      var markers = '';
      var every = Math.max(1, Math.ceil(values.length / 25));
      values.forEach(function (v, i) {
        if (v === null) { pen = 'M'; return; }
        path += pen + px(x[i]) + ' ' + py(v) + ' ';
        pen = 'L';
        if (i % every === 0) markers += marker(side, Number(px(x[i])), Number(py(v)));
      });
      drawing += svgText('g', { class: 'series series-' + side },
                         svgText('path', { d: path, fill: 'none' }) + markers);

      // The legend above the plot, one line a series, so that it fits a phone's width.
      var ly = 14 + 18 * side;
      drawing += svgText('g', { class: 'series series-' + side },
                         svgText('path', { d: 'M8 ' + ly + ' h30', fill: 'none' }) +
                         marker(side, 23, ly)) +
        svgText('text', { x: 44, y: ly + 4, class: 'legend' }, escaped(
          series.name + ' (' + unitOf(series.index) + '), ' +
          (side === 0 ? 'left' : 'right') + ' axis'));
    });
    var svg = chart.svg;
    svg.setAttribute('viewBox', '0 0 ' + width + ' ' + height);
    svg.setAttribute('width', String(width));
    svg.setAttribute('height', String(height));
    svg.innerHTML = drawing;
  }

  function marker(side, cx, cy) {
    if (side === 0) return svgText('circle', { cx: cx, cy: cy, r: 3.5, class: 'marker' });
    return svgText('rect', { x: cx - 3.5, y: cy - 3.5, width: 7, height: 7, class: 'marker' });
  }

  // What each chart shows, in words: the extremes of both curves and where they fall.
  function summary(index, word) {
    var values = valuesOf(index);
    var low = null, high = null;
    values.forEach(function (v, i) {
      if (v === null) return;
      if (low === null || v < values[low]) low = i;
      if (high === null || v > values[high]) high = i;
    });
    if (low === null) return '';
    var unit = unitOf(index) ? ' ' + unitOf(index) : '';
    function at(i) {
      return fourFigures(shown.rows[i].numbers[index], shiftOf(index)) + unit + ' at ' +
        shown.rows[i].typed + ' MHz';
    }
    return word + ' lowest ' + at(low) + ', highest ' + at(high);
  }

  function drawCharts() {
    var c = built.capacitorChart, e = built.efficiencyChart;
    drawChart(c, { index: CAPACITOR, name: 'Tuning capacitor' },
              { index: VOLTAGE, name: 'Capacitor voltage' });
    drawChart(e, { index: EFFICIENCY, name: 'Efficiency' },
              { index: BANDWIDTH, name: 'Bandwidth' });
    var faults = shown.rows.filter(function (row) { return row.fault; }).length;
    var gap = faults ? ' The lines break where a row stopped with an error (' + faults + ' of ' +
      shown.rows.length + ' rows).' : '';
    c.caption.textContent = 'Chart of tuning capacitor (solid line, round markers, left axis) ' +
      'and capacitor voltage (dashed line, square markers, right axis) against frequency. ' +
      summaries(CAPACITOR, 'Tuning capacitor', VOLTAGE, 'capacitor voltage') + gap;
    e.caption.textContent = 'Chart of efficiency (solid line, round markers, left axis) and ' +
      'bandwidth (dashed line, square markers, right axis) against frequency. ' +
      summaries(EFFICIENCY, 'Efficiency', BANDWIDTH, 'bandwidth') + gap;
  }

  function summaries(left, leftName, right, rightName) {
    var a = summary(left, leftName), b = summary(right, rightName);
    return a ? a + '; ' + b + '.' : 'No row gave values.';
  }

  // ---- The page's calls.

  Module.octaloopBandView = {
    runStarted: function () {
      answers = null;
      shown = null;
      if (built) built.view.classList.remove('band-prepared');
      section.hidden = true;
    },
    runEnded: function (runAnswers) {
      answers = runAnswers && runAnswers.length === 4 ? runAnswers : null;
      runFrequencyValue = undefined;
      if (!answers) return;
      if (!built) built = build();
      section.hidden = false;
      var asked = bandAsked();
      if (asked) open(asked);
      else if (!built.view.hidden) open(defaultRange());
      // Otherwise the view is made once the listing has been drawn, so that the click that
      // opens it has only to show it.
      else window.requestAnimationFrame(function () {
        setTimeout(function () {
          if (answers && !shown) prepare(defaultRange());
        }, 0);
      });
    },
    // For the tests: the number form on its own.
    fourFigures: fourFigures,
  };
})();
