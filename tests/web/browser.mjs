// What the browser test and the figures share: the system's Chromium driven by
// playwright-core, the page served on 127.0.0.1, a clock that starts at a chosen instant,
// and the page's screen read back through its test hook.
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { serve } from '../../web/serve.mjs';

export const here = fileURLToPath(new URL('.', import.meta.url));
export const root = resolve(here, '../..');
export const siteDir = process.env.ORX_WEB_DIR ?? join(root, 'build-web/web');

// Chromium as this machine runs it: no GPU, no network of its own, and a fresh profile,
// which playwright makes for every launch (it passes --user-data-dir itself). The sandbox
// needs user namespaces that a root process in a container does not get.
export function chromiumOptions() {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update',
                '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return { executablePath: process.env.ORX_CHROMIUM ?? '/usr/bin/chromium', args, headless: true };
}

export async function launch() {
  const browser = await chromium.launch(chromiumOptions());
  const server = await serve(siteDir, 0);
  const base = `http://127.0.0.1:${server.address().port}/`;
  return {
    browser,
    base,
    async close() {
      await browser.close();
      server.close();
    },
  };
}

// Replaces the page's Date before its scripts run: it reads `startMs` when the page loads
// and runs on in real time from there.
export function clockScript(startMs) {
  return `(() => {
    const RealDate = Date;
    const realNow = RealDate.now.bind(RealDate);
    const base = realNow();
    const now = () => ${startMs} + (realNow() - base);
    class PageDate extends RealDate {
      constructor(...args) { if (args.length === 0) super(now()); else super(...args); }
      static now() { return now(); }
    }
    window.Date = PageDate;
  })();`;
}

// A new context (fresh page state) with the clock and zone given, opened at `query`.
export async function openPage(session, query, options = {}) {
  const { startMs = null, timezoneId = 'UTC', contextOptions = {}, initScripts = [] } = options;
  const context = await session.browser.newContext({ timezoneId, ...contextOptions });
  if (startMs !== null) await context.addInitScript(clockScript(startMs));
  for (const script of initScripts) await context.addInitScript(script);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await page.goto(session.base + query);
  return { context, page, errors };
}

// Waits until the program waits for a key for the first time: its first screen is drawn.
export async function firstWait(page) {
  await page.waitForFunction(() => window.orrerix && window.orrerix.page.firstWaitAt > 0,
                             null, { timeout: 20000 });
}

export const cells = (page) => page.evaluate(() => window.orrerix.cells());

// The screen as 25 lines of text, ASCII as it is and other characters as '?', from the
// cells the page's hook gave.
export function text(screen) {
  const lines = [];
  for (let row = 0; row < 25; ++row) {
    let line = '';
    for (let col = 0; col < 80; ++col) {
      const ch = screen[row * 80 + col] & 0xff;
      line += ch >= 0x20 && ch < 0x7f ? String.fromCharCode(ch) : ch === 0 ? ' ' : '?';
    }
    lines.push(line);
  }
  return lines;
}

// Waits (generously) until a line of the canvas includes `want` and is not `other`. The
// test is a fixed function, not one made from a string in the page: the page's
// Content-Security-Policy forbids that.
export async function waitForLine(page, want, other = null, timeout = 20000) {
  await page.waitForFunction(
    ([needle, not]) => window.orrerix.lines().some((line) => line.includes(needle) && line !== not),
    [want, other], { timeout });
}

export const waitForText = (page, needle) => waitForLine(page, needle);
export const waitForNoText = (page, needle) =>
  page.waitForFunction((want) => !window.orrerix.lines().some((line) => line.includes(want)),
                       needle, { timeout: 20000 });

export async function waitForEnd(page) {
  await page.waitForFunction(() => window.orrerix.page.endedWith !== null, null,
                             { timeout: 20000 });
  return page.evaluate(() => window.orrerix.page.endedWith);
}
