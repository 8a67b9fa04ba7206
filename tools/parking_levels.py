"""The 24 parking layouts of the Parking scene, level 1 first.

Frame and units: metres and degrees in the world frame of the Parking scene; y is up and the
lot's ground is at y = 0; x and z lie on the ground. A yaw turns about +y: 0 means the car
faces +z, and a positive yaw turns +z toward +x (90 faces +x).

Each level:
    "start":     (x, z, yaw) where the player's car stands (its centre) when the level begins;
    "slot":      (x, z, yaw) centre and heading of a correctly parked car; the painted slot
                 (SLOT_WIDTH across, SLOT_LENGTH along) is centred there;
    "rivals":    [(x, z, yaw), ...] parked cars, 2.0 x 4.5 m boxes, centre and heading;
    "obstacles": [(x, z, size_x, size_z, yaw), ...] boxes 1.2 m high standing on the ground
                 (walls, pillars, cones): centre, size across and along, and yaw.

Start and slot headings differ by whole multiples of 10 degrees (the content test drives the
car in 10-degree turning steps). Everything stays inside the lot (-40..40 in x and z, walls
at the border) with a 1 m margin. A level is a 20-second timed level: the drive from start to
slot is kept short (at most 75 m on the cars' tightest turning circle, 5.5 m), and the
space next to a rival is never narrower than the slot. tools/make_driving_scenes.py refuses a
layout that breaks these rules (tools/parking_lot.py); the content test
tests/content/ParkingLevelsTest.cpp drives a car into every slot of the scene it wrote.
"""

SLOT_WIDTH = 2.8  # metres, across the car
SLOT_LENGTH = 5.4  # metres, along the car

