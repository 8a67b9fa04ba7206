#!/usr/bin/env python3
"""Writes the game's low-poly car and wheel models as glTF 2.0 binary files.

    python3 tools/make_models.py [--content DIR]

Output (under the content folder, default: the repository's content/):
    models/Car0..9.glb        the garage's ten cars, one body style each (see CARS)
    models/DriftCar0..9.glb   the same bodies lowered, with a splitter and a rear wing
    models/Traffic0..3.glb    the town's four traffic kinds, wheels included
    models/Rival0..2.glb      the parked rival cars of the Parking lot, wheels included
    models/Wheel0..3.glb      the player cars' wheels (tyre and rim), axle along x
    materials/CarTrim.json, HeadLight.json, TailLight.json, ReverseLamp.json   (see MATERIALS)

Every model is made of flat faces grouped by material, one glTF primitive per material:
"Paint" (coloured by the template's body material: the garage paints it), "Glass", "Trim"
(bumpers, grilles, sills, mirrors, wings), "Lights" (headlamps), "BrakeLight" (tail lamps:
the player's glow through materials/BrakeLight), "ReverseLight" (the garage cars' reversing
lamps, in the tail lamps: the player's light up through materials/ReverseLight), "Tyre" and "Rim". The game draws each part
through a mesh renderer of its own ("models/Car3" the paint, "models/Car3#Glass" the glass,
see docs/CONTENT.md). Game axes while building: x right, y up, z forward (the nose), metres,
the origin on the road between the axles; the files hold glTF's axes (x to the model's left).

The scene generators take the templates' colliders and wheel places from here (layout()), so
a template and its model always agree; `build/curbside --check-content` checks that they do.
The output is the same on every run, byte for byte.
"""

import argparse
import json
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glb as glb_container  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# ---------------------------------------------------------------------------------------------
# Sizes every car shares

WHEEL_RADIUS = 0.34  # VehicleController.wheelRadius: the tyres touch the road at the wheels' y
WHEEL_WIDTH = 0.22
BODY_HALF_WIDTH = 0.96  # the mirrors reach 1.0: the 2 m the parking layouts are made for
MIRROR_REACH = 1.0
MAX_LENGTH = 4.5  # no car is longer than the 4.5 m box the parking layouts are checked with
CLEARANCE = 0.3  # a player car's collider starts this high: the wheels carry it
KINEMATIC_FLOOR = 0.05  # traffic and parked cars: their box reaches nearly to the road
ARCH_GAP = 0.07  # between tyre and wheel arch

# Colours in the files. The game draws every part with the template's material; these are for
# other viewers of the files (linear, as glTF keeps them). "Paint" is a neutral grey there.
FILE_COLOURS = {
    "Paint": ([0.5, 0.5, 0.5, 1], 0.6, 0.3),
    "Glass": ([0.010, 0.013, 0.022, 1], 0.0, 0.1),
    "Trim": ([0.006, 0.006, 0.008, 1], 0.0, 0.7),
    "Lights": ([0.89, 0.89, 0.76, 1], 0.0, 0.2),
    "BrakeLight": ([0.27, 0.0, 0.0, 1], 0.0, 0.3),
    "ReverseLight": ([0.8, 0.8, 0.8, 1], 0.0, 0.2),
    "Tyre": ([0.003, 0.003, 0.003, 1], 0.0, 0.9),
    "Rim": ([0.53, 0.55, 0.58, 1], 1.0, 0.2),
}
PART_ORDER = ["Paint", "Glass", "Trim", "Lights", "BrakeLight", "ReverseLight", "Tyre", "Rim"]

# The content materials of the parts no other generator writes (sRGB colours, as every
# material of the game). Glass, BrakeLight, Tire and Rim come from the scene generators.
MATERIALS = {
    "CarTrim": {"colors": {"_BaseColor": [0.07, 0.07, 0.08, 1]}, "floats": {"_Smoothness": 0.35}},
    # Headlamps are lit (never switched): a soft glow that reads in daylight without blooming.
    "HeadLight": {"colors": {"_BaseColor": [0.95, 0.95, 0.88, 1], "_EmissionColor": [0.55, 0.55, 0.48, 1]},
                  "floats": {"_Smoothness": 0.8}},
    # The tail lamps of cars nobody drives: red glass, unlit.
    "TailLight": {"colors": {"_BaseColor": [0.60, 0.04, 0.04, 1]}, "floats": {"_Smoothness": 0.8}},
    # Their reversing lamps: clear glass, unlit.
    "ReverseLamp": {"colors": {"_BaseColor": [0.72, 0.72, 0.70, 1]}, "floats": {"_Smoothness": 0.8}},
}


# ---------------------------------------------------------------------------------------------
# Vectors


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def length(a):
    return math.sqrt(dot(a, a))


def unit(a):
    n = length(a)
    return mul(a, 1.0 / n) if n > 0 else (0.0, 0.0, 0.0)


def centroid(points):
    n = float(len(points))
    return (sum(p[0] for p in points) / n, sum(p[1] for p in points) / n, sum(p[2] for p in points) / n)


def newell(points):
    """The polygon's normal by its winding (counter-clockwise round it), times twice its area."""
    n = (0.0, 0.0, 0.0)
    for i, p in enumerate(points):
        q = points[(i + 1) % len(points)]
        n = add(n, cross(p, q))
    return n


def lerp(a, b, t):
    return a + (b - a) * t


def clip_z(points, z0, z1):
    """The convex polygon's part between the planes z = z0 and z = z1."""
    def cut(pts, keep, at):
        out = []
        for i, p in enumerate(pts):
            q = pts[(i + 1) % len(pts)]
            if keep(p):
                out.append(p)
            if keep(p) != keep(q):
                t = (at - p[2]) / (q[2] - p[2])
                out.append((lerp(p[0], q[0], t), lerp(p[1], q[1], t), at))
        return out
    pts = cut(points, lambda p: p[2] >= z0, z0)
    return cut(pts, lambda p: p[2] <= z1, z1) if pts else []


# ---------------------------------------------------------------------------------------------
# Models: flat convex faces per material


