// The browser build in headless Chromium, as a phone player meets it: a
// 390 x 844 screen at device pixel ratio 3 with touch. Loads the page, finds
// the sound held until the first touch, taps Play, drags troops from the
// player's building to another, checks the picture's colours, wins the first
// level (its stars lit) and reloads to find the level and the stars kept;
// pauses by the pause button and by hiding the tab, sends half of a
// building's troops, picks an earlier level from the pause menu, reports the
// frame rate in a fight and with 2,000 soldiers on the map, recovers from a
// damaged store, plays offline after the first visit, and checks that a
// missing data file or a browser without WebGL 2 gets a message instead of a
// blank screen. It reads the game through the probe the page exposes
// (tintwarProbe(), see src/web/WebProbe.cpp) and taps only where the probe
// says a button is.
//
//   node tests/web/browser.mjs SITE_FOLDER
// Chromium: TINTWAR_CHROMIUM, else chromium or chromium-browser on PATH.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { accessSync, constants, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { delimiter, join, resolve } from 'node:path';
import puppeteer from 'puppeteer-core';
import { serve } from '../../web/serve.mjs';

const site = resolve(process.argv[2] || 'build/web');
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

function findChromium() {
  if (process.env.TINTWAR_CHROMIUM) return process.env.TINTWAR_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter))
    for (const name of ['chromium', 'chromium-browser']) {
      try {
        accessSync(join(dir, name), constants.X_OK);
        return join(dir, name);
      } catch {}
    }
  throw new Error('no chromium on PATH (install Debian\'s chromium or set TINTWAR_CHROMIUM)');
}

let server, url, browser, page, profile;
const logLines = [];  // the page's console, the game's log among it
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const probe = (p = page) => p.evaluate(() => window.tintwarProbe());

// Polls the probe until `ok(probe)` holds; fails with the last probe.
async function waitProbe(what, ok, ms = 30000, p = page) {
  const end = Date.now() + ms;
  let last;
  for (;;) {
    last = await probe(p);
    if (ok(last)) return last;
    if (Date.now() > end) assert.fail(`${what}: not within ${ms / 1000} s; probe: ${JSON.stringify(last)}`);
    await sleep(100);
  }
}

async function open(p, address = url) {
  await p.goto(address);
  await p.waitForFunction(() => window.tintwarRunning || window.tintwarError, { timeout: 60000 });
  const error = await p.evaluate(() => window.tintwarError);
  assert.equal(error, undefined, 'the page showed an error');
  return waitProbe('the start screen', (s) => s.screen === 'start' && s.play);
}

// A finger from one point to another in small steps, as a person drags.
async function drag(from, to) {
  const steps = 12;
  await page.touchscreen.touchStart(from[0], from[1]);
  for (let i = 1; i <= steps; ++i) {
    await page.touchscreen.touchMove(from[0] + ((to[0] - from[0]) * i) / steps,
      from[1] + ((to[1] - from[1]) * i) / steps);
    await sleep(16);
  }
  await page.touchscreen.touchEnd();
}

// A tap on the button the probe names (its centre); fails when none is shown.
async function tapButton(name, s) {
  s = s || await probe();
  const at = s.buttons[name];
  assert.ok(at, `no ${name} on the ${s.screen} screen (buttons: ${Object.keys(s.buttons)})`);
  await page.touchscreen.tap(at[0], at[1]);
}

// Waits for a button to come (the screens' buttons slide in) and taps it.
async function tapWhenShown(name, ms = 10000) {
  const s = await waitProbe(`the ${name} button`, (p) => p.buttons[name], ms);
  await sleep(400);  // its slide ends
  await tapButton(name);
  return s;
}

const ours = (s) => s.buildings.filter((b) => b.camp === 'Our');
const theirs = (s) => s.buildings.filter((b) => b.camp !== 'Our');
const same = (a, b) => a.at[0] === b.at[0] && a.at[1] === b.at[1];

