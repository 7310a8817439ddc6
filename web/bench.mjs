// The web build's figures for bench/README.md: bytes to download, raw and gzip; page
// load to the game scene's first frame; frame time of the game frame beside the same
// picture drawn straight with SDL. Needs build-web/ with the benchmark page
// (scripts/web -DTESSORA_WEB_BENCH=ON). Usage:
//   node web/bench.mjs [--runs N]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { PHONE, buildDir, launchChromium, startPageServer } from './phone.mjs';

const runsArg = process.argv.indexOf('--runs');
const RUNS = runsArg > 0 ? Number(process.argv[runsArg + 1]) : 5;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const kb = (n) => (n / 1000).toFixed(1);

function sizes() {
  const rows = [];
  let raw = 0;
  let gz = 0;
  for (const f of ['tessora.html', 'tessora.js', 'tessora.wasm', 'tessora.data']) {
    const bytes = fs.readFileSync(path.join(buildDir, f));
    const g = zlib.gzipSync(bytes, { level: 9 }).length;
    rows.push(`| ${f} | ${kb(bytes.length)} | ${kb(g)} |`);
    raw += bytes.length;
    gz += g;
  }
  rows.push(`| total | ${kb(raw)} | ${kb(gz)} |`);
  return { table: ['| file | raw kB | gzip -9 kB |', '|---|---:|---:|', ...rows].join('\n'), gz };
}

async function loadTimes(browser, url) {
  const times = [];
  for (let i = 0; i < RUNS; i++) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.emulate({ viewport: PHONE });
    await page.goto(url);
    await page.waitForFunction(() => window.tessora && window.tessora.ready, { timeout: 60000 });
    times.push(await page.evaluate(() => [window.tessora.startedAt, window.tessora.readyAt]));
    await context.close();
  }
  return times;
}

// Mean frame interval over `frames` frames after a warm-up, and the mean time inside
// the program's frame callback.
async function frameTimes(browser, url, frames = 240) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate({ viewport: PHONE });
  await page.goto(url);
  await page.waitForFunction(() => window.bench && window.bench.ready, { timeout: 60000 });
  const result = await page.evaluate((n) => new Promise((resolve) => {
    let warm = 60;
    const stamps = [];
    const step = (t) => {
      if (warm > 0) {
        if (--warm === 0) Module._tessora_bench_callback_ms();
      } else {
        stamps.push(t);
      }
      if (stamps.length <= n) requestAnimationFrame(step);
      else resolve({ interval: (stamps[n] - stamps[0]) / n, callback: Module._tessora_bench_callback_ms() });
    };
    requestAnimationFrame(step);
  }), frames);
  await context.close();
  return result;
}

const pages = await startPageServer();
const browser = await launchChromium();
try {
  const s = sizes();
  const load = await loadTimes(browser, pages.url);
  const benchUrl = pages.url.replace('tessora.html', 'bench/tessora-frame-bench.html');
  const game = [];
  const bare = [];
  for (let i = 0; i < RUNS; i++) {
    // Interleaved, so a change of the machine's load falls on both.
    game.push(await frameTimes(browser, benchUrl));
    bare.push(await frameTimes(browser, `${benchUrl}?bare`));
  }
  const gi = median(game.map((r) => r.interval));
  const bi = median(bare.map((r) => r.interval));
  const gc = median(game.map((r) => r.callback));
  const bc = median(bare.map((r) => r.callback));
  console.log(s.table);
  console.log(`\ngzip total ${kb(s.gz)} kB (target 1000 kB)`);
  const started = load.map((t) => t[0]);
  const ready = load.map((t) => t[1]);
  console.log(`page load to the game's first frame (boot scene): median ${median(started).toFixed(0)} ms of ${RUNS} (${started.map((t) => t.toFixed(0)).join(', ')})`);
  console.log(`page load to the game scene's first frame: median ${median(ready).toFixed(0)} ms of ${RUNS} (${ready.map((t) => t.toFixed(0)).join(', ')})`);
  console.log('\n| frame (412 x 915 CSS px at 2.625) | game | bare SDL | ratio |');
  console.log('|---|---:|---:|---:|');
  console.log(`| frame interval, ms | ${gi.toFixed(2)} | ${bi.toFixed(2)} | ${(gi / bi).toFixed(2)} |`);
  console.log(`| inside the frame callback, ms | ${gc.toFixed(3)} | ${bc.toFixed(3)} | ${(gc / bc).toFixed(2)} |`);
} finally {
  await browser.close();
  pages.close();
}
