"""The 24 Career layouts of the Free scene: a start on a cross street, a finish further on, the
crossings of the way between with an arrow and a sign at each that show the way on, and the
time a player takes to drive it, which the level's clock must leave room for."""

import math

from driving_blocks import (CAR_LENGTH, CAR_WIDTH, box_collider, corridor, mesh, obj, placed, rect_corners,
                            yaw_of)
from game_data import LEVELS
from traffic import AMBER, CROSS, GREEN, RED
from town_plan import (GRID, LANE, ROAD_HALF, SIDEWALK, TOWN_WALL, grid_edges, lane_pose, node_xz, spawn_poses,
                       touches)


# The Career clock: levels 1-12 have 33 s, 13-24 have 26 s (the driving controller sets it).
def clock(n):
    return 33.0 if n <= 12 else 26.0


# A player's drive through town, the yardstick every route is measured with: full gas from the
# start up to 60 km/h, down to 25 km/h for a turn (braking at 4 m/s^2), through the crossings
# where the way goes straight on without slowing, stopping at a light that is not green when the
# car comes to it and waiting for its green and the queue before it to move off. `drive_time` is
# its time; tests/content/CareerRoutesTest.cpp drives every route so with the game's first car in the
# traffic and checks that the finish comes with at least MARGIN seconds on the clock.
CRUISE = 60 / 3.6  # m/s
TURN = 25 / 3.6
# m/s^2 from a standstill up to CRUISE, on the average: a little under the city car's pull
# (0-100 km/h in 11 s, harder low down), for its gear changes and the traffic.
GAS = 2.6
BRAKE = 4.0
MARGIN = 5.0  # seconds a player at that pace has left at the finish, at least
# What the plan keeps over MARGIN by its own reckoning: the real car meets traffic and cuts the
# corners its own way.
SPARE = 4.0

MIN_WAY = 110.0  # metres of the way at least: on greens all the way it still takes a while

# The lights: the cycle starts with the scene; "GO!" comes GO_AT seconds later. A car stopped
# at a red light moves off QUEUE seconds after its green (the cars queued before it go first).
GO_AT = 2.4
QUEUE = 3.0
CYCLE = GREEN + AMBER + RED

# The drive at that pace, by level: a short one on the first, longer and longer up to the seconds
# that leave LEFT_LAST on the clock; the 26 s levels start again shorter and end the same way.
FIRST_DRIVE = {33.0: 11.0, 26.0: 14.0}
LEFT_LAST = MARGIN + SPARE + 1.0  # the plan takes a way within a second of its target

# The finish: a trigger across the whole street and beyond, from the houses on one side to those on
# the other, or on the ring to the town wall across its grass verge, so that a car meets it on
# either side of the road, overtaking on the pavement or cutting over the verge; and deep along the
# road: a car in it for at least a few physics steps at any speed it can reach (at 200 km/h a car
# moves 1.1 m a 0.02 s step; the trigger and a car's 4 m body overlap over 12 m of its way). The
# gate drawn over it spans the street and its pavements.
FINISH_WIDTH = 2 * (TOWN_WALL - GRID[-1])
GATE_WIDTH = 2 * (ROAD_HALF + SIDEWALK)
FINISH_DEPTH = 8.0
FINISH_HEIGHT = 3.0

# The markers of the way at its crossings (no collider: cars drive over and under them).
ARROW_SIZE = [3.0, 0.4, 5.0]  # the flat arrow on the road in the lane the way goes on in
SIGN_SIZE = [2.4, 0.4, 4.0]  # the sign over the crossing's middle: 2.4 m tall, 4 m along
SIGN_HEIGHT = 5.5  # metres from the road to the middle of the sign, over the traffic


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


