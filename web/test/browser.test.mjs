// The web build in Debian's chromium with a phone emulated: a player's touches, the
// save in IndexedDB, the version check and the vibration call. Needs build-web/
// (scripts/web); run by `scripts/test --web`.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { PHONE, desktopGame, framesPass, launchChromium, openGame, startGameServers, startPageServer, touchDrag, touchTap, waitForDump }
  from '../phone.mjs';

let browser;
let pages;
let servers;

before(async () => {
  pages = await startPageServer();
  servers = await startGameServers('2.0.0');
  browser = await launchChromium();
});

after(async () => {
  if (browser) await browser.close();
  if (pages) pages.close();
  if (servers) servers.close();
});

describe('a phone playing the page', { concurrency: false }, () => {
  let game;

  after(async () => {
    if (game) await game.close();
  });

  test('a touch drag clears level 1: the clear panel shows, the device vibrates once, sound plays', async () => {
    game = await openGame(browser, `${pages.url}?clock=${encodeURIComponent('2026-03-01 09:00:00')}`);
    const stage = await waitForDump(game, (d) => d.level === 1 && d.scene.join() === 'game' && !d.isCardMoving,
      'level 1 on screen');
    assert.equal(stage.clearPanel.active, false);
    assert.equal(stage.save.VIBRATE, true, 'a new save starts with vibration on');
    await game.page.screenshot({ path: pages.screenshotPath });

    const plan = await game.page.evaluate(() => window.tessora.plan());
    assert.ok(plan.length > 0, 'the solver has a line of play for level 1');
    for (const [hand, x, y] of plan) {
      const points = await game.page.evaluate((h, cx, cy) => window.tessora.dragPoints(h, cx, cy), hand, x, y);
      assert.ok(points, `hand card ${hand} and cell (${x}, ${y}) are on screen`);
      await touchDrag(game.page, points.from, points.to);
      await waitForDump(game, (d) => d.clearPanel.active || !d.isCardMoving, 'the board settles');
    }
    const cleared = await waitForDump(game, (d) => d.clearPanel.active, 'the clear panel');
    // The clear moves the progress on at once; the stage stays until the tap.
    assert.equal(cleared.level, 2);
    assert.deepEqual(cleared.hand, []);
    assert.equal(cleared.cards, 1, 'a single card is left');
    assert.equal(cleared.vibrations, 1, `one vibration; events: ${JSON.stringify(cleared.events)}, log: ${JSON.stringify(game.log)}`);
    assert.equal(await game.page.evaluate(() => window.vibrateCalls.length), 1, 'navigator.vibrate called once');
    // Sound started with the first touch, as browsers allow it (Web Audio through SDL).
    assert.equal(await game.page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state),
      'running');
    assert.ok(cleared.sounds.includes('clear'), `the clear's sound: ${JSON.stringify(cleared.sounds)}`);
    // The drag was the game's alone: the page neither scrolled nor zoomed.
    assert.deepEqual(await game.page.evaluate(() => [window.scrollX, window.scrollY, window.visualViewport.scale]), [0, 0, 1]);
  });

  test('a tap on the clear panel continues to level 2', async () => {
    await waitForDump(game, (d) => d.clearPanel.canInput, 'the clear panel taking input');
    const at = await game.page.evaluate(() => window.tessora.continuePoint());
    await touchTap(game.page, at);
    const next = await waitForDump(game, (d) => !d.clearPanel.active && d.hand.length > 0 && !d.isCardMoving,
      'level 2 dealt');
    assert.equal(next.level, 2);
    assert.equal(next.save.CurrentLevel, 2);
  });

  test('a reload keeps level 2 (the save lives in IndexedDB)', async () => {
    await game.page.waitForFunction(() => window.tessora.pendingSaves() === 0, { timeout: 10000 });
    await game.reload();
    const again = await waitForDump(game, (d) => d.scene.includes('game') && d.level > 0, 'the game after a reload');
    assert.equal(again.level, 2);
    assert.equal(again.save.CurrentLevel, 2);
  });

  test('turning the phone refits the canvas in device pixels, and back', async () => {
    const canvasSize = () => game.page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    const devicePixels = (w, h) => [Math.floor(w * 2.625), Math.floor(h * 2.625)];
    assert.deepEqual(await canvasSize(), devicePixels(412, 915));
    const before = await waitForDump(game, (x) => !x.isCardMoving, 'the stage');
    const seen = [];
    for (const [w, h] of [[915, 412], [412, 915]]) {
      await game.page.setViewport({ ...PHONE, width: w, height: h, isLandscape: w > h });
      await game.page.waitForFunction((cw, ch) => {
        const c = document.getElementById('canvas');
        return Math.abs(c.width - cw) <= 1 && Math.abs(c.height - ch) <= 1;
      }, { timeout: 10000 }, ...devicePixels(w, h));
      await framesPass(game.page, 5);
      const d = await waitForDump(game, (x) => !x.isCardMoving, 'the refitted stage');
      assert.equal(d.level, 2);
      seen.push(d.layout);
    }
    assert.notDeepEqual(seen[0], before.layout, 'the landscape layout is its own');
    assert.deepEqual(seen[1], before.layout, 'turned back, the layout is the first one again');
  });

  test('the save file is written byte for byte as the desktop writes it', async () => {
    const web = await game.page.evaluate(() => FS.readFile('/data/privateData', { encoding: 'utf8' }));
    // The desktop build plays the same level and leads on to level 2 as well.
    const data = fs.mkdtempSync(path.join(os.tmpdir(), 'tessora-desktop-'));
    try {
      const script = path.join(data, 'script.txt');
      fs.writeFileSync(script, 'wait 1\n');
      execFileSync(desktopGame, ['--headless', '--autoplay', '1', '--script', script, '--data-dir', data,
        '--clock', '2026-03-01 09:00:00'], { stdio: 'ignore' });
      const desktop = fs.readFileSync(path.join(data, 'privateData'), 'utf8');
      // Only the moments differ: each build saved at its own second of play.
      const moment = /"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d"/g;
      assert.equal(web.replace(moment, '"T"'), desktop.replace(moment, '"T"'));
      assert.equal((web.match(moment) || []).length, 3, `three moments in ${web}`);
    } finally {
      fs.rmSync(data, { recursive: true, force: true });
    }
  });

  test('nothing went to the console as an error', () => {
    assert.deepEqual(game.errors, []);
  });
});

