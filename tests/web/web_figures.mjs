// The web edition's figures in headless Chromium: the page's weight as sent with gzip and
// with brotli, the time from navigation to the panels drawn (also over a slow link), the
// main thread's load and the timers while the menu waits for a key, the clock's redraws
// against the browser clock's seconds, and how soon a key is answered on the canvas.
//
//   node tests/web/web_figures.mjs       (FIGURE_SECONDS: the idle window, 30 unless set)
import { existsSync, statSync } from 'node:fs';
import { join } from 'node:path';

import * as b from './browser.mjs';

const kIdleSeconds = Number(process.env.FIGURE_SECONDS ?? 30);
const kClockSeconds = 10;
const kLoads = 9;
const kKeys = 20;
const kQuery = '?gmt=8&lon=149.62&bios=0';
// The slow link: 1.6 Mbit/s each way, 150 ms a round trip.
const kSlowBitsPerSecond = 1.6e6;
const kSlowLatencyMs = 150;
const kSlowLoads = 3;

// Counts the page's timers and frames, and logs every frame of the view with the page
// clock's time and the browser clock's.
const kProbe = `(() => {
  const probe = window.probe = { timers: 0, frames: 0, draws: [], keys: [] };
  const wrap = (name, count) => {
    const real = window[name];
    window[name] = function (...args) { count(); return real.apply(this, args); };
  };
  wrap('setTimeout', () => { probe.timers += 1; });
  wrap('setInterval', () => { probe.timers += 1; });
  wrap('requestAnimationFrame', () => { probe.frames += 1; });
  // Every frame the page's worker draws, at its moment on the page's clock and with the
  // browser clock's time, through the page's hook, set as soon as the page is there.
  let page = null;
  Object.defineProperty(window, 'orrerix', { configurable: true, get: () => page, set(value) {
    page = value;
    value.page.onFrame = ({ at, date }) => {
      // Whether the four panels' values are on the view once this frame is drawn.
      if (!probe.panelsAt) {
        const all = value.lines().join('\\n');
        if (/Julian: \\d/.test(all) && /AU: +\\d/.test(all) && /LST: +\\d/.test(all)) {
          probe.panelsAt = at;
        }
      }
      probe.draws.push({ at, date });
    };
  } });
  // A key's moment, seen before the page's own handler, and the start of the frame after
  // the next one: what is drawn before it is on the canvas in the next frame.
  window.addEventListener('keydown', (event) => {
    const key = { at: event.timeStamp, frame: 0 };
    probe.keys.push(key);
    requestAnimationFrame(() => requestAnimationFrame(() => { key.frame = performance.now(); }));
  }, true);
})();`;

const median = (values) => {
  const sorted = [...values].sort((x, y) => x - y);
  return sorted[Math.floor(sorted.length / 2)];
};
const fixed = (value, digits = 1) => value.toFixed(digits);

