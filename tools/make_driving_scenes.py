#!/usr/bin/env python3
"""Writes the two driving scenes, the player car templates and the resources they use.

    python3 tools/make_driving_scenes.py [--content DIR]

Output (under the content folder, default: the repository's content/):
    scenes/Free.json      the town: Traffic, Free, Drift and the 24 Career layouts
    scenes/Parking.json   the lot: the 24 Parking layouts (from tools/parking_levels.py)
    templates/cars/Car0..9.json, templates/driftCars/DriftCar0..9.json
    materials/... named in MATERIALS (the sounds it names come from tools/make_sounds.py)
    textures/Town.png, textures/Smoke.png

World frame: y up, the ground at y = 0, yaw in degrees about +y (0 faces +z, 90 faces +x).

Everything the driving controller and the car bridge find by name ("CareerBaslangic",
"CareerFinishNokta", "UretmeNoktasi", "Gaz", "RPM", "YolGosterici", ...) is made here, and
checked before anything is written: every reference names exactly one object of its file,
siblings have different names, every resource exists or is written, car places stand clear of
the buildings, the trial car's box stays off its spawn point, every Career route has a length
the clock allows, every Parking layout keeps its rules (parking_lot.layout_faults; whether a
car can drive into its slot is the content test's), and every component type, field and bound
operation is one the game registers (read from `build/curbside --dump-registry`, or the binary
CURBSIDE_BINARY names: build the game first). The output is the same on every run.

The parts are modules of their own: driving_blocks.py (the cars' size, materials, sounds, placed
objects and ground geometry every part uses), town_plan.py (streets, houses, solids, spawn
points), town_look.py (the town's model and window picture), career.py, traffic.py,
parking_lot.py (the lot and its layouts), driving_interface.py (the canvas) and
car_templates.py. This file puts the two scenes together, checks everything and writes it.
"""

import argparse
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import class_registry  # noqa: E402
import interface_art  # noqa: E402
import lang_table  # noqa: E402
import png  # noqa: E402
from car_templates import smoke_picture, templates  # noqa: E402
from career import career_levels, career_plan, check_career  # noqa: E402
from driving_blocks import MATERIALS, SPAWNS, mesh, sound  # noqa: E402
from driving_interface import ANCHORS, NON_SELECT, SELECT, C, GC, canvas  # noqa: E402
from game_data import CAR_COUNT, LEVELS  # noqa: E402
from parking_lot import check_parking, lot, lot_model, parking_levels_root  # noqa: E402
from scene_blocks import Ref, Res, apply_anchors, encode, find, obj, walk, write_json  # noqa: E402
from town_look import town, town_model, window_texture  # noqa: E402
from town_plan import check_spawns, lane_pose, spawn_points, spawn_poses, static_footprints, trial_places  # noqa: E402
from traffic import traffic_cars, traffic_lanes  # noqa: E402


def player_starts():
    """Where the player's car may start in "Free": the spawn points and every Career start."""
    return [p for p, _ in spawn_poses()] + [lane_pose(*level[0])[0] for level in career_plan()]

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
        "timeUpReason": Ref(C + "/GameOverMenu/TimeUpReason"),
        "hitCarReason": Ref(C + "/GameOverMenu/HitCarReason"),
        # Offers.
        "notimePanel": Ref(C + "/NotimePanel"),
        "CoinX2Panel": Ref(C + "/CoinX2Panel"),
        "nextPanel": Ref(C + "/NextPanel"),
        "repairPanel": Ref(C + "/RepairPanel"),
        "isCarLockPanel": Ref(C + "/CarLockPanel"),
        "geriSayim": sound("Countdown"),
        "coinSound": sound("Coin"),
        "starSounds": [sound("Stars%d" % k) for k in (1, 2, 3)],
        "yolGosterici": Ref("Main Camera/GuideView/YolGosterici"),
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


# The chase view (CarCamera): in town low behind the car, to see the street ahead; in the lot
# higher and steeper, to see the bay round the car, and turned round while the car reverses.
TOWN_CHASE = {"distance": 6, "height": 2.5, "damping": 5}
LOT_CHASE = {"distance": 7, "height": 4.6, "damping": 4, "lookHeight": 0.6, "lookBackWhenReversing": True}


