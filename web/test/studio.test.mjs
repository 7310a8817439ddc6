// The level studio (studio.html) in Debian's chromium: a level drawn by pointer and by
// keyboard, its answers changing as it is drawn, played in the game's page to a clear,
// and the table it saves read back by `tessora-levels check` with the same figures.
// Needs build-web/ (scripts/web) and build/tessora-levels; run by `scripts/test --web`.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { serve } from '../serve.mjs';
import { buildDir, framesPass, launchChromium, startPageServer, touchDrag } from '../phone.mjs';

const levelsTool = path.resolve(process.env.TESSORA_LEVELS_TOOL || path.join(buildDir, '..', 'build', 'tessora-levels'));
const SCREEN = { width: 1200, height: 860, deviceScaleFactor: 1, isMobile: false, hasTouch: true };
const WAIT = { timeout: 60000 };

let browser;
let pages;
let page;
const errors = [];

before(async () => {
  pages = await startPageServer();
  browser = await launchChromium();
  const context = await browser.createBrowserContext();
  page = await context.newPage();
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
  await page.emulate({ viewport: SCREEN, userAgent: 'Mozilla/5.0 (X11; Linux x86_64) Chrome' });
  await page.evaluateOnNewDocument(() => localStorage.setItem('tessora-developer', '1'));
  await page.goto(pages.url.replace('tessora.html', 'studio.html'));
});

after(async () => {
  if (browser) await browser.close();
  if (pages) pages.close();
});

// The answer to the level as it stands (the page marks an answer to an older drawing stale).
async function answer() {
  await page.waitForFunction(() => window.studio && window.studio.answer && document.getElementById('busy').hidden, WAIT);
  return page.evaluate(() => window.studio.answer);
}
const fact = (key) => page.$eval(`[data-fact=${key}]`, (e) => e.textContent);
const cellCenter = (x, y) => page.$eval(`#board .cell[data-x="${x}"][data-y="${y}"]`, (e) => {
  const r = e.getBoundingClientRect();
  return [r.x + r.width / 2, r.y + r.height / 2];
});
const boardText = () => page.$$eval('#board .cell', (cs) => cs.map((c) => (c.classList.contains('hole') ? '#' : c.textContent || '.')).join(''));
async function setNumber(id, value) {
  await page.$eval(`#${id}`, (e, v) => {
    e.value = v;
    e.dispatchEvent(new Event('change'));
  }, String(value));
}
async function tool(name) {
  await page.click(`#palette button[data-tool="${name}"]`);
}