class Model:
    def __init__(self, name):
        self.name = name
        self.faces = {m: [] for m in PART_ORDER}

    def face(self, mat, points, inside=None, towards=None, record=True):
        """A flat convex face, turned so that its normal leads away from `inside` (a point
        within the solid) or along `towards`. Repeated corners and faces of no area drop out;
        `record` False only shapes the face (for an inset on it) without adding it."""
        pts = []
        for p in points:
            if not pts or length(sub(p, pts[-1])) > 1e-6:
                pts.append(p)
        if len(pts) > 2 and length(sub(pts[0], pts[-1])) <= 1e-6:
            pts.pop()
        if len(pts) < 3:
            return None
        n = newell(pts)
        if length(n) < 1e-7:
            return None
        if inside is not None:
            if dot(n, sub(centroid(pts), inside)) < 0:
                pts.reverse()
        elif towards is not None and dot(n, towards) < 0:
            pts.reverse()
        # A quad bent out of its plane is two flat triangles.
        if len(pts) == 4:
            nn = unit(newell(pts))
            if abs(dot(sub(pts[3], pts[0]), unit(cross(sub(pts[1], pts[0]), sub(pts[2], pts[0]))))) > 1e-5:
                if record:
                    self.face(mat, pts[:3], towards=nn)
                    self.face(mat, [pts[0], pts[2], pts[3]], towards=nn)
                return None
        if record:
            self.faces[mat].append(pts)
        return pts

    def inset(self, mat, face, margin, lift=0.006):
        """A panel on `face` (as face() returned it) `margin` in from its edges and `lift` out
        of it: windows in their frames, lamps on their panels."""
        if face is None:
            return None
        n = unit(newell(face))
        count = len(face)
        lines = []
        for i in range(count):
            p, q = face[i], face[(i + 1) % count]
            d = unit(sub(q, p))
            inward = cross(n, d)
            lines.append((add(p, mul(inward, margin)), d))
        out = []
        for i in range(count):
            (p1, d1), (p2, d2) = lines[i - 1], lines[i]
            # p1 + s d1 = p2 + t d2, solved in the face's plane.
            w = sub(p2, p1)
            c = cross(d1, d2)
            cc = dot(c, c)
            if cc < 1e-12:
                out.append(p2)
                continue
            s = dot(cross(w, d2), c) / cc
            out.append(add(add(p1, mul(d1, s)), mul(n, lift)))
        m = newell(out)
        if dot(m, n) <= 0 or length(m) < 2e-3:
            return None
        # A face too small for its margin turns inside out: every corner must stay within it.
        for p in out:
            for i in range(count):
                a, b = face[i], face[(i + 1) % count]
                if dot(cross(sub(b, a), sub(p, a)), n) < -1e-9:
                    return None
        return self.face(mat, out, towards=n)

    def box(self, mat, lo, hi):
        c = mul(add(lo, hi), 0.5)
        x0, y0, z0 = lo
        x1, y1, z1 = hi
        p = [(x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0),
             (x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)]
        for f in ((0, 3, 2, 1), (4, 5, 6, 7), (0, 4, 7, 3), (1, 2, 6, 5), (3, 7, 6, 2), (0, 1, 5, 4)):
            self.face(mat, [p[i] for i in f], inside=c)

    def loft(self, stations, material, caps=(True, True)):
        """A solid through cross-sections along z: `stations` is [(z, [(x, y), ...]), ...], each
        section convex with the same number of corners; material(segment, edge) names the
        material of each side face (None leaves it out), material(-1, 0) / (len, 0) the caps.
        Returns the faces by (segment, edge) and the caps, for insets."""
        out = {}
        for s in range(len(stations) - 1):
            (za, a), (zb, b) = stations[s], stations[s + 1]
            inside = centroid([(x, y, za) for x, y in a] + [(x, y, zb) for x, y in b])
            for e in range(len(a)):
                f = (e + 1) % len(a)
                mat = material(s, e)
                if mat is None:
                    continue
                quad = [(a[e][0], a[e][1], za), (a[f][0], a[f][1], za), (b[f][0], b[f][1], zb),
                        (b[e][0], b[e][1], zb)]
                out[(s, e)] = self.face(mat, quad, inside=inside)
        for end, k, sign in ((0, 0, -1), (1, len(stations) - 1, 1)):
            if not caps[end]:
                continue
            z, sec = stations[k]
            mat = material(-1 if end == 0 else len(stations) - 1, 0)
            if mat:
                out["cap%d" % end] = self.face(mat, [(x, y, z) for x, y in sec], towards=(0, 0, sign))
        return out

    def cylinder_x(self, mat, x0, x1, centre_y, centre_z, radius, sides, start=0.0, cap=True, radius1=None):
        """A many-sided cylinder (a frustum with radius1) along x, from x0 to x1."""
        r1 = radius if radius1 is None else radius1
        ring0, ring1 = [], []
        for i in range(sides):
            a = 2 * math.pi * (i + start) / sides
            ring0.append((x0, centre_y + radius * math.sin(a), centre_z + radius * math.cos(a)))
            ring1.append((x1, centre_y + r1 * math.sin(a), centre_z + r1 * math.cos(a)))
        inside = ((x0 + x1) / 2, centre_y, centre_z)
        for i in range(sides):
            j = (i + 1) % sides
            self.face(mat, [ring0[i], ring0[j], ring1[j], ring1[i]], inside=inside)
        if cap:
            self.face(mat, ring0, towards=(1 if x0 > x1 else -1, 0, 0))
            self.face(mat, ring1, towards=(1 if x1 > x0 else -1, 0, 0))

    def bounds(self):
        pts = [p for faces in self.faces.values() for f in faces for p in f]
        lo = tuple(min(p[i] for p in pts) for i in range(3))
        hi = tuple(max(p[i] for p in pts) for i in range(3))
        return lo, hi

    def triangles(self):
        return sum(len(f) - 2 for faces in self.faces.values() for f in faces)


# ---------------------------------------------------------------------------------------------
# Wheels


def tyre(m, cx, cy, cz, radius=WHEEL_RADIUS, width=WHEEL_WIDTH, sides=16, blocks=False):
    """A tyre with rounded shoulders, axle along x at (cx, cy, cz)."""
    h = width / 2
    shoulder = 0.03
    rings = [(-h, radius - shoulder * 1.6), (-h + shoulder, radius), (h - shoulder, radius), (h, radius - shoulder * 1.6)]
    for i in range(sides):
        a0 = 2 * math.pi * i / sides
        a1 = 2 * math.pi * (i + 1) / sides
        r_scale = 1.0
        if blocks and i % 2:
            r_scale = 0.95  # a chunky tread: every other block stands proud
        for k in range(3):
            (xa, ra), (xb, rb) = rings[k], rings[k + 1]
            ra, rb = ra * (r_scale if k == 1 or ra == radius else 1), rb * (r_scale if k == 1 or rb == radius else 1)
            quad = [(cx + xa, cy + ra * math.sin(a0), cz + ra * math.cos(a0)),
                    (cx + xa, cy + ra * math.sin(a1), cz + ra * math.cos(a1)),
                    (cx + xb, cy + rb * math.sin(a1), cz + rb * math.cos(a1)),
                    (cx + xb, cy + rb * math.sin(a0), cz + rb * math.cos(a0))]
            m.face("Tyre", quad, inside=(cx, cy, cz))
    # Sidewalls: a ring from the shoulder down to the rim's lip on both faces.
    inner = radius * 0.64
    for side in (-1, 1):
        x = cx + side * h
        for i in range(sides):
            a0 = 2 * math.pi * i / sides
            a1 = 2 * math.pi * (i + 1) / sides
            ro = radius - shoulder * 1.6
            ring = [(x, cy + ro * math.sin(a0), cz + ro * math.cos(a0)),
                    (x, cy + ro * math.sin(a1), cz + ro * math.cos(a1)),
                    (x, cy + inner * math.sin(a1), cz + inner * math.cos(a1)),
                    (x, cy + inner * math.sin(a0), cz + inner * math.cos(a0))]
            m.face("Tyre", ring, towards=(side, 0, 0))
    return inner


