// The web edition in the system's Chromium: the start-up and error screens cell for cell
// against the headless host, every menu path by real key events, the trap check, the touch
// key bar on a phone-sized screen and the speaker's tones from the audio graph.
//
//   node tests/web/browser_test.mjs      (after `make web` and the native build)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import * as b from './browser.mjs';

const reference = process.env.ORX_REFERENCE ??
  join(b.root, 'build/tests/web/web_reference_screen');
const artifacts = join(b.root, 'build-web/artifacts');

// 1990-03-15 20:30:07 in Sydney (standard time), where the page runs: an instant of the program's range in
// a zone away from the machine's own.
const kStartMs = Date.UTC(1990, 2, 15, 10, 30, 7);
const kZone = 'Australia/Sydney';

let session;
before(async () => {
  mkdirSync(artifacts, { recursive: true });
  session = await b.launch();
});
after(async () => session && session.close());

// The headless host's screen for the same words, at the local second the page's program
// first read (an error screen reads no clock, and shows none).
async function referenceFor(page, words, mono) {
  const us = await page.evaluate(() => window.orrerix.page.firstLocalMicros);
  const instant = new Date(us === null ? kStartMs : us / 1000).toISOString().slice(0, 19);
  const out = execFileSync(reference, [...(mono ? ['--mono'] : []), instant, ...words]);
  return JSON.parse(out.toString()).cells;
}

function assertSameScreen(got, want) {
  const differ = [];
  for (let i = 0; i < want.length; ++i) {
    if (got[i] !== want[i]) differ.push(`(${Math.floor(i / 80)},${i % 80}) ${got[i]} != ${want[i]}`);
  }
  assert.deepEqual(differ, [], `cells differ:\n${differ.slice(0, 10).join('\n')}\n` +
                   `page:\n${b.text(got).join('\n')}\nheadless:\n${b.text(want).join('\n')}`);
}

async function open(query, options = {}) {
  return b.openPage(session, query, { startMs: kStartMs, timezoneId: kZone, ...options });
}

