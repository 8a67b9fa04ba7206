#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpus (tests/fuzz/corpus/) from the shipped content.

Each seed is a small real input, so the fuzzer starts from files the game actually reads.
The content target's first byte picks the kind of file (0 scene, 1 template, 2 material,
3 picture card), the media target's (0 PNG picture, 1 WAV or Ogg sample file). The obscured target's seeds are values encoded here the way the obscured
preference store saves them. Run it after the content changes shape; commit what it writes.
"""
import pathlib
import shutil

ROOT = pathlib.Path(__file__).resolve().parent.parent
CONTENT = ROOT / "content"
OUT = ROOT / "tests" / "fuzz" / "corpus"

SCENES = ["scenes/health.json", "scenes/Loading.json"]
TEMPLATES = ["templates/cars/Car0.json", "templates/driftCars/DriftCar0.json"]


MASK = (1 << 64) - 1


def siphash24(key, data):
    """SipHash-2-4 of bytes under a key given as two words, as src/platform/storage/SipHash."""
    k0, k1 = key
    v = [k0 ^ 0x736F6D6570736575, k1 ^ 0x646F72616E646F6D,
         k0 ^ 0x6C7967656E657261, k1 ^ 0x7465646279746573]

    def rotl(x, b):
        return ((x << b) | (x >> (64 - b))) & MASK

    def rounds(n):
        for _ in range(n):
            v[0] = (v[0] + v[1]) & MASK
            v[1] = rotl(v[1], 13) ^ v[0]
            v[0] = rotl(v[0], 32)
            v[2] = (v[2] + v[3]) & MASK
            v[3] = rotl(v[3], 16) ^ v[2]
            v[0] = (v[0] + v[3]) & MASK
            v[3] = rotl(v[3], 21) ^ v[0]
            v[2] = (v[2] + v[1]) & MASK
            v[1] = rotl(v[1], 17) ^ v[2]
            v[2] = rotl(v[2], 32)

    tail = len(data) % 8
    words = [int.from_bytes(data[i:i + 8], "little") for i in range(0, len(data) - tail, 8)]
    words.append(int.from_bytes(data[len(data) - tail:], "little") | ((len(data) & 0xFF) << 56))
    for word in words:
        v[3] ^= word
        rounds(2)
        v[0] ^= word
    v[2] ^= 0xFF
    rounds(4)
    return v[0] ^ v[1] ^ v[2] ^ v[3]


def obscured(obscuring_key, key_name, kind, bits, nonce):
    """The 22 bytes the obscured preference store saves for one value (docs/SAVED_DATA.md)."""
    derivation = (0x43757262736964, 0x507265667356)

    def derive(purpose):
        return tuple(siphash24(derivation, purpose + bytes([i]) + obscuring_key) for i in (0, 1))

    hide, check = derive(b"hide"), derive(b"check")
    nonce_bytes = nonce.to_bytes(8, "little")
    stream = siphash24(hide, kind + nonce_bytes + key_name) & 0xFFFFFFFF
    hidden = (bits ^ stream).to_bytes(4, "little")
    tag = siphash24(check, b"\x01" + kind + nonce_bytes + hidden + key_name)
    return b"\x01" + kind + nonce_bytes + hidden + tag.to_bytes(8, "little")


def ogg_crc(page):
    """Ogg's page checksum: CRC-32, polynomial 0x04C11DB7, not reflected, from 0."""
    c = 0
    for b in page:
        c ^= b << 24
        for _ in range(8):
            c = ((c << 1) ^ 0x04C11DB7) & 0xFFFFFFFF if c & 0x80000000 else (c << 1) & 0xFFFFFFFF
    return c


def ogg_head(data, limit):
    """The first whole pages of an Ogg file, up to `limit` bytes (the headers at least), the
    last one marked as ending the stream and its checksum made again."""
    pages, at = [], 0
    while at < len(data) and (not pages or at < limit):
        segments = data[at + 26]
        size = 27 + segments + sum(data[at + 27:at + 27 + segments])
        pages.append(bytearray(data[at:at + size]))
        at += size
    last = pages[-1]
    last[5] |= 4
    last[22:26] = b"\0\0\0\0"
    last[22:26] = ogg_crc(last).to_bytes(4, "little")
    return b"".join(pages)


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
    # The media target's first byte: 0 a PNG picture, 1 a sample file (WAV or Ogg).
    for rel in ["pictures/Panel.png", "pictures/Button.png"]:
        seed("media", rel.replace("/", "_"), b"\0" + (CONTENT / rel).read_bytes())
    seed("media", "sounds_Click.wav", b"\1" + (CONTENT / "sounds" / "Click.wav").read_bytes())
    music = (CONTENT / "sounds" / "MenuMusic.ogg").read_bytes()
    seed("media", "sounds_MenuMusic_head.ogg", b"\1" + ogg_head(music, 8000))
    lang = (CONTENT / "My" / "lang.txt").read_bytes()
    seed("texttable", "lang.txt", lang)
    seed("texttable", "head.txt", b"\n".join(lang.split(b"\n")[:5]))
    for script in sorted((ROOT / "tests" / "scenarios" / "engine").glob("*.script")):
        seed("script", script.name, script.read_bytes())
    for i, text in enumerate([b"3,4,4", b"", b"0", b"1,,2", b"-1,2147483647", b"255,128,0",
                              b"12.5,3,x"]):
        seed("savedformats", f"seed{i}", text)
    # Values as the game saves them under the default obscuring key and the fuzz target's key
    # name, then a few near misses.
    key, name = b"curbside/prefs/obscure/v1", b"coins"
    values = [(b"i", 1234, 0x0123456789ABCDEF), (b"i", 0, 1), (b"i", 0xFFFFFFFF, 2**64 - 1),
              (b"f", 0x41480000, 0xFEDCBA9876543210), (b"f", 0x7FC00000, 0)]
    for i, (kind, bits, nonce) in enumerate(values):
        seed("obscured", f"valid{i}", obscured(key, name, kind, bits, nonce))
    good = obscured(key, name, b"i", 1234, 0x0123456789ABCDEF)
    seed("obscured", "short", good[:-1])
    seed("obscured", "other_type", good[:1] + b"f" + good[2:])
    seed("obscured", "other_format", b"\x02" + good[1:])


if __name__ == "__main__":
    main()
