// The page around the program: the view its screen is drawn on and the text layer that
// gives the same screen to screen readers, selection and copying, the keys, the speaker,
// the settings form with the address that holds the command line, and the notice at the
// end. The program runs in a worker (machine.js, built into orrerix.js), which draws the
// view itself and tells the page what its cells show; the page's thread only keeps the
// document. Nothing here knows the program.
'use strict';

(() => {
  // The screen's look as pc/host/common/screen_look.h defines it, from look.js.
  const adapter = globalThis.orrerixLook;
  const kCols = adapter.cols;
  const kRows = adapter.rows;
  const kCellW = 8;
  const kCellH = 16;
  const kScreenW = kCols * kCellW;
  const kScreenH = kRows * kCellH;
  const kCells = kCols * kRows;
  // Modifier bits, as pc/host/web/web_keys.h numbers them.
  const kShift = 1;
  const kAlt = 2;
  const kCtrl = 4;
  const kCapsLock = 8;
  const kNumLock = 16;
  // The speaker: the level of the square wave, its ramps, and the lead after the port write
  // at which a change is placed in the stream, as the sound card's path places it.
  const kLevel = 0.2;
  const kRampS = 0.001;
  const kLeadS = adapter.soundLeadMs / 1000;
  const kHighestHz = 20000;

  // A whole multiple of the screen's pixels is used where it comes to at least this share
  // of the largest size the room takes; otherwise the screen takes the room, scaled by area.
  const kWholeEnough = 0.9;
  // A row that changed this recently before, with no key between, holds live data (the
  // clock's seconds, the Sun's slow drift in the clock): its changes are not announced.
  // Announcements wait this long for the screen to settle.
  const kTickingMs = 10000;
  const kSettleMs = 250;
  // A change this soon after a key is taken for the key's answer.
  const kKeyAnswerMs = 500;

  const params = new URLSearchParams(location.search);
  const view = document.getElementById('view');
  // The worker that runs the program, once its script is in.
  let machine = null;
  let viewSize = null; // the view's size as the worker last heard of it

  // What each cell shows, as the worker last told: its character, attribute and flags.
  const drawn = new Uint32Array(kCells).fill(0xffffffff);
  let cursorRow = 0;
  let cursorCol = 0;
  let cursorType = 0x2000;
  let steady = false; // blinking characters shown still, and the cursor on

  // A moment on the worker's clock, on this thread's.
  const here = (moment) => moment - performance.timeOrigin;

  // The worker's frames: the view already shows them; the text layer follows.
  function onFrame({ drawn: cells, rows, cursor, at, date, changed }) {
    drawn.set(cells);
    [cursorRow, cursorCol, cursorType] = cursor;
    updateText(rows);
    if (!changed) return;
    page.frames += 1;
    page.lastDrawAt = here(at);
    if (page.onFrame) page.onFrame({ at: page.lastDrawAt, date });
  }

  // The screen's size in the room it has, so that every font pixel comes out as wide as its
  // neighbours: a whole multiple of device pixels where that fits the room well, otherwise
  // the room's size with each font pixel spread over the device pixels by area (its edges
  // blend over one device pixel, the same for all of them). The view sits on whole device
  // pixels, centred, and the text layer over it, cell for cell.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const stage = document.getElementById('stage');
    const box = stage.getBoundingClientRect();
    const pad = 4;
    const roomW = Math.max(1, box.width - 2 * pad) * ratio;
    const roomH = Math.max(1, box.height - 2 * pad) * ratio;
    const fits = Math.min(roomW / kScreenW, roomH / kScreenH);
    const whole = Math.floor(fits);
    const sharp = whole >= 1 && whole >= fits * kWholeEnough;
    const scale = sharp ? whole : fits;
    // The view's own pixels: the device's, but for a screen smaller than its pixels.
    const viewW = Math.round(kScreenW * Math.max(1, scale));
    const viewH = Math.round(kScreenH * Math.max(1, scale));
    const width = Math.round(kScreenW * scale) / ratio;
    const height = Math.round(kScreenH * scale) / ratio;
    const snap = (at) => Math.round(at * ratio) / ratio;
    const left = snap(box.left + (box.width - width) / 2) - box.left;
    const top = snap(box.top + (box.height - height) / 2) - box.top;
    // Placed and sized by transforms, which are not rounded to the layout's units as lengths
    // are: the view's pixels fall on the device's one for one.
    view.classList.toggle('whole', sharp);
    Object.assign(view.style, { width: `${viewW}px`, height: `${viewH}px`,
                                transform: `translate(${left}px, ${top}px) scale(${width / viewW})` });
    document.getElementById('text').style.transform =
      `translate(${left}px, ${top}px) scale(${width / kScreenW}, ${height / kScreenH})`;
    page.scale = { device: (width * ratio) / kScreenW, sharp };
    // Below one the browser shrinks the view, which is then the screen's own size.
    const next = { width: viewW, height: viewH, whole: sharp ? whole : scale <= 1 ? 1 : 0 };
    if (viewSize && viewSize.width === next.width && viewSize.height === next.height &&
        viewSize.whole === next.whole) return;
    viewSize = next;
    if (machine) machine.postMessage({ type: 'view', view: next });
  }

  // The screen as text, a row an element, each character in the width of its cell: the
  // layer's letter spacing brings the font's advance to the cell's, and a character the font
  // draws wider or narrower (from a fallback font) gets a spacing of its own. The worker
  // hands over the text of the rows that changed.
  const layerRows = [];
  const rowTexts = [];
  let oddSpacing = new Map(); // character to letter spacing, for those of their own width
  let oddChars = null; // a pattern that finds them
  const rowChangedAt = new Float64Array(kRows).fill(-Infinity);
  const toAnnounce = new Set(); // rows changed since the last announcement
  let announceTimer = 0;

  function setUpText(codes) {
    const charset = Array.from(codes, (code) => String.fromCodePoint(code));
    const layer = document.getElementById('text');
    const probe = document.createElement('canvas').getContext('2d');
    probe.font = getComputedStyle(layer).font;
    const advance = probe.measureText('M').width;
    layer.style.letterSpacing = `${kCellW - advance}px`;
    oddSpacing = new Map();
    for (const ch of new Set(charset)) {
      const width = probe.measureText(ch).width;
      if (Math.abs(width - advance) > 0.01) oddSpacing.set(ch, `${kCellW - width}px`);
    }
    const escape = (ch) => `\\u{${ch.codePointAt(0).toString(16)}}`;
    oddChars = oddSpacing.size === 0 ? null
      : new RegExp(`[${[...oddSpacing.keys()].map(escape).join('')}]`, 'u');
    for (let row = 0; row < kRows; ++row) {
      const line = document.createElement('div');
      layer.appendChild(line);
      layerRows.push(line);
      rowTexts.push('');
    }
  }

  // Rewrites the rows whose characters changed. A moment after a change the changed rows are
  // announced: all of them after a key, otherwise those that had not changed shortly before
  // (those of the running clock had), so that the running clock costs no timer.
  function updateText(rows) {
    if (rows.length === 0 || layerRows.length === 0) return;
    const now = performance.now();
    const keyed = page.keysQueuedAt > 0 && now - page.keysQueuedAt < kKeyAnswerMs;
    for (const [row, text] of rows) {
      rowTexts[row] = text;
      writeRow(row);
      const ticking = now - rowChangedAt[row] <= kTickingMs;
      rowChangedAt[row] = now;
      if (ticking && !keyed) continue;
      toAnnounce.add(row);
      if (!announceTimer) announceTimer = setTimeout(announce, kSettleMs);
    }
  }

  function writeRow(row) {
    const line = layerRows[row];
    const text = rowTexts[row];
    if (!oddChars || !oddChars.test(text)) {
      // The row's one text node keeps its place: the layout only reshapes its characters.
      const only = line.firstChild;
      if (only && !only.nextSibling && only.nodeType === Node.TEXT_NODE) only.data = text;
      else line.textContent = text;
      return;
    }
    line.textContent = '';
    let run = '';
    for (const ch of text) {
      const spacing = oddSpacing.get(ch);
      if (spacing === undefined) {
        run += ch;
        continue;
      }
      if (run) line.append(run);
      run = '';
      const span = document.createElement('span');
      span.style.letterSpacing = spacing;
      span.textContent = ch;
      line.append(span);
    }
    if (run) line.append(run);
  }

  // What a screen reader is told: the text of the rows, without their box lines.
  const spoken = (line) => line.replace(/[\u2500-\u259f\u25a0]/g, ' ').replace(/\s+/g, ' ').trim();

  function announce() {
    announceTimer = 0;
    const lines = [...toAnnounce].sort((a, b) => a - b).map((row) => spoken(rowTexts[row]))
      .filter((line) => line !== '');
    toAnnounce.clear();
    if (lines.length === 0) return;
    say(lines.join('\n'));
  }

  // A polite announcement: a new element in the live region, so that the same words are
  // announced again when they come again.
  function say(text) {
    const region = document.getElementById('say');
    const p = document.createElement('p');
    p.textContent = text;
    region.replaceChildren(p);
    page.announced.push(text);
  }

  // The 25 rows as text, trailing blanks cut.
  const screenText = () => rowTexts.map((text) => text.trimEnd()).join('\n');

  // Keys: sent to the worker as they come, where the host makes PC key words of them.
  const early = []; // keys typed before the program started
  function push(code, key, mods) {
    if (page.endedWith) return;
    page.keysQueuedAt = performance.now();
    if (machine) machine.postMessage({ type: 'key', key: { code, key, mods } });
    else early.push({ code, key, mods });
  }

  // Keys the program gets and the browser keeps its use of too: reload, full screen, the
  // developer tools. The modifiers alone and the media keys are the browser's only.
  const kSharedKeys = new Set(['F5', 'F11', 'F12']);
  const kModifier = /^(Shift|Control|Alt|Meta|OS|CapsLock|NumLock|ScrollLock|Audio|Media|Browser|Launch)/;

  // Whether the user has selected some of the screen's text, which Ctrl+C then copies.
  function textSelected() {
    const selection = document.getSelection();
    return selection && !selection.isCollapsed &&
           document.getElementById('text').contains(selection.anchorNode);
  }

  // The screen's keys: they reach the program only while the screen has focus. Tab and
  // Shift+Tab, which the program has no use for, move on to the page's other controls.
  function onKeyDown(event) {
    const plain = !event.ctrlKey && !event.altKey && !event.metaKey;
    if (event.code === 'Tab' && plain) return;
    if ((event.ctrlKey || event.metaKey) && event.code === 'KeyC' && textSelected()) return;
    // After the key is handled: making the audio context takes a while, and the gesture
    // that allows it lasts.
    if (!audio) setTimeout(startAudio, 0);
    else startAudio();
    if (event.metaKey || kModifier.test(event.code)) return;
    if (!event.code && event.key.length !== 1) return;
    if (!kSharedKeys.has(event.code)) event.preventDefault();
    let mods = 0;
    if (event.shiftKey) mods |= kShift;
    if (event.altKey) mods |= kAlt;
    if (event.ctrlKey) mods |= kCtrl;
    if (event.getModifierState('CapsLock')) mods |= kCapsLock;
    if (event.getModifierState('NumLock')) mods |= kNumLock;
    push(event.code, event.key, mods);
  }

  // The key bar of a touch screen: what the program's menu, its fields and its exit prompt
  // need.
  // [label, code, key, modifiers, wide, spoken name where the label is a sign]
  const kBar = [
    ['Esc', 'Escape', ''], ['F1', 'F1', ''], ['F2', 'F2', ''], ['F10', 'F10', ''],
    ['Y', 'KeyY', 'y'], ['N', 'KeyN', 'n'], ['\u2190', 'ArrowLeft', '', 0, false, 'Left'],
    ['\u2192', 'ArrowRight', '', 0, false, 'Right'], ['Enter', 'Enter', '', 0, true],
    ['\u232b', 'Backspace', '', 0, true, 'Backspace'], ['Del', 'Delete', ''],
    ['Ins', 'Insert', ''], ['^A', 'KeyA', 'a', kCtrl, false, 'Control A'],
    ['^B', 'KeyB', 'b', kCtrl, false, 'Control B'], ['+', 'Equal', '+', kShift, false, 'Plus'],
    ['-', 'Minus', '-', 0, false, 'Minus'], ['Space', 'Space', ' ', 0, true],
  ];

  // A tap sends its key at once, and leaves the focus on the screen; Enter or Space on a
  // focused key (a click with no pointer) sends it too.
  function buildKeyBar() {
    const bar = document.getElementById('keys');
    const group = document.createElement('div');
    group.setAttribute('role', 'group');
    group.setAttribute('aria-label', 'Keys');
    group.style.display = 'contents';
    const add = (label, code, key, mods, wide, name) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      button.dataset.code = code;
      if (name) button.setAttribute('aria-label', name);
      if (wide) button.classList.add('wide');
      const send = () => {
        push(code, key, mods || 0);
        if (!audio) setTimeout(startAudio, 0);
        else startAudio();
      };
      button.addEventListener('pointerdown', (event) => {
        event.preventDefault();
        send();
      });
      button.addEventListener('click', (event) => {
        if (event.detail === 0) send();
      });
      group.appendChild(button);
    };
    for (const [label, code, key, mods, wide, name] of kBar) add(label, code, key, mods, wide, name);
    for (let d = 0; d <= 9; ++d) add(String(d), `Digit${d}`, String(d), 0);
    bar.appendChild(group);
    const touch = (window.matchMedia && matchMedia('(pointer: coarse)').matches) ||
                  navigator.maxTouchPoints > 0 || params.get('keybar') === '1';
    bar.classList.toggle('shown', touch);
  }

  // The speaker through Web Audio, started by the first gesture as browsers require.
  let audio = null;
  let muted = false;
  let speakerHz = 0; // what the program has the speaker sound

  function startAudio() {
    if (audio) {
      if (audio.ctx.state === 'suspended') audio.ctx.resume();
      return;
    }
    const Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return;
    const ctx = new Ctx();
    const osc = ctx.createOscillator();
    osc.type = 'square';
    const gate = ctx.createGain();
    gate.gain.value = 0;
    const master = ctx.createGain();
    master.gain.value = muted ? 0 : 1;
    osc.connect(gate).connect(master).connect(ctx.destination);
    osc.start();
    audio = { ctx, osc, gate, master, sounding: false };
    // A tone the program started before the gesture sounds from now on.
    if (speakerHz > 0) tone(speakerHz);
  }

  // Changes are placed on the context's clock at the page clock's time of the port write
  // plus the lead, through one offset between the clocks: tone lengths come out exact,
  // whatever the steps in which the context's own time moves. The offset is set again only
  // when a change would fall behind what the context has already played.
  function tone(hz, writtenMs = performance.now()) {
    speakerHz = hz;
    if (!audio) return;
    const ctx = audio.ctx;
    const pageS = writtenMs / 1000;
    if (audio.offsetS === undefined || pageS + audio.offsetS < ctx.currentTime) {
      audio.offsetS = ctx.currentTime + kLeadS - pageS;
    }
    const at = pageS + audio.offsetS;
    const on = hz > 0 && hz <= kHighestHz;
    const gain = audio.gate.gain;
    if (on) audio.osc.frequency.setValueAtTime(hz, at);
    if (on === audio.sounding) return;
    audio.sounding = on;
    gain.setValueAtTime(on ? 0 : kLevel, at);
    gain.linearRampToValueAtTime(on ? kLevel : 0, at + kRampS);
  }

  function setMuted(on) {
    muted = on;
    document.getElementById('mute').setAttribute('aria-pressed', String(on));
    if (audio) audio.master.gain.value = on ? 0 : 1;
  }

  // Blinking shown still and the cursor always on: at the system's wish for reduced motion,
  // and by the page's switch.
  function setUpSteady() {
    const box = document.getElementById('steady');
    const apply = () => {
      steady = box.checked;
      if (machine) machine.postMessage({ type: 'steady', on: steady });
    };
    const reduce = window.matchMedia && matchMedia('(prefers-reduced-motion: reduce)');
    box.checked = Boolean(reduce && reduce.matches);
    steady = box.checked;
    if (reduce) {
      reduce.addEventListener('change', () => {
        box.checked = reduce.matches;
        apply();
      });
    }
    box.addEventListener('change', apply);
  }

  // The query, piece by piece as the address has it: the settings are rewritten, every other
  // piece (the keys' bytes above all) is kept exactly.
  const kSettings = ['gmt', 'lon', 'bios', 'args'];
  const rawPieces = location.search.slice(1).split('&').filter((piece) => piece !== '');
  const pieceName = (piece) => {
    try {
      return decodeURIComponent(piece.split('=')[0].replace(/\+/g, ' '));
    } catch {
      return '';
    }
  };

  // A query value's bytes: + a blank, %HH the byte HH, any other character its UTF-8.
  function queryBytes(raw) {
    const bytes = [];
    const encoder = new TextEncoder();
    for (let i = 0; i < raw.length; ++i) {
      const ch = raw[i];
      if (ch === '+') {
        bytes.push(0x20);
      } else if (ch === '%' && /^[0-9a-fA-F]{2}$/.test(raw.slice(i + 1, i + 3))) {
        bytes.push(parseInt(raw.slice(i + 1, i + 3), 16));
        i += 2;
      } else {
        const code = raw.codePointAt(i);
        if (code > 0xffff) ++i;
        bytes.push(...encoder.encode(String.fromCodePoint(code)));
      }
    }
    return Uint8Array.from(bytes);
  }

  function keysFromQuery() {
    const piece = rawPieces.find((p) => pieceName(p) === 'keys');
    return piece === undefined ? null : queryBytes(piece.slice(piece.indexOf('=') + 1 || piece.length));
  }

  // The address for a command tail: by setting where its words are the settings one by one,
  // verbatim as `args` otherwise; the other pieces follow as they were.
  function addressFor(words, byName) {
    const next = new URLSearchParams();
    if (byName) {
      words.forEach((word, i) => next.set(kSettings[i], word));
    } else {
      next.set('args', words.join(' '));
    }
    const kept = rawPieces.filter((piece) => !kSettings.includes(pieceName(piece)));
    const query = [next.toString(), ...kept].filter((part) => part !== '').join('&');
    return `${location.pathname}${query ? `?${query}` : ''}${location.hash}`;
  }

  // The zone's standard offset, summer time left out: the larger of January's and July's.
  function standardOffsetMinutes() {
    const year = new Date().getFullYear();
    return Math.max(new Date(year, 0, 1).getTimezoneOffset(),
                    new Date(year, 6, 1).getTimezoneOffset());
  }

  // The command line: `args` verbatim, the settings as words, or without either the zone's
  // (its present offset, and fifteen degrees an hour of its standard offset, west positive).
  // The address is brought to say what runs.
  function commandLine() {
    const split = (tail) => tail.split(/[ \t]+/).filter((word) => word !== '');
    if (params.has('args')) return { words: split(params.get('args')), byName: false };
    const named = ['gmt', 'lon', 'bios'].filter((name) => params.has(name));
    if (named.length === 0) {
      const round = (value) => String(Math.round(value * 100) / 100);
      const zone = [round(new Date().getTimezoneOffset() / 60),
                    round((standardOffsetMinutes() / 60) * 15), '0'];
      return { words: zone, byName: true, moved: true };
    }
    const values = ['gmt', 'lon', 'bios'].map((name) => params.get(name) ?? '');
    const words = split(values.join(' '));
    // Each setting one word in its own place: otherwise the words are what runs.
    const inPlace = values.every((value, i) => (i < words.length ? value === words[i] : value === '')) &&
                    named.every((name, i) => name === ['gmt', 'lon', 'bios'][i]);
    return { words, byName: inPlace, moved: !inPlace };
  }

  function setUpForm() {
    const form = document.getElementById('settings');
    const line = commandLine();
    const { words } = line;
    if (line.moved) history.replaceState(null, '', addressFor(words, line.byName));
    form.gmt.value = words[0] ?? '';
    form.lon.value = words[1] ?? '';
    // An output method the select has no option for is shown as what it is.
    const bios = words[2] ?? '';
    if (![...form.bios.options].some((option) => option.value === bios)) {
      form.bios.add(new Option(bios === '' ? 'none given' : `${bios} (no such method)`, bios));
    }
    form.bios.value = bios;
    document.getElementById('command').textContent = ['ORRERIX', ...words].join(' ');
    // A changed setting runs the command line with that word changed and every other kept.
    const run = () => {
      const next = [form.gmt.value.trim(), form.lon.value.trim(), form.bios.value, ...words.slice(3)];
      while (next.length > 0 && next[next.length - 1] === '') next.pop();
      const byName = line.byName && next.length <= 3 &&
                     next.every((word) => word !== '' && !/\s/.test(word));
      location.assign(addressFor(byName ? next : next.filter((word) => word !== ''), byName));
    };
    form.addEventListener('change', (event) => {
      if (event.target.name) run();
    });
    form.addEventListener('submit', (event) => event.preventDefault());
    document.getElementById('locate').addEventListener('click', () => {
      if (!navigator.geolocation) return note('This browser cannot tell its location.');
      navigator.geolocation.getCurrentPosition((position) => {
        form.lon.value = String(Math.round(-position.coords.longitude * 100) / 100);
        run();
      }, (error) => note(`No location: ${error.message || 'refused'}.`));
    });
    return words;
  }

  function note(text) {
    document.getElementById('note').textContent = text;
  }

  // The clipboard API, or where a page served over plain HTTP has none, a selection copied
  // the old way.
  async function copy(text, what) {
    let done = false;
    try {
      await navigator.clipboard.writeText(text);
      done = true;
    } catch {
      const from = document.activeElement;
      const area = document.createElement('textarea');
      area.value = text;
      area.className = 'unseen';
      document.body.append(area);
      area.select();
      done = document.execCommand('copy');
      area.remove();
      if (from) from.focus({ preventScroll: true });
    }
    note(done ? `${what} copied.` : `${what} could not be copied: the browser refused.`);
  }

  function setUpTools() {
    document.getElementById('mute').addEventListener('click', () => setMuted(!muted));
    document.getElementById('again').addEventListener('click', () => location.reload());
    document.getElementById('copy-screen').addEventListener('click',
      () => copy(screenText(), 'The screen'));
    document.getElementById('copy-link').addEventListener('click',
      () => copy(location.href, 'The link'));
    const full = document.getElementById('fullscreen');
    if (document.fullscreenEnabled) {
      full.hidden = false;
      full.addEventListener('click', () => {
        if (document.fullscreenElement) document.exitFullscreen();
        else document.documentElement.requestFullscreen().catch(() => {});
      });
      document.addEventListener('fullscreenchange', () => {
        full.setAttribute('aria-pressed', String(Boolean(document.fullscreenElement)));
      });
    }
    // The text layer is over the screen: a click or a tap on it gives the screen the focus,
    // and keeps a selection being made.
    const layer = document.getElementById('text');
    layer.addEventListener('pointerup', () => {
      view.focus({ preventScroll: true });
    });
    document.addEventListener('selectionchange', () => {
      const selection = document.getSelection();
      const shown = Boolean(selection) && !selection.isCollapsed && selection.rangeCount > 0 &&
                    selection.getRangeAt(0).intersectsNode(layer);
      layer.classList.toggle('selected', shown);
    });
    setUpSteady();
  }

  // The program's state as the page has it, for tests and benchmarks too.
  const page = {
    mono: params.get('mono') === '1',
    trapCheck: params.get('selftest') === 'trap',
    frames: 0,
    keysQueuedAt: 0,
    mainAt: 0,
    firstWaitAt: 0,
    lastDrawAt: 0,
    startupDrawnAt: 0,
    endedWith: null,
    stdin: keysFromQuery(),
    announced: [],
    scale: null,
    firstLocalMicros: null,
    onFrame: null, // called at each frame the worker draws, with its moment on both clocks
  };

  function ended(status, fault) {
    page.endedWith = { status, fault };
    let text = 'The program has ended';
    if (status !== 0) text += ` with status ${status}`;
    if (fault) text += `: ${fault}`;
    document.getElementById('ended-text').textContent = `${text}.`;
    document.getElementById('ended').classList.add('shown');
    document.getElementById('again').focus({ preventScroll: true });
  }

  // Questions to the worker, answered in turn.
  const asked = new Map();
  let lastAsked = 0;
  function ask(what, details = {}) {
    if (!machine) return Promise.reject(new Error('the program has not started'));
    lastAsked += 1;
    const id = lastAsked;
    machine.postMessage({ type: 'ask', what, id, ...details });
    return new Promise((resolve) => asked.set(id, resolve));
  }

  // The page's state for tests and benchmarks: the cells as the view shows them.
  window.orrerix = {
    page,
    cells: () => Array.from(drawn, (key) => key & 0xffff),
    // The view as 25 lines of text: ASCII as it is, other characters as '?'.
    lines: () => {
      const lines = [];
      for (let row = 0; row < kRows; ++row) {
        let line = '';
        for (let col = 0; col < kCols; ++col) {
          const ch = drawn[row * kCols + col] & 0xff;
          line += ch >= 0x20 && ch < 0x7f ? String.fromCharCode(ch) : ch === 0 ? ' ' : '?';
        }
        lines.push(line);
      }
      return lines;
    },
    cursor: () => ({ row: cursorRow, col: cursorCol, type: cursorType }),
    // The screen's pixels, 640 x 400, as [r, g, b, a, ...] of the rectangle.
    pixels: (x, y, width, height) => ask('pixels', { x, y, width, height }),
    png: () => ask('png'),
    // Draws `cells` as if the host had handed them over (after the program's end, so that
    // nothing draws over them).
    show: (cells, row, col, cursor, isMono) =>
      ask('show', { cells: Array.from(cells), row, col, cursor, isMono }),
    // The text layer's 25 rows, as the accessibility tree and a selection have them.
    text: () => layerRows.map((line) => line.textContent),
    // The speaker's output level after the mute switch; null before the first gesture.
    outputGain: () => (audio ? audio.master.gain.value : null),
  };

  // What the worker tells.
  const kMessages = {
    charset: ({ codes }) => setUpText(codes),
    frame: onFrame,
    local: ({ us }) => {
      page.firstLocalMicros = us;
    },
    waiting: ({ at }) => {
      // The first wait for a key: the start-up screen is complete, and on the view from the
      // last drawing on.
      page.firstWaitAt = here(at);
      page.startupDrawnAt = page.lastDrawAt;
    },
    running: ({ at }) => {
      page.mainAt = here(at);
    },
    tone: ({ hz, at }) => tone(hz, here(at)),
    ended: ({ status, fault }) => ended(status, fault),
    answer: ({ id, value }) => {
      asked.get(id)?.(value);
      asked.delete(id);
    },
  };

  // Loading: the worker's script (orrerix.js, the loader and the machine's side), the
  // module, which this thread compiles as it streams in and hands over, and the font, each
  // of which can fail on its own. The page says in a sentence which one did and what to do;
  // a load long enough to notice says that it is loading.
  const kLoadingNoteMs = 300;
  const kFontBytes = 256 * kCellH;
  const kCopyHint = 'Reload the page; if it fails again, the server lacks the file: copy the ' +
                    'build\'s whole folder (build-web/web) to it.';
  const kModuleDamaged = (detail) => `The program's module (orrerix.wasm) is damaged or not ` +
                                     `one this browser runs (${detail}). ${kCopyHint}`;

  // A sentence over the screen; `code` parts are shown as commands.
  function loadNote(parts, failed) {
    let shown = document.getElementById('load-note');
    if (!shown) {
      shown = document.createElement('p');
      shown.id = 'load-note';
      view.after(shown);
    }
    shown.setAttribute('role', failed ? 'alert' : 'status');
    shown.replaceChildren(...parts.map((part) => {
      if (typeof part === 'string') return part;
      const code = document.createElement('code');
      code.textContent = part.code;
      return code;
    }));
  }

  // A file of the page; rejects with the sentence that says what failed.
  async function fetchFile(name, what) {
    let response;
    try {
      response = await fetch(name, { credentials: 'same-origin' });
    } catch {
      throw new Error(`${what} (${name}) could not be fetched: the server did not answer. ` +
                      'Check the connection and reload the page.');
    }
    if (!response.ok) {
      throw new Error(`${what} (${name}) did not load: the server answered ` +
                      `${`${response.status} ${response.statusText}`.trim()}. ${kCopyHint}`);
    }
    return response;
  }

  // The module compiled as its bytes stream in where the server names their type, else
  // whole.
  async function compile() {
    const response = await fetchFile('orrerix.wasm', 'The program\'s module');
    const spare = response.clone();
    try {
      return await WebAssembly.compileStreaming(response);
    } catch {
      try {
        return await WebAssembly.compile(await spare.arrayBuffer());
      } catch (error) {
        throw new Error(kModuleDamaged(error.message));
      }
    }
  }

  async function fetchFont() {
    const response = await fetchFile('cp437-8x16.bin', 'The screen\'s font');
    const bytes = await response.arrayBuffer();
    if (bytes.byteLength !== kFontBytes) {
      throw new Error(`The screen's font (cp437-8x16.bin) is damaged: ${bytes.byteLength} ` +
                      `bytes instead of ${kFontBytes}. ${kCopyHint}`);
    }
    return bytes;
  }

  // The worker, once its script has run; rejects with a sentence.
  function startWorker() {
    return new Promise((resolve, reject) => {
      const worker = new Worker('orrerix.js');
      const failed = () => reject(new Error(`The program's loader (orrerix.js) did not load. ` +
                                            kCopyHint));
      worker.addEventListener('error', failed, { once: true });
      worker.addEventListener('message', ({ data }) => {
        if (data.type !== 'ready') return;
        worker.removeEventListener('error', failed);
        resolve(worker);
      }, { once: true });
    });
  }

  // The worker, the module and the font, all in; rejects with a sentence.
  function load() {
    if (location.protocol === 'file:') {
      return Promise.reject([
        'This page was opened from a file, and a browser starts its program only from a web ',
        'server. Serve its folder over HTTP: in the folder, run ', { code: 'python3 -m http.server' },
        ' and open ', { code: 'http://localhost:8000/' }, ' (in the source tree: ',
        { code: 'make web-serve' }, ').',
      ]);
    }
    if (typeof view.transferControlToOffscreen !== 'function' || typeof Worker !== 'function') {
      return Promise.reject(new Error('This browser cannot draw the screen from a worker ' +
                                      '(it lacks OffscreenCanvas): open the page in a current ' +
                                      'version of a browser.'));
    }
    const slow = setTimeout(() => loadNote(['Loading the program\u2026'], false), kLoadingNoteMs);
    return Promise.all([startWorker(), compile(), fetchFont()]).then((all) => {
      clearTimeout(slow);
      document.getElementById('load-note')?.remove();
      return all;
    }, (error) => {
      clearTimeout(slow);
      throw error;
    });
  }

  // Hands the program to the worker and listens to it. A failure of the module while it
  // starts is said as a load's; an error of the worker after that ends the run.
  function startProgram([worker, module, font], words) {
    machine = worker;
    const canvas = view.transferControlToOffscreen();
    worker.addEventListener('message', ({ data }) => {
      if (data.type !== 'failed') return kMessages[data.type]?.(data);
      const sentence = data.stage === 'module' ? kModuleDamaged(data.detail)
        : `The program's module stopped while starting (${data.detail}). ${kCopyHint}`;
      return loadNote([sentence], true);
    });
    worker.addEventListener('error', (event) => {
      if (!page.endedWith) ended(-1, event.message || 'the program\'s worker stopped');
    });
    worker.postMessage({
      type: 'start', look: adapter, font, module, canvas, view: viewSize, words,
      stdin: page.stdin, mono: page.mono, trapCheck: page.trapCheck, steady,
      clock: { date: Date.now(), at: performance.timeOrigin + performance.now() },
    }, [font, canvas]);
    for (const key of early.splice(0)) worker.postMessage({ type: 'key', key });
  }

  const loaded = load();

  const words = setUpForm();
  setUpTools();
  buildKeyBar();
  // Where the room is short (a phone held sideways, a low window) the form starts folded.
  const panel = document.getElementById('panel');
  if (window.innerHeight < 600) panel.open = false;
  fit();
  window.addEventListener('resize', fit);
  panel.addEventListener('toggle', fit);
  view.addEventListener('keydown', onKeyDown);
  view.focus({ preventScroll: true });

  loaded.then((all) => startProgram(all, words), (error) => {
    loadNote(Array.isArray(error) ? error : [error.message ?? String(error)], true);
  }).catch((error) => ended(-1, String(error)));
})();
