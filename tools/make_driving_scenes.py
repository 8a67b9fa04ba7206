#!/usr/bin/env python3
"""Writes the two driving scenes, the player car templates and the resources they use.

    python3 tools/make_driving_scenes.py [--content DIR]

Output (under the content folder, default: the repository's content/):
    scenes/Free.json      the town: Traffic, Free, Drift and the 24 Career layouts
    scenes/Parking.json   the lot: the 24 Parking layouts (from tools/parking_levels.py)
    templates/cars/Car0..9.json, templates/driftCars/DriftCar0..9.json
    materials/... named in MATERIALS (the sounds it names come from tools/make_sounds.py)

World frame: y up, the ground at y = 0, yaw in degrees about +y (0 faces +z, 90 faces +x).

Everything the driving controller and the car bridge find by name ("CareerBaslangic",
"CareerFinishNokta", "UretmeNoktasi", "Gaz", "RPM", "YolGosterici", ...) is made here, and
checked before anything is written: every reference names exactly one object of its file,
siblings have different names, every resource exists or is written, car places stand clear of
the buildings, the trial car's box stays off its spawn point, every Career route has a length
the clock allows, and every component type, field and bound operation is one the game registers
(read from `build/curbside --dump-registry`, or the binary CURBSIDE_BINARY names: build the game
first). The output is the same on every run.
"""

import argparse
import functools
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import class_registry  # noqa: E402
import interface_art  # noqa: E402
import lang_table  # noqa: E402
import make_models  # noqa: E402
import png  # noqa: E402
import town_mesh  # noqa: E402
from scene_blocks import (Ref, Res, apply_anchors, bind, dumps, encode, find, image, obj, rect,  # noqa: E402
                          text, walk, write_json)

try:
    import parking_levels
except ImportError:
    parking_levels = None

# ---------------------------------------------------------------------------------------------
# Game data

CAR_COUNT = 10  # the garage's cars, in garage order (see make_menu_scene.py)
CAR_PRICES = [0, 3000, 6000, 9000, 15000, 20000, 30000, 45000, 60000, 80000]
LEVELS = 24
SPAWNS = 8  # Free uses all eight, Traffic and Drift the first five

CAR_WIDTH, CAR_LENGTH = 2.0, 4.5
TRIAL_BOX = (5.0, 2.0, 8.0)  # the Free trial car's trigger, in its own frame

# The town: seven streets each way, 100 m apart, six by six blocks; the outermost streets are
# the ring road round it, 600 m across.
GRID = [-300.0, -200.0, -100.0, 0.0, 100.0, 200.0, 300.0]
ROAD_HALF = 7.0  # a road is 14 m wide: one 7 m lane each way
LANE = 3.5  # lane centre from the road centre line, on the right of the driving direction
SIDEWALK = 4.0  # the pavement, between the road edge and the houses
TOWN_WALL = 335.0  # past the ring's pavement, a grass verge, then the wall
PARKS = [(2, 3), (3, 2), (0, 5), (5, 0)]  # blocks (x, z index) that are parks, not houses

# Career: levels 1-12 have 33 s, 13-24 have 26 s; a car averages about 15 m/s in town.
CAREER_MIN, CAREER_MAX = 120.0, 320.0
TOWN_SPEED = 15.0

# The lot of the Parking scene.
LOT_HALF = 40.0
CHECKPOINTS = [(-0.55, 1.45), (0.55, 1.45), (-0.55, -1.45), (0.55, -1.45)]  # FL, FR, RL, RR
CHECKPOINT_SIZE = [0.6, 1.0, 0.6]
OBSTACLE_HEIGHT = 1.2

# ---------------------------------------------------------------------------------------------
# Parking layouts: tools/parking_levels.py when it is there.

# FALLBACK ONLY, used while tools/parking_levels.py does not exist: 24 plain layouts in its
# format (a slot ahead of the start, rivals beside it from level 7, a pillar from level 13).
FALLBACK_SLOT_WIDTH = 2.8
FALLBACK_SLOT_LENGTH = 5.4


def fallback_levels():
    levels = []
    for n in range(1, LEVELS + 1):
        x = ((n % 5) - 2) * 6.0
        yaw = 180.0 if n > 18 else 0.0
        slot = (x, 10.0, yaw)
        rivals = [(x - 3.2, 10.0, 0.0), (x + 3.2, 10.0, 0.0)] if n > 6 else []
        obstacles = [(x, 16.5, 1.0, 1.0, 0.0)] if n > 12 else []
        levels.append({"start": (0.0, -20.0, 0.0), "slot": slot, "rivals": rivals,
                       "obstacles": obstacles})
    return levels


if parking_levels is not None:
    SLOT_WIDTH = parking_levels.SLOT_WIDTH
    SLOT_LENGTH = parking_levels.SLOT_LENGTH
    PARKING_LEVELS = parking_levels.LEVELS
    PARKING_SOURCE = "tools/parking_levels.py"
else:
    SLOT_WIDTH, SLOT_LENGTH = FALLBACK_SLOT_WIDTH, FALLBACK_SLOT_LENGTH
    PARKING_LEVELS = fallback_levels()
    PARKING_SOURCE = "the built-in fallback layouts"

# ---------------------------------------------------------------------------------------------
# Colours of the interface

PANEL_BG = [0.08, 0.09, 0.12, 0.92]
DIM = [0, 0, 0, 0.65]
BOX = [0.16, 0.18, 0.24, 1]
BUTTON = [0.20, 0.45, 0.80, 1]
BUTTON_OK = [0.20, 0.65, 0.30, 1]
BUTTON_NO = [0.55, 0.20, 0.20, 1]
BUTTON_DARK = [0.25, 0.27, 0.33, 0.85]
PEDAL = [1, 1, 1, 0.9]  # the on-screen controls' pictures, the road showing through a little
GOLD = [1.00, 0.80, 0.15, 1]
# Rival cars are painted one of the first six at random.
RIVAL_COLOURS = [[0.80, 0.12, 0.12, 1], [0.12, 0.30, 0.80, 1], [0.90, 0.75, 0.10, 1],
                 [0.15, 0.60, 0.25, 1], [0.85, 0.85, 0.85, 1], [0.10, 0.10, 0.12, 1]]
GREEN = [0.15, 0.85, 0.25, 1]
WHITE = [1, 1, 1, 1]
SELECT = [1.00, 0.80, 0.15, 1]
NON_SELECT = [0.50, 0.50, 0.50, 1]

# ---------------------------------------------------------------------------------------------
# Resources written next to the scenes (the car bodies come from make_menu_scene.py)

MATERIALS = {
    "BrakeLight": {"colors": {"_BaseColor": [0.55, 0.02, 0.02, 1], "_EmissionColor": [1, 0.05, 0.05, 1]},
                   "floats": {"_Intensity": 0}},
    "Glass": {"colors": {"_BaseColor": [0.10, 0.12, 0.16, 1]}, "floats": {"_Smoothness": 0.9}},
    "Asphalt": {"colors": {"_BaseColor": [0.17, 0.17, 0.19, 1]}, "floats": {"_Smoothness": 0.2}},
    "Pavement": {"colors": {"_BaseColor": [0.55, 0.55, 0.52, 1]}, "floats": {"_Smoothness": 0.1}},
    "Grass": {"colors": {"_BaseColor": [0.25, 0.50, 0.20, 1]}, "floats": {"_Smoothness": 0.05}},
    "Building0": {"colors": {"_BaseColor": [0.72, 0.66, 0.58, 1]}},
    "Building1": {"colors": {"_BaseColor": [0.55, 0.60, 0.68, 1]}},
    "Building2": {"colors": {"_BaseColor": [0.70, 0.45, 0.38, 1]}},
    "Building3": {"colors": {"_BaseColor": [0.85, 0.82, 0.74, 1]}},
    "Wall": {"colors": {"_BaseColor": [0.45, 0.44, 0.42, 1]}},
    "FinishMarker": {"colors": {"_BaseColor": [0.10, 0.90, 0.30, 0.5], "_EmissionColor": [0.1, 0.9, 0.3, 1]}},
    "GuideArrow": {"colors": {"_BaseColor": [1.00, 0.75, 0.05, 1], "_EmissionColor": [1, 0.75, 0.05, 1]}},
    "TrafficLightPole": {"colors": {"_BaseColor": [0.20, 0.20, 0.22, 1]}},
    "TrafficLightLamp": {"colors": {"_BaseColor": [0.90, 0.75, 0.10, 1], "_EmissionColor": [0.9, 0.75, 0.1, 1]}},
    "TrafficCar0": {"colors": {"_BaseColor": [0.30, 0.32, 0.36, 1]}, "floats": {"_Metallic": 0.4}},
    "TrafficCar1": {"colors": {"_BaseColor": [0.75, 0.72, 0.60, 1]}, "floats": {"_Metallic": 0.4}},
    "TrafficCar2": {"colors": {"_BaseColor": [0.20, 0.28, 0.45, 1]}, "floats": {"_Metallic": 0.4}},
    "TrafficCar3": {"colors": {"_BaseColor": [0.50, 0.15, 0.15, 1]}, "floats": {"_Metallic": 0.4}},
    "LotGround": {"colors": {"_BaseColor": [0.30, 0.30, 0.32, 1]}, "floats": {"_Smoothness": 0.2}},
    "SlotPaint": {"colors": {"_BaseColor": [0.95, 0.95, 0.95, 1]}},
    "SlotFill": {"colors": {"_BaseColor": [0.20, 0.55, 0.95, 0.35]}},
    # The target bay's lines: bright yellow, glowing a little so that they read from the start.
    "SlotTarget": {"colors": {"_BaseColor": [1.00, 0.85, 0.10, 1], "_EmissionColor": [1.0, 0.8, 0.1, 1]},
                   "floats": {"_Intensity": 0.4}},
    "RivalCar": {"colors": {"_BaseColor": [0.40, 0.42, 0.45, 1]}, "floats": {"_Metallic": 0.5}},
    "Obstacle": {"colors": {"_BaseColor": [0.95, 0.45, 0.05, 1]}},
    # The town's look (models/Town.glb, one part each).
    "RoadPaint": {"colors": {"_BaseColor": [0.92, 0.92, 0.88, 1]}, "floats": {"_Smoothness": 0.3}},
    "Concrete": {"colors": {"_BaseColor": [0.62, 0.62, 0.60, 1]}, "floats": {"_Smoothness": 0.1}},
    "Facade0": {"colors": {"_BaseColor": [0.78, 0.70, 0.58, 1]}, "floats": {"_Smoothness": 0.1}},
    "Facade1": {"colors": {"_BaseColor": [0.62, 0.68, 0.74, 1]}, "floats": {"_Smoothness": 0.15}},
    "Facade2": {"colors": {"_BaseColor": [0.72, 0.44, 0.36, 1]}, "floats": {"_Smoothness": 0.1}},
    "Window": {"colors": {"_BaseColor": [0.16, 0.22, 0.30, 1]}, "floats": {"_Smoothness": 0.9, "_Metallic": 0.3}},
    # A lit room (and a street lamp's head): warm, glowing faintly in daylight.
    "WindowLit": {"colors": {"_BaseColor": [0.55, 0.48, 0.30, 1], "_EmissionColor": [1.0, 0.85, 0.55, 1]},
                  "floats": {"_Intensity": 0.35, "_Smoothness": 0.6}},
    # Every face of the town's merged chunks: white, tinted per vertex by the colours of the
    # materials above, its walls reading the window picture.
    "Town": {"colors": {"_BaseColor": [1, 1, 1, 1]}, "floats": {"_Smoothness": 0.15},
             "textures": {"_BaseMap": "textures/Town"}},
    "Trunk": {"colors": {"_BaseColor": [0.36, 0.25, 0.16, 1]}},
    "Leaves": {"colors": {"_BaseColor": [0.22, 0.46, 0.18, 1]}, "floats": {"_Smoothness": 0.05}},
    "Metal": {"colors": {"_BaseColor": [0.22, 0.23, 0.25, 1]}, "floats": {"_Metallic": 0.6, "_Smoothness": 0.5}},
    # A traffic light's lamps: dark glass when off; TrafficLightLamps sets _Intensity (1 lit,
    # 0 dark) on each lamp's own copy as the light changes.
    "TrafficLampRed": {"colors": {"_BaseColor": [0.25, 0.03, 0.03, 1], "_EmissionColor": [1.0, 0.08, 0.05, 1]},
                       "floats": {"_Intensity": 0}},
    "TrafficLampAmber": {"colors": {"_BaseColor": [0.25, 0.16, 0.02, 1], "_EmissionColor": [1.0, 0.65, 0.05, 1]},
                         "floats": {"_Intensity": 0}},
    "TrafficLampGreen": {"colors": {"_BaseColor": [0.03, 0.20, 0.06, 1], "_EmissionColor": [0.10, 1.0, 0.35, 1]},
                         "floats": {"_Intensity": 0}},
    "FinishBeacon": {"colors": {"_BaseColor": [0.20, 1.00, 0.40, 0.35], "_EmissionColor": [0.2, 1.0, 0.4, 1]}},
}

