"""The Free scene's traffic: a lane each way along every street (the ring road's two loops and
an open lane along each cross street, which ends by turning right onto the ring), the traffic
lights at every crossing of two cross streets, and the pool of traffic cars that the traffic
system keeps round the player."""

import math

import make_models
from car_templates import STILL_PARTS, model_parts
from driving_blocks import box_collider, mesh, obj, placed, r3, right_of, sound, yaw_of
from scene_blocks import Ref
from town_plan import GRID, LANE, ROAD_HALF

RING = GRID[-1]  # the ring road round the town
EDGE = RING - LANE  # where a cross street's lanes meet the ring's inner lane
CROSS = GRID[1:-1]  # the cross streets, each way


def loop_corners(c, clockwise):
    """Corners of a loop round the square ring at +-c, in the lanes of its direction."""
    if clockwise:
        k = c - LANE
        return [(-k, -k), (-k, k), (k, k), (k, -k)]
    k = c + LANE
    return [(-k, -k), (k, -k), (k, k), (-k, k)]


def street_lanes():
    """(name, first point, last point) of the open lanes along the cross streets: north and
    south along each street at x = g, east and west along each at z = g, each in the lane on
    the right of its way, from the ring's inner lane to the ring's inner lane."""
    out = []
    for k, g in enumerate(CROSS, start=1):
        out.append(("LaneNorth%d" % k, (g + LANE, -EDGE), (g + LANE, EDGE)))
        out.append(("LaneSouth%d" % k, (g - LANE, EDGE), (g - LANE, -EDGE)))
        out.append(("LaneEast%d" % k, (-EDGE, g - LANE), (EDGE, g - LANE)))
        out.append(("LaneWest%d" % k, (EDGE, g + LANE), (-EDGE, g + LANE)))
    return out


# The ring road's two loops: the outer one anticlockwise, the inner one (which the cross
# streets leave and join) clockwise.
RINGS = [("LaneRingOuter", False), ("LaneRingInner", True)]

POOL = 18  # traffic cars: the system keeps them round the player
CRUISE = [12.0, 11.0, 10.0, 11.5, 9.5, 10.5]  # metres per second, by car in turn

# The lights: at every crossing of two cross streets, one before the stop line of each of its
# four ways. The two ways along x share a phase, the two along z the other: while one pair has
# green and amber (9 s) the other has red, with a second of red all round between.
GREEN, AMBER, RED = 7.0, 2.0, 11.0
STOP_BACK = ROAD_HALF + 6.5  # the stop line, metres before the middle of the crossing
LIGHT_SIDE = ROAD_HALF - LANE + 1.0  # the pole, metres right of the lane: on the pavement


def light_poses():
    """(lane name, stop line (x, z), yaw of the lane there, seconds into its cycle at the start)
    of every light."""
    out = []
    for i, gx in enumerate(CROSS, start=1):
        for j, gz in enumerate(CROSS, start=1):
            start = (3.0 * i + 7.0 * j) % (GREEN + AMBER + RED)  # crossings out of step
            across = (start + GREEN + AMBER + 1.0) % (GREEN + AMBER + RED)
            out.append(("LaneNorth%d" % i, (gx + LANE, gz - STOP_BACK), 0.0, start))
            out.append(("LaneSouth%d" % i, (gx - LANE, gz + STOP_BACK), 180.0, start))
            out.append(("LaneEast%d" % j, (gx - STOP_BACK, gz - LANE), 90.0, across))
            out.append(("LaneWest%d" % j, (gx + STOP_BACK, gz + LANE), 270.0, across))
    return out


def light_frames():
    """Foot of each light's pole and the yaw its lamps face (back towards the coming cars)."""
    out = []
    for _, (x, z), yaw, _ in light_poses():
        rx, rz = right_of(yaw)
        out.append(((x + rx * LIGHT_SIDE, z + rz * LIGHT_SIDE), yaw + 180.0))
    return out


LAMP_COLOURS = ("Red", "Amber", "Green")


