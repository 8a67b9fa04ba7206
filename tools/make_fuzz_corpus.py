#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpus (tests/fuzz/corpus/) from the shipped content.

Each seed is a small real input, so the fuzzer starts from files the game actually reads.
The content target's first byte picks the kind of file (0 scene, 1 template, 2 material,
3 picture card). Run it after the content changes shape; commit what it writes.
"""
import pathlib
import shutil

ROOT = pathlib.Path(__file__).resolve().parent.parent
CONTENT = ROOT / "content"
OUT = ROOT / "tests" / "fuzz" / "corpus"

SCENES = ["scenes/health.json", "scenes/Loading.json"]
TEMPLATES = ["templates/cars/Car0.json", "templates/driftCars/DriftCar0.json"]


def seed(target, name, data):
    path = OUT / target / name
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)


def main():
    if OUT.exists():
        shutil.rmtree(OUT)
    kinds = [(0, SCENES), (1, TEMPLATES),
             (2, sorted(str(p.relative_to(CONTENT)) for p in (CONTENT / "materials").glob("*.json"))[:4]),
             (3, sorted(str(p.relative_to(CONTENT)) for p in (CONTENT / "pictures").glob("*.json"))[:4])]
    for kind, files in kinds:
        for rel in files:
            data = (CONTENT / rel).read_bytes()
            seed("content", rel.replace("/", "_"), bytes([kind]) + data)
    seed("content", "tiny_scene.json", b"\0" + b'{"objects": [{"name": "A", "children": [{"name": "B"}]}]}')
    lang = (CONTENT / "My" / "lang.txt").read_bytes()
    seed("texttable", "lang.txt", lang)
    seed("texttable", "head.txt", b"\n".join(lang.split(b"\n")[:5]))
    for script in sorted((ROOT / "tests" / "scenarios" / "engine").glob("*.script")):
        seed("script", script.name, script.read_bytes())
    for i, text in enumerate([b"3,4,4", b"", b"0", b"1,,2", b"-1,2147483647", b"255,128,0",
                              b"12.5,3,x"]):
        seed("savedformats", f"seed{i}", text)


if __name__ == "__main__":
    main()