# Clips that tools/make_sounds.py makes (checked to exist, not written here).
SOUNDS = ("DrivingMusic", "Countdown", "Coin", "Stars1", "Stars2", "Stars3", "Click", "Engine", "GearShift",
          "Crash", "Wind", "Squeal")

# Resources that other generators write (checked to exist, not written here).
FOREIGN = {"materials/CarBody%d" % i for i in range(CAR_COUNT)} | {"materials/Tire", "materials/Rim",
                                                                     "pictures/Star"} | \
    {"materials/" + m for m in make_models.MATERIALS}

# ---------------------------------------------------------------------------------------------
# Building blocks


def material(name):
    assert name in MATERIALS or "materials/" + name in FOREIGN, name
    return Res("materials/" + name)


def sound(name):
    assert name in SOUNDS, name
    return Res("sounds/" + name)


r3 = make_models.r3  # rounded to the millimetre, as the models' templates are


def placed(name, position, yaw=0.0, components=(), children=(), **extra):
    pose = {"position": r3(position)}
    if yaw:
        pose["rotation"] = r3([0, yaw, 0])
    pose.update(extra)
    return obj(name, components, children, **pose)


def mesh(kind, mat, shadows=True):
    m = {"type": "MeshRenderer", "mesh": kind, "material": material(mat)}
    if not shadows:
        m["castShadows"] = False
    return m


def box_collider(size, center=None, trigger=False):
    c = {"type": "BoxCollider", "size": r3(size)}
    if center is not None:
        c["center"] = r3(center)
    if trigger:
        c["isTrigger"] = True
    return c


def solid_box(name, position, size, mat, yaw=0.0):
    """A static box standing on the ground: collider on the object, the mesh in a child."""
    sx, sy, sz = size
    return placed(name, position, yaw, [box_collider(size, [0, sy / 2, 0])],
                  [obj("Mesh", [mesh("box", mat)], position=r3([0, sy / 2, 0]), scale=r3(size))])


def flat(name, position, size_x, size_z, mat, yaw=0.0, y=0.0):
    """A painted surface (no collider) just above the ground."""
    return placed(name, [position[0], y, position[1]], yaw, [mesh("plane", mat)],
                  scale=r3([size_x, 1, size_z]))


# Interface


# Keys that press buttons, as the player sees them on top: Escape (a game controller's Start)
# pauses, resumes, is the "no" of every offer and leaves a finished or lost run for the menu;
# C (the controller's Y) is the camera button.
BACK_KEY = "Escape"
CAMERA_KEY = "C"


def button(*bindings, shortcut=None):
    c = {"type": "Button"}
    if bindings:
        c["onClick"] = list(bindings)
    if shortcut is not None:
        c["shortcut"] = shortcut
    return c


def label(name, r, s, size=28, color=WHITE, active=None):
    return obj(name, [rect(*r), text(s, size, color)], active=active)


def text_button(name, r, caption, bindings=(), color=BUTTON, extra=(), children=(), active=None,
                size=30, shortcut=None):
    """A button with a background and a caption child "Label" filling it."""
    x, y, w, h = r
    return obj(name, [rect(*r), image(color), button(*bindings, shortcut=shortcut)] + list(extra),
               [label("Label", (0, 0, w, h), caption, size)] + list(children), active)


# ---------------------------------------------------------------------------------------------
# Geometry


def heading(yaw):
    """The unit vector (x, z) a yaw faces."""
    a = math.radians(yaw)
    return math.sin(a), math.cos(a)


def right_of(yaw):
    hx, hz = heading(yaw)
    return hz, -hx


def yaw_of(dx, dz):
    return math.degrees(math.atan2(dx, dz))


def rect_corners(cx, cz, w, l, yaw):
    """Corners (x, z) of a w x l rectangle (w across, l along the heading) centred at cx, cz."""
    hx, hz = heading(yaw)
    rx, rz = hz, -hx
    out = []
    for a, b in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
        out.append((cx + rx * a * w / 2 + hx * b * l / 2, cz + rz * a * w / 2 + hz * b * l / 2))
    return out


def overlap(p, q):
    """Whether two convex polygons (lists of (x, z)) overlap (separating axis test)."""
    for poly in (p, q):
        for i in range(len(poly)):
            ax, az = poly[i]
            bx, bz = poly[(i + 1) % len(poly)]
            nx, nz = bz - az, ax - bx
            pa = [nx * x + nz * z for x, z in p]
            qa = [nx * x + nz * z for x, z in q]
            if max(pa) <= min(qa) + 1e-9 or max(qa) <= min(pa) + 1e-9:
                return False
    return True


def inside(point, poly):
    x, z = point
    sign = 0
    for i in range(len(poly)):
        ax, az = poly[i]
        bx, bz = poly[(i + 1) % len(poly)]
        c = (bx - ax) * (z - az) - (bz - az) * (x - ax)
        if c != 0:
            if sign and (c > 0) != (sign > 0):
                return False
            sign = c
    return True


# ---------------------------------------------------------------------------------------------
# The town: roads, buildings, where cars stand


def node_xz(node):
    i, j = node
    return GRID[i], GRID[j]


def grid_edges():
    edges = []
    n = len(GRID)
    for i in range(n):
        for j in range(n):
            if i + 1 < n:
                edges.append(((i, j), (i + 1, j)))
            if j + 1 < n:
                edges.append(((i, j), (i, j + 1)))
    return edges


def lane_pose(a, b, s, side=0.0):
    """Position (x, z) and yaw of a car s metres from node a towards node b, in the lane of that
    direction (plus `side` metres further right)."""
    ax, az = node_xz(a)
    bx, bz = node_xz(b)
    length = math.hypot(bx - ax, bz - az)
    dx, dz = (bx - ax) / length, (bz - az) / length
    yaw = yaw_of(dx, dz)
    rx, rz = dz, -dx
    off = LANE + side
    return (ax + dx * s + rx * off, az + dz * s + rz * off), yaw


def block_rect(i, j):
    """The block between grid lines i, i+1 (x) and j, j+1 (z): inside its pavements."""
    m = ROAD_HALF + SIDEWALK
    return GRID[i] + m, GRID[j] + m, GRID[i + 1] - m, GRID[j + 1] - m


def blocks():
    n = len(GRID) - 1
    return [(i, j) for j in range(n) for i in range(n)]


def hashed(*keys):
    """A stable pseudo-random number in [0, 1) from integers: the town looks the same every run."""
    h = 2166136261
    for k in keys:
        h = ((h ^ (k & 0xFFFFFFFF)) * 16777619) & 0xFFFFFFFF
    h ^= h >> 13
    h = (h * 1274126177) & 0xFFFFFFFF
    return (h >> 8) / float(1 << 24)


def buildings():
    """(name, x0, z0, x1, z1, height, facade) of every building. A block holds two to four
    houses round a yard; the middle of the town stands taller than its edge."""
    out = []
    for i, j in blocks():
        if (i, j) in PARKS:
            continue
        x0, z0, x1, z1 = block_rect(i, j)
        centre = max(abs((x0 + x1) / 2), abs((z0 + z1) / 2))
        tall = 1.0 - centre / 300.0  # 1 in the middle, near 0 at the ring
        kind = int(hashed(i, j, 1) * 3)
        gap = 8.0
        if kind == 0:  # four houses
            xs = [(x0, (x0 + x1 - gap) / 2), ((x0 + x1 + gap) / 2, x1)]
            zs = [(z0, (z0 + z1 - gap) / 2), ((z0 + z1 + gap) / 2, z1)]
            plots = [(a, c, b, d) for a, b in xs for c, d in zs]
        elif kind == 1:  # two long ones
            plots = [(x0, z0, x1, (z0 + z1 - gap) / 2), (x0, (z0 + z1 + gap) / 2, x1, z1)]
        else:  # a tower and two low ones
            mid = x0 + (x1 - x0) * 0.55
            plots = [(x0, z0, mid - gap / 2, z1), (mid + gap / 2, z0, x1, (z0 + z1 - gap) / 2),
                     (mid + gap / 2, (z0 + z1 + gap) / 2, x1, z1)]
        for q, (a, c, b, d) in enumerate(plots):  # x0, z0, x1, z1
            inset = 2.0 if hashed(i, j, q, 2) < 0.4 else 0.0  # not every house fills its plot
            floors = 3 + int(hashed(i, j, q, 3) * (4 + 9 * tall))
            if kind == 2 and q == 0:
                floors += 4 + int(8 * tall)
            out.append(("House%d_%d_%d" % (i, j, q), a + inset, c + inset, b - inset, d - inset,
                        floors * FLOOR + 1.0, int(hashed(i, j, q, 4) * len(FACADES))))
    return out


def park_features():
    """Static boxes of the parks: a fountain in each."""
    out = []
    for i, j in PARKS:
        x0, z0, x1, z1 = block_rect(i, j)
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        out.append(("Fountain%d_%d" % (i, j), cx - 5, cz - 5, cx + 5, cz + 5, 1.0))
    return out


def pavement_props():
    """Trees and street lamps along every block's pavement, and trees in the parks:
    (kind, x, z, yaw) with yaw facing the road for lamps."""
    out = []
    edge = ROAD_HALF + 1.2  # metres from the road's centre line: on the pavement by the kerb
    for i, j in blocks():
        x0, z0, x1, z1 = block_rect(i, j)
        gx0, gz0, gx1, gz1 = GRID[i], GRID[j], GRID[i + 1], GRID[j + 1]
        span = gx1 - gx0
        for k, t in enumerate((0.26, 0.5, 0.74)):
            kind = "lamp" if k == 1 else "tree"
            along_x = gx0 + span * t
            along_z = gz0 + span * t
            out.append((kind, along_x, gz0 + edge, 180.0))  # the south side, facing the road
            out.append((kind, along_x, gz1 - edge, 0.0))
            out.append((kind, gx0 + edge, along_z, 270.0))
            out.append((kind, gx1 - edge, along_z, 90.0))
        if (i, j) in PARKS:
            for k in range(14):
                a = 2 * math.pi * k / 14
                r = 22 + 10 * hashed(i, j, k, 5)
                out.append(("tree", (x0 + x1) / 2 + r * math.sin(a), (z0 + z1) / 2 + r * math.cos(a), 0.0))
    return out


TREE_BOX = 0.6  # a trunk's collider, metres square
LAMP_BOX = 0.4