def rim(m, cx, cy, cz, style, radius, width=WHEEL_WIDTH):
    """The rim inside a tyre's sidewalls, on both faces, with the style's spokes."""
    h = width / 2
    depth = 0.035 if style != "dish" else 0.06
    for side in (-1, 1):
        face_x = cx + side * (h - depth)
        # The rim's barrel from the sidewall's lip in to its face.
        m.cylinder_x("Rim", cx + side * h, face_x, cy, cz, radius, 16, cap=False)
        if style == "alloy":
            m.cylinder_x("Tyre", face_x, face_x - side * 0.01, cy, cz, radius * 0.98, 16, cap=True)
            for k in range(5):
                a = 2 * math.pi * k / 5 + math.pi / 2
                spoke(m, face_x, cy, cz, a, radius * 0.2, radius * 0.97, 0.05, 0.03, side)
            m.cylinder_x("Rim", face_x, face_x + side * 0.03, cy, cz, radius * 0.26, 8)
        elif style == "steel":
            m.cylinder_x("Rim", face_x, face_x - side * 0.01, cy, cz, radius * 0.98, 16, cap=True)
            m.cylinder_x("Rim", face_x, face_x + side * 0.02, cy, cz, radius * 0.62, 12, radius1=radius * 0.55)
            m.cylinder_x("Tyre", face_x + side * 0.02, face_x + side * 0.03, cy, cz, radius * 0.18, 8)
        elif style == "offroad":
            m.cylinder_x("Rim", face_x, face_x - side * 0.01, cy, cz, radius * 0.98, 16, cap=True)
            for k in range(6):
                a = 2 * math.pi * k / 6
                px, pz = cy + radius * 0.6 * math.sin(a), cz + radius * 0.6 * math.cos(a)
                m.cylinder_x("Tyre", face_x, face_x + side * 0.005, px, pz, 0.035, 6)
            m.cylinder_x("Rim", face_x, face_x + side * 0.04, cy, cz, radius * 0.3, 8)
        else:  # dish: a deep polished lip and ten thin spokes
            m.cylinder_x("Tyre", face_x, face_x - side * 0.01, cy, cz, radius * 0.98, 16, cap=True)
            m.cylinder_x("Rim", cx + side * (h - 0.005), cx + side * (h - 0.012), cy, cz, radius * 1.0, 16,
                         cap=False, radius1=radius * 0.86)
            for k in range(10):
                a = 2 * math.pi * k / 10
                spoke(m, face_x, cy, cz, a, radius * 0.18, radius * 0.9, 0.025, 0.02, side)
            m.cylinder_x("Rim", face_x, face_x + side * 0.025, cy, cz, radius * 0.2, 8)


def spoke(m, x, cy, cz, angle, r0, r1, w, t, side):
    """A flat bar on the rim's face from radius r0 to r1, w wide, standing t out of it."""
    d = (0, math.sin(angle), math.cos(angle))
    n = (0, math.cos(angle), -math.sin(angle))
    base = (x, cy, cz)
    corners = []
    for r, ww in ((r0, w), (r1, w * 0.75)):
        c = add(base, mul(d, r))
        corners.append((add(c, mul(n, -ww / 2)), add(c, mul(n, ww / 2))))
    (a0, a1), (b0, b1) = corners
    out = (side * t, 0, 0)
    lo = [a0, a1, b1, b0]
    hi = [add(p, out) for p in lo]
    inside = add(centroid(lo), mul(out, 0.5))
    m.face("Rim", hi, inside=inside)
    for i in range(4):
        j = (i + 1) % 4
        m.face("Rim", [lo[i], lo[j], hi[j], hi[i]], inside=inside)


WHEELS = {
    "Wheel0": "alloy",    # five spokes
    "Wheel1": "steel",    # a plain steel wheel with a hub cap
    "Wheel2": "offroad",  # a chunky tread, six studs
    "Wheel3": "dish",     # the drift cars': a deep polished dish, ten thin spokes
}


def wheel_model(name):
    style = WHEELS[name]
    m = Model(name)
    add_wheel(m, 0.0, 0.0, 0.0, style)
    return m


def add_wheel(m, cx, cy, cz, style, radius=WHEEL_RADIUS, width=WHEEL_WIDTH):
    inner = tyre(m, cx, cy, cz, radius, width, blocks=(style == "offroad"))
    rim(m, cx, cy, cz, style, inner, width)


def add_plain_wheel(m, cx, cy, cz, radius=WHEEL_RADIUS, width=WHEEL_WIDTH):
    """A wheel that never turns (traffic, parked cars): twelve sides, the rim on its outer face
    only, a tenth of a turning wheel's triangles."""
    h = width / 2
    out = 1 if cx > 0 else -1
    m.cylinder_x("Tyre", cx - h, cx + h, cy, cz, radius, 12)
    face = cx + out * (h + 0.004)
    m.cylinder_x("Rim", face, face + out * 0.015, cy, cz, radius * 0.62, 12, radius1=radius * 0.55)
    m.cylinder_x("Trim", face + out * 0.015, face + out * 0.025, cy, cz, radius * 0.16, 6)


# ---------------------------------------------------------------------------------------------
# Car bodies
#
# A body is a lower shell (a loft of eight-cornered sections: sill, flank, shoulder) whose top
# line draws the bonnet, deck and tail and whose bottom line cuts the wheel arches, and a
# greenhouse on it (a loft of four-cornered sections: windscreen, roof, rear window), with its
# windows inset into painted frames. Trim, lamps and extras go on top.


class Style:
    """One body style. Lengths in metres along z (the nose at +z), heights above the road."""

    def __init__(self, name, length, wheelbase, nose_top, belt, roof, *, front_shift=0.0, deck=None,
                 tail_top=None, nose_drop=0.12, tail_drop=0.08, sill=0.32, cabin=(0.35, 0.5, 0.0, 0.45),
                 tumble=0.14, nose_taper=0.1, tail_taper=0.06, windows=2, hatch=False, bed=None,
                 open_top=False, wheel="Wheel0", arch_extra=0.0, cladding=False, window_span=1.0,
                 hatch_rake=0.1, extras=()):
        self.name = name
        self.length = length
        self.wheelbase = wheelbase
        self.front_shift = front_shift  # the axles' midpoint ahead of the body's middle
        self.nose_top = nose_top  # the bonnet's height at the nose
        self.belt = belt  # the body's top under the windows
        self.roof = roof
        self.deck = belt if deck is None else deck  # boot lid / rear deck height
        self.tail_top = self.deck if tail_top is None else tail_top
        self.nose_drop = nose_drop
        self.tail_drop = tail_drop
        self.sill = sill
        # Greenhouse, as distances: windscreen foot from the front axle (+ behind it), windscreen
        # run (foot to roof, along z), rear window foot from the rear axle (+ behind it), run.
        self.cabin = cabin
        self.tumble = tumble
        self.nose_taper = nose_taper
        self.tail_taper = tail_taper
        self.windows = windows  # side windows per side
        self.window_span = window_span  # how much of the greenhouse's side, from the front, has them
        self.hatch = hatch  # the greenhouse ends at the tail (a hatchback, estate, van)
        self.hatch_rake = hatch_rake  # how far ahead of the tail its roof ends (the hatch's slope)
        self.bed = bed  # a pickup: (bed floor height, bed wall height)
        self.open_top = open_top
        self.wheel = wheel
        self.arch_extra = arch_extra
        self.cladding = cladding
        self.extras = set(extras)