# The route guide, YolGosterici (the game turns it to face the Career finish): a flat arrow riding
# with the view, floating over the front of the car, clear above its roof (in the town's chase
# view about 1.5 m ahead of the car's middle and 2.2 m over the road). That low view would see a flat
# arrow nearly edge on; the arrow's space, GuideView, is stretched GUIDE_LIFT times along the
# view's up, so that the arrow shows as from high above the car, whichever way it points.
GUIDE_PLACE = [0, 1.6, 7.35]
GUIDE_LIFT = 3.0
GUIDE_SIZE = [1.35, 0.4, 2.0]  # the arrow's width, thickness (of the mesh's 0.1 m) and length


def route_guide():
    # Until the game turns it it points straight ahead, level with the road under the chase view's
    # 14 degrees down. Drawn in Career only: Drift leaves it on, and has no finish to point at.
    guide = obj("YolGosterici", [mesh("arrow", "GuideArrow", shadows=False),
                                 {"type": "ShownInModes", "modes": ["Career"]}],
                active=True, rotation=[-14, 0, 0], scale=GUIDE_SIZE)
    return obj("GuideView", [], [guide], position=GUIDE_PLACE, scale=[1, GUIDE_LIFT, 1])


def main_camera(chase):
    guide = route_guide()
    return obj("Main Camera", [{"type": "Camera", "fieldOfView": 60, "farClip": FAR_CLIP},
                               dict({"type": "CarCamera"}, **chase),
                               {"type": "CameraManager"}],
               [guide], tag="MainCamera", position=[0, 3, -8])


def music():
    return obj("Sound", [{"type": "AudioSource", "clip": sound("DrivingMusic"), "volume": 0.25, "loop": True,
                          "music": True, "playOnAwake": True}])


def fps_overlay():
    """The frame-time overlay, off until switched on (FpsHesapla.enabled)."""
    return obj("FpsHesapla", [{"type": "FpsHesapla", "enabled": False}])


def free_scene():
    # The controller comes first: its wake-up switches the traffic part before the lanes wake.
    return {"objects": [main_camera(TOWN_CHASE), game_controller(True), music(), town(), spawn_points(), trial_places(),
                        career_levels(), traffic_lanes(), traffic_cars(player_starts()), canvas(True), fps_overlay()]}


def parking_scene():
    return {"objects": [main_camera(LOT_CHASE), game_controller(False), music(), lot(), parking_levels_root(),
                        canvas(False), fps_overlay()]}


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


def models():
    """The merged static geometry this generator writes below models/scenery/ (the cars'
    models are make_models.py's, in models/ itself)."""
    return {"Town": town_model(), "Lot": lot_model()}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--content", default=os.path.join(ROOT, "content"), help="content folder to write into")
    args = ap.parse_args()
    registry = class_registry.load_for("make_driving_scenes")
    if registry is None:
        return 1
    # The Parking layouts first: the lot is built from them.
    errors = check_parking()
    if errors:
        for e in errors:
            print("make_driving_scenes: " + e, file=sys.stderr)
        return 1

    scenes = {"scenes/Free": free_scene(), "scenes/Parking": parking_scene()}
    for doc in scenes.values():
        interface_art.dress(doc["objects"])
        apply_anchors(doc["objects"], ANCHORS)
    temps = templates()
    generated = set(temps) | {"materials/" + m for m in MATERIALS}
    for path, doc in scenes.items():
        errors += check_file(path, doc["objects"], generated, args.content)
    for path, doc in temps.items():
        errors += check_file(path, [doc["object"]], generated, args.content)
    statics = static_footprints()
    errors += check_spawns(statics) + check_career(statics)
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
    with open(os.path.join(args.content, "textures", "Smoke.png"), "wb") as f:
        f.write(png.encode(*smoke_picture()))
    for path, doc in temps.items():
        write_json(os.path.join(args.content, path + ".json"), encode(doc))
    for path, doc in scenes.items():
        write_json(os.path.join(args.content, path + ".json"), encode(doc))
    lang_table.write(args.content)
    if class_registry.refused("make_driving_scenes", args.content):
        return 1
    print("wrote scenes/Free.json, scenes/Parking.json (Parking layouts from tools/parking_levels.py), "
          "%d car templates, %d materials" % (len(temps), len(MATERIALS)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
