"""What the town looks like: one model of merged static geometry (models/scenery/Town.glb), the
window picture its houses' walls read (textures/Town.png), and the objects that draw it; and
the town's object in the Free scene, with its ground and solids."""

import functools
import math

import town_mesh
from driving_blocks import MATERIALS, box_collider, heading, mesh, obj, placed
from town_plan import (FACADES, FLOOR, GRID, PARKS, ROAD_HALF, SIDEWALK, TOWN_WALL, block_rect, blocks,
                       buildings, canopy_boxes, hashed, park_features, pavement_props, static_boxes, town_walls,
                       tree_height)
from traffic import light_frames

# ---------------------------------------------------------------------------------------------
# The town's look: one model (models/scenery/Town.glb) of merged static geometry. It is built
# part by part (TOWN_PARTS, one colour each), then cut into a 4 x 4 grid of chunks so that the
# view and the shadow map draw only the chunks they can see: each chunk is one part drawn with
# the material "Town" (every face tinted by its vertices' colour, the houses' walls reading the
# window picture textures/Town); the street lamps' glowing heads are one part of their own.

TOWN_PARTS = ["Asphalt", "RoadPaint", "Pavement", "Concrete", "Facade0", "Facade1", "Facade2",
              "Window", "WindowLit", "Trunk", "Leaves", "Metal", "Grass"]
GROUND_OUT = 80.0  # metres of grass past the town wall, as far as the ground's collider reaches
CHUNK_EDGES = [-150.0, 0.0, 150.0]  # x and z where one chunk ends and the next begins
LIT_PARTS = ["WindowLit"]  # drawn glowing, in the town's "Lamps" part
# What a chunk leaves out from CHUNK_FAR metres on (from the camera to the chunk's middle):
# small things a few pixels high in the haze. Its houses, streets and kerbs stay.
DETAIL_PARTS = ["RoadPaint", "Trunk", "Leaves", "Metal", "Window"]
CHUNK_FAR = 260.0
KERB = 0.12  # the pavement's height over the road


def road_pieces():
    """Asphalt rectangles that do not overlap: every crossing's square, then the road between
    two crossings, (x0, z0, x1, z1)."""
    h = ROAD_HALF
    out = []
    for x in GRID:
        for z in GRID:
            out.append((x - h, z - h, x + h, z + h))
    for a in range(len(GRID)):
        for b in range(len(GRID) - 1):
            c, lo, hi = GRID[a], GRID[b] + h, GRID[b + 1] - h
            out.append((lo, c - h, hi, c + h))  # along x
            out.append((c - h, lo, c + h, hi))  # along z
    return out


def paint_road(m):
    """Lane markings: a dashed centre line and solid edge lines between crossings, a stop line
    and a zebra crossing before each crossing."""
    h = ROAD_HALF
    y = 0.012
    dash, every, w = 3.0, 9.0, 0.15
    for a in range(len(GRID)):
        for b in range(len(GRID) - 1):
            c = GRID[a]
            lo, hi = GRID[b] + h, GRID[b + 1] - h
            zebra = 4.0  # the crossing's stripes, then a gap to the stop line
            start, end = lo + zebra + 1.5, hi - zebra - 1.5
            s = start + 1.0
            while s + dash < end - 1.0:
                m.flat("RoadPaint", s, c - w / 2, s + dash, c + w / 2, y)  # along x
                m.flat("RoadPaint", c - w / 2, s, c + w / 2, s + dash, y)  # along z
                s += every
            for off in (-h + 0.5, h - 0.5 - w):
                m.flat("RoadPaint", start, c + off, end, c + off + w, y)
                m.flat("RoadPaint", c + off, start, c + off + w, end, y)
            for e0, e1, stop0, stop1 in ((lo, lo + zebra, lo + zebra + 0.9, lo + zebra + 1.3),
                                         (hi - zebra, hi, hi - zebra - 1.3, hi - zebra - 0.9)):
                k = -h + 0.6
                while k + 0.5 < h - 0.4:
                    m.flat("RoadPaint", e0, c + k, e1, c + k + 0.5, y)
                    m.flat("RoadPaint", c + k, e0, c + k + 0.5, e1, y)
                    k += 1.0
                # The stop line across the lane that comes into the crossing.
                if e0 == lo:
                    m.flat("RoadPaint", stop0, c - h + 0.5, stop1, c, y)  # eastward lane: z < c... x-road
                    m.flat("RoadPaint", c, stop0, c + h - 0.5, stop1, y)
                else:
                    m.flat("RoadPaint", stop0, c, stop1, c + h - 0.5, y)
                    m.flat("RoadPaint", c - h + 0.5, stop0, c, stop1, y)


