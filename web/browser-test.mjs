// Plays Brimmock's browser build in Debian's headless Chromium over the DevTools protocol: the loading's
// progress, the title, the first gesture that starts the sound, the links, a year fought to its decision,
// a year lost to the game-over screen, the way back to the title through the window's close, Tab on to the
// page's own controls and the end of the program; then every screen whole on viewports from a phone to a
// 4K monitor and short laptop windows, with a year played by taps 10 px off centre on three phones; the
// music tried again when the server comes back; a new build deployed during a fight; and a second visit
// with the server gone that plays a year from the service worker's cache.
// Prints "N passed, N failed"; exit 1 on a failure.
// Usage: node browser-test.mjs SITE_DIR REFERENCE_DIR [SHOTS_DIR]
//   REFERENCE_DIR holds the desktop's screens (brimmock-snapshots), for comparing texts pixel by pixel.
import crypto from 'node:crypto';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { serve, launchChromium, readPng } from './harness.mjs';

const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

const [siteDir, referenceDir, shotsDir] = process.argv.slice(2);
if (!siteDir || !referenceDir) {
  console.error('usage: node browser-test.mjs SITE_DIR REFERENCE_DIR [SHOTS_DIR]');
  process.exit(2);
}
if (shotsDir) fs.mkdirSync(shotsDir, { recursive: true });

let passed = 0;
let failed = 0;
function check(ok, what) {
  console.log(`${ok ? 'PASS' : 'FAIL'}: ${what}`);
  if (ok) passed++;
  else failed++;
  return ok;
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Places in game pixels, from the window's design.
const at = {
  startNewGame: [210, 230],
  instructions: [210, 296],
  exitGame: [210, 328],
  musicEnabled: [312, 280],
  homePage: [150, 366],
  mail: [326, 366],
  message: { x: 17, y: 313, w: 447, h: 30 },
  linksStrip: { x: 0, y: 360, w: 480, h: 32 },
  yearNumber: { x: 64, y: 368, w: 40, h: 16 },
  tryAgain: { x: 320, y: 392, w: 68, h: 16 },
  dodge: [268, 400],
  recovery: [276, 424],
  kick: [345, 424],
  powerKick: [395, 424],
};
// The texts of the title (the menu and its settings, the links strip) and of the player's turn (the
// play-by-play line, the move list, the year and the captions, but not the score or the life bars, which
// a turn of Morvane's before may have changed): they must be the desktop's pixel for pixel.
const titleTexts = [
  { x: 130, y: 216, w: 328, h: 130 },
  { x: 0, y: 360, w: 480, h: 32 },
];
const turnTexts = [
  { x: 16, y: 312, w: 449, h: 32 },
  { x: 0, y: 360, w: 176, h: 40 },
  { x: 233, y: 360, w: 247, h: 40 },
  { x: 0, y: 400, w: 56, h: 26 },
  { x: 234, y: 400, w: 246, h: 26 },
  { x: 0, y: 426, w: 480, h: 24 },
];
// The message line's background for each kind of message.
const kinds = {
  announcement: [255, 255, 255],
  player: [224, 224, 255],
  morvane: [255, 224, 224],
  flash: [240, 240, 240],
};

// A copy of the site as the next build would be: its game's script and its page marked, its service
// worker's version made anew from its files, as the build makes it. Returns its folder and version.
function nextBuild(dir) {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'brimmock-next-'));
  fs.cpSync(dir, copy, { recursive: true });
  for (const name of ['brimmock.js', 'index.html', 'service-worker.js']) {
    for (const packed of ['.br', '.gz']) fs.rmSync(path.join(copy, name + packed), { force: true });
  }
  fs.appendFileSync(path.join(copy, 'brimmock.js'), "\nwindow.brimmockBuild = 'next';\n");
  const page = path.join(copy, 'index.html');
  fs.writeFileSync(
    page,
    fs
      .readFileSync(page, 'utf8')
      .replace('<meta charset="utf-8">', '<meta charset="utf-8">\n<meta name="build" content="next">'),
  );
  const worker = path.join(copy, 'service-worker.js');
  const source = fs.readFileSync(worker, 'utf8');
  const files = JSON.parse(/const files = JSON\.parse\('(.*)'\);/.exec(source)[1]);
  const digest = crypto.createHash('sha256');
  for (const name of files)
    digest.update(Buffer.concat([Buffer.from(name), Buffer.from([0]), fs.readFileSync(path.join(copy, name))]));
  const version = digest.digest('hex').slice(0, 16);
  fs.writeFileSync(worker, source.replace(/const version = '[0-9a-f]+';/, `const version = '${version}';`));
  return { dir: copy, version };
}

// Where the game lies in the page, in device pixels, with the factor it is drawn at, the viewport's size
// and how far the page scrolls or pans.
const layout = (page) =>
  page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    const ratio = window.devicePixelRatio;
    const root = document.documentElement;
    return {
      factor: c.width / 480,
      width: c.width,
      height: c.height,
      shownWidth: r.width * ratio,
      shownHeight: r.height * ratio,
      left: r.left * ratio,
      top: r.top * ratio,
      right: r.right * ratio,
      bottom: r.bottom * ratio,
      ratio,
      viewWidth: root.clientWidth * ratio,
      viewHeight: window.innerHeight * ratio,
      scrolled: [window.scrollX, window.scrollY],
      overhang: root.scrollWidth - root.clientWidth,
    };
  });
const near = (a, b) => Math.abs(a - b) < 0.5;
// The screen lies whole inside the viewport, unscrolled, and the page cannot pan sideways.
const whole = (l) =>
  l.left >= -0.5 &&
  l.top >= -0.5 &&
  l.right <= l.viewWidth + 0.5 &&
  l.bottom <= l.viewHeight + 0.5 &&
  l.scrolled[0] === 0 &&
  l.scrolled[1] === 0 &&
  l.overhang <= 0;
// How the game is drawn and shown for the screen it is on (its height in game pixels): with a mouse, at the
// largest whole factor at which its tallest screen (480x450) fits, one canvas pixel to one device pixel,
// or where none fits at 1x shown smaller, its tallest screen filling the viewport's width or height. On a
// touch screen it fills the room the touch row leaves (the width, or the height beside the row), drawn at
// the next whole factor up. The browser lays out sizes in 64ths of a CSS pixel (784 device pixels at ratio
// 3 become 783.98) and paints them snapped to whole device pixels.
function drawnAsItShould(l, touch, gameHeight) {
  const tallest = (l.shownHeight * 450) / gameHeight;
  const fills = near(l.shownWidth, l.viewWidth) || Math.abs(l.top + tallest - l.viewHeight) < 1;
  if (!whole(l) || !Number.isInteger(l.factor)) return false;
  if (touch) return fills && l.width >= l.shownWidth - 0.5 && l.width - 480 < l.shownWidth;
  const largest = Math.min(Math.floor(Math.round(l.viewWidth) / 480), Math.floor(Math.round(l.viewHeight) / 450));
  if (largest < 1) return l.factor === 1 && fills;
  return l.factor === largest && near(l.shownWidth, l.width) && near(l.shownHeight, l.height);
}
const describe = (l) =>
  `${l.width}x${l.height} at ${l.factor}x, shown ${l.shownWidth.toFixed(2)}x${l.shownHeight.toFixed(2)} ` +
  `at ${l.left.toFixed(1)},${l.top.toFixed(1)} in ${l.viewWidth.toFixed(0)}x${l.viewHeight.toFixed(0)} device pixels` +
  `${l.scrolled[0] || l.scrolled[1] ? `, scrolled ${l.scrolled}` : ''}${l.overhang > 0 ? `, ${l.overhang} px to pan` : ''}`;

