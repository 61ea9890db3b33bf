#!/usr/bin/env python3
"""Puts the browser build's site together: the page files of web/, the game
(tintwar.js, tintwar.wasm), its data package (tintwar.data, tintwar-data.js)
and the icons, into one folder. Writes the downloaded files' sizes into the
page (for its loading bar) and the file list and a hash of all files into the
service worker (its cache name, so each build replaces the last offline copy).

usage: assemble.py PAGE_DIR BUILD_DIR OUT_DIR"""

import hashlib
import json
import os
import shutil
import sys

PAGE_FILES = ["index.html", "manifest.webmanifest"]
GAME_FILES = ["tintwar.js", "tintwar.wasm", "tintwar-data.js", "tintwar.data",
              "icon-192.png", "icon-512.png"]
DOWNLOADED = ["tintwar.wasm", "tintwar.data"]  # fetched by app.js itself


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    page, build, out = sys.argv[1:]
    os.makedirs(out, exist_ok=True)
    files = {}
    for name in PAGE_FILES:
        files[name] = read(os.path.join(page, name))
    for name in GAME_FILES:
        files[name] = read(os.path.join(build, name))
    sizes = {n: len(files[n]) for n in DOWNLOADED}
    app = read(os.path.join(page, "app.js")).decode()
    marker = "/*FILES*/ { 'tintwar.wasm': 0, 'tintwar.data': 0 }"
    if marker not in app:
        sys.exit("assemble.py: app.js lost its FILES marker")
    files["app.js"] = app.replace(marker, json.dumps(sizes)).encode()
    digest = hashlib.sha256()
    for name in sorted(files):
        digest.update(name.encode() + b"\0" + files[name] + b"\0")
    worker = read(os.path.join(page, "sw.js")).decode()
    listed = ["./"] + sorted(files)
    for old, new in (("/*VERSION*/", digest.hexdigest()[:16]),
                     ("/*LIST*/ ['./']", json.dumps(listed))):
        if old not in worker:
            sys.exit("assemble.py: sw.js lost its marker " + old)
        worker = worker.replace(old, new)
    files["sw.js"] = worker.encode()
    for name, data in files.items():
        write_if_changed(os.path.join(out, name), data)
    print("assemble.py: %d files in %s" % (len(files), out))


if __name__ == "__main__":
    main()
