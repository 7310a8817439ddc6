// The page server (web/serve.mjs): the page's files only, the header file's headers,
// precompressed twins, validators, and no request that stops it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { serve } from '../serve.mjs';

let root;
let server;
let port;

function get(urlPath, headers = {}, method = 'GET') {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, path: urlPath, method, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end();
  });
}

function raw(text) {
  return new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1', () => socket.end(text));
    let reply = '';
    socket.on('data', (c) => { reply += c; });
    socket.on('close', () => resolve(reply));
    socket.on('error', () => resolve(reply));
  });
}

before(async () => {
  // A build folder as the build leaves it: the page beside the build's own files.
  root = fs.mkdtempSync(path.join(os.tmpdir(), 'tessora-serve-'));
  fs.writeFileSync(path.join(root, 'tessora.html'), '<!doctype html><title>page</title>');
  fs.writeFileSync(path.join(root, 'tessora.js'), 'var plain = 1;');
  fs.writeFileSync(path.join(root, 'tessora.js.br'), 'brotli bytes');
  fs.writeFileSync(path.join(root, 'tessora.js.gz'), 'gzip bytes');
  for (const f of ['CMakeCache.txt', 'compile_commands.json', '.ninja_log', 'libtessora_game.a'])
    fs.writeFileSync(path.join(root, f), `/home/someone/${f}`);
  server = await serve({ root, port: 0 });
  port = server.address().port;
});

after(() => {
  server.closeAllConnections();
  server.close();
  fs.rmSync(root, { recursive: true, force: true });
});

test('only the page is served: the build\'s own files and any odd path are not found, and the server goes on', async () => {
  for (const p of ['/CMakeCache.txt', '/compile_commands.json', '/.ninja_log', '/libtessora_game.a', '//', '///x',
    '/../CMakeCache.txt', '/%2e%2e/CMakeCache.txt', '/tessora.html/..', '/%', '/tessora.js.br', '/sw.js']) {
    const r = await get(p);
    assert.equal(r.status, 404, `${p}: ${r.status}`);
    assert.ok(!r.body.toString().includes('/home/someone'), p);
  }
  assert.equal((await get('/tessora.html', {}, 'POST')).status, 405);
  // A request line no parser takes, and a bare socket that says nothing useful.
  assert.match(await raw('GET // HTTP/1.1\r\nHost: x\r\n\r\n'), /^HTTP\/1\.1 404/);
  assert.match(await raw('GET x HTTP/1.1\r\nHost: x\r\n\r\n'), /^HTTP\/1\.1 400/);
  assert.match(await raw('BREW\x00 /\r\n\r\n'), /^HTTP\/1\.1 400/);
  const page = await get('/');
  assert.equal(page.status, 200);
  assert.equal(page.body.toString(), '<!doctype html><title>page</title>');
  assert.equal((await get('/tessora.html?level=1&x=%zz')).status, 200);
});

test('every reply carries the header file\'s headers: no sniffing, no framing, scripts from the page only', async () => {
  // The files, a path not found, a method not allowed.
  for (const [p, method, status] of [['/tessora.html', 'GET', 200], ['/tessora.js', 'GET', 200],
    ['/CMakeCache.txt', 'GET', 404], ['/nothing', 'HEAD', 404], ['/tessora.html', 'POST', 405], ['/x', 'DELETE', 405]]) {
    const r = await get(p, {}, method);
    assert.equal(r.status, status, `${method} ${p}`);
    assert.equal(r.headers['x-content-type-options'], 'nosniff', `${method} ${p}`);
    assert.match(r.headers['content-security-policy'] || '', /frame-ancestors 'none'/, `${method} ${p}`);
    assert.match(r.headers['content-security-policy'] || '', /default-src 'self'/, `${method} ${p}`);
  }
  const bad = await raw('BREW\x00 /\r\n\r\n');
  assert.match(bad, /^HTTP\/1\.1 400/);
  assert.match(bad, /\r\nContent-Security-Policy: [^\r]*frame-ancestors 'none'/i);
  const csp = (await get('/tessora.html')).headers['content-security-policy'];
  assert.match(csp, /frame-ancestors 'none'/);
  assert.match(csp, /script-src 'self' 'wasm-unsafe-eval'(;|$)/, 'no inline script, no eval');
  assert.equal((await get('/tessora.html')).headers['content-type'], 'text/html; charset=utf-8');
});

test('the precompressed twin the browser accepts is sent, with a validator that answers 304', async () => {
  for (const [accept, coding, body] of [
    ['gzip, deflate, br', 'br', 'brotli bytes'],
    ['gzip', 'gzip', 'gzip bytes'],
    ['br;q=0, gzip;q=0.5', 'gzip', 'gzip bytes'],
    ['', undefined, 'var plain = 1;'],
  ]) {
    const r = await get('/tessora.js', { 'Accept-Encoding': accept });
    assert.equal(r.headers['content-encoding'], coding, accept);
    assert.equal(r.body.toString(), body, accept);
    assert.equal(r.headers.vary, 'Accept-Encoding');
    // The validator as sent, as a weak one (what a cache or a proxy may send back), in a list.
    for (const seen of [r.headers.etag, `W/${r.headers.etag}`, `"other", W/${r.headers.etag}`, '*']) {
      const again = await get('/tessora.js', { 'Accept-Encoding': accept, 'If-None-Match': seen });
      assert.equal(again.status, 304, `${accept}: ${seen}`);
      assert.equal(again.body.length, 0);
    }
  }
  const br = await get('/tessora.js', { 'Accept-Encoding': 'br' });
  const gz = await get('/tessora.js', { 'Accept-Encoding': 'gzip', 'If-None-Match': br.headers.etag });
  assert.equal(gz.status, 200, 'a validator names one coding');
});
