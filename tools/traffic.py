"""The Free scene's traffic: the lanes round the two rings, the traffic cars on them and the
traffic lights before the crossings."""

import math

import make_models
from car_templates import STILL_PARTS, model_parts
from driving_blocks import box_collider, mesh, obj, placed, r3, right_of, sound, yaw_of
from scene_blocks import Ref
from town_plan import LANE, ROAD_HALF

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
