// The page in headless Chromium (software WebGL2), driven as a player would. The game itself
// goes from its start scene to the main menu, level selection and the first level. On the
// sample scene (index.html?scene=Sample): it draws as the desktop build draws it, a key held
// drives the car, taps and several fingers press the on-screen controls, a stored value survives a reload, the canvas follows
// the window and its pixel ratio, and sound starts at the first key.
//
//   ZK_WEB_SITE=build-web/site ZK_NATIVE_ZELKORA=build/app/zelkora ZK_PUPPETEER=DIR \
//     node --test tests/web/page_test.mjs
// ZK_PUPPETEER is a folder with node_modules/puppeteer-core (scripts/web/puppeteer installs it);
// Chromium is Debian's (/usr/bin/chromium), never one downloaded.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../../scripts/web/serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
for (const v of ['ZK_WEB_SITE', 'ZK_NATIVE_ZELKORA', 'ZK_PUPPETEER'])
  if (!process.env[v]) throw new Error(`${v} is not set (see the top of ${fileURLToPath(import.meta.url)})`);
const puppeteer = createRequire(join(process.env.ZK_PUPPETEER, 'x.js'))('puppeteer-core');

// The share of differing pixels a page frame may have against the desktop frame: the probe's
// page differed in 0.1 %, two desktop runs in 0.01 %; text and edges that fall the other way.
const kMaxDifferingShare = 0.005;
const kFramesBeforePicture = 120;

let server, url, browser, work;