def shortest_from(start, back):
    """Road distance and the previous node on the way, from a grid node to every node, for a car
    that reached `start` coming from `back` (it does not turn round there)."""
    if (start, back) in _SHORTEST:
        return _SHORTEST[(start, back)]
    adj = graph()
    dist, prev = {start: 0.0}, {start: back}
    todo = [start]
    while todo:
        todo.sort(key=lambda n: (dist[n], n))
        n = todo.pop(0)
        for m, d in adj[n]:
            if m == prev[n]:
                continue  # no turning round in a crossing
            if dist[n] + d < dist.get(m, math.inf) - 1e-9:
                dist[m] = dist[n] + d
                prev[m] = n
                todo.append(m)
    _SHORTEST[(start, back)] = (dist, prev)
    return dist, prev


def route(start, finish):
    """(metres, the grid nodes passed) along the roads from a start (a, b, s: facing b, s metres
    past a) to a finish (c, d, f), never turning round; None when there is no such way."""
    a, b, s = start
    c, d, f = finish
    length = math.dist(node_xz(a), node_xz(b))
    if (a, b) == (c, d) and f > s:
        return f - s, []
    dist, prev = shortest_from(b, a)
    edge = math.dist(node_xz(c), node_xz(d))
    # Into the finish's road piece at c (driving towards d) or at d (towards c), not from the
    # crossing the car has just come through on that piece.
    ways = []
    if c in dist and prev[c] != d:
        ways.append((dist[c] + f, c))
    if d in dist and prev[d] != c:
        ways.append((dist[d] + edge - f, d))
    if not ways:
        return None
    metres, end = min(ways)
    nodes = [end]
    while nodes[-1] != b:
        nodes.append(prev[nodes[-1]])
    return length - s + metres, list(reversed(nodes))


def finish_pose(start, finish):
    """The finish (a, b, s) in the lane the way arrives in: a car reaches it driving towards b."""
    c, d, f = finish
    _, nodes = route(start, finish)
    if not nodes or nodes[-1] == c:
        return c, d, f
    return d, c, math.dist(node_xz(c), node_xz(d)) - f


def way_points(start, finish):
    """The way as a car drives it, (x, z) points: the start in its lane, the middle of every
    crossing passed, the finish in its lane."""
    (sx, sz), _ = lane_pose(*start)
    (fx, fz), _ = lane_pose(*finish_pose(start, finish))
    _, nodes = route(start, finish)
    return [(sx, sz)] + [node_xz(p) for p in nodes] + [(fx, fz)]


def turn_at(before, at, after):
    """How the way goes on at a crossing: "left", "right" or "straight"."""
    ux, uz = at[0] - before[0], at[1] - before[1]
    wx, wz = after[0] - at[0], after[1] - at[1]
    cross = ux * wz - uz * wx  # y of u x w: positive turns left (y up, x east, z north)
    # (The first and the last leg run from a lane to a crossing's middle: a little askew.)
    if abs(cross) < 0.5 * math.hypot(ux, uz) * math.hypot(wx, wz):
        return "straight"
    return "left" if cross > 0 else "right"


def drive_legs(start, finish):
    """The drive in legs: (metres, what the way does at the leg's end: "left", "right",
    "straight" or "finish"). A script that drives a route by keys goes by these."""
    way = way_points(start, finish)
    legs = []
    for k in range(1, len(way)):
        end = "finish" if k == len(way) - 1 else turn_at(way[k - 1], way[k], way[k + 1])
        legs.append((math.dist(way[k - 1], way[k]), end))
    return legs


def leg_time(length, v0, v1):
    """Seconds over `length` metres from v0 to v1 (m/s), at full gas up to CRUISE and braking
    to v1 in time; also the speed reached at the end (v1, or less when the leg is too short to
    get there)."""
    v1 = min(v1, math.sqrt(v0 * v0 + 2 * GAS * length))
    peak = min(CRUISE, math.sqrt((2 * GAS * BRAKE * length + BRAKE * v0 * v0 + GAS * v1 * v1) / (GAS + BRAKE)))
    up = (peak * peak - v0 * v0) / (2 * GAS)
    down = (peak * peak - v1 * v1) / (2 * BRAKE)
    return (peak - v0) / GAS + (peak - v1) / BRAKE + max(0.0, length - up - down) / peak, v1