def static_boxes():
    """(name, x0, z0, x1, z1, height) of every solid of the town: houses, fountains, trunks,
    lamp posts and the boundary walls."""
    out = [(n, a, c, b, d, h) for n, a, c, b, d, h, _ in buildings()]
    out += park_features()
    for k, (kind, x, z, _) in enumerate(pavement_props()):
        half = (TREE_BOX if kind == "tree" else LAMP_BOX) / 2
        out.append(("%s%d" % ("Tree" if kind == "tree" else "Lamp", k), x - half, z - half, x + half, z + half,
                    3.0 if kind == "tree" else 6.0))
    for name, (cx, cz), (sx, sz) in town_walls():
        out.append((name, cx - sx / 2, cz - sz / 2, cx + sx / 2, cz + sz / 2, 3.0))
    return out


def static_footprints():
    """The footprints of every static box of the town."""
    return [(n, [(a, c), (b, c), (b, d), (a, d)]) for n, a, c, b, d, _ in static_boxes()]


def town_walls():
    t = 2.0
    w = TOWN_WALL
    return [("WallNorth", (0.0, w + t / 2), (2 * w + 2 * t, t)),
            ("WallSouth", (0.0, -w - t / 2), (2 * w + 2 * t, t)),
            ("WallEast", (w + t / 2, 0.0), (t, 2 * w)),
            ("WallWest", (-w - t / 2, 0.0), (t, 2 * w))]


# ---------------------------------------------------------------------------------------------
# The town's look: one model (models/scenery/Town.glb) of merged static geometry. It is built
# part by part (TOWN_PARTS, one colour each), then cut into a 4 x 4 grid of chunks so that the
# view and the shadow map draw only the chunks they can see: each chunk is one part drawn with
# the material "Town" (every face tinted by its vertices' colour, the houses' walls reading the
# window picture textures/Town); the street lamps' glowing heads are one part of their own.

TOWN_PARTS = ["Asphalt", "RoadPaint", "Pavement", "Concrete", "Facade0", "Facade1", "Facade2",
              "Window", "WindowLit", "Trunk", "Leaves", "Metal", "Grass"]
GROUND_OUT = 80.0  # metres of grass past the town wall, as far as the ground's collider reaches
FACADES = ["Facade0", "Facade1", "Facade2"]
CHUNK_EDGES = [-150.0, 0.0, 150.0]  # x and z where one chunk ends and the next begins
LIT_PARTS = ["WindowLit"]  # drawn glowing, in the town's "Lamps" part
# What a chunk leaves out from CHUNK_FAR metres on (from the camera to the chunk's middle):
# small things a few pixels high in the haze. Its houses, streets and kerbs stay.
DETAIL_PARTS = ["RoadPaint", "Trunk", "Leaves", "Metal", "Window"]
CHUNK_FAR = 260.0
FLOOR = 3.4  # metres a storey
KERB = 0.12  # the pavement's height over the road


def road_pieces():
    """Asphalt rectangles that do not overlap: every crossing's square, then the road between
    two crossings, (x0, z0, x1, z1)."""
    h = ROAD_HALF
    out = []
    for x in GRID:
        for z in GRID:
            out.append((x - h, z - h, x + h, z + h))
    for a in range(len(GRID)):
        for b in range(len(GRID) - 1):
            c, lo, hi = GRID[a], GRID[b] + h, GRID[b + 1] - h
            out.append((lo, c - h, hi, c + h))  # along x
            out.append((c - h, lo, c + h, hi))  # along z
    return out


def paint_road(m):
    """Lane markings: a dashed centre line and solid edge lines between crossings, a stop line
    and a zebra crossing before each crossing."""
    h = ROAD_HALF
    y = 0.012
    dash, every, w = 3.0, 9.0, 0.15
    for a in range(len(GRID)):
        for b in range(len(GRID) - 1):
            c = GRID[a]
            lo, hi = GRID[b] + h, GRID[b + 1] - h
            zebra = 4.0  # the crossing's stripes, then a gap to the stop line
            start, end = lo + zebra + 1.5, hi - zebra - 1.5
            s = start + 1.0
            while s + dash < end - 1.0:
                m.flat("RoadPaint", s, c - w / 2, s + dash, c + w / 2, y)  # along x
                m.flat("RoadPaint", c - w / 2, s, c + w / 2, s + dash, y)  # along z
                s += every
            for off in (-h + 0.5, h - 0.5 - w):
                m.flat("RoadPaint", start, c + off, end, c + off + w, y)
                m.flat("RoadPaint", c + off, start, c + off + w, end, y)
            for e0, e1, stop0, stop1 in ((lo, lo + zebra, lo + zebra + 0.9, lo + zebra + 1.3),
                                         (hi - zebra, hi, hi - zebra - 1.3, hi - zebra - 0.9)):
                k = -h + 0.6
                while k + 0.5 < h - 0.4:
                    m.flat("RoadPaint", e0, c + k, e1, c + k + 0.5, y)
                    m.flat("RoadPaint", c + k, e0, c + k + 0.5, e1, y)
                    k += 1.0
                # The stop line across the lane that comes into the crossing.
                if e0 == lo:
                    m.flat("RoadPaint", stop0, c - h + 0.5, stop1, c, y)  # eastward lane: z < c... x-road
                    m.flat("RoadPaint", c, stop0, c + h - 0.5, stop1, y)
                else:
                    m.flat("RoadPaint", stop0, c, stop1, c + h - 0.5, y)
                    m.flat("RoadPaint", c - h + 0.5, stop0, c, stop1, y)


# The window picture (textures/Town.png): WINDOW_CELLS x WINDOW_CELLS cells of CELL_TEXELS
# texels, one cell a window's share of a wall (about 4.2 m of it) and one storey; a few cells
# lit. Everything but the walls reads it at WALL_UV, a texel of plain wall (white: the vertex
# colour shows as it is).
WINDOW_CELLS = 4
CELL_TEXELS = 32
WALL_UV = (2.5 / (WINDOW_CELLS * CELL_TEXELS), 2.5 / (WINDOW_CELLS * CELL_TEXELS))
LIT_CELLS = [(1, 0), (3, 2)]  # (column, row) of the lit windows


def window_texture():
    """The RGBA rows of textures/Town.png: white wall; glass (dark blue, paler at its top,
    where it mirrors the sky) in a light frame, at the window's place within each storey (0.9
    to 2.5 m over the floor, 1.6 m of the cell's 4.2 m, centred); the lit cells warm."""
    size = WINDOW_CELLS * CELL_TEXELS
    # The window within a cell, in texels from the cell's top left.
    top = round((FLOOR - 2.5) / FLOOR * CELL_TEXELS)
    bottom = round((FLOOR - 0.9) / FLOOR * CELL_TEXELS)
    left = round((4.2 - 1.6) / 2 / 4.2 * CELL_TEXELS)
    right = CELL_TEXELS - left
    rows = []
    for y in range(size):
        row = bytearray()
        cy, ty = divmod(y, CELL_TEXELS)
        for x in range(size):
            cx, tx = divmod(x, CELL_TEXELS)
            inside = left <= tx < right and top <= ty < bottom
            frame = left - 1 <= tx < right + 1 and top - 1 <= ty < bottom + 1
            if inside:
                k = (ty - top) / max(1, bottom - top - 1)
                if (cx, cy) in LIT_CELLS:
                    c = (0.98 - 0.08 * k, 0.86 - 0.10 * k, 0.58 - 0.12 * k)
                else:
                    c = (0.34 - 0.18 * k, 0.42 - 0.20 * k, 0.52 - 0.22 * k)
            elif frame:
                c = (0.86, 0.86, 0.84)
            else:
                c = (1.0, 1.0, 1.0)
            row += bytes(round(255 * v) for v in c) + b"\xff"
        rows.append(bytes(row))
    return size, size, rows


def facade(m, part, x0, z0, x1, z1, height, seed):
    """The four walls of a house, each in three bands: the ground floor's plinth (1 m), the
    storeys with their rows of windows (the window picture, one cell per 4.2 m of wall and
    storey), and what is left to the roof."""
    floors = int((height - 1.0) / FLOOR)
    band = (0.0, 1.0, 1.0 + floors * FLOOR, height)
    cell = 1.0 / WINDOW_CELLS
    sides = (((x0, z0), (x1, z0)), ((x1, z1), (x0, z1)), ((x0, z1), (x0, z0)), ((x1, z0), (x1, z1)))
    for k, ((ax, az), (bx, bz)) in enumerate(sides):
        length = math.hypot(bx - ax, bz - az)
        cols = int((length - 2.0) / 4.2)
        if cols < 1 or floors < 1:
            m.quad(part, (ax, 0.0, az), (ax, height, az), (bx, height, bz), (bx, 0.0, bz))
            continue
        # Each wall starts at its own cell, so that the lit windows do not line up house to house.
        u0 = cell * int(hashed(seed, k, 1) * WINDOW_CELLS)
        v0 = cell * int(hashed(seed, k, 2) * WINDOW_CELLS)
        u1, v1 = u0 + cols * cell, v0 + floors * cell
        for lo, hi in ((band[0], band[1]), (band[2], band[3])):
            if hi - lo > 0.01:
                m.quad(part, (ax, lo, az), (ax, hi, az), (bx, hi, bz), (bx, lo, bz))
        m.quad(part, (ax, band[1], az), (ax, band[2], az), (bx, band[2], bz), (bx, band[1], bz),
               uvs=[(u0, v1), (u0, v0), (u1, v0), (u1, v1)])


def cut(a, b):
    """[a, b] cut where chunks meet: the long strips of the ring and the walls fall into the
    chunks they cross instead of making one chunk as long as the town."""
    edges = [e for e in CHUNK_EDGES if a < e < b]
    stops = [a] + edges + [b]
    return list(zip(stops, stops[1:]))


def chunk_of(x, z):
    return "%d%d" % (sum(x >= e for e in CHUNK_EDGES), sum(z >= e for e in CHUNK_EDGES))


def chunk_names():
    n = len(CHUNK_EDGES) + 1
    return ["%d%d" % (i, j) for i in range(n) for j in range(n)]


def chunk_centre(name):
    """The middle of a chunk's square on the ground (the outer ones reach the town wall)."""
    stops = [-TOWN_WALL] + CHUNK_EDGES + [TOWN_WALL]
    i, j = int(name[0]), int(name[1])
    return ((stops[i] + stops[i + 1]) / 2, 0.0, (stops[j] + stops[j + 1]) / 2)


def town_chunk_parts():
    """The model's parts, in order: each chunk (x index, z index) whole ("Chunk") and without
    its details ("Far"), then the lamps of the whole town (a few hundred triangles: one draw,
    never worth culling)."""
    names = chunk_names()
    return ["Chunk" + c for c in names] + ["Far" + c for c in names] + ["Lamps"]


def srgb_to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def tree(m, x, z, seed):
    """A fir of two tiers on a square trunk: 23 triangles (a town has about 350 trees, which
    are most of its triangles). The trunk's top and the lower tier's are inside the leaves."""
    h = 5.0 + 2.0 * hashed(seed, 7)
    m.prism("Trunk", x, z, 0.0, h * 0.45, 0.22, 0.16, sides=4, cap=False)
    m.prism("Leaves", x, z, h * 0.3, h * 0.75, 1.9, 1.3, sides=5, cap=False)
    m.prism("Leaves", x, z, h * 0.75, h, 1.3, 0.0, sides=5, cap=False)