before(async () => {
  ({ server, url } = await serve(process.env.ZK_WEB_SITE));
  work = mkdtempSync(join(tmpdir(), 'zk-page-'));
  browser = await puppeteer.launch({
    executablePath: process.env.ZK_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--window-size=1280,720',
           '--mute-audio'],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

// A page of the game in a context of its own (its own IndexedDB), at a given window size.
async function open({ width = 1280, height = 720, ratio = 1, context = null, frames = 5, query = '?scene=Sample' } = {}) {
  const ctx = context || await browser.createBrowserContext();
  const page = await ctx.newPage();
  page.zkLog = [];
  page.on('console', (m) => page.zkLog.push(m.text()));
  page.on('pageerror', (e) => page.zkLog.push('page error: ' + e.message));
  await page.setViewport({ width, height, deviceScaleFactor: ratio });
  await page.goto(url + query);
  await waitFrames(page, frames);
  return { ctx, page };
}

async function waitFrames(page, n) {
  try {
    await page.waitForFunction((k) => window.Module && Module.zkFrames >= k, { timeout: 30000, polling: 20 }, n);
  } catch (e) {
    throw new Error(`the page drew no ${n} frames: ${e.message}\n${page.zkLog.join('\n')}`);
  }
}

const framesNow = (page) => page.evaluate(() => Module.zkFrames);
async function nextFrames(page, n) { await waitFrames(page, (await framesNow(page)) + n); }

// One script command against the running game (app/page_hooks.cpp), as in tests/scripts.
const command = (page, line) => page.evaluate((l) => Module.ccall('zk_command', 'string', ['string'], [l]), line);
async function run(page, line) {
  const out = await command(page, line);
  assert.match(out, /^0 passed, 0 failed$/m, `${line}\n${out}`);
}
async function expectHolds(page, line) {
  const out = await command(page, line);
  assert.match(out, /^1 passed, 0 failed$/m, `${line}\n${out}`);
}

// Waits (in real time, as the page runs) until a script expectation holds.
async function eventually(page, line, ms = 20000) {
  const end = Date.now() + ms;
  let out = '';
  while (Date.now() < end) {
    out = await command(page, line);
    if (/^1 passed, 0 failed$/m.test(out)) return;
    await new Promise((r) => setTimeout(r, 200));
  }
  assert.fail(`${line} did not come to hold in ${ms} ms\n${out}\n${page.zkLog.join('\n')}`);
}

test('the game starts at its start scene and leads to the main menu and a level', async () => {
  const { ctx, page } = await open({ query: '' });
  await expectHolds(page, 'expect scene Start');
  await eventually(page, 'expect scene MainMenu');
  await run(page, 'click Canvas/MainPanel/PlayBtn');
  await eventually(page, 'expect scene LevelSelection');
  await run(page, 'click Canvas/Levels/Btn0');
  await eventually(page, 'expect scene Controller', 30000);
  await eventually(page, 'expect active Levels/Level0 true');
  await expectHolds(page, 'expect active Canvas/CarControls true');
  await ctx.close();
});

// The level selection's in-house tile opens from the promotion cache the game ships: its
// pictures, outside input like a download, are decoded by the browser (createImageBitmap), and
// the tile shows once their pixels are back, some frames after the scene started.
test('the promotion tile shows the pictures the browser decoded', async () => {
  const ctx = await browser.createBrowserContext();
  const page = await ctx.newPage();
  page.zkLog = [];
  page.on('console', (m) => page.zkLog.push(m.text()));
  page.on('pageerror', (e) => page.zkLog.push('page error: ' + e.message));
  // Counts the pictures handed to the browser and the sizes it gave back.
  await page.evaluateOnNewDocument(() => {
    const decode = window.createImageBitmap;
    window.zkDecoded = [];
    window.createImageBitmap = (...a) => decode(...a).then((b) => { window.zkDecoded.push(`${b.width}x${b.height}`); return b; });
  });
  await page.setViewport({ width: 1280, height: 720 });
  await page.goto(url);
  await waitFrames(page, 5);
  await eventually(page, 'expect scene MainMenu');
  await run(page, 'click Canvas/MainPanel/PlayBtn');
  await eventually(page, 'expect scene LevelSelection');
  await eventually(page, 'expect active Canvas/Levels/AdTile/Window true');
  const decoded = await page.evaluate(() => window.zkDecoded);
  assert.ok(decoded.length > 0, 'no picture went to the browser');
  assert.ok(!page.zkLog.some((l) => /Failded to load image|broken picture|does not decode/.test(l)), page.zkLog.join('\n'));
  await ctx.close();
});

// The browser's decoder (engine/picture/browser_decode.js) against the picture test set: every
// PNG gives the pixels the game's decoder gives (fixtures/expected.txt, exact), every JPEG
// comes within the levels the desktop's test allows of the old pixels (fixtures/set_stb_jpeg,
// themselves PNGs read exactly here first).
test('the browser decodes the picture test set to the pixels of the game', async () => {
  const fixtures = join(here, '../engine/picture/fixtures');
  const expected = readFileSync(join(fixtures, 'expected.txt'), 'utf8').split('\n')
    .filter((l) => l && !l.startsWith('#')).map((l) => l.split(' '));
  assert.ok(expected.length >= 30);
  const { ctx, page } = await open();
  const decode = (file) => page.evaluate(async (bytes) => {
    const p = await Module.zkDecodePicture(new Uint8Array(bytes));
    return { width: p.width, height: p.height, pixels: Array.from(p.pixels) };
  }, Array.from(readFileSync(file)));
  const fnv = (pixels) => {
    let h = 14695981039346656037n;
    for (const b of pixels) h = BigInt.asUintN(64, (h ^ BigInt(b)) * 1099511628211n);
    return h.toString(16).padStart(16, '0');
  };
  const wrong = [];
  for (const [name, width, height, hash] of expected) {
    const got = await decode(join(fixtures, 'set', name));
    if (got.width !== +width || got.height !== +height) { wrong.push(`${name}: ${got.width}x${got.height}`); continue; }
    if (!name.endsWith('.jpg')) {
      if (fnv(got.pixels) !== hash) wrong.push(`${name}: other pixels`);
      continue;
    }
    const old = await decode(join(fixtures, 'set_stb_jpeg', name.replace(/\.jpg$/, '.png')));
    assert.equal(fnv(old.pixels), hash, `set_stb_jpeg/${name}`);
    // As the desktop's test: the column before the last of the 4:2:2 file aside.
    const odd = name === 'baseline_422.jpg' ? +width - 2 : -1;
    let largest = 0, sum = 0, n = 0;
    for (let i = 0; i < got.pixels.length; i += 4) {
      if ((i / 4) % +width === odd) continue;
      for (let c = 0; c < 3; ++c) {
        const d = Math.abs(got.pixels[i + c] - old.pixels[i + c]);
        largest = Math.max(largest, d);
        sum += d;
        ++n;
      }
    }
    // The browser spreads a CMYK picture's black over its colours with its own rounding: no
    // level farther, but more often one off (0.38 on average).
    const mean = name === 'cmyk.jpg' ? 0.5 : 0.25;
    if (largest > 2 || sum / n > mean) wrong.push(`${name}: ${largest} levels apart, ${(sum / n).toFixed(2)} on average`);
  }
  assert.deepEqual(wrong, []);
  await ctx.close();
});

test('the sample scene draws as the desktop build draws it', async () => {
  // At all the pixels, as the desktop draws: the render scale held (it would adapt otherwise).
  const { ctx, page } = await open({ frames: kFramesBeforePicture, query: '?scene=Sample&render-scale=1' });
  const web = join(work, 'page.png');
  await page.screenshot({ path: web });
  await ctx.close();

  const native = join(work, 'native.png');
  execFileSync('xvfb-run', ['-a', '-s', '-screen 0 1280x720x24', process.env.ZK_NATIVE_ZELKORA,
                            '--data-dir', join(work, 'native-data'), '--scene', 'Sample', '--frames', String(kFramesBeforePicture),
                            '--screenshot', native],
               { env: { ...process.env, SDL_AUDIODRIVER: 'dummy' }, stdio: ['ignore', 'ignore', 'inherit'] });
  const out = execFileSync('/usr/bin/python3', [join(here, 'compare.py'), web, native]).toString();
  const c = JSON.parse(out);
  assert.ok(c.colours > 100, `the page frame has only ${c.colours} colours: not the scene`);
  assert.ok(c.share <= kMaxDifferingShare,
            `${c.differing} of ${c.total} pixels differ from the desktop frame (${(100 * c.share).toFixed(3)} %)`);
});

test('a key held drives the car', async () => {
  const { ctx, page } = await open();
  await expectHolds(page, 'expect Car:CarController.speed < 1');
  await page.keyboard.down('KeyW');
  await new Promise((r) => setTimeout(r, 1500));
  await expectHolds(page, 'expect Car:CarController.gasInput > 0.9');
  await expectHolds(page, 'expect Car:CarController.speed > 5');
  await page.keyboard.up('KeyW');
  // The release reaches the game with a later frame's events, which a loaded machine may delay.
  await eventually(page, 'expect Car:CarController.gasInput < 0.9', 5000);
  await ctx.close();
});

test('a tap presses a button, and two fingers hold two controls at once', async () => {
  const { ctx, page } = await open();
  await expectHolds(page, 'expect active Canvas/PausePanel false');
  await page.touchscreen.tap(1180, 50);  // the pause button, at the top right
  await nextFrames(page, 3);
  await expectHolds(page, 'expect active Canvas/PausePanel true');

  // One thumb on the gas (bottom right), then the other on the steering (bottom left).
  const cdp = await page.createCDPSession();
  const gas = { x: 1180, y: 630, id: 1 }, right = { x: 260, y: 630, id: 2 };
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [gas] });
  await nextFrames(page, 2);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [gas, right] });
  await new Promise((r) => setTimeout(r, 800));
  await expectHolds(page, 'expect Car:CarController.gasInput > 0.9');
  await expectHolds(page, 'expect Car:CarController.steerInput > 0.1');
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await new Promise((r) => setTimeout(r, 600));
  await expectHolds(page, 'expect Car:CarController.gasInput < 0.5');
  await ctx.close();
});