LEVELS = [
    # 1: the slot straight ahead.
    {"start": (0.0, -12.0, 0.0), "slot": (0.0, 4.0, 0.0), "rivals": [], "obstacles": []},
    # 2: straight ahead, between two parked cars with room to spare.
    {
        "start": (0.0, -14.0, 0.0),
        "slot": (0.0, 6.0, 0.0),
        "rivals": [(-3.2, 6.0, 0.0), (3.2, 6.0, 0.0)],
        "obstacles": [],
    },
    # 3: the start is off to the side and angled.
    {
        "start": (-9.0, -14.0, 30.0),
        "slot": (0.0, 6.0, 0.0),
        "rivals": [(-3.0, 6.0, 0.0), (3.0, 6.0, 0.0)],
        "obstacles": [],
    },
    # 4: along the aisle, then a left turn into the row.
    {
        "start": (-18.0, -2.0, 90.0),
        "slot": (0.0, 8.0, 0.0),
        "rivals": [(-2.9, 8.0, 0.0), (2.9, 8.0, 0.0)],
        "obstacles": [(0.0, 12.5, 14.0, 0.6, 0.0)],
    },
    # 5: a slot facing sideways, a cone at the aisle's corner.
    {
        "start": (-10.0, -12.0, 0.0),
        "slot": (10.0, 2.0, 90.0),
        "rivals": [(10.0, -0.9, 90.0), (10.0, 4.9, 90.0)],
        "obstacles": [(2.0, -4.0, 0.6, 0.6, 0.0)],
    },
    # 6: drive past the slot and reverse in (nose out), a wall behind the row.
    {
        "start": (-16.0, 0.0, 90.0),
        "slot": (0.0, -7.0, 0.0),
        "rivals": [(-2.8, -7.0, 0.0), (2.8, -7.0, 0.0)],
        "obstacles": [(0.0, -11.0, 16.0, 0.6, 0.0)],
    },
    # 7: a lane of pillars leading to the row.
    {
        "start": (0.0, -28.0, 0.0),
        "slot": (0.0, 10.0, 0.0),
        "rivals": [(-2.7, 10.0, 0.0), (2.7, 10.0, 0.0)],
        "obstacles": [
            (-3.6, -16.0, 0.8, 0.8, 0.0),
            (3.6, -16.0, 0.8, 0.8, 0.0),
            (-3.6, -6.0, 0.8, 0.8, 0.0),
            (3.6, -6.0, 0.8, 0.8, 0.0),
        ],
    },
    # 8: an angled slot (30 degrees) in a row of angled cars.
    {
        "start": (-12.0, -12.0, 0.0),
        "slot": (0.0, 6.0, 30.0),
        "rivals": [(-5.8, 6.0, 30.0), (5.8, 6.0, 30.0)],
        "obstacles": [(0.0, 11.5, 20.0, 0.6, 0.0)],
    },
    # 9: parallel parking at a kerb between two cars.
    {
        "start": (-16.0, 3.0, 90.0),
        "slot": (0.0, 8.0, 90.0),
        "rivals": [(-8.0, 8.0, 90.0), (8.0, 8.0, 90.0)],
        "obstacles": [(0.0, 10.0, 30.0, 0.6, 0.0)],
    },
    # 10: the slot faces back the way the car comes: turn in between two cars (or reverse in).
    {
        "start": (-14.0, -6.0, 0.0),
        "slot": (0.0, 7.5, 180.0),
        "rivals": [(-2.7, 7.5, 180.0), (2.7, 7.5, 180.0), (5.4, 7.5, 180.0)],
        "obstacles": [(0.0, 11.0, 16.0, 0.6, 0.0), (-8.0, -4.5, 0.8, 0.8, 0.0)],
    },
    # 11: the slot across the aisle from a parked car, a pillar at the row's end.
    {
        "start": (-18.0, -1.0, 90.0),
        "slot": (2.0, -8.0, 180.0),
        "rivals": [(-0.7, -8.0, 180.0), (4.7, -8.0, 180.0), (2.0, 6.0, 0.0)],
        "obstacles": [(-4.0, -8.0, 0.8, 0.8, 0.0), (2.0, -12.5, 16.0, 0.6, 0.0)],
    },
    # 12: an angled slot (60 degrees) after an angled start.
    {
        "start": (-14.0, -14.0, 60.0),
        "slot": (4.0, 4.0, 60.0),
        "rivals": [
            (4.0 - 3.0, 4.0 + 5.2, 60.0),
            (4.0 + 3.0, 4.0 - 5.2, 60.0),
            (4.0 - 6.0, 4.0 + 10.4, 60.0),
        ],
        "obstacles": [(-6.0, 6.0, 0.8, 0.8, 0.0), (10.0, 14.0, 20.0, 0.6, 60.0)],
    },
    # 13: a zigzag of cones, then a slot between two cars.
    {
        "start": (0.0, -28.0, 0.0),
        "slot": (0.0, 12.0, 0.0),
        "rivals": [(-2.6, 12.0, 0.0), (2.6, 12.0, 0.0), (5.2, 12.0, 0.0)],
        "obstacles": [
            (-2.0, -16.0, 0.6, 0.6, 0.0),
            (2.0, -8.0, 0.6, 0.6, 0.0),
            (-2.0, 0.0, 0.6, 0.6, 0.0),
            (0.0, 16.0, 16.0, 0.6, 0.0),
        ],
    },
    # 14: the slot faces back the way the car comes, at the end of a narrow aisle, a wall behind.
    {
        "start": (-14.0, 8.0, 180.0),
        "slot": (0.0, -9.0, 0.0),
        "rivals": [(-2.6, -9.0, 0.0), (2.6, -9.0, 0.0), (-5.2, -9.0, 0.0), (0.0, 6.0, 180.0)],
        "obstacles": [(0.0, -13.0, 18.0, 0.6, 0.0), (-10.0, 4.5, 0.8, 0.8, 0.0)],
    },
    # 15: parallel parking with less room.
    {
        "start": (-18.0, 3.0, 90.0),
        "slot": (0.0, 8.0, 90.0),
        "rivals": [(-7.2, 8.0, 90.0), (7.2, 8.0, 90.0), (-14.0, 8.0, 90.0)],
        "obstacles": [(0.0, 10.0, 36.0, 0.6, 0.0), (6.0, -1.5, 0.8, 0.8, 0.0)],
    },
    # 16: an L-shaped corridor of walls, the slot round the corner.
    {
        "start": (-16.0, -16.0, 0.0),
        "slot": (6.0, 4.0, 90.0),
        "rivals": [(6.0, 1.4, 90.0), (6.0, 6.6, 90.0), (6.0, -1.2, 90.0)],
        "obstacles": [
            (-20.0, -6.0, 0.6, 24.0, 0.0),
            (-12.0, -10.0, 0.6, 12.0, 0.0),
            (-4.0, -4.0, 16.0, 0.6, 0.0),
            (-4.0, 8.0, 32.0, 0.6, 0.0),
        ],
    },
    # 17: the slot is behind the start: turn round first.
    {
        "start": (0.0, 0.0, 0.0),
        "slot": (6.0, -12.0, 180.0),
        "rivals": [(3.4, -12.0, 180.0), (8.6, -12.0, 180.0), (-4.0, 8.0, 0.0)],
        "obstacles": [
            (6.0, -16.5, 16.0, 0.6, 0.0),
            (3.0, -4.0, 14.0, 0.6, 0.0),
            (-8.0, -4.0, 0.8, 0.8, 0.0),
        ],
    },
    # 18: two rows, the slot in the far row, pillars between the rows.
    {
        "start": (-18.0, -6.0, 90.0),
        "slot": (0.0, 9.0, 0.0),
        "rivals": [
            (-2.6, 9.0, 0.0),
            (2.6, 9.0, 0.0),
            (-2.6, -12.0, 180.0),
            (2.6, -12.0, 180.0),
            (5.2, 9.0, 0.0),
        ],
        "obstacles": [
            (-6.0, 0.0, 0.8, 0.8, 0.0),
            (6.0, 0.0, 0.8, 0.8, 0.0),
            (0.0, 13.0, 20.0, 0.6, 0.0),
        ],
    },
    # 19: an angled reverse (slot at 150 degrees) between cars.
    {
        "start": (-16.0, 0.0, 90.0),
        "slot": (2.0, -8.0, 150.0),
        "rivals": [(2.0 - 5.8, -8.0, 150.0), (2.0 + 5.8, -8.0, 150.0), (8.0, 8.0, 0.0)],
        "obstacles": [(2.0, -13.0, 22.0, 0.6, 0.0), (-8.0, 5.0, 0.8, 0.8, 0.0)],
    },
    # 20: tight row, both neighbours close, a cone in the aisle.
    {
        "start": (-18.0, 1.0, 90.0),
        "slot": (0.0, 9.0, 0.0),
        "rivals": [(-2.5, 9.0, 0.0), (2.5, 9.0, 0.0), (-5.0, 9.0, 0.0), (5.0, 9.0, 0.0)],
        "obstacles": [
            (-6.0, 2.5, 0.6, 0.6, 0.0),
            (0.0, 13.0, 18.0, 0.6, 0.0),
            (8.0, -4.0, 0.8, 0.8, 0.0),
        ],
    },
    # 21: parallel parking on the left side of the lane.
    {
        "start": (20.0, 2.0, -90.0),
        "slot": (0.0, -3.0, -90.0),
        "rivals": [(-7.2, -3.0, -90.0), (7.2, -3.0, -90.0), (14.0, -3.0, -90.0), (0.0, 10.0, 0.0)],
        "obstacles": [(0.0, -5.0, 36.0, 0.6, 0.0), (-10.0, 6.0, 0.8, 0.8, 0.0)],
    },
    # 22: a tight slot facing back the way the car comes, a pillar at each side of the aisle.
    {
        "start": (-16.0, 6.0, 180.0),
        "slot": (0.0, -8.0, 0.0),
        "rivals": [
            (-2.5, -8.0, 0.0),
            (2.5, -8.0, 0.0),
            (-5.0, -8.0, 0.0),
            (5.0, -8.0, 0.0),
            (0.0, 8.0, 180.0),
            (2.5, 8.0, 180.0),
        ],
        "obstacles": [
            (-8.0, -3.5, 0.8, 0.8, 0.0),
            (8.0, -3.5, 0.8, 0.8, 0.0),
            (0.0, -12.0, 18.0, 0.6, 0.0),
            (-8.0, 4.0, 0.8, 0.8, 0.0),
        ],
    },
    # 23: slalom through pillars, then a tight angled slot.
    {
        "start": (-20.0, -20.0, 0.0),
        "slot": (6.0, 6.0, 30.0),
        "rivals": [(6.0 - 5.6, 6.0, 30.0), (6.0 + 5.6, 6.0, 30.0), (6.0 - 11.2, 6.0, 30.0)],
        "obstacles": [
            (-20.0, -10.0, 0.8, 0.8, 0.0),
            (-14.0, -4.0, 0.8, 0.8, 0.0),
            (-6.0, -6.0, 0.8, 0.8, 0.0),
            (6.0, 11.5, 24.0, 0.6, 0.0),
        ],
    },
    # 24: the last: a turn round, a narrow gap between pillars, a tight slot to reverse into.
    {
        "start": (10.0, 5.0, 0.0),
        "slot": (-4.0, -8.0, 0.0),
        "rivals": [
            (-6.5, -8.0, 0.0),
            (-1.5, -8.0, 0.0),
            (1.0, -8.0, 0.0),
            (-9.0, -8.0, 0.0),
            (-4.0, 8.0, 180.0),
            (8.0, 12.0, 0.0),
        ],
        "obstacles": [
            (-4.0, -12.0, 20.0, 0.6, 0.0),
            (1.0, 1.5, 12.0, 0.6, 0.0),
            (-12.0, 1.5, 0.8, 0.8, 0.0),
            (-8.0, 5.0, 0.8, 0.8, 0.0),
            (12.0, -2.0, 0.8, 0.8, 0.0),
        ],
    },
]
