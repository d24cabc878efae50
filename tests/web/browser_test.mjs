// The web edition in the system's Chromium: the start-up and error screens cell for cell
// against the headless host, every menu path by real key events, the trap check, the touch
// key bar on a phone-sized screen and the speaker's tones from the audio graph.
//
//   node tests/web/browser_test.mjs      (after `make web` and the native build)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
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
// first read (an error screen reads no clock, and shows none): its cells, or its cells and
// rows of text with `whole`. `stdin`: bytes on its standard input.
async function referenceFor(page, words, mono, { stdin = null, whole = false } = {}) {
  const us = await page.evaluate(() => window.orrerix.page.firstLocalMicros);
  const instant = new Date(us === null ? kStartMs : us / 1000).toISOString().slice(0, 19);
  const options = [...(mono ? ['--mono'] : []), ...(stdin ? ['--stdin'] : [])];
  const out = execFileSync(reference, [...options, instant, ...words],
                           stdin ? { input: stdin } : {});
  const screen = JSON.parse(out.toString());
  return whole ? screen : screen.cells;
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
        const png = await page.evaluate(() => window.orrerix.png());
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

// F10 and y: the program ends, with what the page says of its end.
async function leave(page) {
  await page.keyboard.press('F10');
  await b.waitForText(page, 'Exit?');
  await page.keyboard.press('KeyY');
  return b.waitForEnd(page);
}

// The page has run the program anew, up to its menu.
async function waitForNewRun(page) {
  await page.waitForFunction(() => window.orrerix && window.orrerix.page.endedWith === null &&
                                   window.orrerix.page.firstWaitAt > 0);
  await b.waitForText(page, 'Real Time Clock');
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
const pixel = (page, x, y) => page.evaluate(
  async ([px, py]) => (await window.orrerix.pixels(px, py, 1, 1)).slice(0, 3), [x, y]);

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
    const looks = await page.evaluate(async (attrs) => {
      const screen = new Uint16Array(2000);
      attrs.forEach((attr, i) => { screen[i] = (attr << 8) | 0x48; });
      await window.orrerix.show(screen, 24, 79, 0x2000, 1);
      return Promise.all(attrs.map(async (attr, i) => {
        const data = await window.orrerix.pixels(i * 8, 0, 8, 16);
        const count = new Map();
        const underline = new Set();
        for (let p = 0; p < 8 * 16; ++p) {
          const rgb = Array.from(data.slice(p * 4, p * 4 + 3)).join();
          count.set(rgb, (count.get(rgb) ?? 0) + 1);
          if (p >> 3 === 14) underline.add(rgb);
        }
        return { count: [...count].sort((x, y) => y[1] - x[1]).map(([rgb]) => rgb),
                 underline: [...underline] };
      }));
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
    const letter = () => page.evaluate(
      async ([r, c]) => (await window.orrerix.pixels(c * 8, r * 16, 8, 16)).join(), [row, col]);
    const first = await letter();
    await page.waitForFunction(
      async ([r, c, was]) => (await window.orrerix.pixels(c * 8, r * 16, 8, 16)).join() !== was,
      [row, col, first], { timeout: 5000 });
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
    await page.waitForFunction(async ([r, c, line, want]) => {
      const data = await window.orrerix.pixels(c * 8, r * 16 + line, 8, 1);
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
    // Tab, which the program has no use for, is the browser's: it leaves the screen.
    for (const key of ['F1', 'Escape', 'Backspace', 'Control+KeyA', 'Control+KeyB', 'F5', 'Tab']) {
      await page.keyboard.press(key);
    }
    const got = Object.fromEntries(await page.evaluate(() => window.prevented));
    assert.deepEqual(got, { F1: true, Escape: true, Backspace: true, ControlLeft: false,
                            KeyA: true, KeyB: true, F5: false, Tab: false });
    assert.notEqual(await page.evaluate(() => document.activeElement.id), 'view');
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
    await leave(page);
    await page.locator('#again').click();
    await waitForNewRun(page);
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
    const canvas = await page.locator('#view').boundingBox();
    assert.ok(canvas.x >= 0 && canvas.x + canvas.width <= 390);
    await assertAccessible(page, 'the key bar');
    const tap = (label) => page.locator('#keys button', { hasText: new RegExp(`^${label}$`) }).tap();
    await tap('F1');
    await b.waitForNoText(page, 'Real Time Clock');
    await tap('Esc');
    await b.waitForText(page, 'Real Time Clock');
    // Enter on a focused key sends it too.
    await page.locator('#keys button', { hasText: /^F10$/ }).focus();
    await page.keyboard.press('Enter');
    await b.waitForText(page, 'Exit?');
    await tap('N');
    await b.waitForText(page, 'F10 Exit');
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

// axe-core's rules over the whole page, run in the page (CDP's evaluation is not held to the
// page's Content-Security-Policy).
const axeSource = readFileSync(join(b.here, 'node_modules/axe-core/axe.min.js'), 'utf8');
async function assertAccessible(page, state) {
  await page.evaluate(axeSource);
  const { passes, violations } = await page.evaluate(async () => {
    const result = await window.axe.run(document);
    return { passes: result.passes.length, violations: result.violations.map(
      (v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`) };
  });
  assert.ok(passes > 10, `axe ran no rules in ${state}`);
  assert.deepEqual(violations, [], `axe in ${state}`);
}

// What the page has announced since `from` (an index into its list).
const announced = (page, from) => page.evaluate((n) => window.orrerix.page.announced.slice(n), from);
const announcedCount = (page) => page.evaluate(() => window.orrerix.page.announced.length);
async function waitForAnnouncement(page, from, needle) {
  await page.waitForFunction(([n, want]) => window.orrerix.page.announced.slice(n)
    .some((text) => text.includes(want)), [from, needle], { timeout: 20000 });
}

describe('the screen as text', () => {
  test('axe finds nothing in each state; what the user acts on is announced, the clock\'s ' +
       'seconds are not', async () => {
    const { context, page, errors } = await open('?gmt=-10&lon=-151.2&bios=0');
    await b.firstWait(page);
    await waitForAnnouncement(page, 0, 'F1 Real Time Clock');
    await assertAccessible(page, 'the form and the menu');
    // The clock: its first second is announced with it, the later ones are not.
    let from = await announcedCount(page);
    await page.keyboard.press('F1');
    await b.waitForNoText(page, 'Real Time Clock');
    const first = await lineWith(page, '20:30:');
    await b.waitForLine(page, '20:30:', first);
    await b.waitForLine(page, '20:30:', await lineWith(page, '20:30:'));
    await page.waitForTimeout(kSettleWaitMs);
    const seconds = (await announced(page, from)).filter((text) => /20:30:/.test(text));
    assert.ok(seconds.length <= 1, JSON.stringify(seconds));
    await assertAccessible(page, 'the clock');
    from = await announcedCount(page);
    await page.keyboard.press('Escape');
    await waitForAnnouncement(page, from, 'Real Time Clock');
    for (const [key, needle, state] of [['F2', 'Month', 'the entry'], ['Escape', 'Real Time Clock', 'the menu'],
                                        ['F10', 'Exit? Y/N', 'the exit prompt']]) {
      from = await announcedCount(page);
      await page.keyboard.press(key);
      await waitForAnnouncement(page, from, needle);
      await assertAccessible(page, state);
    }
    await page.keyboard.press('KeyY');
    await b.waitForEnd(page);
    assert.equal(await page.locator('#ended').getAttribute('role'), 'status');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'again');
    await assertAccessible(page, 'the end notice');
    assert.deepEqual(errors, []);
    await context.close();

    const error = await open('?gmt=25&lon=0&bios=0');
    await b.firstWait(error.page);
    await waitForAnnouncement(error.page, 0, 'GMT Time Offset Greater Than 24 Hours');
    await assertAccessible(error.page, 'an error screen');
    assert.deepEqual(error.errors, []);
    await error.context.close();
  });

  test('the accessibility tree, a selection and Copy screen hold the rows as the terminal ' +
       'shows them', async () => {
    const { context, page, errors } = await open('?gmt=-10&lon=-151.2&bios=0', {
      contextOptions: { viewport: { width: 1280, height: 800 },
                        permissions: ['clipboard-read', 'clipboard-write'] },
    });
    await b.firstWait(page);
    const want = await referenceFor(page, ['-10', '-151.2', '0'], false, { whole: true });
    await page.waitForFunction(() => window.orrerix.text().length === 25);
    assert.deepEqual(await page.evaluate(() => window.orrerix.text()), want.rows);
    // Every line with text is a node of the tree, box lines, arrows and degrees as they are.
    const cdp = await context.newCDPSession(page);
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    const squeeze = (line) => line.replace(/\s+/g, ' ').trim();
    const names = new Set(nodes.filter((n) => n.role?.value === 'StaticText')
      .map((n) => squeeze(n.name?.value ?? '')));
    for (const row of want.rows.map(squeeze).filter((line) => line !== '')) {
      assert.ok(names.has(row), `not in the accessibility tree: ${row}`);
    }
    // A drag from the left edge of one cell to that of another selects from the first to
    // before the second: the text lies over the cells as they are drawn.
    const box = await page.locator('#view').boundingBox();
    const at = (row, col) => [box.x + ((col + 0.2) * box.width) / 80,
                              box.y + ((row + 0.5) * box.height) / 25];
    const [r0, c0, r1, c1] = [9, 11, 20, 43];
    await page.mouse.move(...at(r0, c0));
    await page.mouse.down();
    await page.mouse.move(...at(r1, c1), { steps: 5 });
    await page.mouse.up();
    const selected = await page.evaluate(() => document.getSelection().toString());
    const expected = [want.rows[r0].slice(c0), ...want.rows.slice(r0 + 1, r1),
                      want.rows[r1].slice(0, c1)].join('\n');
    assert.equal(selected, expected);
    // The layer is shown while the selection lasts, and only then.
    const shown = (yes) => yes ===
      (getComputedStyle(document.getElementById('text')).opacity === '1');
    await page.waitForFunction(shown, true);
    await page.evaluate(() => document.getSelection().removeAllRanges());
    await page.waitForFunction(shown, false);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'view');
    await page.locator('#copy-screen').click();
    await page.waitForFunction(() => /copied/.test(document.getElementById('note').textContent));
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()),
                 want.rows.map((row) => row.trimEnd()).join('\n'));
    await page.locator('#copy-link').click();
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), page.url());
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('in a font of other widths than the cells\' every character lies over its cell',
       async () => {
    // A proportional font in the layer's place: most characters get a spacing of their own.
    const serif = () => document.addEventListener('DOMContentLoaded', () => {
      document.getElementById('text').style.fontFamily = 'serif';
    });
    const { context, page, errors } = await open('?gmt=-10&lon=-151.2&bios=0',
                                                 { initScripts: [serif] });
    await b.firstWait(page);
    const want = await referenceFor(page, ['-10', '-151.2', '0'], false, { whole: true });
    await page.waitForFunction(() => window.orrerix.text().length === 25);
    assert.deepEqual(await page.evaluate(() => window.orrerix.text()), want.rows);
    const placed = await page.evaluate(() => {
      const layer = document.getElementById('text');
      const box = layer.getBoundingClientRect();
      const scale = box.width / 640;
      const misplaced = [];
      [...layer.children].forEach((line, row) => {
        const walker = document.createTreeWalker(line, NodeFilter.SHOW_TEXT);
        let col = 0;
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
          for (let i = 0; i < node.data.length; ++i, ++col) {
            const range = document.createRange();
            range.setStart(node, i);
            range.setEnd(node, i + 1);
            const x = (range.getBoundingClientRect().left - box.left) / scale;
            if (Math.abs(x - col * 8) > 0.5) misplaced.push(`(${row},${col}) at ${x.toFixed(2)}`);
          }
        }
      });
      return { spans: layer.querySelectorAll('span').length, misplaced };
    });
    assert.ok(placed.spans > 0);
    assert.deepEqual(placed.misplaced.slice(0, 10), []);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('with reduced motion, and by the switch, blinking stands still and the cursor stays on',
       async () => {
    for (const reducedMotion of ['reduce', 'no-preference']) {
      const { context, page, errors } = await open('?gmt=-10&lon=-151.2&bios=0', {
        contextOptions: { reducedMotion },
      });
      await b.firstWait(page);
      const steady = page.locator('#steady');
      assert.equal(await steady.isChecked(), reducedMotion === 'reduce');
      if (reducedMotion !== 'reduce') {
        await steady.check();
        await page.locator('#view').focus();
      }
      await page.keyboard.press('F10');
      await b.waitForText(page, 'Exit?');
      const lines = await page.evaluate(() => window.orrerix.lines());
      const row = lines.findIndex((line) => line.includes('Exit?'));
      const col = lines[row].indexOf('Exit?');
      // The letter E stays drawn (foreground pixels in its cell) over three blink phases.
      const inked = () => page.evaluate(async ([r, c]) => {
        const data = await window.orrerix.pixels(c * 8, r * 16, 8, 16);
        const colours = new Set();
        for (let i = 0; i < data.length; i += 4) colours.add(data.slice(i, i + 3).join());
        return colours.size;
      }, [row, col]);
      for (let i = 0; i < 4; ++i) {
        assert.equal(await inked(), 2, `the blinking letter is hidden (${reducedMotion})`);
        await page.waitForTimeout(150);
      }
      assert.deepEqual(errors, []);
      await context.close();
    }
  });
});

// Waits past the page's wait before it announces (250 ms), with room to spare.
const kSettleWaitMs = 600;

describe('the keyboard alone', () => {
  test('Tab to the form, change a setting, back to the screen, F10 y, Run again with Enter',
       async () => {
    const { context, page, errors } = await open('?gmt=-10&lon=-151.2&bios=0');
    await b.firstWait(page);
    const focused = () => page.evaluate(() => document.activeElement.name || document.activeElement.id);
    // Keys reach the program only while the screen has focus; Shift+Tab leaves it.
    assert.equal(await focused(), 'view');
    for (let i = 0; i < 20 && (await focused()) !== 'lon'; ++i) await page.keyboard.press('Shift+Tab');
    assert.equal(await focused(), 'lon');
    await page.keyboard.press('F10');
    await page.waitForTimeout(300);
    assert.ok(!(await lineWith(page, 'Exit?')), 'a key reached the program from the form');
    await page.keyboard.press('Control+A');
    await page.keyboard.type('149.62');
    await page.keyboard.press('Enter');
    await page.waitForURL(/\?gmt=-10&lon=149.62&bios=0$/);
    await b.firstWait(page);
    // Space on a button works: the mute switch.
    for (let i = 0; i < 20 && (await focused()) !== 'mute'; ++i) await page.keyboard.press('Tab');
    await page.keyboard.press('Space');
    assert.equal(await page.locator('#mute').getAttribute('aria-pressed'), 'true');
    for (let i = 0; i < 20 && (await focused()) !== 'view'; ++i) await page.keyboard.press('Tab');
    assert.equal(await focused(), 'view');
    await leave(page);
    assert.equal(await focused(), 'again');
    await page.keyboard.press('Enter');
    await waitForNewRun(page);
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('the address and the form', () => {
  const cases = [
    // [query, fields shown, the command, the field changed and its value, the address after]
    { query: '?args=8+149.62+0', fields: ['8', '149.62', '0'], command: 'ORRERIX 8 149.62 0',
      change: ['gmt', '9'], after: '?args=9+149.62+0' },
    { query: '?gmt=8&lon=0&bios=3', fields: ['8', '0', '3'], bios: '3 (no such method)',
      command: 'ORRERIX 8 0 3', change: ['lon', '151'], after: '?gmt=8&lon=151&bios=3' },
    { query: '?gmt=8&lon=149.62', fields: ['8', '149.62', ''], bios: 'none given',
      command: 'ORRERIX 8 149.62', change: ['gmt', '7'], after: '?gmt=7&lon=149.62' },
    // A setting missing before others: the words move up, and the address says so.
    { query: '?lon=5&bios=0&mono=1', address: '?args=5+0&mono=1', fields: ['5', '0', ''],
      command: 'ORRERIX 5 0', change: ['lon', '6'], after: '?args=5+6&mono=1' },
    { query: '?args=8+149.62+0+9', fields: ['8', '149.62', '0'], command: 'ORRERIX 8 149.62 0 9',
      change: ['bios', '1'], after: '?args=8+149.62+1+9' },
  ];
  for (const c of cases) {
    test(`${c.query}: the form shows what runs and keeps every other setting`, async () => {
      const { context, page, errors } = await open(c.query);
      await b.firstWait(page);
      assert.equal(new URL(page.url()).search, c.address ?? c.query);
      const field = (name) => page.locator(`[name=${name}]`);
      assert.deepEqual([await field('gmt').inputValue(), await field('lon').inputValue(),
                        await field('bios').inputValue()], c.fields);
      if (c.bios) {
        assert.equal(await field('bios').evaluate((s) => s.selectedOptions[0].textContent), c.bios);
      }
      assert.equal(await page.locator('#command').textContent(), c.command);
      const [name, value] = c.change;
      if (name === 'bios') {
        await field(name).selectOption(value);
      } else {
        await field(name).fill(value);
        await field(name).press('Enter');
      }
      await page.waitForURL((url) => url.search === c.after);
      await b.firstWait(page);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }

  test('a long command line wraps in the form and never widens the page', async () => {
    const { context, page, errors } = await open(`?args=${'1234567890'.repeat(40)}`, {
      contextOptions: { viewport: { width: 390, height: 844 } },
    });
    await b.firstWait(page);
    assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), 390);
    const label = await page.locator('label').first().boundingBox();
    assert.ok(label.x >= 0 && label.x + label.width <= 390);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('the zone\'s guess takes its standard offset; Use my location fills the longitude',
       async () => {
    // New York in July: four hours behind GMT now, five in standard time (75 degrees west).
    const { context, page, errors } = await open('', {
      startMs: Date.UTC(2025, 6, 4, 16), timezoneId: 'America/New_York',
      contextOptions: { permissions: ['geolocation'],
                        geolocation: { latitude: 40.71, longitude: -74.01 } },
    });
    await b.firstWait(page);
    assert.equal(new URL(page.url()).search, '?gmt=4&lon=75&bios=0');
    await page.locator('#locate').click();
    await page.waitForURL((url) => url.search === '?gmt=4&lon=74.01&bios=0');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('keys= is standard input: the screen equals the native program\'s with the same bytes',
       async () => {
    // F2, 4 July 1990 08:30:15, Esc; F10: the exit prompt over the typed instant.
    const bytes = Buffer.from('\x00\x3c07041990083015\x1b\x00\x44', 'latin1');
    const keys = [...bytes].map((byte) => `%${byte.toString(16).padStart(2, '0').toUpperCase()}`).join('');
    const { context, page, errors } = await open(`?gmt=0&lon=0&bios=0&keys=${keys}`);
    await b.firstWait(page);
    await b.waitForText(page, 'Exit?');
    // The address keeps the bytes as they were written.
    assert.ok(page.url().endsWith(`&keys=${keys}`));
    assertSameScreen(await b.cells(page), await referenceFor(page, ['0', '0', '0'], false,
                                                             { stdin: bytes }));
    // Then the keyboard takes over.
    await page.keyboard.press('KeyY');
    assert.equal((await b.waitForEnd(page)).status, 0);
    assert.deepEqual(errors, []);
    await context.close();
  });
});

// The strokes of the box lines on the page's own pixels (a screenshot, in device pixels):
// across the middle of each cell of a vertical line the width of its stroke, down the middle
// of each of a horizontal line the height, in device pixels, each pixel counted by how far
// its colour has gone from the cell's background to its foreground.
function strokes(page, png, cells) {
  return page.evaluate(async ([data, screen]) => {
    const bytes = Uint8Array.from(atob(data), (ch) => ch.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const shot = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    shot.drawImage(bitmap, 0, 0);
    const ratio = window.devicePixelRatio;
    const box = document.getElementById('view').getBoundingClientRect();
    const cellW = (box.width * ratio) / 80;
    const cellH = (box.height * ratio) / 25;
    const cga = (i) => (i === 6 ? [0xaa, 0x55, 0] : [4, 2, 1].map(
      (bit) => (i & bit ? 0xaa : 0) + (i & 8 ? 0x55 : 0)));
    const measure = (i, across) => {
      const row = Math.floor(i / 80);
      const col = i % 80;
      const fg = cga((screen[i] >> 8) & 15);
      const bg = cga((screen[i] >> 12) & 7);
      const channel = [0, 1, 2].reduce((a, c) => (Math.abs(fg[c] - bg[c]) > Math.abs(fg[a] - bg[a]) ? c : a));
      const x0 = box.left * ratio + col * cellW;
      const y0 = box.top * ratio + row * cellH;
      // The device pixels wholly inside the cell: one at its edge shares its colour with the
      // neighbour's, whose background may differ (the strokes lie well inside).
      const [from, to] = across ? [Math.ceil(x0), Math.floor(x0 + cellW)]
                                : [Math.ceil(y0), Math.floor(y0 + cellH)];
      const line = across
        ? shot.getImageData(from, Math.floor(y0 + cellH / 2), to - from, 1).data
        : shot.getImageData(Math.floor(x0 + cellW / 2), from, 1, to - from).data;
      let sum = 0;
      for (let p = channel; p < line.length; p += 4) {
        sum += Math.min(1, Math.max(0, (line[p] - bg[channel]) / (fg[channel] - bg[channel])));
      }
      return sum;
    };
    const widths = [];
    const heights = [];
    screen.forEach((cell, i) => {
      if ((cell & 0xff) === 0xb3) widths.push(measure(i, true));
      if ((cell & 0xff) === 0xc4) heights.push(measure(i, false));
    });
    return { widths, heights, cellW, cellH };
  }, [png.toString('base64'), cells]);
}

describe('sizes', () => {
  const sizes = [
    { width: 1280, height: 800 }, { width: 1366, height: 657 }, { width: 1280, height: 689 },
    { width: 390, height: 844, phone: true }, { width: 844, height: 390, phone: true },
  ];
  for (const size of sizes) {
    const { width, height, phone } = size;
    test(`${width} x ${height}${phone ? ' at scale 3' : ''}: even strokes, the screen centred in its room`,
         async () => {
      const { context, page, errors } = await open('?gmt=-10&lon=-151.2&bios=0', {
        contextOptions: { viewport: { width, height }, ...(phone ? {
          deviceScaleFactor: 3, isMobile: true, hasTouch: true } : {}) },
      });
      await b.firstWait(page);
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      const png = await page.screenshot({ path: join(artifacts, `size-${width}x${height}.png`) });
      const ratio = phone ? 3 : 1;
      // The vertical line's stroke is two font pixels wide, the horizontal one's one high: each
      // font pixel the screen's scale in device pixels.
      const { widths, heights } = await strokes(page, png, await b.cells(page));
      const { device } = await page.evaluate(() => window.orrerix.page.scale);
      const spread = (values) => Math.max(...values) - Math.min(...values);
      const report = `scale ${device.toFixed(3)}: widths ${Math.min(...widths).toFixed(2)}` +
        `..${Math.max(...widths).toFixed(2)} of ${widths.length}, heights ` +
        `${Math.min(...heights).toFixed(2)}..${Math.max(...heights).toFixed(2)} of ${heights.length}`;
      console.log(`${width} x ${height}: ${report}`);
      assert.ok(widths.length >= 20 && heights.length >= 200, report);
      for (const [values, pixels] of [[widths, 2], [heights, 1]]) {
        assert.ok(spread(values) <= 0.25, report);
        for (const value of values) assert.ok(Math.abs(value - pixels * device) <= 0.25, report);
      }
      const view = await page.locator('#view').boundingBox();
      const stage = await page.locator('#stage').boundingBox();
      // Centred, on whole device pixels, and nothing wider than the window.
      assert.ok(Math.abs(view.x - stage.x - (stage.x + stage.width - view.x - view.width)) <= 1);
      assert.equal(Math.round(view.x * ratio), view.x * ratio);
      assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), width);
      if (phone && width > height) {
        // Held sideways: the keys beside the screen, which takes 90 % of the height.
        assert.ok(view.height >= 0.9 * height, `the screen is ${view.height} of ${height}`);
        const keys = await page.locator('#keys').boundingBox();
        assert.ok(keys.x >= view.x + view.width && keys.x + keys.width <= width);
        assert.ok(keys.y >= 0 && keys.y + keys.height <= height);
      }
      // The end notice does not move the screen.
      await leave(page);
      assert.deepEqual(await page.locator('#view').boundingBox(), view);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});
