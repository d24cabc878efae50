// The page as a site in the system's Chromium: installable, working with no network after
// one visit (the service worker), a new build replacing the old files, a plain sentence for
// each file that fails to load and for a page opened from a file, and the same page from
// another static server than ours.
//
//   node --test tests/web/hosting_test.mjs      (after `make web`)
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { brotliCompressSync, gzipSync } from 'node:zlib';
import { after, before, describe, test } from 'node:test';

import { chromium } from 'playwright-core';

import * as b from './browser.mjs';
import { serve } from '../../web/serve.mjs';

const kQuery = '?gmt=8&lon=149.62&bios=0';
// Content-Security-Policy violations are errors of the page like any other.
const kViolations = `document.addEventListener('securitypolicyviolation', (event) =>
  console.error('CSP violation: ' + event.violatedDirective + ' ' + event.blockedURI));`;

let browser;
before(async () => {
  browser = await chromium.launch(b.chromiumOptions());
});
after(async () => browser && browser.close());

// A server of its own for a test that takes it away; `dir` is served.
async function site(dir = b.siteDir) {
  const server = await serve(dir, 0);
  return {
    base: `http://127.0.0.1:${server.address().port}/`,
    stop() {
      if (!server.listening) return;
      server.close();
      server.closeAllConnections();
    },
  };
}

// A page in a context of its own, with every request it or its worker makes and every error.
async function visit(base, query = kQuery, contextOptions = {}) {
  const context = await browser.newContext({ timezoneId: 'UTC', ...contextOptions });
  await context.addInitScript(kViolations);
  const requests = [];
  context.on('request', (request) => requests.push(request.url()));
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await page.goto(base + query);
  return { context, page, errors, requests };
}

const panels = async (page) => {
  await b.firstWait(page);
  await b.waitForText(page, 'Julian: ');
};

// The worker of this build controls the page and has kept its files.
async function kept(page) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
                             { timeout: 20000 });
  return page.evaluate(() => caches.keys());
}

// Waits (generously) until the origin's caches are those named.
async function cachesBecome(page, names) {
  const deadline = Date.now() + 20000;
  for (;;) {
    const now = await page.evaluate(() => caches.keys());
    if (JSON.stringify(now) === JSON.stringify(names) || Date.now() > deadline) {
      assert.deepEqual(now, names);
      return;
    }
    await new Promise((done) => setTimeout(done, 100));
  }
}

const cacheName = (dir) => /const kCache = '([^']+)'/.exec(readFileSync(join(dir, 'sw.js'), 'utf8'))[1];

describe('install and offline', () => {
  test('after one visit it loads, reloads, runs again and takes a setting with no network',
       async () => {
    const host = await site();
    const { context, page, errors, requests } = await visit(host.base);
    try {
      await panels(page);
      assert.deepEqual(await kept(page), [cacheName(b.siteDir)]);
      host.stop();
      await assert.rejects(fetch(host.base), 'the server is still there');

      await page.reload();
      await panels(page);

      // A changed setting reloads the page with the new command line.
      await page.locator('input[name="gmt"]').fill('9');
      await page.locator('input[name="gmt"]').dispatchEvent('change');
      await page.waitForURL(/gmt=9/);
      await panels(page);

      await page.focus('#view');
      await page.keyboard.press('F10');
      await b.waitForText(page, 'Y/N');
      await page.keyboard.press('KeyY');
      await b.waitForEnd(page);
      await Promise.all([page.waitForEvent('load'), page.click('#again')]);
      await panels(page);

      assert.deepEqual(errors, []);
      assert.deepEqual(requests.filter((url) => !url.startsWith(host.base)), [],
                       'a request left the origin');
      // Nothing kept but the worker's files.
      const state = await context.storageState();
      assert.deepEqual(state.cookies, []);
      assert.ok(state.origins.every((origin) => origin.localStorage.length === 0));
      assert.deepEqual(await page.evaluate(() => indexedDB.databases()), []);
      assert.deepEqual(await page.evaluate(() => caches.keys()), [cacheName(b.siteDir)]);
    } finally {
      host.stop();
      await context.close();
    }
  });

  test('a new build replaces the old files on the next visit', async () => {
    const dir = mkdtempSync(join(tmpdir(), 'orx-site-'));
    cpSync(b.siteDir, dir, { recursive: true });
    const host = await site(dir);
    const { context, page, errors } = await visit(host.base);
    try {
      await panels(page);
      assert.deepEqual(await kept(page), [cacheName(dir)]);
      // The next build: a changed script, and the worker with the new name that the build
      // gives it, each with its compressed copies.
      const change = (name, edit) => {
        const text = edit(readFileSync(join(dir, name), 'utf8'));
        writeFileSync(join(dir, name), text);
        writeFileSync(join(dir, `${name}.gz`), gzipSync(text));
        writeFileSync(join(dir, `${name}.br`), brotliCompressSync(text));
      };
      change('page.js', (text) => `${text}\n// the next build\n`);
      change('sw.js', (text) => text.replace(/const kCache = '[^']+'/,
                                             "const kCache = 'orrerix-next-build'"));
      await page.goto(host.base + kQuery);
      await cachesBecome(page, ['orrerix-next-build']);
      host.stop();
      await page.reload();
      await panels(page);
      assert.ok((await page.evaluate(() => fetch('page.js').then((r) => r.text())))
        .includes('// the next build'));
      assert.deepEqual(errors, []);
    } finally {
      host.stop();
      await context.close();
      rmSync(dir, { recursive: true, force: true });
    }
  });

  test('Chromium reports no installability error, and the icons are what they say', async () => {
    // Installing needs a profile of its own: the contexts of a launched browser are
    // incognito, where nothing installs.
    const host = await site();
    const profile = mkdtempSync(join(tmpdir(), 'orx-profile-'));
    const context = await chromium.launchPersistentContext(profile, b.chromiumOptions());
    try {
      const page = context.pages()[0] ?? await context.newPage();
      await page.goto(host.base + kQuery);
      await panels(page);
      await kept(page);
      const cdp = await context.newCDPSession(page);
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, []);
      const manifest = await cdp.send('Page.getAppManifest');
      assert.deepEqual(manifest.errors, []);
      const { icons } = JSON.parse(manifest.data);
      assert.ok(icons.some((icon) => icon.purpose === 'maskable'));
      for (const icon of icons) {
        const size = await page.evaluate((src) => new Promise((done, fail) => {
          const image = new Image();
          image.onload = () => done(`${image.naturalWidth}x${image.naturalHeight}`);
          image.onerror = fail;
          image.src = src;
        }), icon.src);
        assert.equal(size, icon.sizes, icon.src);
      }
    } finally {
      host.stop();
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    }
  });
});