// A thumb slid from Left onto Right on the sample scene's controls (bottom left, 160 px apart)
// steers right without lifting, and slid off every control it lets go.
async function slidingFinger() {
  const { ctx, page } = await open();
  const cdp = await page.createCDPSession();
  const at = (x) => ({ x, y: 630, id: 3 });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at(100)] });
  await eventually(page, 'expect Car:CarController.steerInput < -0.1', 5000);
  for (const x of [140, 180, 220, 260])
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [at(x)] });
  await eventually(page, 'expect Car:CarController.steerInput > 0.1', 5000);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: 640, y: 300, id: 3 }] });
  await eventually(page, 'expect Car:CarController.steerInput < 0.05', 5000);
  await expectHolds(page, 'expect Car:CarController.steerInput > -0.05');
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await ctx.close();
}
test('a finger slid from one control onto the next holds the one it is on', slidingFinger);

// A page has no app to quit: the main menu offers no Exit, so no "Leave the game?" can stay on
// screen over a game that stopped.
async function noExitInThePage() {
  const { ctx, page } = await open({ query: '?scene=MainMenu' });
  await eventually(page, 'expect active Canvas/MainPanel/PlayBtn true');
  await expectHolds(page, 'expect active Canvas/MainPanel/ExitBtn false');
  await run(page, 'call Canvas:MainMenuController.ExitYes');
  await nextFrames(page, 5);
  await expectHolds(page, 'expect active Canvas/ExitPanel false');
  await expectHolds(page, 'expect scene MainMenu');
  await ctx.close();
}
test('the main menu in a page offers no Exit', noExitInThePage);

