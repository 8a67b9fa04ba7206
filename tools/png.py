"""PNG files written from Python alone (8-bit RGBA, no filter), the same bytes for the same
pixels: the generated textures."""

import struct
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode(width, height, rows):
    """The PNG bytes of `rows`: `height` byte strings of `width` RGBA pixels each, top first."""
    assert len(rows) == height and all(len(r) == 4 * width for r in rows)
    raw = b"".join(b"\x00" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            _chunk(b"IDAT", zlib.compress(raw, 9)) + _chunk(b"IEND", b""))
