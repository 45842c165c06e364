// Measures the browser build as a player meets it, each figure beside a blank page's in the same run:
// - the files' sizes, raw and as served compressed (Brotli, gzip);
// - the time from navigation to the title menu drawn, on a first visit (nothing cached) and on a second
//   (the service worker's cache), on this machine's loopback and at 10 Mbit/s with 40 ms of latency
//   (medians of five fresh browsers), and at 1 Mbit/s with 40 ms (a first visit, median of three); the
//   bytes each visit took from the server, raw and as sent; what the progress bar showed on the way;
// - the layout shift of a first visit, on this desktop viewport and on a phone's (390x844 at 3, touch);
// - the processor time the page takes while it idles on the title with the music off, on the title with
//   its music, and in a fight with its music; the game's and the synthesizer's WebAssembly memory and the
//   memory of all the browser's processes (their proportional set size), each beside a blank page's;
// - Lighthouse's four scores with its mobile and its desktop presets, medians of LIGHTHOUSE_RUNS fresh
//   browsers each (3 unless told), with the audits that cost points.
// The menu counts as drawn at the first frame the game puts on its canvas whose menu area is the title
// menu's, pixel for pixel (a fingerprint taken from a first, uncounted load), not when the canvas shows.
// Usage: node measure.mjs SITE_DIR [IDLE_SECONDS]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import lighthouse from 'lighthouse';
import desktopConfig from 'lighthouse/core/config/desktop-config.js';
import { serve, launchChromium } from './harness.mjs';

const [siteDir, idleArg] = process.argv.slice(2);
if (!siteDir) {
  console.error('usage: node measure.mjs SITE_DIR [IDLE_SECONDS]');
  process.exit(2);
}
const idleSeconds = Number(idleArg) || 10;
const browsers = Number(process.env.BROWSERS) || 5;
// Both pages settle this long after loading before their idle cost is measured (the game's audio rests
// after a second of silence; a freshly loaded page collects its garbage).
const settleSeconds = Number(process.env.SETTLE_SECONDS) || 10;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const kb = (n) => `${(n / 1024).toFixed(0)} KiB`;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The files, and what they weigh as sent.
console.log('file                                     raw     brotli       gzip');
const total = { raw: 0, br: 0, gz: 0 };
for (const name of fs.readdirSync(siteDir, { recursive: true }).map(String).sort()) {
  const file = path.join(siteDir, name);
  if (!fs.statSync(file).isFile() || /\.(br|gz)$/.test(name)) continue;
  const raw = fs.statSync(file).size;
  const br = fs.existsSync(file + '.br')
    ? fs.statSync(file + '.br').size
    : zlib.brotliCompressSync(fs.readFileSync(file)).length;
  const gz = fs.existsSync(file + '.gz')
    ? fs.statSync(file + '.gz').size
    : zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
  total.raw += raw;
  total.br += br;
  total.gz += gz;
  console.log(`${name.padEnd(34)} ${kb(raw).padStart(10)} ${kb(br).padStart(10)} ${kb(gz).padStart(10)}`);
}
console.log(
  `${'all'.padEnd(34)} ${kb(total.raw).padStart(10)} ${kb(total.br).padStart(10)} ${kb(total.gz).padStart(10)}`,
);

// A build without a service worker (an older one, to compare) has its second visit from the HTTP cache.
const offline = fs.existsSync(path.join(siteDir, 'service-worker.js'));
const viewport = { width: 1100, height: 1100, deviceScaleFactor: 1 };
// The menu's area of the title (buttons and settings), in the game's own pixels.
const menuArea = { x: 130, y: 216, w: 328, h: 130 };

// Watches every frame the game puts on a canvas; window.menuDrawnAt becomes the page's clock (ms since
// navigation) at the first frame whose menu area is the fingerprint's, every fourth pixel each way.
function watchFrames(area, fingerprint) {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  window.menuDrawnAt = null;
  // The amounts the game's progress bar shows ([ms, value, max]) and the layout shift without input.
  window.progressShown = [];
  window.layoutShift = 0;
  new MutationObserver((changes) => {
    for (const change of changes) {
      if (change.target.id === 'progress') {
        window.progressShown.push([
          performance.now(),
          Number(change.target.getAttribute('value')),
          Number(change.target.getAttribute('max')),
        ]);
      }
    }
  }).observe(document, { attributes: true, attributeFilter: ['value'], subtree: true });
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) if (!entry.hadRecentInput) window.layoutShift += entry.value;
  }).observe({ type: 'layout-shift', buffered: true });
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    put.apply(this, args);
    if (window.menuDrawnAt !== null || !fingerprint) return;
    const factor = this.canvas.width / 480;
    if (!Number.isInteger(factor) || this.canvas.height !== 392 * factor) return;
    const data = this.getImageData(area.x * factor, area.y * factor, area.w * factor, area.h * factor).data;
    let at = 0;
    for (let y = 0; y < area.h; y += 4) {
      for (let x = 0; x < area.w; x += 4) {
        const i = (y * factor * area.w * factor + x * factor) * 4;
        for (let c = 0; c < 3; c++) if (Math.abs(data[i + c] - fingerprint[at + c]) > 2) return;
        at += 3;
      }
    }
    window.menuDrawnAt = performance.now();
  };
}