// Each line the game shows, from its diagnostic log (?log), and the layout shift the page has made
// without input, counted as the browser counts it.
function watchPage(page) {
  const lines = [];
  page.on('console', (m) => {
    const shown = /^brimmock: message line \(kind \d+\): (.*)$/.exec(m.text());
    if (shown) lines.push(shown[1]);
  });
  return {
    lines,
    setUp: () =>
      page.evaluateOnNewDocument(() => {
        window.layoutShift = 0;
        new PerformanceObserver((list) => {
          for (const entry of list.getEntries()) if (!entry.hadRecentInput) window.layoutShift += entry.value;
        }).observe({ type: 'layout-shift', buffered: true });
      }),
  };
}

// The touch row's controls where the page shows them, in CSS pixels: label, and box.
const touchTargets = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll('#controls > *')].map((e) => {
      const r = e.getBoundingClientRect();
      return {
        label: (e.querySelector('[aria-label]') || e).getAttribute('aria-label'),
        x: r.left,
        y: r.top,
        w: r.width,
        h: r.height,
      };
    }),
  );
// Every target at least 44x44 CSS pixels, inside the viewport, and none over another.
async function fingerSized(page) {
  const targets = await touchTargets(page);
  const view = await page.evaluate(() => [document.documentElement.clientWidth, window.innerHeight]);
  const small = targets.filter(
    (t) => t.w < 44 || t.h < 44 || t.x < 0 || t.y < 0 || t.x + t.w > view[0] || t.y + t.h > view[1],
  );
  const overlapping = targets.some((a, i) =>
    targets.some((b, j) => i < j && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h),
  );
  return {
    ok: targets.length > 0 && small.length === 0 && !overlapping,
    text:
      targets.map((t) => `${t.label} ${t.w.toFixed(0)}x${t.h.toFixed(0)}`).join(', ') +
      (overlapping ? ', some overlapping' : ''),
  };
}
// A tap 10 CSS pixels off the centre of the control with this label, in the direction given.
async function tapOffCentre(page, label, [dx, dy]) {
  const target = (await touchTargets(page)).find((t) => t.label === label);
  if (!target) return false;
  await page.touchscreen.tap(target.x + target.w / 2 + dx, target.y + target.h / 2 + dy);
  return true;
}
const offCentre = [
  [10, 0],
  [0, 10],
  [-10, 0],
  [0, -10],
  [10, 10],
  [-10, -10],
];

// A year played by taps on the touch row, each 10 pixels off its target's centre in turn: every tap must
// choose the move it was aimed at. Kick and Power-Kick in turn win most years; a lost one counts as played.
async function yearByTaps(name, page, lines) {
  const moves = ['Kick', 'Power-Kick'];
  const wrong = [];
  let taps = 0;
  const deadline = Date.now() + 5 * 60 * 1000;
  let seen = lines.length;
  while (Date.now() < deadline) {
    const latest = lines.slice(seen);
    if (latest.some((l) => l.includes('Bonus Points'))) break;
    if ((await touchTargets(page)).some((t) => t.label === 'Try Again')) break;
    if (lines[lines.length - 1] !== "It's Your Turn. Select Your Attack.") {
      await sleep(100);
      continue;
    }
    const move = moves[taps % 2];
    const before = lines.length;
    await tapOffCentre(page, move, offCentre[taps % offCentre.length]);
    taps++;
    const until = Date.now() + 5000;
    while (lines.length === before && Date.now() < until) await sleep(50);
    if (lines[before] !== `-=-=- ${move.toUpperCase()} -=-=-`) wrong.push(`${move}: ${lines[before]}`);
    seen = before;
  }
  const decided = lines.slice(seen).some((l) => l.includes('Bonus Points'))
    ? 'won'
    : (await touchTargets(page)).some((t) => t.label === 'Try Again')
      ? 'lost'
      : null;
  check(
    decided !== null && taps > 3 && wrong.length === 0,
    `${name}: a year played by ${taps} taps, each 10 px off its target's centre, came to its decision (${decided})` +
      `${wrong.length ? `; taps that chose another move: ${wrong.join(', ')}` : ''}`,
  );
}

