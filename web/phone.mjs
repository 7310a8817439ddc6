// What the browser test and the benchmark share: Debian's chromium through
// puppeteer-core, a phone emulated, the page served from build-web/, and a player's
// touches.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import puppeteer from 'puppeteer-core';

import { serve } from './serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
// The desktop game, for comparing what both builds write (scripts/test --web builds it).
export const desktopGame = path.resolve(process.env.TESSORA_DESKTOP_GAME || path.join(here, '..', 'build', 'tessora'));
export const buildDir = path.resolve(process.env.TESSORA_WEB_BUILD || path.join(here, '..', 'build-web'));

// 412 x 915 CSS pixels at 2.625 device pixels each, touch only.
export const PHONE = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
// The same phone at one device pixel per CSS pixel. Software GL's fill rate sets the pace
// of every frame (about 20 a second at 2.625 on two cores, 60 at 1), and the boot's fade
// is counted in frames: what is not about the picture's pixels plays on this one.
export const PHONE_1X = { ...PHONE, deviceScaleFactor: 1 };
const PHONE_AGENT = 'Mozilla/5.0 (Linux; Android 14; Phone) AppleWebKit/537.36 (KHTML, like Gecko) Chrome Mobile Safari/537.36';
// Software GL in a headless browser is slow; every wait is bounded by this instead of a frame count.
const WAIT_MS = Number(process.env.TESSORA_WEB_WAIT_MS || 60000);

function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // try the next name
    }
  }
  throw new Error('no chromium on PATH (scripts/web installs Debian\'s)');
}

export async function launchChromium() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tessora-chromium-'));
  const args = [
    '--use-gl=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    `--user-data-dir=${profile}`,
  ];
  // Chromium's sandbox cannot start as root; anyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// `headers` go on every file served (the hint benchmark asks for cross-origin isolation).
export async function startPageServer({ headers = {} } = {}) {
  for (const f of ['tessora.html', 'tessora.js', 'tessora.wasm', 'tessora.data'])
    if (!fs.existsSync(path.join(buildDir, f))) throw new Error(`${path.join(buildDir, f)} is missing: run scripts/web first`);
  const server = await serve({ root: buildDir, host: '127.0.0.1', port: 0, headers });
  return {
    url: `http://127.0.0.1:${server.address().port}/tessora.html`,
    screenshotPath: path.join(buildDir, 'web-phone-412x915.png'),
    close: () => {
      server.closeAllConnections();
      server.close();
    },
  };
}

