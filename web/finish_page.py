#!/usr/bin/env python3
"""Finishes the page in the build folder after the link: the page's own script, style,
manifest and icons beside it, the service worker stamped with this build's version, and
a brotli and a gzip twin of every text or binary a browser downloads, for a server that
sends them precompressed (web/serve.mjs does). Usage: finish_page.py BUILD_DIR WEB_DIR
"""
import gzip
import hashlib
import json
import pathlib
import shutil
import subprocess
import sys

import icon

COPIED = ["page.js", "page.css", "tessora.webmanifest"]
ICONS = {"icon-192.png": 192, "icon-512.png": 512}
LINKED = ["tessora.html", "tessora.js", "tessora.wasm", "tessora.data"]
# The level studio's page (cmake/Studio.cmake): the service worker keeps it once it is
# opened, so a player's first visit downloads none of it.
STUDIO = ["studio.html", "studio/studio.js", "studio/studio.css", "studio/worker.js", "studio/rules.js", "studio/rules.wasm"]
# What the service worker keeps: everything a start loads.
CACHED = LINKED + COPIED + list(ICONS)
COMPRESSED = LINKED + COPIED + ["sw.js"] + STUDIO


def main() -> int:
    build, source = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    for name in COPIED:
        shutil.copyfile(source / name, build / name)
    # The loading bar counts the program's bytes against its size.
    page = (build / "page.js").read_text(encoding="utf-8")
    page = page.replace("@WASM_BYTES@", str((build / "tessora.wasm").stat().st_size))
    (build / "page.js").write_text(page, encoding="utf-8")
    for name, size in ICONS.items():
        target = build / name
        drawn = icon.png(size)
        if not target.exists() or target.read_bytes() != drawn:
            target.write_bytes(drawn)
    version = hashlib.sha256(b"".join((build / n).read_bytes() for n in CACHED + STUDIO)).hexdigest()[:16]
    worker = (source / "sw.js").read_text(encoding="utf-8")
    worker = worker.replace("@VERSION@", version).replace("@FILES@", json.dumps(CACHED)).replace("@STUDIO@", json.dumps(STUDIO))
    (build / "sw.js").write_text(worker, encoding="utf-8")
    for name in COMPRESSED:
        raw = (build / name).read_bytes()
        # mtime 0: the same page gives the same bytes.
        (build / (name + ".gz")).write_bytes(gzip.compress(raw, compresslevel=9, mtime=0))
        subprocess.run(["brotli", "--force", "--quality=11", "--output=" + str(build / (name + ".br")),
                        str(build / name)], check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