def light_offset(before, at):
    """Seconds into its cycle at the scene's start of the light a car coming from `before` meets
    at the crossing `at`, or None when the crossing has no lights (tools/traffic.py's phases)."""
    if at[0] not in CROSS or at[1] not in CROSS:
        return None
    i, j = CROSS.index(at[0]) + 1, CROSS.index(at[1]) + 1
    along_z = (3.0 * i + 7.0 * j) % CYCLE
    if abs(at[0] - before[0]) < abs(at[1] - before[1]):
        return along_z  # coming along z: the north and south ways
    return (along_z + GREEN + AMBER + 1.0) % CYCLE


def drive_time(start, finish):
    """Seconds a player at the pace above takes from "GO!" to the finish."""
    way = way_points(start, finish)
    t, v = 0.0, 0.0
    for k, (length, end) in enumerate(drive_legs(start, finish), start=1):
        offset = light_offset(way[k - 1], way[k]) if end != "finish" else None
        if offset is not None:
            # Where it stops, if it must: near enough the crossing's middle.
            dt, arrive = leg_time(length, v, TURN if end in ("left", "right") else CRUISE)
            phase = (GO_AT + t + dt + offset) % CYCLE
            if phase >= GREEN:
                dt, _ = leg_time(length, v, 0.0)
                phase = (GO_AT + t + dt + offset) % CYCLE
                wait = CYCLE - phase + QUEUE if phase >= GREEN else 0.0
                t += dt + wait
                v = 0.0
                continue
            t, v = t + dt, arrive
            continue
        dt, v = leg_time(length, v, TURN if end in ("left", "right") else CRUISE)
        t += dt
    return t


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


def target_drive(n):
    """The seconds the drive of level n takes at the pace above."""
    first = 1 if n <= 12 else 13
    share = (n - first) / 11.0
    shortest, longest = FIRST_DRIVE[clock(n)], clock(n) - LEFT_LAST
    return shortest + (longest - shortest) * share


def career_plan():
    """(start, finish, route metres, drive seconds) of every level, level 1 first."""
    starts = career_starts()
    finishes = career_finishes()
    spawns = [p for p, _ in spawn_poses()]
    plan = []
    for n in range(1, LEVELS + 1):
        target = target_drive(n)
        best = None
        # The first start (in a turn that moves round the town) with a finish near the target.
        for k in range(len(starts)):
            start = starts[(n * 37 + k * 11) % len(starts)]
            if any(math.dist(lane_pose(*start)[0], p) < 3 * CAR_LENGTH for p in spawns):
                continue
            if any(start == s for s, _, _, _ in plan):
                continue
            for fin in finishes:
                if fin[:2] in (start[:2], start[1::-1]):
                    continue  # a way round the town, not along the start's own road piece
                way = route(start, fin)
                if way is None or all(t == "straight" for _, t in drive_legs(start, fin)[:-1]):
                    continue  # a turn at least: the way is not the street the car stands in
                if way[0] < MIN_WAY:
                    continue  # a drive worth the name, whatever the lights show
                if any(max(abs(c) for c in node_xz(p)) >= GRID[-1] for p in way[1]):
                    continue  # off the ring, where the traffic off the cross streets queues to join it
                t = drive_time(start, fin)
                if abs(t - target) > 1.0:
                    continue
                if best is None or abs(t - target) < abs(best[3] - target):
                    best = (start, fin, way[0], t)
            if best:
                break
        assert best, "no Career route for level %d" % n
        plan.append(best)
    return plan