# The ten cars of the garage, in garage order (prices in game_data.py): each its own
# silhouette, so that a player tells them apart with the paint the same.
CARS = [
    Style("hatchback", 3.95, 2.45, 0.82, 0.98, 1.46, cabin=(0.05, 0.62, 0.0, 0.0), hatch=True, hatch_rake=0.6,
          deck=0.98, tail_top=0.98, tail_drop=0.05, front_shift=0.02, wheel="Wheel1"),
    Style("saloon", 4.5, 2.7, 0.80, 0.96, 1.42, cabin=(0.15, 0.62, -0.15, 0.55), deck=0.98,
          tail_top=0.97, windows=2, wheel="Wheel0"),
    Style("estate", 4.5, 2.7, 0.80, 0.96, 1.46, cabin=(0.15, 0.62, 0.0, 0.0), hatch=True, deck=0.97,
          tail_top=0.97, windows=3, extras=("rails",), wheel="Wheel1"),
    Style("van", 4.5, 2.75, 0.98, 1.08, 1.95, cabin=(-0.45, 0.55, 0.0, 0.0), hatch=True, deck=1.08,
          tail_top=1.08, nose_drop=0.18, tail_drop=0.04, windows=2, tumble=0.06, front_shift=-0.05, window_span=0.5,
          nose_taper=0.08, wheel="Wheel1"),
    Style("sports", 4.3, 2.55, 0.7, 0.86, 1.15, cabin=(0.55, 0.62, 0.25, 0.9), deck=0.88,
          tail_top=0.86, nose_drop=0.16, sill=0.28, windows=1, tumble=0.2, nose_taper=0.16,
          front_shift=-0.08, extras=("intakes", "lip"), wheel="Wheel0"),
    Style("pickup", 4.5, 2.8, 1.02, 1.1, 1.75, cabin=(0.25, 0.5, 0.0, 0.0), bed=(0.92, 1.12),
          nose_drop=0.1, sill=0.42, windows=1, tumble=0.08, wheel="Wheel2", arch_extra=0.04,
          extras=("bullbar",)),
    Style("suv", 4.4, 2.65, 1.0, 1.1, 1.78, cabin=(0.2, 0.55, 0.0, 0.0), hatch=True, deck=1.1,
          tail_top=1.1, nose_drop=0.1, tail_drop=0.04, sill=0.45, windows=2, tumble=0.08,
          wheel="Wheel2", arch_extra=0.05, cladding=True, extras=("rails", "spare")),
    Style("coupe", 4.4, 2.6, 0.74, 0.92, 1.32, cabin=(0.3, 0.68, -0.35, 0.95), deck=0.94,
          tail_top=0.93, windows=1, tumble=0.17, nose_taper=0.13, wheel="Wheel0"),
    Style("muscle", 4.5, 2.75, 0.86, 0.98, 1.35, cabin=(0.75, 0.5, -0.25, 0.6), deck=1.0,
          tail_top=1.0, nose_drop=0.05, tail_drop=0.04, windows=1, tumble=0.12, nose_taper=0.04,
          tail_taper=0.03, front_shift=0.05, extras=("scoop", "ducktail", "stripes"), wheel="Wheel1"),
    Style("roadster", 4.0, 2.35, 0.72, 0.86, 1.12, cabin=(0.5, 0.36, 0.0, 0.0), deck=0.88,
          tail_top=0.87, nose_drop=0.14, sill=0.28, windows=0, open_top=True, tumble=0.1,
          nose_taper=0.14, wheel="Wheel0"),
]

# The town's traffic and the parked rivals: plainer bodies, their wheels in the model.
TRAFFIC = [
    Style("city", 3.7, 2.35, 0.85, 1.0, 1.55, cabin=(0.0, 0.6, 0.0, 0.0), hatch=True, hatch_rake=0.4, deck=1.0,
          tail_top=1.0, tail_drop=0.03, wheel="Wheel1"),
    Style("taxi", 4.5, 2.7, 0.82, 0.98, 1.45, cabin=(0.15, 0.6, -0.15, 0.5), deck=0.99, tail_top=0.98,
          windows=2, extras=("sign",), wheel="Wheel1"),
    Style("boxvan", 4.5, 2.8, 1.0, 1.1, 2.2, cabin=(-0.35, 0.45, 0.0, 0.0), hatch=True, deck=1.1,
          tail_top=1.1, nose_drop=0.15, tail_drop=0.02, windows=1, tumble=0.02, extras=("box",),
          wheel="Wheel1"),
    Style("minivan", 4.5, 2.75, 0.9, 1.04, 1.75, cabin=(-0.15, 0.7, 0.0, 0.0), hatch=True, hatch_rake=0.25, deck=1.04,
          tail_top=1.04, tail_drop=0.04, windows=3, tumble=0.1, wheel="Wheel1"),
]
RIVALS = [
    Style("family", 4.5, 2.7, 0.8, 0.97, 1.45, cabin=(0.1, 0.6, -0.1, 0.5), deck=0.98, tail_top=0.97,
          windows=2, wheel="Wheel1"),
    Style("compact", 4.1, 2.5, 0.84, 1.0, 1.52, cabin=(0.05, 0.62, 0.0, 0.0), hatch=True, hatch_rake=0.5, deck=1.0,
          tail_top=1.0, tail_drop=0.04, windows=2, wheel="Wheel1"),
    Style("crossover", 4.4, 2.65, 0.95, 1.06, 1.68, cabin=(0.15, 0.6, 0.0, 0.0), hatch=True, hatch_rake=0.3, deck=1.06,
          tail_top=1.06, sill=0.4, windows=2, cladding=True, wheel="Wheel2"),
]


def pwl(points, z):
    """Piecewise linear through [(z, value), ...] (z increasing), held at the ends."""
    if z <= points[0][0]:
        return points[0][1]
    for (z0, v0), (z1, v1) in zip(points, points[1:]):
        if z <= z1:
            return v0 if z1 == z0 else lerp(v0, v1, (z - z0) / (z1 - z0))
    return points[-1][1]


