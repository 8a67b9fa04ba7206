"""The 24 Career layouts of the Free scene: a start on a cross street, a finish further on,
and the crossings of the way between, longer with every level."""

import math

from driving_blocks import (CAR_LENGTH, CAR_WIDTH, box_collider, corridor, mesh, obj, placed, rect_corners,
                            yaw_of)
from game_data import LEVELS
from town_plan import grid_edges, lane_pose, node_xz, spawn_poses, touches

# Career: levels 1-12 have 33 s, 13-24 have 26 s; a car averages about 15 m/s in town.
CAREER_MIN, CAREER_MAX = 120.0, 320.0
TOWN_SPEED = 15.0


def ring_edge(a, b):
    """Whether a road piece lies on one of the two rings (100 m and 300 m round the middle):
    the Career starts keep to the streets between them."""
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
    """Start places on the cross streets off the rings, both directions, mid-block and clear
    of the spawn points."""
    out = []
    for a, b in grid_edges():
        if ring_edge(a, b):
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


def check_career(statics):
    errors = []
    spawns = [p for p, _ in spawn_poses()]
    for n, (start, finish, length) in enumerate(career_plan(), start=1):
        (sx, sz), syaw = lane_pose(*start)
        (fx, fz), fyaw = lane_pose(*finish)
        errors += touches("Career level %d start" % n, rect_corners(sx, sz, CAR_WIDTH, CAR_LENGTH, syaw), statics)
        errors += touches("Career level %d finish" % n, rect_corners(fx, fz, CAR_WIDTH, CAR_LENGTH, fyaw), statics)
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
                errors += touches("Career level %d's route" % n, leg, statics)
    lengths = [length for _, _, length in career_plan()]
    if lengths != sorted(lengths):
        errors.append("Career routes do not grow with the level: %s" % lengths)
    return errors
