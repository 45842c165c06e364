// The page's replays in Debian's headless Chromium: each kept replay opened with "Open replay" in a page
// at "?fast" gives exactly the transcript kept beside it, which the Linux and Windows builds give too (one
// of them was recorded in the page); a replay opened without it plays at its own pace; and a game played
// in the page by clicks and keys and saved with "Save replay" gives the message lines the page showed, played
// at once by the Linux program, by the Windows program under Wine (when it is given) and in the page.
// Prints "N passed, N failed"; exit 1 on a failure.
// Usage: node replays-test.mjs SITE_DIR CORPUS_DIR LINUX_PROGRAM [WINDOWS_PROGRAM]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve, launchChromium } from './harness.mjs';

const [siteDir, corpusDir, linuxProgram, windowsProgram] = process.argv.slice(2);
if (!siteDir || !corpusDir || !linuxProgram) {
  console.error('usage: node replays-test.mjs SITE_DIR CORPUS_DIR LINUX_PROGRAM [WINDOWS_PROGRAM]');
  process.exit(2);
}
const withWine = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'scripts', 'windows', 'with-wine');

let passed = 0;
let failed = 0;
function check(ok, what) {
  console.log(`${ok ? 'PASS' : 'FAIL'}: ${what}`);
  if (ok) passed++;
  else failed++;
  return ok;
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'brimmock-replays-'));

const server = await serve(siteDir);
const { browser, cleanUp } = await launchChromium();
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 900, height: 800 });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  let printed = [];
  // The message lines the page shows, from the game's log at "?log".
  const shown = [];
  page.on('console', (m) => {
    if (m.type() === 'log') printed.push(m.text());
    const line = /message line \(kind \d\): (.*)$/.exec(m.text());
    if ((m.type() === 'warn' || m.type() === 'warning') && line) shown.push(line[1]);
  });
  const titleUp = () =>
    page
      .waitForFunction(
        () => {
          const c = document.getElementById('canvas');
          return c && !c.hidden && c.width === 480 && c.height === 392;
        },
        { timeout: 60000 },
      )
      .then(
        () => true,
        () => false,
      );
  // Opens a replay file at "?fast" and answers what the game printed up to its final state.
  async function playAtOnce(file) {
    printed = [];
    await (await page.$('#replay-file')).uploadFile(file);
    // Played to its end, or refused.
    const message = () => page.evaluate(() => document.getElementById('message').textContent);
    for (let waited = 0; waited < 60000; waited += 100) {
      if (printed.some((l) => l.startsWith('Final state: ')) || /could not be played/.test(await message())) break;
      await sleep(100);
    }
    return printed.map((l) => l + '\n').join('');
  }

  await page.goto(server.url + 'index.html?fast', { waitUntil: 'load' });
  check(await titleUp(), 'the page shows the title menu');
  const replays = fs
    .readdirSync(corpusDir)
    .filter((f) => f.endsWith('.replay'))
    .sort();
  for (const name of replays) {
    const kept = fs.readFileSync(path.join(corpusDir, name.replace(/\.replay$/, '.transcript')), 'utf8');
    const transcript = await playAtOnce(path.join(corpusDir, name));
    check(
      transcript === kept,
      `${name}: "Open replay" gives the kept transcript (${transcript.split('\n').length - 1} lines)`,
    );
  }
  check(replays.length >= 8, `every kept replay was played (${replays.length})`);

  // A replay that is no replay is refused, and the page says so.
  const broken = path.join(work, 'broken.replay');
  fs.writeFileSync(broken, 'brimmock replay 7\ngame 9\nseed 1\n');
  await playAtOnce(broken);
  const refusal = await page.evaluate(() => document.getElementById('message').textContent);
  check(
    /broken\.replay:1: a replay of format 7/.test(refusal),
    `a replay of another format is refused in the page ("${refusal}")`,
  );

  // A game played in the page and saved; the download plays the same at once in the page and on Linux.
  await page.goto(server.url + 'index.html', { waitUntil: 'load' });
  check(await titleUp(), 'the page starts a game of its own');
  // Without "?fast" a replay is watched at its own pace: the recorded "Start New Game", 3.3 s in, brings the
  // play screen, and the game then goes on by itself.
  await (await page.$('#replay-file')).uploadFile(path.join(corpusDir, 'year-won.replay'));
  const watched = await page
    .waitForFunction(() => document.getElementById('canvas').height === 450, { timeout: 15000 })
    .then(
      () => true,
      () => false,
    );
  check(watched, 'an opened replay plays in the page at its own pace, into the fight');
  await page.goto(server.url + 'index.html?log', { waitUntil: 'load' });
  await titleUp();
  const cdp = await page.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: work });
  const box = await (await page.$('#canvas')).boundingBox();
  await page.mouse.click(box.x + 210, box.y + 230);
  await page.focus('#canvas');
  for (let i = 0; i < 12; i++) {
    await sleep(1000);
    await page.keyboard.press(String(1 + (i % 6)));
  }
  const before = new Set(fs.readdirSync(work));
  // The game plays on while the replay is saved: the file holds the lines shown by then, and not those
  // shown after.
  const shownBefore = shown.slice();
  await page.click('#save-replay');
  let saved = '';
  for (let i = 0; i < 100 && !saved; i++) {
    await sleep(100);
    saved = fs.readdirSync(work).find((f) => !before.has(f) && f.endsWith('.replay')) || '';
  }
  await sleep(200);
  const shownAfter = shown.slice();
  if (check(saved !== '', `"Save replay" downloads the game played (${saved})`)) {
    const file = path.join(work, saved);
    const linux = execFileSync(linuxProgram, ['--replay', file, '--fast'], {
      env: { ...process.env, TMPDIR: work },
    }).toString();
    const lines = linux.split('\n').slice(0, -2);
    const startsWith = (whole, part) => part.every((line, i) => whole[i] === line);
    check(
      shownBefore.length > 3 && startsWith(lines, shownBefore) && startsWith(shownAfter, lines),
      `the Linux program plays the saved replay to the ${lines.length} lines the page showed (${shownBefore.length} to ${shownAfter.length} by the save)`,
    );
    check(/Final state: screen play, year 1996, /.test(linux), 'and ends where the page was: in the fight');
    if (windowsProgram) {
      fs.mkdirSync(path.join(work, 'wine-temp'));
      const windowsPath = (p) => 'Z:' + p.replace(/\//g, '\\');
      const windows = execFileSync(
        withWine,
        ['/usr/lib/wine/wine64', windowsProgram, '--replay', windowsPath(file), '--fast'],
        { env: { ...process.env, TEMP: windowsPath(path.join(work, 'wine-temp')), TMP: '' } },
      )
        .toString()
        .replace(/\r\n/g, '\n');
      check(windows === linux, 'the Windows program under Wine plays the saved replay to the same transcript');
    } else {
      console.log('SKIP: no Windows program given, so the saved replay is not played under Wine');
    }
    await page.goto(server.url + 'index.html?fast', { waitUntil: 'load' });
    await titleUp();
    check((await playAtOnce(file)) === linux, 'the page plays the saved replay to the same transcript as Linux');
  }
  check(errors.length === 0, `no page errors (${errors.join('; ')})`);
} finally {
  await cleanUp();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
