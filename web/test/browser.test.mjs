// The web build in Debian's chromium with a phone emulated: a player's touches, the
// save in IndexedDB, the version check and the vibration call. Needs build-web/
// (scripts/web); run by `scripts/test --web`.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { serve } from '../serve.mjs';
import { PHONE, PHONE_1X, buildDir, desktopGame, framesPass, launchChromium, openGame, startGameServers, startPageServer, touchDrag, touchTap, waitForDump }
  from '../phone.mjs';

let browser;
let pages;
let servers;

// Makes the solver's move [hand, x, y] as a touch drag. The stage takes touches once the
// scene's fade-in is over: a drag before that is the game's to ignore, and is made again.
async function playMove(game, [hand, x, y]) {
  const points = await game.page.evaluate((h, cx, cy) => window.tessora.dragPoints(h, cx, cy), hand, x, y);
  assert.ok(points, `hand card ${hand} and cell (${x}, ${y}) are on screen`);
  const cards = (await game.page.evaluate(() => window.tessora.dump())).hand.length;
  for (let tries = 0; ; tries++) {
    await touchDrag(game.page, points.from, points.to);
    const d = await waitForDump(game, (z) => z.clearPanel.active || !z.isCardMoving, 'the board settles');
    if (d.clearPanel.active || d.hand.length < cards) return d;
    assert.ok(tries < 20, 'the stage never took the drag');
  }
}

// Plays the stage on screen by the solver's line.
async function clearLevel(game) {
  const plan = await game.page.evaluate(() => window.tessora.plan());
  assert.ok(plan.length > 0, 'the solver has a line of play');
  for (const move of plan) await playMove(game, move);
  return waitForDump(game, (d) => d.clearPanel.active, 'the clear panel');
}

// The cases past the first group are not about the picture's pixels: the quicker screen.
const open = (url, options = {}) => openGame(browser, url, { phone: PHONE_1X, ...options });

const savesDone = (game) => game.page.waitForFunction(() => window.tessora.pendingSaves() === 0, { timeout: 10000 });
// Every control and top text of the stage lies below the storage line (CSS pixels of the page).
async function belowTheLine(game) {
  const laid = await waitForDump(game, (x) => !x.isCardMoving, 'the stage laid out');
  const [lineBottom, perCss, canvasTop, canvasHeight] = await game.page.evaluate(() => {
    const c = document.getElementById('canvas');
    return [document.getElementById('storage').getBoundingClientRect().bottom, c.width / c.getBoundingClientRect().width,
      c.getBoundingClientRect().top, c.height];
  });
  for (const [name, r] of [...Object.entries(laid.controls), ...Object.entries(laid.texts)]) {
    if (!r) continue;
    const top = canvasTop + (canvasHeight - (r[1] + r[3])) / perCss;
    assert.ok(top >= lineBottom - 0.5, `${name}'s top at ${top.toFixed(1)} CSS px is under the line (to ${lineBottom.toFixed(1)})`);
  }
}
const storageLine = (page) => page.evaluate(() => getComputedStyle(document.getElementById('storage')).display !== 'none');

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

    const cleared = await clearLevel(game);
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
    assert.equal(seen[0].orientation, 'landscape', 'sideways, the board and the hand stand side by side');
    assert.notDeepEqual(seen[0], before.layout, 'the landscape layout is its own');
    assert.deepEqual(seen[1], before.layout, 'turned back, the layout is the first one again');
  });

  test('every control, tile and hand card is at least 44 CSS px, upright down to 320 × 568 and sideways down to 568 × 320', async () => {
    const sides = async (w, h, scale) => {
      await game.page.setViewport({ ...PHONE, width: w, height: h, deviceScaleFactor: scale, isLandscape: w > h });
      await game.page.waitForFunction((cw) => Math.abs(document.getElementById('canvas').width - cw) <= 1,
        { timeout: 10000 }, Math.floor(w * scale));
      await framesPass(game.page, 5);
      const d = await waitForDump(game, (x) => !x.isCardMoving, `the stage at ${w} × ${h}`);
      assert.equal(d.layout.orientation, w > h ? 'landscape' : 'portrait', `the layout at ${w} × ${h}`);
      const perCss = await game.page.evaluate(() => document.getElementById('canvas').width / window.innerWidth);
      const targets = [...Object.entries(d.controls),
        ...d.tiles.flatMap((row, y) => row.map((r, x) => [`tile ${x},${y}`, r])),
        ...d.handCards.map((r, i) => [`hand card ${i}`, r])];
      assert.ok(d.tiles.length > 0 && d.handCards.length > 0, `a board and a hand at ${w} × ${h}`);
      return targets.map(([name, r]) => [name, Math.min(r[2], r[3]) / perCss]);
    };
    try {
      for (const [w, h, scale] of [[320, 568, 2], [360, 740, 3], [412, 915, 2.625],
        [915, 412, 2.625], [740, 360, 3], [568, 320, 2], [1024, 768, 2]]) {
        for (const [name, side] of await sides(w, h, scale))
          assert.ok(side >= 44, `${name} is ${side.toFixed(1)} CSS px at ${w} × ${h}`);
      }
    } finally {
      await game.page.setViewport(PHONE);
    }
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

  test('a player\'s visit keeps the console quiet: the game\'s info lines are the dump\'s only', async () => {
    const visit = await open(pages.url, { developer: false });
    try {
      const d = await waitForDump(visit, (x) => x.level === 1 && x.scene.join() === 'game' && !x.isCardMoving, 'level 1');
      await playMove(visit, (await visit.page.evaluate(() => window.tessora.plan()))[0]);
      await framesPass(visit.page, 10);
      assert.ok(visit.log.length > 0 && d.log !== undefined, 'the game logged, in its dump');
      assert.deepEqual(visit.console.filter((m) => /^(log|info|debug):/.test(m)), []);
      assert.deepEqual(visit.errors, []);
    } finally {
      await visit.close();
    }
  });
});