# The window picture (textures/Town.png): WINDOW_CELLS x WINDOW_CELLS cells of CELL_TEXELS
# texels, one cell a window's share of a wall (about 4.2 m of it) and one storey; a few cells
# lit. Everything but the walls reads it at WALL_UV, a texel of plain wall (white: the vertex
# colour shows as it is).
WINDOW_CELLS = 4
CELL_TEXELS = 32
WALL_UV = (2.5 / (WINDOW_CELLS * CELL_TEXELS), 2.5 / (WINDOW_CELLS * CELL_TEXELS))
LIT_CELLS = [(1, 0), (3, 2)]  # (column, row) of the lit windows


def window_texture():
    """The RGBA rows of textures/Town.png: white wall; glass (dark blue, paler at its top,
    where it mirrors the sky) in a light frame, at the window's place within each storey (0.9
    to 2.5 m over the floor, 1.6 m of the cell's 4.2 m, centred); the lit cells warm."""
    size = WINDOW_CELLS * CELL_TEXELS
    # The window within a cell, in texels from the cell's top left.
    top = round((FLOOR - 2.5) / FLOOR * CELL_TEXELS)
    bottom = round((FLOOR - 0.9) / FLOOR * CELL_TEXELS)
    left = round((4.2 - 1.6) / 2 / 4.2 * CELL_TEXELS)
    right = CELL_TEXELS - left
    rows = []
    for y in range(size):
        row = bytearray()
        cy, ty = divmod(y, CELL_TEXELS)
        for x in range(size):
            cx, tx = divmod(x, CELL_TEXELS)
            inside = left <= tx < right and top <= ty < bottom
            frame = left - 1 <= tx < right + 1 and top - 1 <= ty < bottom + 1
            if inside:
                k = (ty - top) / max(1, bottom - top - 1)
                if (cx, cy) in LIT_CELLS:
                    c = (0.98 - 0.08 * k, 0.86 - 0.10 * k, 0.58 - 0.12 * k)
                else:
                    c = (0.34 - 0.18 * k, 0.42 - 0.20 * k, 0.52 - 0.22 * k)
            elif frame:
                c = (0.86, 0.86, 0.84)
            else:
                c = (1.0, 1.0, 1.0)
            row += bytes(round(255 * v) for v in c) + b"\xff"
        rows.append(bytes(row))
    return size, size, rows


def facade(m, part, x0, z0, x1, z1, height, seed):
    """The four walls of a house, each in three bands: the ground floor's plinth (1 m), the
    storeys with their rows of windows (the window picture, one cell per 4.2 m of wall and
    storey), and what is left to the roof."""
    floors = int((height - 1.0) / FLOOR)
    band = (0.0, 1.0, 1.0 + floors * FLOOR, height)
    cell = 1.0 / WINDOW_CELLS
    sides = (((x0, z0), (x1, z0)), ((x1, z1), (x0, z1)), ((x0, z1), (x0, z0)), ((x1, z0), (x1, z1)))
    for k, ((ax, az), (bx, bz)) in enumerate(sides):
        length = math.hypot(bx - ax, bz - az)
        cols = int((length - 2.0) / 4.2)
        if cols < 1 or floors < 1:
            m.quad(part, (ax, 0.0, az), (ax, height, az), (bx, height, bz), (bx, 0.0, bz))
            continue
        # Each wall starts at its own cell, so that the lit windows do not line up house to house.
        u0 = cell * int(hashed(seed, k, 1) * WINDOW_CELLS)
        v0 = cell * int(hashed(seed, k, 2) * WINDOW_CELLS)
        u1, v1 = u0 + cols * cell, v0 + floors * cell
        for lo, hi in ((band[0], band[1]), (band[2], band[3])):
            if hi - lo > 0.01:
                m.quad(part, (ax, lo, az), (ax, hi, az), (bx, hi, bz), (bx, lo, bz))
        m.quad(part, (ax, band[1], az), (ax, band[2], az), (bx, band[2], bz), (bx, band[1], bz),
               uvs=[(u0, v1), (u0, v0), (u1, v0), (u1, v1)])


def cut(a, b):
    """[a, b] cut where chunks meet: the long strips of the ring and the walls fall into the
    chunks they cross instead of making one chunk as long as the town."""
    edges = [e for e in CHUNK_EDGES if a < e < b]
    stops = [a] + edges + [b]
    return list(zip(stops, stops[1:]))


