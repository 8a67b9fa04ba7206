#!/usr/bin/env python3
"""Checks the parking layouts in tools/parking_levels.py while they are being designed.

    python3 tools/check_parking_levels.py [--show] [LEVEL ...]

For each level (all by default) it checks the layout rules: start and slot inside the lot
with a 1 m margin to the walls; the car at its start and the parked car clear of every rival
and obstacle; the painted slot clear of them too, so the gap next to a rival is never
narrower than the slot; no rival overlapping another rival or an obstacle; start and slot
headings a multiple of 10 degrees apart (the search turns in 10-degree steps). Then it
searches a path for the car from its start to the slot: forward and reverse steps, straight
or on the tightest turning circle, each step checked against the walls, rivals and
obstacles. It prints the path length per level (with --show also the path's runs) and exits
non-zero when a rule fails or a path is longer than a layout may ask for (65 m).

The search is the one the game's content test runs on the generated Parking scene
(tests/content/ParkingLevelsTest.cpp); keep the two in step.
"""

import heapq
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import parking_levels  # noqa: E402

CAR_WIDTH = 2.0
CAR_LENGTH = 4.5
MARGIN = 0.15  # clearance kept on every side of the car
TURN_RADIUS = 5.5
HEADING_STEP = math.radians(10)
STEP = TURN_RADIUS * HEADING_STEP  # an arc step turns exactly one heading bin
CELL = 0.25
ROAD_CELL = 0.5
SWITCH_PENALTY = 2.0  # search cost of changing between forward and reverse (not path length)
GOAL_DISTANCE = 0.4
GOAL_HEADING = math.radians(8)
DOCK_REACH = 6.0  # furthest straight run onto the slot's axis tried as the last move
# The content test allows the way a car covers in 15 of the level's 20 s at a parking pace of
# 5 m/s (75 m); a layout here may ask for less, to leave that some room.
DESIGN_LENGTH = 65.0
LOT_HALF = 40.0
WALL_MARGIN = 1.0
OBSTACLE_HEIGHT = 1.2
MAX_EXPANSIONS = 400000


def box(x, z, sx, sz, yaw_deg):
    """Corners of a yawed rectangle (centre x, z; size sx across, sz along)."""
    a = math.radians(yaw_deg)
    fx, fz = math.sin(a), math.cos(a)  # forward
    rx, rz = fz, -fx  # right
    hx, hz = sx / 2, sz / 2
    return [(x + rx * i * hx + fx * j * hz, z + rz * i * hx + fz * j * hz)
            for i, j in ((-1, -1), (1, -1), (1, 1), (-1, 1))]


def axes(poly):
    out = []
    for i in range(len(poly)):
        (x0, z0), (x1, z1) = poly[i], poly[(i + 1) % len(poly)]
        ex, ez = x1 - x0, z1 - z0
        n = math.hypot(ex, ez)
        if n > 1e-9:
            out.append((-ez / n, ex / n))
    return out


class Shape:
    def __init__(self, poly):
        self.poly = poly
        self.axes = axes(poly)
        self.cx = sum(p[0] for p in poly) / len(poly)
        self.cz = sum(p[1] for p in poly) / len(poly)
        self.r = max(math.hypot(p[0] - self.cx, p[1] - self.cz) for p in poly)


def overlap(a, b):
    """Separating axis test of two convex polygons (touching counts as apart)."""
    if math.hypot(a.cx - b.cx, a.cz - b.cz) >= a.r + b.r:
        return False
    for ax, az in a.axes + b.axes:
        pa = [ax * x + az * z for x, z in a.poly]
        pb = [ax * x + az * z for x, z in b.poly]
        if max(pa) <= min(pb) or max(pb) <= min(pa):
            return False
    return True


def car_shape(x, z, h, margin=MARGIN):
    return Shape(box(x, z, CAR_WIDTH + 2 * margin, CAR_LENGTH + 2 * margin, math.degrees(h)))


def level_obstacles(level):
    shapes = []
    for x, z, yaw in level["rivals"]:
        shapes.append(("rival", Shape(box(x, z, CAR_WIDTH, CAR_LENGTH, yaw))))
    for x, z, sx, sz, yaw in level["obstacles"]:
        shapes.append(("obstacle", Shape(box(x, z, sx, sz, yaw))))
    t = 1.0
    for x, z, sx, sz in ((0, LOT_HALF + t / 2, 2 * LOT_HALF + 2 * t, t),
                         (0, -LOT_HALF - t / 2, 2 * LOT_HALF + 2 * t, t),
                         (LOT_HALF + t / 2, 0, t, 2 * LOT_HALF),
                         (-LOT_HALF - t / 2, 0, t, 2 * LOT_HALF)):
        shapes.append(("wall", Shape(box(x, z, sx, sz, 0))))
    return shapes


def wrap(a):
    return (a + math.pi) % (2 * math.pi) - math.pi


def move(x, z, h, ds, curvature):
    if curvature == 0:
        return x + math.sin(h) * ds, z + math.cos(h) * ds, h
    h1 = h + curvature * ds
    return (x + (math.cos(h) - math.cos(h1)) / curvature,
            z + (math.sin(h1) - math.sin(h)) / curvature, h1)