// The menu area's sampled pixels once the title menu stands (a first load that is not counted).
async function takeFingerprint(url) {
  const { browser, cleanUp } = await launchChromium();
  try {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    await page.goto(url + 'index.html', { waitUntil: 'load' });
    await page.waitForFunction(() => window.brimmockPage.fluidSynth !== null, { timeout: 120000 });
    await sleep(3000);
    return await page.evaluate((area) => {
      const c = document.getElementById('canvas');
      const factor = c.width / 480;
      const data = c
        .getContext('2d')
        .getImageData(area.x * factor, area.y * factor, area.w * factor, area.h * factor).data;
      const out = [];
      for (let y = 0; y < area.h; y += 4) {
        for (let x = 0; x < area.w; x += 4) {
          const i = (y * factor * area.w * factor + x * factor) * 4;
          out.push(data[i], data[i + 1], data[i + 2]);
        }
      }
      return out;
    }, menuArea);
  } finally {
    await cleanUp();
  }
}

// One fresh browser: the blank page, the first visit, then (once the service worker keeps every file)
// the second visit. Times in ms; bytes as the server sent them.
async function visits(server, fingerprint, bitsPerSecond, secondVisit = true) {
  const { browser, cleanUp } = await launchChromium();
  try {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    const session = await page.createCDPSession();
    if (bitsPerSecond) {
      await session.send('Network.enable');
      await session.send('Network.emulateNetworkConditions', {
        offline: false,
        latency: 40,
        downloadThroughput: bitsPerSecond / 8,
        uploadThroughput: bitsPerSecond / 8,
      });
    }
    await page.evaluateOnNewDocument(watchFrames, menuArea, fingerprint);
    const loadTime = () => page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd);
    await page.goto(server.url + 'blank.html', { waitUntil: 'load' });
    const blank = await loadTime();

    const visit = async () => {
      const before = { ...server.sent };
      await page.goto(server.url + 'index.html', { waitUntil: 'load' });
      await page.waitForFunction(() => window.menuDrawnAt !== null, { timeout: 120000, polling: 50 });
      const { drawn, progress, shift } = await page.evaluate(() => ({
        drawn: window.menuDrawnAt,
        progress: window.progressShown,
        shift: window.layoutShift,
      }));
      // Everything the visit brings: the music, and the service worker with its cache of every file.
      await page.waitForFunction(
        async (offline) =>
          window.brimmockPage.fluidSynth !== null &&
          (!offline || ((await navigator.serviceWorker.ready).active !== null && (await caches.keys()).length === 1)),
        { timeout: 120000, polling: 200 },
        offline,
      );
      await sleep(500);
      return { drawn, progress, shift, raw: server.sent.raw - before.raw, bytes: server.sent.bytes - before.bytes };
    };
    const first = await visit();
    const second = secondVisit ? await visit() : null;
    return { blank, first, second };
  } finally {
    await cleanUp();
  }
}

