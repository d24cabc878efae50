// The page around the module: the canvas the screen is drawn on, the key queue, the speaker,
// the settings form and the notice at the end. The module's host (pc/host/web/web_host.cpp)
// calls the functions of `page` below; nothing here knows the program.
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

  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const image = context.createImageData(kCols * kCellW, kRows * kCellH);
  const pixels = new Uint32Array(image.data.buffer);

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
  let blinkTimer = 0;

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
    const now = performance.now();
    const blinkOn = Math.floor(now / kBlinkHalfMs) % 2 === 0;
    const cursor = cursorLines();
    const cursorOn = cursor && Math.floor(now / kCursorHalfMs) % 2 === 0;
    const cursorAt = cursorRow * kCols + cursorCol;
    let top = kRows;
    let bottom = -1;
    let blinking = false;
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
      top = Math.min(top, row);
      bottom = Math.max(bottom, row);
    }
    if (bottom >= 0) {
      context.putImageData(image, 0, 0, 0, top * kCellH, kCols * kCellW,
                           (bottom - top + 1) * kCellH);
      page.frames += 1;
      page.lastDrawAt = performance.now();
    }
    // A timer only while something on the screen blinks: a still screen costs nothing.
    clearTimeout(blinkTimer);
    blinkTimer = 0;
    if (blinking || cursor) {
      const half = cursor ? kCursorHalfMs : kBlinkHalfMs;
      blinkTimer = setTimeout(draw, half - (now % half) + 1);
    }
  }

  // Whole multiples of the screen's pixels on the device, as large as the window allows.
  // A window narrower than that leaves room for (a phone's) gets the largest fit instead,
  // still drawn pixel by pixel: text a third of the width would be too small to read.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const room = document.getElementById('settings').offsetHeight +
                 document.getElementById('keys').offsetHeight +
                 document.getElementById('ended').offsetHeight + 24;
    const w = Math.max(1, window.innerWidth - 8) * ratio;
    const h = Math.max(1, window.innerHeight - room) * ratio;
    const fits = Math.min(w / canvas.width, h / canvas.height);
    const whole = Math.floor(fits);
    const scale = whole >= 1 && whole >= fits * 0.75 ? whole : fits;
    canvas.style.width = `${(canvas.width * scale) / ratio}px`;
    canvas.style.height = `${(canvas.height * scale) / ratio}px`;
  }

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

  function onKeyDown(event) {
    const target = event.target;
    if (target && /^(INPUT|SELECT|TEXTAREA)$/.test(target.tagName)) return;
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
  // [label, code, key, modifiers, columns of the bar's ten]
  const kBar = [
    ['Esc', 'Escape', ''], ['F1', 'F1', ''], ['F2', 'F2', ''], ['F10', 'F10', ''],
    ['Y', 'KeyY', 'y'], ['N', 'KeyN', 'n'], ['\u2190', 'ArrowLeft', ''],
    ['\u2192', 'ArrowRight', ''], ['Enter', 'Enter', '', 0, 2],
    ['\u232b', 'Backspace', '', 0, 2], ['Del', 'Delete', ''], ['Ins', 'Insert', ''],
    ['^A', 'KeyA', 'a', kCtrl], ['^B', 'KeyB', 'b', kCtrl], ['+', 'Equal', '+', kShift],
    ['-', 'Minus', '-'], ['Space', 'Space', ' ', 0, 2],
  ];

  function buildKeyBar() {
    const bar = document.getElementById('keys');
    const add = (label, code, key, mods, columns) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      button.dataset.code = code;
      if (columns) button.style.gridColumn = `span ${columns}`;
      button.addEventListener('pointerdown', (event) => {
        event.preventDefault();
        push(code, key, mods || 0);
        if (!audio) setTimeout(startAudio, 0);
        else startAudio();
      });
      bar.appendChild(button);
    };
    for (const [label, code, key, mods, columns] of kBar) add(label, code, key, mods, columns);
    for (let d = 0; d <= 9; ++d) add(String(d), `Digit${d}`, String(d), 0);
    const touch = (window.matchMedia && matchMedia('(pointer: coarse)').matches) ||
                  navigator.maxTouchPoints > 0 || params.get('keys') === '1';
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
    const button = document.getElementById('mute');
    button.textContent = on ? 'Sound off' : 'Sound on';
    button.setAttribute('aria-pressed', String(on));
    if (audio) audio.master.gain.value = on ? 0 : 1;
  }

  // The command line: the query's settings as the words of the command tail, or the form's
  // defaults when the page was opened without any.
  function commandWords(form) {
    const has = ['gmt', 'lon', 'bios', 'args'].some((name) => params.has(name));
    const zoneHours = new Date().getTimezoneOffset() / 60;
    const value = (name, fallback) => (has ? params.get(name) ?? '' : fallback);
    form.gmt.value = value('gmt', String(zoneHours));
    // A guess from the zone: fifteen degrees an hour, west positive.
    form.lon.value = value('lon', String(zoneHours * 15));
    const bios = value('bios', '0');
    if (['0', '1', '2'].includes(bios)) form.bios.value = bios;
    const tail = params.has('args')
      ? params.get('args')
      : [form.gmt.value, form.lon.value, has ? bios : form.bios.value].join(' ');
    return tail.split(/[ \t]+/).filter((word) => word !== '');
  }

  function setUpForm() {
    const form = document.getElementById('settings');
    const words = commandWords(form);
    document.getElementById('command').textContent = ['ORRERIX', ...words].join(' ');
    form.addEventListener('change', (event) => {
      if (event.target.name === undefined || event.target.id === 'mute') return;
      const next = new URLSearchParams();
      for (const name of ['gmt', 'lon', 'bios']) next.set(name, form[name].value.trim());
      if (params.get('mono') === '1') next.set('mono', '1');
      location.search = next.toString();
    });
    form.addEventListener('submit', (event) => event.preventDefault());
    document.getElementById('mute').addEventListener('click', () => setMuted(!muted));
    document.getElementById('again').addEventListener('click', () => location.reload());
    return words;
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

    screen(cells, row, col, type, isMono, now) {
      latest.set(cells);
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
      fit();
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
    let note = document.getElementById('load-note');
    if (!note) {
      note = document.createElement('p');
      note.id = 'load-note';
      canvas.after(note);
    }
    note.setAttribute('role', failed ? 'alert' : 'status');
    note.replaceChildren(...parts.map((part) => {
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
    const copy = response.clone();
    try {
      return await WebAssembly.instantiateStreaming(response, imports);
    } catch {
      try {
        return await WebAssembly.instantiate(await copy.arrayBuffer(), imports);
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
  buildKeyBar();
  fit();
  window.addEventListener('resize', fit);
  window.addEventListener('keydown', onKeyDown);
  canvas.focus();

  loaded.then((module) => {
    page.mainAt = performance.now();
    module.callMain(words);
  }, (error) => {
    loadNote(Array.isArray(error) ? error : [error.message ?? String(error)], true);
  }).catch((error) => {
    page.ended(-1, String(error));
  });
})();