def chunk_of(x, z):
    return "%d%d" % (sum(x >= e for e in CHUNK_EDGES), sum(z >= e for e in CHUNK_EDGES))


def chunk_names():
    n = len(CHUNK_EDGES) + 1
    return ["%d%d" % (i, j) for i in range(n) for j in range(n)]


def chunk_centre(name):
    """The middle of a chunk's square on the ground (the outer ones reach the town wall)."""
    stops = [-TOWN_WALL] + CHUNK_EDGES + [TOWN_WALL]
    i, j = int(name[0]), int(name[1])
    return ((stops[i] + stops[i + 1]) / 2, 0.0, (stops[j] + stops[j + 1]) / 2)


def town_chunk_parts():
    """The model's parts, in order: each chunk (x index, z index) whole ("Chunk") and without
    its details ("Far"), then the lamps of the whole town (a few hundred triangles: one draw,
    never worth culling)."""
    names = chunk_names()
    return ["Chunk" + c for c in names] + ["Far" + c for c in names] + ["Lamps"]


def srgb_to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def tree(m, x, z, seed):
    """A fir of two tiers on a square trunk: 23 triangles (a town has about 350 trees, which
    are most of its triangles). The trunk's top and the lower tier's are inside the leaves."""
    h = tree_height(seed)
    m.prism("Trunk", x, z, 0.0, h * 0.45, 0.22, 0.16, sides=4, cap=False)
    m.prism("Leaves", x, z, h * 0.3, h * 0.75, 1.9, 1.3, sides=5, cap=False)
    m.prism("Leaves", x, z, h * 0.75, h, 1.3, 0.0, sides=5, cap=False)


def street_lamp(m, x, z, yaw):
    """A 7 m post with an arm reaching 1.6 m over the road (the road lies towards -yaw's heading:
    the yaw faces away from the road, its back to it)."""
    hx, hz = heading(yaw)
    m.prism("Metal", x, z, 0.0, 7.0, 0.12, 0.08, sides=4, cap=False)  # its top under the arm
    ax, az = x - hx * 0.8, z - hz * 0.8
    m.centred_box("Metal", ax, 7.0, az, 0.12, 0.12, 1.7, yaw, bottom=True)
    m.centred_box("WindowLit", x - hx * 1.5, 6.9, z - hz * 1.5, 0.35, 0.12, 0.6, yaw)  # warm, as a lit room


def traffic_light_frame(m, x, z, yaw):
    """The pole and housing of a traffic light whose lamps face the cars coming to its stop
    line (light_poses: the pole's foot and the way the lamps face)."""
    m.prism("Metal", x, z, 0.0, 3.2, 0.1, 0.1, sides=4, cap=False)  # its top in the housing
    m.centred_box("Metal", x, 3.85, z, 0.45, 1.3, 0.3, yaw, bottom=True)
    # The three lenses, dark: the lit one is drawn over its lens by the light's own lamp.
    hx, hz = heading(yaw)
    for k in range(3):
        m.centred_box("Window", x + hx * 0.16, 4.25 - 0.4 * k, z + hz * 0.16, 0.26, 0.26, 0.02, yaw)


