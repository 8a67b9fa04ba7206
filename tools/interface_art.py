"""The interface's pictures as the scene generators see them: the palette of the art, the
pictures tools/make_pictures.py draws from art/pictures/*.svg (name, drawn size, nine-slice
border), and `dress`, which puts the rounded button and panel pictures under the plain
buttons and panels of a generated scene. docs/ART.md explains the choices.
"""

from scene_blocks import Res, WHITE

# PNG pixels per canvas unit: the art is drawn at twice its size on the 1280 x 720 canvas, so it
# stays sharp up to a 2560 x 1440 window, and a 1280 x 720 window shrinks it by exactly half
# (bilinear sampling then averages each 2 x 2 block).
PIXELS_PER_UNIT = 2

# Every colour the SVGs may use, by role. make_pictures.py refuses any other.
PALETTE = {
    # Rewards: coins, stars, the lock's body, the Career trophy.
    "#FFE07A": "gold light (highlights)",
    "#FFCC26": "gold (GOLD of the scene generators)",
    "#D99A00": "gold dark (rims, edges)",
    "#8C5E00": "gold deep (shadows)",
    # Primary actions, Traffic.
    "#6FA6EE": "blue light",
    "#3373CC": "blue (BUTTON)",
    "#1F4A8A": "blue dark",
    # Go, confirm, gas, Free.
    "#6BD786": "green light",
    "#33A64D": "green (BUTTON_OK, to the nearest step)",
    "#1D6B30": "green dark",
    # Stop, cancel, brake, the gift.
    "#F07060": "red light",
    "#D9463B": "red",
    "#8C3333": "red dark (BUTTON_NO)",
    # Drift.
    "#E27BB8": "magenta light",
    "#BF408C": "magenta",
    "#74204F": "magenta dark",
    # Parking.
    "#86CBD4": "teal light",
    "#4D99A6": "teal",
    "#2A5F69": "teal dark",
    # Career, handbrake.
    "#E8B866": "bronze light",
    "#B3802F": "bronze",
    "#6E4A14": "bronze dark",
    # Buy, rally.
    "#FFAE4D": "orange light",
    "#E6841A": "orange",
    "#9C520A": "orange dark",
    # Neutrals.
    "#0D0F14": "ink (outlines, shade)",
    "#14171F": "night (PANEL_BG)",
    "#292E3D": "slate deep (BOX)",
    "#384C6B": "cell (CELL)",
    "#404554": "slate (BUTTON_DARK)",
    "#8A909C": "grey",
    "#C9CED6": "mist (steel, lips)",
    "#FFFFFF": "white",
    # Scenery of the cards.
    "#8FB8E0": "sky",
    "#3A3D45": "asphalt",
    "#4E8C3A": "grass",
    "#7DB85A": "grass light",
    "#F6F1DC": "cream (the advert strip)",
}


def picture(size, border=None, svg=None, folder="pictures"):
    """A picture drawn at `size` canvas units; `border` (left, top, right, bottom, canvas
    units) makes it nine-slice; `svg` names its art when another picture's is shared;
    `folder` is where under content/ it goes (the game looks some pictures up by a path of
    its own)."""
    return {"size": size, "border": border, "svg": svg, "folder": folder}


PICTURES = {
    # Shapes under every plain button and panel (nine-slice, tinted by the image colour).
    "Button": picture((40, 40), border=(16, 16, 16, 16)),
    "Panel": picture((48, 48), border=(20, 20, 20, 20)),
    # Icons.
    "Coin": picture((48, 48)),
    "Star": picture((64, 64)),
    "StarEmpty": picture((64, 64)),
    "Lock": picture((64, 64)),
    "LevelLock": picture((220, 190)),
    "ArrowLeft": picture((100, 100)),
    "ArrowRight": picture((100, 100)),
    "Check": picture((36, 36)),
    # Menu buttons and cards.
    "Drive": picture((300, 90)),
    "Buy": picture((300, 90)),
    "GiftBox": picture((160, 56)),
    "Advert": picture((800, 70)),
    "PromoRally": picture((200, 140)),
    "PromoTruck": picture((200, 140)),
    "ModeTraffic": picture((180, 260)),
    "ModeFree": picture((180, 260)),
    "ModeDrift": picture((180, 260)),
    "ModeParking": picture((180, 260)),
    "ModeCareer": picture((180, 260)),
    # Driving controls.
    "PedalGas": picture((120, 170)),
    "PedalBrake": picture((120, 120)),
    "PedalHandbrake": picture((120, 120)),
    "SteerLeft": picture((140, 140)),
    "SteerRight": picture((140, 140)),
    "SteeringWheel": picture((240, 240)),
    # The age rating badges of the host's age advice button, by age (content/My/Textrues/).
    "3": picture((60, 60), svg="Age3", folder="My/Textrues"),
    "8": picture((60, 60), svg="Age8", folder="My/Textrues"),
    "12": picture((60, 60), svg="Age12", folder="My/Textrues"),
    "16": picture((60, 60), svg="Age16", folder="My/Textrues"),
}

# The English twins of pictures an image swaps by language (LocalizationImage). The pictures
# carry no words (their captions are Text elements, translated with the rest), so each twin is
# its Chinese picture's art.
for _name in ("GiftBox", "Advert", "PromoRally", "PromoTruck", "ModeTraffic", "ModeFree",
              "ModeDrift", "ModeParking", "ModeCareer"):
    PICTURES[_name + "En"] = dict(PICTURES[_name], svg=_name)


def res(name):
    """The content path of a picture made by make_pictures.py."""
    assert name in PICTURES, name
    return Res(PICTURES[name]["folder"] + "/" + name)


# Names of the panels (objects whose plain image is a box behind other elements) that are
# drawn rounded. Full-canvas shades and the bars along the canvas edges stay square.
PANELS = {
    "Box", "Settings", "PriceTag", "ChangeColorPanel", "NolockColorPanel", "Dashboard",
    "CareerMenu", "ParkFinishMenu", "LockFreeModelPanel", "LockDriftModePanel",
}


def dress(roots):
    """Gives every plain (picture-less) image of a button the rounded Button picture, and
    every plain panel image named in PANELS the rounded Panel picture, keeping its colour as
    the tint. Images that already show a picture, and objects such as progress bars and
    shades, are left as they are."""
    def visit(o):
        comps = o.get("components", [])
        image = next((c for c in comps if c.get("type") == "Image"), None)
        if image is not None and "sprite" not in image:
            if o["name"] in PANELS:
                image["sprite"] = res("Panel")
            elif any(c.get("type") == "Button" for c in comps):
                image["sprite"] = res("Button")
        for child in o.get("children", []):
            visit(child)
    for root in roots:
        visit(root)


__all__ = ["PALETTE", "PICTURES", "PIXELS_PER_UNIT", "PANELS", "WHITE", "dress", "res"]