// Screens from a 4K monitor to a short laptop window and a phone turned either way: each screen whole in
// the viewport, unscrolled and without a sideways pan, drawn as its size asks; the page's text never moves
// while it loads; a turned phone keeps the game whole; a click or a tap lands where it is aimed at every
// factor. On a touch screen every control is a finger-sized target, and a year is played by taps.
async function screensTest() {
  const screens = [
    { name: '1920x1080-dpr2', width: 1920, height: 1080, deviceScaleFactor: 2 },
    { name: '3840x2160-dpr1', width: 3840, height: 2160, deviceScaleFactor: 1 },
    { name: '500x400-dpr1', width: 500, height: 400, deviceScaleFactor: 1 },
    { name: '1366x420-dpr1', width: 1366, height: 420, deviceScaleFactor: 1 },
    {
      name: '390x844-dpr3',
      width: 390,
      height: 844,
      deviceScaleFactor: 3,
      isMobile: true,
      hasTouch: true,
      turnTo: [844, 390],
    },
    {
      name: '844x390-dpr3',
      width: 844,
      height: 390,
      deviceScaleFactor: 3,
      isMobile: true,
      hasTouch: true,
      turnTo: [390, 844],
    },
    { name: '360x640-dpr2', width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  ];
  const years = [];
  for (const screen of screens) {
    const touch = Boolean(screen.hasTouch);
    // A phone gets a browser of its own, whose only tab is in front: a tab behind another takes no taps,
    // and the phones' years are played side by side.
    const own = touch ? await launchChromium() : null;
    const page = await (own ? own.browser : browser).newPage();
    const watched = watchPage(page);
    await watched.setUp();
    await page.setViewport(screen);
    await page.goto(server.url + 'index.html?log', { waitUntil: 'load' });
    const titleShown = () =>
      page
        .waitForFunction(
          () => {
            const c = document.getElementById('canvas');
            return !c.hidden && c.height === (392 * c.width) / 480;
          },
          { timeout: 30000, polling: 50 },
        )
        .then(
          () => true,
          () => false,
        );
    check(await titleShown(), `${screen.name}: the title appears`);
    await sleep(1500);
    const l = await layout(page);
    check(
      drawnAsItShould(l, touch, 392),
      `${screen.name}: the whole title inside the viewport, drawn as this size asks (${describe(l)})`,
    );
    const shift = await page.evaluate(() => window.layoutShift);
    check(shift <= 0.02, `${screen.name}: nothing shifts while the page loads (layout shift ${shift.toFixed(4)})`);
    if (touch) {
      const sized = await fingerSized(page);
      check(sized.ok, `${screen.name}: every control of the title is a target of 44x44 CSS px or more (${sized.text})`);
      const close = await page.$eval('#close', (e) => {
        const r = e.getBoundingClientRect();
        return [r.width, r.height];
      });
      check(
        close[0] >= 44 && close[1] >= 44,
        `${screen.name}: the page's "Close" is as large (${close.map((v) => v.toFixed(0)).join('x')})`,
      );
    }
    if (shotsDir) await page.screenshot({ path: `${shotsDir}/screen-${screen.name}.png` });
    if (screen.turnTo) {
      await page.setViewport({ ...screen, width: screen.turnTo[0], height: screen.turnTo[1] });
      await sleep(1500);
      const turned = await layout(page);
      check(drawnAsItShould(turned, touch, 392), `${screen.name} turned: the title stays whole (${describe(turned)})`);
      if (shotsDir) await page.screenshot({ path: `${shotsDir}/screen-${screen.name}-turned.png` });
      await page.setViewport(screen);
      await sleep(1000);
    }
    // Start New Game, clicked (or tapped 10 px below its centre) at this factor, brings the play screen.
    if (touch) {
      await tapOffCentre(page, 'Start New Game', [0, 10]);
    } else {
      const box = await (await page.$('#canvas')).boundingBox();
      const scale = box.width / 480;
      await page.mouse.click(box.x + 210.5 * scale, box.y + 230.5 * scale);
    }
    const played = await page
      .waitForFunction(
        () => {
          const c = document.getElementById('canvas');
          return c.height === (450 * c.width) / 480;
        },
        { timeout: 10000, polling: 50 },
      )
      .then(
        () => true,
        () => false,
      );
    check(played, `${screen.name}: a ${touch ? 'tap' : 'click'} on "Start New Game" at this factor starts the game`);
    await sleep(300);
    const playing = await layout(page);
    check(
      drawnAsItShould(playing, touch, 450),
      `${screen.name}: the whole play screen inside the viewport, unscrolled (${describe(playing)})`,
    );
    if (shotsDir) await page.screenshot({ path: `${shotsDir}/screen-${screen.name}-play.png` });
    if (touch) {
      const sized = await fingerSized(page);
      check(
        sized.ok && (await touchTargets(page)).length === 6,
        `${screen.name}: the six moves are targets of 44x44 CSS px or more (${sized.text})`,
      );
      years.push(
        yearByTaps(screen.name, page, watched.lines)
          .then(
            async () => {
              if (shotsDir) await page.screenshot({ path: `${shotsDir}/screen-${screen.name}-decided.png` });
            },
            (error) => check(false, `${screen.name}: the year by taps stopped: ${error.message}`),
          )
          .finally(() => own.cleanUp()),
      );
    } else {
      await page.close();
    }
  }
  await Promise.all(years);
}

// With speech on, the voice sets the fight's pace through each utterance's end. Headless Chromium has no
// voices, so a stand-in speechSynthesis says each utterance in a time that grows with its length, slower
// than the one-second steps of "Fast Messages?": the fight waits for every line that matters, and every
// such line shown is said whole and in order, the voice never more than one line behind the screen. Keys
// are pressed every third of a second, whoever's turn it is.
async function pacedSpeechTest() {
  const page = await browser.newPage();
  await page.setViewport({ width: 900, height: 800 });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.evaluateOnNewDocument((msPerCharacter) => {
    const said = (window.voiceLines = []);
    const shown = (window.shownLines = []);
    // The diagnostic log names each message line as it is shown.
    for (const method of ['log', 'warn']) {
      const write = console[method].bind(console);
      console[method] = (...args) => {
        const line = /^brimmock: message line \(kind (\d)\): (.*)$/.exec(String(args[0]));
        if (line) shown.push({ kind: Number(line[1]), text: line[2], at: performance.now() });
        write(...args);
      };
    }
    const waiting = [];
    let current = null;
    const sayNext = () => {
      if (current || waiting.length === 0) return;
      current = waiting.shift();
      const saying = current;
      saying.line.start = performance.now();
      saying.timer = setTimeout(() => {
        saying.line.end = performance.now();
        current = null;
        if (saying.utterance.onend) saying.utterance.onend(new Event('end'));
        sayNext();
      }, saying.utterance.text.length * msPerCharacter);
    };
    const voice = {
      speak(utterance) {
        const line = { text: utterance.text, given: performance.now(), start: null, end: null, cut: false };
        said.push(line);
        waiting.push({ utterance, line });
        sayNext();
      },
      cancel() {
        const cut = (current ? [current] : []).concat(waiting.splice(0));
        if (current) clearTimeout(current.timer);
        current = null;
        for (const c of cut) {
          c.line.end = performance.now();
          c.line.cut = true;
          if (c.utterance.onerror) c.utterance.onerror(new Event('error'));
        }
      },
      getVoices: () => [],
      pause() {},
      resume() {},
      addEventListener() {},
      removeEventListener() {},
      speaking: false,
      pending: false,
      paused: false,
    };
    Object.defineProperty(window, 'speechSynthesis', { value: voice, configurable: true });
  }, 45);
  await page.goto(server.url + 'index.html?log&speak', { waitUntil: 'load' });
  const titleShown = await page
    .waitForFunction(() => document.getElementById('canvas').height === 392, { timeout: 30000, polling: 50 })
    .then(
      () => true,
      () => false,
    );
  check(titleShown, 'with speech on, the title appears');
  const box = await (await page.$('#canvas')).boundingBox();
  const scale = box.width / 480;
  await page.mouse.click(box.x + 210.5 * scale, box.y + 230.5 * scale);
  await page.focus('#canvas');
  const cue = ['', 'Ring', 'You', 'Foe'];
  const spokenForm = (l) => `${cue[l.kind] || 'Note'}: ${l.text.replace(/^[-= ]+|[-= ]+$/g, '')}`;
  const chatter = new Set([
    "You: It's Your Turn. Select Your Attack.",
    "Foe: It's Morvane's Turn. Morvane Is Thinking.",
    ...['DODGE', 'PUNCH', 'POWER-PUNCH', 'RECOVERY', 'KICK', 'POWER-KICK'].map((m) => `You: ${m}`),
  ]);
  const news = async () =>
    (await page.evaluate(() => window.shownLines.slice())).filter((l) => !chatter.has(spokenForm(l)));
  // A power kick at every press, whoever's turn it is, and now and then the question of the lives.
  const started = Date.now();
  for (let press = 1; Date.now() - started < 90000 && (await news()).length < 10; press++) {
    await page.keyboard.press(press % 7 === 0 ? 'l' : '6');
    await sleep(330);
  }
  await page
    .waitForFunction(() => window.voiceLines.every((l) => l.end !== null), { timeout: 20000, polling: 100 })
    .catch(() => {});
  const shown = await page.evaluate(() => window.shownLines.slice());
  const said = await page.evaluate(() => window.voiceLines.slice());
  const shownNews = shown.filter((l) => !chatter.has(spokenForm(l)));
  check(
    shownNews.length >= 10,
    `with speech on, the fight goes on at the voice's pace (${shownNews.length} lines of news)`,
  );
  // Every line of news shown was said to its end, in order.
  const saidWhole = said.filter((l) => !l.cut);
  let from = 0;
  const sayings = shownNews.map((l) => {
    const at = saidWhole.findIndex((v, i) => i >= from && v.text === spokenForm(l));
    if (at < 0) return null;
    from = at + 1;
    return saidWhole[at];
  });
  const unsaid = shownNews.filter((l, i) => sayings[i] === null).map(spokenForm);
  check(unsaid.length === 0, `every line of news is said whole and in order (${unsaid.join('; ') || 'all said'})`);
  // When a line is shown, at most one line of news before it is still to be said: the steps waited for the
  // end of each.
  let mostBehind = 0;
  let where = '';
  shownNews.forEach((l, i) => {
    const behind = sayings.slice(0, i).filter((v) => v === null || v.end > l.at).length;
    if (behind > mostBehind) [mostBehind, where] = [behind, spokenForm(l)];
  });
  check(
    mostBehind <= 1,
    `the voice is never more than one line behind the screen (${mostBehind}${where ? ' at ' + where : ''})`,
  );
  check(
    said.some((l) => l.text.startsWith('Not your turn')),
    "a move key pressed in Morvane's turn is answered after the line being said",
  );
  check(errors.length === 0, `no page errors with speech on (${errors.join('; ')})`);
  await page.close();
}

const server = await serve(siteDir);
const { browser, cleanUp } = await launchChromium();
const failures = [];
const scratch = [];
try {
  // A viewport where the game is drawn at its own size, so that its pixels compare with the desktop's.
  const mainViewport = { width: 900, height: 800 };
  let page = await browser.newPage();
  await page.setViewport(mainViewport);
  page.on('pageerror', (e) => failures.push('page error: ' + e.message));
  page.on('console', (m) => {
    if (m.type() === 'error') failures.push('console: ' + m.text());
  });
  const opened = [];
  browser.on('targetcreated', (t) => opened.push(t));

  // The game's diagnostic log is on (?log), so that the test sees each message line the game shows.
  const shownLines = [];
  page.on('console', (m) => {
    const shown = /^brimmock: message line \(kind \d+\): (.*)$/.exec(m.text());
    if (shown) shownLines.push(shown[1]);
  });
  await page.evaluateOnNewDocument(() => {
    window.spokenLines = [];
    new MutationObserver((changes) => {
      for (const change of changes)
        for (const node of change.addedNodes) {
          if (node.parentElement && node.parentElement.id === 'spoken') window.spokenLines.push(node.textContent);
        }
    }).observe(document, { childList: true, subtree: true });
    // Every amount the two progress bars show, as "bar value max".
    window.progressShown = [];
    new MutationObserver((changes) => {
      for (const change of changes) {
        const bar = change.target;
        if (bar.localName === 'progress')
          window.progressShown.push(`${bar.id} ${bar.getAttribute('value')} ${bar.getAttribute('max')}`);
      }
    }).observe(document, { attributes: true, attributeFilter: ['value'], subtree: true });
  });
  await page.goto(server.url + 'index.html?log', { waitUntil: 'load' });
  // Links the game clicks are recorded; a mail link goes no further in a test.
  await page.evaluate(() => {
    window.linksClicked = [];
    document.addEventListener(
      'click',
      (e) => {
        if (e.target instanceof HTMLAnchorElement && e.target.closest('#stage') === null) {
          window.linksClicked.push(e.target.href);
          if (e.target.protocol === 'mailto:') e.preventDefault();
        }
      },
      true,
    );
  });

  const waitForSize = (w, h, timeout = 30000) =>
    page
      .waitForFunction(
        (w, h) => {
          const c = document.getElementById('canvas');
          return !c.hidden && c.width === w && c.height === h;
        },
        { timeout, polling: 50 },
        w,
        h,
      )
      .then(
        () => true,
        () => false,
      );
  const pixels = (r) =>
    page.evaluate(
      (r) => Array.from(document.getElementById('canvas').getContext('2d').getImageData(r.x, r.y, r.w, r.h).data),
      r,
    );
  const pixel = async (x, y) => (await pixels({ x, y, w: 1, h: 1 })).slice(0, 3);
  async function click([x, y]) {
    const box = await (await page.$('#canvas')).boundingBox();
    const { width } = await page.evaluate(() => ({ width: document.getElementById('canvas').width }));
    const scale = box.width / width;
    await page.mouse.click(box.x + (x + 0.5) * scale, box.y + (y + 0.5) * scale);
  }
  async function shoot(name) {
    if (!shotsDir) return;
    await (await page.$('#canvas')).screenshot({ path: `${shotsDir}/${name}.png` });
  }
  // Compares the text in a region of the canvas with the same region of a desktop screen: the share of
  // ink pixels (those unlike the region's background) that have a like pixel in the other picture at
  // most two pixels to either side, since the two lay out a few letter pairs a pixel apart.
  async function sameText(screen, r) {
    const reference = readPng(fs.readFileSync(`${referenceDir}/${screen}.png`));
    const got = await pixels(r);
    const ours = (x, y) => [got[(y * r.w + x) * 4], got[(y * r.w + x) * 4 + 1], got[(y * r.w + x) * 4 + 2]];
    const theirs = (x, y) => reference.rgb(r.x + x, r.y + y);
    const distance = (a, b) => Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]) + Math.abs(a[2] - b[2]);
    const counts = new Map();
    for (let y = 0; y < r.h; y++)
      for (let x = 0; x < r.w; x++) {
        const key = theirs(x, y).join();
        counts.set(key, (counts.get(key) || 0) + 1);
      }
    const background = [...counts.entries()]
      .sort((a, b) => b[1] - a[1])[0][0]
      .split(',')
      .map(Number);
    let ink = 0,
      matched = 0;
    for (const [from, to] of [
      [ours, theirs],
      [theirs, ours],
    ]) {
      for (let y = 0; y < r.h; y++)
        for (let x = 0; x < r.w; x++) {
          const colour = from(x, y);
          if (distance(colour, background) <= 30) continue;
          ink++;
          for (let dx = -2; dx <= 2; dx++) {
            if (x + dx >= 0 && x + dx < r.w && distance(colour, to(x + dx, y)) <= 60) {
              matched++;
              break;
            }
          }
        }
    }
    return ink === 0 ? 0 : matched / ink;
  }
  // How many pixels of the regions differ from a desktop screen by more than 4 levels in a colour channel.
  // Two things differ by a few levels without moving anything: the pictures behind some texts come from
  // another JPEG decoder (up to 3 levels), and SDL's blitter, which lays each smoothed text onto the
  // screen, rounds its half-transparent edge pixels by its plain C code here and by its MMX code on the
  // desktop (4 levels at a few pixels). A letter out of place differs by far more, in hundreds of pixels.
  // The count comes with the first few such pixels, as "x,y: canvas colour / desktop colour".
  async function differing(screen, regions) {
    const reference = readPng(fs.readFileSync(`${referenceDir}/${screen}.png`));
    let count = 0;
    const examples = [];
    for (const r of regions) {
      const got = await pixels(r);
      for (let y = 0; y < r.h; y++)
        for (let x = 0; x < r.w; x++) {
          const i = (y * r.w + x) * 4;
          const want = reference.rgb(r.x + x, r.y + y);
          if ([0, 1, 2].some((c) => Math.abs(got[i + c] - want[c]) > 4)) {
            count++;
            if (examples.length < 5)
              examples.push(`${r.x + x},${r.y + y}: ${got.slice(i, i + 3).join(' ')} / ${want.join(' ')}`);
          }
        }
    }
    return { count, text: count === 0 ? '0 pixels differ' : `${count} pixels differ, such as ${examples.join('; ')}` };
  }
  // Polls for up to `timeout` ms until the regions match the desktop's screen; the last comparison.
  async function settlesLike(screen, regions, timeout) {
    const until = Date.now() + timeout;
    let result = await differing(screen, regions);
    while (result.count > 0 && Date.now() < until) {
      await sleep(250);
      result = await differing(screen, regions);
    }
    return result;
  }
  // The share of pixels of a region that are alike in the canvas and in a desktop screen.
  async function samePicture(screen, r) {
    const reference = readPng(fs.readFileSync(`${referenceDir}/${screen}.png`));
    const got = await pixels(r);
    let same = 0;
    for (let y = 0; y < r.h; y++)
      for (let x = 0; x < r.w; x++) {
        const i = (y * r.w + x) * 4;
        const want = reference.rgb(r.x + x, r.y + y);
        if (Math.abs(got[i] - want[0]) + Math.abs(got[i + 1] - want[1]) + Math.abs(got[i + 2] - want[2]) <= 12) same++;
      }
    return same / (r.w * r.h);
  }
  // The game's controls as the browser's accessibility tree has them: 'role "name" state...' for each.
  async function controlsInTree() {
    const tree = await page.accessibility.snapshot({ root: await page.$('#controls'), interestingOnly: false });
    const lines = [];
    const walk = (node) => {
      if (['button', 'checkbox', 'link'].includes(node.role)) {
        lines.push(
          [
            `${node.role} "${node.name}"`,
            node.checked ? 'checked' : '',
            node.disabled ? 'unavailable' : '',
            node.focused ? 'focused' : '',
            node.keyshortcuts ? 'key ' + node.keyshortcuts : '',
          ]
            .filter(Boolean)
            .join(' '),
        );
        return;
      }
      for (const child of node.children || []) walk(child);
    };
    if (tree) walk(tree);
    return lines;
  }
  // Every line put into the live region since the page's start, as the screen reader would read it.
  const spokenLines = () => page.evaluate(() => window.spokenLines.slice());
  const messageColour = () => pixel(at.message.x + 1, at.message.y + 1);
  const sameColour = (a, b) => a.every((v, i) => Math.abs(v - b[i]) <= 2);

  // The title menu: the canvas has the title's height once the loading is over.
  check(await waitForSize(480, 392), 'the title menu appears (canvas 480x392)');
  // The bars counted the game's code, then the music, in bytes up to the files' own sizes.
  const sizeOf = (name) => fs.statSync(path.join(siteDir, name)).size;
  const synthName = fs.readdirSync(siteDir).find((n) => /^libfluidsynth.*\.js$/.test(n));
  await page.waitForFunction(() => window.brimmockPage.fluidSynth !== null, { timeout: 60000 }).catch(() => {});
  const progress = await page.evaluate(() => window.progressShown);
  const amounts = (bar) =>
    progress.filter((p) => p.startsWith(bar + ' ')).map((p) => p.split(' ').slice(1).map(Number));
  const counts = (bar, total) => {
    const seen = amounts(bar);
    return (
      seen.length >= 3 &&
      seen.every(([v, m], i) => m === total && v <= m && (i === 0 || v >= seen[i - 1][0])) &&
      seen[seen.length - 1][0] === total
    );
  };
  check(
    counts('progress', sizeOf('brimmock.wasm')) && counts('music-progress', sizeOf('brimmock.sf3') + sizeOf(synthName)),
    `the progress bars count the game's code, then the music, up to their sizes (${amounts('progress').length} and ` +
      `${amounts('music-progress').length} amounts, last ${JSON.stringify(amounts('progress').pop())} and ${JSON.stringify(amounts('music-progress').pop())})`,
  );
  await sleep(300);
  await shoot('1-title');
  const scaleShown = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return (c.getBoundingClientRect().width * window.devicePixelRatio) / c.width;
  });
  check(Number.isInteger(scaleShown) && scaleShown >= 1, `the game is shown at a whole-number scale (${scaleShown})`);
  const titleDiffers = await settlesLike('title-menu', titleTexts, 10000);
  check(titleDiffers.count === 0, `the title's texts are the desktop's pixel for pixel (${titleDiffers.text})`);
  const picture = await samePicture('title-menu', { x: 0, y: 0, w: 480, h: 200 });
  check(picture >= 0.9, `the title picture matches the desktop's (${(picture * 100).toFixed(1)}% of pixels)`);

  // A screen reader finds every control of the title menu as a real control, named, in the game's focus
  // order, with the game's focus on the first; the live region has said where the player is.
  const titleControls = await controlsInTree();
  const wantTitle = [
    'button "Start New Game" focused',
    'button "Continue Game" unavailable',
    'button "Instructions/Story"',
    'button "Exit Game"',
    'checkbox "Music Enabled?" checked',
    'checkbox "Sound Effects?" checked',
    'checkbox "Fast Messages?" checked',
  ];
  check(
    JSON.stringify(titleControls.slice(0, 7)) === JSON.stringify(wantTitle) &&
      titleControls.length === 9 &&
      titleControls.slice(7).every((c) => /^link "[^"]+"$/.test(c)),
    `the accessibility tree names the title menu's controls, their roles and states (${titleControls.join('; ')})`,
  );
  check(
    (await spokenLines()).some((l) => l.startsWith('Title.')),
    'the live region says the title, with speech off',
  );
  // The game area is an application named with its keys, so that a screen reader in browse mode hands
  // the game's keys on to it; axe-core finds nothing wrong with the page under WCAG 2.1 A and AA.
  const gameArea = await page.$eval('#game', (g) => [g.getAttribute('role'), g.getAttribute('aria-label') || '']);
  check(
    gameArea[0] === 'application' && /1 to 6/.test(gameArea[1]) && /L lives/.test(gameArea[1]),
    `the game area is an application labelled with its keys (${gameArea.join(': ')})`,
  );
  await page.addScriptTag({ path: axePath });
  const violations = await page.evaluate(async () =>
    (
      await window.axe.run(document, {
        runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] },
      })
    ).violations.map((v) => `${v.id} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`),
  );
  check(
    violations.length === 0,
    `axe-core finds no WCAG 2.1 A or AA violation on the title menu (${violations.join('; ') || 'none'})`,
  );
  check(
    (await page.$eval('#fight-state', (p) => p.textContent)) === 'No fight under way.',
    'the state of the fight, as text, says that none is under way',
  );

  // Sound waits for the first gesture; a key is one.
  const audioState = () =>
    page.evaluate(() => {
      const sdl = window.brimmockPage.game && window.brimmockPage.game.SDL2;
      return sdl && sdl.audioContext ? sdl.audioContext.state : 'none';
    });
  // Headless Chromium may let a page play at once; then the wait that ordinary browsers impose is made here.
  const before = await audioState();
  if (before === 'running') await page.evaluate(() => window.brimmockPage.game.SDL2.audioContext.suspend());
  check(before === 'running' || before === 'suspended', `the audio is set up before the first gesture (${before})`);
  // The level is read from an analyser hung on the game's output node.
  await page.evaluate(() => {
    const sdl = window.brimmockPage.game.SDL2;
    const analyser = sdl.audioContext.createAnalyser();
    analyser.fftSize = 2048;
    sdl.audio.scriptProcessorNode.connect(analyser);
    window.audioLevel = () => {
      const samples = new Float32Array(analyser.fftSize);
      analyser.getFloatTimeDomainData(samples);
      return Math.sqrt(samples.reduce((sum, s) => sum + s * s, 0) / samples.length);
    };
  });
  const loudest = async (ms) => {
    let level = 0;
    for (let t = 0; t < ms; t += 100) {
      level = Math.max(level, await page.evaluate(() => window.audioLevel()));
      await sleep(100);
    }
    return level;
  };
  await page.keyboard.press('Shift');
  await sleep(500);
  check((await audioState()) === 'running', 'the first key starts the audio');
  const titleLevel = await loudest(2500);
  check(titleLevel > 0.005, `the title music plays after the first gesture (RMS ${titleLevel.toFixed(4)})`);

  // "Music Enabled?" switches the music off and on again; the music file lives in memory meanwhile.
  const musicFiles = () =>
    page.evaluate(() => {
      const FS = window.brimmockPage.game.FS;
      return FS.readdir('/tmp')
        .filter((d) => d.startsWith('brimmock-'))
        .flatMap((d) => FS.readdir('/tmp/' + d).filter((f) => f !== '.' && f !== '..'));
    });
  const filesAtStart = await musicFiles();
  check(
    filesAtStart.includes('bmk_midi.tmp') && filesAtStart.includes('brimmock.lck'),
    `the music file and the run's lock file are in its own folder in memory (${filesAtStart.join(' ')})`,
  );
  await click(at.musicEnabled);
  await sleep(400);
  const offLevel = await loudest(600);
  check(
    offLevel < 0.002 && !(await musicFiles()).includes('bmk_midi.tmp'),
    `unchecking "Music Enabled?" silences the music and removes its file (RMS ${offLevel.toFixed(4)})`,
  );
  await click(at.musicEnabled);
  await sleep(300);
  check((await loudest(2000)) > 0.005, 'checking it again brings the title music back');

  // Links: the document as plain text from a Blob address in a new tab, the web and mail addresses as links.
  await click(at.instructions);
  await sleep(800);
  await click(at.homePage);
  await sleep(500);
  await click(at.mail);
  await sleep(500);
  const clicked = await page.evaluate(() => window.linksClicked);
  check(
    clicked.some((h) => h.startsWith('blob:')),
    'the instructions open from a Blob address',
  );
  check(
    clicked.some((h) => /^https?:\/\//.test(h) && !h.startsWith(server.url)),
    `the home page opens as a link (${clicked.join(' ')})`,
  );
  check(
    clicked.some((h) => h.startsWith('mailto:')),
    'the mail link goes to the mail handler',
  );
  const documentTab = opened.find((t) => t.url().startsWith('blob:'));
  if (check(documentTab !== undefined, 'the document opens in a new tab')) {
    const tab = await documentTab.page();
    const text = tab ? await tab.evaluate(() => document.body.innerText) : '';
    check(text.includes('Morvane') && text.includes('1996'), 'the new tab shows the instructions as text');
    if (tab) await tab.close();
  }
  for (const t of opened) {
    if (t.type() === 'page' && !t.url().startsWith('blob:')) await (await t.page())?.close();
  }

  // A year fought to its decision: a move is clicked whenever it is the player's turn.
  await click(at.startNewGame);
  check(await waitForSize(480, 450), 'Start New Game shows the play screen (canvas 480x450)');
  await sleep(200);
  const playLevel = await loudest(1500);
  check(playLevel > 0.005, `the year's music plays (RMS ${playLevel.toFixed(4)})`);
  const seen = new Set();
  const yourTurn = async () =>
    sameColour(await messageColour(), kinds.player) && (await sameText('play-your-turn', at.message)) >= 0.97;
  // Clicks moveFor(turn) whenever it is the player's turn until the year is decided: a won year moves on
  // to the next year's number (wonShows), a lost one shows "Try Again".
  async function fightYear(moveFor, wonShows, onMove, most = Infinity) {
    let turns = 0;
    const deadline = Date.now() + 6 * 60 * 1000;
    while (Date.now() < deadline && turns < most) {
      const colour = await messageColour();
      for (const [name, value] of Object.entries(kinds)) if (sameColour(colour, value)) seen.add(name);
      if (await yourTurn()) {
        await onMove(turns, 'before');
        const move = moveFor(turns);
        // A move by name is pressed through its button, as a screen reader presses it, or by Space with the
        // button focused ("focus:" before the name), as a screen reader's own keys press it.
        if (typeof move !== 'string') {
          await click(move);
        } else if (move.startsWith('focus:')) {
          await page.focus(`#controls [aria-label="${move.slice(6)}"]`);
          await page.keyboard.press('Space');
        } else {
          await page.$eval(`#controls [aria-label="${move}"]`, (b) => b.click());
        }
        turns++;
        await sleep(300);
        await onMove(turns, 'after');
        continue;
      }
      if ((await sameText(wonShows, at.yearNumber)) >= 0.97) return { decided: 'won', turns };
      if ((await sameText('game-over', at.tryAgain)) >= 0.97) return { decided: 'lost', turns };
      await sleep(100);
    }
    return { decided: turns >= most ? 'going on' : null, turns };
  }
  const spokenBeforeYear = (await spokenLines()).length;
  const shownBeforeYear = shownLines.length;
  const first = await fightYear(
    (turn) => (turn === 0 ? 'Kick' : turn % 2 ? at.powerKick : at.kick),
    'play-1997',
    async (turn, when) => {
      if (turn === 0 && when === 'before') {
        const turnDiffers = await settlesLike('play-your-turn', turnTexts, 5000);
        check(
          turnDiffers.count === 0,
          `the player's turn's texts are the desktop's pixel for pixel (${turnDiffers.text})`,
        );
        await shoot('2-fight-your-turn');
        const moves = await controlsInTree();
        check(
          JSON.stringify(moves) ===
            JSON.stringify([
              'button "Dodge" key 1',
              'button "Punch" key 2',
              'button "Power-Punch" key 3',
              'button "Recovery" key 4',
              'button "Kick" key 5',
              'button "Power-Kick" key 6',
            ]),
          `the accessibility tree names the six moves with their keys, and nothing of the menu behind them (${moves.join('; ')})`,
        );
      }
      if (turn === 1 && when === 'after') {
        const said = await spokenLines();
        check(said.includes('You: KICK'), 'the Kick button, pressed as a screen reader presses it, chose the kick');
        const state = await page.$eval('#fight-state', (p) => p.textContent);
        check(
          /^Year \d{4}\. You \d+, Morvane \d+\. Score -?\d+\.$/.test(state),
          `the year, the lives and the score stand as text for the screen reader (${state})`,
        );
      }
      if (turn === 1 && when === 'after') {
        const still = await sameText('play-your-turn', at.message);
        check(
          sameColour(await messageColour(), kinds.player) && still < 0.9,
          `the player's move replaces the turn's message, on light blue (${(still * 100).toFixed(0)}% like it)`,
        );
        await shoot('3-fight-your-move');
      }
    },
  );
  check(first.decided !== null, `the year came to its decision after ${first.turns} moves (${first.decided})`);
  // Every message line of the year, in order, is in the live region with its cue, and nothing else is
  // said between them but screens, focus and answers.
  await sleep(500);
  // The spoken line is the shown one with a cue word before it and without its "-=-=-" decoration.
  const bare = (line) => line.replace(/^[-= ]+|[-= ]+$/g, '');
  const spokenMessages = (await spokenLines())
    .slice(spokenBeforeYear)
    .filter((l) => /^(Ring|You|Foe|Note): /.test(l))
    .map((l) => l.replace(/^\w+: /, ''));
  const shownMessages = shownLines.slice(shownBeforeYear).map(bare);
  const firstDifference = shownMessages.findIndex((l, i) => spokenMessages[i] !== l);
  check(
    shownMessages.length > 10 && shownMessages.length === spokenMessages.length && firstDifference < 0,
    `the live region carries every message line of the year, in order (${shownMessages.length} shown, ` +
      `${spokenMessages.length} in the region${firstDifference >= 0 ? `, first apart: "${shownMessages[firstDifference]}" / "${spokenMessages[firstDifference]}"` : ''})`,
  );
  check(seen.has('morvane'), "Morvane's messages are shown on light red");
  // The focus is told by the focused control itself, never a second time in the live region.
  const focusLines = (await spokenLines()).filter(
    (l) =>
      !l.startsWith('Title.') &&
      /, (button|check box|link)(, (checked|not checked|unavailable))?$|, (checked|not checked)$/.test(l),
  );
  check(focusLines.length === 0, `the live region says nothing of the focus (${focusLines.join('; ') || 'nothing'})`);
  await sleep(1500);
  await shoot('4-decided');
  // Recovery and Dodge in turn never hurt Morvane, and her blow after a Recovery lands harder: that year
  // is lost.
  if (first.decided === 'won') {
    const second = await fightYear(
      (turn) => (turn === 0 ? 'focus:Recovery' : turn % 2 ? at.dodge : at.recovery),
      'play-1998',
      async (turn, when) => {
        if (turn === 1 && when === 'after') {
          const said = await spokenLines();
          check(
            said.filter((l) => l === 'You: RECOVERY').length === 1,
            'Space on the focused Recovery button chose the recovery, once',
          );
        }
      },
    );
    check(
      second.decided === 'lost',
      `a year of Recovery and Dodge ends in the game-over screen after ${second.turns} moves (${second.decided})`,
    );
  }
  await sleep(1000);
  await shoot('5-game-over');

  // The window's close goes back to the title from any play screen, then ends the program there.
  await page.click('#close');
  check(await waitForSize(480, 392), 'closing the window returns to the title');
  await sleep(500);
  await shoot('6-title-again');
  // Tab goes over the game's controls and then on to the page's own; Shift+Tab comes back into the game,
  // whose keys then work again (Escape on the title asks to end the game, which it answers by ending).
  // The canvas or one of the game's controls over it is "game".
  const focused = () =>
    page.evaluate(() => {
      const e = document.activeElement;
      if (e && e.closest('#game')) return 'game';
      return e && (e.id || e.tagName);
    });
  await page.focus('#canvas');
  let tabs = 0;
  while (tabs < 20 && (await focused()) === 'game') {
    await page.keyboard.press('Tab');
    tabs++;
    await sleep(150);
  }
  check(
    (await focused()) === 'close',
    `Tab leaves the game for the page's "Close" after the game's controls (${tabs} presses, at ${await focused()})`,
  );
  await page.keyboard.press('Tab');
  check((await focused()) === 'licences', `the next Tab reaches the licences link (at ${await focused()})`);
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  await sleep(300);
  const backOn = (await controlsInTree()).find((c) => c.endsWith(' focused'));
  check(
    (await focused()) === 'game' && backOn === titleControls[8] + ' focused',
    `Shift+Tab from "Close" comes back into the game on its last control (at ${await focused()}, on ${backOn})`,
  );
  await shoot('7-focus-back-in-game');

  // The page's handle on the game's file system outlives the game, to see that the end cleared it.
  await page.evaluate(() => {
    window.lastGameFS = window.brimmockPage.game.FS;
  });
  await click(at.exitGame);
  const endedShown = await page
    .waitForFunction(() => !document.getElementById('ended').hidden, { timeout: 10000 })
    .then(
      () => true,
      () => false,
    );
  check(endedShown, '"Exit Game" ends the program and the page offers to start again');
  const endText = await page.evaluate(() => document.getElementById('message').textContent);
  check(/ended/.test(endText), `the page says the game has ended ("${endText}")`);
  const left = await page.evaluate(() => window.lastGameFS.readdir('/tmp').filter((d) => d.startsWith('brimmock-')));
  check(left.length === 0, `the end of the program removed the game's folder from memory (${left.join(' ')})`);
  await page.click('#again');
  check(await waitForSize(480, 392), 'the game starts again from the page');
  check(failures.length === 0, `no page errors (${failures.join('; ')})`);
  await page.close();

  await screensTest();
  await pacedSpeechTest();

  // The server gone after the game's code, before the music: the game plays and says so, the music is
  // tried again when the network comes back, and the offline copy is kept all the same. In a profile of
  // its own, with nothing cached.
  {
    const context = await browser.createBrowserContext();
    const late = await context.newPage();
    await late.setViewport(mainViewport);
    server.unreachable((name) => name.endsWith('.sf3'));
    await late.goto(server.url + 'index.html', { waitUntil: 'load' });
    const without = await late
      .waitForFunction(() => /could not be loaded/.test(document.getElementById('message').textContent), {
        timeout: 30000,
        polling: 100,
      })
      .then(
        () => true,
        () => false,
      );
    const playing = await late.evaluate(() => !document.getElementById('canvas').hidden);
    check(without && playing, 'with the soundfont out of reach the game starts and says the music could not be loaded');
    server.unreachable(null);
    await late.setOfflineMode(true);
    await late.setOfflineMode(false);
    const arrived = await late
      .waitForFunction(
        async () =>
          window.brimmockPage.fluidSynth !== null &&
          document.getElementById('message').textContent === '' &&
          (await caches.keys()).length === 1 &&
          (await (await caches.open((await caches.keys())[0])).keys()).some((r) => r.url.endsWith('/brimmock.sf3')),
        { timeout: 30000, polling: 200 },
      )
      .then(
        () => true,
        () => false,
      );
    check(arrived, 'when the network is back the music arrives, the notice goes, and the offline copy is kept with it');
    await context.close();
  }

  // A second visit with no network at all: the service worker's cache serves every file, and a year is
  // played from it.
  page = await browser.newPage();
  await page.setViewport(mainViewport);
  page.on('pageerror', (e) => failures.push('page error: ' + e.message));
  await page.goto(server.url + 'index.html', { waitUntil: 'load' });
  const kept = await page
    .waitForFunction(
      async () => {
        const worker = await navigator.serviceWorker.ready;
        const names = await caches.keys();
        if (!worker.active || names.length !== 1) return false;
        const files = await (await caches.open(names[0])).keys();
        return (
          files.some((r) => r.url.endsWith('/brimmock.wasm')) &&
          files.some((r) => r.url.endsWith('/brimmock.sf3')) &&
          files.length
        );
      },
      { timeout: 60000, polling: 250 },
    )
    .then(
      (h) => h.jsonValue(),
      () => 0,
    );
  check(kept > 0, `the service worker keeps the game's files for offline play (${kept} files)`);

  // A new build put on the server while a fight is played: the page says once that a new version is
  // ready; a second tab opened meanwhile runs the new build alone, while the first one's fight goes on
  // in its own build, every file it asks for still its build's; once it is closed its cache goes.
  const runs = (tab) =>
    tab.evaluate(async () => ({
      build: window.brimmockBuild || 'first',
      marked: document.querySelector('meta[name="build"]') !== null,
      notice: document.getElementById('update').textContent,
      // What this tab gets when it asks for its build's files now.
      fetched: [
        (await (await fetch('brimmock.js')).text()).includes('brimmockBuild'),
        (await (await fetch('index.html')).text()).includes('name="build"'),
      ],
      caches: await caches.keys(),
    }));
  await click(at.startNewGame);
  check(await waitForSize(480, 450), 'Start New Game shows the play screen before the new build comes');
  const next = nextBuild(siteDir);
  scratch.push(next.dir);
  server.serveFrom(next.dir);
  await page.evaluate(() => window.brimmockPage.checkForUpdate());
  const notice = await page
    .waitForFunction(() => document.getElementById('update').textContent, { timeout: 60000, polling: 250 })
    .then(
      (h) => h.jsonValue(),
      () => '',
    );
  const noticeBox = await page.$eval('#update', (e) => e.getBoundingClientRect().top);
  const canvasBottom = await page.$eval('#canvas', (e) => e.getBoundingClientRect().bottom);
  check(
    notice !== '' && noticeBox >= canvasBottom,
    `a new build found during a fight is announced below the game, not over it ("${notice}")`,
  );
  const other = await browser.newPage();
  await other.setViewport(mainViewport);
  other.on('pageerror', (e) => failures.push('page error in the second tab: ' + e.message));
  await other.goto(server.url + 'index.html', { waitUntil: 'load' });
  const otherStarts = await other
    .waitForFunction(
      () => {
        const c = document.getElementById('canvas');
        return !c.hidden && c.width === 480 && c.height === 392;
      },
      { timeout: 30000, polling: 50 },
    )
    .then(
      () => true,
      () => false,
    );
  const otherRuns = await runs(other);
  check(
    otherStarts &&
      otherRuns.build === 'next' &&
      otherRuns.marked &&
      otherRuns.fetched.every((f) => f) &&
      otherRuns.notice === '',
    `a tab opened while the first one fights runs the new build alone (${JSON.stringify(otherRuns)})`,
  );
  const goesOn = await fightYear(
    (turn) => (turn % 2 ? at.powerKick : at.kick),
    'play-1997',
    async () => {},
    2,
  );
  const firstRuns = await runs(page);
  check(
    goesOn.decided !== null &&
      firstRuns.build === 'first' &&
      !firstRuns.marked &&
      firstRuns.fetched.every((f) => !f) &&
      firstRuns.notice === notice,
    `the fight goes on in the first build, whose files it still gets (${goesOn.turns} moves, ${goesOn.decided}, ${JSON.stringify(firstRuns)})`,
  );
  await other.close();
  await page.close();
  page = await browser.newPage();
  await page.setViewport(mainViewport);
  page.on('pageerror', (e) => failures.push('page error: ' + e.message));
  await page.goto(server.url + 'index.html', { waitUntil: 'load' });
  check(await waitForSize(480, 392), 'with the older tab closed, the next load shows the title menu');
  const alone = await page
    .waitForFunction(async () => (await caches.keys()).length === 1, { timeout: 10000, polling: 200 })
    .then(
      () => true,
      () => false,
    );
  const after = await runs(page);
  check(
    alone &&
      after.build === 'next' &&
      after.marked &&
      after.caches[0] === 'brimmock-' + next.version &&
      after.notice === '',
    `the next load runs the new build alone, and only its cache is kept (${JSON.stringify(after)})`,
  );
  server.close();
  const requestsBefore = server.sent.requests;
  await page.reload({ waitUntil: 'load' });
  check(await waitForSize(480, 392), 'offline, the page starts and shows the title menu');
  await click(at.startNewGame);
  check(await waitForSize(480, 450), 'offline, Start New Game shows the play screen');
  const offlineYear = await fightYear(
    (turn) => (turn % 2 ? at.powerKick : at.kick),
    'play-1997',
    async () => {},
  );
  check(
    offlineYear.decided !== null && server.sent.requests === requestsBefore,
    `offline, a year is played to its decision after ${offlineYear.turns} moves (${offlineYear.decided}), with no request reaching the server`,
  );
  await shoot('8-offline-decided');
  check(failures.length === 0, `no page errors offline (${failures.join('; ')})`);
} finally {
  await cleanUp();
  server.close();
  for (const dir of scratch) fs.rmSync(dir, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