describe('loading and its failures', () => {
  let host;
  before(async () => {
    host = await site();
  });
  after(() => host?.stop());

  const kTryAgain = /Reload the page; if it fails again, the server lacks the file/;
  const cases = [
    { name: 'the font missing', file: 'cp437-8x16.bin', reply: { status: 404 },
      says: /^The screen's font \(cp437-8x16\.bin\) did not load: the server answered 404/ },
    { name: 'the font cut short', file: 'cp437-8x16.bin', reply: { body: Buffer.alloc(100) },
      says: /^The screen's font \(cp437-8x16\.bin\) is damaged: 100 bytes instead of 4096/ },
    { name: 'the loader missing', file: 'orrerix.js', reply: { status: 404 },
      says: /^The program's loader \(orrerix\.js\) did not load\./ },
    { name: 'the module missing', file: 'orrerix.wasm', reply: { status: 404 },
      says: /^The program's module \(orrerix\.wasm\) did not load: the server answered 404/ },
    { name: 'the module damaged', file: 'orrerix.wasm',
      reply: { body: 'no module', contentType: 'application/wasm' },
      says: /^The program's module \(orrerix\.wasm\) is damaged or not one this browser runs/ },
    { name: 'the server gone', file: 'orrerix.wasm', reply: null,
      says: /^The program's module \(orrerix\.wasm\) could not be fetched: .*Check the connection/,
      tryAgain: false },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      // No worker: the routes see every request.
      const context = await browser.newContext({ serviceWorkers: 'block' });
      try {
        await context.route(`**/${c.file}`, (route) => (c.reply ? route.fulfill(c.reply)
                                                                 : route.abort()));
        const page = await context.newPage();
        await page.goto(host.base + kQuery);
        const note = page.locator('#load-note[role="alert"]');
        await note.waitFor({ timeout: 20000 });
        const text = await note.textContent();
        assert.match(text, c.says);
        if (c.tryAgain !== false) assert.match(text, kTryAgain);
        assert.doesNotMatch(await page.locator('body').innerText(), /ASSERTIONS|TypeError|Aborted/);
      } finally {
        await context.close();
      }
    });
  }

  test('opened from a file, it says to serve the folder, and how', async () => {
    const context = await browser.newContext();
    try {
      const page = await context.newPage();
      await page.goto(pathToFileURL(join(b.siteDir, 'index.html')).href);
      const note = page.locator('#load-note[role="alert"]');
      await note.waitFor({ timeout: 20000 });
      assert.match(await note.textContent(),
                   /opened from a file.*Serve its folder over HTTP.*python3 -m http\.server.*http:\/\/localhost:8000\//);
    } finally {
      await context.close();
    }
  });

  test('a slow load says that it is loading, until the program runs', async () => {
    const context = await browser.newContext({ serviceWorkers: 'block' });
    try {
      let release;
      const held = new Promise((done) => { release = done; });
      await context.route('**/orrerix.wasm', async (route) => {
        await held;
        await route.continue();
      });
      const page = await context.newPage();
      await page.goto(host.base + kQuery);
      const note = page.locator('#load-note[role="status"]');
      await note.waitFor({ timeout: 20000 });
      assert.match(await note.textContent(), /^Loading/);
      release();
      await panels(page);
      assert.equal(await page.locator('#load-note').count(), 0);
    } finally {
      await context.close();
    }
  });
});

describe('any static host', () => {
  test('the folder served by python3 -m http.server runs, and installs its worker', async () => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
                                     '--directory', b.siteDir],
                         { stdio: ['ignore', 'pipe', 'pipe'] });
    try {
      const port = await new Promise((done, fail) => {
        let out = '';
        server.stdout.on('data', (chunk) => {
          out += chunk;
          const found = /port (\d+)/.exec(out);
          if (found) done(Number(found[1]));
        });
        server.on('exit', (code) => fail(new Error(`python3 -m http.server exited: ${code}`)));
      });
      const base = `http://127.0.0.1:${port}/`;
      const { context, page, errors } = await visit(base);
      try {
        await panels(page);
        assert.deepEqual(await kept(page), [cacheName(b.siteDir)]);
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    } finally {
      server.kill();
    }
  });
});