class Body:
    """The geometry one style gives: where its axles and ends are, the two lofts, and a model."""

    def __init__(self, style, drift=False, reverse_lamps=False):
        self.s = style
        self.drift = drift
        self.reverse_lamps = reverse_lamps  # the garage's cars: a white lamp in each tail lamp
        self.drop = 0.035 if drift else 0.0  # a drift car sits lower over the same wheels
        # The bumpers stand 5 cm proud of the shell (a spare wheel 20 cm): the whole car keeps
        # to its length.
        self.front = style.length / 2 - 0.05
        self.rear = -style.length / 2 + (0.2 if "spare" in style.extras else 0.05)
        self.zr = -style.wheelbase / 2 + style.front_shift
        self.zf = style.wheelbase / 2 + style.front_shift
        self.track = BODY_HALF_WIDTH - WHEEL_WIDTH / 2 - (0.0 if drift else 0.025)

    def wheel_places(self):
        return {"WheelFL": (-self.track, WHEEL_RADIUS, self.zf), "WheelFR": (self.track, WHEEL_RADIUS, self.zf),
                "WheelRL": (-self.track, WHEEL_RADIUS, self.zr), "WheelRR": (self.track, WHEEL_RADIUS, self.zr)}

    # Profiles along z ----------------------------------------------------------------------

    def bottom_profile(self):
        s = self.s
        ra = WHEEL_RADIUS + ARCH_GAP + s.arch_extra
        top = 2 * WHEEL_RADIUS + ARCH_GAP * 0.6 + s.arch_extra * 0.6
        sill = s.sill
        pts = [(self.rear, sill + 0.06)]
        for zw in (self.zr, self.zf):
            pts += [(zw - ra, sill), (zw - ra * 0.78, WHEEL_RADIUS + ra * 0.62), (zw - ra * 0.35, top),
                    (zw + ra * 0.35, top), (zw + ra * 0.78, WHEEL_RADIUS + ra * 0.62), (zw + ra, sill)]
        pts.append((self.front, sill + 0.08))
        return [(z, y - self.drop) for z, y in pts]

    def top_profile(self):
        s = self.s
        c_foot = self.zf - s.cabin[0]  # windscreen foot
        nose_round = 0.28
        pts = [(self.front, s.nose_top - s.nose_drop), (self.front - nose_round * 0.5, s.nose_top - s.nose_drop * 0.25),
               (self.front - nose_round, s.nose_top), (c_foot, s.belt)]
        if s.bed:
            cab_back = self.rear_foot()
            pts += [(cab_back, s.belt), (cab_back - 0.001, s.bed[0]), (self.rear, s.bed[0])]
        elif s.hatch:
            pts += [(self.rear, s.tail_top)]
        else:
            r_foot = self.rear_foot()
            deck_z = max(r_foot - 0.25, self.rear + 0.26)
            pts += [(r_foot, s.belt), (deck_z, s.deck), (self.rear + 0.14, s.tail_top),
                    (self.rear, s.tail_top - s.tail_drop)]
        assert all(self.rear <= z <= self.front for z, _ in pts), (s.name, pts)
        return [(z, y - self.drop) for z, y in sorted(pts)]

    def rear_foot(self):
        """Where the greenhouse meets the body at the back (its rear window's foot)."""
        s = self.s
        if s.hatch:
            return self.rear + 0.02
        if s.bed:
            return self.zr + s.wheelbase * 0.42
        return self.zr - s.cabin[2]

    def half_width(self, z):
        s = self.s
        w = BODY_HALF_WIDTH
        return pwl([(self.rear, w - s.tail_taper), (self.rear + 0.35, w), (self.front - 0.5, w),
                    (self.front, w - s.nose_taper)], z)

    # The shell -----------------------------------------------------------------------------

    def shell_stations(self):
        bottom, top = self.bottom_profile(), self.top_profile()
        zs = sorted({round(z, 4) for z, _ in bottom + top})
        # The bed's step needs both heights at one place: keep the pair as given.
        stations = []
        step = None
        if self.s.bed:
            step = round(self.rear_foot(), 4)
        for z in zs:
            if step is not None and abs(z - step) < 0.0005:
                continue
            stations.append(z)
        out = []
        for z in stations:
            # Over a wheel the shell keeps some metal above the arch: a low bonnet bulges there.
            yb = pwl(bottom, z)
            out.append((z, self.section(z, yb, max(pwl(top, z), yb + 0.12))))
        if step is not None:
            hi = pwl(top, step + 0.0006)
            lo = self.s.bed[0] - self.drop
            b = pwl(bottom, step)
            out.append((step, self.section(step, b, hi)))
            out.append((step, self.section(step, b, lo)))
            out.sort(key=lambda st: (st[0], -max(y for _, y in st[1])))
            # At the step the higher section must come first going forwards from the tail:
            # the tail's part is low, so the low section comes before the high one.
            i = next(k for k, st in enumerate(out) if st[0] == step)
            if max(y for _, y in out[i][1]) > max(y for _, y in out[i + 1][1]):
                out[i], out[i + 1] = out[i + 1], out[i]
        return out

    def section(self, z, yb, yt):
        w = self.half_width(z)
        tuck = 0.07
        shoulder = min(0.09, max(0.02, (yt - yb) * 0.3))
        ys = max(yb + tuck + 0.01, yt - shoulder)
        sh = 0.07
        return [(-w + tuck, yb), (w - tuck, yb), (w, yb + tuck), (w, ys), (w - sh, yt), (-w + sh, yt),
                (-w, ys), (-w, yb + tuck)]

    # Building ------------------------------------------------------------------------------

    def build(self, name, baked_wheels=False):
        s = self.s
        m = Model(name)
        stations = self.shell_stations()
        arches = self.arch_segments(stations)

        def shell_material(seg, edge):
            if seg < 0 or seg >= len(stations) - 1:
                return "Paint"
            if edge == 0:
                return "Trim"  # underneath and inside the arches
            if edge in (1, 7):
                return "Trim"  # the sills' tuck
            if s.cladding and edge in (2, 6) and seg in arches:
                return "Trim"
            return "Paint"

        faces = self.shell_faces = m.loft(stations, shell_material)
        self.front_cap, self.rear_cap = faces.get("cap1"), faces.get("cap0")
        self.greenhouse(m)
        self.front_end(m)
        self.rear_end(m)
        self.mirrors(m)
        self.extras(m)
        if self.drift:
            self.drift_kit(m)
        if baked_wheels:
            for x, y, z in self.wheel_places().values():
                add_plain_wheel(m, x, y, z)
        return m

    def arch_segments(self, stations):
        out = set()
        for i in range(len(stations) - 1):
            zm = (stations[i][0] + stations[i + 1][0]) / 2
            if min(abs(zm - self.zf), abs(zm - self.zr)) < WHEEL_RADIUS + ARCH_GAP + self.s.arch_extra:
                out.add(i)
        return out

    def greenhouse(self, m):
        s = self.s
        if s.bed:
            self.pickup_bed(m)
        belt = s.belt - self.drop
        roof = s.roof - self.drop
        foot_f = self.zf - s.cabin[0]
        top_f = foot_f - s.cabin[1]
        foot_r = self.rear_foot()
        if s.hatch:
            top_r = foot_r + s.hatch_rake
        elif s.bed:
            top_r = foot_r + 0.1
        else:
            top_r = foot_r + s.cabin[3]
        if s.open_top:
            self.windscreen_frame(m, foot_f, top_f, belt, roof)
            return
        wb = self.half_width(foot_f) - 0.07
        wt = wb - s.tumble

        height = roof - belt

        def side_x(y):
            # The greenhouse's sides are planes leaning in by the tumblehome.
            return wb - (wb - wt) * (y - belt) / height

        def sec(lift):
            top = belt + lift
            sink = belt - 0.02  # the greenhouse's foot sits a little into the shell
            return [(-side_x(sink), sink), (side_x(sink), sink), (side_x(top), top), (-side_x(top), top)]

        stations = [(foot_r, sec(0.0)), (top_r, sec(roof - belt)), (top_f, sec(roof - belt)), (foot_f, sec(0.0))]
        # Pillars between the side windows: extra stations along the roof.
        n = max(1, s.windows)
        run = top_f - top_r
        cuts = [top_r + run * k / n for k in range(1, n)]
        for z in cuts:
            stations.append((z, sec(roof - belt)))
        stations.sort(key=lambda st: st[0])
        last = len(stations) - 1

        def mat(seg, edge):
            if seg < 0 or seg >= last:
                return "Paint"
            if edge == 0:
                return None  # sits on the shell
            return "Paint"

        faces = m.loft(stations, mat, caps=(False, False))
        pillar = 0.07
        # Windscreen (the front segment's top), rear window (the rear segment's top).
        m.inset("Glass", faces.get((last - 1, 2)), pillar)
        m.inset("Glass", faces.get((0, 2)), pillar if not s.hatch else 0.06)
        # Side windows: the greenhouse's side outline cut into `windows` panes from the front,
        # over `window_span` of its length, each framed by the pillars.
        outline = [(foot_r, belt), (top_r, roof), (top_f, roof), (foot_f, belt)]
        span = (foot_f - foot_r) * s.window_span
        for side in (-1, 1):
            pts = [(side * side_x(y), y, z) for z, y in outline]
            for k in range(s.windows):
                z1 = foot_f - span * k / s.windows
                z0 = foot_f - span * (k + 1) / s.windows
                pane = clip_z(pts, z0, z1)
                if len(pane) >= 3:
                    f = m.face("Paint", pane, towards=(side, 0, 0), record=False)
                    m.inset("Glass", f, pillar * 0.8)

    def windscreen_frame(self, m, foot, top, belt, roof):
        """A roadster: a framed windscreen, the cockpit open behind it, roll hoops."""
        s = self.s
        w = self.half_width(foot) - 0.12
        t = 0.05
        y_top = roof
        lean = top - foot  # negative: the top leans back
        outer = [(-w, belt, foot), (w, belt, foot), (w - 0.08, y_top, foot + lean), (-w + 0.08, y_top, foot + lean)]
        back = [(x, y, z - t) for x, y, z in outer]
        inside = centroid(outer + back)
        f = m.face("Paint", outer, inside=inside)
        m.face("Paint", back, inside=inside)
        for i in range(4):
            j = (i + 1) % 4
            m.face("Paint", [outer[i], outer[j], back[j], back[i]], inside=inside)
        m.inset("Glass", f, 0.06)
        # The cockpit: dark seats behind the windscreen.
        y = self.top_height(foot - 0.6) + 0.004
        z0, z1 = foot - 1.35, foot - 0.15
        cockpit = [(-w + 0.05, y, z0), (w - 0.05, y, z0), (w - 0.05, y, z1), (-w + 0.05, y, z1)]
        m.face("Trim", cockpit, towards=(0, 1, 0))
        for side in (-1, 1):
            x = side * 0.42
            m.box("Trim", (x - 0.2, y, z0 + 0.25), (x + 0.2, y + 0.1, z0 + 0.75))
            m.box("Trim", (x - 0.09, y + 0.1, z0 + 0.27), (x + 0.09, y + 0.3, z0 + 0.36))

    def top_height(self, z):
        return pwl(self.top_profile(), z)

    def pickup_bed(self, m):
        s = self.s
        floor, wall = s.bed[0] - self.drop, s.bed[1] - self.drop
        z0, z1 = self.rear + 0.03, self.rear_foot()
        w = BODY_HALF_WIDTH - 0.01
        t = 0.08
        for side in (-1, 1):
            xa, xb = sorted((side * w, side * (w - t)))
            m.box("Paint", (xa, floor - 0.01, z0), (xb, wall, z1))
        m.box("Paint", (-w, floor - 0.01, z0 - 0.02), (w, wall - 0.02, z0 + t))  # tailgate
        m.box("Trim", (-w + t, floor, z0 + t), (w - t, floor + 0.012, z1 - 0.02))  # bed liner

    def front_end(self, m):
        s = self.s
        z = self.front
        hw = self.half_width(z)
        yb = pwl(self.bottom_profile(), z)
        yt = pwl(self.top_profile(), z)
        # Bumper across the nose, a grille above it, a headlamp each side.
        bump_lo, bump_hi = yb + 0.0, yb + min(0.16, (yt - yb) * 0.4)
        m.box("Trim", (-hw + 0.03, bump_lo, z - 0.12), (hw - 0.03, bump_hi, z + 0.05))
        lamp_y0 = bump_hi + (yt - bump_hi) * 0.35
        lamp_y1 = min(yt - 0.04, lamp_y0 + 0.13)
        lx0, lx1 = hw - 0.38, hw - 0.1
        if s.name in ("muscle",):
            for side in (-1, 1):
                for cx in (0.72, 0.5):
                    # Twin round lamps each side.
                    r = 0.075
                    cy = (lamp_y0 + lamp_y1) / 2
                    m.face("Lights", [(side * cx + r * math.cos(a), cy + r * math.sin(a), z + 0.006)
                                      for a in [2 * math.pi * k / 8 for k in range(8)]], towards=(0, 0, 1))
        else:
            for side in (-1, 1):
                xs = sorted((side * lx0, side * lx1))
                m.face("Lights", [(xs[0], lamp_y0, z + 0.006), (xs[1], lamp_y0, z + 0.006),
                                  (xs[1], lamp_y1, z + 0.006), (xs[0], lamp_y1, z + 0.006)], towards=(0, 0, 1))
        gx = lx0 - 0.06 if s.name != "muscle" else 0.38
        gy0, gy1 = bump_hi + 0.02, lamp_y1
        if gy1 - gy0 > 0.04:
            m.face("Trim", [(-gx, gy0, z + 0.005), (gx, gy0, z + 0.005), (gx, gy1, z + 0.005),
                            (-gx, gy1, z + 0.005)], towards=(0, 0, 1))

    def rear_end(self, m):
        s = self.s
        z = self.rear
        hw = self.half_width(z)
        yb = pwl(self.bottom_profile(), z)
        yt = pwl(self.top_profile(), z)
        if s.bed:
            yt = s.bed[1] - self.drop - 0.02
        bump_hi = yb + min(0.15, (yt - yb) * 0.4)
        m.box("Trim", (-hw + 0.03, yb, z - 0.05), (hw - 0.03, bump_hi, z + 0.1))
        ly0 = bump_hi + (yt - bump_hi) * 0.3
        ly1 = min(yt - 0.03, ly0 + 0.14)
        zz = z - 0.006 - (0.02 if s.bed else 0.0)
        def lamp(mat, x0, x1, y0, y1):
            m.face(mat, [(x0, y0, zz), (x1, y0, zz), (x1, y1, zz), (x0, y1, zz)], towards=(0, 0, -1))

        if s.name == "muscle":
            # A full-width lamp bar; the reversing lamp is its middle.
            if self.reverse_lamps:
                for side in (-1, 1):
                    lamp("BrakeLight", *sorted((side * (hw - 0.12), side * 0.16)), ly0, ly1)
                lamp("ReverseLight", -0.16, 0.16, ly0, ly1)
            else:
                lamp("BrakeLight", -hw + 0.12, hw - 0.12, ly0, ly1)
            return
        tall = s.name in ("van", "suv", "boxvan", "minivan", "estate", "crossover")
        for side in (-1, 1):
            x0, x1 = sorted((side * (hw - 0.09), side * (hw - (0.22 if tall else 0.4))))
            y1 = ly1 + (0.25 if tall else 0.0)
            if not self.reverse_lamps:
                lamp("BrakeLight", x0, x1, ly0, y1)
            elif tall:
                # An upright lamp: the reversing lamp at its foot.
                lamp("ReverseLight", x0, x1, ly0, ly0 + 0.1)
                lamp("BrakeLight", x0, x1, ly0 + 0.1, y1)
            else:
                # A wide lamp: the reversing lamp is its inner end.
                inner = side * (hw - 0.29)
                lamp("ReverseLight", *sorted((inner, side * (hw - 0.4))), ly0, y1)
                lamp("BrakeLight", *sorted((side * (hw - 0.09), inner)), ly0, y1)
        if "spare" in s.extras:
            # A spare wheel on the tailgate.
            r = 0.3
            ring = [(r * math.cos(a), (ly0 + yt) / 2 + 0.1 + r * math.sin(a)) for a in [2 * math.pi * k / 12 for k in range(12)]]
            back, front = z - 0.2, z - 0.01
            lo = [(x, y, back) for x, y in ring]
            hi = [(x, y, front) for x, y in ring]
            inside = (0, (ly0 + yt) / 2 + 0.1, (back + front) / 2)
            m.face("Tyre", lo, inside=inside)
            for i in range(12):
                j = (i + 1) % 12
                m.face("Tyre", [lo[i], lo[j], hi[j], hi[i]], inside=inside)
            m.face("Rim", [(x * 0.5, inside[1] + (y - inside[1]) * 0.5, back - 0.005) for x, y, _ in lo],
                   towards=(0, 0, -1))

    def mirrors(self, m):
        s = self.s
        z = self.zf - s.cabin[0] - 0.12
        y = s.belt - self.drop + 0.03
        w = self.half_width(z)
        for side in (-1, 1):
            xa, xb = sorted((side * (w - 0.05), side * MIRROR_REACH))
            m.box("Trim", (xa, y, z - 0.1), (xb, y + 0.12, z + 0.02))

    def extras(self, m):
        s = self.s
        roof = s.roof - self.drop
        foot_f = self.zf - s.cabin[0]
        top_f = foot_f - s.cabin[1]
        if "rails" in s.extras:
            z0, z1 = self.rear_foot() + 0.25, top_f - 0.1
            w = self.half_width(top_f) - 0.07 - s.tumble - 0.1
            for side in (-1, 1):
                xa, xb = sorted((side * w, side * (w - 0.05)))
                m.box("Trim", (xa, roof, z0), (xb, roof + 0.06, z1))
        if "sign" in s.extras:
            zc = (top_f + self.rear_foot()) / 2 + 0.2
            m.box("Lights", (-0.3, roof, zc - 0.12), (0.3, roof + 0.14, zc + 0.12))
        if "box" in s.extras:
            # A box van: the load box behind the cab, taller and squarer than the cab.
            z0, z1 = self.rear + 0.02, top_f - 0.35
            m.box("Paint", (-BODY_HALF_WIDTH + 0.01, s.belt - 0.02, z0), (BODY_HALF_WIDTH - 0.01, roof, z1))
        if "scoop" in s.extras:
            z = self.front - 0.9
            y = self.top_height(z)
            m.box("Trim", (-0.25, y - 0.02, z - 0.35), (0.25, y + 0.08, z + 0.2))
        if "stripes" in s.extras:
            for x in (-0.2, 0.12):
                for z0, z1 in ((self.front - 1.2, self.front - 0.3),):
                    y0 = self.top_height(z0) + 0.003
                    y1 = self.top_height(z1) + 0.003
                    m.face("Trim", [(x, y0, z0), (x + 0.08, y0, z0), (x + 0.08, y1, z1), (x, y1, z1)],
                           towards=(0, 1, 0))
        if "ducktail" in s.extras:
            z = self.rear + 0.02
            y = self.top_height(z + 0.1)
            m.box("Paint", (-BODY_HALF_WIDTH + 0.08, y - 0.02, z), (BODY_HALF_WIDTH - 0.08, y + 0.07, z + 0.25))
        if "intakes" in s.extras:
            for side in (-1, 1):
                z0, z1 = self.zr + 0.55, self.zr + 1.05
                y0, y1 = 0.5 - self.drop, 0.72 - self.drop
                x = side * (BODY_HALF_WIDTH + 0.004)
                m.face("Trim", [(x, y0, z0), (x, y0, z1), (x, y1, z1 - 0.15), (x, y1, z0)], towards=(side, 0, 0))
        if "lip" in s.extras:
            z = self.rear
            y = self.top_height(z + 0.1)
            m.box("Trim", (-BODY_HALF_WIDTH + 0.15, y, z + 0.02), (BODY_HALF_WIDTH - 0.15, y + 0.05, z + 0.2))
        if "bullbar" in s.extras:
            z = self.front + 0.02
            yb = pwl(self.bottom_profile(), self.front)
            for x in (-0.5, 0.5):
                m.box("Trim", (x - 0.03, yb, z - 0.03), (x + 0.03, yb + 0.5, z + 0.03))
            m.box("Trim", (-0.55, yb + 0.45, z - 0.03), (0.55, yb + 0.5, z + 0.03))

    def drift_kit(self, m):
        """The drift versions: a rear wing on two stands and a front splitter."""
        s = self.s
        deck_z = self.rear + 0.25
        if s.hatch:
            y = s.roof - self.drop
            m.box("Trim", (-0.72, y - 0.02, self.rear + 0.02), (0.72, y + 0.03, self.rear + 0.3))
        elif s.bed:
            y = s.roof - self.drop
            m.box("Trim", (-0.8, y - 0.06, self.rear_foot() - 0.25), (0.8, y - 0.02, self.rear_foot() + 0.02))
        else:
            y = self.top_height(deck_z)
            for x in (-0.55, 0.55):
                m.box("Trim", (x - 0.03, y, deck_z - 0.06), (x + 0.03, y + 0.24, deck_z + 0.04))
            m.box("Trim", (-0.9, y + 0.24, deck_z - 0.16), (0.9, y + 0.28, deck_z + 0.12))
            for x in (-0.9, 0.9):
                xa, xb = sorted((x, x - math.copysign(0.02, x)))
                m.box("Trim", (xa, y + 0.16, deck_z - 0.18), (xb, y + 0.32, deck_z + 0.14))
        yb = pwl(self.bottom_profile(), self.front)
        hw = self.half_width(self.front)
        m.box("Trim", (-hw + 0.05, yb - 0.04, self.front - 0.1), (hw - 0.05, yb, self.front + 0.05))