// Main-thread busy time (the DevTools "TaskDuration") and the processor time of every Chromium process.
function browserCpuSeconds(pid) {
  const ticks = 100; // clock ticks a second in /proc on Linux (getconf CLK_TCK)
  let sum = 0;
  const children = (p) => {
    try {
      return fs.readFileSync(`/proc/${p}/task/${p}/children`, 'utf8').split(' ').filter(Boolean).map(Number);
    } catch {
      return [];
    }
  };
  const walk = (p) => {
    try {
      const fields = fs.readFileSync(`/proc/${p}/stat`, 'utf8').split(') ')[1].split(' ');
      sum += (Number(fields[11]) + Number(fields[12])) / ticks;
    } catch {
      return;
    }
    for (const c of children(p)) walk(c);
  };
  walk(pid);
  return sum;
}
async function idleCost(browser, page) {
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const busy = async () =>
    (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const pid = browser.process().pid;
  const [task0, cpu0] = [await busy(), browserCpuSeconds(pid)];
  await sleep(idleSeconds * 1000);
  const [task1, cpu1] = [await busy(), browserCpuSeconds(pid)];
  return { main: (task1 - task0) / idleSeconds, all: (cpu1 - cpu0) / idleSeconds };
}

// Proportional set size of every Chromium process, in bytes.
function browserMemory(pid) {
  let sum = 0;
  const walk = (p) => {
    try {
      const pss = /^Pss:\s+(\d+) kB/m.exec(fs.readFileSync(`/proc/${p}/smaps_rollup`, 'utf8'));
      if (pss) sum += Number(pss[1]) * 1024;
      for (const c of fs.readFileSync(`/proc/${p}/task/${p}/children`, 'utf8').split(' ').filter(Boolean))
        walk(Number(c));
    } catch {
      // A process that ended meanwhile counts nothing.
    }
  };
  walk(pid);
  return sum;
}

async function idle(server) {
  const { browser, cleanUp } = await launchChromium();
  try {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    await page.goto(server.url + 'blank.html', { waitUntil: 'load' });
    await sleep(settleSeconds * 1000);
    const blank = await idleCost(browser, page);
    const blankMemory = browserMemory(browser.process().pid);
    await page.goto(server.url + 'index.html', { waitUntil: 'load' });
    await page.waitForFunction(() => window.brimmockPage.fluidSynth !== null, { timeout: 120000 });
    // The first gesture starts the sound and the title music.
    await page.keyboard.press('Shift');
    await page.mouse.move(0, 0);
    await sleep(settleSeconds * 1000);
    const titleMusic = await idleCost(browser, page);
    const memory = await page.evaluate(() => ({
      game: window.brimmockPage.game.HEAPU8.length,
      synth: window.brimmockPage.fluidSynth.HEAPU8.length,
    }));
    memory.all = browserMemory(browser.process().pid);
    // Then the music is switched off with "Music Enabled?".
    const box = await (await page.$('#canvas')).boundingBox();
    const scale = box.width / 480;
    await page.mouse.click(box.x + 312.5 * scale, box.y + 280.5 * scale);
    await page.mouse.move(0, 0);
    await sleep(settleSeconds * 1000);
    const silent = await idleCost(browser, page);
    // On again, and a fight: the year's music, and the fight runs its steps up to the player's turn.
    await page.mouse.click(box.x + 312.5 * scale, box.y + 280.5 * scale);
    await page.mouse.click(box.x + 210.5 * scale, box.y + 230.5 * scale);
    await page.mouse.move(0, 0);
    await sleep(2000);
    const fight = await idleCost(browser, page);
    return { silent, titleMusic, fight, memory, blank, blankMemory };
  } finally {
    await cleanUp();
  }
}

// The layout shift of a first visit on a phone, until the music has come.
async function phoneShift(server) {
  const { browser, cleanUp } = await launchChromium();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await page.evaluateOnNewDocument(watchFrames, menuArea, null);
    await page.goto(server.url + 'index.html', { waitUntil: 'load' });
    await page.waitForFunction(() => window.brimmockPage.fluidSynth !== null, { timeout: 120000 });
    await sleep(1000);
    return await page.evaluate(() => window.layoutShift);
  } finally {
    await cleanUp();
  }
}

// Lighthouse's report on the page with one preset, in a fresh browser: the four scores (of 100), the
// figures behind Performance and the audits that did not pass.
const categories = ['performance', 'accessibility', 'best-practices', 'seo'];
async function lighthouseReport(url, preset) {
  const { browser, cleanUp } = await launchChromium();
  try {
    const port = Number(new URL(browser.wsEndpoint()).port);
    const { lhr } = await lighthouse(
      url,
      { port, output: 'json', logLevel: 'error', onlyCategories: categories },
      preset === 'desktop' ? desktopConfig : undefined,
    );
    const figure = (id) => lhr.audits[id].numericValue;
    return {
      scores: categories.map((c) => Math.round(lhr.categories[c].score * 100)),
      figures: {
        FCP: figure('first-contentful-paint'),
        LCP: figure('largest-contentful-paint'),
        TBT: figure('total-blocking-time'),
        SI: figure('speed-index'),
        CLS: figure('cumulative-layout-shift'),
      },
      failed: categories.flatMap((c) =>
        lhr.categories[c].auditRefs
          .filter((r) => r.weight > 0 && lhr.audits[r.id].score !== null && lhr.audits[r.id].score < 0.9)
          .map((r) => `${r.id} ${lhr.audits[r.id].displayValue || lhr.audits[r.id].score}`),
      ),
    };
  } finally {
    await cleanUp();
  }
}

