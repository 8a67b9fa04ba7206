#!/usr/bin/env python3
"""Rasterises the game's desktop icon: art/icon/Curbside.svg to packaging/icons/Curbside-N.png
at the sizes the install puts into the hicolor icon theme (48, 128 and 256 pixels square).

    python3 tools/make_icon.py [--out DIR] [--check]

The pictures go through the same steps as the interface's (tools/make_pictures.py): drawn by
`rsvg-convert` (Debian librsvg2-bin), palette colours only, transparent pixels bled, written
as plain RGBA PNGs with no time or text chunks, so two runs write the same bytes. The SVG
itself is the scalable icon and is installed as it is.

--check draws into a scratch folder and compares with the committed PNGs instead of writing:
exit status 1, naming the files, when they differ.
"""

import argparse
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_pictures import ArtError, bleed, check_colours, decode_rgba, encode_rgba, rasterise  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SVG = os.path.join(ROOT, "art", "icon", "Curbside.svg")
OUT = os.path.join(ROOT, "packaging", "icons")
SIZES = (48, 128, 256)


def make(folder):
    """Writes Curbside-N.png for every size into `folder`; returns the file names."""
    with open(SVG, encoding="utf-8") as f:
        faults = check_colours(SVG, f.read())
    if faults:
        raise ArtError("\n".join(faults))
    names = []
    for size in SIZES:
        width, height, rows = decode_rgba(rasterise(SVG, size, size))
        bleed(width, height, rows)
        name = "Curbside-%d.png" % size
        with open(os.path.join(folder, name), "wb") as f:
            f.write(encode_rgba(width, height, rows))
        names.append(name)
    return names


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=OUT, help="folder to write the PNGs into")
    ap.add_argument("--check", action="store_true", help="compare with the folder, write nothing")
    args = ap.parse_args()
    try:
        if args.check:
            with tempfile.TemporaryDirectory(prefix="curbside-icon-") as scratch:
                differ = []
                for name in make(scratch):
                    old = os.path.join(args.out, name)
                    with open(os.path.join(scratch, name), "rb") as f:
                        fresh = f.read()
                    if not os.path.isfile(old) or open(old, "rb").read() != fresh:
                        differ.append(name)
                for name in differ:
                    print("make_icon: %s differs from what art/icon/Curbside.svg gives (run "
                          "tools/make_icon.py)" % os.path.relpath(os.path.join(args.out, name), ROOT),
                          file=sys.stderr)
                return 1 if differ else 0
        os.makedirs(args.out, exist_ok=True)
        names = make(args.out)
        print("wrote %s into %s" % (", ".join(names), os.path.relpath(args.out, ROOT)))
        return 0
    except ArtError as e:
        print("make_icon: %s" % e, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