def traffic_light(k, name, x, z, yaw, offset):
    # The lamps: on the housing's face towards the coming cars (the object's -z), red on top.
    lamps = [obj(c, [mesh("box", "TrafficLamp" + c)], position=r3([LIGHT_SIDE, 4.25 - 0.4 * i, -0.16]),
                 scale=[0.28, 0.28, 0.04]) for i, c in enumerate(LAMP_COLOURS)]
    path = "TrafficCarsContainer/Lights/Light%d/" % k
    return placed("Light%d" % k, [x, 0, z], yaw, [
        {"type": "TrafficLight", "lane": Ref("TrafficAcilis/Lanes/" + name), "greenTime": GREEN,
         "amberTime": AMBER, "redTime": RED, "offset": offset},
        {"type": "TrafficLightLamps", "red": Ref(path + "Red"), "amber": Ref(path + "Amber"),
         "green": Ref(path + "Green")},
    ], lamps)


def traffic_lanes():
    lanes = []
    for name, clockwise in RINGS:
        pts = [placed("Point%d" % k, [x, 0, z]) for k, (x, z) in enumerate(loop_corners(RING, clockwise))]
        lanes.append(obj(name, [{"type": "TrafficLane", "loop": True}], pts))
    for name, a, b in street_lanes():
        pts = [placed("Point%d" % k, [x, 0, z]) for k, (x, z) in enumerate((a, b))]
        lanes.append(obj(name, [{"type": "TrafficLane", "loop": False}], pts))
    return obj("TrafficAcilis", [], [obj("Lanes", [], lanes)], active=True)


POOL_CLEAR = 15.0  # metres a pool car's place in the file keeps from every start of the player


def pool_places(keep_clear=()):
    """(lane name, (x, z), yaw) of each pool car as the scene holds it: spread over the cross
    streets, mid-block (the system puts them round the player at the start), and never where
    the player's car may start (`keep_clear`: the spawn points and Career starts), which a car
    standing there at the first step would throw into the air."""
    streets = street_lanes()
    out = []
    for k in range(POOL):
        name, (ax, az), (bx, bz) = streets[(k * 7) % len(streets)]
        t = (GRID[k % 6] + 50.0 + EDGE) / (2 * EDGE)  # mid-block
        place = (ax + (bx - ax) * t, az + (bz - az) * t)
        length = math.hypot(bx - ax, bz - az)
        # Along its lane, a car length at a time, until no start is near.
        while any(math.dist(place, p) < POOL_CLEAR for p in keep_clear):
            t += 5.0 / length
            place = (ax + (bx - ax) * t, az + (bz - az) * t)
        assert t < 1.0, "no clear place for pool car %d" % k
        out.append((name, place, yaw_of(bx - ax, bz - az)))
    return out


def traffic_cars(keep_clear=()):
    cars = []
    for k, (name, (x, z), yaw) in enumerate(pool_places(keep_clear)):
        model = make_models.layout("Traffic%d" % (k % 4))
        cars.append(placed("TrafficCar%d" % k, [x, 0, z], yaw, [
            {"type": "Rigidbody", "mass": 1300, "isKinematic": True},
            box_collider(*model["collider"]),
            {"type": "TrafficCar", "lane": Ref("TrafficAcilis/Lanes/" + name), "cruiseSpeed": CRUISE[k % len(CRUISE)]},
            # Its engine, heard only near it, following its speed.
            {"type": "AudioSource", "clip": sound("Engine"), "loop": True, "playOnAwake": True, "spatial": True,
             "volume": 0.2, "minDistance": 4, "maxDistance": 45},
            {"type": "TrafficCarSound", "cruiseSpeed": CRUISE[k % len(CRUISE)]},
        ], model_parts(model, "TrafficCar%d" % (k % 4), STILL_PARTS)))
    lights = [traffic_light(k, name, x, z, yaw, offset)
              for k, (name, (x, z), yaw, offset) in enumerate(light_poses())]
    return obj("TrafficCarsContainer", [{"type": "TrafficSystem", "lanes": Ref("TrafficAcilis/Lanes")}],
               [obj("Cars", [], cars), obj("Lights", [], lights)], active=True)