test('a level drawn by pointer and keyboard is answered as it changes, shown, saved and played', async () => {
  const first = await answer();
  assert.equal(first.index, 1);

  // Pointer: a 2 x 1 board, a 1 on the left, a hand of one 1, the goal 2.
  await setNumber('cols', 2);
  await setNumber('rows', 1);
  await tool('1');
  await page.mouse.click(...(await cellCenter(0, 0)));
  await tool('free');
  await page.mouse.click(...(await cellCenter(1, 0)));
  for (;;) {
    const hand = await page.$$eval('#hand button', (b) => b.length);
    if (hand === 1) break;
    await page.click('#hand button:last-child');
    await page.click('#hand-remove');
  }
  await setNumber('goal', 2);
  assert.equal(await boardText(), '1.');
  let a = await answer();
  assert.deepEqual([a.cols, a.rows, a.hand, a.goalNumber], [2, 1, [1], 2]);
  assert.equal(a.solvable, true);
  assert.equal(await fact('clears'), 'yes');
  assert.equal(await fact('solutions'), String(a.solutions));
  assert.match(await fact('goal'), /binds/);
  assert.deepEqual(a.problems, []);

  // Keyboard: the card becomes a 2, and the level no longer clears; undo brings it back.
  // The cursor stands where the pointer last drew, on (1, 0).
  await page.focus('#board');
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('2');
  assert.equal(await boardText(), '2.');
  a = await answer();
  assert.equal(a.solvable, false);
  assert.equal(await fact('clears'), 'no');
  assert.ok(a.problems.some((p) => p.startsWith('cannot be cleared')), a.problems.join('; '));
  assert.ok(await page.$$eval('#problems li', (l) => l.some((x) => x.textContent.startsWith('cannot be cleared'))));
  await page.keyboard.down('Control');
  await page.keyboard.press('z');
  await page.keyboard.up('Control');
  assert.equal(await boardText(), '1.');
  a = await answer();
  assert.equal(a.solvable, true);

  // A touch stroke paints; redo after undo restores it.
  await tool('hole');
  await page.touchscreen.tap(...(await cellCenter(1, 0)));
  assert.equal(await boardText(), '1#');
  await page.click('#undo');
  assert.equal(await boardText(), '1.');
  await page.click('#redo');
  assert.equal(await boardText(), '1#');
  await page.click('#undo');
  a = await answer();
  assert.equal(a.solvable, true);

  // The clearing line, step by step on the board: the 1 goes onto (1, 0) and merges.
  await page.click('#show-line');
  assert.equal(await boardText(), '1.');
  await page.click('#line-next');
  assert.match(await page.$eval('#line-text', (e) => e.textContent), /move 1 of 1: 1 → \(1, 0\), 1 merge$/);
  assert.notEqual(await boardText(), '1.');
  await page.click('#line-close');
  assert.equal(await boardText(), '1.');

  // A second level, inserted and drawn by keyboard alone: a 3 x 1 board "1 . 2", hand 1 1.
  await page.click('#insert');
  await setNumber('cols', 3);
  await setNumber('rows', 1);
  await page.focus('#board');
  for (const k of ['1', 'ArrowRight', '0', 'ArrowRight', '2']) await page.keyboard.press(k);
  assert.equal(await boardText(), '1.2');
  await page.focus('#hand');
  while ((await page.$$eval('#hand button', (b) => b.length)) > 0) {
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Delete');
  }
  await tool('1');
  await page.focus('#hand');
  await page.keyboard.press('+');
  await page.keyboard.press('+');
  await setNumber('goal', 3);
  const second = await answer();
  assert.deepEqual([second.index, second.hand, second.goalNumber], [2, [1, 1], 3]);
  // It does not clear: the closest line is what the board shows, move by move.
  assert.equal(second.solvable, false);
  assert.equal(await page.$eval('#show-line', (b) => b.textContent), 'Show the closest line');
  await page.click('#show-line');
  assert.match(await page.$eval('#line-text', (e) => e.textContent), new RegExp(`^start \\(${second.closest.line.length} moves, closest line\\)$`));
  await page.click('#line-next');
  const [n, [cx, cy]] = [second.closest.line[0].number, second.closest.line[0].cell];
  assert.match(await page.$eval('#line-text', (e) => e.textContent), new RegExp(`^move 1 of \\d+: ${n} → \\(${cx}, ${cy}\\)`));
  assert.notEqual(await boardText(), '1.2');
  await page.keyboard.press('Escape');
  assert.equal(await boardText(), '1.2');
  await page.waitForFunction(() => window.studio.answers() >= 2, WAIT);
  const listed = await page.$$eval('#levels li', (l) => l.map((x) => x.textContent));
  assert.equal(listed.length, 2);

  // Candidates from the generator with `generate`'s options, added after level 2, and a copy
  // of the last: a repeat the table-wide check names.
  await page.click('#generator summary');
  for (const [name, value] of [['cols', 3], ['rows', 3], ['hand', 3], ['count', 2], ['seed', 1]])
    await page.$eval(`#gen-form [name=${name}]`, (e, v) => { e.value = v; }, String(value));
  await page.click('#generate');
  await page.waitForFunction(() => document.querySelectorAll('#candidates li').length === 2, WAIT);
  await page.click('#candidates li:nth-child(1) button');
  await page.click('#candidates li:nth-child(2) button');
  await page.click('#duplicate');
  const copied = await answer();
  assert.equal(copied.index, 5);
  assert.ok(copied.problems.length > 0, 'a copy of the level before it is a repeat');
  // Its first hand card dragged to the end of the hand: one edit, undone and done again.
  const handOf = () => page.evaluate(() => window.studio.state().table[4].hand);
  const dealt = await handOf();
  const centre = (i) => page.$eval(`#hand button:nth-child(${i + 1})`, (e) => {
    const r = e.getBoundingClientRect();
    return [r.x + r.width / 2, r.y + r.height / 2];
  });
  await page.mouse.move(...(await centre(0)));
  await page.mouse.down();
  for (let i = 1; i < dealt.length; i++) await page.mouse.move(...(await centre(i)), { steps: 3 });
  await page.mouse.up();
  assert.deepEqual(await handOf(), [...dealt.slice(1), dealt[0]]);
  await page.click('#undo');
  assert.deepEqual(await handOf(), dealt);
  await page.click('#redo');
  assert.deepEqual(await handOf(), [...dealt.slice(1), dealt[0]]);

  // Saved: the game's parser and the tool read the same table with the same figures.
  await page.click('#save');
  await page.waitForFunction(() => window.studio.saved, WAIT);
  const csv = await page.evaluate(() => window.studio.saved);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tessora-studio-'));
  const file = path.join(dir, 'LevelDesign.csv');
  fs.writeFileSync(file, csv);
  const run = (args) => {
    try {
      return execFileSync(levelsTool, args, { encoding: 'utf8' });
    } catch (e) {
      return e.stdout;
    }
  };
  const report = JSON.parse(run(['check', file, '--json']));
  assert.equal(report.levels.length, 5);
  for (let i = 1; i <= 5; i++) {
    await page.click(`#levels li:nth-child(${i})`);
    const shown = await answer();
    const checked = report.levels[i - 1];
    assert.equal(shown.index, i);
    for (const key of ['solvable', 'solutions', 'maxNumber', 'problems', 'notes', 'goalNumber', 'humanMeasure', 'lookAhead',
      'deadTiles', 'difficulty', 'boardNeeded', 'closest'])
      assert.deepEqual(shown[key], checked[key], `level ${i}: ${key}`);
  }
  assert.deepEqual(report.levels[0].problems, [], 'the level drawn first has no problem');
  // The generated records as the tool makes them, under the studio's level numbers.
  const records = (text) => text.split('\n').slice(1).filter((l) => !l.startsWith('#')).map((l) => l.replace(/^level,\d+,/, 'level,'));
  const generated = records(run(['generate', '--size', '3x3', '--hand', '3', '--count', '2', '--seed', '1']));
  assert.deepEqual(records(csv).slice(12, 24), generated);

  // The table opened again from that file: the same levels; a broken file is named in one line.
  await page.click('#delete');
  assert.equal(await page.evaluate(() => window.studio.state().table.length), 4);
  await (await page.$('#open')).uploadFile(file);
  await page.waitForFunction(() => window.studio.state().table.length === 5, WAIT);
  assert.deepEqual(await page.evaluate(() => window.studio.state().table.slice(0, 2).map((l) => [l.cols, l.rows, l.hand, l.goal, l.tiles])),
    [[2, 1, [1], 2, [[1, 0]]], [3, 1, [1, 1], 3, [[1, 0, 2]]]]);
  const broken = path.join(dir, 'Broken.csv');
  fs.writeFileSync(broken, csv.replace(/^level,(\d+),1,/m, 'level,$1,one,'));
  await (await page.$('#open')).uploadFile(broken);
  await page.waitForFunction(() => !document.getElementById('error').hidden, WAIT);
  assert.match(await page.$eval('#error', (e) => e.textContent), /^Broken\.csv: LevelDesign: line 3, cell 3: "one" is not an integer$/);
  assert.equal(await page.evaluate(() => window.studio.state().table.length), 5, 'the broken file changed nothing');
  fs.rmSync(dir, { recursive: true, force: true });
  await page.screenshot({ path: path.join(buildDir, 'studio-1200x860.png') });

  // Played in the game's page, to a clear, and back to the studio in one tap.
  await page.click('#levels li:first-child');
  await answer();
  await page.click('#play');
  await page.waitForFunction(() => window.tessora && window.tessora.ready, WAIT);
  assert.match(page.url(), /tessora\.html\?studio$/);
  const plan = await page.evaluate(() => window.tessora.plan());
  assert.deepEqual(plan, [[0, 1, 0]]);
  for (let tries = 0; ; tries++) {
    const points = await page.evaluate(() => window.tessora.dragPoints(0, 1, 0));
    await touchDrag(page, points.from, points.to);
    const d = await page.evaluate(() => window.tessora.dump());
    if (d.clearPanel.active || d.hand.length === 0) break;
    assert.ok(tries < 20, 'the stage never took the drag');
  }
  await page.waitForFunction(() => window.tessora.dump().clearPanel.active, WAIT);
  await framesPass(page, 2);
  await page.click('#studio-back');
  await page.waitForFunction(() => window.studio && window.studio.state, WAIT);
  assert.equal(await page.evaluate(() => window.studio.state().table.length), 5, 'the work is kept between visits');
  assert.equal(await boardText(), '1.');
  // The clear was the studio's: the player's own save still stands on level 1.
  await page.goto(pages.url);
  await page.waitForFunction(() => window.tessora && window.tessora.ready, WAIT);
  const own = await page.evaluate(() => window.tessora.dump());
  assert.deepEqual([own.level, own.save.CurrentLevel], [1, 1]);
  assert.deepEqual(errors, []);
});

