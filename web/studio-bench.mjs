// How long the level studio waits for its answers: every record of the shipped table
// checked in the studio's own worker (rules.wasm), the time from the question to the
// answer, in this machine's chromium. Needs build-web/ (scripts/web).
// Usage: node web/studio-bench.mjs [TABLE.csv]
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium, startPageServer } from './phone.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const csv = fs.readFileSync(process.argv[2] || path.join(here, '..', 'resources', 'LevelDesign.csv'), 'utf8');
const pages = await startPageServer();
const browser = await launchChromium();
try {
  const page = await (await browser.createBrowserContext()).newPage();
  await page.goto(pages.url.replace('tessora.html', 'studio.html'));
  const times = await page.evaluate((text) => new Promise((resolve) => {
    const w = new Worker('studio/worker.js');
    let id = 0;
    const ask = (fn, arg) => new Promise((done) => {
      const mine = ++id;
      w.addEventListener('message', function on(e) {
        if (e.data.id !== mine) return;
        w.removeEventListener('message', on);
        done(e.data.out);
      });
      w.postMessage({ id: mine, fn, text: JSON.stringify(arg) });
    });
    (async () => {
      const table = (await ask('parse', { csv: text })).levels;
      const ms = [];
      for (let i = 1; i <= table.length; i++) {
        const t = performance.now();
        await ask('check', { table, index: i });
        ms.push(performance.now() - t);
      }
      resolve(ms);
    })();
  }), csv);
  const sorted = [...times].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))].toFixed(1);
  const slow = times.map((t, i) => [t, i + 1]).filter(([t]) => t > 100).map(([t, i]) => `${i} (${t.toFixed(0)} ms)`);
  console.log(`${times.length} records: median ${at(0.5)} ms, 90th percentile ${at(0.9)} ms, slowest ${sorted.at(-1).toFixed(1)} ms`);
  console.log(`over 100 ms: ${slow.length ? slow.join(', ') : 'none'}`);
} finally {
  await browser.close();
  pages.close();
}
