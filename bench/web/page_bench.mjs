// The page's figures, side by side with the desktop build of the same commit, in one run:
//   - frame time of the sample scene at 60 fps with a one-pixel read-back each frame (so the
//     rasterising is in it), headless Chromium on SwiftShader against the desktop build on
//     llvmpipe under Xvfb, both pinned to two cores; and their ratio
//   - the first frame, from the page's navigation start, served on loopback
//   - everything the page downloads, gzipped (target: at most 1.5 MB)
//   - heap allocations per steady frame in the page (target: 0), after the start-up's
//
//   ZK_WEB_SITE=build-web/site ZK_NATIVE_ZELKORA=build/app/zelkora ZK_PUPPETEER=DIR \
//     node bench/web/page_bench.mjs            (scripts/web-bench sets these)
import { execFileSync } from 'node:child_process';
import { chmodSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { serve } from '../../scripts/web/serve.mjs';

const site = process.env.ZK_WEB_SITE, native = process.env.ZK_NATIVE_ZELKORA;
const puppeteer = createRequire(join(process.env.ZK_PUPPETEER, 'x.js'))('puppeteer-core');
const kFrames = 600, kCores = process.env.ZK_BENCH_CORES || '0,1';
const work = mkdtempSync(join(tmpdir(), 'zk-bench-'));

// Chromium pinned to the cores, through a wrapper puppeteer can start.
const chromium = join(work, 'chromium');
writeFileSync(chromium, `#!/bin/sh\nexec taskset -c ${kCores} /usr/bin/chromium "$@"\n`);
chmodSync(chromium, 0o755);

const figures = {};
const { server, url } = await serve(site);
const browser = await puppeteer.launch({
  executablePath: chromium, headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--window-size=1280,720', '--mute-audio'],
});
try {
  // Sizes: what the page fetches, each gzipped as the server sends it.
  let total = 0;
  for (const f of readdirSync(site)) {
    const gz = gzipSync(readFileSync(join(site, f)), { level: 9 }).length;
    figures[`gzipped ${f} (KB)`] = +(gz / 1024).toFixed(1);
    total += gz;
  }
  figures['gzipped download (MB)'] = +(total / (1024 * 1024)).toFixed(3);

  // First frame, three loads, each in a fresh context (nothing cached).
  const firsts = [];
  for (let i = 0; i < 3; ++i) {
    const ctx = await browser.createBrowserContext();
    const page = await ctx.newPage();
    await page.setViewport({ width: 1280, height: 720 });
    await page.goto(url);
    await page.waitForFunction(() => window.Module && Module.zkFirstFrameAt >= 0, { timeout: 30000, polling: 5 });
    firsts.push(await page.evaluate(() => Module.zkFirstFrameAt));
    await ctx.close();
  }
  firsts.sort((a, b) => a - b);
  figures['first frame after navigation start (ms, median of 3)'] = +firsts[1].toFixed(0);

  // Frame time with a read-back, and allocations in steady frames.
  const ctx = await browser.createBrowserContext();
  const page = await ctx.newPage();
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  await page.setViewport({ width: 1280, height: 720 });
  await page.goto(url + `?stats&read-back&frames=${kFrames}`);
  // The start scene hands over to the main menu at 2 s, and the ad networks start 3 s in and
  // load their first ads by about 4 s (thousands of allocations, once). Steady frames are those
  // after 5 s: the page draws at most 60 frames a second, so frame 300 comes no sooner. The
  // start-up's allocations are reported beside them.
  const allocationsAt = async (frame) => {
    await page.waitForFunction((f) => window.Module && Module.zkFrames >= f, { timeout: 60000, polling: 20 }, frame);
    return page.evaluate(() => [Module._zk_allocations(), Module.zkFrames]);
  };
  const a0 = await allocationsAt(60), a1 = await allocationsAt(300), a2 = await allocationsAt(560);
  figures['page: heap allocations in start-up frames 60 to 300 (once)'] = a1[0] - a0[0];
  figures['page: heap allocations per steady frame'] = +((a2[0] - a1[0]) / (a2[1] - a1[1])).toFixed(3);
  await page.waitForFunction(() => Module.zkFrames >= 600, { timeout: 60000, polling: 20 });
  for (let i = 0; i < 50 && !log.some((l) => l.startsWith('frame time:')); ++i) await new Promise((r) => setTimeout(r, 100));
  const pageLine = log.find((l) => l.startsWith('frame time:')) || '';
  await ctx.close();

  const out = execFileSync('taskset', ['-c', kCores, 'xvfb-run', '-a', '-s', '-screen 0 1280x720x24', native,
                                       '--data-dir', join(work, 'data'), '--frames', String(kFrames), '--stats', '--read-back'],
                           { env: { ...process.env, SDL_AUDIODRIVER: 'dummy' } }).toString();
  const nativeLine = out.split('\n').find((l) => l.startsWith('frame time:')) || '';
  const median = (line) => Number((/median ([0-9.]+) ms/.exec(line) || [])[1]);
  const p99 = (line) => Number((/p99 ([0-9.]+) ms/.exec(line) || [])[1]);
  figures['page frame time (ms, median / p99)'] = `${median(pageLine)} / ${p99(pageLine)}`;
  figures['desktop frame time (ms, median / p99)'] = `${median(nativeLine)} / ${p99(nativeLine)}`;
  figures['page / desktop, median frame time'] = +(median(pageLine) / median(nativeLine)).toFixed(2);
} finally {
  await browser.close();
  server.close();
  rmSync(work, { recursive: true, force: true });
}
for (const [k, v] of Object.entries(figures)) console.log(`${k}: ${v}`);