test('a second visit draws and answers with the server stopped', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tessora-studio-offline-'));
  for (const f of fs.readdirSync(buildDir))
    if (/^(tessora\.|page\.|sw\.js|icon-|studio\.html)/.test(f)) fs.copyFileSync(path.join(buildDir, f), path.join(dir, f));
  fs.cpSync(path.join(buildDir, 'studio'), path.join(dir, 'studio'), { recursive: true });
  const server = await serve({ root: dir, port: 0 });
  const stop = () => {
    server.closeAllConnections();
    server.close();
  };
  const offline = await browser.defaultBrowserContext().newPage();
  try {
    await offline.goto(`http://127.0.0.1:${server.address().port}/studio.html`);
    await offline.evaluate(() => navigator.serviceWorker.ready);
    // The first visit's files came before the worker; the second visit's go through it.
    await offline.reload();
    await offline.waitForFunction(() => window.studio && window.studio.answer, WAIT);
    stop();
    await offline.reload();
    await offline.waitForFunction(() => window.studio && window.studio.answer && window.studio.answer.index === 1, WAIT);
    await offline.focus('#board');
    await offline.keyboard.press('9');
    await offline.waitForFunction(() => window.studio.answer && window.studio.answer.problems.some((p) => / 9 /.test(p)), WAIT);
  } finally {
    await offline.close();
    stop();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