// The game's servers on 127.0.0.1, reached from the page on another origin.
// Configuration, under a prefix that says how to answer:
//   /ok/api/ExConfig/...      the version reply, to any origin
//   /big/...                  a reply past the web client's 1 MiB limit
//   /fail/...                 status 500
//   /private/...              a good reply without the cross-origin permission
// Events: POST /events (JSON arrays; the browser asks permission first); POST
// /moved/302 or /moved/307 answers with that redirect to /elsewhere, which takes anything.
// Every request is kept in `requests`.
export async function startGameServers(version) {
  const requests = [];
  const events = [];
  const cors = { 'Access-Control-Allow-Origin': '*' };
  const reply = JSON.stringify({ UpdateAOS: version, UpdateIOS: version });
  const server = http.createServer((req, res) => {
    requests.push(`${req.method} ${req.url}`);
    if (req.url === '/events') {
      if (req.method === 'OPTIONS') {
        res.writeHead(204, { ...cors, 'Access-Control-Allow-Methods': 'POST', 'Access-Control-Allow-Headers': 'Content-Type' });
        res.end();
        return;
      }
      let body = '';
      req.on('data', (c) => { body += c; });
      req.on('end', () => {
        try {
          events.push(...JSON.parse(body));
        } catch {
          events.push({ unreadable: body });
        }
        res.writeHead(200, cors).end('{}');
      });
      return;
    }
    if (req.url.startsWith('/moved/')) {
      if (req.method === 'OPTIONS') {
        res.writeHead(204, { ...cors, 'Access-Control-Allow-Methods': 'POST', 'Access-Control-Allow-Headers': 'Content-Type' });
        res.end();
        return;
      }
      req.resume();
      req.on('end', () => res.writeHead(Number(req.url.split('/')[2]), { ...cors, Location: '/elsewhere' }).end());
      return;
    }
    if (req.url === '/elsewhere') {
      req.resume();
      if (req.method === 'OPTIONS') {
        res.writeHead(204, { ...cors, 'Access-Control-Allow-Methods': 'POST, GET', 'Access-Control-Allow-Headers': 'Content-Type' });
        res.end();
        return;
      }
      req.on('end', () => res.writeHead(200, cors).end('{}'));
      return;
    }
    const mode = req.url.split('/')[1];
    if (mode === 'ok') res.writeHead(200, { ...cors, 'Content-Type': 'application/json' }).end(reply);
    else if (mode === 'big') res.writeHead(200, cors).end('x'.repeat(1536 * 1024));
    else if (mode === 'fail') res.writeHead(500, cors).end('{}');
    else if (mode === 'private') res.writeHead(200, { 'Content-Type': 'application/json' }).end(reply);
    else res.writeHead(404, cors).end();
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}`, requests, events, close: () => server.close() };
}

// A page of its own storage (a fresh browser context, or `context`) with the phone
// emulated. Console errors and page errors are collected in `errors`, warnings in
// `warnings`, every console message as "type: text" in `console`, every log line the
// game wrote in `log`, and navigator.vibrate's calls in
// window.vibrateCalls. `developer` turns on the developer mode that lets the address
// line carry the whole command line; `before` runs in the page before its scripts;
// `phone` is the emulated screen, `network` puppeteer's network conditions (none: as fast
// as this machine serves).
export async function openGame(browser, url,
  { waitReady = true, developer = true, context = null, before = null, phone = PHONE, network = null } = {}) {
  const own = !context;
  if (own) context = await browser.createBrowserContext();
  const page = await context.newPage();
  const game = { page, context, errors: [], warnings: [], console: [], log: [] };
  page.on('console', (m) => {
    game.console.push(`${m.type()}: ${m.text()}`);
    if (m.type() === 'error') game.errors.push(m.text());
    if (m.type() === 'warn') game.warnings.push(m.text());
  });
  page.on('pageerror', (e) => game.errors.push(`page error: ${e.message}`));
  await page.emulate({ viewport: phone, userAgent: PHONE_AGENT });
  if (network) await page.emulateNetworkConditions(network);
  if (developer) await page.evaluateOnNewDocument(() => localStorage.setItem('tessora-developer', '1'));
  if (before) await page.evaluateOnNewDocument(before);
  await page.evaluateOnNewDocument(() => {
    window.vibrateCalls = [];
    navigator.vibrate = (pattern) => {
      window.vibrateCalls.push(pattern);
      return true;
    };
  });
  const ready = async () => {
    if (waitReady) await page.waitForFunction(() => window.tessora && window.tessora.ready, { timeout: WAIT_MS });
    else await page.waitForFunction(() => window.tessora && window.tessora.started, { timeout: WAIT_MS });
  };
  await page.goto(url);
  await ready();
  game.reload = async () => {
    await page.reload();
    await ready();
  };
  game.close = async () => {
    await page.close();
    if (own) await context.close();
  };
  return game;
}

// Polls the game's dump until `done(dump)` holds; every log line seen is kept.
export async function waitForDump(game, done, what) {
  const until = Date.now() + WAIT_MS;
  let last = null;
  while (Date.now() < until) {
    last = await game.page.evaluate(() => window.tessora.dump());
    if (last && Array.isArray(last.log)) game.log.push(...last.log);
    if (last && done(last)) return last;
    await framesPass(game.page, 1);
  }
  throw new Error(`waited ${WAIT_MS} ms for ${what}; the last dump: ${JSON.stringify(last).slice(0, 800)}`);
}

export async function framesPass(page, n) {
  await page.evaluate((count) => new Promise((resolve) => {
    let left = count;
    const step = () => (--left <= 0 ? resolve() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), n);
}

// A finger from `from` to `to` ([x, y] in CSS pixels), in steps a game frame apart.
export async function touchDrag(page, from, to, steps = 6) {
  await page.touchscreen.touchStart(from[0], from[1]);
  await framesPass(page, 2);
  for (let i = 1; i <= steps; i++) {
    const t = i / steps;
    await page.touchscreen.touchMove(from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t);
    await framesPass(page, 1);
  }
  await framesPass(page, 3);
  await page.touchscreen.touchEnd();
  await framesPass(page, 2);
}

export async function touchTap(page, at) {
  await page.touchscreen.touchStart(at[0], at[1]);
  await framesPass(page, 2);
  await page.touchscreen.touchEnd();
  await framesPass(page, 2);
}