def clear(x, z, h, shapes):
    c = car_shape(x, z, h)
    return not any(overlap(c, s) for s in shapes)


def segment_clear(x, z, h, ds, curvature, shapes, samples):
    for i in range(1, samples + 1):
        px, pz, ph = move(x, z, h, ds * i / samples, curvature)
        if not clear(px, pz, ph, shapes):
            return False
    return True


def point_distance(shape, x, z):
    """Distance from a point to a convex polygon (0 inside)."""
    best = math.inf
    inside = True
    poly = shape.poly
    for i in range(len(poly)):
        (x0, z0), (x1, z1) = poly[i], poly[(i + 1) % len(poly)]
        ex, ez = x1 - x0, z1 - z0
        if ex * (z - z0) - ez * (x - x0) < 0:
            inside = False
        t = max(0.0, min(1.0, ((x - x0) * ex + (z - z0) * ez) / (ex * ex + ez * ez)))
        best = min(best, math.hypot(x0 + t * ex - x, z0 + t * ez - z))
    return 0.0 if inside else best


class RoadMap:
    """Distances to the goal over a grid of the ground, round the obstacles: the search's
    estimate of the way still to go. A cell is blocked when the car's centre cannot be there
    (an obstacle closer than half the car's width, less the cell's own reach)."""

    def __init__(self, start, goal, shapes):
        xs = [p[0] for s in shapes for p in s.poly] + [start[0], goal[0]]
        zs = [p[1] for s in shapes for p in s.poly] + [start[1], goal[1]]
        pad = 6.0
        self.x0, self.z0 = min(xs) - pad, min(zs) - pad
        self.nx = int((max(xs) + pad - self.x0) / ROAD_CELL) + 1
        self.nz = int((max(zs) + pad - self.z0) / ROAD_CELL) + 1
        reach = CAR_WIDTH / 2 + MARGIN - ROAD_CELL * math.sqrt(0.5)
        blocked = bytearray(self.nx * self.nz)
        for s in shapes:
            xa, xb = min(p[0] for p in s.poly) - reach, max(p[0] for p in s.poly) + reach
            za, zb = min(p[1] for p in s.poly) - reach, max(p[1] for p in s.poly) + reach
            for i in range(max(0, self.cell_x(xa)), min(self.nx, self.cell_x(xb) + 1)):
                for j in range(max(0, self.cell_z(za)), min(self.nz, self.cell_z(zb) + 1)):
                    cx, cz = self.x0 + i * ROAD_CELL, self.z0 + j * ROAD_CELL
                    if point_distance(s, cx, cz) < reach:
                        blocked[i * self.nz + j] = 1
        self.dist = [math.inf] * (self.nx * self.nz)
        gi, gj = self.cell_x(goal[0]), self.cell_z(goal[1])
        self.dist[gi * self.nz + gj] = 0.0
        heap = [(0.0, gi, gj)]
        steps = [(di, dj, ROAD_CELL * math.hypot(di, dj))
                 for di in (-1, 0, 1) for dj in (-1, 0, 1) if di or dj]
        while heap:
            d, i, j = heapq.heappop(heap)
            if d > self.dist[i * self.nz + j]:
                continue
            for di, dj, c in steps:
                a, b = i + di, j + dj
                if 0 <= a < self.nx and 0 <= b < self.nz and not blocked[a * self.nz + b]:
                    if d + c < self.dist[a * self.nz + b]:
                        self.dist[a * self.nz + b] = d + c
                        heapq.heappush(heap, (d + c, a, b))

    def cell_x(self, x):
        return int(round((x - self.x0) / ROAD_CELL))

    def cell_z(self, z):
        return int(round((z - self.z0) / ROAD_CELL))

    def estimate(self, x, z, gx, gz):
        i, j = self.cell_x(x), self.cell_z(z)
        straight = math.hypot(gx - x, gz - z)
        if 0 <= i < self.nx and 0 <= j < self.nz:
            return max(straight, self.dist[i * self.nz + j] - ROAD_CELL)
        return straight