# ---------------------------------------------------------------------------------------------
# The models the game ships, and what the templates take from them


def car_models():
    out = {}
    for i, style in enumerate(CARS):
        out["Car%d" % i] = (Body(style, reverse_lamps=True), False)
        out["DriftCar%d" % i] = (Body(style, drift=True, reverse_lamps=True), False)
    for k, style in enumerate(TRAFFIC):
        out["Traffic%d" % k] = (Body(style), True)
    for k, style in enumerate(RIVALS):
        out["Rival%d" % k] = (Body(style), True)
    return out


_BUILT = {}


def built(name):
    """The model of that name (cached: the scene generators ask for each several times)."""
    if name not in _BUILT:
        if name in WHEELS:
            _BUILT[name] = (wheel_model(name), None)
        else:
            body, baked = car_models()[name]
            _BUILT[name] = (body.build(name, baked_wheels=baked), body)
    return _BUILT[name]


def r3(v):
    """Rounded to the millimetre, so that the files stay readable and stable."""
    out = []
    for x in v:
        x = round(x, 3)
        out.append(0.0 if x == 0 else x)
    return [int(x) if x == int(x) else x for x in out]


def layout(name):
    """What a template of the car `name` ("Car3", "DriftCar3", "Traffic1", "Rival0") takes from
    its model: the mesh names, the collider box (size, centre) and, for player cars, the wheel
    model and the wheel places (the tyre's centre, in the car's frame)."""
    model, body = built(name)
    lo, hi = model.bounds()
    half_x = max(abs(lo[0]), abs(hi[0]))
    floor = KINEMATIC_FLOOR if name.startswith(("Traffic", "Rival")) else CLEARANCE
    out = {
        "mesh": "models/" + name,
        "parts": {part: "models/%s#%s" % (name, part) for part in PART_ORDER[1:] if model.faces[part]},
        "collider": (r3([2 * half_x, hi[1] - floor, hi[2] - lo[2]]),
                     r3([0, (hi[1] + floor) / 2, (hi[2] + lo[2]) / 2])),
        "length": hi[2] - lo[2],
        "height": hi[1],
    }
    if not name.startswith(("Traffic", "Rival")):
        wheel = "Wheel3" if name.startswith("Drift") else body.s.wheel
        out["wheel"] = "models/" + wheel
        out["wheels"] = {k: r3(v) for k, v in body.wheel_places().items()}
    return out


