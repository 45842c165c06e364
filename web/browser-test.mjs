// Plays Brimmock's browser build in Debian's headless Chromium over the DevTools protocol: the title, the
// first gesture that starts the sound, the links, a year fought to its decision, a year lost to the
// game-over screen, the way back to the title through the window's close, Tab on to the page's own
// controls and the end of the program; then the title on screens from a phone to a 4K monitor, and a
// second visit with the server gone that plays a year from the service worker's cache.
// Prints "N passed, N failed"; exit 1 on a failure.
// Usage: node browser-test.mjs SITE_DIR REFERENCE_DIR [SHOTS_DIR]
//   REFERENCE_DIR holds the desktop's screens (brimmock-snapshots), for comparing texts pixel by pixel.
import fs from 'node:fs';
import { createRequire } from 'node:module';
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

// Where the game lies in the page, in device pixels, with the factor it is drawn at and the viewport's size.
const layout = (page) =>
  page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    const ratio = window.devicePixelRatio;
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
      viewWidth: document.documentElement.clientWidth * ratio,
      viewHeight: window.innerHeight * ratio,
    };
  });
// The game lies whole inside the viewport, one canvas pixel to one device pixel, at the largest whole
// factor at which its tallest screen (480x450) fits. The browser lays out sizes in 64ths of a CSS pixel
// (784 device pixels at ratio 3 become 783.98) and paints them snapped to whole device pixels.
function wholeAtLargestFactor(l) {
  const largest = Math.max(
    1,
    Math.min(Math.floor(Math.round(l.viewWidth) / 480), Math.floor(Math.round(l.viewHeight) / 450)),
  );
  const near = (a, b) => Math.abs(a - b) < 0.5;
  return (
    Number.isInteger(l.factor) &&
    l.factor === largest &&
    near(l.shownWidth, l.width) &&
    near(l.shownHeight, l.height) &&
    l.left >= -0.5 &&
    l.top >= -0.5 &&
    l.right <= l.viewWidth + 0.5 &&
    l.bottom <= l.viewHeight + 0.5
  );
}
const describe = (l) =>
  `${l.width}x${l.height} at ${l.factor}x, shown ${l.shownWidth.toFixed(2)}x${l.shownHeight.toFixed(2)} ` +
  `at ${l.left.toFixed(1)},${l.top.toFixed(1)} in ${l.viewWidth.toFixed(0)}x${l.viewHeight.toFixed(0)} device pixels`;

// Screens from a 4K monitor to a phone turned either way: the title menu whole, drawn by the game at the
// largest whole factor; a turned phone keeps it whole; a click lands where it is aimed at every factor.
async function screensTest() {
  const screens = [
    { name: '1920x1080-dpr2', width: 1920, height: 1080, deviceScaleFactor: 2 },
    { name: '3840x2160-dpr1', width: 3840, height: 2160, deviceScaleFactor: 1 },
    { name: '390x844-dpr3', width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    {
      name: '844x390-dpr3',
      width: 844,
      height: 390,
      deviceScaleFactor: 3,
      isMobile: true,
      hasTouch: true,
      turnTo: [390, 844],
    },
    { name: '500x400-dpr1', width: 500, height: 400, deviceScaleFactor: 1 },
  ];
  for (const screen of screens) {
    const page = await browser.newPage();
    await page.setViewport(screen);
    await page.goto(server.url + 'index.html', { waitUntil: 'load' });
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
      wholeAtLargestFactor(l),
      `${screen.name}: the whole title inside the viewport at the largest whole factor (${describe(l)})`,
    );
    if (shotsDir) await page.screenshot({ path: `${shotsDir}/screen-${screen.name}.png` });
    if (screen.turnTo) {
      await page.setViewport({ ...screen, width: screen.turnTo[0], height: screen.turnTo[1] });
      await sleep(1500);
      const turned = await layout(page);
      check(
        wholeAtLargestFactor(turned),
        `${screen.name} turned: the title stays whole at the largest factor (${describe(turned)})`,
      );
      if (shotsDir) await page.screenshot({ path: `${shotsDir}/screen-${screen.name}-turned.png` });
    }
    // Start New Game, clicked at this factor, brings the play screen at the same factor.
    const box = await (await page.$('#canvas')).boundingBox();
    const scale = box.width / 480;
    await page.mouse.click(box.x + 210.5 * scale, box.y + 230.5 * scale);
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
    check(played, `${screen.name}: a click on "Start New Game" at this factor starts the game`);
    if (shotsDir) await page.screenshot({ path: `${shotsDir}/screen-${screen.name}-play.png` });
    await page.close();
  }
}

const server = await serve(siteDir);
const { browser, cleanUp } = await launchChromium();
const failures = [];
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
  async function fightYear(moveFor, wonShows, onMove) {
    let turns = 0;
    const deadline = Date.now() + 6 * 60 * 1000;
    while (Date.now() < deadline) {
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
    return { decided: null, turns };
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
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
