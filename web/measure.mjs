// Measures the browser build against a blank page in the same headless Chromium run: the sizes of its
// files (raw and gzipped), the time from navigation to the title menu, and the processor time the page
// takes while it idles on the title with the music off. Prints each figure and its ratio to the blank page.
// Usage: node measure.mjs SITE_DIR [IDLE_SECONDS]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { serve, launchChromium } from './harness.mjs';

const [siteDir, idleArg] = process.argv.slice(2);
if (!siteDir) {
  console.error('usage: node measure.mjs SITE_DIR [IDLE_SECONDS]');
  process.exit(2);
}
const idleSeconds = Number(idleArg) || 10;
// Both pages settle this long after loading before they are measured (the game's audio rests after a
// second of silence; a freshly loaded page collects its garbage).
const settleSeconds = Number(process.env.SETTLE_SECONDS) || 10;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const kb = (n) => `${(n / 1024).toFixed(0)} KiB`;

console.log('file                      raw        gzipped');
for (const name of fs.readdirSync(siteDir).sort()) {
  const file = path.join(siteDir, name);
  if (!fs.statSync(file).isFile()) continue;
  const bytes = fs.readFileSync(file);
  console.log(`${name.padEnd(24)} ${kb(bytes.length).padStart(10)} ${kb(zlib.gzipSync(bytes, { level: 9 }).length).padStart(10)}`);
}

// Main-thread busy time (the DevTools "TaskDuration") and the processor time of every Chromium process.
function browserCpuSeconds(pid) {
  const ticks = 100; // clock ticks a second in /proc on Linux (getconf CLK_TCK)
  let total = 0;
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
      total += (Number(fields[11]) + Number(fields[12])) / ticks;
    } catch {
      return;
    }
    for (const c of children(p)) walk(c);
  };
  walk(pid);
  return total;
}
async function idleCost(browser, page) {
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const busy = async () => (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const pid = browser.process().pid;
  const [task0, cpu0] = [await busy(), browserCpuSeconds(pid)];
  await sleep(idleSeconds * 1000);
  const [task1, cpu1] = [await busy(), browserCpuSeconds(pid)];
  return { main: (task1 - task0) / idleSeconds, all: (cpu1 - cpu0) / idleSeconds };
}

const server = await serve(siteDir);
const { browser, cleanUp } = await launchChromium();
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1100, height: 1100 });

  let t = Date.now();
  await page.goto(server.url + 'blank.html', { waitUntil: 'load' });
  const blankLoad = Date.now() - t;
  await sleep(settleSeconds * 1000);
  const blankIdle = await idleCost(browser, page);

  t = Date.now();
  await page.goto(server.url + 'index.html', { waitUntil: 'load' });
  await page.waitForFunction(() => {
    const c = document.getElementById('canvas');
    return !c.hidden && c.width === 480 && c.height === 392;
  }, { timeout: 60000, polling: 20 });
  const titleLoad = Date.now() - t;

  // The first gesture starts the sound; then the music is switched off with "Music Enabled?".
  await page.keyboard.press('Shift');
  const box = await (await page.$('#canvas')).boundingBox();
  const scale = box.width / 480;
  await page.mouse.click(box.x + 312.5 * scale, box.y + 280.5 * scale);
  await page.mouse.move(0, 0);
  await sleep(settleSeconds * 1000);
  const gameIdle = await idleCost(browser, page);

  const row = (what, game, blank, unit) =>
    console.log(`${what.padEnd(44)} ${game.toFixed(unit === 'ms' ? 0 : 4).padStart(9)} ${unit}  blank page ${blank.toFixed(unit === 'ms' ? 0 : 4)} ${unit}  ratio ${(game / blank).toFixed(2)}`);
  row('load to the title menu', titleLoad, blankLoad, 'ms');
  row('idle on the title, music off: main thread', gameIdle.main, blankIdle.main, 's/s');
  row('idle on the title, music off: all processes', gameIdle.all, blankIdle.all, 's/s');
} finally {
  await cleanUp();
  server.close();
}
