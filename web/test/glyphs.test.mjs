// The font the page ships is cut to the characters of the game's strings (web/glyphs.py):
// every character the game can draw must still be in it, escapes included.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { buildDir } from '../phone.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '..', '..');
const glyphs = path.join(repo, 'web', 'glyphs.py');
// Debian's python, the one with Debian's fontTools (scripts/web installs it).
const python = fs.existsSync('/usr/bin/python3') ? '/usr/bin/python3' : 'python3';

function charactersOf(folders) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tessora-glyphs-'));
  try {
    execFileSync(python, [glyphs, path.join(dir, 'out.txt'), ...folders]);
    return [...fs.readFileSync(path.join(dir, 'out.txt'), 'utf8')];
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The characters a font has, from its best character map.
function fontCharacters(font) {
  const script = 'import sys; from fontTools.ttLib import TTFont; print(" ".join(str(c) for c in TTFont(sys.argv[1]).getBestCmap()))';
  return new Set(execFileSync(python, ['-c', script, font], { encoding: 'utf8' }).trim().split(' ').map(Number));
}

test('characters written as escapes count, an escaped backslash does not start one', () => {
  const src = fs.mkdtempSync(path.join(os.tmpdir(), 'tessora-glyph-src-'));
  try {
    fs.writeFileSync(path.join(src, 'Hint.h'), 'auto t = "Restart \\u2197 caf\\u00e9 \\\\u00e8 \\U0001F600";\n');
    const found = charactersOf([src]);
    for (const c of ['\u2197', '\u00e9', '\u{1F600}']) assert.ok(found.includes(c), `U+${c.codePointAt(0).toString(16)}`);
    assert.ok(!found.includes('\u00e8'), 'a backslash written twice is a backslash');
  } finally {
    fs.rmSync(src, { recursive: true, force: true });
  }
});

test('every character of the game\'s strings that DejaVu Sans has is in the shipped cut', () => {
  const cut = path.join(buildDir, 'fonts', 'DejaVuSans.ttf');
  const full = fontCharacters('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf');
  const shipped = fontCharacters(cut);
  const wanted = charactersOf([path.join(repo, 'game'), path.join(repo, 'engine')]).map((c) => c.codePointAt(0));
  assert.ok(wanted.includes(0x2197), 'the hint\'s arrow is among them');
  const missing = wanted.filter((c) => full.has(c) && !shipped.has(c)).map((c) => `U+${c.toString(16)}`);
  assert.deepEqual(missing, []);
});