def street_lamp(m, x, z, yaw):
    """A 7 m post with an arm reaching 1.6 m over the road (the road lies towards -yaw's heading:
    the yaw faces away from the road, its back to it)."""
    hx, hz = heading(yaw)
    m.prism("Metal", x, z, 0.0, 7.0, 0.12, 0.08, sides=4, cap=False)  # its top under the arm
    ax, az = x - hx * 0.8, z - hz * 0.8
    m.centred_box("Metal", ax, 7.0, az, 0.12, 0.12, 1.7, yaw, bottom=True)
    m.centred_box("WindowLit", x - hx * 1.5, 6.9, z - hz * 1.5, 0.35, 0.12, 0.6, yaw)  # warm, as a lit room


def traffic_light_frame(m, x, z, yaw):
    """The pole and housing of a traffic light whose lamps face the cars coming to its stop
    line (light_poses: the pole's foot and the way the lamps face)."""
    m.prism("Metal", x, z, 0.0, 3.2, 0.1, 0.1, sides=4, cap=False)  # its top in the housing
    m.centred_box("Metal", x, 3.85, z, 0.45, 1.3, 0.3, yaw, bottom=True)
    # The three lenses, dark: the lit one is drawn over its lens by the light's own lamp.
    hx, hz = heading(yaw)
    for k in range(3):
        m.centred_box("Window", x + hx * 0.16, 4.25 - 0.4 * k, z + hz * 0.16, 0.26, 0.26, 0.02, yaw)


@functools.lru_cache(maxsize=None)
def town_model():
    m = town_mesh.MeshParts(TOWN_PARTS)
    for x0, z0, x1, z1 in road_pieces():
        m.flat("Asphalt", x0, z0, x1, z1, 0.005)
    paint_road(m)
    # Pavements and kerbs: every block a raised slab from road edge to road edge; parks hold a
    # lawn inside their pavement.
    h = ROAD_HALF
    for i, j in blocks():
        px0, pz0, px1, pz1 = GRID[i] + h, GRID[j] + h, GRID[i + 1] - h, GRID[j + 1] - h
        if (i, j) in PARKS:
            # A park's pavement runs round it; inside, a lawn.
            x0, z0, x1, z1 = block_rect(i, j)
            m.flat("Grass", x0, z0, x1, z1, 0.0)
            for a, c, b, d in ((px0, pz0, px1, z0), (px0, z1, px1, pz1), (px0, z0, x0, z1), (x1, z0, px1, z1)):
                m.box("Concrete", a, 0.0, c, b, KERB, d, top_part="Pavement")
        else:
            m.box("Concrete", px0, 0.0, pz0, px1, KERB, pz1, top_part="Pavement")
    # The ring's outer pavement, then grass to the wall.
    e = GRID[-1] + h
    o = e + SIDEWALK
    for x0, z0, x1, z1 in ((-o, e, o, o), (-o, -o, o, -e), (e, -e, o, e), (-o, -e, -e, e)):
        for a, b in cut(x0, x1):
            for c, d in cut(z0, z1):
                m.box("Concrete", a, 0.0, c, b, KERB, d, top_part="Pavement")
    # Grass from the ring's pavement to the wall and on past it: the only ground there is
    # (the streets and blocks lie on nothing; a plane under the whole town would be drawn
    # behind every pixel of it).
    g = TOWN_WALL + GROUND_OUT
    for x0, z0, x1, z1 in ((-g, o, g, g), (-g, -g, g, -o), (o, -o, g, o), (-g, -o, -o, o)):
        for a, b in cut(x0, x1):
            for c, d in cut(z0, z1):
                m.flat("Grass", a, c, b, d, 0.0)
    for k, (_, a, c, b, d, height, look) in enumerate(buildings()):
        facade(m, FACADES[look], a, c, b, d, height, k)
        # The roof and its edge, closed underneath: the shadow map keeps the faces turned away
        # from the sun, so an open box would let the sun through where it overhangs.
        m.box("Concrete", a - 0.3, height, c - 0.3, b + 0.3, height + 0.6, d + 0.3, bottom=True)
    for name, a, c, b, d, height in park_features():
        m.box("Concrete", a, 0.0, c, b, height, d)
        m.flat("Window", a + 0.6, c + 0.6, b - 0.6, d - 0.6, height + 0.01)  # the water
    for k, (kind, x, z, yaw) in enumerate(pavement_props()):
        if kind == "tree":
            tree(m, x, z, k)
        else:
            street_lamp(m, x, z, yaw)
    for (x, z), yaw in light_frames():
        traffic_light_frame(m, x, z, yaw)
    for name, (cx, cz), (sx, sz) in town_walls():
        for a, b in cut(cx - sx / 2, cx + sx / 2):
            for c, d in cut(cz - sz / 2, cz + sz / 2):
                m.box("Concrete", a, 0.0, c, b, 3.0, d)
    colors = {p: tuple(srgb_to_linear(c) for c in MATERIALS[p]["colors"]["_BaseColor"][:3])
              for p in TOWN_PARTS if p not in LIT_PARTS}

    def groups_of(part, centre):
        if part in LIT_PARTS:
            return ["Lamps"]
        c = chunk_of(centre[0], centre[2])
        return ["Chunk" + c] if part in DETAIL_PARTS else ["Chunk" + c, "Far" + c]

    origins = {}
    for c in chunk_names():
        origins["Chunk" + c] = origins["Far" + c] = chunk_centre(c)
    return m.regrouped(town_chunk_parts(), groups_of, colors, WALL_UV, origins)


def town_look(part):
    """The object that draws one part of the town's model: a chunk at its middle, near or far
    (the two take turns at CHUNK_FAR), or the lamps."""
    if part == "Lamps":
        return obj(part, [mesh("models/scenery/Town#Lamps", "WindowLit", shadows=False)])
    r = mesh("models/scenery/Town#" + part, "Town")
    if part.startswith("Chunk"):
        r["maxDistance"] = CHUNK_FAR
    else:
        r["minDistance"] = CHUNK_FAR
    return placed(part, chunk_centre(part[-2:]), 0, [r])


def town():
    extent = TOWN_WALL + GROUND_OUT
    children = [
        placed("Ground", [0, 0, 0], 0, [box_collider([2 * extent, 1, 2 * extent], [0, -0.5, 0])]),
        obj("Look", [], [town_look(part) for part in town_model().non_empty()]),
    ]
    # The solids: every house, fountain, trunk, post and wall a box collider, grouped in a few
    # objects (one per kind) so that the scene stays small.
    groups = {}
    for name, a, c, b, d, height in static_boxes():
        kind = name.rstrip("0123456789_")
        groups.setdefault(kind, []).append(
            box_collider([b - a, height, d - c], [(a + b) / 2, height / 2, (c + d) / 2]))
    children.append(obj("Solids", [], [obj(kind, boxes) for kind, boxes in sorted(groups.items())]))
    return obj("Town", [], children)


# Spawn points: on the town's cross streets (no traffic lane runs there), mid-block, each facing
# along its street with its whole length ahead. (from node, towards node, metres from the node).
SPAWNS_AT = [((3, 0), (3, 1), 40.0), ((3, 6), (3, 5), 40.0), ((0, 3), (1, 3), 40.0), ((6, 3), (5, 3), 40.0),
             ((5, 1), (5, 2), 40.0), ((1, 5), (1, 4), 40.0), ((5, 5), (4, 5), 40.0), ((1, 1), (2, 1), 40.0)]
TRIAL_AHEAD = 22.0  # the trial car stands this far ahead of the spawn, parked at the kerb
# Metres right of the spawn's lane centre: the car itself stands clear of the lane (0.9 m to a
# passing car), its offer box (5 m wide) reaches into it, so driving on from the spawn meets it.
TRIAL_SIDE = 2.9
FREE_AHEAD = 200.0  # metres of straight street every spawn has ahead


def spawn_poses():
    return [lane_pose(a, b, s) for a, b, s in SPAWNS_AT]


def trial_poses():
    return [lane_pose(a, b, s + TRIAL_AHEAD, TRIAL_SIDE) for a, b, s in SPAWNS_AT]


def spawn_points():
    kids = [placed("Spawn%d" % k, [x, 0, z], yaw) for k, ((x, z), yaw) in enumerate(spawn_poses())]
    return obj("SpawnPoints", [], kids)


def trial_places():
    kids = [placed("Trial%d" % k, [x, 0, z], yaw) for k, ((x, z), yaw) in enumerate(trial_poses())]
    return obj("TrialPlaces", [], kids)


# ---------------------------------------------------------------------------------------------
# Career layouts


def traffic_edge(a, b):
    """Whether a road piece carries a traffic lane (the rings at 100 m and 300 m)."""
    (ax, az), (bx, bz) = node_xz(a), node_xz(b)
    for ring in (100.0, 300.0):
        if ax == bx and abs(ax) == ring and max(abs(az), abs(bz)) <= ring:
            return True
        if az == bz and abs(az) == ring and max(abs(ax), abs(bx)) <= ring:
            return True
    return False


def graph():
    adj = {}
    for a, b in grid_edges():
        d = math.dist(node_xz(a), node_xz(b))
        adj.setdefault(a, []).append((b, d))
        adj.setdefault(b, []).append((a, d))
    return adj


_SHORTEST = {}


def shortest_from(start):
    """Road distance and the previous node on the way, from a grid node to every node."""
    if start in _SHORTEST:
        return _SHORTEST[start]
    adj = graph()
    dist, prev = {start: 0.0}, {}
    todo = [start]
    while todo:
        todo.sort(key=lambda n: (dist[n], n))
        n = todo.pop(0)
        for m, d in adj[n]:
            if dist[n] + d < dist.get(m, math.inf) - 1e-9:
                dist[m] = dist[n] + d
                prev[m] = n
                todo.append(m)
    _SHORTEST[start] = (dist, prev)
    return dist, prev


def route(start, finish):
    """(metres, the grid nodes passed) along the roads from a start (a, b, s: facing b, s metres
    past a) to a finish (c, d, f) without turning round at the start."""
    a, b, s = start
    c, d, f = finish
    length = math.dist(node_xz(a), node_xz(b))
    if (a, b) == (c, d) and f > s:
        return f - s, []
    dist, prev = shortest_from(b)
    edge = math.dist(node_xz(c), node_xz(d))
    via_c, via_d = dist[c] + f, dist[d] + edge - f
    end = c if via_c <= via_d else d
    nodes = [end]
    while nodes[-1] != b:
        nodes.append(prev[nodes[-1]])
    return length - s + min(via_c, via_d), list(reversed(nodes))


def route_length(start, finish):
    return route(start, finish)[0]


def career_starts():
    """Start places on the cross streets (no traffic lane), both directions, mid-block and
    clear of the spawn points."""
    out = []
    for a, b in grid_edges():
        if traffic_edge(a, b):
            continue
        for s in (20.0, 35.0, 50.0, 65.0):
            out.append((a, b, s))
            out.append((b, a, s))
    return out


def career_finishes():
    out = []
    for a, b in grid_edges():
        for s in (25.0, 40.0, 55.0, 70.0):
            out.append((a, b, s))
            out.append((b, a, s))
    return out


def career_target(n):
    """The route length of level n: longer with every level, 135 m to 305 m."""
    return CAREER_MIN + 15 + (CAREER_MAX - CAREER_MIN - 30) * (n - 1) / (LEVELS - 1)


def career_plan():
    """(start, finish, route length) of every level, level 1 first."""
    starts = career_starts()
    finishes = career_finishes()
    spawns = [p for p, _ in spawn_poses()]
    plan = []
    shortest = 0.0
    for n in range(1, LEVELS + 1):
        target = career_target(n)
        best = None
        # The first start (in a turn that moves round the town) with a finish near the target.
        for k in range(len(starts)):
            start = starts[(n * 37 + k * 11) % len(starts)]
            if any(math.dist(lane_pose(*start)[0], p) < 3 * CAR_LENGTH for p in spawns):
                continue
            if any(start == s for s, _, _ in plan):
                continue
            for fin in finishes:
                if fin[:2] in (start[:2], start[1::-1]) and n > 8:
                    continue  # from level 9 on, not on the start's own road piece
                d = route_length(start, fin)
                if d < shortest or abs(d - target) > 12:
                    continue  # never shorter than the level before
                if best is None or abs(d - target) < abs(best[2] - target):
                    best = (start, fin, d)
            if best:
                break
        assert best, "no Career route for level %d" % n
        plan.append(best)
        shortest = best[2]
    return plan