describe('the screen equals the headless host\'s', () => {
  const cases = [
    { name: 'start-up, colour', query: '?gmt=-10&lon=-151.2&bios=0', words: ['-10', '-151.2', '0'],
      shot: 'web.png' },
    { name: 'start-up, monochrome', query: '?gmt=-10&lon=-151.2&bios=2&mono=1',
      words: ['-10', '-151.2', '2'], mono: true, shot: 'web-mono.png' },
    { name: 'usage screen', query: '?gmt=8&lon=149.62', words: ['8', '149.62'],
      needle: 'Syntax: ORRERIX [gmt offset] [longitude] [bios]' },
    { name: 'offset error', query: '?gmt=24.5&lon=0&bios=0', words: ['24.5', '0', '0'],
      needle: 'GMT Time Offset Greater Than 24 Hours' },
    { name: 'longitude error', query: '?gmt=8&lon=-400&bios=0', words: ['8', '-400', '0'],
      needle: 'Site Longitude Greater Than 360 Degrees' },
    { name: 'output method error', query: '?gmt=8&lon=0&bios=3', words: ['8', '0', '3'],
      needle: 'Non Valid BIOS Mode Selected.' },
    { name: 'four words from the raw tail', query: '?args=8+149.62+0+9', words: ['8', '149.62', '0', '9'],
      needle: 'Syntax: ORRERIX' },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const { context, page, errors } = await open(c.query, {
        contextOptions: { viewport: { width: 800, height: 600 } },
      });
      await b.firstWait(page);
      const got = await b.cells(page);
      assertSameScreen(got, await referenceFor(page, c.words, c.mono));
      if (c.needle) {
        assert.ok(b.text(got).join('\n').includes(c.needle));
        // Any key leaves an error screen through the exit sequence, with the status of an
        // argument error.
        await page.keyboard.press('KeyX');
        assert.equal((await b.waitForEnd(page)).status, 2);
      }
      if (c.shot) {
        // The canvas's own pixels: 640 x 400, whatever the page's scale.
        const png = await page.evaluate(() => document.getElementById('screen').toDataURL());
        writeFileSync(join(artifacts, c.shot), Buffer.from(png.split(',')[1], 'base64'));
      }
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});

// The Sun panel's arrow beside a label: column 6 of the window, five after the label's
// first letter.
function arrowBeside(lines, label) {
  const row = lines.findIndex((line) => line.includes(label));
  return { row, col: lines[row].indexOf(label) + 5 };
}

// The line of the screen that holds `needle`.
async function lineWith(page, needle) {
  return (await page.evaluate(() => window.orrerix.lines())).find((l) => l.includes(needle));
}

describe('the menu by real key events', () => {
  test('F1 runs the clock, its seconds advance, Esc returns to the menu', async () => {
    const { context, page, errors } = await open('?gmt=-10&lon=-151.2&bios=0');
    await b.firstWait(page);
    await page.keyboard.press('F1');
    await b.waitForNoText(page, 'Real Time Clock');
    const first = await lineWith(page, '20:30:');
    // The seconds move on within a generous deadline.
    await b.waitForLine(page, '20:30:', first);
    await page.keyboard.press('Escape');
    await b.waitForText(page, 'Real Time Clock');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('F2 takes a typed instant; the Sun\'s arrows show where it went', async () => {
    const { context, page, errors } = await open('?gmt=-10&lon=-151.2&bios=0');
    await b.firstWait(page);
    await page.keyboard.press('F2');
    await b.waitForText(page, 'Month');
    // Month, day, year, hour, minute, second: each field typed full moves to the next.
    await page.keyboard.type('062120251530');
    await page.keyboard.type('45');
    await page.keyboard.press('Escape');
    await b.waitForText(page, 'June 21, 2025');
    await b.waitForText(page, '15:30:45');
    await b.waitForText(page, 'Real Time Clock');
    const screen = await b.cells(page);
    const lines = b.text(screen);
    // From March to June the Sun climbs north and moves away: declination and distance
    // up, size down.
    const char = ({ row, col }) => screen[row * 80 + col] & 0xff;
    assert.equal(char(arrowBeside(lines, 'Dec:')), 24);
    assert.equal(char(arrowBeside(lines, 'AU:')), 24);
    assert.equal(char(arrowBeside(lines, 'Size:')), 25);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('F10 then n returns to the menu; F10 then y ends the program', async () => {
    const { context, page, errors } = await open('?gmt=-10&lon=-151.2&bios=0');
    await b.firstWait(page);
    await page.keyboard.press('F10');
    await b.waitForText(page, 'Exit?');
    await page.keyboard.press('KeyN');
    await b.waitForText(page, 'F10 Exit');
    assert.ok(!(await lineWith(page, 'Exit?')));
    await page.keyboard.press('F10');
    await b.waitForText(page, 'Exit?');
    await page.keyboard.press('KeyY');
    assert.deepEqual(await b.waitForEnd(page), { status: 0, fault: '' });
    assert.equal(await page.locator('#ended').isVisible(), true);
    assert.match(await page.locator('#ended-text').textContent(), /The program has ended\./);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('the trap check: traps work across yields, an untrapped error shows its message',
       async () => {
    const { context, page, errors } = await open('?selftest=trap');
    await b.waitForText(page, 'press a key');
    await page.keyboard.press('Enter');
    assert.deepEqual(await b.waitForEnd(page), { status: 255, fault: '' });
    const all = b.text(await b.cells(page)).join('\n');
    assert.ok(all.includes('Trapped -258'), all);
    assert.ok(all.includes('Untrapped error : SyLongJmp (-257)'), all);
    assert.match(await page.locator('#ended-text').textContent(), /status 255/);
    assert.deepEqual(errors, []);
    await context.close();
  });
});

// The canvas's pixel at (x, y) as [r, g, b].
const pixel = (page, x, y) => page.evaluate(([px, py]) => Array.from(
  document.getElementById('screen').getContext('2d').getImageData(px, py, 1, 1).data.slice(0, 3)),
  [x, y]);

describe('the canvas', () => {
  // The monochrome adapter's rules as the terminal host applies them (cell_style_test.cpp):
  // an 'H' in each attribute, [attribute, character's shade, background's, underlined].
  test('monochrome attributes look as they do in the terminal', async () => {
    const dark = [0, 0, 0];
    const normal = [0xaa, 0xaa, 0xaa];
    const intense = [0xff, 0xff, 0xff];
    const cases = [
      [0x07, normal, dark, false], [0x0f, intense, dark, false], [0x01, normal, dark, true],
      [0x09, intense, dark, true], [0x70, dark, normal, false], [0x00, dark, dark, false],
      [0x08, dark, dark, false],
      // Plain text: underline only on black, reverse only with a black character, and
      // nothing shown only on black.
      [0x11, normal, dark, false], [0x71, normal, dark, false], [0x77, normal, dark, false],
      [0x10, normal, dark, false],
    ];
    const { context, page, errors } = await open('?gmt=8&lon=0&bios=3&mono=1');
    await b.firstWait(page);
    await page.keyboard.press('KeyX');
    await b.waitForEnd(page);
    // With the program ended nothing draws over the cells handed to the page here.
    const looks = await page.evaluate((attrs) => {
      const screen = new Uint16Array(2000);
      attrs.forEach((attr, i) => { screen[i] = (attr << 8) | 0x48; });
      window.orrerix.page.screen(screen, 24, 79, 0x2000, 1, 1);
      const canvas = document.getElementById('screen').getContext('2d');
      return attrs.map((attr, i) => {
        const data = canvas.getImageData(i * 8, 0, 8, 16).data;
        const count = new Map();
        const underline = new Set();
        for (let p = 0; p < 8 * 16; ++p) {
          const rgb = Array.from(data.slice(p * 4, p * 4 + 3)).join();
          count.set(rgb, (count.get(rgb) ?? 0) + 1);
          if (p >> 3 === 14) underline.add(rgb);
        }
        return { count: [...count].sort((x, y) => y[1] - x[1]).map(([rgb]) => rgb),
                 underline: [...underline] };
      });
    }, cases.map(([attr]) => attr));
    cases.forEach(([attr, fg, bg, under], i) => {
      const want = fg.join() === bg.join() ? [bg.join()] : [bg.join(), fg.join()];
      const name = `attribute ${attr.toString(16)}`;
      assert.deepEqual(looks[i].count, want, `${name}: background, then character`);
      assert.deepEqual(looks[i].underline, [(under ? fg : bg).join()], `${name}: underline`);
    });
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('blank cells in the palette\'s colours, a blinking prompt, the cursor by its shape',
       async () => {
    const { context, page, errors } = await open('?gmt=-10&lon=-151.2&bios=0');
    await b.firstWait(page);
    // The colour adapter's colours as [r, g, b], from the page's look.js (screen_look.h's,
    // whose values the terminal's tmux test pins).
    const colours = await page.evaluate(() => window.orrerixLook.colours);
    const cga = (i) => colours[i];
    const screen = await b.cells(page);
    const seen = new Set();
    for (let i = 0; i < screen.length; ++i) {
      if ((screen[i] & 0xff) !== 0x20) continue;
      const bg = (screen[i] >> 12) & 7;
      if (seen.has(bg)) continue;
      seen.add(bg);
      assert.deepEqual(await pixel(page, (i % 80) * 8 + 3, Math.floor(i / 80) * 16 + 7), cga(bg));
    }
    // "Exit?" blinks: its first letter's pixels come and go at the adapter's rate.
    await page.keyboard.press('F10');
    await b.waitForText(page, 'Exit?');
    const lines = await page.evaluate(() => window.orrerix.lines());
    const row = lines.findIndex((line) => line.includes('Exit?'));
    const col = lines[row].indexOf('Exit?');
    const letter = () => page.evaluate(([r, c]) => Array.from(
      document.getElementById('screen').getContext('2d').getImageData(c * 8, r * 16, 8, 16).data)
      .join(), [row, col]);
    const first = await letter();
    await page.waitForFunction(([r, c, was]) => Array.from(
      document.getElementById('screen').getContext('2d').getImageData(c * 8, r * 16, 8, 16).data)
      .join() !== was, [row, col, first], { timeout: 5000 });
    await page.keyboard.press('KeyN');
    await b.waitForText(page, 'F10 Exit');
    // The fields of F2 show the normal cursor: the lines of its shape in the cell under it.
    await page.keyboard.press('F2');
    await b.waitForText(page, 'Month');
    await page.waitForFunction(() => (window.orrerix.cursor().type & 0x2000) === 0);
    const cursor = await page.evaluate(() => window.orrerix.cursor());
    const start = (cursor.type >> 8) & 0x1f;
    const end = cursor.type & 0x1f;
    assert.ok(start <= end && end < 8, `cursor type ${cursor.type.toString(16)}`);
    // The cursor blinks: at its on phase the line at its start is the cell's foreground,
    // all eight pixels of it.
    const cell = (await b.cells(page))[cursor.row * 80 + cursor.col];
    const fg = cga((cell >> 8) & 15).join();
    await page.waitForFunction(([r, c, line, want]) => {
      const data = document.getElementById('screen').getContext('2d')
        .getImageData(c * 8, r * 16 + line, 8, 1).data;
      for (let x = 0; x < 8; ++x) {
        if (Array.from(data.slice(x * 4, x * 4 + 3)).join() !== want) return false;
      }
      return true;
    }, [cursor.row, cursor.col, start * 2, fg], { timeout: 5000 });
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('the keys the program needs are kept from the browser', async () => {
    const { context, page, errors } = await open('?gmt=-10&lon=-151.2&bios=0');
    await b.firstWait(page);
    await page.evaluate(() => {
      window.prevented = [];
      window.addEventListener('keydown', (e) => window.prevented.push([e.code, e.defaultPrevented]));
    });
    for (const key of ['F1', 'Escape', 'Tab', 'Backspace', 'Control+KeyA', 'Control+KeyB', 'F5']) {
      await page.keyboard.press(key);
    }
    const got = Object.fromEntries(await page.evaluate(() => window.prevented));
    assert.deepEqual(got, { F1: true, Escape: true, Tab: true, Backspace: true, ControlLeft: false,
                            KeyA: true, KeyB: true, F5: false });
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('without a query the form runs the zone\'s settings; a change reloads with it',
       async () => {
    const { context, page, errors } = await open('');
    await b.firstWait(page);
    // Sydney is ten hours ahead of GMT in March 1990: -10 hours, 150 degrees east.
    assert.equal(await page.locator('#command').textContent(), 'ORRERIX -10 -150 0');
    assertSameScreen(await b.cells(page), await referenceFor(page, ['-10', '-150', '0']));
    // Once loaded the page needs no server.
    await context.setOffline(true);
    await page.keyboard.press('F10');
    await b.waitForText(page, 'Exit?');
    await context.setOffline(false);
    await page.locator('input[name=lon]').fill('149.62');
    await page.locator('input[name=lon]').press('Enter');
    await page.waitForURL(/\?gmt=-10&lon=149.62&bios=0$/);
    await b.firstWait(page);
    assert.equal(await page.locator('#command').textContent(), 'ORRERIX -10 149.62 0');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('after the end the page runs the program again', async () => {
    const { context, page, errors } = await open('?gmt=-10&lon=-151.2&bios=0');
    await b.firstWait(page);
    await page.keyboard.press('F10');
    await b.waitForText(page, 'Exit?');
    await page.keyboard.press('KeyY');
    await b.waitForEnd(page);
    await page.locator('#again').click();
    await page.waitForFunction(() => window.orrerix && window.orrerix.page.endedWith === null &&
                                     window.orrerix.page.firstWaitAt > 0);
    await b.waitForText(page, 'Real Time Clock');
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('a phone', () => {
  test('the key bar fits 390 x 844 and drives the menu by taps', async () => {
    const { context, page, errors } = await open('?gmt=-10&lon=-151.2&bios=0', {
      contextOptions: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                        isMobile: true, hasTouch: true },
    });
    await b.firstWait(page);
    const bar = page.locator('#keys');
    assert.equal(await bar.isVisible(), true);
    const boxes = await page.locator('#keys button').evaluateAll((buttons) => buttons.map(
      (button) => { const r = button.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom, button.textContent]; }));
    assert.equal(boxes.length, 27);
    for (const [left, top, right, bottom, label] of boxes) {
      assert.ok(left >= 0 && right <= 390 && bottom <= 844, `${label} is off the screen`);
      assert.ok(right - left >= 30 && bottom - top >= 40, `${label} is too small to tap`);
    }
    const canvas = await page.locator('#screen').boundingBox();
    assert.ok(canvas.x >= 0 && canvas.x + canvas.width <= 390);
    const tap = (label) => page.locator('#keys button', { hasText: new RegExp(`^${label}$`) }).tap();
    await tap('F1');
    await b.waitForNoText(page, 'Real Time Clock');
    await tap('Esc');
    await b.waitForText(page, 'Real Time Clock');
    await tap('F10');
    await b.waitForText(page, 'Exit?');
    await tap('Y');
    assert.equal((await b.waitForEnd(page)).status, 0);
    assert.deepEqual(errors, []);
    await context.close();
  });
});

// Records every scheduled value of the audio graph's parameters, with the parameter's
// default, which tells a frequency (440) from a gain (1).
const kAudioLog = `(() => {
  window.audioLog = [];
  for (const name of ['setValueAtTime', 'linearRampToValueAtTime']) {
    const real = AudioParam.prototype[name];
    AudioParam.prototype[name] = function (value, time) {
      window.audioLog.push({ name, param: this.defaultValue, value, time });
      return real.call(this, value, time);
    };
  }
})();`;

describe('the speaker', () => {
  test('the menu tone: 1193182 / 1331 Hz for five hundredths', async () => {
    const { context, page, errors } = await open('?gmt=-10&lon=-151.2&bios=0',
                                                 { initScripts: [kAudioLog] });
    await b.firstWait(page);
    // The first gesture starts the sound; entering the menu again sounds its tone. The
    // clock flushes the keys typed before it runs, so Esc waits for it.
    await page.keyboard.press('F1');
    await b.waitForNoText(page, 'Real Time Clock');
    await page.waitForFunction(() => window.orrerix.outputGain() !== null);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.audioLog.filter((e) => e.param === 1).length >= 4,
                               null, { timeout: 20000 }).catch(async (error) => {
      const state = await page.evaluate(() => [window.audioLog, window.orrerix.lines().slice(0, 6),
                                               window.orrerix.outputGain()]);
      throw new Error(`${error.message}: ${JSON.stringify(state)}`);
    });
    const log = await page.evaluate(() => window.audioLog);
    const gates = log.filter((e) => e.param === 1 && e.name === 'setValueAtTime');
    const frequency = log.find((e) => e.param === 440).value;
    // The library's divisor for a nominal 1000 Hz is 1331000 / 1000.
    assert.ok(Math.abs(frequency - 1193182 / 1331) < 1e-6, `frequency ${frequency}`);
    // On (from 0), then off (from the level): the length between them. Five hundredths
    // are counted on the DOS clock, which moves in ticks of 5.5 hundredths: the tone ends
    // at the first tick whose time is five hundredths on from that of the tick it started
    // in, from a moment to two ticks later.
    assert.equal(gates[0].value, 0);
    assert.equal(gates[1].value, 0.2);
    const length = gates[1].time - gates[0].time;
    assert.ok(length > 0 && length <= 0.115, `length ${length}`);
    // The mute switch silences the output.
    assert.equal(await page.evaluate(() => window.orrerix.outputGain()), 1);
    await page.locator('#mute').click();
    assert.equal(await page.locator('#mute').getAttribute('aria-pressed'), 'true');
    assert.equal(await page.evaluate(() => window.orrerix.outputGain()), 0);
    assert.deepEqual(errors, []);
    await context.close();
  });
});