# ---------------------------------------------------------------------------------------------
# glTF binary output


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def glb(model):
    """The model as a .glb: one mesh, one primitive per material in PART_ORDER, flat normals,
    in glTF's axes (x mirrored, so every triangle's order turns round to stay outward)."""
    binary = bytearray()
    views, accessors, primitives, materials = [], [], [], []

    def view(data, target):
        return glb_container.add_view(binary, views, data, target)

    for part in PART_ORDER:
        faces = model.faces[part]
        if not faces:
            continue
        positions, normals, indices = [], [], []
        for f in faces:
            n = unit(newell(f))
            first = len(positions)
            for p in f:
                positions.append((f32(-round(p[0], 5)), f32(round(p[1], 5)), f32(round(p[2], 5))))
                normals.append((f32(-round(n[0], 5)), f32(round(n[1], 5)), f32(round(n[2], 5))))
            for k in range(1, len(f) - 1):
                indices += [first, first + k + 1, first + k]  # a, c, b: mirrored, still outward
        big = len(positions) > 65535
        pos_data = b"".join(struct.pack("<3f", *p) for p in positions)
        nrm_data = b"".join(struct.pack("<3f", *n) for n in normals)
        idx_data = struct.pack("<%d%s" % (len(indices), "I" if big else "H"), *indices)
        pv, nv, iv = view(pos_data, 34962), view(nrm_data, 34962), view(idx_data, 34963)
        lo = [min(p[i] for p in positions) for i in range(3)]
        hi = [max(p[i] for p in positions) for i in range(3)]
        accessors.append({"bufferView": pv, "componentType": 5126, "count": len(positions), "type": "VEC3",
                          "min": lo, "max": hi})
        accessors.append({"bufferView": nv, "componentType": 5126, "count": len(normals), "type": "VEC3"})
        accessors.append({"bufferView": iv, "componentType": 5125 if big else 5123, "count": len(indices),
                          "type": "SCALAR"})
        colour, metallic, roughness = FILE_COLOURS[part]
        materials.append({"name": part, "pbrMetallicRoughness": {
            "baseColorFactor": colour, "metallicFactor": metallic, "roughnessFactor": roughness}})
        a = len(accessors)
        primitives.append({"attributes": {"POSITION": a - 3, "NORMAL": a - 2}, "indices": a - 1,
                           "material": len(materials) - 1, "mode": 4})
    return glb_container.pack(model.name, "Curbside tools/make_models.py", primitives, materials, accessors, views, binary)