def career_level(n, start, finish):
    (sx, sz), syaw = lane_pose(*start)
    (fx, fz), fyaw = lane_pose(*finish)
    # The finish as the driver sees it: a glowing gate over its lane, a beam of light above it
    # seen over the roofs, and the square on the road.
    marker = obj("Marker", [mesh("box", "FinishMarker")], position=[0, 1.5, 0], scale=[5.5, 3, 5.5])
    beacon = obj("Beacon", [mesh("box", "FinishBeacon")], position=[0, 30, 0], scale=[1.2, 60, 1.2])
    _, nodes = route(start, finish)
    # The way a player drives it: through the middle of every crossing on the way.
    way = [placed("Point%d" % k, [node_xz(p)[0], 0, node_xz(p)[1]]) for k, p in enumerate(nodes)]
    return obj("Level%d" % n, [], [
        placed("CareerBaslangic", [sx, 0, sz], syaw),
        placed("CareerFinishNokta", [fx, 0, fz], fyaw, [box_collider([6, 3, 6], [0, 1.5, 0], trigger=True),
                                                        {"type": "Career"}],
               [marker, beacon]),
        obj("Route", [], way),
    ], active=False)


def career_levels():
    kids = [obj("Level0", active=False)]
    for n, (start, finish, _) in enumerate(career_plan(), start=1):
        kids.append(career_level(n, start, finish))
    return obj("Levels", [], kids)


# ---------------------------------------------------------------------------------------------
# Traffic


def loop_corners(c, clockwise):
    """Corners of a loop round the square ring at +-c, in the lanes of its direction."""
    if clockwise:
        k = c - LANE
        return [(-k, -k), (-k, k), (k, k), (k, -k)]
    k = c + LANE
    return [(-k, -k), (k, -k), (k, k), (-k, k)]


# name, ring, clockwise, cars, cruise speed
LANES = [("LaneOuterCCW", 300.0, False, 4, 12.0), ("LaneOuterCW", 300.0, True, 4, 11.0),
         ("LaneInnerCCW", 100.0, False, 2, 9.5), ("LaneInnerCW", 100.0, True, 2, 9.0)]

# Lights: lane and the sides of its loop (0 to 3 from its first corner) where a light stands
# before the crossing in the side's middle (the crossing with a cross street).
LIGHTS = [("LaneInnerCCW", 0), ("LaneInnerCCW", 2), ("LaneInnerCW", 1), ("LaneInnerCW", 3),
          ("LaneOuterCCW", 1), ("LaneOuterCCW", 3), ("LaneOuterCW", 0), ("LaneOuterCW", 2)]
STOP_BACK = ROAD_HALF + 6.5  # the stop line, metres before the middle of the crossing
LIGHT_SIDE = ROAD_HALF - LANE + 1.0  # the pole, metres right of the lane: on the pavement


def loop_length(corners):
    return sum(math.dist(corners[i], corners[(i + 1) % len(corners)]) for i in range(len(corners)))


def lane_point(corners, d):
    """Position and yaw d metres along a closed loop of corners."""
    d %= loop_length(corners)
    for i in range(len(corners)):
        a, b = corners[i], corners[(i + 1) % len(corners)]
        seg = math.dist(a, b)
        if d <= seg:
            t = d / seg
            return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t), yaw_of(b[0] - a[0], b[1] - a[1])
        d -= seg
    raise AssertionError("past the loop")


def light_poses():
    """(lane name, stop line (x, z), yaw of the lane there) of every light."""
    out = []
    for name, side in LIGHTS:
        ring, cw = next((r, w) for n, r, w, _, _ in LANES if n == name)
        corners = loop_corners(ring, cw)
        seg = math.dist(corners[0], corners[1])
        out.append((name,) + lane_point(corners, side * seg + seg / 2 - STOP_BACK))
    return out


def light_frames():
    """Foot of each light's pole and the yaw its lamps face (back towards the coming cars)."""
    out = []
    for _, (x, z), yaw in light_poses():
        rx, rz = right_of(yaw)
        out.append(((x + rx * LIGHT_SIDE, z + rz * LIGHT_SIDE), yaw + 180.0))
    return out


LAMP_COLOURS = ("Red", "Amber", "Green")


def traffic_light(k, name, x, z, yaw):
    # The lamps: on the housing's face towards the coming cars (the object's -z), red on top.
    lamps = [obj(c, [mesh("box", "TrafficLamp" + c)], position=r3([LIGHT_SIDE, 4.25 - 0.4 * i, -0.16]),
                 scale=[0.28, 0.28, 0.04]) for i, c in enumerate(LAMP_COLOURS)]
    path = "TrafficCarsContainer/Lights/Light%d/" % k
    return placed("Light%d" % k, [x, 0, z], yaw, [
        {"type": "TrafficLight", "lane": Ref("TrafficAcilis/Lanes/" + name), "greenTime": 9,
         "amberTime": 2, "redTime": 6, "offset": 3.0 * k},
        {"type": "TrafficLightLamps", "red": Ref(path + "Red"), "amber": Ref(path + "Amber"),
         "green": Ref(path + "Green")},
    ], lamps)


def traffic_lanes():
    lanes = []
    for name, ring, cw, _, _ in LANES:
        pts = [placed("Point%d" % k, [x, 0, z]) for k, (x, z) in enumerate(loop_corners(ring, cw))]
        lanes.append(obj(name, [{"type": "TrafficLane", "loop": True}], pts))
    return obj("TrafficAcilis", [], [obj("Lanes", [], lanes)], active=True)


def traffic_cars():
    cars = []
    k = 0
    for name, ring, cw, count, speed in LANES:
        corners = loop_corners(ring, cw)
        total = loop_length(corners)
        for c in range(count):
            (x, z), yaw = lane_point(corners, total * (c + 0.3) / count)
            model = make_models.layout("Traffic%d" % (k % 4))
            cars.append(placed("TrafficCar%d" % k, [x, 0, z], yaw, [
                {"type": "Rigidbody", "mass": 1300, "isKinematic": True},
                box_collider(*model["collider"]),
                {"type": "TrafficCar", "lane": Ref("TrafficAcilis/Lanes/" + name),
                 "cruiseSpeed": speed - 0.5 * (c % 2)},
                # Its engine, heard only near it, following its speed.
                {"type": "AudioSource", "clip": sound("Engine"), "loop": True, "playOnAwake": True, "spatial": True,
                 "volume": 0.2, "minDistance": 4, "maxDistance": 45},
                {"type": "TrafficCarSound", "cruiseSpeed": speed},
            ], model_parts(model, "TrafficCar%d" % (k % 4), STILL_PARTS)))
            k += 1
    lights = [traffic_light(k, name, x, z, yaw) for k, (name, (x, z), yaw) in enumerate(light_poses())]
    return obj("TrafficCarsContainer", [{"type": "TrafficSystem"}],
               [obj("Cars", [], cars), obj("Lights", [], lights)], active=True)


# ---------------------------------------------------------------------------------------------
# The parking lot


def lot():
    t = 1.0
    h = 2.0
    w = LOT_HALF
    walls = [
        solid_box("WallNorth", [0, 0, w + t / 2], [2 * w + 2 * t, h, t], "Wall"),
        solid_box("WallSouth", [0, 0, -w - t / 2], [2 * w + 2 * t, h, t], "Wall"),
        solid_box("WallEast", [w + t / 2, 0, 0], [t, h, 2 * w], "Wall"),
        solid_box("WallWest", [-w - t / 2, 0, 0], [t, h, 2 * w], "Wall"),
    ]
    ground = placed("Ground", [0, 0, 0], 0, [box_collider([2 * w + 20, 1, 2 * w + 20], [0, -0.5, 0])],
                    [obj("Mesh", [mesh("plane", "LotGround")], scale=[2 * w + 20, 1, 2 * w + 20])])
    look = obj("Look", [], [obj(part, [mesh("models/scenery/Lot#" + part, mat)]) for part, mat in LOT_PARTS])
    return obj("Lot", [], [ground, look] + walls)


# The lot's own look (models/scenery/Lot.glb): the paint round its edge and the lamps at its
# corners; each layout's paint, cones and barriers are parts of their own (lot_level_parts).
LOT_PARTS = [("EdgePaint", "RoadPaint"), ("Posts", "Metal"), ("Lamps", "WindowLit")]
CONE_SIZE = 0.8  # an obstacle this small or smaller is a cone, a longer one a barrier


def lot_model():
    m = town_mesh.MeshParts([p for p, _ in LOT_PARTS] + [p for n in range(1, LEVELS + 1)
                                                         for p in lot_level_parts(n)])
    w = LOT_HALF
    y = 0.008
    e = w - 1.5  # a white line 1.5 m inside the walls
    for x0, z0, x1, z1 in ((-e, e, e, e + 0.15), (-e, -e - 0.15, e, -e), (e, -e, e + 0.15, e), (-e - 0.15, -e, -e, e)):
        m.flat("EdgePaint", x0, z0, x1, z1, y)
    for cx, cz in ((-w + 0.6, -w + 0.6), (w - 0.6, -w + 0.6), (w - 0.6, w - 0.6), (-w + 0.6, w - 0.6)):
        m.prism("Posts", cx, cz, 0.0, 8.0, 0.15, 0.1, sides=6)
        m.centred_box("Lamps", cx, 8.0, cz, 0.8, 0.15, 0.8)
    for n, data in enumerate(PARKING_LEVELS, start=1):
        paint, cones, stripes = lot_level_parts(n)
        for rx, rz, ryaw in data["rivals"]:
            bay_lines(m, paint, rx, rz, ryaw, 0.12)
        for ox, oz, osx, osz, oyaw in data["obstacles"]:
            if max(osx, osz) <= CONE_SIZE + 1e-6:
                cone(m, cones, stripes, ox, oz, osx, osz)
            else:
                barrier(m, cones, stripes, ox, oz, osx, osz, oyaw)
    return m


def lot_level_parts(n):
    return ["Paint%d" % n, "Cones%d" % n, "Stripes%d" % n]


def bay_lines(m, part, x, z, yaw, line):
    """The painted bay a parked car stands in: its two side lines and the line at its front."""
    for sx, sz, lx, lz in ((-SLOT_WIDTH / 2, 0, line, SLOT_LENGTH), (SLOT_WIDTH / 2, 0, line, SLOT_LENGTH),
                           (0, SLOT_LENGTH / 2, SLOT_WIDTH + line, line)):
        hx, hz = heading(yaw)
        rx, rz = right_of(yaw)
        m.centred_box(part, x + rx * sx + hx * sz, 0.006, z + rz * sx + hz * sz, lx, 0.004, lz, yaw)


def cone(m, body, band, x, z, sx, sz):
    """A traffic cone on its square foot, filling the obstacle's box (sx x 1.2 x sz)."""
    r = min(sx, sz) / 2
    m.centred_box(body, x, 0.03, z, sx, 0.06, sz)
    m.prism(body, x, z, 0.06, OBSTACLE_HEIGHT, r * 0.8, 0.0, sides=10, cap=False)
    # The reflecting band, just proud of the cone's side.
    y0, y1 = 0.5, 0.72
    f0, f1 = 1 - y0 / OBSTACLE_HEIGHT, 1 - y1 / OBSTACLE_HEIGHT
    m.prism(band, x, z, y0, y1, r * 0.8 * f0 + 0.012, r * 0.8 * f1 + 0.012, sides=10, cap=False)