// Taps Play, or Replay after a lost fight (unless a fight is on already),
// and waits for the fight and its zoom.
async function startFight() {
  const shown = await waitProbe('Play, Replay or a fight',
    (p) => p.screen === 'fight' || p.buttons.playBtn || p.buttons.rePlayBtn);
  if (shown.screen === 'fight') return waitProbe('the fight', (p) => p.buttons.PauseBtn);
  await tapWhenShown(shown.buttons.playBtn ? 'playBtn' : 'rePlayBtn');
  const s = await waitProbe('the fight', (p) => p.screen === 'fight' && p.buttons.PauseBtn);
  await sleep(1200);  // the fight's zoom settles before the first order
  return s;
}

// Keeps sending every building of ours at an opponent's until the level is won.
async function winLevel(ms = 120000) {
  const end = Date.now() + ms;
  let s = await probe();
  while (s.screen !== 'win' && Date.now() < end) {
    const to = theirs(s)[0];
    const from = ours(s).find((b) => b.count > 1);
    if (s.screen === 'fight' && to && from) await drag(from.at, to.at);
    await sleep(800);
    s = await probe();
  }
  assert.equal(s.screen, 'win', `the level won (probe: ${JSON.stringify(s)})`);
  return s;
}

// Whether the world stands still: fight time and troop counts over `ms`.
async function standsStill(ms) {
  const a = await probe();
  await sleep(ms);
  const b = await probe();
  return a.fightTime === b.fightTime &&
    JSON.stringify(a.buildings.map((x) => x.count)) === JSON.stringify(b.buildings.map((x) => x.count));
}

// The CPU seconds Chromium's GPU process has used so far (Linux's /proc; 0
// elsewhere). Without a GPU that process draws every pixel of the canvas.
function gpuProcessSeconds() {
  const parent = {}, used = {};
  try {
    for (const pid of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
      try {
        const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
        const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        parent[pid] = f[1];
        used[pid] = (Number(f[11]) + Number(f[12])) / 100;  // user + system, in ticks of 1/100 s
      } catch { /* gone meanwhile */ }
    }
  } catch { return 0; }
  const root = String(browser.process()?.pid);
  const under = (pid) => { for (let p = pid; p; p = parent[p]) if (p === root) return true; return false; };
  let seconds = 0;
  for (const pid of Object.keys(used)) {
    if (!under(pid)) continue;
    try {
      if (readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=gpu-process')) seconds += used[pid];
    } catch { /* gone meanwhile */ }
  }
  return seconds;
}

// Counts the frames the browser draws for `ms` milliseconds; says what
// they cost the GPU process, in CPU milliseconds a frame.
async function frameRate(ms) {
  const gpu0 = gpuProcessSeconds();
  const fps = await page.evaluate((ms) => new Promise((done) => {
    let frames = 0;
    const t0 = performance.now();
    const tick = (t) => {
      ++frames;
      if (t - t0 < ms) requestAnimationFrame(tick);
      else done((frames * 1000) / (t - t0));
    };
    requestAnimationFrame(tick);
  }), ms);
  const gpuMs = ((gpuProcessSeconds() - gpu0) * 1000) / ((fps * ms) / 1000);
  return { fps, gpu: `GPU process ${gpuMs.toFixed(0)} ms of CPU a frame` };
}

before(async () => {
  server = await serve(site);
  url = `http://127.0.0.1:${server.address().port}/`;
  profile = mkdtempSync(join(tmpdir(), 'tintwar-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader',
    // As on a phone: no sound before the player touches the page.
    '--autoplay-policy=user-gesture-required',
    `--user-data-dir=${profile}`];
  // Chromium refuses to start as root with its sandbox; users are not root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args,
    defaultViewport: PHONE });
  page = await browser.newPage();
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
  page.on('console', (m) => logLines.push(m.text()));
});

after(async () => {
  await browser?.close();
  server?.close();
  if (profile) rmSync(profile, { recursive: true, force: true });
});

