// The README's picture of the level studio (docs/studio.png): the shipped table opened,
// one level's answers and its clearing line part played. Needs build-web/ (scripts/web).
// Usage: node web/studio-shot.mjs [OUT.png]
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium, startPageServer } from './phone.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const out = path.resolve(process.argv[2] || path.join(here, '..', 'docs', 'studio.png'));
const RECORD = 40;
const pages = await startPageServer();
const browser = await launchChromium();
try {
  const page = await (await browser.createBrowserContext()).newPage();
  await page.setViewport({ width: 1280, height: 820 });
  await page.goto(pages.url.replace('tessora.html', 'studio.html'));
  await (await page.$('#open')).uploadFile(path.join(here, '..', 'resources', 'LevelDesign.csv'));
  await page.waitForFunction(() => window.studio.state().table.length > 2, { timeout: 60000 });
  await page.click(`#levels li:nth-child(${RECORD})`);
  await page.waitForFunction((n) => window.studio.answer && window.studio.answer.index === n, { timeout: 60000 }, RECORD);
  await page.click('#show-line');
  for (let i = 0; i < 2; i++) await page.click('#line-next');
  await page.$eval('#levels li.current', (e) => e.scrollIntoView({ block: 'center' }));
  await page.screenshot({ path: out });
  console.log(`wrote ${out}`);
} finally {
  await browser.close();
  pages.close();
}