def barrier(m, body, stripes, x, z, sx, sz, yaw):
    """A barrier along the obstacle's box: a red rail on posts, white stripes across it."""
    along_x = sx >= sz
    length = sx if along_x else sz
    depth = sz if along_x else sx
    ax_yaw = yaw + (90.0 if along_x else 0.0)  # the barrier's length along this yaw
    hx, hz = heading(ax_yaw)
    m.centred_box(body, x, 0.85, z, depth, 0.7, length, ax_yaw, bottom=True)  # the rail
    posts = max(2, int(length / 3.0) + 1)
    for k in range(posts):
        t = -length / 2 + 0.2 + (length - 0.4) * k / (posts - 1)
        m.centred_box(body, x + hx * t, 0.25, z + hz * t, depth, 0.5, 0.2, ax_yaw)
    stripe = 0.6
    k = -length / 2 + 0.5
    while k + stripe <= length / 2 - 0.4:
        c = k + stripe / 2
        m.centred_box(stripes, x + hx * c, 0.85, z + hz * c, depth + 0.02, 0.72, stripe, ax_yaw)
        k += 2 * stripe


def slot(n, pose):
    x, z, yaw = pose
    line = 0.2
    # The target bay: bright lines the player aims for, and the fill SlotFillLight turns green
    # while the car stands in all four checkpoints.
    paint = [
        obj("LineLeft", [mesh("plane", "SlotTarget")], position=r3([-SLOT_WIDTH / 2, 0.02, 0]),
            scale=r3([line, 1, SLOT_LENGTH])),
        obj("LineRight", [mesh("plane", "SlotTarget")], position=r3([SLOT_WIDTH / 2, 0.02, 0]),
            scale=r3([line, 1, SLOT_LENGTH])),
        obj("LineFront", [mesh("plane", "SlotTarget")], position=r3([0, 0.02, SLOT_LENGTH / 2]),
            scale=r3([SLOT_WIDTH + line, 1, line])),
        obj("Fill", [mesh("plane", "SlotFill")], position=[0, 0.015, 0], scale=r3([SLOT_WIDTH, 1, SLOT_LENGTH])),
    ]
    checks = [obj("Parking%d" % k, [box_collider(CHECKPOINT_SIZE, trigger=True),
                                      {"type": "Parking", "noktaSayisi": k}],
                  position=r3([cx, 0.5, cz]))
              for k, (cx, cz) in enumerate(CHECKPOINTS)]
    light = {"type": "SlotFillLight", "fill": Ref("Levels/Level%d/Slot/Fill" % n), "parkedColor": GREEN_FILL}
    return placed("Slot", [x, 0, z], yaw, [light], paint + checks)


GREEN_FILL = [0.15, 0.90, 0.30, 0.55]


def parking_level(n, data):
    sx, sz, syaw = data["start"]
    kids = [placed("UretmeNoktasi", [sx, 0, sz], syaw), slot(n, data["slot"])]
    for k, (rx, rz, ryaw) in enumerate(data["rivals"], start=1):
        body = "Levels/Level%d/Rakip%d/Body" % (n, k)
        model = make_models.layout("Rival%d" % ((n + k) % len(make_models.RIVALS)))
        kids.append(placed("Rakip%d" % k, [rx, 0, rz], ryaw,
                           [box_collider(*model["collider"]),
                            {"type": "RakipCar", "materials": Ref(body), "colors": RIVAL_COLOURS}],
                           model_parts(model, "RivalCar", STILL_PARTS), tag="rakip"))
    # The obstacles' look is the layout's cones and barriers in the lot's model; the obstacles
    # themselves are the solid boxes.
    for k, (ox, oz, osx, osz, oyaw) in enumerate(data["obstacles"], start=1):
        kids.append(placed("Obstacle%d" % k, [ox, 0, oz], oyaw,
                           [box_collider([osx, OBSTACLE_HEIGHT, osz], [0, OBSTACLE_HEIGHT / 2, 0])]))
    paint, cones, stripes = lot_level_parts(n)
    look = [obj("Bays", [mesh("models/scenery/Lot#" + paint, "SlotPaint")])] if data["rivals"] else []
    if data["obstacles"]:
        look += [obj("Obstacles", [mesh("models/scenery/Lot#" + cones, "Obstacle")]),
                 obj("Stripes", [mesh("models/scenery/Lot#" + stripes, "RoadPaint")])]
    if look:
        kids.append(obj("Look", [], look))
    return obj("Level%d" % n, [], kids, active=False)


def parking_levels_root():
    kids = [obj("Level0", active=False)]
    for n, data in enumerate(PARKING_LEVELS, start=1):
        kids.append(parking_level(n, data))
    return obj("Levels", [], kids)


# ---------------------------------------------------------------------------------------------
# Interface


GC = "GameController"
C = "Canvas"


def on_game(method, arg=None):
    return bind(GC, method, arg)


def pedal(name, r, control, caption, pic):
    """An on-screen control: its picture, its name along the bottom under the drawing."""
    x, y, w, h = r
    return obj(name, [rect(*r), image(PEDAL, interface_art.res(pic)), {"type": "TouchPedal", "control": control}],
               [label("Label", (0, h - 40, w, 36), caption, 22)])


def right_pedals():
    return [pedal("ElFreni", (870, 570, 120, 120), "handbrake", "手刹", "PedalHandbrake"),
            pedal("Fren", (1010, 570, 120, 120), "brake", "刹车", "PedalBrake"),
            pedal("Gaz", (1140, 520, 120, 170), "gas", "油门", "PedalGas")]


def controls():
    return obj("Controls", [rect(0, 0, 1280, 720)], [
        obj("ButtonControls", [rect(0, 0, 1280, 720)], [
            pedal("Sol", (30, 550, 140, 140), "left", "左", "SteerLeft"),
            pedal("Sag", (190, 550, 140, 140), "right", "右", "SteerRight"),
        ] + right_pedals(), active=True),
        obj("TiltControls", [rect(0, 0, 1280, 720)], right_pedals(), active=True),
        obj("SteerControls", [rect(0, 0, 1280, 720)], [
            obj("steeringWheel", [rect(40, 460, 240, 240), image([1, 1, 1, 0.85], interface_art.res("SteeringWheel")),
                                  {"type": "TouchSteeringWheel"}],
                [label("Label", (0, 90, 240, 60), "方向盘", 24)]),
        ] + right_pedals(), active=True),
    ])


def dashboard():
    return obj("Dashboard", [rect(500, 600, 280, 110), image([0, 0, 0, 0.5])], [
        obj("RPM", [rect(10, 10, 110, 90), dict(image([0.95, 0.35, 0.10, 1], fill=0), fillMethod="Horizontal")]),
        obj("KMH", [rect(130, 5, 140, 60), text("0", 44)]),
        label("KmhUnit", (200, 60, 70, 40), "km/h", 20),
        obj("Vites", [rect(130, 60, 60, 45), text("1", 32, GOLD)]),
    ])


def hud(free):
    return [
        obj("reklamGosterText", [rect(490, 10, 300, 60), text("", 40)]),
        obj("driftScoreText", [rect(490, 75, 300, 50), text("0", 36, GOLD, enabled=False)]),
        obj("ucIkiBirGo", [rect(490, 240, 300, 200), text("", 140, GOLD)], active=True),
        # Parking offers unlimited time from the start. The town's scene hides it: Free and
        # Drift hide it anyway, Career's clock shows it from its first frame, and in Traffic,
        # which has no clock, an offer of time would buy nothing.
        text_button("notimeBtn", (1060, 100, 200, 60), "无限时间", [on_game("showNotimePanel")], GOLD,
                    active=not free, size=26),
        text_button("PauseBtn", (20, 10, 90, 80), "暂停", [on_game("PauseMenu")], BUTTON_DARK, size=26,
                    shortcut=BACK_KEY),
        text_button("CameraBtn", (1170, 10, 90, 80), "视角", [on_game("KameraDegis")], BUTTON_DARK, size=26,
                    shortcut=CAMERA_KEY),
        text_button("RepairBtn", (1070, 10, 90, 80), "修车", [on_game("showRepairPanel")], BUTTON_DARK, size=26),
        # Coin offers by video: the balance doubled (once a run: the button goes after it) and
        # gift money.
        text_button("coinx2", (1060, 170, 200, 60), "金币翻倍", [on_game("showCoinX2Panel")], GOLD, size=24),
        text_button("HediyeParaBtn", (1060, 240, 200, 60), "免费金币", [on_game("HediyePara")], GOLD, size=24),
        obj("ParkingYesil", [rect(560, 80, 160, 44)], [
            obj("Yesil%d" % k, [rect(8 + 52 * (k - 1), 2, 40, 40), image(GREEN)], active=False) for k in (1, 2, 3)
        ]),
    ]


def check_button(name, r, caption, method):
    """A settings switch with its check mark child "Check" at its right end; the caption takes
    the rest of the button."""
    b = text_button(name, r, caption, [on_game(method)], BUTTON, children=[
        obj("Check", [rect(r[2] - 44, 12, 36, 36), image(WHITE, interface_art.res("Check"))]),
    ])
    b["children"][0]["components"][0]["rect"] = [0, 0, r[2] - 44, r[3]]
    return b


def pause_menu(free):
    settings = obj("Settings", [rect(340, 330, 600, 260), image(BOX)], [
        label("Title", (0, 0, 600, 50), "设置", 28),
        check_button("MusicBtn", (20, 60, 130, 60), "音乐", "SesAc"),
        check_button("EffectBtn", (165, 60, 130, 60), "音效", "EffectAc"),
        check_button("AbsBtn", (310, 60, 130, 60), "ABS", "AbsAc"),
        check_button("AsrBtn", (455, 60, 130, 60), "ASR", "AsrAc"),
        label("ControlTitle", (0, 130, 600, 40), "操作方式", 24),
        text_button("ButtonChoice", (20, 175, 180, 70), "按钮", [on_game("OynamaSekliSec", 0)], WHITE),
        text_button("TiltChoice", (210, 175, 180, 70), "重力", [on_game("OynamaSekliSec", 1)], WHITE),
        text_button("SteerChoice", (400, 175, 180, 70), "方向盘", [on_game("OynamaSekliSec", 2)], WHITE),
    ])
    kids = [
        label("Title", (340, 40, 600, 70), "暂停", 44, GOLD),
        text_button("ResumeBtn", (340, 130, 190, 80), "继续", [on_game("ResumeMenu")], BUTTON_OK,
                    shortcut=BACK_KEY),
        text_button("RestartBtn", (545, 130, 190, 80), "重新开始", [on_game("RestartMenu")]),
        text_button("MainMenuBtn", (750, 130, 190, 80), "主菜单", [on_game("MainMenu")], BUTTON_NO),
        text_button("FreeMoneyBtn", (340, 230, 290, 80), "领取金币", [on_game("CarpiMoney")], GOLD),
        # In the title's row, inside the menu's column (340 to 940).
        text_button("ShareBtn", (800, 40, 140, 70), "分享", [on_game("shareGame")], BUTTON_DARK),
        settings,
    ]
    if free:
        kids.append(text_button("CoinX2Btn2", (650, 230, 290, 80), "双倍金币", [on_game("showCoinX2Panel")], GOLD))
    return obj("PauseMenu", [rect(0, 0, 1280, 720), image(DIM)], kids, active=False)


