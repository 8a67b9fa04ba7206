"""The player's car templates (templates/cars/Car0..9, templates/driftCars/DriftCar0..9) and
the objects a car's model is drawn with, the still cars' too."""

import math

import make_models
from driving_blocks import box_collider, material, mesh, obj, sound
from game_data import CAR_COUNT
from scene_blocks import Ref

# The content material of each part of a model (make_models.py names the parts): a player's
# brake light glows through materials/BrakeLight and its reversing lamps through
# materials/ReverseLight; the still cars' lamps stay unlit.
PLAYER_PARTS = {"Glass": "Glass", "Trim": "CarTrim", "Lights": "HeadLight", "BrakeLight": "BrakeLight",
                "ReverseLight": "ReverseLight", "Tyre": "Tire", "Rim": "Rim"}
STILL_PARTS = {"Glass": "Glass", "Trim": "CarTrim", "Lights": "HeadLight", "BrakeLight": "TailLight",
               "ReverseLight": "ReverseLamp", "Tyre": "Tire", "Rim": "Rim"}

# How each garage car drives (the index is the car's: prices rise with it, tools/game_data.py).
# The cheapest is a city car, the dearest a sports car; a dearer car is never slower than a
# cheaper one. Mass (kg), the engine's peak torque (N m) and the final drive set the pull; the
# air drag (N per (m/s) squared) with the engine's power the top speed, which every car reaches
# in its top gear. What they give, measured on the flat (tests/content/CarFeelTest.cpp), is the
# table in docs/PHYSICS.md.
#        mass  torque  final drive  drag
DRIVE = [(1100, 130, 4.75, 0.55),  # 0 hatchback: 0-100 in about 11 s, 155 km/h
         (1150, 150, 4.50, 0.54),  # 1 saloon
         (1250, 180, 4.25, 0.55),  # 2 estate
         (1350, 210, 4.05, 0.57),  # 3 van
         (1200, 210, 3.80, 0.47),  # 4 sports car
         (1450, 275, 3.65, 0.55),  # 5 pickup
         (1500, 315, 3.50, 0.55),  # 6 SUV
         (1300, 300, 3.35, 0.45),  # 7 coupe
         (1450, 370, 3.20, 0.49),  # 8 muscle car
         (1150, 330, 2.85, 0.37)]  # 9 roadster: 0-100 in about 5 s, 245 km/h
# Off the gas the engine brakes (at the limiter; less as the revs fall) with this many newton
# metres per kilogram of car, divided by its final drive, so that every car slows alike: with
# the tyres' rolling resistance and the air, about 1.2 m/s^2 at 100 km/h and half that at
# 50. The brakes stop every car at about 0.9 g.
ENGINE_BRAKE = 0.55
BRAKE_PER_KG = 2.1  # newtons per wheel per kilogram
# A drift car has the same engine tuned up, and lets its rear go.
DRIFT_TORQUE = 1.15
# What every car shares: the tyres' rolling resistance (a share of the weight), the revs the
# gearbox's converter lets the engine pull away at, the revs the gearbox holds a gear down to
# off the gas, and the reverse's top speed (km/h).
ROLLING_RESISTANCE = 0.02
LAUNCH_RPM = 3000
COAST_DOWNSHIFT_RPM = 1500
MAX_REVERSE_SPEED = 22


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


def car_effects(name):
    """What the tyres and hits leave (TyreEffects, CrashEffects): batches of copies in the world,
    so where their objects stand does not matter."""
    def batch(kind, mat, **extra):
        return dict({"type": "MeshBatch", "mesh": kind, "material": material(mat)}, **extra)
    components = [
        {"type": "TyreEffects", "marks": Ref(name + "/Effects/SkidMarks"), "smoke": Ref(name + "/Effects/TyreSmoke")},
        {"type": "CrashEffects", "sparks": Ref(name + "/Effects/Sparks")},
    ]
    holder = obj("Effects", [], [
        obj("SkidMarks", [batch("plane", "SkidMark")]),
        obj("TyreSmoke", [batch("quad", "TyreSmoke", faceCamera=True)]),
        obj("Sparks", [batch("box", "Spark")]),
    ])
    return components, holder


