// The web build's figures for bench/README.md: bytes to download, raw and gzip; page
// load to the game scene's first frame; frame time of the game frame beside the same
// picture drawn straight with SDL; the hint's answer time on every shipped level. Needs
// build-web/ with the benchmark pages (scripts/web -DTESSORA_WEB_BENCH=ON); the load on
// Chromium's emulated networks needs only the page. Usage:
//   node web/bench.mjs [--runs N] [--hint-only | --networks-only]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { PredefinedNetworkConditions } from 'puppeteer-core';

import { PHONE, buildDir, launchChromium, startPageServer } from './phone.mjs';

const runsArg = process.argv.indexOf('--runs');
const RUNS = runsArg > 0 ? Number(process.argv[runsArg + 1]) : 5;
const HINT_ONLY = process.argv.includes('--hint-only');
const NETWORKS_ONLY = process.argv.includes('--networks-only');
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

// [to the first frame, to the game scene's] in ms per run; `network` is one of
// Chromium's emulated networks, `encodings` collects how the program came.
async function loadTimes(browser, url, network = null, encodings = []) {
  const times = [];
  for (let i = 0; i < RUNS; i++) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.emulate({ viewport: PHONE });
    if (network) await page.emulateNetworkConditions(network);
    page.on('response', (r) => {
      if (r.url().endsWith('/tessora.wasm')) encodings.push(r.headers()['content-encoding'] || 'none');
    });
    await page.goto(url);
    await page.waitForFunction(() => window.tessora && window.tessora.ready, { timeout: 180000 });
    times.push(await page.evaluate(() => [window.tessora.startedAt, window.tessora.readyAt]));
    await context.close();
  }
  return times;
}

async function printNetworks(browser, url) {
  console.log(`\n| network (Chromium's emulation), median of ${RUNS} | to the first frame, ms | to the game scene, ms | program sent as |`);
  console.log('|---|---:|---:|---|');
  for (const name of ['Fast 3G', 'Fast 4G']) {
    const encodings = [];
    const t = await loadTimes(browser, url, PredefinedNetworkConditions[name], encodings);
    console.log(`| ${name} | ${median(t.map((x) => x[0])).toFixed(0)} | ${median(t.map((x) => x[1])).toFixed(0)} | ` +
      `${[...new Set(encodings)].join(', ')} |`);
  }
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

// One pass of the hint page over every position, in a fresh browser context; the
// page's clock and whether the page is cross-origin isolated (its clock is then finer).
async function hintTimes(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.hintBench, { timeout: 600000, polling: 500 });
  const result = await page.evaluate(() => {
    let step = Infinity;
    for (let i = 0; i < 1000; i++) {
      const a = performance.now();
      let b = performance.now();
      while (b === a) b = performance.now();
      step = Math.min(step, b - a);
    }
    return { ...window.hintBench, isolated: window.crossOriginIsolated, clockStepMs: step };
  });
  await context.close();
  if (result.error) throw new Error(`hint benchmark page: ${result.error}`);
  return result;
}

function printHint(runs) {
  const row = (label, key, digits) => {
    const xs = runs.map((r) => r[key]);
    const lo = Math.min(...xs).toFixed(digits);
    const hi = Math.max(...xs).toFixed(digits);
    console.log(`| ${label} | ${median(xs).toFixed(digits)} | ${lo === hi ? lo : `${lo}–${hi}`} |`);
  };
  const r0 = runs[0];
  console.log(`\nhint (NextClearingMove), ${r0.positions} positions, ${r0.noClear} without a clearing line; ` +
    `page clock step ${(r0.clockStepMs * 1000).toFixed(1)} µs (cross-origin isolated: ${r0.isolated})`);
  console.log(`| figure, ${runs.length} passes | median of passes | range |`);
  console.log('|---|---:|---:|');
  row('median answer, ms', 'medianMs', 3);
  row('99th percentile, ms', 'p99Ms', 3);
  row('slowest answer, a board with a clearing line, ms', 'maxMsMove', 2);
  row('slowest answer, a board without one, ms', 'maxMsNoClear', 2);
  row('positions over 50 ms', 'over50ms', 0);
  row('all positions together, ms', 'totalMs', 0);
  console.log(`level of the slowest answer, each pass: ${runs.map((r) => r.maxLevel).join(', ')}`);
}

// The hint page is served cross-origin isolated, so that performance.now() steps in
// microseconds rather than a tenth of a millisecond; the game's pages are served plain.
const hintPages = await startPageServer({
  headers: { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' },
});
const hintUrl = hintPages.url.replace('tessora.html', 'bench/tessora-hint-bench.html');
if (HINT_ONLY) {
  const browser = await launchChromium();
  try {
    const runs = [];
    for (let i = 0; i < RUNS; i++) runs.push(await hintTimes(browser, hintUrl));
    printHint(runs);
  } finally {
    await browser.close();
    hintPages.close();
  }
  process.exit(0);
}

const pages = await startPageServer();
const browser = await launchChromium();
if (NETWORKS_ONLY) {
  try {
    await printNetworks(browser, pages.url);
  } finally {
    await browser.close();
    pages.close();
    hintPages.close();
  }
  process.exit(0);
}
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
  const hint = [];
  for (let i = 0; i < RUNS; i++) hint.push(await hintTimes(browser, hintUrl));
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
  printHint(hint);
  await printNetworks(browser, pages.url);
} finally {
  await browser.close();
  pages.close();
  hintPages.close();
}
