// The page a player downloads stays within 1 MB on the wire: the bytes of the brotli twins
// a browser is sent (web/serve.mjs), PNG icons as they are. A library pulled into the
// WebAssembly by one call (OpenSSL's digests once cost 1.4 MB) shows here, not on a phone.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { buildDir } from '../phone.mjs';

const FILES = ['tessora.html', 'tessora.js', 'tessora.wasm', 'tessora.data', 'page.js', 'page.css',
  'tessora.webmanifest', 'sw.js', 'icon-192.png', 'icon-512.png'];
const LIMIT = 1000 * 1000;

test('the page is at most 1 MB on the wire (brotli)', () => {
  let total = 0;
  const sizes = [];
  for (const f of FILES) {
    const file = path.join(buildDir, f);
    const sent = fs.existsSync(`${file}.br`) ? `${file}.br` : file;
    assert.ok(fs.existsSync(sent), `${file} is missing: run scripts/web first`);
    const bytes = fs.statSync(sent).size;
    sizes.push(`${path.basename(sent)} ${(bytes / 1000).toFixed(1)} kB`);
    total += bytes;
  }
  assert.ok(total <= LIMIT, `${(total / 1000).toFixed(1)} kB on the wire: ${sizes.join(', ')}`);
});
