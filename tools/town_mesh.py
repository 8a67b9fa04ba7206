"""Merged static geometry for the driving scenes and the showroom, written as glTF 2.0 binary
models (.glb) the game draws part by part ("models/Town#Asphalt": every face of the town that
is asphalt, in one mesh, so one draw call).

Game axes while building: x right, y up, z forward, metres. The files hold glTF's axes (x
mirrored), as tools/make_models.py writes them and ModelLoader reads them back.
"""

import math
import struct

import glb


def _f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


class MeshParts:
    """Flat-shaded triangles grouped by part name (the material the scene draws them with).

    A polygon may carry texture coordinates (u, v per corner: where it reads its material's
    picture) and every part may be given a colour that tints its material per vertex; a part
    is written with TEXCOORD_0 or COLOR_0 only when it has them, so models without stay as
    they were byte for byte."""

    def __init__(self, order):
        self.order = list(order)
        self.parts = {p: ([], [], []) for p in self.order}  # positions, normals, indices
        self.uvs = {p: [] for p in self.order}  # per vertex, or empty when the part has none
        self.colors = {p: [] for p in self.order}  # linear, per vertex, or empty
        self.polygons = []  # (part, first vertex, corners), in the order they were added

    def quad(self, part, a, b, c, d, uvs=None):
        """A flat quad a, b, c, d, counter-clockwise seen from the side it faces."""
        self.polygon(part, [a, b, c, d], uvs)

    def polygon(self, part, pts, uvs=None, normal=None, color=None):
        pos, nrm, idx = self.parts[part]
        if normal is None:
            ux, uy, uz = (pts[1][i] - pts[0][i] for i in range(3))
            vx, vy, vz = (pts[2][i] - pts[0][i] for i in range(3))
            n = (uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx)
            ln = math.sqrt(sum(c * c for c in n)) or 1.0
            normal = tuple(c / ln for c in n)
        first = len(pos)
        for p in pts:
            pos.append(p)
            nrm.append(normal)
        if uvs is not None or self.uvs[part]:
            # A part's first polygon with coordinates gives every earlier one (0, 0).
            self.uvs[part] += [(0.0, 0.0)] * (first - len(self.uvs[part]))
            self.uvs[part] += list(uvs) if uvs is not None else [(0.0, 0.0)] * len(pts)
        if color is not None or self.colors[part]:
            self.colors[part] += [(1.0, 1.0, 1.0)] * (first - len(self.colors[part]))
            self.colors[part] += [color or (1.0, 1.0, 1.0)] * len(pts)
        for k in range(1, len(pts) - 1):
            idx += [first, first + k, first + k + 1]
        self.polygons.append((part, first, len(pts)))

    def regrouped(self, order, groups_of, colors, uv_default, origins=None):
        """The same polygons in new parts: groups_of(part, centre) names the new parts each
        goes into (from `order`; one polygon may be in several), colors[part] tints it
        (linear), a polygon without coordinates reads its picture at uv_default, and a new
        part's positions are from origins[name] (its object's place in the scene; default the
        origin)."""
        out = MeshParts(order)
        origins = origins or {}
        for part, first, count in self.polygons:
            pos, nrm, _ = self.parts[part]
            pts = pos[first:first + count]
            centre = tuple(sum(p[i] for p in pts) / count for i in range(3))
            uv = self.uvs[part][first:first + count] if self.uvs[part] else [uv_default] * count
            for name in groups_of(part, centre):
                o = origins.get(name, (0.0, 0.0, 0.0))
                moved = [(p[0] - o[0], p[1] - o[1], p[2] - o[2]) for p in pts]
                out.polygon(name, moved, uv, nrm[first], colors.get(part, (1.0, 1.0, 1.0)))
        return out

    def flat(self, part, x0, z0, x1, z1, y):
        """A horizontal rectangle facing up."""
        self.quad(part, (x0, y, z0), (x0, y, z1), (x1, y, z1), (x1, y, z0))

    def box(self, part, x0, y0, z0, x1, y1, z1, bottom=False, top_part=None):
        """An axis-aligned box: four sides and a top (in `top_part` if given), no bottom
        unless asked (nothing sees under what stands on the ground)."""
        t = top_part or part
        self.quad(t, (x0, y1, z0), (x0, y1, z1), (x1, y1, z1), (x1, y1, z0))
        if bottom:
            self.quad(part, (x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1))
        self.quad(part, (x0, y0, z0), (x0, y1, z0), (x1, y1, z0), (x1, y0, z0))  # -z
        self.quad(part, (x1, y0, z1), (x1, y1, z1), (x0, y1, z1), (x0, y0, z1))  # +z
        self.quad(part, (x0, y0, z1), (x0, y1, z1), (x0, y1, z0), (x0, y0, z0))  # -x
        self.quad(part, (x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1))  # +x

    def centred_box(self, part, cx, cy, cz, sx, sy, sz, yaw=0.0, bottom=False):
        """A box of size sx, sy, sz centred at cx, cy, cz, turned by yaw degrees about y; with
        a bottom when asked (a box that hangs in the air: the shadow map keeps the faces turned
        away from the sun, so an open one would let the sun through)."""
        a = math.radians(yaw)
        ca, sa = math.cos(a), math.sin(a)

        def p(x, y, z):
            return (cx + x * ca + z * sa, cy + y, cz - x * sa + z * ca)

        hx, hy, hz = sx / 2, sy / 2, sz / 2
        self.quad(part, p(-hx, hy, -hz), p(-hx, hy, hz), p(hx, hy, hz), p(hx, hy, -hz))
        self.quad(part, p(-hx, -hy, -hz), p(-hx, hy, -hz), p(hx, hy, -hz), p(hx, -hy, -hz))
        self.quad(part, p(hx, -hy, hz), p(hx, hy, hz), p(-hx, hy, hz), p(-hx, -hy, hz))
        self.quad(part, p(-hx, -hy, hz), p(-hx, hy, hz), p(-hx, hy, -hz), p(-hx, -hy, -hz))
        self.quad(part, p(hx, -hy, -hz), p(hx, hy, -hz), p(hx, hy, hz), p(hx, -hy, hz))
        if bottom:
            self.quad(part, p(-hx, -hy, -hz), p(hx, -hy, -hz), p(hx, -hy, hz), p(-hx, -hy, hz))

    def prism(self, part, cx, cz, y0, y1, r0, r1, sides=6, cap=True):
        """An upright prism or frustum (r1 0: a cone) round cx, cz: posts, trunks, crowns."""
        ring0, ring1 = [], []
        for k in range(sides):
            a = 2 * math.pi * k / sides
            ring0.append((cx + r0 * math.sin(a), y0, cz + r0 * math.cos(a)))
            ring1.append((cx + r1 * math.sin(a), y1, cz + r1 * math.cos(a)))
        for k in range(sides):
            j = (k + 1) % sides
            if r1 > 0:
                self.quad(part, ring0[j], ring1[j], ring1[k], ring0[k])
            else:
                self.polygon(part, [ring0[j], (cx, y1, cz), ring0[k]])
        if cap and r1 > 0:
            self.polygon(part, ring1)

    def triangles(self):
        return sum(len(i) // 3 for _, _, i in self.parts.values())

    def glb(self, name):
        """The parts as a .glb: one mesh, one primitive per non-empty part, named as the part."""
        binary = bytearray()
        views, accessors, primitives, materials = [], [], [], []

        def view(data, target):
            return glb.add_view(binary, views, data, target)

        for part in self.order:
            pos, nrm, idx = self.parts[part]
            if not idx:
                continue
            positions = [(_f32(-round(p[0], 4)), _f32(round(p[1], 4)), _f32(round(p[2], 4))) for p in pos]
            normals = [(_f32(-round(n[0], 4)), _f32(round(n[1], 4)), _f32(round(n[2], 4))) for n in nrm]
            # Mirroring x turns every triangle's order round: swap two corners to stay outward.
            indices = []
            for k in range(0, len(idx), 3):
                indices += [idx[k], idx[k + 2], idx[k + 1]]
            big = len(positions) > 65535
            pv = view(b"".join(struct.pack("<3f", *p) for p in positions), 34962)
            nv = view(b"".join(struct.pack("<3f", *n) for n in normals), 34962)
            extra = {}
            if self.uvs[part]:
                uv = [(_f32(round(u, 5)), _f32(round(v, 5))) for u, v in self.uvs[part]]
                extra["TEXCOORD_0"] = view(b"".join(struct.pack("<2f", *t) for t in uv), 34962)
            if self.colors[part]:
                col = [tuple(_f32(round(c, 4)) for c in k) for k in self.colors[part]]
                extra["COLOR_0"] = view(b"".join(struct.pack("<3f", *k) for k in col), 34962)
            iv = view(struct.pack("<%d%s" % (len(indices), "I" if big else "H"), *indices), 34963)
            lo = [min(p[i] for p in positions) for i in range(3)]
            hi = [max(p[i] for p in positions) for i in range(3)]
            accessors.append({"bufferView": pv, "componentType": 5126, "count": len(positions), "type": "VEC3",
                              "min": lo, "max": hi})
            accessors.append({"bufferView": nv, "componentType": 5126, "count": len(normals), "type": "VEC3"})
            attributes = {"POSITION": len(accessors) - 2, "NORMAL": len(accessors) - 1}
            for name, v in extra.items():
                attributes[name] = len(accessors)
                accessors.append({"bufferView": v, "componentType": 5126, "count": len(positions),
                                  "type": "VEC2" if name == "TEXCOORD_0" else "VEC3"})
            accessors.append({"bufferView": iv, "componentType": 5125 if big else 5123, "count": len(indices),
                              "type": "SCALAR"})
            materials.append({"name": part, "pbrMetallicRoughness": {
                "baseColorFactor": [0.8, 0.8, 0.8, 1], "metallicFactor": 0, "roughnessFactor": 0.9}})
            primitives.append({"attributes": attributes, "indices": len(accessors) - 1,
                               "material": len(materials) - 1, "mode": 4})
        return glb.pack(name, "Curbside tools/town_mesh.py", primitives, materials, accessors, views, binary)

    def non_empty(self):
        return [p for p in self.order if self.parts[p][2]]