describe('the web client in the page', () => {
  const config = (prefix, version) =>
    `?config-url=${encodeURIComponent(`${servers.url}/${prefix}`)}&app-version=${version}`;

  test('an outdated app shows the update prompt', async () => {
    const game = await openGame(browser, pages.url + config('ok', '1.0.0'), { waitReady: false });
    try {
      const d = await waitForDump(game, (x) => x && x.updatePanel, 'the update prompt');
      assert.equal(d.versionOk, false);
      assert.ok(servers.requests.includes('GET /ok/api/ExConfig/tessora'), 'the page asked the configuration server');
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });

  test('an up-to-date app shows no prompt', async () => {
    const game = await openGame(browser, pages.url + config('ok', '2.0.0'));
    try {
      // The verdict is logged once the reply has been read.
      await waitForDump(game, () => game.log.includes('True') || game.log.includes('False'), 'the verdict');
      assert.ok(game.log.includes('True'), `the verdict: ${JSON.stringify(game.log)}`);
      await framesPass(game.page, 10);
      const d = await waitForDump(game, (x) => x.scene.join() === 'game', 'the game scene');
      assert.equal(d.versionOk, true);
      assert.equal(d.updatePanel, false);
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });

  // A reply the game cannot use: one error line as on the desktop, no prompt, play goes on.
  for (const [prefix, error] of [
    ['big', 'response too large'],
    ['fail', 'HTTP error 500'],
    ['private', 'no reply from the server (no connection, or no cross-origin permission)'],
  ]) {
    test(`a reply from /${prefix} ends as "${error}"`, async () => {
      const game = await openGame(browser, pages.url + config(prefix, '1.0.0'));
      try {
        await waitForDump(game, () => game.errors.some((e) => e.includes(error)), `the error "${error}"`);
        const d = await waitForDump(game, (x) => x.scene.join() === 'game', 'the game scene');
        assert.equal(d.updatePanel, false);
        assert.equal(d.versionOk, true);
        assert.ok(game.log.includes(error), `logged as the game's own line: ${JSON.stringify(game.log)}`);
      } finally {
        await game.close();
      }
    });
  }

  test('the event collector receives the events of a level start', async () => {
    const query = `?events-url=${encodeURIComponent(`${servers.url}/events`)}`;
    const game = await openGame(browser, pages.url + query);
    try {
      await waitForDump(game, () => JSON.stringify(servers.events).includes('level_1_s'), 'the level start at the collector');
      assert.ok(servers.requests.includes('POST /events'));
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });
});