test('the page fills the phone screen, sharp at its pixel density', async () => {
  const s = await open(page);
  assert.deepEqual(s.window, [390, 844]);
  assert.deepEqual(s.drawable, [1170, 2532], 'one canvas pixel per device pixel');
  const scroll = await page.evaluate(() => [document.documentElement.scrollHeight, innerHeight,
    getComputedStyle(document.body).touchAction, getComputedStyle(document.body).userSelect]);
  assert.ok(scroll[0] <= scroll[1], 'nothing to scroll');
  assert.deepEqual(scroll.slice(2), ['none', 'none']);
});

test('sound starts with the first touch, not before', async () => {
  // A page of its own, read through the protocol without a user gesture:
  // puppeteer's own evaluate counts as one and would let the sound start.
  const context = await browser.createBrowserContext();
  try {
    const p = await context.newPage();
    // Headless Chromium lets any page play sound. A phone's browser does
    // not: a sound context starts held, and resuming it works only once the
    // player has touched the page (a touch's end, a click or a key: the
    // start of a touch does not count). The page gets that rule here.
    await p.evaluateOnNewDocument(() => {
      const Real = window.AudioContext;
      window.AudioContext = window.webkitAudioContext = class extends Real {
        constructor(...a) {
          super(...a);
          if (!navigator.userActivation.hasBeenActive) super.suspend();
        }
        resume() {
          return navigator.userActivation.hasBeenActive ? super.resume()
            : Promise.reject(new DOMException('no touch yet', 'NotAllowedError'));
        }
      };
    });
    const cdp = await p.createCDPSession();
    const read = async (expression) => (await cdp.send('Runtime.evaluate',
      { expression, returnByValue: true, userGesture: false })).result.value;
    await p.goto(url);
    const end = Date.now() + 60000;
    while (!(await read('!!(window.tintwarRunning && tintwarProbe().play)')) && Date.now() < end) await sleep(100);
    await sleep(1000);  // the start screen's buttons arrive
    assert.equal(await read('navigator.userActivation.hasBeenActive'), false, 'no gesture yet');
    assert.equal(await read('tintwarProbe().audio'), 'suspended', 'no sound before a touch');
    const play = await read('tintwarProbe().play');
    await p.touchscreen.tap(play[0], play[1]);
    let state = '';
    for (let i = 0; i < 30 && state !== 'running'; ++i) {
      await sleep(100);
      state = await read('tintwarProbe().audio');
    }
    assert.equal(state, 'running', 'the first touch starts the sound');
  } finally {
    await context.close();
  }
});

test('a tap on Play and a touch drag send troops to another building', async () => {
  const start = await probe();
  await page.touchscreen.tap(start.play[0], start.play[1]);
  const fight = await waitProbe('the fight', (s) => s.screen === 'fight');
  const ours = fight.buildings.find((b) => b.camp === 'Our');
  const target = fight.buildings.find((b) => b.camp !== 'Our');
  assert.ok(ours && target, 'a building of ours and another one');
  await sleep(1500);  // the fight's zoom settles before the first order
  const before = await probe();
  const from = before.buildings.find((b) => b.camp === 'Our');
  const to = before.buildings.find((b) => b.camp !== 'Our');
  await drag(from.at, to.at);
  const marching = await waitProbe('soldiers leaving', (s) => s.soldiers > 0, 10000);
  const left = marching.buildings.find((b) => b.camp === 'Our' && b.at[0] === from.at[0]);
  assert.ok(!left || left.count < from.count + 3, `our building sent troops (${from.count} -> ${left?.count})`);
  await waitProbe('the target\'s count changing', (s) => {
    const t = s.buildings.find((b) => b.at[0] === to.at[0] && b.at[1] === to.at[1]);
    return !t || t.count !== to.count || t.camp !== to.camp;
  }, 20000);
});

