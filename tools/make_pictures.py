#!/usr/bin/env python3
"""Rasterises the interface's pictures: art/pictures/*.svg to content/pictures/*.png (and the
few the game looks up by a path of its own, the age badges, to content/My/Textrues/).

    python3 tools/make_pictures.py [--content DIR] [--check]

Each picture of tools/interface_art.py (PICTURES) is drawn by `rsvg-convert` (Debian
librsvg2-bin) at PIXELS_PER_UNIT pixels per canvas unit of its drawn size, then written as a
plain 8-bit RGBA PNG holding only its pixels (no time, no text chunks), so two runs write the
same bytes. Fully transparent pixels take the colour of their visible neighbours, so that the
renderer's bilinear sampling does not pull a dark fringe into the edges of a shape. A
nine-slice picture gets a JSON beside its PNG with its border in PNG pixels and its pixels per
unit. Every colour an SVG names must be one of PALETTE (docs/ART.md). Every other file in the
folders it writes is removed: they are this tool's output.

--check draws everything into a scratch folder and compares it with the content folder
instead of writing: exit status 1, naming the files, when they differ.
"""

import argparse
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from interface_art import PALETTE, PICTURES, PIXELS_PER_UNIT  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ART = os.path.join(ROOT, "art", "pictures")
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


class ArtError(Exception):
    pass


def check_colours(svg_file, source):
    """Every #RRGGBB (or #RGB) colour of the SVG is a palette colour."""
    faults = []
    for line_no, line in enumerate(source.splitlines(), 1):
        for m in re.finditer(r"#[0-9A-Fa-f]{3}(?:[0-9A-Fa-f]{3})?\b", line):
            c = m.group(0).upper()
            if len(c) == 4:
                c = "#" + "".join(ch * 2 for ch in c[1:])
            if c not in PALETTE:
                faults.append("%s:%d: colour %s is not in the palette (tools/interface_art.py)"
                              % (os.path.relpath(svg_file, ROOT), line_no, m.group(0)))
    return faults


def rasterise(svg_file, width, height):
    try:
        out = subprocess.run(["rsvg-convert", "-f", "png", "-w", str(width), "-h", str(height),
                              svg_file], check=True, capture_output=True)
    except FileNotFoundError:
        raise ArtError("rsvg-convert not found: apt-get install librsvg2-bin")
    except subprocess.CalledProcessError as e:
        raise ArtError("%s: rsvg-convert failed: %s" % (os.path.relpath(svg_file, ROOT),
                                                        e.stderr.decode(errors="replace").strip()))
    return out.stdout


def chunks(data):
    if not data.startswith(PNG_SIGNATURE):
        raise ArtError("rsvg-convert did not write a PNG")
    at = len(PNG_SIGNATURE)
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def decode_rgba(data):
    """The rows of an 8-bit RGBA PNG (as cairo writes them) as bytearrays, unfiltered."""
    header, idat = None, b""
    for kind, body in chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 6 or interlace:
        raise ArtError("unexpected PNG layout from rsvg-convert (depth %d, colour type %d)"
                       % (depth, colour))
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = row[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if kind == 1:
                row[i] = (row[i] + a) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + b) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                row[i] = (row[i] + paeth(a, b, c)) & 0xFF
        rows.append(row)
        prev = row
    return width, height, rows


def bleed(width, height, rows, passes=2):
    """Gives fully transparent pixels next to visible ones the alpha-weighted mean colour of
    those neighbours, ring by ring (two rings: enough for sampling at half size and above).
    Alpha stays 0; only the colour that sampling blends in changes."""
    weight = [[row[x * 4 + 3] for x in range(width)] for row in rows]
    for _ in range(passes):
        changes = []
        for y in range(height):
            for x in range(width):
                if weight[y][x]:
                    continue
                r = g = b = total = 0
                for ny in range(max(y - 1, 0), min(y + 2, height)):
                    n, wn = rows[ny], weight[ny]
                    for nx in range(max(x - 1, 0), min(x + 2, width)):
                        k = wn[nx]
                        if k:
                            r += n[nx * 4] * k
                            g += n[nx * 4 + 1] * k
                            b += n[nx * 4 + 2] * k
                            total += k
                if total:
                    half = total // 2
                    changes.append((y, x, (r + half) // total, (g + half) // total, (b + half) // total))
        if not changes:
            return
        for y, x, r, g, b in changes:
            rows[y][x * 4:x * 4 + 3] = bytes((r, g, b))
            weight[y][x] = 1  # a bled pixel lends its colour to the next ring, faintly


def encode_rgba(width, height, rows):
    """A PNG of IHDR, one IDAT and IEND only; each row filtered by the filter that leaves the
    smallest sum of bytes (the usual heuristic), compressed at zlib's level 9."""
    out = bytearray()
    prev = bytearray(width * 4)
    for row in rows:
        best = None
        for kind in range(5):
            f = bytearray(len(row))
            for i in range(len(row)):
                a = row[i - 4] if i >= 4 else 0
                b = prev[i]
                c = prev[i - 4] if i >= 4 else 0
                pred = (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]
                f[i] = (row[i] - pred) & 0xFF
            score = sum(v if v < 128 else 256 - v for v in f)
            if best is None or score < best[0]:
                best = (score, kind, f)
        out.append(best[1])
        out += best[2]
        prev = row

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    return (PNG_SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(out), 9)) + chunk(b"IEND", b""))


