// The machine's side of the page, in a worker of its own, so that the running program and
// its drawing cost the page's thread nothing: the module and what its host
// (pc/host/web/web_host.cpp) calls as Module.orxPage, the key queue the host takes keys
// from, and the screen drawn on the view, which the page hands over as an OffscreenCanvas.
// The page's thread (page.js) keeps the document: the text layer, the form, the speaker.
// Built onto the end of the module's loader, orrerix.js, which is this worker's script.
'use strict';

(() => {
  const kCellW = 8;
  const kCellH = 16;
  // The page's clock is the window's Date, which the page hands over as one reading. Where
  // that is the system's clock, this worker's Date reads the same but for the whole
  // milliseconds and the message's way between them: it is used as it is.
  const kSameClockMs = 2;

  let kCols = 80;
  let kRows = 25;
  let kCells = kCols * kRows;
  let kCursorHalfMs = 0;
  let kBlinkHalfMs = 0;
  let adapter = null; // the screen's look, from the page's look.js
  let colours = [];
  let monoShades = [];

  const send = (message, transfer = []) => postMessage(message, transfer);
  // A worker's animation frames where the browser gives it them, otherwise a frame's time.
  const nextFrame = self.requestAnimationFrame?.bind(self) ?? ((then) => setTimeout(then, 16));
  const dropFrame = self.cancelAnimationFrame?.bind(self) ?? clearTimeout;
  // A moment on the clock both threads share, in milliseconds.
  const moment = () => performance.timeOrigin + performance.now();
  let clockOffsetMs = 0;
  const pageNow = () => Date.now() + clockOffsetMs;

  // The screen pixel for pixel, 640 x 400; the view is drawn from it.
  let screen = null;
  let context = null;
  let image = null;
  let pixels = null;
  let view = null; // the page's canvas
  let viewContext = null;

  let font = null; // 256 glyphs of 16 rows, a byte a row, leftmost pixel high
  let latest = null; // the screen as the host last handed it
  let drawn = null; // what each cell shows
  let charset = null; // code page 437 to Unicode, from the module
  let sentChars = null; // each cell's character as the page's text layer has it
  let cursorRow = 0;
  let cursorCol = 0;
  let cursorType = 0x2000;
  let mono = false;
  let framePending = 0;
  let blinkTimer = 0;
  let steady = false; // blinking characters shown still, and the cursor on
  let shownCursor = ''; // the cursor as the page last heard of it
  let ended = false;

  const rgba = ([r, g, b]) => (0xff000000 | (b << 16) | (g << 8) | r) >>> 0;

  function setUp(given) {
    adapter = given;
    kCols = given.cols;
    kRows = given.rows;
    kCells = kCols * kRows;
    kCursorHalfMs = (given.cursorBlinkFrames * 1000) / given.frameHz;
    kBlinkHalfMs = (given.textBlinkFrames * 1000) / given.frameHz;
    colours = given.colours.map(rgba);
    monoShades = given.monoShades.map(rgba);
    screen = new OffscreenCanvas(kCols * kCellW, kRows * kCellH);
    context = screen.getContext('2d', { alpha: false });
    image = context.createImageData(screen.width, screen.height);
    pixels = new Uint32Array(image.data.buffer);
    latest = new Uint16Array(kCells);
    drawn = new Uint32Array(kCells).fill(0xffffffff);
    sentChars = new Int16Array(kCells).fill(-1);
  }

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
    const first = (cursorType >> 8) & 0x1f;
    const last = Math.min(cursorType & 0x1f, box - 1);
    if ((cursorType & 0x2000) !== 0 || first > last) return null;
    return [Math.floor((first * kCellH) / box), Math.floor(((last + 1) * kCellH) / box)];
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

  // Draws the cells whose look differs from what the view shows (their contents, the phase
  // of their blink, the cursor on them) and tells the page what the cells now show.
  function draw() {
    if (framePending) dropFrame(framePending);
    framePending = 0;
    if (!font) return;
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
    for (const [row, from, to] of runs) {
      context.putImageData(image, 0, 0, from * kCellW, row * kCellH, (to - from + 1) * kCellW,
                           kCellH);
      showCells(row, from, to);
    }
    putArea();
    const rows = changedRows();
    const cursorNow = `${cursorRow} ${cursorCol} ${cursorType}`;
    if (runs.length > 0 || rows.length > 0 || cursorNow !== shownCursor) {
      shownCursor = cursorNow;
      const copy = drawn.slice();
      send({ type: 'frame', drawn: copy, rows, cursor: [cursorRow, cursorCol, cursorType],
             at: moment(), date: pageNow(), changed: runs.length > 0 }, [copy.buffer]);
    }
    // A timer only while something on the screen blinks: a still screen costs nothing.
    clearTimeout(blinkTimer);
    blinkTimer = 0;
    if (!steady && (blinking || cursor)) {
      const half = cursor ? kCursorHalfMs : kBlinkHalfMs;
      blinkTimer = setTimeout(draw, half - (now % half) + 1);
    }
  }

  // The rows whose characters differ from those of the page's text layer, as [row, text]:
  // the page's thread only puts them in, with no loop over the cells of its own.
  function changedRows() {
    const rows = [];
    if (!charset) return rows;
    for (let row = 0; row < kRows; ++row) {
      const from = row * kCols;
      let changed = false;
      for (let i = from; i < from + kCols; ++i) {
        const ch = latest[i] & 0xff;
        if (sentChars[i] === ch) continue;
        sentChars[i] = ch;
        changed = true;
      }
      if (!changed) continue;
      let text = '';
      for (let i = from; i < from + kCols; ++i) text += charset[sentChars[i]];
      rows.push([row, text]);
    }
    return rows;
  }

  // The view: the screen at the size the page chose, in device pixels. At a whole multiple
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
      viewContext.drawImage(screen, x, y, w, kCellH, x * k, y * k, w * k, kCellH * k);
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
    const sw = screen.width;
    const ox0 = Math.max(0, Math.floor((x0 * width) / sw) - 1);
    const ox1 = Math.min(width, Math.ceil((x1 * width) / sw) + 1);
    const oy0 = Math.max(0, Math.floor((y0 * area.height) / screen.height) - 1);
    const oy1 = Math.min(area.height, Math.ceil((y1 * area.height) / screen.height) + 1);
    for (let oy = oy0; oy < oy1; ++oy) {
      const r0 = ys.first[oy] * sw;
      const r1 = Math.min(ys.first[oy] + 1, screen.height - 1) * sw;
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

  // The view's size in device pixels, and the whole multiple it is of the screen's (0 for
  // one between multiples), as the page's layout chose them.
  function setView({ width, height, whole }) {
    view.width = width;
    view.height = height;
    // A canvas given a size starts over: its context's settings too.
    viewContext = view.getContext('2d', { alpha: false });
    viewContext.imageSmoothingEnabled = false;
    viewMode = whole > 0 ? { whole } : {
      area: viewContext.createImageData(width, height),
      xs: taps(width, screen.width),
      ys: taps(height, screen.height),
    };
    for (let row = 0; row < kRows; ++row) showCells(row, 0, kCols - 1);
    putArea();
  }

  // Keys: queued as the page sends them, taken by the host, which makes PC key words of them.
  const queue = [];
  let wake = null;
  let wakeTimer = 0;

  function push(key) {
    if (ended) return;
    queue.push(key);
    if (wake) {
      clearTimeout(wakeTimer);
      const resume = wake;
      wake = null;
      resume();
    }
  }

  let localSeen = false;
  let waited = false;

  // What the host calls.
  const host = {
    mono: false,
    trapCheck: false,
    stdin: null,

    // The page's local time in microseconds from 1970-01-01 00:00 of local time.
    localMicros() {
      const now = pageNow();
      const us = (now - new Date(now).getTimezoneOffset() * 60000) * 1000;
      if (!localSeen) {
        localSeen = true;
        send({ type: 'local', us });
      }
      return us;
    },

    takeKey() {
      return queue.shift() || null;
    },

    sleep(waitMs) {
      if (queue.length > 0) return Promise.resolve();
      // The first wait for a key: the start-up screen is complete, and on the view from the
      // last drawing on.
      if (waitMs < 0 && !waited) {
        waited = true;
        send({ type: 'waiting', at: moment() });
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

    charset(codes) {
      charset = Array.from(codes, (code) => String.fromCodePoint(code));
      send({ type: 'charset', codes: Array.from(codes) });
    },

    // A program that runs on hands over its screen several times between two waits: each
    // is only kept, and the view follows once, before the wait or at the next frame.
    screen(cells, row, col, type, isMono, now) {
      latest.set(cells);
      cursorRow = row;
      cursorCol = col;
      cursorType = type;
      mono = isMono !== 0;
      if (now) draw();
      else if (!framePending) framePending = nextFrame(draw);
    },

    // The speaker's changes are placed by the page at the moment of the port write.
    tone(hz) {
      send({ type: 'tone', hz, at: moment() });
    },

    ended(status, fault) {
      ended = true;
      draw();
      send({ type: 'ended', status, fault });
    },
  };

  // The page's requests of tests and tools: the screen's pixels (also as a PNG's address),
  // and a screen drawn as if the host had handed it over.
  const answers = {
    pixels: ({ x, y, width, height }) => Array.from(context.getImageData(x, y, width, height).data),
    png: async () => new FileReaderSync().readAsDataURL(await screen.convertToBlob()),
    show: ({ cells, row, col, cursor, isMono }) => {
      host.screen(Uint16Array.from(cells), row, col, cursor, isMono, 1);
      return true;
    },
  };

  function start(message) {
    setUp(message.look);
    font = new Uint8Array(message.font);
    view = message.canvas;
    steady = message.steady;
    Object.assign(host, { mono: message.mono, trapCheck: message.trapCheck, stdin: message.stdin });
    const off = Math.round(message.clock.date + (moment() - message.clock.at) - Date.now());
    clockOffsetMs = Math.abs(off) < kSameClockMs ? 0 : off;
    setView(message.view);
    const failed = (stage, error) => send({ type: 'failed', stage, detail: String(error?.message ?? error) });
    OrrerixModule({
      orxPage: host,
      print: () => {},
      printErr: (text) => console.error(text),
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(message.module, imports)
          .then((instance) => receive(instance, message.module), (error) => failed('module', error));
        return {};
      },
      onAbort: (what) => failed('abort', what),
    }).then((module) => {
      send({ type: 'running', at: moment() });
      module.callMain(message.words);
    }, (error) => failed('abort', error)).catch((error) => host.ended(-1, String(error)));
  }

  self.onmessage = ({ data }) => {
    switch (data.type) {
      case 'start': return start(data);
      case 'key': return push(data.key);
      case 'view': return setView(data.view);
      case 'steady':
        if (!drawn) return undefined;
        steady = data.on;
        drawn.fill(0xffffffff);
        return draw();
      case 'ask':
        return Promise.resolve(answers[data.what](data))
          .then((value) => send({ type: 'answer', id: data.id, value }));
      default: return undefined;
    }
  };
  send({ type: 'ready' });
})();