test('the picture shows the map in the camps\' colours', async () => {
  const s = await probe();
  const png = await page.screenshot({ encoding: 'base64' });
  const points = s.buildings.map((b) => ({ camp: b.camp, x: b.at[0] * 3, y: b.at[1] * 3 }));
  const seen = await page.evaluate(async (png, points) => {
    const img = new Image();
    img.src = `data:image/png;base64,${png}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const all = g.getImageData(0, 0, c.width, c.height).data;
    const colours = new Set();
    for (let i = 0; i < all.length; i += 4 * 97) colours.add((all[i] >> 4) << 8 | (all[i + 1] >> 4) << 4 | all[i + 2] >> 4);
    // The building's colour: the commonest strong colour in a small square around its centre.
    const at = points.map((p) => {
      const d = g.getImageData(p.x - 24, p.y - 24, 48, 48).data;
      let r = 0, gr = 0, b = 0;
      for (let i = 0; i < d.length; i += 4) { r += d[i]; gr += d[i + 1]; b += d[i + 2]; }
      const n = d.length / 4;
      return { camp: p.camp, rgb: [r / n, gr / n, b / n] };
    });
    return { size: [img.width, img.height], colours: colours.size, at };
  }, png, points);
  assert.deepEqual(seen.size, [1170, 2532]);
  assert.ok(seen.colours > 20, `a drawn picture, not a blank one (${seen.colours} colours)`);
  for (const p of seen.at) {
    const [r, , b] = p.rgb;
    if (p.camp === 'Our') assert.ok(b > r + 30, `our building is blue: ${p.rgb.map(Math.round)}`);
    if (p.camp === 'Enemy1') assert.ok(r > b + 30, `the first opponent is vermillion: ${p.rgb.map(Math.round)}`);
  }
});

test('a won level lights its stars, and the level and stars are kept across a reload', async () => {
  let s = await winLevel();
  await sleep(1500);  // the win screen's buttons arrive, the stars pop in
  s = await waitProbe('the next-level button', (p) => p.next);
  assert.ok(s.stars >= 1 && s.stars <= 3, `the ribbon lights the stars earned (${s.stars})`);
  const earned = s.stars;
  await page.touchscreen.tap(s.next[0], s.next[1]);
  await waitProbe('level 2', (p) => p.level === 2);
  await sleep(1000);  // the copy to IndexedDB runs in the background
  const kept = await open(page);
  assert.equal(kept.level, 2, 'the level reached survives the reload');
  await tapWhenShown('levelsBtn');
  const select = await waitProbe('the level select', (p) => p.screen === 'levels' && p.tiles.length);
  const tile = (n) => select.tiles.find((t) => t.level === n);
  assert.deepEqual([tile(1).open, tile(2).open, tile(3).open], [true, true, false],
    'levels up to the one reached are open, the next locked');
  assert.equal(tile(1).stars, earned, 'level 1 keeps the stars it earned');
  assert.equal(tile(2).stars, 0, 'level 2 has none yet');
  await tapWhenShown('LevelsClose');
  await waitProbe('the start screen again', (p) => p.screen === 'start');
});

test('the pause button stops the fight until Resume', async () => {
  await startFight();
  await tapButton('PauseBtn');
  const paused = await waitProbe('the pause menu', (p) => p.screen === 'pause' && p.buttons.ResumeBtn);
  assert.ok(paused.paused, 'the world is paused');
  for (const b of ['ResumeBtn', 'RestartBtn', 'LevelsBtn', 'SettingsBtn2'])
    assert.ok(paused.buttons[b], `the pause menu offers ${b}`);
  assert.ok(await standsStill(1500), 'nothing moves while the pause menu is up');
  await tapButton('ResumeBtn', paused);
  const running = await waitProbe('the fight going on', (p) => p.screen === 'fight' && !p.paused);
  await waitProbe('the fight clock running', (p) => p.fightTime > running.fightTime + 0.5);
});

test('a hidden tab pauses the fight, which comes back to the pause menu', async () => {
  await waitProbe('the fight', (p) => p.screen === 'fight' && !p.paused);
  await page.evaluate(() => {
    window.tintwarHidden = 0;
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'hidden') ++window.tintwarHidden;
    });
  });
  const before = await probe();
  const other = await browser.newPage();
  try {
    await other.bringToFront();
    await sleep(1500);
  } finally {
    await page.bringToFront();
    await other.close();
  }
  assert.equal(await page.evaluate(() => window.tintwarHidden), 1, 'the tab was hidden once');
  const back = await waitProbe('the pause menu on return', (p) => p.screen === 'pause' && p.buttons.ResumeBtn);
  assert.ok(back.paused);
  assert.ok(back.fightTime - before.fightTime < 0.5,
    `the fight did not run on while hidden (${before.fightTime} -> ${back.fightTime} s)`);
  assert.ok(await standsStill(1000), 'nothing moves until the player resumes');
  await tapButton('ResumeBtn', back);
  await waitProbe('the fight going on', (p) => p.screen === 'fight' && !p.paused);
});

test('the pause menu picks any reached level, and progress is kept', async () => {
  await tapButton('PauseBtn');
  await waitProbe('the pause menu', (p) => p.screen === 'pause' && p.buttons.LevelsBtn);
  await tapButton('LevelsBtn');
  const select = await waitProbe('the level select', (p) => p.screen === 'levels' && p.tiles.length);
  const one = select.tiles.find((t) => t.level === 1);
  await page.touchscreen.tap(one.at[0], one.at[1]);
  const start = await waitProbe('level 1\'s start screen', (p) => p.screen === 'start' && p.level === 1);
  assert.equal(start.reached, 2, 'replaying level 1 keeps level 2 reached');
});

test('the share control sends half and the building keeps the rest', async () => {
  await startFight();
  await tapButton('ShareHalf');
  await waitProbe('half chosen', (p) => p.share === 2);
  const s = await probe();
  const from = ours(s).reduce((a, b) => (b.count > a.count ? b : a));
  const to = theirs(s)[0];
  assert.ok(from.count >= 4, `a building with troops to halve (${from.count})`);
  await drag(from.at, to.at);
  // Half of n sends n / 2 rounded down; the building keeps the rest (and grows).
  const keep = from.count - Math.floor(from.count / 2);
  let least = Infinity, marched = 0;
  const end = Date.now() + 2500;
  while (Date.now() < end) {
    const p = await probe();
    const b = p.buildings.find((x) => same(x, from));
    if (b && b.camp === 'Our') least = Math.min(least, b.count);
    marched = Math.max(marched, p.soldiers);
    await sleep(100);
  }
  assert.ok(marched > 0, 'soldiers marched');
  assert.ok(least < from.count, `the building sent some (${from.count} -> ${least})`);
  assert.ok(least >= keep - 1, `the building kept about half: ${from.count} -> at least ${least} (rest ${keep})`);
  // Level 1 won again: Next goes on to level 2, where the progress stood.
  await winLevel();
  await tapWhenShown('nextBtn');
  const next = await waitProbe('level 2', (p) => p.level === 2);
  assert.equal(next.reached, 2);
});

// The frame rate is reported, not held to a figure: it says as much about
// the machine's load as about the game (the load and the GPU process's CPU
// a frame are printed beside it).
const load = () => `load ${loadavg().map((l) => l.toFixed(1)).join(' ')}`;

test('the frame rate in a fight at 390 x 844 x 3 is reported', async () => {
  await startFight();
  if ((await probe()).share !== 1) await tapButton('ShareAll');
  // Orders keep going out while the frames are counted, so soldiers march.
  let sending = true, least = Infinity, most = 0;
  const orders = (async () => {
    while (sending) {
      const s = await probe();
      least = Math.min(least, s.soldiers);
      most = Math.max(most, s.soldiers);
      const from = ours(s).find((b) => b.count > 2);
      const to = theirs(s)[0];
      if (s.screen === 'fight' && from && to) await drag(from.at, to.at);
      await sleep(500);
    }
  })();
  await waitProbe('soldiers on the map', (p) => p.soldiers > 0, 10000);
  const { fps, gpu } = await frameRate(4000);
  sending = false;
  await orders;
  console.log(`frame rate: ${fps.toFixed(1)} frames/s at 390 x 844 x 3 in a fight ` +
    `(level ${(await probe()).level}, ${least} to ${most} soldiers; target 55; ${gpu}; ${load()})`);
  assert.ok(fps > 5, 'the game keeps drawing');
});

test('the frame rate with 2,000 soldiers on the map is reported', async () => {
  // A fresh fight: troops still on their way from the last one would take
  // the computer's buildings while it stands still, and end the fight.
  await startFight();
  await tapButton('PauseBtn');
  await tapWhenShown('RestartBtn');
  await waitProbe('the fight again', (p) => p.fightTime < 1 || p.screen === 'start');
  await startFight();
  assert.ok(await page.evaluate(() => window.tintwarArmy(2000)), 'the crowd is on the map');
  try {
    await waitProbe('2,000 soldiers', (p) => p.soldiers >= 2000, 20000);
    await sleep(1000);  // they spread over the map
    const { fps, gpu } = await frameRate(4000);
    const after = await probe();
    assert.equal(after.screen, 'fight', 'the fight went on while the frames were counted');
    assert.ok(after.soldiers >= 1900, `the crowd stayed on the map (${after.soldiers} soldiers)`);
    console.log(`frame rate: ${fps.toFixed(1)} frames/s at 390 x 844 x 3 with ${after.soldiers} soldiers ` +
      `(target 30; ${gpu}; ${load()})`);
    assert.ok(fps > 2, 'the game keeps drawing');
  } finally {
    await page.evaluate(() => window.tintwarArmy(0));
  }
});

test('a damaged store gives the defaults with one log line, and the game saves again', async () => {
  // The store as the browser keeps it, garbled, and written to IndexedDB.
  const damaged = await page.evaluate(() => new Promise((done) => {
    const path = '/save/store.txt';
    if (!FS.analyzePath(path).exists) { done(false); return; }
    FS.writeFile(path, 'levelInfo=\u0001\u0002 garbage\nstars1=\u00ff\n');
    FS.syncfs(false, (e) => done(!e));
  }));
  assert.ok(damaged, 'the store file was there and its damaged copy went to IndexedDB');
  logLines.length = 0;
  const s = await open(page);
  const told = logLines.filter((l) => /Store/.test(l) && /corrupt/.test(l));
  assert.equal(told.length, 1, `one log line about the store (${JSON.stringify(logLines)})`);
  assert.deepEqual([s.level, s.reached, s.music, s.effects], [1, 1, true, true], 'the defaults');
  // The speaker mutes both sounds; the store is written again and kept.
  await tapWhenShown('SoundBtn');
  await waitProbe('the sound off', (p) => !p.music && !p.effects);
  await sleep(1000);
  logLines.length = 0;
  const again = await open(page);
  assert.deepEqual([again.music, again.effects], [false, false], 'the muted sound survives a reload');
  assert.deepEqual(logLines.filter((l) => /corrupt/.test(l)), [], 'the store is sound again');
  await tapWhenShown('SoundBtn');
  await waitProbe('the sound on again', (p) => p.music && p.effects);
});

test('after the first visit the game plays offline', async () => {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 })
    .catch(() => page.reload());
  await page.setOfflineMode(true);
  try {
    const s = await open(page);
    assert.equal(s.screen, 'start');
  } finally {
    await page.setOfflineMode(false);
  }
});

test('a missing data file or a browser without WebGL 2 gets a message', async () => {
  const context = await browser.createBrowserContext();
  try {
    const p = await context.newPage();
    await p.setRequestInterception(true);
    p.on('request', (r) => (r.url().endsWith('/tintwar.data')
      ? r.respond({ status: 404, contentType: 'text/plain', body: 'not found' }) : r.continue()));
    await p.goto(url);
    await p.waitForFunction(() => window.tintwarError, { timeout: 30000 });
    const shown = await p.evaluate(() => ({
      visible: getComputedStyle(document.getElementById('message')).display !== 'none',
      text: document.getElementById('message').textContent,
    }));
    assert.ok(shown.visible);
    assert.match(shown.text, /tintwar\.data/);
    assert.match(shown.text, /404/);

    const q = await context.newPage();
    await q.evaluateOnNewDocument(() => {
      const real = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
      };
    });
    await q.goto(url);
    await q.waitForFunction(() => window.tintwarError, { timeout: 30000 });
    assert.match(await q.evaluate(() => document.getElementById('message').textContent), /WebGL 2/);
  } finally {
    await context.close();
  }
});
