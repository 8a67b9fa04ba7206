"""The Parking scene's lot and its 24 layouts (the data in tools/parking_levels.py): the
start, the slot with its checkpoints, the parked rivals and the obstacles, and the lot's
model (models/scenery/Lot.glb)."""

import make_models
import town_mesh
from car_templates import STILL_PARTS, model_parts
from driving_blocks import (CAR_LENGTH, CAR_WIDTH, box_collider, heading, mesh, obj, overlap, placed, r3,
                            rect_corners, right_of, solid_box)
from game_data import LEVELS
from parking_levels import LEVELS as PARKING_LEVELS, SLOT_LENGTH, SLOT_WIDTH
from scene_blocks import Ref

LOT_HALF = 40.0
WALL_MARGIN = 1.0  # what a layout keeps clear inside the lot's walls
CHECKPOINTS = [(-0.55, 1.45), (0.55, 1.45), (-0.55, -1.45), (0.55, -1.45)]  # FL, FR, RL, RR
CHECKPOINT_SIZE = [0.6, 1.0, 0.6]
OBSTACLE_HEIGHT = 1.2
# Rival cars are painted one of the first six at random.
RIVAL_COLOURS = [[0.80, 0.12, 0.12, 1], [0.12, 0.30, 0.80, 1], [0.90, 0.75, 0.10, 1],
                 [0.15, 0.60, 0.25, 1], [0.85, 0.85, 0.85, 1], [0.10, 0.10, 0.12, 1]]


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


def layout_faults(data):
    """What breaks the rules of a Parking layout (tools/parking_levels.py): everything stays 1 m
    inside the walls; the car at its start and parked in the slot, and the painted slot (so the
    gap beside a rival is never narrower than the slot), are clear of every rival and obstacle;
    rivals overlap nothing; start and slot headings differ by a multiple of 10 degrees. Whether
    a car can drive from the start into the slot in time is the content test's
    (tests/content/ParkingLevelsTest.cpp, on the scene written)."""
    faults = []
    rivals = [("rival %d" % k, rect_corners(x, z, CAR_WIDTH, CAR_LENGTH, yaw))
              for k, (x, z, yaw) in enumerate(data["rivals"], start=1)]
    obstacles = [("obstacle %d" % k, rect_corners(x, z, sx, sz, yaw))
                 for k, (x, z, sx, sz, yaw) in enumerate(data["obstacles"], start=1)]
    solids = rivals + obstacles
    inner = LOT_HALF - WALL_MARGIN

    def past_margin(poly):
        return any(abs(c) > inner for p in poly for c in p)

    for name, poly in solids:
        if past_margin(poly):
            faults.append("%s reaches past the %g m margin inside the walls" % (name, WALL_MARGIN))
    for k, (name, poly) in enumerate(rivals):
        for other, q in rivals[k + 1:] + obstacles:
            if overlap(poly, q):
                faults.append("%s overlaps %s" % (name, other))
    (sx, sz, syaw), (gx, gz, gyaw) = data["start"], data["slot"]
    turn = (gyaw - syaw) / 10
    if abs(turn - round(turn)) > 1e-6:
        faults.append("start and slot headings differ by %g degrees, not a multiple of 10" % (gyaw - syaw))
    for what, (x, z, yaw) in (("start", data["start"]), ("slot", data["slot"])):
        car = rect_corners(x, z, CAR_WIDTH, CAR_LENGTH, yaw)
        if past_margin(car):
            faults.append("the car at its %s reaches past the %g m margin inside the walls" % (what, WALL_MARGIN))
        faults += ["the car at its %s overlaps %s" % (what, name) for name, poly in solids if overlap(car, poly)]
    paint = rect_corners(gx, gz, SLOT_WIDTH, SLOT_LENGTH, gyaw)
    faults += ["the painted slot overlaps %s" % name for name, poly in solids if overlap(paint, poly)]
    return faults


def check_parking():
    errors = []
    if len(PARKING_LEVELS) != LEVELS:
        errors.append("tools/parking_levels.py holds %d Parking layouts, not %d" % (len(PARKING_LEVELS), LEVELS))
    for n, data in enumerate(PARKING_LEVELS, start=1):
        missing = [key for key in ("start", "slot", "rivals", "obstacles") if key not in data]
        if missing:
            errors += ["Parking level %d has no %r" % (n, key) for key in missing]
            continue
        errors += ["Parking level %d: %s" % (n, f) for f in layout_faults(data)]
    return errors
