#!/usr/bin/python3
"""Launch to first frame with thousands of extra font families installed, as designers
have: N small TrueType families are written into a folder of their own, added to
fontconfig through a configuration of their own (FONTCONFIG_FILE), and both programs
are started with and without them (medians of 3, after one warm-up start each).

    bench/many_fonts.py build/release/src/qt/quillmark dist/Quillmark.exe [families]

Needs build/dev's bench/first_frame and the wine prefix of scripts/windows-tests.sh.
"""

import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from e2e_lib import XSession  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
FIRST_FRAME = os.environ.get("QM_FIRST_FRAME",
                             os.path.join(ROOT, "build", "dev", "bench", "first_frame"))


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(f">{len(data) // 4}I", data)) & 0xFFFFFFFF


def tiny_font(family):
    """A valid TrueType font with one empty glyph and a space, named `family`."""
    names = []
    for platform, encoding, language, encode in ((1, 0, 0, lambda s: s.encode("latin-1")),
                                                 (3, 1, 0x409, lambda s: s.encode("utf-16-be"))):
        for name_id, text in ((1, family), (2, "Regular"), (4, family), (6, family.replace(" ", ""))):
            names.append((platform, encoding, language, name_id, encode(text)))
    strings = b""
    records = b""
    for p, e, l, n, raw in names:
        records += struct.pack(">6H", p, e, l, n, len(raw), len(strings))
        strings += raw
    name = struct.pack(">3H", 0, len(names), 6 + len(records)) + records + strings
    tables = {
        b"head": struct.pack(">IIIIHHqqhhhhHHhhh", 0x10000, 0x10000, 0, 0x5F0F3CF5, 0, 1000, 0, 0,
                             0, -200, 500, 800, 0, 8, 2, 0, 0),
        b"hhea": struct.pack(">IhhhHhhhhhhhhhhhH", 0x10000, 800, -200, 0, 500, 0, 0, 500, 1, 0,
                             0, 0, 0, 0, 0, 0, 2),
        b"maxp": struct.pack(">IHHHHHHHHHHHHHH", 0x10000, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0),
        b"OS/2": struct.pack(">HhHHHhhhhhhhhhhh10sIIIIIHHHhhhHHIIhhHHH", 3, 500, 400, 5, 0, 650, 700,
                             0, 140, 650, 700, 0, 480, 50, 250, 0, b"\0" * 10, 1, 0, 0, 0,
                             0x20202020, 0x40, 0x20, 0x20, 800, -200, 0, 800, 200, 1, 0, 500, 700, 0,
                             0x20, 0),
        b"hmtx": struct.pack(">HhHh", 500, 0, 500, 0),
        # Format 4: space (U+0020) to glyph 1, and the closing segment.
        b"cmap": struct.pack(">HHHHI", 0, 1, 3, 1, 12) + struct.pack(
            ">HHHHHHH", 4, 32, 0, 4, 4, 1, 0) + struct.pack(">HH", 0x20, 0xFFFF) + struct.pack(
            ">H", 0) + struct.pack(">HH", 0x20, 0xFFFF) + struct.pack(">hh", -31, 1) + struct.pack(
            ">HH", 0, 0),
        b"loca": struct.pack(">HHH", 0, 0, 0),
        b"glyf": b"",
        b"name": name,
        b"post": struct.pack(">IIhhIIIII", 0x30000, 0, -100, 50, 0, 0, 0, 0, 0),
    }
    # The cmap subtable's length field.
    cmap = bytearray(tables[b"cmap"])
    struct.pack_into(">H", cmap, 14, len(cmap) - 12)
    tables[b"cmap"] = bytes(cmap)
    tags = sorted(tables)
    offset = 12 + 16 * len(tags)
    directory = struct.pack(">IHHHH", 0x10000, len(tags), 128, 3, len(tags) * 16 - 128)
    body = b""
    for tag in tags:
        data = tables[tag]
        directory += struct.pack(">4sIII", tag, checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return directory + body


def first_frame_ms(session, argv, env):
    proc = subprocess.Popen([FIRST_FRAME, *argv], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True)
    ms = pid = None
    for line in proc.stdout:
        if line.startswith("pid"):
            pid = int(line.split()[1])
        elif line.startswith("first_frame_ms"):
            ms = float(line.split()[1])
            break
        elif line.startswith("no_frame"):
            break
    if pid:
        subprocess.run(["kill", str(pid)], capture_output=True)
    proc.wait(60)
    proc.stdout.close()
    return ms


def main():
    qt, exe = sys.argv[1], sys.argv[2]
    families = int(sys.argv[3]) if len(sys.argv) > 3 else 3000
    work = tempfile.mkdtemp(prefix="quillmark-fonts-")
    fonts = os.path.join(work, "fonts")
    os.makedirs(fonts)
    for i in range(families):
        with open(os.path.join(fonts, f"bench{i:05d}.ttf"), "wb") as f:
            f.write(tiny_font(f"Bench Family {i:05d}"))
    conf = os.path.join(work, "fonts.conf")
    with open(conf, "w") as f:
        f.write('<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd"><fontconfig>'
                '<include ignore_missing="yes">/etc/fonts/fonts.conf</include>'
                f'<dir>{fonts}</dir><cachedir>{work}/cache</cachedir></fontconfig>')
    session = XSession()
    try:
        base = dict(session.env, WINEPREFIX=os.path.join(ROOT, "build", "mingw", "wineprefix"),
                    WINEARCH="win64", WINEDEBUG="-all",
                    WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d")
        many = dict(base, FONTCONFIG_FILE=conf)
        subprocess.run(["fc-cache", "-f"], env=many, capture_output=True)
        listed = subprocess.run(["fc-list", ":", "family"], env=many, capture_output=True,
                                text=True).stdout.count("Bench Family")
        print(f"{families} families written, {listed} seen by fontconfig")
        for label, argv in (("Qt build", [qt]), ("Quillmark.exe under wine", [shutil.which("wine") or "wine", os.path.abspath(exe)])):
            for fonts_label, env in (("without", base), ("with", many)):
                subprocess.run(["wineserver", "-k"], env=env, capture_output=True)
                first_frame_ms(session, argv, env)  # warm: caches built
                runs = [first_frame_ms(session, argv, env) for _ in range(3)]
                runs = [r for r in runs if r is not None]
                median = statistics.median(runs) if runs else float("nan")
                print(f"  {label}, {fonts_label} them: {median:.0f} ms (runs {runs})")
        subprocess.run(["wineserver", "-k"], env=base, capture_output=True)
    finally:
        session.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