// A phone-sized page at pixel ratio 3: the simulated interstitial's close button is a finger's
// size in CSS pixels (48, 16 from the top right corner), and a tap in its middle closes the ad.
async function adCloseFitsAFinger() {
  const { ctx, page } = await open({ width: 800, height: 360, ratio: 3, query: '' });
  await eventually(page, 'expect scene MainMenu');
  await eventually(page, 'expect Services:DialogScreen.showing == "Consent"');
  await run(page, 'click DialogScreen/Box/Yes');
  await eventually(page, 'expect *:AdmobAdsManager.interstitial == true');
  await run(page, 'click Canvas/MainPanel/PlayBtn');
  await eventually(page, 'expect *:AdNetworkSimulator.fullScreenAds == 1', 5000);
  await page.touchscreen.tap(800 - 16 - 24, 16 + 24);
  await eventually(page, 'expect *:AdNetworkSimulator.fullScreenAds == 0', 5000);
  await ctx.close();
}
test('the ad\'s close button fits a finger on a phone', adCloseFitsAFinger);

// The game is laid out for a phone held sideways: held upright, the page asks to be turned and
// holds the game; turned, it plays on.
async function uprightAsksToBeTurned() {
  const { ctx, page } = await open({ width: 360, height: 800, ratio: 3, query: '' });
  await eventually(page, 'expect active Ads/Upright/Screen true');
  await expectHolds(page, 'expect timescale < 0.001');
  await page.setViewport({ width: 800, height: 360, deviceScaleFactor: 3 });
  await eventually(page, 'expect active Ads/Upright/Screen false', 5000);
  await eventually(page, 'expect scene MainMenu');
  await ctx.close();
}
test('a page held upright asks to be turned sideways', uprightAsksToBeTurned);

test('a stored value survives a reload', async () => {
  const { ctx, page } = await open();
  await expectHolds(page, 'expect pref PageCoins == 0');
  await run(page, 'pref int PageCoins 321');
  await page.waitForFunction(() => Module.zkDataSaved(), { timeout: 10000, polling: 20 });
  await page.reload();
  await waitFrames(page, 2);
  await expectHolds(page, 'expect pref PageCoins == 321');
  // Another player's browser (a context of its own) has its own store.
  const other = await open();
  await expectHolds(other.page, 'expect pref PageCoins == 0');
  await other.ctx.close();
  await ctx.close();
});

test('the canvas follows the window and its pixel ratio', async () => {
  // The render scale held at all the pixels: the drawing buffer is then the window's size times
  // its pixel ratio (render_scale_test.cpp has the scale's own sizes).
  const { ctx, page } = await open({ width: 960, height: 540, ratio: 2, query: '?scene=Sample&render-scale=1' });
  const size = () => page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  assert.deepEqual(await size(), [1920, 1080]);
  // The button sits at the top right of the window, whatever its size: the tap is mapped.
  await page.touchscreen.tap(885, 37);
  await nextFrames(page, 3);
  await expectHolds(page, 'expect active Canvas/PausePanel true');
  await page.setViewport({ width: 800, height: 450, deviceScaleFactor: 1 });
  await page.waitForFunction(() => Module.canvas.width === 800, { timeout: 5000 });
  assert.deepEqual(await size(), [800, 450]);
  await ctx.close();
});

test('sound starts at the first key', async () => {
  // A browser holds a page's sound back until the player's first gesture. Headless Chromium
  // applies that rule only now and then, so the test holds the sound back itself, as the rule
  // does, before any input: the game's own first-gesture hook must then start it.
  const { ctx, page } = await open();
  const state = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
  await page.evaluate(() => Module.SDL2.audioContext.suspend());
  assert.equal(await state(), 'suspended');
  await nextFrames(page, 10);
  assert.equal(await state(), 'suspended', 'frames alone do not start the sound');
  await page.keyboard.press('Space');
  await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', { timeout: 5000 });
  await ctx.close();
});

// --- The start and the page as an installed app: the loading bar, a bad address option, the
// manifest, the service worker. Each in a context of its own. -----------------------------------

// A fresh context's page with the console kept, at 1280x720, not yet navigated.
async function blankPage() {
  const ctx = await browser.createBrowserContext();
  const page = await ctx.newPage();
  page.zkLog = [];
  page.on('console', (m) => page.zkLog.push(m.text()));
  page.on('pageerror', (e) => page.zkLog.push('page error: ' + e.message));
  await page.setViewport({ width: 1280, height: 720 });
  return { ctx, page };
}

