// Serves the page from a build folder: only the page's own files (the build folder also
// holds the build's caches, logs and paths), each with the headers web/_headers gives a
// static host, compressed ahead when the build made .br/.gz twins, with validators.
// Used by `scripts/web --serve` and by the browser test. Usage:
//   node web/serve.mjs --root build-web [--host 127.0.0.1] [--port 8080]
import { createReadStream, readFileSync, promises as fs } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// The game's page: what the build writes for a player's browser, nothing else.
export const PAGE_FILES = ['tessora.html', 'tessora.js', 'tessora.wasm', 'tessora.data', 'page.js', 'page.css',
  'tessora.webmanifest', 'sw.js', 'icon-192.png', 'icon-512.png'];
// The level studio's page, beside the game's.
export const STUDIO_FILES = ['studio.html', 'studio/studio.js', 'studio/studio.css', 'studio/worker.js', 'studio/rules.js',
  'studio/rules.wasm'];
// The benchmark pages (scripts/web -DTESSORA_WEB_BENCH=ON), when built.
const BENCH_FILES = ['tessora-frame-bench', 'tessora-hint-bench']
  .flatMap((n) => ['html', 'js', 'wasm', 'data'].map((x) => `bench/${n}.${x}`));

// web/_headers in the form static hosts read (Netlify, Cloudflare Pages): a path line,
// then its indented headers. The server sends the same, so a deploy elsewhere matches.
export function readHeaderFile(file = path.join(here, '_headers')) {
  const rules = [];
  for (const line of readFileSync(file, 'utf8').split('\n')) {
    if (!line.trim() || line.trim().startsWith('#')) continue;
    if (!/^\s/.test(line)) {
      rules.push({ pattern: line.trim(), headers: {} });
    } else if (rules.length) {
      const at = line.indexOf(':');
      if (at > 0) rules[rules.length - 1].headers[line.slice(0, at).trim()] = line.slice(at + 1).trim();
    }
  }
  return rules;
}

function headersFor(rules, urlPath) {
  const out = {};
  for (const { pattern, headers } of rules) {
    const match = pattern.endsWith('*') ? urlPath.startsWith(pattern.slice(0, -1)) : urlPath === pattern;
    if (match) Object.assign(out, headers);
  }
  return out;
}

// The twin to send for an Accept-Encoding header: brotli, then gzip, then the file itself.
async function variant(file, accept) {
  const wants = (coding) => accept.split(',').some((part) => {
    const [name, ...params] = part.split(';').map((x) => x.trim());
    const q = params.find((x) => x.startsWith('q='));
    return name === coding && (!q || Number(q.slice(2)) > 0);
  });
  for (const [coding, ext] of [['br', '.br'], ['gzip', '.gz']]) {
    if (!wants(coding)) continue;
    try {
      const st = await fs.stat(file + ext);
      if (st.isFile()) return { path: file + ext, st, coding };
    } catch {
      // no such twin
    }
  }
  const st = await fs.stat(file);
  if (!st.isFile()) throw new Error('not a file');
  return { path: file, st, coding: null };
}

// Resolves to the listening server; port 0 takes a free one (server.address().port).
// `headers` go on every file served, after the header file's.
export function serve({ root, host = '127.0.0.1', port = 8080, headers = {} }) {
  const base = path.resolve(root);
  const rules = readHeaderFile();
  const allowed = new Set([...PAGE_FILES, ...STUDIO_FILES, ...BENCH_FILES]);
  // Every reply carries the header file's headers, an error's too: a page of its own
  // (a 404 is one) is as much this site's as the game's.
  const plain = (res, status, rel, text, extra = {}) => {
    res.writeHead(status, { ...headersFor(rules, rel), 'Content-Type': 'text/plain; charset=utf-8', ...extra }).end(text);
  };
  const handle = async (req, res) => {
    // The path as sent, query dropped; only the allow-list's names, so nothing to decode.
    let rel = (req.url || '').split(/[?#]/)[0];
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      plain(res, 405, rel, 'method not allowed', { Allow: 'GET, HEAD' });
      return;
    }
    if (rel === '/') rel = '/tessora.html';
    if (!allowed.has(rel.slice(1))) {
      plain(res, 404, rel, 'not found');
      return;
    }
    let v;
    try {
      v = await variant(path.join(base, rel.slice(1)), String(req.headers['accept-encoding'] || ''));
    } catch {
      plain(res, 404, rel, 'not found');
      return;
    }
    const etag = `"${v.st.size.toString(36)}-${Math.floor(v.st.mtimeMs).toString(36)}${v.coding ? `-${v.coding}` : ''}"`;
    const common = {
      'Content-Type': TYPES[path.extname(rel)] || 'application/octet-stream',
      ETag: etag,
      'Last-Modified': v.st.mtime.toUTCString(),
      Vary: 'Accept-Encoding',
      ...headersFor(rules, rel),
      ...headers,
    };
    if (v.coding) common['Content-Encoding'] = v.coding;
    // If-None-Match compares weakly: a validator a cache sends back as W/"…" still matches.
    const seen = String(req.headers['if-none-match'] || '').split(',').map((t) => t.trim().replace(/^W\//, ''));
    if (seen.includes(etag) || seen.includes('*')) {
      res.writeHead(304, common).end();
      return;
    }
    res.writeHead(200, { ...common, 'Content-Length': v.st.size });
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    const stream = createReadStream(v.path);
    stream.on('error', () => res.destroy());
    stream.pipe(res);
  };
  const server = http.createServer((req, res) => {
    // Whatever a request holds, the server answers it or drops it, and goes on serving.
    handle(req, res).catch(() => {
      if (!res.headersSent) plain(res, 500, '/', 'server error');
      else res.destroy();
    });
  });
  const siteHeaders = Object.entries(headersFor(rules, '/')).map(([k, v]) => `${k}: ${v}\r\n`).join('');
  server.on('clientError', (err, socket) => {
    if (socket.writable) socket.end(`HTTP/1.1 400 Bad Request\r\n${siteHeaders}Connection: close\r\n\r\n`);
    else socket.destroy();
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const opt = (name, fallback) => {
    const i = args.indexOf(name);
    return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
  };
  const host = opt('--host', '127.0.0.1');
  const port = Number(opt('--port', '8080'));
  serve({ root: opt('--root', 'build-web'), host, port })
    .then((s) => {
      const shown = host === '0.0.0.0' ? 'this-machine' : host;
      console.log(`serving http://${shown}:${s.address().port}/tessora.html (Ctrl-C stops)`);
    })
    .catch((e) => {
      console.error(`serve: cannot listen on ${host}:${port}: ${e.message}`);
      process.exit(1);
    });
}