// Everything the page and its worker load on a first visit, as the server sends it: the
// build's .gz or .br copy of a file where there is one (the icons are PNG, compressed
// already).
async function pageWeight(session) {
  const context = await session.browser.newContext();
  const urls = new Set();
  context.on('request', (request) => urls.add(request.url().replace(/[?#].*/, '')));
  const page = await context.newPage();
  await page.goto(session.base + kQuery);
  await b.firstWait(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForLoadState('networkidle');
  const weight = { gzip: 0, br: 0, files: [] };
  for (const url of urls) {
    if (!url.startsWith(session.base)) throw new Error(`a request beyond the page's files: ${url}`);
    const path = new URL(url).pathname;
    const file = join(b.siteDir, path.endsWith('/') ? `${path}index.html` : path);
    const size = (suffix) => (existsSync(file + suffix) ? statSync(file + suffix) : statSync(file)).size;
    weight.gzip += size('.gz');
    weight.br += size('.br');
    weight.files.push(`${path} ${size('.gz')}/${size('.br')}`);
  }
  weight.cookies = (await context.cookies()).length;
  await context.close();
  return weight;
}

// Navigation to the panels over a slow link (DevTools' network emulation), on first visits
// and on the visit after each, which the service worker answers.
async function slowLink(session) {
  const first = [];
  const next = [];
  for (let i = 0; i < kSlowLoads; ++i) {
    const context = await session.browser.newContext();
    await context.addInitScript(kProbe);
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: kSlowLatencyMs, downloadThroughput: kSlowBitsPerSecond / 8,
      uploadThroughput: kSlowBitsPerSecond / 8,
    });
    await page.goto(session.base + kQuery);
    await b.firstWait(page);
    first.push(await page.evaluate(() => window.probe.panelsAt));
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
                               { timeout: 60000 });
    await page.reload();
    await b.firstWait(page);
    next.push(await page.evaluate(() => window.probe.panelsAt));
    await context.close();
  }
  return { first, next };
}

// From navigation (the origin of the page's clock) to the panels' values on the canvas,
// and to the whole start-up screen (the menu is shown after its tone).
async function timeToPanels(session) {
  const panels = [];
  const startup = [];
  for (let i = 0; i < kLoads; ++i) {
    const { context, page } = await b.openPage(session, kQuery, { initScripts: [kProbe] });
    await b.firstWait(page);
    panels.push(await page.evaluate(() => window.probe.panelsAt));
    startup.push(await page.evaluate(() => window.orrerix.page.startupDrawnAt));
    await context.close();
  }
  return { panels, startup };
}

async function threadSeconds(cdp) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  const value = (name) => metrics.find((m) => m.name === name).value;
  return { tasks: value('TaskDuration'), cpu: value('ThreadTime') };
}

async function idleMenu(session) {
  const { context, page } = await b.openPage(session, kQuery, { initScripts: [kProbe] });
  await b.firstWait(page);
  await page.waitForTimeout(1000); // the start-up tone's wait and the first frames are over
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const before = await page.evaluate(() => ({ ...window.probe, draws: window.probe.draws.length }));
  const busy0 = (await threadSeconds(cdp)).tasks;
  const t0 = Date.now();
  await new Promise((done) => setTimeout(done, kIdleSeconds * 1000));
  const busy1 = (await threadSeconds(cdp)).tasks;
  const seconds = (Date.now() - t0) / 1000;
  const after = await page.evaluate(() => ({ ...window.probe, draws: window.probe.draws.length }));
  await context.close();
  return {
    busy: (busy1 - busy0) / seconds,
    timers: after.timers - before.timers,
    frames: after.frames - before.frames,
    draws: after.draws - before.draws,
    seconds,
  };
}

async function clock(session) {
  const { context, page } = await b.openPage(session, kQuery, { initScripts: [kProbe] });
  await b.firstWait(page);
  await page.keyboard.press('F1');
  await page.waitForTimeout(1500); // the clock settles to a second at a time
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const from = await page.evaluate(() => performance.now());
  const busy0 = (await threadSeconds(cdp)).tasks;
  await page.waitForTimeout(kClockSeconds * 1000);
  const busy1 = (await threadSeconds(cdp)).tasks;
  const draws = (await page.evaluate(() => window.probe.draws)).filter((d) => d.at >= from);
  await context.close();
  const late = draws.map((d) => d.date % 1000);
  return { perSecond: draws.length / kClockSeconds, late, busy: (busy1 - busy0) / kClockSeconds };
}

// The main thread's time of the page beside that of a minimal page in the same browser: in
// the clock against a page that writes one line of text a second, in the menu against a
// blank page. Each page has a browser context, and so a window, of its own: two pages of one
// context read apart even when they are copies of the same page, the one in front some 25 %
// more. Each round opens both, lets the start-up settle, then takes both pages' time over a
// few windows; the rounds take turns in which page opens first. Each order's figure is the
// median of its windows' ratios (a one-off in a window, the engine collecting the start-up's
// garbage some seconds after the load, does not stand for the steady state), and the figure
// is the geometric mean of the two orders'. The same is done with the minimal page on both
// sides, which shows what the harness reads for two equal pages. Beside the time in tasks,
// the main thread's CPU time.
const kMinimal = `<!DOCTYPE html><title>minimal</title><p id="line"></p><script>
  const line = document.getElementById('line');
  const tick = () => { line.textContent = new Date().toTimeString().slice(0, 8);
                       setTimeout(tick, 1000 - (Date.now() % 1000)); };
  tick();
</script>`;
const kBlank = '<!DOCTYPE html><title>blank</title>';
const kSideRounds = 4;
const kSideWindows = 10;
const kSideWindowSeconds = 4;
const kSideSettleMs = 5000;

// `what`: 'clock' or 'menu' for the page; 'control' or 'blank' for the minimal page or the
// blank one in its place, beside another of it.
async function sideBySide(session, what) {
  const windows = [];
  for (let round = 0; round < kSideRounds; ++round) {
    const context = await session.browser.newContext({ timezoneId: 'UTC' });
    const otherContext = await session.browser.newContext({ timezoneId: 'UTC' });
    const openOther = async () => {
      const other = await otherContext.newPage();
      await other.setContent(what === 'menu' || what === 'blank' ? kBlank : kMinimal);
      return other;
    };
    const otherFirst = round % 2 === 1 ? await openOther() : null;
    const page = await context.newPage();
    if (what === 'control' || what === 'blank') {
      await page.setContent(what === 'blank' ? kBlank : kMinimal);
    } else {
      await page.goto(session.base + kQuery);
      await b.firstWait(page);
      if (what === 'clock') await page.keyboard.press('F1');
    }
    const other = otherFirst ?? await openOther();
    await page.waitForTimeout(kSideSettleMs); // the start-up's tone, announcement and frames
    const sessions = await Promise.all([page, other].map(async (p) => {
      const cdp = await p.context().newCDPSession(p);
      await cdp.send('Performance.enable');
      return cdp;
    }));
    let before = await Promise.all(sessions.map(threadSeconds));
    for (let w = 0; w < kSideWindows; ++w) {
      await page.waitForTimeout(kSideWindowSeconds * 1000);
      const after = await Promise.all(sessions.map(threadSeconds));
      const share = (key, i) => (after[i][key] - before[i][key]) / kSideWindowSeconds;
      windows.push({ ours: share('tasks', 0), theirs: share('tasks', 1),
                     oursCpu: share('cpu', 0), theirsCpu: share('cpu', 1), order: round % 2 });
      before = after;
    }
    await Promise.all([context.close(), otherContext.close()]);
  }
  const byOrder = (ratio) => [0, 1].map((order) => median(windows
    .filter((w) => w.order === order).map(ratio)));
  const balanced = ([first, second]) => Math.sqrt(first * second);
  const tasks = byOrder((w) => w.ours / w.theirs);
  const cpu = byOrder((w) => w.oursCpu / w.theirsCpu);
  const sum = (key) => windows.reduce((total, w) => total + w[key], 0);
  return {
    seconds: kSideRounds * kSideWindows * kSideWindowSeconds,
    ratio: balanced(tasks),
    byOrder: tasks,
    cpuRatio: balanced(cpu),
    ours: median(windows.map((w) => w.ours)),
    theirs: median(windows.map((w) => w.theirs)),
    sumRatio: sum('ours') / sum('theirs'),
    ratios: windows.map((w) => fixed(w.ours / w.theirs, 2)),
  };
}

async function keys(session) {
  const { context, page } = await b.openPage(session, kQuery, { initScripts: [kProbe] });
  await b.firstWait(page);
  await page.waitForTimeout(500);
  const results = [];
  for (let i = 0; i < kKeys; ++i) {
    // F10 shows the exit prompt, n takes it away: each key changes the screen.
    const key = i % 2 === 0 ? 'F10' : 'KeyN';
    const count = await page.evaluate(() => window.probe.keys.length);
    await page.keyboard.press(key);
    await page.waitForFunction((n) => {
      const k = window.probe.keys[n];
      return k && k.frame > 0 && window.probe.draws.some((d) => d.at >= k.at);
    }, count);
    results.push(await page.evaluate((n) => {
      const k = window.probe.keys[n];
      const drawn = window.probe.draws.find((d) => d.at >= k.at).at;
      return { latency: drawn - k.at, nextFrame: drawn < k.frame };
    }, count));
    await page.waitForTimeout(300); // the menu's tone after n
  }
  await context.close();
  return results;
}

const session = await b.launch();
try {
  const weight = await pageWeight(session);
  console.log(`page weight: gzip ${weight.gzip} bytes, ${fixed(weight.gzip / 1024)} KB; brotli ` +
              `${weight.br} bytes, ${fixed(weight.br / 1024)} KB (gzip/brotli: ` +
              `${weight.files.join(', ')}); cookies ${weight.cookies}`);
  const times = await timeToPanels(session);
  console.log(`navigation to the panels drawn: median ${fixed(median(times.panels))} ms, max ` +
              `${fixed(Math.max(...times.panels))} ms over ${kLoads} loads; to the start-up ` +
              `screen with its menu: median ${fixed(median(times.startup))} ms`);
  const slow = await slowLink(session);
  console.log(`over ${kSlowBitsPerSecond / 1e6} Mbit/s and ${kSlowLatencyMs} ms: navigation to ` +
              `the panels ${fixed(median(slow.first))} ms (median), at most ` +
              `${fixed(Math.max(...slow.first))} ms over ${kSlowLoads} first visits; ` +
              `${fixed(median(slow.next))} ms on the next (from the service worker)`);
  const idle = await idleMenu(session);
  console.log(`menu, ${fixed(idle.seconds)} s: main thread busy ${fixed(idle.busy * 100, 3)} %, ` +
              `timers ${idle.timers}, animation frames ${idle.frames}, redraws ${idle.draws}`);
  const c = await clock(session);
  console.log(`clock, ${kClockSeconds} s: ${fixed(c.perSecond, 2)} redraws a second, drawn ` +
              `${median(c.late)} ms (median) and at most ${Math.max(...c.late)} ms after the ` +
              `browser clock's second; main thread busy ${fixed(c.busy * 100, 2)} %`);
  for (const [what, name, other] of [['clock', 'clock', 'a page writing a line a second'],
                                     ['control', 'that page', 'another of it'],
                                     ['menu', 'menu', 'a blank page'],
                                     ['blank', 'a blank page', 'another']]) {
    const side = await sideBySide(session, what);
    console.log(`${name} beside ${other}, ${kSideRounds} rounds of ${kSideWindows} windows of ` +
                `${kSideWindowSeconds} s in turned order: main thread ${fixed(side.ratio, 2)} x ` +
                `in tasks (${fixed(side.byOrder[0], 2)} x with the page opened first, ` +
                `${fixed(side.byOrder[1], 2)} x with the other first: each the median of its ` +
                `windows' ratios), ${fixed(side.cpuRatio, 2)} x in CPU time; busy ` +
                `${fixed(side.ours * 100, 3)} % against ${fixed(side.theirs * 100, 3)} % ` +
                `(medians), ${fixed(side.sumRatio, 2)} x over all ${side.seconds} s; windows ` +
                `${side.ratios.join(' ')}`);
  }
  const k = await keys(session);
  const latencies = k.map((r) => r.latency);
  console.log(`keys: answered on the canvas ${fixed(median(latencies))} ms (median), at most ` +
              `${fixed(Math.max(...latencies))} ms after the key event; in the next animation ` +
              `frame ${k.filter((r) => r.nextFrame).length} of ${k.length}`);
} finally {
  await session.close();
}