// On a slow link (the downloads take seconds) the bar counts the whole way to the first frame:
// it only grows, it is not full before the first frame, and when both downloads are in it still
// has the start's steps to go.
async function loadingBarCountsToTheFirstFrame() {
  const { ctx, page } = await blankPage();
  // Every width the bar takes, with its time, recorded by the page itself from its start.
  await page.evaluateOnNewDocument(() => {
    window.zkBar = [];
    document.addEventListener('DOMContentLoaded', () => {
      const fill = document.getElementById('fill');
      new MutationObserver(() => window.zkBar.push([performance.now(), parseFloat(fill.style.width) || 0]))
        .observe(fill, { attributes: true, attributeFilter: ['style'] });
    });
  });
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  // About 1.3 MB at 8 Mbit/s: over a second of downloading.
  await cdp.send('Network.emulateNetworkConditions',
                 { offline: false, latency: 40, downloadThroughput: 1024 * 1024, uploadThroughput: 1024 * 1024 });
  await page.goto(url + '?scene=Sample');
  await waitFrames(page, 1);
  const { bar, times } = await page.evaluate(() => ({ bar: window.zkBar, times: Module.zkTimes }));
  await ctx.close();
  const downloaded = Math.max(times.wasm, times.data);
  assert.ok(downloaded > 500, `the downloads took ${downloaded} ms: the link was not slow`);
  assert.ok(bar.length >= 5, `the bar moved ${bar.length} times: ${JSON.stringify(bar)}`);
  for (let i = 1; i < bar.length; ++i)
    assert.ok(bar[i][1] >= bar[i - 1][1], `the bar went back from ${bar[i - 1][1]} to ${bar[i][1]} %`);
  const before = bar.filter(([t]) => t < times.frame);
  assert.ok(before.every(([, w]) => w < 100), `full before the first frame at ${times.frame} ms: ${JSON.stringify(before)}`);
  assert.ok(before.some(([, w]) => w > 10 && w < 60), `no step along the downloads: ${JSON.stringify(before)}`);
  const atDownloads = before.filter(([t]) => t <= downloaded).pop();
  assert.ok(atDownloads && atDownloads[1] <= 80, `at the downloads' end (${downloaded} ms) the bar read ${atDownloads && atDownloads[1]} %`);
  assert.equal(bar[bar.length - 1][1], 100, 'the bar ends full');
}

// A bad option in the address: the reason on the page, the bar not full, and no frame.
async function badOptionShowsItsError(query, said) {
  const { ctx, page } = await blankPage();
  await page.goto(url + query);
  try {
    await page.waitForFunction(() => window.Module && Module.zkStartError, { timeout: 30000, polling: 20 });
  } catch (e) {
    throw new Error(`${query}: no error on the page: ${e.message}\n${page.zkLog.join('\n')}`);
  }
  // emscripten clears its status after main returns: the reason must outlast that.
  await new Promise((r) => setTimeout(r, 300));
  const shown = await page.evaluate(() => ({
    status: document.getElementById('status').textContent,
    visible: getComputedStyle(document.getElementById('loading')).display !== 'none',
    bar: parseFloat(document.getElementById('fill').style.width) || 0,
    frames: Module.zkFrames,
  }));
  await ctx.close();
  assert.match(shown.status, /^The game could not start: /, query);
  assert.match(shown.status, said, query);
  assert.ok(shown.visible, `${query}: the message is hidden`);
  assert.ok(shown.bar < 100, `${query}: the bar reads ${shown.bar} %`);
  assert.equal(shown.frames, 0, query);
}

// The manifest a phone installs the page from: its name, landscape, full screen, and icons of
// the sizes it says.
async function manifestInstallsTheGame() {
  const { ctx, page } = await blankPage();
  await page.goto(url + '?scene=Sample');
  await waitFrames(page, 1);
  const found = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    const res = await fetch(link.href);
    const manifest = await res.json();
    const icons = [];
    for (const icon of manifest.icons) {
      const img = new Image();
      img.src = new URL(icon.src, link.href).href;
      await img.decode();
      icons.push({ sizes: icon.sizes, type: icon.type, got: `${img.naturalWidth}x${img.naturalHeight}` });
    }
    return { type: res.headers.get('content-type'), manifest, icons };
  });
  await ctx.close();
  const m = found.manifest;
  assert.match(found.type, /^application\/manifest\+json/);
  assert.equal(m.name, 'Zelkora');
  assert.equal(m.orientation, 'landscape');
  assert.ok(['fullscreen', 'standalone'].includes(m.display), m.display);
  assert.equal(m.start_url, './');
  assert.ok(found.icons.some((i) => i.sizes === '192x192') && found.icons.some((i) => i.sizes === '512x512'),
            JSON.stringify(found.icons));
  for (const i of found.icons) {
    assert.equal(i.got, i.sizes, `an icon said to be ${i.sizes} is ${i.got}`);
    assert.equal(i.type, 'image/png');
  }
}

