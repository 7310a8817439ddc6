#!/usr/bin/env python3
"""Writes the characters the game can draw, for cutting the shipped font down.

Every printable ASCII character (numbers, level texts and the level table's error
lines are built from them at run time), plus every other character that stands in a
string literal of the given source folders (Korean log lines among them: the font
keeps whichever of those it has). Usage: glyphs.py OUT.txt FOLDER...
"""
import pathlib
import re
import sys

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
# A character written as an escape is drawn all the same ("Restart \u2197").
# Other escapes stand for ASCII, which is always kept.
ESCAPE = re.compile(r"\\(?:u([0-9a-fA-F]{4})|U([0-9a-fA-F]{8})|.)")


def characters(literal: str) -> str:
    def one(m: re.Match) -> str:
        code = m.group(1) or m.group(2)
        return chr(int(code, 16)) if code else ""
    return ESCAPE.sub(one, literal)


def main() -> int:
    out, folders = sys.argv[1], sys.argv[2:]
    chars = {chr(c) for c in range(0x20, 0x7F)}
    chars.add("\ufffd")  # what a broken byte in a shown text becomes
    for folder in folders:
        for path in sorted(pathlib.Path(folder).rglob("*")):
            if path.suffix not in (".cpp", ".h"):
                continue
            for literal in LITERAL.findall(path.read_text(encoding="utf-8")):
                chars.update(c for c in characters(literal) if ord(c) >= 0xA0)
    pathlib.Path(out).write_text("".join(sorted(chars)), encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
