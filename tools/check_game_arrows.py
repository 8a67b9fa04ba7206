#!/usr/bin/env python3
"""Holds the game folders' includes to the table of arrows in docs/ARCHITECTURE.md.

The platform's rooms are held by the compiler (cmake/Rooms.cmake); the game is one library
whose folders include each other where the game hands a value or a call across. Every such
include must be an arrow of the table "The game's arrows", and every arrow of the table must
still exist in the code, so that the doc and the code cannot drift apart.

    tools/check_game_arrows.py [REPO_ROOT]

Prints each difference (with the files that make an undocumented arrow) and exits 1 if there
is any.
"""
import pathlib
import re
import sys

FOLDERS = ("core", "menu", "driving", "behaviours", "localization", "services")
INCLUDE = re.compile(r'^\s*#\s*include\s+"(\w+)/')
ROW = re.compile(r"^\|\s*(\w+)\s*→\s*(\w+)\s*\|")


def code_arrows(root):
    """{(from, to): [files]} for every include of one game folder by another."""
    arrows = {}
    for folder in FOLDERS:
        for path in sorted((root / "src" / folder).glob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            for line in path.read_text(encoding="utf-8").splitlines():
                m = INCLUDE.match(line)
                if m and m.group(1) in FOLDERS and m.group(1) != folder:
                    arrows.setdefault((folder, m.group(1)), []).append(path.name)
    return arrows


def doc_arrows(root):
    """The arrows of the table under the heading "The game's arrows"."""
    text = (root / "docs" / "ARCHITECTURE.md").read_text(encoding="utf-8")
    start = text.find("## The game's arrows")
    if start < 0:
        sys.exit("docs/ARCHITECTURE.md: no section \"The game's arrows\"")
    section = text[start:]
    end = section.find("\n## ", 1)
    section = section[:end] if end > 0 else section
    arrows = set()
    for line in section.splitlines():
        m = ROW.match(line)
        if m:
            for name in m.groups():
                if name not in FOLDERS:
                    sys.exit(f"docs/ARCHITECTURE.md: arrow {m.group(1)} → {m.group(2)}: "
                             f"{name} is not a game folder")
            arrows.add(m.groups())
    if not arrows:
        sys.exit("docs/ARCHITECTURE.md: the table of the game's arrows has no rows")
    return arrows


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    code = code_arrows(root)
    doc = doc_arrows(root)
    faults = []
    for arrow in sorted(set(code) - doc):
        files = ", ".join(sorted(set(code[arrow])))
        faults.append(f"src/{arrow[0]} includes src/{arrow[1]} ({files}), "
                      f"but docs/ARCHITECTURE.md has no arrow {arrow[0]} → {arrow[1]}")
    for arrow in sorted(doc - set(code)):
        faults.append(f"docs/ARCHITECTURE.md has the arrow {arrow[0]} → {arrow[1]}, "
                      f"but nothing in src/{arrow[0]} includes src/{arrow[1]}")
    for fault in faults:
        print(fault)
    print(f"game arrows: {len(code)} in the code, {len(doc)} in the doc, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
