"""The glTF 2.0 binary container the model generators write: one node, one mesh of the given
primitives, the JSON chunk and the binary chunk, both padded to four bytes. Deterministic: the
JSON is written compact with sorted keys, so a generator's output is the same byte for byte."""

import json
import struct


def add_view(binary, views, data, target):
    """Appends `data` to the binary chunk (on a four-byte boundary) as a new buffer view of
    that target; its index."""
    while len(binary) % 4:
        binary.append(0)
    views.append({"buffer": 0, "byteOffset": len(binary), "byteLength": len(data), "target": target})
    binary.extend(data)
    return len(views) - 1


def pack(name, generator, primitives, materials, accessors, views, binary):
    """The .glb bytes of one mesh `name`; `binary` (a bytearray) is padded in place."""
    while len(binary) % 4:
        binary.append(0)
    doc = {
        "asset": {"version": "2.0", "generator": generator},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"name": name, "mesh": 0}],
        "meshes": [{"name": name, "primitives": primitives}],
        "materials": materials,
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(binary)}],
    }
    text = json.dumps(doc, separators=(",", ":"), sort_keys=True).encode("utf-8")
    while len(text) % 4:
        text += b" "
    total = 12 + 8 + len(text) + 8 + len(binary)
    return (struct.pack("<III", 0x46546C67, 2, total) + struct.pack("<II", len(text), 0x4E4F534A) + text +
            struct.pack("<II", len(binary), 0x004E4942) + bytes(binary))