def game_over_menu():
    return obj("GameOverMenu", [rect(0, 0, 1280, 720), image(DIM)], [
        obj("Box", [rect(340, 170, 600, 380), image(BOX)]),
        label("Title", (340, 200, 600, 80), "游戏结束", 48, GOLD),
        text_button("RestartBtn", (400, 420, 220, 80), "重新开始", [on_game("RestartMenu")]),
        text_button("MainMenuBtn", (660, 420, 220, 80), "主菜单", [on_game("MainMenu")], BUTTON_NO,
                    shortcut=BACK_KEY),
    ], active=False)


def stars():
    """The run's three stars, each over the hollow star of a star not earned."""
    out = []
    for k in (1, 2, 3):
        r = rect(190 + 80 * (k - 1), 90, 64, 64)
        out += [obj("StarSlot%d" % k, [r, image(WHITE, interface_art.res("StarEmpty"))]),
                obj("Yildiz%d" % k, [dict(r), image(WHITE, interface_art.res("Star"))])]
    return out


def finish_menu(name, title, time_label, coin_label, next_name, two_coin_buttons):
    kids = [
        label("Title", (0, 10, 600, 70), title, 40, GOLD),
        *stars(),
        label("TimeCaption", (40, 170, 260, 50), "剩余时间", 26),
        obj(time_label, [rect(300, 170, 260, 50), text("0", 30)]),
        label("CoinCaption", (40, 225, 260, 50), "获得金币", 26),
        obj(coin_label, [rect(300, 225, 260, 50), text("0", 30, GOLD)]),
        # Parking's next level comes through a video, Career's at once.
        text_button(next_name, (40, 300, 250, 70), "下一关",
                    [on_game("showNextPanel" if next_name == "ParkingNext" else "CareerNext")], BUTTON_OK),
        text_button("CarpiMoneyBtn", (310, 300, 250, 70), "金币翻倍", [on_game("CarpiMoney")], GOLD),
        text_button("RestartBtn", (40, 390, 250, 70), "重新开始", [on_game("RestartMenu")]),
        text_button("MainMenuBtn", (310, 390, 250, 70), "主菜单", [on_game("MainMenu")], BUTTON_NO,
                    shortcut=BACK_KEY),
        text_button("CoinX2Btn1", (40, 480, 250, 60), "双倍金币", [on_game("showCoinX2Panel")], GOLD, size=26),
    ]
    if two_coin_buttons:
        kids.append(text_button("CoinX2Btn2", (310, 480, 250, 60), "看视频双倍", [on_game("showCoinX2Panel")],
                                GOLD, size=26))
    return obj(name, [rect(340, 80, 600, 560), image(PANEL_BG)], kids, active=False)


def offer_panel(name, title, message, action):
    """A panel run by panelScript: yes names the offer, no closes the panel."""
    path = C + "/" + name
    return obj(name, [rect(0, 0, 1280, 720), image(DIM), {"type": "panelScript"}], [
        obj("Box", [rect(340, 170, 600, 380), image(BOX)]),
        label("Title", (340, 190, 600, 60), title, 36, GOLD),
        label("Message", (370, 270, 540, 140), message, 28),
        text_button("YesBtn", (400, 440, 220, 80), "观看视频", [bind(path, "confirm", action)], BUTTON_OK),
        text_button("NoBtn", (660, 440, 220, 80), "取消", [bind(path, "noconfirm")], BUTTON_NO,
                    shortcut=BACK_KEY),
    ], active=False)


def canvas(free):
    kids = [controls(), dashboard()] + hud(free) + [pause_menu(free), game_over_menu()]
    if free:
        kids.append(finish_menu("CareerMenu", "关卡完成", "careerTimeKalan", "careerKazanilanPara",
                                "CareerNext", False))
    else:
        kids.append(finish_menu("ParkFinishMenu", "停车成功", "parkKalanZaman", "parkKazanilanPara",
                                "ParkingNext", True))
    kids += [
        offer_panel("NotimePanel", "无限时间", "观看视频获得无限时间", "notime"),
        offer_panel("CoinX2Panel", "双倍金币", "观看视频获得双倍金币", "coinX2"),
        offer_panel("NextPanel", "下一关", "观看视频直接进入下一关", "next"),
        offer_panel("RepairPanel", "修理车辆", "观看视频立即修好车辆", "repair"),
        offer_panel("CarLockPanel", "豪华跑车", "观看视频解锁这辆豪华跑车", "luxury"),
    ]
    # Every button below the canvas clicks (ClickSound), through the canvas's own source.
    return obj(C, [rect(0, 0, 1280, 720), {"type": "AudioSource"}, {"type": "ClickSound", "clip": sound("Click")}],
               kids)


# Anchors: what each element keeps when the window is wider or taller than 16:9 (the canvas
# grows that way). The first pattern that fits an object's path wins; elements that cover
# their whole parent (the control sets, the pause and game-over dims, the offer panels)
# stretch with it without being listed (scene_blocks.apply_anchors).
ANCHORS = [
    # The steering side at the bottom left, the pedals at the bottom right, under the thumbs.
    (C + "/Controls/*/Sol", "Left", "Bottom"),
    (C + "/Controls/*/Sag", "Left", "Bottom"),
    (C + "/Controls/*/steeringWheel", "Left", "Bottom"),
    (C + "/Controls/*/*", "Right", "Bottom"),
    (C + "/Dashboard", "Centre", "Bottom"),
    (C + "/reklamGosterText", "Centre", "Top"),
    (C + "/driftScoreText", "Centre", "Top"),
    (C + "/ParkingYesil", "Centre", "Top"),
    (C + "/ucIkiBirGo", "Centre", "Middle"),
    (C + "/PauseBtn", "Left", "Top"),
    (C + "/*Btn", "Right", "Top"),                 # camera, repair, unlimited time, gift money
    (C + "/coinx2", "Right", "Top"),
    (C + "/*Menu", "Centre", "Middle"),            # the finish panels
    (C + "/*Menu/*", "Centre", "Middle"),          # what is on the pause and game-over dims
    (C + "/*Panel/*", "Centre", "Middle"),         # an offer's box and buttons on its dim
]


# ---------------------------------------------------------------------------------------------
# Scenes


def game_controller(free):
    s = C + "/PauseMenu/Settings"
    ctl = C + "/Controls"
    fields = {
        "type": "GameController",
        "cars": [Res("templates/cars/Car%d" % i) for i in range(CAR_COUNT)],
        "driftCars": [Res("templates/driftCars/DriftCar%d" % i) for i in range(CAR_COUNT)],
        "arabaUretmeNoktasi": [Ref("SpawnPoints/Spawn%d" % k) for k in range(SPAWNS)] if free else [],
        "openvideoCarArr": [Ref("TrialPlaces/Trial%d" % k) for k in range(SPAWNS)] if free else [],
        "levelAc": [Ref("Levels/Level%d" % n) for n in range(LEVELS + 1)],
        # Controls and dashboard.
        "button": Ref(ctl + "/ButtonControls"),
        "tilt": Ref(ctl + "/TiltControls"),
        "steer": Ref(ctl + "/SteerControls"),
        "direksiyon": Ref(ctl + "/SteerControls/steeringWheel"),
        # Top of the screen.
        "reklamGosterText": Ref(C + "/reklamGosterText"),
        "driftScoreText": Ref(C + "/driftScoreText"),
        "ucIkiBirGo": Ref(C + "/ucIkiBirGo"),
        "notimeBtn": Ref(C + "/notimeBtn"),
        "parkingYesil": [Ref(C + "/ParkingYesil/Yesil%d" % k) for k in (1, 2, 3)],
        # Pause and settings.
        "pauseMenu": Ref(C + "/PauseMenu"),
        "freeMoneyButton": Ref(C + "/PauseMenu/FreeMoneyBtn"),
        "musicChechImage": Ref(s + "/MusicBtn/Check"),
        "effectChechImage": Ref(s + "/EffectBtn/Check"),
        "absAcikKapali": Ref(s + "/AbsBtn/Check"),
        "asrAcikKapali": Ref(s + "/AsrBtn/Check"),
        "buttonImage": Ref(s + "/ButtonChoice"),
        "tiltImage": Ref(s + "/TiltChoice"),
        "steerImage": Ref(s + "/SteerChoice"),
        "selectColor": SELECT,
        "nonSelectColor": NON_SELECT,
        "gameSound": Ref("Sound"),
        "gameOverMenu": Ref(C + "/GameOverMenu"),
        # Offers.
        "notimePanel": Ref(C + "/NotimePanel"),
        "CoinX2Panel": Ref(C + "/CoinX2Panel"),
        "nextPanel": Ref(C + "/NextPanel"),
        "repairPanel": Ref(C + "/RepairPanel"),
        "isCarLockPanel": Ref(C + "/CarLockPanel"),
        "geriSayim": sound("Countdown"),
        "coinSound": sound("Coin"),
        "starSounds": [sound("Stars%d" % k) for k in (1, 2, 3)],
        "yolGosterici": Ref("Main Camera/YolGosterici"),
    }
    if free:
        m = C + "/CareerMenu"
        fields.update({
            "trafficAcilis": Ref("TrafficAcilis"),
            "careerMenu": Ref(m),
            "careerTimeKalan": Ref(m + "/careerTimeKalan"),
            "careerKazanilanPara": Ref(m + "/careerKazanilanPara"),
            "yildiz": [Ref(m + "/Yildiz%d" % k) for k in (1, 2, 3)],
            "carpiMoneyButton": Ref(m + "/CarpiMoneyBtn"),
            "coinx2Btn": [Ref(m + "/CoinX2Btn1"), Ref(C + "/PauseMenu/CoinX2Btn2")],
        })
    else:
        m = C + "/ParkFinishMenu"
        fields.update({
            "parkFinishMenu": Ref(m),
            "parkKalanZaman": Ref(m + "/parkKalanZaman"),
            "parkKazanilanPara": Ref(m + "/parkKazanilanPara"),
            "yildiz": [Ref(m + "/Yildiz%d" % k) for k in (1, 2, 3)],
            "carpiMoneyButton": Ref(m + "/CarpiMoneyBtn"),
            "coinx2Btn": [Ref(m + "/CoinX2Btn1"), Ref(m + "/CoinX2Btn2")],
        })
    return obj(GC, [fields, {"type": "AudioSource", "volume": 0.8, "loop": False, "playOnAwake": False}],
               tag="GameController")


# The renderer's fog (towards the sky colour) leaves about a seventh of a house showing at
# 400 m: what is further is not drawn at all, the town's far end fading into the sky.
FAR_CLIP = 450


def main_camera():
    guide = obj("YolGosterici", [mesh("arrow", "GuideArrow")], active=True, position=[0, -0.9, 4.0],
                scale=[0.6, 0.3, 1.2])
    return obj("Main Camera", [{"type": "Camera", "fieldOfView": 60, "farClip": FAR_CLIP},
                               {"type": "CarCamera", "distance": 6, "height": 2.5, "damping": 5},
                               {"type": "CameraManager"}],
               [guide], tag="MainCamera", position=[0, 3, -8])


def music():
    return obj("Sound", [{"type": "AudioSource", "clip": sound("DrivingMusic"), "volume": 0.25, "loop": True,
                          "playOnAwake": True}])


def fps_overlay():
    """The frame-time overlay, off until switched on (FpsHesapla.enabled)."""
    return obj("FpsHesapla", [{"type": "FpsHesapla", "enabled": False}])


def free_scene():
    # The controller comes first: its wake-up switches the traffic part before the lanes wake.
    return {"objects": [main_camera(), game_controller(True), music(), town(), spawn_points(), trial_places(),
                        career_levels(), traffic_lanes(), traffic_cars(), canvas(True), fps_overlay()]}


def parking_scene():
    return {"objects": [main_camera(), game_controller(False), music(), lot(), parking_levels_root(),
                        canvas(False), fps_overlay()]}