SMOKE_TEXELS = 64


def smoke_picture():
    """The RGBA rows of textures/Smoke.png: a white puff, thick in the middle and thinning to
    nothing at a ragged edge (its outline wobbles with the angle), so that overlapping puffs
    read as one cloud."""
    rows = []
    half = SMOKE_TEXELS / 2
    for y in range(SMOKE_TEXELS):
        row = bytearray()
        for x in range(SMOKE_TEXELS):
            dx, dy = (x + 0.5 - half) / half, (y + 0.5 - half) / half
            angle = math.atan2(dy, dx)
            edge = 0.88 + 0.07 * math.sin(3 * angle + 0.5) + 0.05 * math.sin(5 * angle + 2.1)
            r = math.hypot(dx, dy) / edge
            a = max(0.0, 1 - r * r) ** 2
            row += bytes((255, 255, 255, round(255 * a)))
        rows.append(bytes(row))
    return SMOKE_TEXELS, SMOKE_TEXELS, rows


def car_template(i, drift):
    name = ("DriftCar%d" if drift else "Car%d") % i
    mass, torque, final_drive, drag = DRIVE[i]
    if drift:
        torque = round(torque * DRIFT_TORQUE)
    vehicle = {
        "type": "VehicleController",
        "engineSound": Ref(name + "/Sounds/Engine"),
        "gearShiftSound": Ref(name + "/Sounds/GearShift"),
        "crashSound": Ref(name + "/Sounds/Crash"),
        "windSound": Ref(name + "/Sounds/Wind"),
        "brakeSound": Ref(name + "/Sounds/Squeal"),
        "reverseLight": Ref(name + "/ReverseLight"),
        "maxEngineTorque": torque,
        "engineBrakeTorque": round(ENGINE_BRAKE * mass / final_drive),
        "finalDrive": final_drive,
        "launchRpm": LAUNCH_RPM,
        "coastDownshiftRpm": COAST_DOWNSHIFT_RPM,
        "maxReverseSpeed": MAX_REVERSE_SPEED,
        "dragCoefficient": drag,
        "rollingResistance": ROLLING_RESISTANCE,
        "brakeForce": round(mass * BRAKE_PER_KG / 50) * 50,
        "frontGrip": 3.2 if drift else 3.0,
        "rearGrip": 2.0 if drift else 3.0,
        "handbrakeGrip": 1.0 if drift else 1.2,
        "maxSteerAngle": 38 if drift else 35,
    }
    # The body, collider and wheel places come from the car's model (tools/make_models.py).
    model = make_models.layout(name)
    body = obj("Chassis", [], model_parts(model, "CarBody%d" % i, PLAYER_PARTS, skip=("BrakeLight", "ReverseLight")))
    effects, effects_holder = car_effects(name)
    return {"object": obj(name, [
        {"type": "Rigidbody", "mass": mass},
        box_collider(*model["collider"]),
        vehicle,
    ] + effects + [
        {"type": "CarControl", "player": True, "frenIsik": Ref(name + "/BrakeLight")},
        # Wedged with the gas held: the tip that holding the brake reverses.
        {"type": "ReverseHint"},
    ], [
        body,
        obj("BrakeLight", [mesh(model["parts"]["BrakeLight"], "BrakeLight")]),
        obj("ReverseLight", [mesh(model["parts"]["ReverseLight"], "ReverseLight")]),
    ] + [wheel(w, model["wheel"], model["wheels"][w]) for w in ("WheelFL", "WheelFR", "WheelRL", "WheelRR")] + [
        car_sounds(),
        effects_holder,
        # Standing in a slot, this box overlaps all four checkpoints; a metre off, not.
        obj("ParkingSensor", [box_collider([1.4, 0.6, 3.2], [0, 0.55, 0])], tag="Parking"),
    ], tag="Player")}


def templates():
    out = {}
    for i in range(CAR_COUNT):
        out["templates/cars/Car%d" % i] = car_template(i, False)
        out["templates/driftCars/DriftCar%d" % i] = car_template(i, True)
    return out