@functools.lru_cache(maxsize=None)
def town_model():
    m = town_mesh.MeshParts(TOWN_PARTS)
    for x0, z0, x1, z1 in road_pieces():
        m.flat("Asphalt", x0, z0, x1, z1, 0.005)
    paint_road(m)
    # Pavements and kerbs: every block a raised slab from road edge to road edge; parks hold a
    # lawn inside their pavement.
    h = ROAD_HALF
    for i, j in blocks():
        px0, pz0, px1, pz1 = GRID[i] + h, GRID[j] + h, GRID[i + 1] - h, GRID[j + 1] - h
        if (i, j) in PARKS:
            # A park's pavement runs round it; inside, a lawn.
            x0, z0, x1, z1 = block_rect(i, j)
            m.flat("Grass", x0, z0, x1, z1, 0.0)
            for a, c, b, d in ((px0, pz0, px1, z0), (px0, z1, px1, pz1), (px0, z0, x0, z1), (x1, z0, px1, z1)):
                m.box("Concrete", a, 0.0, c, b, KERB, d, top_part="Pavement")
        else:
            m.box("Concrete", px0, 0.0, pz0, px1, KERB, pz1, top_part="Pavement")
    # The ring's outer pavement, then grass to the wall.
    e = GRID[-1] + h
    o = e + SIDEWALK
    for x0, z0, x1, z1 in ((-o, e, o, o), (-o, -o, o, -e), (e, -e, o, e), (-o, -e, -e, e)):
        for a, b in cut(x0, x1):
            for c, d in cut(z0, z1):
                m.box("Concrete", a, 0.0, c, b, KERB, d, top_part="Pavement")
    # Grass from the ring's pavement to the wall and on past it: the only ground there is
    # (the streets and blocks lie on nothing; a plane under the whole town would be drawn
    # behind every pixel of it).
    g = TOWN_WALL + GROUND_OUT
    for x0, z0, x1, z1 in ((-g, o, g, g), (-g, -g, g, -o), (o, -o, g, o), (-g, -o, -o, o)):
        for a, b in cut(x0, x1):
            for c, d in cut(z0, z1):
                m.flat("Grass", a, c, b, d, 0.0)
    for k, (_, a, c, b, d, height, look) in enumerate(buildings()):
        facade(m, FACADES[look], a, c, b, d, height, k)
        # The roof and its edge, closed underneath: the shadow map keeps the faces turned away
        # from the sun, so an open box would let the sun through where it overhangs.
        m.box("Concrete", a - 0.3, height, c - 0.3, b + 0.3, height + 0.6, d + 0.3, bottom=True)
    for name, a, c, b, d, height in park_features():
        m.box("Concrete", a, 0.0, c, b, height, d)
        m.flat("Window", a + 0.6, c + 0.6, b - 0.6, d - 0.6, height + 0.01)  # the water
    for k, (kind, x, z, yaw) in enumerate(pavement_props()):
        if kind == "tree":
            tree(m, x, z, k)
        else:
            street_lamp(m, x, z, yaw)
    for (x, z), yaw in light_frames():
        traffic_light_frame(m, x, z, yaw)
    for name, (cx, cz), (sx, sz) in town_walls():
        for a, b in cut(cx - sx / 2, cx + sx / 2):
            for c, d in cut(cz - sz / 2, cz + sz / 2):
                m.box("Concrete", a, 0.0, c, b, 3.0, d)
    colors = {p: tuple(srgb_to_linear(c) for c in MATERIALS[p]["colors"]["_BaseColor"][:3])
              for p in TOWN_PARTS if p not in LIT_PARTS}

    def groups_of(part, centre):
        if part in LIT_PARTS:
            return ["Lamps"]
        c = chunk_of(centre[0], centre[2])
        return ["Chunk" + c] if part in DETAIL_PARTS else ["Chunk" + c, "Far" + c]

    origins = {}
    for c in chunk_names():
        origins["Chunk" + c] = origins["Far" + c] = chunk_centre(c)
    return m.regrouped(town_chunk_parts(), groups_of, colors, WALL_UV, origins)


def town_look(part):
    """The object that draws one part of the town's model: a chunk at its middle, near or far
    (the two take turns at CHUNK_FAR), or the lamps."""
    if part == "Lamps":
        return obj(part, [mesh("models/scenery/Town#Lamps", "WindowLit", shadows=False)])
    r = mesh("models/scenery/Town#" + part, "Town")
    if part.startswith("Chunk"):
        r["maxDistance"] = CHUNK_FAR
    else:
        r["minDistance"] = CHUNK_FAR
    return placed(part, chunk_centre(part[-2:]), 0, [r])


def town():
    extent = TOWN_WALL + GROUND_OUT
    children = [
        placed("Ground", [0, 0, 0], 0, [box_collider([2 * extent, 1, 2 * extent], [0, -0.5, 0])]),
        obj("Look", [], [town_look(part) for part in town_model().non_empty()]),
    ]
    # The solids: every house, fountain, trunk, post and wall a box collider, grouped in a few
    # objects (one per kind) so that the scene stays small.
    groups = {}
    for name, a, c, b, d, height in static_boxes():
        kind = name.rstrip("0123456789_")
        groups.setdefault(kind, []).append(
            box_collider([b - a, height, d - c], [(a + b) / 2, height / 2, (c + d) / 2]))
    solids = [obj(kind, boxes) for kind, boxes in sorted(groups.items())]
    # The trees' leaves, which only the camera meets (after the rest, so that the world takes the
    # solids the cars meet in the same order as before).
    leaves = []
    for name, a, c, b, d, y0, y1 in canopy_boxes():
        leaf = box_collider([b - a, y1 - y0, d - c], [(a + b) / 2, (y0 + y1) / 2, (c + d) / 2])
        leaf["cameraOnly"] = True
        leaves.append(leaf)
    solids.append(obj("Leaves", leaves))
    children.append(obj("Solids", [], solids))
    return obj("Town", [], children)