# ---------------------------------------------------------------------------------------------
# Car templates


# The content material of each part of a model (make_models.py names the parts): a player's
# brake light glows through materials/BrakeLight, the still cars' tail lamps stay unlit.
PLAYER_PARTS = {"Glass": "Glass", "Trim": "CarTrim", "Lights": "HeadLight", "BrakeLight": "BrakeLight",
                "Tyre": "Tire", "Rim": "Rim"}
STILL_PARTS = {"Glass": "Glass", "Trim": "CarTrim", "Lights": "HeadLight", "BrakeLight": "TailLight",
               "Tyre": "Tire", "Rim": "Rim"}


def model_parts(model, paint, materials, skip=()):
    """A car's model as objects: "Body" (the paint, first), then one object per other part."""
    out = [obj("Body", [mesh(model["mesh"], paint)])]
    for part, kind in model["parts"].items():
        if part not in skip:
            out.append(obj(part, [mesh(kind, materials[part])]))
    return out


def wheel(name, model, place):
    """A wheel the vehicle turns and steers: the tyre on the object, the rim its child."""
    return obj(name, [mesh(model + "#Tyre", "Tire")], [obj("Rim", [mesh(model + "#Rim", "Rim")])],
               position=place)


def car_sounds():
    """The car's own sources, their volumes (and the engine's pitch) set by its controller every
    step. Spatial, and at full volume within 12 m: the chase view hears its car as it is, and
    another car of this template (the trial car) is heard only near it."""
    def source(name, loop):
        return obj(name, [{"type": "AudioSource", "clip": sound(name), "volume": 0, "loop": loop,
                           "playOnAwake": loop, "spatial": True, "minDistance": 12, "maxDistance": 90}])
    return obj("Sounds", [], [source("Engine", True), source("GearShift", False), source("Crash", False),
                              source("Wind", True), source("Squeal", True)], position=[0, 0.6, 0])


def car_template(i, drift):
    name = ("DriftCar%d" if drift else "Car%d") % i
    # Dearer cars pull harder and run faster (less drag); drift cars slide at the rear.
    vehicle = {
        "type": "VehicleController",
        "engineSound": Ref(name + "/Sounds/Engine"),
        "gearShiftSound": Ref(name + "/Sounds/GearShift"),
        "crashSound": Ref(name + "/Sounds/Crash"),
        "windSound": Ref(name + "/Sounds/Wind"),
        "brakeSound": Ref(name + "/Sounds/Squeal"),
        "maxEngineTorque": 380 + 20 * i + (40 if drift else 0),
        "dragCoefficient": round(0.95 - 0.025 * i, 3),
        "frontGrip": 3.2 if drift else 3.0,
        "rearGrip": 2.0 if drift else 3.0,
        "handbrakeGrip": 1.0 if drift else 1.2,
        "maxSteerAngle": 38 if drift else 35,
    }
    # The body, collider and wheel places come from the car's model (tools/make_models.py).
    model = make_models.layout(name)
    body = obj("Chassis", [], model_parts(model, "CarBody%d" % i, PLAYER_PARTS, skip=("BrakeLight",)))
    return {"object": obj(name, [
        {"type": "Rigidbody", "mass": 1150 + 40 * i},
        box_collider(*model["collider"]),
        vehicle,
        {"type": "CarControl", "player": True, "frenIsik": Ref(name + "/BrakeLight")},
    ], [
        body,
        obj("BrakeLight", [mesh(model["parts"]["BrakeLight"], "BrakeLight")]),
    ] + [wheel(w, model["wheel"], model["wheels"][w]) for w in ("WheelFL", "WheelFR", "WheelRL", "WheelRR")] + [
        car_sounds(),
        # Standing in a slot, this box overlaps all four checkpoints; a metre off, not.
        obj("ParkingSensor", [box_collider([1.4, 0.6, 3.2], [0, 0.55, 0])], tag="Parking"),
    ], tag="Player")}


def templates():
    out = {}
    for i in range(CAR_COUNT):
        out["templates/cars/Car%d" % i] = car_template(i, False)
        out["templates/driftCars/DriftCar%d" % i] = car_template(i, True)
    return out


# ---------------------------------------------------------------------------------------------
# Checks and output


def values(node):
    """Every Ref and Res inside a document."""
    if isinstance(node, (Ref, Res)):
        yield node
    elif isinstance(node, dict):
        for v in node.values():
            yield from values(v)
    elif isinstance(node, list):
        for v in node:
            yield from values(v)


def check_file(label_, roots, generated, content):
    errors = []
    for v in values(roots):
        if isinstance(v, Ref):
            hit = find(roots, v.path)
            if not isinstance(hit, dict):
                errors.append("%s: reference %r: %s" % (label_, v.path, "ambiguous" if hit else "no such object"))
        elif v.path not in generated:
            exists = any(os.path.exists(os.path.join(content, v.path + ext)) for ext in (".json", ".png", ".wav"))
            if not exists:
                errors.append("%s: resource %r is neither generated nor in the content folder" % (label_, v.path))
    for p, o in walk({"name": "", "children": roots}):
        names = [c["name"] for c in o.get("children", [])]
        for n in sorted(set(names)):
            if names.count(n) > 1:
                errors.append("%s: two children named %r under %r" % (label_, n, p or "the file"))
    return errors


def corridor(x, z, yaw, length, width):
    """The footprint a car of `width` sweeps driving `length` metres straight ahead from x, z."""
    hx, hz = heading(yaw)
    return rect_corners(x + hx * length / 2, z + hz * length / 2, width, length, yaw)


def check_town():
    errors = []
    statics = static_footprints()

    def clear(what, poly):
        for name, fp in statics:
            if overlap(poly, fp):
                errors.append("%s touches %s" % (what, name))

    for k, (((sx, sz), syaw), ((tx, tz), tyaw)) in enumerate(zip(spawn_poses(), trial_poses())):
        clear("Spawn%d" % k, rect_corners(sx, sz, CAR_WIDTH, CAR_LENGTH, syaw))
        # Full gas from the spawn: 200 m of street ahead, the trial car's box beside it.
        ahead = corridor(sx, sz, syaw, FREE_AHEAD, CAR_WIDTH + 0.4)
        clear("the %g m ahead of Spawn%d" % (FREE_AHEAD, k), ahead)
        body = rect_corners(tx, tz, CAR_WIDTH, CAR_LENGTH, tyaw)
        clear("Trial%d" % k, body)
        if overlap(body, ahead):
            errors.append("the trial car at Trial%d stands in the way ahead of Spawn%d" % (k, k))
        box = rect_corners(tx, tz, TRIAL_BOX[0], TRIAL_BOX[2], tyaw)
        if inside((sx, sz), box) or overlap(box, rect_corners(sx, sz, CAR_WIDTH, CAR_LENGTH, syaw)):
            errors.append("the trial box of Trial%d reaches the car at Spawn%d" % (k, k))
        if not overlap(box, ahead):
            errors.append("the trial box of Trial%d is out of the way of a car leaving Spawn%d" % (k, k))
    spawns = [p for p, _ in spawn_poses()]
    for n, (start, finish, length) in enumerate(career_plan(), start=1):
        (sx, sz), syaw = lane_pose(*start)
        (fx, fz), fyaw = lane_pose(*finish)
        clear("Career level %d start" % n, rect_corners(sx, sz, CAR_WIDTH, CAR_LENGTH, syaw))
        clear("Career level %d finish" % n, rect_corners(fx, fz, CAR_WIDTH, CAR_LENGTH, fyaw))
        if any(math.dist((sx, sz), p) < CAR_LENGTH for p in spawns):
            errors.append("Career level %d starts on a spawn point" % n)
        seconds = 33 if n <= 12 else 26
        if not CAREER_MIN <= length <= CAREER_MAX or length > seconds * TOWN_SPEED:
            errors.append("Career level %d: a route of %.0f m" % (n, length))
        _, nodes = route(start, finish)
        way = [(sx, sz)] + [node_xz(p) for p in nodes] + [(fx, fz)]
        for p, q in zip(way, way[1:]):
            if math.dist(p, q) > 0.1:
                leg = corridor(p[0], p[1], yaw_of(q[0] - p[0], q[1] - p[1]), math.dist(p, q), CAR_WIDTH)
                clear("Career level %d's route" % n, leg)
    lengths = [length for _, _, length in career_plan()]
    if lengths != sorted(lengths):
        errors.append("Career routes do not grow with the level: %s" % lengths)
    return errors


def check_parking():
    errors = []
    if len(PARKING_LEVELS) != LEVELS:
        errors.append("%s holds %d Parking layouts, not %d" % (PARKING_SOURCE, len(PARKING_LEVELS), LEVELS))
    for n, data in enumerate(PARKING_LEVELS, start=1):
        for key in ("start", "slot", "rivals", "obstacles"):
            if key not in data:
                errors.append("Parking level %d has no %r" % (n, key))
        points = [data["start"][:2], data["slot"][:2]] + [r[:2] for r in data["rivals"]] + \
                 [o[:2] for o in data["obstacles"]]
        for x, z in points:
            if abs(x) > LOT_HALF or abs(z) > LOT_HALF:
                errors.append("Parking level %d: (%g, %g) is outside the lot" % (n, x, z))
    return errors


def models():
    """The merged static geometry this generator writes below models/scenery/ (the cars'
    models are make_models.py's, in models/ itself)."""
    return {"Town": town_model(), "Lot": lot_model()}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--content", default=os.path.join(ROOT, "content"), help="content folder to write into")
    args = ap.parse_args()
    try:
        registry = class_registry.load()
    except class_registry.RegistryError as e:
        print("make_driving_scenes: cannot check the scenes against the game's classes: %s" % e, file=sys.stderr)
        return 1

    scenes = {"scenes/Free": free_scene(), "scenes/Parking": parking_scene()}
    for doc in scenes.values():
        interface_art.dress(doc["objects"])
        apply_anchors(doc["objects"], ANCHORS)
    temps = templates()
    generated = set(temps) | {"materials/" + m for m in MATERIALS}
    errors = []
    for path, doc in scenes.items():
        errors += check_file(path, doc["objects"], generated, args.content)
    for path, doc in temps.items():
        errors += check_file(path, [doc["object"]], generated, args.content)
    errors += check_town() + check_parking()
    for path, doc in scenes.items():
        errors += ["%s: label without a table text: %s" % (path, m) for m in lang_table.localize(doc["objects"])]
    for path, doc in scenes.items():
        errors += registry.check(path, doc["objects"])
    for path, doc in temps.items():
        errors += registry.check(path, [doc["object"]])
    if errors:
        for e in errors:
            print("make_driving_scenes: " + e, file=sys.stderr)
        return 1
    for name, data in MATERIALS.items():
        write_json(os.path.join(args.content, "materials", name + ".json"), data)
    for name, model in models().items():
        path = os.path.join(args.content, "models", "scenery", name + ".glb")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(model.glb(name))
    os.makedirs(os.path.join(args.content, "textures"), exist_ok=True)
    with open(os.path.join(args.content, "textures", "Town.png"), "wb") as f:
        f.write(png.encode(*window_texture()))
    for path, doc in temps.items():
        write_json(os.path.join(args.content, path + ".json"), encode(doc))
    for path, doc in scenes.items():
        write_json(os.path.join(args.content, path + ".json"), encode(doc))
    lang_table.write(args.content)
    faults = class_registry.check_content(args.content)
    for f in faults:
        print("%s: the game refuses what was written: %s" % ("make_driving_scenes", f), file=sys.stderr)
    if faults:
        return 1
    print("wrote scenes/Free.json, scenes/Parking.json (Parking layouts from %s), %d car templates, "
          "%d materials" % (PARKING_SOURCE, len(temps), len(MATERIALS)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