def way_marks(k, before, at, after):
    """The crossing `at` of the way, facing the way on (its yaw), with an arrow on the road in
    the lane the way goes on in, and a sign over the crossing's middle, turned to the car coming
    from `before`: an arrow pointing the way to turn, or up for straight on."""
    turn = turn_at(before, at, after)
    arrow = obj("Arrow", [mesh("arrow", "GuideArrow", shadows=False)], position=[LANE, 0.03, 0],
                scale=ARROW_SIZE)
    if turn == "straight":
        # The arrow pointing up, its face to the car (the car comes along the crossing's -z).
        sign = obj("Sign", [mesh("arrow", "GuideArrow", shadows=False)], position=[0, SIGN_HEIGHT, 0],
                   rotation=[-90, 0, 0], scale=[SIGN_SIZE[0], SIGN_SIZE[1], SIGN_SIZE[0]])
    else:
        # On its side: pointing along the way on, its face to the car coming from the side.
        sign = obj("Sign", [mesh("arrow", "GuideArrow", shadows=False)], position=[0, SIGN_HEIGHT, 0],
                   rotation=[0, 0, 90], scale=SIGN_SIZE)
    yaw = yaw_of(after[0] - at[0], after[1] - at[1])
    return placed("Point%d" % k, [at[0], 0, at[1]], yaw, children=[arrow, sign])


def career_level(n, start, finish):
    (sx, sz), syaw = lane_pose(*start)
    (fx, fz), fyaw = lane_pose(*finish_pose(start, finish))
    # The finish as the driver sees it: a glowing gate across the street, a beam of light above
    # it seen over the roofs. The point itself (what the route guide points at) is in the lane the
    # way arrives in; the trigger and the gate stand across the street's middle, to its left.
    across = -LANE  # the street's middle, from the lane
    marker = obj("Marker", [mesh("box", "FinishMarker")], position=[across, FINISH_HEIGHT / 2, 0],
                 scale=[GATE_WIDTH, FINISH_HEIGHT, 1.5])
    beacon = obj("Beacon", [mesh("box", "FinishBeacon")], position=[0, 30, 0], scale=[1.2, 60, 1.2])
    trigger = box_collider([FINISH_WIDTH, FINISH_HEIGHT, FINISH_DEPTH], [across, FINISH_HEIGHT / 2, 0], trigger=True)
    way = way_points(start, finish)
    # The way a player drives it: through the middle of every crossing on the way.
    marks = [way_marks(k, way[k], way[k + 1], way[k + 2]) for k in range(len(way) - 2)]
    return obj("Level%d" % n, [], [
        placed("CareerBaslangic", [sx, 0, sz], syaw),
        placed("CareerFinishNokta", [fx, 0, fz], fyaw, [trigger, {"type": "Career"}], [marker, beacon]),
        obj("Route", [], marks),
    ], active=False)


def career_levels():
    kids = [obj("Level0", active=False)]
    for n, (start, finish, _, _) in enumerate(career_plan(), start=1):
        kids.append(career_level(n, start, finish))
    return obj("Levels", [], kids)


def check_career(statics):
    errors = []
    spawns = [p for p, _ in spawn_poses()]
    for n, (start, finish, length, seconds) in enumerate(career_plan(), start=1):
        (sx, sz), syaw = lane_pose(*start)
        (fx, fz), fyaw = lane_pose(*finish_pose(start, finish))
        errors += touches("Career level %d start" % n, rect_corners(sx, sz, CAR_WIDTH, CAR_LENGTH, syaw), statics)
        errors += touches("Career level %d finish" % n, rect_corners(fx, fz, CAR_WIDTH, CAR_LENGTH, fyaw), statics)
        if any(math.dist((sx, sz), p) < CAR_LENGTH for p in spawns):
            errors.append("Career level %d starts on a spawn point" % n)
        if clock(n) - seconds < MARGIN + SPARE:
            errors.append("Career level %d: a drive of %.1f s over %.0f m leaves %.1f s of its %.0f s, less than "
                          "%.1f s" % (n, seconds, length, clock(n) - seconds, clock(n), MARGIN + SPARE))
        way = way_points(start, finish)
        for p, q in zip(way, way[1:]):
            if math.dist(p, q) > 0.1:
                leg = corridor(p[0], p[1], yaw_of(q[0] - p[0], q[1] - p[1]), math.dist(p, q), CAR_WIDTH)
                errors += touches("Career level %d's route" % n, leg, statics)
    return errors