// After one visit the page plays with the network cut; a new build served later is the one the
// next visit plays, and then the one kept. The site is a copy, so that a new build can be made
// by changing its build in place.
async function playsOfflineAndTakesANewBuild() {
  const dir = join(work, 'site-copy');
  cpSync(process.env.ZK_WEB_SITE, dir, { recursive: true });
  const copy = await serve(dir);
  const ctx = await browser.createBrowserContext();
  try {
    const page = await ctx.newPage();
    page.zkLog = [];
    page.on('console', (m) => page.zkLog.push(m.text()));
    await page.setViewport({ width: 1280, height: 720 });
    const kept = () => page.waitForFunction(() => window.Module && Module.zkOffline === true, { timeout: 30000, polling: 50 });
    await page.goto(copy.url + '?scene=Sample');
    await waitFrames(page, 2);
    const first = await page.evaluate(() => Module.zkBuild);
    assert.match(first, /^[0-9a-f]{12}$/);
    await kept();

    await page.setOfflineMode(true);
    await page.reload();
    await waitFrames(page, 5);
    await expectHolds(page, 'expect scene Sample');
    assert.equal(await page.evaluate(() => Module.zkBuild), first);
    await page.setOfflineMode(false);

    // A new build: another build in the page and its worker.
    const next = 'feedfacecafe';
    for (const f of ['index.html', 'sw.js']) {
      const p = join(dir, f);
      writeFileSync(p, readFileSync(p, 'utf8').replaceAll(first, next));
    }
    await page.reload();
    await waitFrames(page, 2);
    assert.equal(await page.evaluate(() => Module.zkBuild), next, 'the visit after a new build plays the old one');
    // Its worker takes over and keeps only its own build.
    await page.waitForFunction((n) => caches.keys().then((k) => k.length === 1 && k[0] === 'zelkora-' + n),
                               { timeout: 30000, polling: 100 }, next);
    await page.setOfflineMode(true);
    await page.reload();
    await waitFrames(page, 5);
    assert.equal(await page.evaluate(() => Module.zkBuild), next);
  } catch (e) {
    throw new Error(`${e.message}\n${(await ctx.pages())[0]?.zkLog?.join('\n') || ''}`);
  } finally {
    await ctx.close();
    copy.server.close();
  }
}

test('the loading bar counts the whole way to the first frame', loadingBarCountsToTheFirstFrame);
for (const [query, said] of [['?scene=Nope', /Scene "Nope" is not in the build/], ['?bogus', /unknown option "--bogus"/],
                             ['?frames=many', /--frames wants a whole number/]])
  test(`a bad address option (${query}) shows its error on the page`, () => badOptionShowsItsError(query, said));
test('the page has a manifest to install it with, landscape, with its icons', manifestInstallsTheGame);
test('after a first visit the page plays with the network cut, and takes a new build at the next visit',
     playsOfflineAndTakesANewBuild);

// The render scale: a phone's screen draws at most 1.5 pixels per CSS pixel, the player's stored
// setting caps it, and taps still land where they are aimed.
async function renderScaleFollowsScreenAndSetting() {
  const { ctx, page } = await open({ width: 800, height: 360, ratio: 3 });
  const size = () => page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  const [w, h] = await size();
  assert.ok(w <= 1200 && h <= 540 && w * 9 === h * 20, `a phone's screen drawn at ${w}x${h}`);
  await page.touchscreen.tap(737, 25);  // the pause button, at the top right
  await nextFrames(page, 3);
  await expectHolds(page, 'expect active Canvas/PausePanel true');
  await ctx.close();

  const big = await open({ width: 1280, height: 720 });
  await run(big.page, 'pref float RenderScale 0.5');
  // The setting is read again within a second.
  await big.page.waitForFunction(() => Module.canvas.width <= 640, { timeout: 10000, polling: 50 });
  const [bw, bh] = await big.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  assert.ok(bw >= 320 && bw * 9 === bh * 16, `drawn at ${bw}x${bh}`);
  await big.ctx.close();
}
test('the render scale keeps to a phone\'s pixel ratio and the stored setting', renderScaleFollowsScreenAndSetting);
