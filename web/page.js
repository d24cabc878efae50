// The page around the module: the canvas the screen is drawn on and the text layer that
// gives the same screen to screen readers, selection and copying, the key queue, the
// speaker, the settings form with the address that holds the command line, and the notice
// at the end. The module's host (pc/host/web/web_host.cpp) calls the functions of `page`
// below; nothing here knows the program.
'use strict';

(() => {
  // The screen's look as pc/host/common/screen_look.h defines it, from look.js.
  const adapter = globalThis.orrerixLook;
  const kCols = adapter.cols;
  const kRows = adapter.rows;
  const kCellW = 8;
  const kCellH = 16;
  const kCells = kCols * kRows;
  const kCursorHalfMs = (adapter.cursorBlinkFrames * 1000) / adapter.frameHz;
  const kBlinkHalfMs = (adapter.textBlinkFrames * 1000) / adapter.frameHz;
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
  // The screen pixel for pixel, 640 x 400, kept off the page; the view is drawn from it.
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const image = context.createImageData(kCols * kCellW, kRows * kCellH);
  const pixels = new Uint32Array(image.data.buffer);
  const view = document.getElementById('view');
  let viewContext = null;

  // ABGR words of the colour adapter's sixteen colours and the monochrome shades.
  const rgba = ([r, g, b]) => (0xff000000 | (b << 16) | (g << 8) | r) >>> 0;
  const colours = adapter.colours.map(rgba);
  const monoShades = adapter.monoShades.map(rgba);

  let font = null; // 256 glyphs of 16 rows, a byte a row, leftmost pixel high
  const latest = new Uint16Array(kCells); // the screen as the host last handed it
  let cursorRow = 0;
  let cursorCol = 0;
  let cursorType = 0x2000;
  let mono = false;
  const drawn = new Uint32Array(kCells).fill(0xffffffff); // what each cell shows
  let framePending = 0;
  let textPending = false; // the text layer is behind the screen handed over
  let blinkTimer = 0;
  let steady = false; // blinking characters shown still, and the cursor on

  // How a cell looks: foreground and background words, and an underline.
  function look(cell) {
    const attr = cell >> 8;
    if (!mono) return { fg: colours[attr & 15], bg: colours[(attr >> 4) & 7], under: false };
    const [fg, bg, under] = adapter.mono[attr];
    return { fg: monoShades[fg], bg: monoShades[bg], under: under === 1 };
  }

  // The cursor's scan lines in the 16 lines of a cell, from the BIOS's cursor type over the
  // adapter's character box (8 lines on the colour adapter, 14 on the monochrome one).
  function cursorLines() {
    const box = mono ? 14 : 8;
    const start = (cursorType >> 8) & 0x1f;
    const end = Math.min(cursorType & 0x1f, box - 1);
    if ((cursorType & 0x2000) !== 0 || start > end) return null;
    return [Math.floor((start * kCellH) / box), Math.floor(((end + 1) * kCellH) / box)];
  }

  function drawCell(index, cell, showChar, cursor) {
    const { fg, bg, under } = look(cell);
    const glyph = (cell & 0xff) * kCellH;
    const x0 = (index % kCols) * kCellW;
    const y0 = Math.floor(index / kCols) * kCellH;
    for (let y = 0; y < kCellH; ++y) {
      let bits = showChar ? font[glyph + y] : 0;
      if (showChar && under && y === kCellH - 2) bits = 0xff;
      if (cursor && y >= cursor[0] && y < cursor[1]) bits = 0xff;
      let at = (y0 + y) * kCols * kCellW + x0;
      for (let bit = 0x80; bit !== 0; bit >>= 1) pixels[at++] = bits & bit ? fg : bg;
    }
  }

  // Draws the cells whose look differs from what the canvas shows: their contents, the
  // phase of their blink, the cursor on them.
  function draw() {
    if (framePending) cancelAnimationFrame(framePending);
    framePending = 0;
    if (!font) return;
    if (textPending) updateText();
    const now = performance.now();
    const blinkOn = steady || Math.floor(now / kBlinkHalfMs) % 2 === 0;
    const cursor = cursorLines();
    const cursorOn = cursor && (steady || Math.floor(now / kCursorHalfMs) % 2 === 0);
    const cursorAt = cursorRow * kCols + cursorCol;
    let blinking = false;
    const runs = []; // [row, first column, last column] of the changed cells
    for (let i = 0; i < kCells; ++i) {
      const cell = latest[i];
      const blinks = (cell & 0x8000) !== 0;
      blinking = blinking || blinks;
      const showChar = !blinks || blinkOn;
      const here = cursorOn && i === cursorAt;
      const key = (cell | (showChar ? 0x10000 : 0) | (here ? 0x20000 : 0)) >>> 0;
      if (drawn[i] === key) continue;
      drawn[i] = key;
      drawCell(i, cell, showChar, here ? cursor : null);
      const row = Math.floor(i / kCols);
      const col = i % kCols;
      const run = runs[runs.length - 1];
      // Cells a blank apart go in one run: mixing a cell costs less than a run of its own.
      if (run && run[0] === row && col - run[2] <= 2) run[2] = col;
      else runs.push([row, col, col]);
    }
    if (runs.length > 0) {
      for (const [row, from, to] of runs) {
        context.putImageData(image, 0, 0, from * kCellW, row * kCellH, (to - from + 1) * kCellW,
                             kCellH);
        showCells(row, from, to);
      }
      putArea();
      page.frames += 1;
      page.lastDrawAt = performance.now();
    }
    // A timer only while something on the screen blinks: a still screen costs nothing.
    clearTimeout(blinkTimer);
    blinkTimer = 0;
    if (!steady && (blinking || cursor)) {
      const half = cursor ? kCursorHalfMs : kBlinkHalfMs;
      blinkTimer = setTimeout(draw, half - (now % half) + 1);
    }
  }

  // The view: the screen at the size fit() chose, in device pixels. At a whole multiple
  // each screen pixel is a square of the view's; between multiples each device pixel takes
  // the screen's pixels in the shares of its area that they cover, so that every font pixel
  // has the same weight wherever it falls; below one the browser shrinks the screen.
  let viewMode = null; // { whole } or { area: the view's ImageData, and the taps of each axis }

  function showCells(row, from, to) {
    if (!viewContext) return;
    const x = from * kCellW;
    const y = row * kCellH;
    const w = (to - from + 1) * kCellW;
    if (viewMode.area) {
      mixArea(x, y, x + w, y + kCellH);
    } else {
      const k = viewMode.whole;
      viewContext.drawImage(canvas, x, y, w, kCellH, x * k, y * k, w * k, kCellH * k);
    }
  }

  // For each device pixel of an axis of `size`, the first screen pixel it covers and that
  // one's share; the next screen pixel has the rest (a device pixel is at most one wide).
  function taps(size, screenSize) {
    const first = new Int32Array(size);
    const share = new Float32Array(size);
    const step = screenSize / size;
    for (let o = 0; o < size; ++o) {
      const a = o * step;
      const i = Math.min(screenSize - 1, Math.floor(a));
      first[o] = i;
      share[o] = i + 1 >= screenSize ? 1 : Math.min(1, (i + 1 - a) / step);
    }
    return { first, share };
  }

  // The rectangles of the view that mixArea has changed since they were last put on it:
  // each its own, as the cells that change at once (the clock's seconds) lie far apart.
  const dirty = [];

  function putArea() {
    if (!viewMode || !viewMode.area) return;
    for (const [x0, y0, x1, y1] of dirty) {
      viewContext.putImageData(viewMode.area, 0, 0, x0, y0, x1 - x0, y1 - y0);
    }
    dirty.length = 0;
  }

  // The device pixels over the screen's rectangle [x0, x1) x [y0, y1).
  function mixArea(x0, y0, x1, y1) {
    const { area, xs, ys } = viewMode;
    const out = new Uint32Array(area.data.buffer);
    const width = area.width;
    const sw = canvas.width;
    const ox0 = Math.max(0, Math.floor((x0 * width) / sw) - 1);
    const ox1 = Math.min(width, Math.ceil((x1 * width) / sw) + 1);
    const oy0 = Math.max(0, Math.floor((y0 * area.height) / canvas.height) - 1);
    const oy1 = Math.min(area.height, Math.ceil((y1 * area.height) / canvas.height) + 1);
    for (let oy = oy0; oy < oy1; ++oy) {
      const r0 = ys.first[oy] * sw;
      const r1 = Math.min(ys.first[oy] + 1, canvas.height - 1) * sw;
      const wy = ys.share[oy];
      let at = oy * width + ox0;
      for (let ox = ox0; ox < ox1; ++ox) {
        const c = xs.first[ox];
        const d = Math.min(c + 1, sw - 1);
        const wx = xs.share[ox];
        const w00 = wx * wy;
        const w01 = (1 - wx) * wy;
        const w10 = wx * (1 - wy);
        const w11 = (1 - wx) * (1 - wy);
        const p00 = pixels[r0 + c];
        const p01 = pixels[r0 + d];
        const p10 = pixels[r1 + c];
        const p11 = pixels[r1 + d];
        if (p00 === p01 && p00 === p10 && p00 === p11) {
          out[at++] = p00 | 0xff000000; // inside a run of one colour: most of the screen
          continue;
        }
        const r = (p00 & 255) * w00 + (p01 & 255) * w01 + (p10 & 255) * w10 + (p11 & 255) * w11;
        const g = ((p00 >>> 8) & 255) * w00 + ((p01 >>> 8) & 255) * w01 +
                  ((p10 >>> 8) & 255) * w10 + ((p11 >>> 8) & 255) * w11;
        const b = ((p00 >>> 16) & 255) * w00 + ((p01 >>> 16) & 255) * w01 +
                  ((p10 >>> 16) & 255) * w10 + ((p11 >>> 16) & 255) * w11;
        out[at++] = 0xff000000 | (Math.round(b) << 16) | (Math.round(g) << 8) | Math.round(r);
      }
    }
    dirty.push([ox0, oy0, ox1, oy1]);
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
    const fits = Math.min(roomW / canvas.width, roomH / canvas.height);
    const whole = Math.floor(fits);
    const sharp = whole >= 1 && whole >= fits * kWholeEnough;
    const scale = sharp ? whole : fits;
    // The view's own pixels: the device's, but for a screen smaller than its pixels.
    const viewW = Math.round(canvas.width * Math.max(1, scale));
    const viewH = Math.round(canvas.height * Math.max(1, scale));
    const width = Math.round(canvas.width * scale) / ratio;
    const height = Math.round(canvas.height * scale) / ratio;
    const snap = (at) => Math.round(at * ratio) / ratio;
    const left = snap(box.left + (box.width - width) / 2) - box.left;
    const top = snap(box.top + (box.height - height) / 2) - box.top;
    // Placed and sized by transforms, which are not rounded to the layout's units as lengths
    // are: the view's pixels fall on the device's one for one.
    view.classList.toggle('whole', sharp);
    Object.assign(view.style, { width: `${viewW}px`, height: `${viewH}px`,
                                transform: `translate(${left}px, ${top}px) scale(${width / viewW})` });
    document.getElementById('text').style.transform =
      `translate(${left}px, ${top}px) scale(${width / canvas.width}, ${height / canvas.height})`;
    page.scale = { device: (width * ratio) / canvas.width, sharp };
    if (view.width === viewW && view.height === viewH && viewContext) return;
    view.width = viewW;
    view.height = viewH;
    viewContext = view.getContext('2d', { alpha: false });
    viewContext.imageSmoothingEnabled = false;
    viewMode = sharp || scale <= 1 ? { whole: sharp ? whole : 1 } : {
      area: viewContext.createImageData(viewW, viewH),
      xs: taps(viewW, canvas.width),
      ys: taps(viewH, canvas.height),
    };
    for (let row = 0; row < kRows; ++row) showCells(row, 0, kCols - 1);
    putArea();
  }

  // The screen as text, a row an element, each character in the width of its cell: the
  // layer's letter spacing brings the font's advance to the cell's, and a character the font
  // draws wider or narrower (from a fallback font) gets a spacing of its own.
  const layerRows = [];
  const shownChars = new Int16Array(kCells).fill(-1);
  let charset = null; // code page 437 to Unicode, from the module
  let oddSpacing = new Map(); // code to letter spacing, for characters of their own width
  const rowChangedAt = new Float64Array(kRows).fill(-Infinity);
  const toAnnounce = new Set(); // rows changed since the last announcement
  let announceTimer = 0;

  function setUpText(codes) {
    charset = Array.from(codes, (code) => String.fromCodePoint(code));
    const layer = document.getElementById('text');
    const probe = document.createElement('canvas').getContext('2d');
    probe.font = getComputedStyle(layer).font;
    const advance = probe.measureText('M').width;
    layer.style.letterSpacing = `${kCellW - advance}px`;
    oddSpacing = new Map();
    charset.forEach((ch, code) => {
      const width = probe.measureText(ch).width;
      if (Math.abs(width - advance) > 0.01) oddSpacing.set(code, `${kCellW - width}px`);
    });
    for (let row = 0; row < kRows; ++row) {
      const line = document.createElement('div');
      layer.appendChild(line);
      layerRows.push(line);
    }
  }

  function rowText(row) {
    let line = '';
    for (let col = 0; col < kCols; ++col) line += charset[shownChars[row * kCols + col]];
    return line;
  }

  // Rewrites the rows whose characters changed. A moment after a change the changed rows are
  // announced: all of them after a key, otherwise those that had not changed shortly before
  // (those of the running clock had), so that the running clock costs no timer.
  function updateText() {
    if (!charset) return;
    textPending = false;
    const now = performance.now();
    const keyed = page.keysQueuedAt > 0 && now - page.keysQueuedAt < kKeyAnswerMs;
    for (let row = 0; row < kRows; ++row) {
      let changed = false;
      for (let i = row * kCols, end = i + kCols; i < end; ++i) {
        const ch = latest[i] & 0xff;
        if (shownChars[i] !== ch) {
          shownChars[i] = ch;
          changed = true;
        }
      }
      if (!changed) continue;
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
    let odd = false;
    for (let i = row * kCols, end = i + kCols; i < end && !odd; ++i) {
      odd = oddSpacing.has(shownChars[i]);
    }
    if (!odd) {
      // The row's one text node keeps its place: the layout only reshapes its characters.
      const only = line.firstChild;
      if (only && !only.nextSibling && only.nodeType === Node.TEXT_NODE) only.data = rowText(row);
      else line.textContent = rowText(row);
      return;
    }
    line.textContent = '';
    let run = '';
    for (let i = row * kCols, end = i + kCols; i < end; ++i) {
      const spacing = oddSpacing.get(shownChars[i]);
      if (spacing === undefined) {
        run += charset[shownChars[i]];
        continue;
      }
      if (run) line.append(run);
      run = '';
      const span = document.createElement('span');
      span.style.letterSpacing = spacing;
      span.textContent = charset[shownChars[i]];
      line.append(span);
    }
    if (run) line.append(run);
  }

  // What a screen reader is told: the text of the rows, without their box lines.
  const spoken = (line) => line.replace(/[\u2500-\u259f\u25a0]/g, ' ').replace(/\s+/g, ' ').trim();

  function announce() {
    announceTimer = 0;
    const lines = [...toAnnounce].sort((a, b) => a - b).map((row) => spoken(rowText(row)))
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
  const screenText = () => layerRows.map((line, row) => rowText(row).trimEnd()).join('\n');

  // Keys: queued by the page, taken by the host, which makes PC key words of them.
  const queue = [];
  let wake = null;
  let wakeTimer = 0;

  function push(code, key, mods) {
    if (page.endedWith) return;
    queue.push({ code, key, mods });
    page.keysQueuedAt = performance.now();
    if (wake) {
      clearTimeout(wakeTimer);
      const resume = wake;
      wake = null;
      resume();
    }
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
  function tone(hz) {
    speakerHz = hz;
    if (!audio) return;
    const ctx = audio.ctx;
    const pageS = performance.now() / 1000;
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
      drawn.fill(0xffffffff);
      draw();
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
    document.getElementById('text').addEventListener('pointerup', () => {
      view.focus({ preventScroll: true });
    });
    setUpSteady();
  }

  // What the host calls.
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

    // The browser's local time in microseconds from 1970-01-01 00:00 of local time.
    localMicros() {
      const now = Date.now();
      const us = (now - new Date(now).getTimezoneOffset() * 60000) * 1000;
      if (page.firstLocalMicros === null) page.firstLocalMicros = us;
      return us;
    },

    takeKey() {
      return queue.shift() || null;
    },

    sleep(waitMs) {
      if (queue.length > 0) return Promise.resolve();
      // The first wait for a key: the start-up screen is complete, and was on the canvas
      // from the last drawing on.
      if (waitMs < 0 && !page.firstWaitAt) {
        page.firstWaitAt = performance.now();
        page.startupDrawnAt = page.lastDrawAt;
      }
      return new Promise((resolve) => {
        wake = resolve;
        if (waitMs >= 0) {
          wakeTimer = setTimeout(() => {
            wake = null;
            resolve();
          }, Math.ceil(waitMs));
        }
      });
    },

    charset: setUpText,

    // A program that runs on hands over its screen several times between two waits: each
    // is only kept, and the text and the canvas follow once, before the wait or at the
    // next frame.
    screen(cells, row, col, type, isMono, now) {
      latest.set(cells);
      textPending = true;
      cursorRow = row;
      cursorCol = col;
      cursorType = type;
      mono = isMono !== 0;
      if (now) draw();
      else if (!framePending) framePending = requestAnimationFrame(draw);
    },

    tone,

    ended(status, fault) {
      page.endedWith = { status, fault };
      draw();
      let text = 'The program has ended';
      if (status !== 0) text += ` with status ${status}`;
      if (fault) text += `: ${fault}`;
      document.getElementById('ended-text').textContent = `${text}.`;
      document.getElementById('ended').classList.add('shown');
      document.getElementById('again').focus({ preventScroll: true });
    },
  };

  // The page's state for tests and benchmarks: the cells as the canvas shows them.
  window.orrerix = {
    page,
    cells: () => Array.from(drawn, (key) => key & 0xffff),
    // The canvas as 25 lines of text: ASCII as it is, other characters as '?'.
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
    // The text layer's 25 rows, as the accessibility tree and a selection have them.
    text: () => layerRows.map((line) => line.textContent),
    // The speaker's output level after the mute switch; null before the first gesture.
    outputGain: () => (audio ? audio.master.gain.value : null),
  };

  // Loading: the loader (orrerix.js, by the page's script element), the module it starts
  // and the font, each of which can fail on its own. The page says in a sentence which one
  // did and what to do; a load long enough to notice says that it is loading.
  const kLoadingNoteMs = 300;
  const kFontBytes = 256 * kCellH;
  const kCopyHint = 'Reload the page; if it fails again, the server lacks the file: copy the ' +
                    'build\'s whole folder (build-web/web) to it.';

  // A sentence over the screen; `code` parts are shown as commands.
  function loadNote(parts, failed) {
    let shown = document.getElementById('load-note');
    if (!shown) {
      shown = document.createElement('p');
      shown.id = 'load-note';
      canvas.after(shown);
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

  // The module's bytes, compiled as they stream in where the server names their type, else
  // whole.
  async function instantiate(imports) {
    const response = await fetchFile('orrerix.wasm', 'The program\'s module');
    const spare = response.clone();
    try {
      return await WebAssembly.instantiateStreaming(response, imports);
    } catch {
      try {
        return await WebAssembly.instantiate(await spare.arrayBuffer(), imports);
      } catch (error) {
        throw new Error(`The program's module (orrerix.wasm) is damaged or not one this ` +
                        `browser runs (${error.message}). ${kCopyHint}`);
      }
    }
  }

  // The started module, once the font is in too; rejects with a sentence.
  function load() {
    if (location.protocol === 'file:') {
      return Promise.reject([
        'This page was opened from a file, and a browser starts its program only from a web ',
        'server. Serve its folder over HTTP: in the folder, run ', { code: 'python3 -m http.server' },
        ' and open ', { code: 'http://localhost:8000/' }, ' (in the source tree: ',
        { code: 'make web-serve' }, ').',
      ]);
    }
    if (typeof OrrerixModule !== 'function') {
      return Promise.reject(new Error(`The program's loader (orrerix.js) did not load. ${kCopyHint}`));
    }
    const fontReady = fetchFile('cp437-8x16.bin', 'The screen\'s font')
      .then((response) => response.arrayBuffer())
      .then((bytes) => {
        if (bytes.byteLength !== kFontBytes) {
          throw new Error(`The screen's font (cp437-8x16.bin) is damaged: ${bytes.byteLength} ` +
                          `bytes instead of ${kFontBytes}. ${kCopyHint}`);
        }
        font = new Uint8Array(bytes);
      });
    const moduleReady = new Promise((resolve, reject) => {
      OrrerixModule({
        orxPage: page,
        print: () => {},
        printErr: (text) => console.error(text),
        instantiateWasm(imports, receive) {
          instantiate(imports).then(({ instance, module }) => receive(instance, module))
            .catch(reject);
          return {};
        },
        onAbort: (what) => reject(new Error(`The program's module stopped while starting ` +
                                            `(${what}). ${kCopyHint}`)),
      }).then(resolve, reject);
    });
    const slow = setTimeout(() => loadNote(['Loading the program\u2026'], false), kLoadingNoteMs);
    return Promise.all([moduleReady, fontReady]).then(([module]) => {
      clearTimeout(slow);
      document.getElementById('load-note')?.remove();
      return module;
    }, (error) => {
      clearTimeout(slow);
      throw error;
    });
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

  loaded.then((module) => {
    page.mainAt = performance.now();
    module.callMain(words);
  }, (error) => {
    loadNote(Array.isArray(error) ? error : [error.message ?? String(error)], true);
  }).catch((error) => {
    page.ended(-1, String(error));
  });
})();
