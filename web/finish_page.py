#!/usr/bin/env python3
"""Finishes the page in the build folder after the link: the page's own script and
style beside it, and a brotli and a gzip twin of every file a browser downloads, for a
server that sends them precompressed (web/serve.mjs does). Usage:
finish_page.py BUILD_DIR WEB_SOURCE_DIR
"""
import gzip
import pathlib
import shutil
import subprocess
import sys

COPIED = ["page.js", "page.css"]
SENT = ["tessora.html", "tessora.js", "tessora.wasm", "tessora.data"] + COPIED


def main() -> int:
    build, source = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    for name in COPIED:
        shutil.copyfile(source / name, build / name)
    for name in SENT:
        raw = (build / name).read_bytes()
        # mtime 0: the same page gives the same bytes, and the same validators.
        (build / (name + ".gz")).write_bytes(gzip.compress(raw, compresslevel=9, mtime=0))
        subprocess.run(["brotli", "--force", "--quality=11", "--output=" + str(build / (name + ".br")),
                        str(build / name)], check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