# ---------------------------------------------------------------------------------------------
# Checks and output


def all_names():
    return sorted(car_models()) + sorted(WHEELS)


def check(name, model):
    errors = []
    tris = model.triangles()
    if not 100 <= tris <= 2000:
        errors.append("%s: %d triangles (a model keeps between 100 and 2000)" % (name, tris))
    lo, hi = model.bounds()
    if name in WHEELS:
        if abs(hi[1] - WHEEL_RADIUS) > 1e-4 or abs(lo[1] + WHEEL_RADIUS) > 1e-4:
            errors.append("%s: the tyre's radius is %.3f, the vehicle's wheels are %.2f" % (name, hi[1], WHEEL_RADIUS))
        return errors
    if max(abs(lo[0]), abs(hi[0])) > MIRROR_REACH + 1e-6:
        errors.append("%s: %.3f m wide, more than the %.1f m the layouts allow" % (name, 2 * max(abs(lo[0]), hi[0]),
                                                                                  2 * MIRROR_REACH))
    if hi[2] - lo[2] > MAX_LENGTH + 1e-6:
        errors.append("%s: %.3f m long, more than %.1f m" % (name, hi[2] - lo[2], MAX_LENGTH))
    if lo[1] < -1e-6:
        errors.append("%s: reaches below the road (%.3f m)" % (name, lo[1]))
    parts = ["Paint", "Glass", "Trim", "Lights", "BrakeLight"]
    if name.startswith(("Car", "DriftCar")):
        parts.append("ReverseLight")
    for part in parts:
        if not model.faces[part]:
            errors.append("%s: no %s part" % (name, part))
    return errors


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--content", default=os.path.join(ROOT, "content"), help="content folder to write into")
    args = ap.parse_args()
    files, errors = {}, []
    for name in all_names():
        model, _ = built(name)
        errors += check(name, model)
        files[name] = glb(model)
    if errors:
        for e in errors:
            print("make_models: " + e, file=sys.stderr)
        return 1
    folder = os.path.join(args.content, "models")
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name + ".glb"), "wb") as f:
            f.write(data)
    for name, data in MATERIALS.items():
        path = os.path.join(args.content, "materials", name + ".json")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(json.dumps(data, separators=(", ", ": ")) + "\n")
    total = sum(len(d) for d in files.values())
    tris = [built(n)[0].triangles() for n in files]
    print("wrote %d models (%d to %d triangles, %.0f KB in all) and %d materials"
          % (len(files), min(tris), max(tris), total / 1024.0, len(MATERIALS)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
