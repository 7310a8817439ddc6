// The daily puzzle in the browser: the level the page makes for a date is the one the
// desktop's level tool prints for it (the web build's C++ library is not the desktop's).
// Needs build-web/ (scripts/web) and build/tessora-levels; run by `scripts/test --web`.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { launchChromium, openGame, startPageServer, waitForDump } from '../phone.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

let browser;
let page;

before(async () => {
  browser = await launchChromium();
  page = await startPageServer();
});

after(async () => {
  if (browser) await browser.close();
  if (page) page.close();
});

// One record of the level table's CSV: goal, hand, and the board rows as the dump
// writes them (a number, 0 free, -1 a hole).
function parseRecord(csv) {
  const lines = csv.trim().split('\n');
  const level = lines[2].split(',');
  const [rows, cols, goal] = level.slice(2, 5).map(Number);
  const hand = level.slice(5).map(Number);
  const board = lines.slice(3, 3 + rows).map((l) => l.split(',').slice(1, 1 + cols).map((c) => (c === '' ? -1 : Number(c))));
  return { goal, hand, board };
}

test('?daily opens the clock\'s date, and its level is the desktop\'s for that date', async () => {
  for (const date of ['2026-12-25', '2027-03-06']) {
    const expected = parseRecord(execFileSync(path.join(root, 'build', 'tessora-levels'), ['daily', date]).toString());
    const game = await openGame(browser, `${page.url}?daily&clock=${encodeURIComponent(`${date} 23:59:00`)}`);
    try {
      // The dump names today's daily from the start; the stage is the daily's once it is active.
      const d = await waitForDump(game, (z) => z.daily && z.daily.active && z.board, 'the daily\'s stage');
      assert.equal(d.daily.date, date);
      assert.equal(d.daily.streak, 0);
      assert.deepEqual({ goal: d.daily.goal, hand: d.daily.hand, board: d.daily.board }, expected);
      assert.deepEqual(d.board, expected.board, 'the stage is the daily\'s');
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  }
});

// `?daily` is a link a player may share: it opens today's puzzle without developer mode,
// while the save stays where it was; `?daily=1` is the same link.
for (const query of ['?daily', '?daily=1']) {
  test(`a plain ${query} link opens today's puzzle`, async () => {
    const game = await openGame(browser, `${page.url}${query}`, { developer: false });
    try {
      const d = await waitForDump(game, (z) => z.daily && z.daily.active && z.board, 'the daily\'s stage');
      const today = await game.page.evaluate(() => {
        const t = new Date();
        return `${t.getFullYear()}-${String(t.getMonth() + 1).padStart(2, '0')}-${String(t.getDate()).padStart(2, '0')}`;
      });
      assert.equal(d.daily.date, today);
      assert.ok(!game.warnings.some((w) => w.includes('"daily"')), `${game.warnings}`);
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });
}