describe('the web client in the page', () => {
  const config = (prefix, version) =>
    `?config-url=${encodeURIComponent(`${servers.url}/${prefix}`)}&app-version=${version}`;

  test('an outdated app shows the update prompt', async () => {
    const game = await open(pages.url + config('ok', '1.0.0'), { waitReady: false });
    try {
      const d = await waitForDump(game, (x) => x && x.updatePanel, 'the update prompt');
      assert.equal(d.versionOk, false);
      assert.ok(servers.requests.includes('GET /ok/api/ExConfig/tessora'), 'the page asked the configuration server');
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });

  test('Quit on the update prompt stops the game, keeps the save and offers to play again', async () => {
    const game = await open(pages.url + config('ok', '1.0.0'), { waitReady: false });
    try {
      await waitForDump(game, (x) => x && x.updatePanel, 'the update prompt');
      const at = await game.page.evaluate(() => window.tessora.control('QuitButton'));
      assert.ok(at, 'the Quit button is on screen');
      await touchTap(game.page, at);
      await game.page.waitForFunction(() => {
        const note = document.getElementById('note');
        return !note.hidden && note.textContent.includes('Tessora has closed. Your progress is saved.');
      }, { timeout: 10000 });
      assert.equal(await game.page.evaluate(() => document.querySelector('canvas').style.visibility), 'hidden');
      assert.equal(await game.page.evaluate(() => window.tessora.pendingSaves()), 0, 'the data folder is written');
      const again = await game.page.$('#note button');
      assert.equal(await again.evaluate((b) => b.textContent), 'Play again');
      const side = await again.evaluate((b) => Math.min(b.getBoundingClientRect().width, b.getBoundingClientRect().height));
      assert.ok(side >= 44, `Play again is ${side.toFixed(1)} CSS px`);
      // Stopped means stopped: no frame runs any more.
      const frame = (await game.page.evaluate(() => window.tessora.dump())).frame;
      await new Promise((r) => setTimeout(r, 300));
      assert.equal((await game.page.evaluate(() => window.tessora.dump())).frame, frame);
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });

  test('an up-to-date app shows no prompt', async () => {
    const game = await open(pages.url + config('ok', '2.0.0'));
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

  // A reply the game cannot use: one error line as on the desktop, named as the version
  // check's, no prompt, play goes on.
  for (const [prefix, error] of [
    ['big', 'response too large'],
    ['fail', 'HTTP error 500'],
    ['private', 'no reply from the server (no connection, or no cross-origin permission)'],
  ]) {
    test(`a reply from /${prefix} ends as "${error}"`, async () => {
      const game = await open(pages.url + config(prefix, '1.0.0'));
      try {
        await waitForDump(game, () => game.errors.some((e) => e.includes(error)), `the error "${error}"`);
        const d = await waitForDump(game, (x) => x.scene.join() === 'game', 'the game scene');
        assert.equal(d.updatePanel, false);
        assert.equal(d.versionOk, true);
        assert.ok(game.log.includes(`version check: ${error}`), `logged as the game's own line: ${JSON.stringify(game.log)}`);
      } finally {
        await game.close();
      }
    });
  }

  // A browser follows a redirect and would read the other address's reply as the post's.
  for (const code of [302, 307]) {
    test(`a collector that answers a post with ${code} has not received it: the events wait in the journal`, async () => {
      const before = servers.requests.length;
      const game = await open(pages.url + `?events-url=${encodeURIComponent(`${servers.url}/moved/${code}`)}`);
      try {
        const error = 'event collector: cannot deliver events (redirected: a post is delivered to its own address only)';
        await waitForDump(game, () => game.errors.some((e) => e.includes(error)), 'the collector\'s error');
        const seen = servers.requests.slice(before);
        assert.ok(seen.includes(`POST /moved/${code}`), JSON.stringify(seen));
        assert.ok(!seen.some((r) => r.includes('/elsewhere')), `the redirect is not followed: ${JSON.stringify(seen)}`);
        const journal = await game.page.evaluate(() => FS.readFile('/data/events.jsonl', { encoding: 'utf8' }));
        assert.match(journal, /"pending":true/);
        assert.doesNotMatch(journal, /"delivered"/, 'nothing is marked delivered');
        assert.deepEqual(game.errors.filter((e) => !e.includes(error)), []);
      } finally {
        await game.close();
      }
    });
  }

  test('the event collector receives the events of a level start', async () => {
    const query = `?events-url=${encodeURIComponent(`${servers.url}/events`)}`;
    const game = await open(pages.url + query);
    try {
      await waitForDump(game, () => JSON.stringify(servers.events).includes('level_1_s'), 'the level start at the collector');
      assert.ok(servers.requests.includes('POST /events'));
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });
});

describe('progress in IndexedDB', () => {
  test('an old tab never writes its copy over newer progress, and loads the newer one when seen', async () => {
    const context = await browser.createBrowserContext();
    try {
      const old = await open(pages.url, { context });
      await waitForDump(old, (d) => d.level === 1 && d.scene.join() === 'game', 'level 1 in the old tab');
      await savesDone(old);
      const played = await open(pages.url, { context });
      await played.page.bringToFront();
      await waitForDump(played, (d) => d.level === 1 && !d.isCardMoving, 'level 1 in the played tab');
      assert.equal((await clearLevel(played)).save.CurrentLevel, 2);
      await savesDone(played);
      // The old tab is shown again, as a switch between tabs does (the host's own call and
      // the event too, should the headless browser not change what is seen).
      await old.page.bringToFront();
      await old.page.evaluate(() => {
        Module._tessora_page_visibility(1);
        document.dispatchEvent(new Event('visibilitychange'));
      }).catch((e) => assert.match(e.message, /context was destroyed/, 'it may be loading again already'));
      await old.page.waitForFunction(() => window.tessora && window.tessora.ready && window.tessora.dump().level === 2,
        { timeout: 60000 });
      assert.equal((await old.page.evaluate(() => window.tessora.dump())).save.CurrentLevel, 2);
      await played.close();
      await old.page.evaluate(() => Module._tessora_page_visibility(1));
      await savesDone(old);
      await old.close();
      const third = await open(pages.url, { context });
      const d = await waitForDump(third, (x) => x.level > 0, 'the stored progress');
      assert.equal(d.save.CurrentLevel, 2);
      assert.deepEqual([...old.errors, ...played.errors, ...third.errors], []);
      await third.close();
    } finally {
      await context.close();
    }
  });

  test('a reload right after a clear keeps the new level', async (t) => {
    const game = await open(pages.url);
    try {
      await waitForDump(game, (d) => d.level === 1 && !d.isCardMoving, 'level 1');
      assert.equal((await clearLevel(game)).save.CurrentLevel, 2);
      await game.reload();
      const d = await waitForDump(game, (x) => x.level > 0, 'the game after the reload');
      assert.equal(d.save.CurrentLevel, 2);
      await game.page.evaluate(() => {
        FS.writeFile('/data/probe', 'x');
        Module.tessoraStorage.flush();
      });
      await savesDone(game);
      t.diagnostic(`a write to IndexedDB took ${(await game.page.evaluate(() => Module.tessoraStorage.lastWriteMs)).toFixed(1)} ms`);
    } finally {
      await game.close();
    }
  });

  test('a link cannot rewrite the save, move the clock, send events elsewhere or blank the screen', async () => {
    const context = await browser.createBrowserContext();
    try {
      const dev = await open(`${pages.url}?level=3&clock=${encodeURIComponent('2026-03-01 09:00:00')}`, { context });
      await waitForDump(dev, (d) => d.save.CurrentLevel === 3, 'level 3 saved');
      await savesDone(dev);
      await dev.close();
      const before = servers.requests.length;
      const link = `${pages.url}?level=1&clock=${encodeURIComponent('2031-01-01 00:00:00')}` +
        `&events-url=${encodeURIComponent(`${servers.url}/events`)}&data-dir=/elsewhere&safe-area=-100000,0,1,1` +
        `&fps=--level=1&display-test=${encodeURIComponent(`--events-url=${servers.url}/events`)}`;
      const game = await open(link, {
        context, developer: false, before: () => localStorage.removeItem('tessora-developer'),
      });
      const d = await waitForDump(game, (x) => x.scene.join() === 'game' && !x.isCardMoving, 'the game');
      await framesPass(game.page, 30);
      assert.deepEqual(await game.page.evaluate(() => Module.arguments), ['--fps']);
      assert.equal(d.level, 3);
      assert.equal(d.save.CurrentLevel, 3);
      assert.ok(!d.save.LatestDay.startsWith('2031'), `the play day is the device's: ${JSON.stringify(d.save)}`);
      assert.deepEqual(servers.requests.slice(before), [], 'nothing went to the link\'s collector');
      for (const option of ['level', 'clock', 'events-url', 'data-dir', 'safe-area'])
        assert.ok(game.warnings.some((w) => w.includes(`"${option}" is a developer option`)), `${option}: ${game.warnings}`);
      assert.deepEqual(game.errors, []);
      await game.close();
    } finally {
      await context.close();
    }
  });

  // What reaches the command line from a link, read as soon as the page's script has run.
  test('a link\'s flags take no value, its display preview a preset only, and no value becomes an option', async () => {
    const clock = encodeURIComponent('--clock=2030-01-01 00:00:00');
    for (const [query, developer, expected, warned] of [
      ['?fps=--level=1', false, ['--fps'], null],
      ['?daily=--level=1', false, ['--daily'], null],
      [`?fps=${clock}`, false, ['--fps'], null],
      [`?fps=${encodeURIComponent('--events-url=http://127.0.0.1:9/x')}`, false, ['--fps'], null],
      ['?daily=1', false, ['--daily'], null],
      ['?daily=0&fps=false', false, [], null],
      ['?fps&fps=1', false, ['--fps'], null],
      ['?display-test=FOLD', false, ['--display-test=FOLD'], null],
      ['?display-test=ipadpro2', false, ['--display-test=IPADPRO2'], null],
      ['?display-test=--level=1', false, [], 'display-test'],
      ['?display-test', false, [], 'display-test'],
      ['?--level=1', false, [], '--level'],
      // The developer's own command line: each option one word with its value.
      [`?level=4&clock=${encodeURIComponent('2026-03-01 09:00:00')}&fps=--level=1`, true,
        ['--level=4', '--clock=2026-03-01 09:00:00', '--fps'], null],
      [`?level=${encodeURIComponent('--data-dir=/x')}`, true, ['--level=--data-dir=/x'], null],
      ['?--level=1', true, [], '--level'],
    ]) {
      const context = await browser.createBrowserContext();
      try {
        const page = await context.newPage();
        const warnings = [];
        page.on('console', (m) => { if (m.type() === 'warn') warnings.push(m.text()); });
        await page.evaluateOnNewDocument((on) => {
          if (on) localStorage.setItem('tessora-developer', '1');
          else localStorage.removeItem('tessora-developer');
        }, developer);
        await page.goto(pages.url + query, { waitUntil: 'domcontentloaded' });
        assert.deepEqual(await page.evaluate(() => Module.arguments), expected, `${query} (developer: ${developer})`);
        if (warned) assert.ok(warnings.some((w) => w.includes(`"${warned}"`)), `${query}: ${JSON.stringify(warnings)}`);
      } finally {
        await context.close();
      }
    }
  });

  // A record in IndexedDB that is no file of the data folder, put there between two visits.
  describe('a record the page cannot read', { concurrency: true }, () => {
    const SAVE = '/data/privateData';
    for (const [what, key, value, why, restarts] of [
      ['a file with no contents', '/data/notes', { timestamp: 'now', mode: 33188 }, 'no contents', false],
      ['a key outside the data folder', '/elsewhere/x', { timestamp: 'now', mode: 33188, contents: 'x' }, 'a key outside /data', false],
      ['a key that is no path', 42, { timestamp: 'now', mode: 33188, contents: 'x' }, 'a key that is no path', false],
      ['a folder under a file', '/data/privateData/x', { timestamp: 'now', mode: 16877 }, 'cannot be placed', false],
      ['the save without a time', SAVE, { mode: 33188, contents: 'save' }, 'no time', true],
      ['the save as a bare number', SAVE, 7, 'not a record', true],
    ]) {
      test(`${what}: set aside in one line, the rest loads, saving goes on${restarts ? ', and the player is told progress restarts' : ''}`, async () => {
        const context = await browser.createBrowserContext();
        const visit = () => open(pages.url, { context });
        try {
          const first = await open(`${pages.url}?level=3`, { context });
          await waitForDump(first, (d) => d.save.CurrentLevel === 3, 'level 3 saved');
          await savesDone(first);
          const save = await first.page.evaluate(() => FS.readFile('/data/privateData', { encoding: 'utf8' }));
          await first.page.evaluate((k, v, saveText) => new Promise((resolve, reject) => {
            const req = indexedDB.open('/data');
            req.onsuccess = () => {
              const tx = req.result.transaction(['FILE_DATA'], 'readwrite');
              const record = v && typeof v === 'object' ? { ...v } : v;
              if (record && record.timestamp) record.timestamp = new Date();
              if (record && record.contents) record.contents = new TextEncoder().encode(record.contents === 'save' ? saveText : record.contents);
              tx.objectStore('FILE_DATA').put(record, k);
              tx.oncomplete = () => { req.result.close(); resolve(); };
              tx.onerror = () => reject(tx.error);
            };
            req.onerror = () => reject(req.error);
          }), key, value, save);
          await first.close();

          const second = await visit();
          const d = await waitForDump(second, (x) => x.scene.join() === 'game' && x.level > 0, 'the game');
          assert.equal(d.save.CurrentLevel, restarts ? 1 : 3, 'the save, or a new one where the save was set aside');
          assert.equal(second.errors.length, 1, JSON.stringify(second.errors));
          assert.match(second.errors[0], /1 record in IndexedDB is no file of the data folder/);
          assert.ok(second.errors[0].includes(`${JSON.stringify(typeof key === 'string' ? key : '(number)')}: ${why}`), second.errors[0]);
          assert.equal(await storageLine(second.page), false, 'progress can be saved');
          assert.equal(await second.page.evaluate(() => !document.getElementById('restarted').hidden), restarts,
            'the line that progress starts again');
          const stored = await second.page.evaluate(() => new Promise((resolve) => {
            const req = indexedDB.open('/data');
            req.onsuccess = () => {
              const all = {};
              const c = req.result.transaction(['FILE_DATA']).objectStore('FILE_DATA').openCursor();
              c.onsuccess = () => {
                if (!c.result) { req.result.close(); resolve(all); return; }
                all[String(c.result.key)] = c.result.value;
                c.result.continue();
              };
            };
          }));
          const aside = Object.entries(stored).filter(([k]) => k.startsWith('aside:')).map(([, v]) => v);
          assert.equal(aside.length, 1, Object.keys(stored).join(', '));
          assert.equal(aside[0].from, key);
          assert.ok(aside[0].why.startsWith(why), aside[0].why);
          if (value === 7) assert.equal(aside[0].record, 7, 'kept as it was');
          await second.page.evaluate(() => {
            FS.writeFile('/data/probe', 'saved');
            Module.tessoraStorage.flush();
          });
          await savesDone(second);
          await second.close();

          // The next start reads what was saved, and says nothing more.
          const third = await visit();
          await waitForDump(third, (x) => x.scene.join() === 'game' && x.level > 0, 'the game again');
          assert.equal(await third.page.evaluate(() => FS.readFile('/data/probe', { encoding: 'utf8' })), 'saved');
          assert.equal(await third.page.evaluate(() => !document.getElementById('restarted').hidden), false);
          assert.deepEqual(third.errors, []);
          await third.close();
        } finally {
          await context.close();
        }
      });
    }
  });

  // Storage the page cannot use: one line on screen, a warning, and the game plays on.
  // Two pages of their own, side by side.
  describe('storage the page cannot use', { concurrency: true }, () => {
    for (const [what, before] of [
      ['no IndexedDB at all', () => Object.defineProperty(window, 'indexedDB', { value: undefined })],
      ['site data blocked', () => {
        IDBFactory.prototype.open = () => { throw new DOMException('The user denied permission to access the database.', 'UnknownError'); };
      }],
    ]) {
      test(`${what}: the page says progress can't be saved, and play goes on`, async () => {
        const game = await open(pages.url, { before });
        try {
          const d = await waitForDump(game, (x) => x.level === 1 && !x.isCardMoving, 'level 1');
          assert.equal(await storageLine(game.page), true);
          assert.equal(await game.page.evaluate(() => document.getElementById('storage').textContent),
            'progress can\'t be saved in this browser');
          assert.equal(await game.page.evaluate(() => document.getElementById('note').hidden), true, 'no stop note');
          // The line is above the game's layout, not over its top row.
          await framesPass(game.page, 5);
          await belowTheLine(game);
          const after = await playMove(game, (await game.page.evaluate(() => window.tessora.plan()))[0]);
          assert.ok(after.hand.length < d.hand.length || after.clearPanel.active);
          assert.ok(game.warnings.some((w) => w.includes('progress cannot be saved')), JSON.stringify(game.warnings));
          assert.deepEqual(game.errors, []);
        } finally {
          await game.close();
        }
      });
    }
  });

  test('a write aborted (as a full quota aborts it) or never answered is said, and the next good write takes the line away', async () => {
    const game = await open(pages.url);
    try {
      await waitForDump(game, (d) => d.level === 1, 'level 1');
      await savesDone(game);
      assert.equal(await storageLine(game.page), false);
      const write = (text) => game.page.evaluate((t) => {
        FS.writeFile('/data/probe', t);
        Module.tessoraStorage.flush();
      }, text);
      // IndexedDB aborting the write, as a full quota does at its commit.
      await game.page.evaluate(() => {
        const s = Module.tessoraStorage;
        s.realDb = s.db;
        s.db = {
          transaction: (...args) => {
            const tx = s.realDb.transaction(...args);
            setTimeout(() => tx.abort(), 0);
            return tx;
          },
        };
      });
      const before = await waitForDump(game, (x) => !x.isCardMoving, 'the stage before');
      await write('x'.repeat(2000));
      await game.page.waitForFunction(() => !window.tessora.canSave(), { timeout: 10000 });
      await savesDone(game);
      // The line that comes mid-play takes its band above the game, which lays itself out below it.
      await framesPass(game.page, 5);
      await belowTheLine(game);
      await game.page.evaluate(() => { Module.tessoraStorage.db = Module.tessoraStorage.realDb; });
      await write('y');
      await game.page.waitForFunction(() => window.tessora.canSave(), { timeout: 10000 });
      await framesPass(game.page, 5);
      const back = await waitForDump(game, (x) => !x.isCardMoving, 'the stage after');
      assert.deepEqual([back.controls, back.texts, back.tiles], [before.controls, before.texts, before.tiles],
        'with the line gone, the layout is the first one again');
      // IndexedDB that never answers: the write gives up after its time.
      await game.page.evaluate(() => {
        const s = Module.tessoraStorage;
        s.timeoutMs = 300;
        s.db = { transaction: () => ({ objectStore: () => ({ get: () => ({}) }), abort() {} }) };
      });
      await write('z');
      await game.page.waitForFunction(() => !window.tessora.canSave(), { timeout: 5000 });
      assert.equal(await game.page.evaluate(() => window.tessora.pendingSaves()), 0, 'the next write may start');
      await game.page.evaluate(() => { Module.tessoraStorage.db = Module.tessoraStorage.realDb; });
      await write('w');
      await game.page.waitForFunction(() => window.tessora.canSave(), { timeout: 10000 });
      assert.ok(game.warnings.some((w) => w.includes('progress cannot be saved')), JSON.stringify(game.warnings));
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });
});

describe('an idle page', () => {
  // The browser's frame callbacks the page asks for in `ms` of wall time, with nothing sent to it.
  const frameCallbacks = (page, ms) => page.evaluate((wait) => new Promise((resolve) => {
    const ask = window.requestAnimationFrame;
    let n = 0;
    window.requestAnimationFrame = (f) => {
      n++;
      return ask(f);
    };
    setTimeout(() => {
      window.requestAnimationFrame = ask;
      resolve(n);
    }, wait);
  }), ms);

  test('a still board asks for no frames, a touch wakes it and plays, and it sleeps again', async () => {
    // Level 3: the first two levels' demonstration moves on its own.
    const game = await open(`${pages.url}?level=3`);
    try {
      const d = await waitForDump(game, (x) => x.level === 3 && x.scene.join() === 'game' && !x.isCardMoving, 'level 3 at rest');
      await savesDone(game);
      const still = await frameCallbacks(game.page, 2000);
      assert.ok(still <= 2, `${still} frame callbacks in 2 s of a still board`);
      const after = await playMove(game, (await game.page.evaluate(() => window.tessora.plan()))[0]);
      assert.ok(after.hand.length < d.hand.length || after.clearPanel.active, 'the touch played');
      await waitForDump(game, (x) => !x.isCardMoving && !x.clearPanel.active, 'the board at rest again');
      const again = await frameCallbacks(game.page, 2000);
      assert.ok(again <= 2, `${again} frame callbacks in 2 s after the move`);
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });
  test('a touch the browser takes away sends the held card home, and the next touch plays', async () => {
    const game = await open(`${pages.url}?level=3`);
    try {
      const d = await waitForDump(game, (x) => x.level === 3 && x.scene.join() === 'game' && !x.isCardMoving, 'level 3 at rest');
      const move = (await game.page.evaluate(() => window.tessora.plan()))[0];
      const points = await game.page.evaluate((h, cx, cy) => window.tessora.dragPoints(h, cx, cy), ...move);
      // The touchscreen's own session: chromium keeps touches per session.
      const cdp = game.page._client();
      // The stage takes touches once the fade-in is over: hold until the card follows.
      let touch;
      for (let tries = 0; ; tries++) {
        touch = await game.page.touchscreen.touchStart(points.from[0], points.from[1]);
        await framesPass(game.page, 2);
        for (let i = 1; i <= 6; i++) {
          await touch.move(points.from[0] + (points.to[0] - points.from[0]) * i / 6, points.from[1] + (points.to[1] - points.from[1]) * i / 6);
          await framesPass(game.page, 1);
        }
        await framesPass(game.page, 3);
        const held = await game.page.evaluate(() => window.tessora.dump());
        if (JSON.stringify(held.handCards[move[0]]) !== JSON.stringify(d.handCards[move[0]])) break;
        await touch.end();
        assert.ok(tries < 20, 'the stage never took the touch');
      }
      // The notification shade, say: chromium ends every touch with a touchcancel.
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchCancel', touchPoints: [] });
      const home = await waitForDump(game, (x) => !x.isCardMoving &&
        JSON.stringify(x.handCards[move[0]]) === JSON.stringify(d.handCards[move[0]]), 'the card back in the hand');
      await framesPass(game.page, 10);
      const after = await game.page.evaluate(() => window.tessora.dump());
      for (const x of [home, after]) {
        assert.deepEqual(x.hand, d.hand, 'the hand keeps its card');
        assert.deepEqual(x.board, d.board, 'the board is as it was');
      }
      // Chromium ended the touch itself (a later touchEnd for it is refused).
      game.page.touchscreen.removeHandle(touch);
      const played = await playMove(game, move);
      assert.ok(played.hand.length < d.hand.length || played.clearPanel.active, 'the next touch plays');
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });
});

describe('the loading screen', () => {
  test('a program that cannot load says so, with a Reload button of at least 44 CSS px', async () => {
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await page.emulate({ viewport: PHONE_1X, userAgent: 'Mozilla/5.0 (Linux; Android 14; Phone)' });
      await page.evaluateOnNewDocument(() => {
        const real = window.fetch;
        window.fetch = (url, init) => (String(url).endsWith('tessora.wasm') ? Promise.resolve(new Response('', { status: 404 })) : real(url, init));
      });
      await page.goto(pages.url);
      await page.waitForFunction(() => document.querySelector('#note button'), { timeout: 30000 });
      const [text, label, side] = await page.evaluate(() => {
        const b = document.querySelector('#note button');
        return [document.getElementById('note').textContent, b.textContent,
          Math.min(b.getBoundingClientRect().width, b.getBoundingClientRect().height)];
      });
      assert.match(text, /Tessora could not load: tessora\.wasm: HTTP 404/);
      assert.equal(label, 'Reload');
      assert.ok(side >= 44, `Reload is ${side.toFixed(1)} CSS px`);
    } finally {
      await context.close();
    }
  });

  test('its bar follows the program\'s download to the end, and goes with the note when the game starts', async () => {
    const game = await open(pages.url, {
      waitReady: false,
      // 40 Mbit/s: the download comes in parts, as on a phone's network.
      network: { download: 5e6, upload: 5e6, latency: 20 },
      before: () => {
        window.barWidths = [];
        new MutationObserver((changes) => {
          for (const c of changes) if (c.target.parentNode && c.target.parentNode.id === 'bar') window.barWidths.push(c.target.style.width);
        }).observe(document, { subtree: true, attributes: true, attributeFilter: ['style'] });
      },
    });
    try {
      const widths = (await game.page.evaluate(() => window.barWidths)).map((w) => parseFloat(w));
      assert.ok(widths.length > 2 && widths.some((w) => w > 0 && w < 100), `the bar moved in steps: ${widths}`);
      assert.deepEqual(widths, [...widths].sort((a, b) => a - b), 'it never goes back');
      assert.equal(widths[widths.length - 1], 100);
      assert.equal(await game.page.evaluate(() => document.getElementById('note').hidden), true);
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });
});

describe('installed and offline', () => {
  test('the page is installable, a second visit plays with the server stopped, and a new build comes on the next start', async () => {
    // A copy of the page, so that a "new build" can be put in its place.
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tessora-offline-'));
    for (const f of fs.readdirSync(buildDir))
      if (/^(tessora\.|page\.|sw\.js|icon-)/.test(f)) fs.copyFileSync(path.join(buildDir, f), path.join(dir, f));
    let server = await serve({ root: dir, port: 0 });
    const port = server.address().port;
    const stop = () => {
      server.closeAllConnections();
      server.close();
    };
    const url = `http://127.0.0.1:${port}/tessora.html`;
    // Installing is for a profile of one's own: the browser's own context, not a private one.
    const game = await open(url, { context: browser.defaultBrowserContext() });
    try {
      await game.page.evaluate(() => navigator.serviceWorker.ready);
      // The touchscreen's own session: chromium keeps touches per session.
      const cdp = game.page._client();
      assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
      const manifest = JSON.parse(fs.readFileSync(path.join(dir, 'tessora.webmanifest'), 'utf8'));
      assert.deepEqual([manifest.display, manifest.orientation, manifest.theme_color, manifest.background_color],
        ['standalone', 'any', '#f7f2e8', '#faf5ed']);

      stop();
      await game.reload();
      const d = await waitForDump(game, (x) => x.scene.join() === 'game' && x.level === 1, 'level 1 offline');
      assert.equal(d.save.CurrentLevel, 1);

      // A new build: its files change, and so does the worker's version.
      const worker = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
      const version = worker.match(/const VERSION = '([0-9a-f]+)'/)[1];
      fs.writeFileSync(path.join(dir, 'sw.js'), worker.replace(version, 'feedface00000000'));
      fs.appendFileSync(path.join(dir, 'page.css'), '/* the next build */\n');
      for (const f of ['sw.js', 'page.css']) for (const x of ['.br', '.gz']) fs.rmSync(path.join(dir, f + x), { force: true });
      server = await serve({ root: dir, port });
      await game.reload();
      const keys = await game.page.evaluate(async () => {
        await (await navigator.serviceWorker.getRegistration()).update();
        await new Promise((resolve) => { setTimeout(resolve, 3000); });
        return caches.keys();
      });
      assert.deepEqual(keys, ['tessora-feedface00000000']);
      await game.reload();
      assert.match(await game.page.evaluate(async () => (await fetch('page.css')).text()), /the next build/);
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
      stop();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
});
