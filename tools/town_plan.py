"""The town of the Free scene: its streets, houses, parks and props, the solids a car meets,
and the spawn points and trial cars on its cross streets."""

import math

from driving_blocks import (CAR_LENGTH, CAR_WIDTH, corridor, inside, obj, overlap, placed, rect_corners,
                            yaw_of)

TRIAL_BOX = (5.0, 2.0, 8.0)  # the Free trial car's trigger, in its own frame

# The town: seven streets each way, 100 m apart, six by six blocks; the outermost streets are
# the ring road round it, 600 m across.
GRID = [-300.0, -200.0, -100.0, 0.0, 100.0, 200.0, 300.0]
ROAD_HALF = 7.0  # a road is 14 m wide: one 7 m lane each way
LANE = 3.5  # lane centre from the road centre line, on the right of the driving direction
SIDEWALK = 4.0  # the pavement, between the road edge and the houses
TOWN_WALL = 335.0  # past the ring's pavement, a grass verge, then the wall
PARKS = [(2, 3), (3, 2), (0, 5), (5, 0)]  # blocks (x, z index) that are parks, not houses

FLOOR = 3.4  # metres a storey
FACADES = ["Facade0", "Facade1", "Facade2"]  # the houses' wall colours (parts of the town's look)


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
# A tree's leaves are a solid only cameras meet (cars drive under and through them): a box inside
# its lower tier, from where the leaves begin to where the upper tier starts, so that a chase view
# swinging over the pavement stops in front of the tree instead of inside it.
CANOPY_HALF = 1.3


def tree_height(seed):
    """Metres from the ground to a tree's tip (town_look draws it)."""
    return 5.0 + 2.0 * hashed(seed, 7)


def canopy_boxes():
    """(name, x0, z0, x1, z1, y0, y1) of every tree's leaves."""
    out = []
    for k, (kind, x, z, _) in enumerate(pavement_props()):
        if kind == "tree":
            h = tree_height(k)
            out.append(("Canopy%d" % k, x - CANOPY_HALF, z - CANOPY_HALF, x + CANOPY_HALF, z + CANOPY_HALF,
                        h * 0.3, h * 0.75))
    return out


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


# Spawn points: on the town's cross streets off the rings, mid-block, each facing
# along its street with its whole length ahead. (from node, towards node, metres from the node).
SPAWNS_AT = [((3, 0), (3, 1), 40.0), ((3, 6), (3, 5), 40.0), ((0, 3), (1, 3), 40.0), ((6, 3), (5, 3), 40.0),
             ((5, 1), (5, 2), 40.0), ((1, 5), (1, 4), 40.0), ((5, 5), (4, 5), 40.0), ((1, 1), (2, 1), 40.0)]
# The trial car stands this far ahead of the spawn, parked at the far kerb across the street,
# facing the other way as a car parked on that side does: in view ahead on the left, a car
# to drive over to, while a car going straight on from the spawn passes its offer box (5 m
# wide) well clear (TRIAL_CLEAR).
TRIAL_AHEAD = 22.0
TRIAL_KERB = 0.4  # metres between the kerb and the parked car's side
TRIAL_SIDE = -(LANE + ROAD_HALF - TRIAL_KERB - CAR_WIDTH / 2)  # metres right of the spawn's lane
TRIAL_CLEAR = 3.0  # metres at least between the offer box and a car driving straight on
FREE_AHEAD = 200.0  # metres of straight street every spawn has ahead


def spawn_poses():
    return [lane_pose(a, b, s) for a, b, s in SPAWNS_AT]


def trial_poses():
    out = []
    for a, b, s in SPAWNS_AT:
        place, yaw = lane_pose(a, b, s + TRIAL_AHEAD, TRIAL_SIDE)
        turned = yaw + 180.0
        out.append((place, turned - 360.0 if turned > 180.0 else turned))
    return out


def spawn_points():
    kids = [placed("Spawn%d" % k, [x, 0, z], yaw) for k, ((x, z), yaw) in enumerate(spawn_poses())]
    return obj("SpawnPoints", [], kids)


def trial_places():
    kids = [placed("Trial%d" % k, [x, 0, z], yaw) for k, ((x, z), yaw) in enumerate(trial_poses())]
    return obj("TrialPlaces", [], kids)


def touches(what, poly, statics):
    """What a footprint overlaps among the town's solids (name, footprint), as faults."""
    return ["%s touches %s" % (what, name) for name, fp in statics if overlap(poly, fp)]


def check_spawns(statics):
    errors = []
    for k, (((sx, sz), syaw), ((tx, tz), tyaw)) in enumerate(zip(spawn_poses(), trial_poses())):
        errors += touches("Spawn%d" % k, rect_corners(sx, sz, CAR_WIDTH, CAR_LENGTH, syaw), statics)
        # Full gas from the spawn: 200 m of street ahead, the trial car's box beside it.
        ahead = corridor(sx, sz, syaw, FREE_AHEAD, CAR_WIDTH + 0.4)
        errors += touches("the %g m ahead of Spawn%d" % (FREE_AHEAD, k), ahead, statics)
        body = rect_corners(tx, tz, CAR_WIDTH, CAR_LENGTH, tyaw)
        errors += touches("Trial%d" % k, body, statics)
        if overlap(body, ahead):
            errors.append("the trial car at Trial%d stands in the way ahead of Spawn%d" % (k, k))
        box = rect_corners(tx, tz, TRIAL_BOX[0], TRIAL_BOX[2], tyaw)
        if inside((sx, sz), box) or overlap(box, rect_corners(sx, sz, CAR_WIDTH, CAR_LENGTH, syaw)):
            errors.append("the trial box of Trial%d reaches the car at Spawn%d" % (k, k))
        # Beside the way, not on it: going straight on from the spawn never meets the offer.
        if overlap(box, corridor(sx, sz, syaw, FREE_AHEAD, CAR_WIDTH + 2 * TRIAL_CLEAR)):
            errors.append("the trial box of Trial%d is within %g m of the way straight ahead of Spawn%d"
                          % (k, TRIAL_CLEAR, k))
        # The drift car's plate is solid: it must not push against the pavement's trees and posts.
        errors += touches("the trial box of Trial%d" % k, box, statics)
    return errors