def make(folder):
    """Writes every picture into its folder below `folder`; returns the paths written, from
    `folder` ("pictures/Coin.png")."""
    faults, written = [], []
    sources = {}
    for name, p in sorted(PICTURES.items()):
        svg = os.path.join(ART, (p["svg"] or name) + ".svg")
        if svg not in sources:
            if not os.path.isfile(svg):
                faults.append("picture %s: %s is missing" % (name, os.path.relpath(svg, ROOT)))
                continue
            with open(svg, encoding="utf-8") as f:
                sources[svg] = f.read()
            faults += check_colours(svg, sources[svg])
    if faults:
        raise ArtError("\n".join(faults))
    drawn = {}  # (svg, size): PNG bytes, so that a twin costs nothing
    for name, p in sorted(PICTURES.items()):
        svg = os.path.join(ART, (p["svg"] or name) + ".svg")
        key = (svg, p["size"])
        if key not in drawn:
            w, h = (v * PIXELS_PER_UNIT for v in p["size"])
            width, height, rows = decode_rgba(rasterise(svg, w, h))
            bleed(width, height, rows)
            drawn[key] = encode_rgba(width, height, rows)
        base = os.path.join(p["folder"], name)
        os.makedirs(os.path.join(folder, p["folder"]), exist_ok=True)
        with open(os.path.join(folder, base + ".png"), "wb") as f:
            f.write(drawn[key])
        written.append(base + ".png")
        if p["border"]:
            with open(os.path.join(folder, base + ".json"), "w", encoding="utf-8", newline="\n") as f:
                json.dump({"border": [v * PIXELS_PER_UNIT for v in p["border"]],
                           "pixelsPerUnit": PIXELS_PER_UNIT}, f)
                f.write("\n")
            written.append(base + ".json")
    return written


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--content", default=os.path.join(ROOT, "content"), help="content folder to write into")
    ap.add_argument("--check", action="store_true", help="compare with the content folder, write nothing")
    args = ap.parse_args()
    scratch = tempfile.mkdtemp(prefix="curbside-pictures-")
    try:
        written = make(scratch)
        folders = sorted({p["folder"] for p in PICTURES.values()})
        old = [os.path.join(d, n) for d in folders if os.path.isdir(os.path.join(args.content, d))
               for n in sorted(os.listdir(os.path.join(args.content, d)))]
        if args.check:
            differ = [n for n in written if n not in old or
                      open(os.path.join(scratch, n), "rb").read() != open(os.path.join(args.content, n), "rb").read()]
            differ += ["%s (not made by this tool)" % n for n in old if n not in written]
            for n in differ:
                print("make_pictures: content/%s differs from what the art gives" % n, file=sys.stderr)
            return 1 if differ else 0
        for d in folders:
            os.makedirs(os.path.join(args.content, d), exist_ok=True)
        for n in old:
            if n not in written:
                os.remove(os.path.join(args.content, n))
        for n in written:
            shutil.copyfile(os.path.join(scratch, n), os.path.join(args.content, n))
        size = sum(os.path.getsize(os.path.join(args.content, n)) for n in written)
        print("wrote %d pictures into %s (%d KB)" % (len(PICTURES), ", ".join("content/" + d for d in folders),
                                                    (size + 1023) // 1024))
        return 0
    except ArtError as e:
        print("make_pictures: %s" % e, file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
