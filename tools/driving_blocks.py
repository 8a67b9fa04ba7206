"""What every part of the driving scenes is made of: the cars' size, the count of spawn points,
the materials and sounds the scenes use, objects that stand in the world, and the geometry on
the ground the checks use. World frame: y up, the ground at y = 0, yaw in degrees about +y (0
faces +z, 90 faces +x). The game's own counts are tools/game_data.py's."""

import math

import make_models
from game_data import CAR_COUNT
from scene_blocks import Res, obj

# ---------------------------------------------------------------------------------------------
# The driving scenes' data

SPAWNS = 8  # Free uses all eight, Traffic and Drift the first five

CAR_WIDTH, CAR_LENGTH = 2.0, 4.5

# ---------------------------------------------------------------------------------------------
# Resources written next to the scenes (the car bodies come from make_menu_scene.py)

MATERIALS = {
    "BrakeLight": {"colors": {"_BaseColor": [0.55, 0.02, 0.02, 1], "_EmissionColor": [1, 0.05, 0.05, 1]},
                   "floats": {"_Intensity": 0}},
    # The player's reversing lamps: their controller lights them (_Intensity 1) while in reverse.
    "ReverseLight": {"colors": {"_BaseColor": [0.75, 0.75, 0.72, 1], "_EmissionColor": [1, 1, 0.92, 1]},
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
    # What the player's car leaves (car_templates.car_effects): rubber on the road, each mark's
    # darkness its alpha; pale smoke through a soft puff picture; sparks glowing hot.
    "SkidMark": {"colors": {"_BaseColor": [0.03, 0.03, 0.035, 1]}, "floats": {"_Smoothness": 0.1}},
    # The smoke glows its own grey rather than taking the sun: a puff turned to the camera
    # would read the sun's shadow map edge-on and show its texels as stripes.
    "TyreSmoke": {"colors": {"_BaseColor": [0.20, 0.20, 0.21, 1], "_EmissionColor": [0.80, 0.80, 0.82, 1]},
                  "floats": {"_Smoothness": 0, "_Intensity": 0.6}, "textures": {"_BaseMap": "textures/Smoke"}},
    "Spark": {"colors": {"_BaseColor": [1.0, 0.75, 0.35, 1], "_EmissionColor": [1.0, 0.62, 0.2, 1]},
              "floats": {"_Intensity": 2.5}},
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


def corridor(x, z, yaw, length, width):
    """The footprint a car of `width` sweeps driving `length` metres straight ahead from x, z."""
    hx, hz = heading(yaw)
    return rect_corners(x + hx * length / 2, z + hz * length / 2, width, length, yaw)