def search(start, goal, shapes):
    """(path length, steps) from start to goal (x, z, heading radians), or None; a step is
    (1 forward / -1 reverse, 1 right / -1 left / 0 straight, length).

    Either nose direction counts as parked: the slot's checkpoints are symmetric."""
    sx, sz, sh = start
    gx, gz, gh = goal
    goal_headings = (gh, gh + math.pi)
    motions = [(d, k) for d in (1, -1) for k in (0, 1, -1)]
    moves = [None]  # per pushed entry: (previous entry, what the step was)
    roads = RoadMap(start, goal, shapes)
    open_ = [(roads.estimate(sx, sz, gx, gz), 0.0, 0.0, sx, sz, sh, 0, False, 0)]
    seen = set()
    tick = 0
    while open_:
        f, g, length, x, z, h, last, done, me = heapq.heappop(open_)
        if done:
            steps = []
            while moves[me]:
                me, step = moves[me]
                steps.append(step)
            search.expansions = tick
            return length, steps[::-1]
        key = (round(x / CELL), round(z / CELL), round(wrap(h - sh) / HEADING_STEP) % 36, last)
        if key in seen:
            continue
        seen.add(key)
        tick += 1
        if tick > MAX_EXPANSIONS:
            return None
        # The last move: straight along the car's axis onto the slot.
        for target in goal_headings:
            if abs(wrap(h - target)) > GOAL_HEADING:
                continue
            fx, fz = math.sin(h), math.cos(h)
            lon = (gx - x) * fx + (gz - z) * fz
            lat = (gx - x) * fz - (gz - z) * fx
            if abs(lat) > GOAL_DISTANCE or abs(lon) > DOCK_REACH:
                continue
            d = 1 if lon >= 0 else -1
            if abs(lon) > 1e-6 and not segment_clear(x, z, h, lon, 0, shapes,
                                                     max(1, math.ceil(abs(lon) / 0.25))):
                continue
            cost = g + abs(lon) + (SWITCH_PENALTY if last and d != last and abs(lon) > 0.05 else 0)
            moves.append((me, (d, 0, abs(lon))))
            heapq.heappush(open_, (cost, cost, length + abs(lon), gx, gz, h, d, True,
                                   len(moves) - 1))
        for d, k in motions:
            curvature = k / TURN_RADIUS
            ds = d * STEP
            if not segment_clear(x, z, h, ds, curvature, shapes, 4):
                continue
            nx, nz, nh = move(x, z, h, ds, curvature)
            ng = g + STEP + (SWITCH_PENALTY if last and d != last else 0)
            moves.append((me, (d, k, STEP)))
            heapq.heappush(open_, (ng + roads.estimate(nx, nz, gx, gz), ng, length + STEP, nx, nz,
                                   nh, d, False, len(moves) - 1))
    return None


def check(n, level):
    faults = []
    sx, sz, syaw = level["start"]
    gx, gz, gyaw = level["slot"]
    lim = LOT_HALF - WALL_MARGIN
    shapes = level_obstacles(level)
    solid = [s for kind, s in shapes if kind != "wall"]
    for kind, s in shapes:
        if kind != "wall" and any(abs(c) > lim for p in s.poly for c in p):
            faults.append(f"a {kind} reaches past the wall margin")
    if abs((gyaw - syaw) / 10 - round((gyaw - syaw) / 10)) > 1e-6:
        faults.append("start and slot headings differ by other than a multiple of 10 degrees")
    rivals = [s for kind, s in shapes if kind == "rival"]
    for i, r in enumerate(rivals):
        if any(overlap(r, s) for s in solid if s is not r):
            faults.append(f"rival {i + 1} overlaps another rival or an obstacle")
    for what, (x, z, yaw) in (("start", level["start"]), ("slot", level["slot"])):
        if any(abs(c) > lim for p in car_shape(x, z, math.radians(yaw), 0).poly for c in p):
            faults.append(f"the car at its {what} reaches past the wall margin")
        if any(overlap(car_shape(x, z, math.radians(yaw), 0), s) for s in solid):
            faults.append(f"the car at its {what} overlaps a rival or obstacle")
    slot = Shape(box(gx, gz, parking_levels.SLOT_WIDTH, parking_levels.SLOT_LENGTH, gyaw))
    if any(overlap(slot, s) for s in solid):
        faults.append("the painted slot overlaps a rival or obstacle")
    if not faults:
        found = search((sx, sz, math.radians(syaw)), (gx, gz, math.radians(gyaw)),
                        [s for _, s in shapes])
        length, steps = found if found else (None, [])
        if length is None:
            faults.append("no path to the slot")
        elif length > DESIGN_LENGTH:
            faults.append(f"path {length:.1f} m, longer than {DESIGN_LENGTH:.0f} m")
        else:
            return length, steps, faults
    return None, [], faults


def describe(steps):
    """The path in runs: "F 6.0 straight, F 8.6 left, R 3.0 straight"."""
    runs = []
    for d, k, length in steps:
        name = ("F " if d > 0 else "R ", {0: "straight", 1: "right", -1: "left"}[k])
        if runs and runs[-1][0] == name:
            runs[-1][1] += length
        else:
            runs.append([name, length])
    return ", ".join(f"{n[0]}{l:.1f} {n[1]}" for n, l in runs)


def main(argv):
    show = "--show" in argv
    wanted = [int(a) for a in argv if a != "--show"] or range(1, len(parking_levels.LEVELS) + 1)
    bad = 0
    if len(parking_levels.LEVELS) != 24:
        print(f"{len(parking_levels.LEVELS)} levels, expected 24")
        bad += 1
    for n in wanted:
        level = parking_levels.LEVELS[n - 1]
        length, steps, faults = check(n, level)
        desc = f"{len(level['rivals'])} rivals, {len(level['obstacles'])} obstacles"
        if faults:
            bad += 1
            print(f"Level{n}: FAIL ({desc}): " + "; ".join(faults))
        else:
            print(f"Level{n}: {length:5.1f} m ({desc}; {search.expansions} poses searched)")
            if show:
                print("    " + describe(steps))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
