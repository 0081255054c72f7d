// The page's figures, side by side with the desktop build of the same commit, in one run, each
// printed as soon as it is measured:
//   - frame time of level 0 (the Controller scene), median and p99 over 600 frames with a
//     one-pixel read-back each frame (so the rasterising is in it): in the page at 1280x720 and
//     at 800x360 with 3 and 2 device pixels per CSS pixel, at the render scale it adapts (the
//     size it settled on is shown) and held at all the pixels; the desktop build at 1280x720
//     and at 2400x1080. Headless Chromium on SwiftShader against the desktop on llvmpipe under
//     Xvfb, both pinned to the same two cores
//   - the main menu's frame time in the page, reached from the start scene as a player does
//   - the first frame from the navigation's start, served on loopback: the median of three
//     first visits (each in a fresh browser context, nothing cached) with the steps it took
//     (wasm downloaded and compiled, data, stored data, main and its steps, first frame), and a visit after
//     the first (the service worker's copy, and the browser's compiled code)
//   - everything the page downloads, gzipped (target: at most 1.5 MB)
//   - heap allocations per steady frame in the page (target: 0), after the start-up's
// Every wait has its limit, and the run ends on its own (ZK_BENCH_LIMIT_S, 900 s, for the whole).
//
//   ZK_WEB_SITE=build-web/site ZK_NATIVE_ZELKORA=build/app/zelkora ZK_PUPPETEER=DIR \
//     node bench/web/page_bench.mjs            (scripts/web-bench sets these)
// ZK_BENCH_CORES: the two cores (default 0,1).
import { execFile } from 'node:child_process';
import { chmodSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { serve } from '../../scripts/web/serve.mjs';

const site = process.env.ZK_WEB_SITE, native = process.env.ZK_NATIVE_ZELKORA;
const puppeteer = createRequire(join(process.env.ZK_PUPPETEER, 'x.js'))('puppeteer-core');
const kFrames = 600, kCores = process.env.ZK_BENCH_CORES || '0,1';
const kLimitS = Number(process.env.ZK_BENCH_LIMIT_S) || 900;
const work = mkdtempSync(join(tmpdir(), 'zk-bench-'));

const say = (name, value) => console.log(`${name}: ${value}`);
const median = (line) => Number((/median ([0-9.]+) ms/.exec(line) || [])[1]);
const p99 = (line) => Number((/p99 ([0-9.]+) ms/.exec(line) || [])[1]);
const drawn = (line) => (/ at (\d+x\d+)/.exec(line) || [])[1] || '?';
const ms = (v) => (v === undefined ? '-' : Math.round(v));

// Chromium pinned to the cores, through a wrapper puppeteer can start.
const chromium = join(work, 'chromium');
writeFileSync(chromium, `#!/bin/sh\nexec taskset -c ${kCores} /usr/bin/chromium "$@"\n`);
chmodSync(chromium, 0o755);

let browser, server;
async function cleanUp() {
  await browser?.close().catch(() => {});
  server?.close();
  rmSync(work, { recursive: true, force: true });
}
const watchdog = setTimeout(async () => {
  console.error(`page_bench: not done in ${kLimitS} s; stopping`);
  await cleanUp();
  process.exit(1);
}, kLimitS * 1000);

// The desktop build on level 0, on a fresh data folder and offline: it opens on the level, so no
// first-run form stands in its way, and it ends after its frames (or is stopped at the limit).
function desktop(size) {
  const args = ['-c', kCores, 'xvfb-run', '-a', '-s', `-screen 0 ${size}x24`, native, '--offline',
                '--data-dir', join(work, `data-${size}`), '--scene', 'Controller', '--size', size,
                '--frames', String(kFrames), '--stats', '--read-back'];
  return new Promise((ok) => {
    execFile('taskset', args, { env: { ...process.env, SDL_AUDIODRIVER: 'dummy', ZELKORA_OFFLINE: '1' }, timeout: 120000 },
             (err, stdout, stderr) => {
               const frame = String(stdout).split('\n').find((l) => l.startsWith('frame time:')) || '';
               const at = String(stdout).split('\n').find((l) => l.startsWith('frames:')) || '';
               if (!frame) console.error(`page_bench: the desktop run at ${size} gave no figures: ${err || ''}\n${stderr}`);
               ok({ frame, at });
             });
  });
}

// The page on `query` at a window size, until `frames` frames: its console lines.
async function pageRun(query, { width, height, ratio = 1, frames = kFrames, onFrames = null }) {
  const ctx = await browser.createBrowserContext();
  try {
    const page = await ctx.newPage();
    const log = [];
    page.on('console', (m) => log.push(m.text()));
    await page.setViewport({ width, height, deviceScaleFactor: ratio });
    await page.goto(url + query, { timeout: 30000 });
    if (onFrames) await onFrames(page);
    await page.waitForFunction((f) => window.Module && Module.zkFrames >= f, { timeout: 120000, polling: 50 }, frames);
    for (let i = 0; i < 50 && !log.some((l) => l.startsWith('frame time:')); ++i) await new Promise((r) => setTimeout(r, 100));
    return { frame: log.find((l) => l.startsWith('frame time:')) || '', at: log.find((l) => l.startsWith('frames:')) || '' };
  } finally {
    await ctx.close();
  }
}

let url;
try {
  ({ server, url } = await serve(site));
  browser = await puppeteer.launch({
    executablePath: chromium, headless: true, protocolTimeout: 120000,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--window-size=1280,720', '--mute-audio'],
  });

  // Sizes: what the page fetches, each gzipped as the server sends it.
  let total = 0;
  for (const f of readdirSync(site).sort()) {
    const gz = gzipSync(readFileSync(join(site, f)), { level: 9 }).length;
    say(`gzipped ${f} (KB)`, (gz / 1024).toFixed(1));
    total += gz;
  }
  say('gzipped download (MB)', (total / (1024 * 1024)).toFixed(3));

  // The first frame: three first visits, each in a fresh context (nothing cached), then a
  // visit after a first one in the same context (the service worker's copy).
  // The page's own steps, then main's (app/main.cpp and the window's start, each marked as it
  // ends): types registered, preferences open, scene files read, systems in, first scene
  // loaded, SDL video, window, GL context, swap interval, renderer, run opened, first frame.
  const steps = ['page', 'data', 'wasm', 'compiled', 'stored', 'main', 'types', 'prefs', 'scene files', 'systems',
                 'scene', 'video', 'window', 'context', 'swap', 'renderer', 'opened', 'frame'];
  const visit = async (page) => {
    await page.goto(url, { timeout: 30000 });
    await page.waitForFunction(() => window.Module && (Module.zkFirstFrameAt >= 0 || Module.zkStartError),
                               { timeout: 30000, polling: 5 });
    return page.evaluate(() => ({ ...Module.zkTimes, error: Module.zkStartError }));
  };
  const firsts = [];
  for (let i = 0; i < 3; ++i) {
    const ctx = await browser.createBrowserContext();
    const page = await ctx.newPage();
    await page.setViewport({ width: 1280, height: 720 });
    const t = await visit(page);
    if (t.error) throw new Error(`the page did not start: ${t.error}`);
    firsts.push(t);
    say(`first visit ${i + 1}: steps (ms from navigation)`, steps.map((s) => `${s} ${ms(t[s])}`).join(', '));
    if (i === 2) {
      await page.waitForFunction(() => Module.zkOffline === true, { timeout: 30000, polling: 50 });
      const again = await visit(page);
      say('visit after the first: steps (ms from navigation)', steps.map((s) => `${s} ${ms(again[s])}`).join(', '));
      say('first frame after navigation start, visit after the first (ms)', ms(again.frame));
    }
    await ctx.close();
  }
  firsts.sort((a, b) => a.frame - b.frame);
  say('first frame after navigation start, first visit (ms, median of 3)', ms(firsts[1].frame));

  // Level 0 in the page, adapting, and held at all the pixels; beside the desktop.
  const level = [
    { name: '1280x720', width: 1280, height: 720 },
    { name: '800x360 x3', width: 800, height: 360, ratio: 3 },
    { name: '800x360 x2', width: 800, height: 360, ratio: 2 },
  ];
  const query = `?scene=Controller&stats&read-back&frames=${kFrames}`;
  const figures = {};
  for (const l of level) {
    for (const [how, extra] of [['adapting', ''], ['all pixels', '&render-scale=1']]) {
      const r = await pageRun(query + extra, l);
      figures[`${l.name} ${how}`] = r;
      say(`page, level 0, ${l.name}, ${how} (ms, median / p99; drawn at)`, `${median(r.frame)} / ${p99(r.frame)}; ${drawn(r.at)}`);
    }
  }
  for (const size of ['1280x720', '2400x1080']) {
    const r = await desktop(size);
    figures[`desktop ${size}`] = r;
    say(`desktop, level 0, ${size} (ms, median / p99)`, `${median(r.frame)} / ${p99(r.frame)}`);
  }
  say('page / desktop, level 0 at 1280x720, median frame time',
      (median(figures['1280x720 adapting'].frame) / median(figures['desktop 1280x720'].frame)).toFixed(2));

  // The main menu, reached from the start scene, and the allocations in steady frames. The
  // start scene hands over to the main menu at 2 s, and the ad networks start 3 s in and load
  // their first ads by about 4 s (thousands of allocations, once). Steady frames are those
  // after 5 s: the page draws at most 60 frames a second, so frame 300 comes no sooner. The
  // start-up's allocations are reported beside them.
  let a0, a1, a2;
  const allocationsAt = async (page, frame) => {
    await page.waitForFunction((f) => window.Module && Module.zkFrames >= f, { timeout: 120000, polling: 20 }, frame);
    return page.evaluate(() => [Module._zk_allocations(), Module.zkFrames]);
  };
  const menu = await pageRun(`?stats&read-back&frames=${kFrames}`, {
    width: 1280, height: 720,
    onFrames: async (page) => { a0 = await allocationsAt(page, 60); a1 = await allocationsAt(page, 300); a2 = await allocationsAt(page, 560); },
  });
  say('page, main menu, 1280x720 (ms, median / p99; drawn at)', `${median(menu.frame)} / ${p99(menu.frame)}; ${drawn(menu.at)}`);
  say('page: heap allocations in start-up frames 60 to 300 (once)', a1[0] - a0[0]);
  say('page: heap allocations per steady frame', ((a2[0] - a1[0]) / (a2[1] - a1[1])).toFixed(3));
} finally {
  clearTimeout(watchdog);
  await cleanUp();
}
process.exit(0);