async function lighthouseScores(url) {
  const runs = Number(process.env.LIGHTHOUSE_RUNS) || 3;
  for (const preset of ['mobile', 'desktop']) {
    const reports = [];
    for (let i = 0; i < runs; i++) reports.push(await lighthouseReport(url, preset));
    const scores = categories.map((_, i) => median(reports.map((r) => r.scores[i])));
    const figures = Object.keys(reports[0].figures).map((name) => {
      const value = median(reports.map((r) => r.figures[name]));
      return `${name} ${name === 'CLS' ? value.toFixed(3) : (value / 1000).toFixed(2) + ' s'}`;
    });
    const failed = [...new Set(reports.flatMap((r) => r.failed))];
    console.log(
      `Lighthouse ${preset}, medians of ${runs}: Performance ${scores[0]}, Accessibility ${scores[1]}, ` +
        `Best Practices ${scores[2]}, SEO ${scores[3]} (Performance ${reports.map((r) => r.scores[0]).join(' ')}; ` +
        `${figures.join(', ')}; below 0.9: ${failed.join(', ') || 'nothing'})`,
    );
  }
}

const server = await serve(siteDir);
try {
  if (process.env.ONLY === 'lighthouse') {
    await lighthouseScores(server.url + 'index.html');
    process.exit(0);
  }
  const fingerprint = await takeFingerprint(server.url);
  const row = (what, game, blank, unit) =>
    console.log(
      `${what.padEnd(48)} ${game.toFixed(unit === 'ms' ? 0 : 4).padStart(9)} ${unit}  blank page ${blank.toFixed(unit === 'ms' ? 0 : 4)} ${unit}  ratio ${(game / blank).toFixed(2)}`,
    );
  const lines = [
    { name: 'on loopback', bits: 0, browsers },
    { name: 'at 10 Mbit/s and 40 ms', bits: 10e6, browsers },
    { name: 'at 1 Mbit/s and 40 ms', bits: 1e6, browsers: Math.min(3, browsers), once: true },
  ];
  const shifts = [];
  for (const line of lines) {
    const runs = [];
    for (let i = 0; i < line.browsers; i++) runs.push(await visits(server, fingerprint, line.bits, !line.once));
    const blank = median(runs.map((r) => r.blank));
    console.log(
      `\n${line.name}, medians of ${line.browsers} fresh browsers ` +
        `(first visits ${runs.map((r) => r.first.drawn.toFixed(0)).join(' ')} ms` +
        `${line.once ? '' : `; second ${runs.map((r) => r.second.drawn.toFixed(0)).join(' ')} ms`})`,
    );
    row('first visit: to the title menu drawn', median(runs.map((r) => r.first.drawn)), blank, 'ms');
    if (!line.once) row('second visit: to the title menu drawn', median(runs.map((r) => r.second.drawn)), blank, 'ms');
    for (const visit of line.once ? ['first'] : ['first', 'second']) {
      const r = runs[0][visit];
      console.log(`${visit} visit: bytes from the server ${kb(r.bytes)} as sent, ${kb(r.raw)} raw`);
    }
    // What the bar showed on the way: how many amounts, and a few of them with their times.
    const shown = runs[0].first.progress;
    const some = shown.filter((_, i) => i % Math.max(1, Math.floor(shown.length / 4)) === 0 || i === shown.length - 1);
    console.log(
      `first visit: the progress bar showed ${shown.length} amounts` +
        (shown.length
          ? `: ${some.map(([at, value, max]) => `${kb(value)} of ${kb(max)} at ${at.toFixed(0)} ms`).join(', ')}`
          : ''),
    );
    shifts.push(...runs.map((r) => r.first.shift));
  }
  console.log('');
  console.log(
    `layout shift of a first visit: ${median(shifts).toFixed(4)} at ${viewport.width}x${viewport.height} (median of ${shifts.length}), ` +
      `${(await phoneShift(server)).toFixed(4)} at 390x844 at 3 with touch; a blank page 0`,
  );
  const { silent, titleMusic, fight, memory, blank, blankMemory } = await idle(server);
  console.log('');
  row('idle on the title, music off: main thread', silent.main, blank.main, 's/s');
  row('idle on the title, music off: all processes', silent.all, blank.all, 's/s');
  row('the title with its music: all processes', titleMusic.all, blank.all, 's/s');
  row('a fight with its music: all processes', fight.all, blank.all, 's/s');
  const mib = (n) => (n / 1048576).toFixed(1);
  console.log(
    `memory with the title's music: the game's WebAssembly ${mib(memory.game)} MiB, the synthesizer's ${mib(memory.synth)} MiB; ` +
      `all processes ${mib(memory.all)} MiB, a blank page ${mib(blankMemory)} MiB (+${mib(memory.all - blankMemory)} MiB)`,
  );
  console.log('');
  await lighthouseScores(server.url + 'index.html');
} finally {
  server.close();
}
