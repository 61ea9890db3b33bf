// The browser build in headless Chromium, as a phone player meets it: a
// 390 x 844 screen at device pixel ratio 3 with touch. Loads the page, taps
// Play, drags troops from the player's building to another, checks the
// picture's colours, wins the first level and reloads to find the level kept,
// plays offline after the first visit, and checks that a missing data file
// or a browser without WebGL 2 gets a message instead of a blank screen.
// It reads the game through the probe the page exposes (tintwarProbe()).
//
//   node tests/web/browser.mjs SITE_FOLDER
// Chromium: TINTWAR_CHROMIUM, else chromium or chromium-browser on PATH.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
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

// Counts the frames the browser draws for `ms` milliseconds.
const frameRate = (ms) => page.evaluate((ms) => new Promise((done) => {
  let frames = 0;
  const t0 = performance.now();
  const tick = (t) => {
    ++frames;
    if (t - t0 < ms) requestAnimationFrame(tick);
    else done((frames * 1000) / (t - t0));
  };
  requestAnimationFrame(tick);
}), ms);

before(async () => {
  server = await serve(site);
  url = `http://127.0.0.1:${server.address().port}/`;
  profile = mkdtempSync(join(tmpdir(), 'tintwar-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader',
    `--user-data-dir=${profile}`];
  // Chromium refuses to start as root with its sandbox; users are not root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args,
    defaultViewport: PHONE });
  page = await browser.newPage();
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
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

test('a won level is kept across a reload', async () => {
  // Keep sending every building of ours at the opponent until the level is won.
  const end = Date.now() + 120000;
  let s = await probe();
  while (s.screen !== 'win' && Date.now() < end) {
    const to = s.buildings.find((b) => b.camp !== 'Our');
    const from = s.buildings.find((b) => b.camp === 'Our' && b.count > 1);
    if (s.screen === 'fight' && to && from) await drag(from.at, to.at);
    await sleep(800);
    s = await probe();
  }
  assert.equal(s.screen, 'win', `level 1 won (probe: ${JSON.stringify(s)})`);
  await sleep(1500);  // the win screen's buttons arrive
  s = await waitProbe('the next-level button', (p) => p.next);
  await page.touchscreen.tap(s.next[0], s.next[1]);
  await waitProbe('level 2', (p) => p.level === 2);
  await sleep(1000);  // the copy to IndexedDB runs in the background
  const kept = await open(page);
  assert.equal(kept.level, 2, 'the level reached survives the reload');
});

test('the frame rate at 390 x 844 x 3 is reported', async () => {
  const s = await probe();
  await page.touchscreen.tap(s.play[0], s.play[1]);
  const fight = await waitProbe('the fight', (p) => p.screen === 'fight');
  await sleep(1500);
  const from = fight.buildings.find((b) => b.camp === 'Our');
  const to = fight.buildings.find((b) => b.camp !== 'Our');
  if (from && to) await drag(from.at, to.at);  // measured while troops march
  const fps = await frameRate(4000);
  const soldiers = (await probe()).soldiers;
  console.log(`frame rate: ${fps.toFixed(1)} frames/s at 390 x 844 x 3 (level 2, ${soldiers} soldiers; target 55)`);
  assert.ok(fps > 5, 'the game keeps drawing');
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
