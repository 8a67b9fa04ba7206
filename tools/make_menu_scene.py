#!/usr/bin/env python3
"""Writes the main menu scene and the materials and pictures it uses.

    python3 tools/make_menu_scene.py [--content DIR]

Output (under the content folder, default: the repository's content/):
    scenes/MainMenu.json
    materials/CarBody0..9.json, Tire.json, Rim.json, Showroom*.json
    models/scenery/Showroom.glb   the garage's room round the turning car

The pictures it names are drawn from art/ by tools/make_pictures.py (tools/interface_art.py).

The scene is laid out on the 1280 x 720 canvas. Everything the menu controller finds by name
(the level cell pieces "PText5", "Level5", "YildizKilit5", "P51".."P53", and the Career ones)
is generated here, so names and references are checked before anything is written: every
reference must name exactly one object, every cell piece name must be unique in the scene, and
every component type, field and bound operation must be one the game registers (read from
`build/curbside --dump-registry`, or the binary CURBSIDE_BINARY names: build the game first).
The output is the same on every run.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import class_registry  # noqa: E402
import interface_art  # noqa: E402
import lang_table  # noqa: E402
import make_models  # noqa: E402
import settings_screen  # noqa: E402
import town_mesh  # noqa: E402
from game_data import (BACK_KEY, BOX, BUTTON, BUTTON_DARK, BUTTON_NO, BUTTON_OK, CAR_COUNT, CAR_PRICES,  # noqa: E402
                       DIM, GOLD, LEVELS, PANEL_BG, WHITE)
from scene_blocks import (Ref, Res, apply_anchors, bind, button, encode, find, image, label, obj, rect,  # noqa: E402
                          text, text_button, walk, write_json)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# ---------------------------------------------------------------------------------------------
# Game data (the cars, their prices and the levels are tools/game_data.py's)

CAR_BODY_COLOURS = [
    [0.85, 0.10, 0.12, 1],  # 0 red
    [0.10, 0.35, 0.85, 1],  # 1 blue
    [0.98, 0.80, 0.10, 1],  # 2 yellow
    [0.12, 0.65, 0.25, 1],  # 3 green
    [0.95, 0.95, 0.95, 1],  # 4 white (the gift / trial sports car)
    [0.08, 0.08, 0.09, 1],  # 5 black
    [0.95, 0.45, 0.08, 1],  # 6 orange
    [0.55, 0.20, 0.75, 1],  # 7 purple
    [0.60, 0.62, 0.66, 1],  # 8 silver
    [0.15, 0.80, 0.80, 1],  # 9 cyan
]

# The palette of paint colours that are unlocked per car: (object name, colour as saved).
PALETTE = [
    ("Red", "239,49,57"),
    ("Yellow", "252,186,29"),
    ("Blue", "96,122,147"),
    ("White", "255,255,255"),
    ("Black", "0,0,0"),
]

# The named paint buttons, in the order of MenuController.colors and .colorButton.
NAMED_COLOURS = [
    ("Kirmizi", "红色", [0.86, 0.08, 0.10, 1]),
    ("Turkuaz", "青绿", [0.19, 0.84, 0.78, 1]),
    ("Sari", "黄色", [1.00, 0.84, 0.10, 1]),
    ("Mavi", "蓝色", [0.10, 0.30, 0.85, 1]),
    ("Beyaz", "白色", [1.00, 1.00, 1.00, 1]),
    ("Yesil", "绿色", [0.15, 0.70, 0.25, 1]),
    ("Penbe", "粉色", [1.00, 0.45, 0.70, 1]),
    ("Siyah", "黑色", [0.05, 0.05, 0.05, 1]),
    ("Kahverengi", "棕色", [0.45, 0.27, 0.12, 1]),
]

LEVELS_PER_PAGE = 8
PAGES = 3

# Store links, written into the scene so that they are visible settings.
STORE_DETAILS_URL = "market://details?id="
PACKAGE_ID = "com.curbside.game"
STORE_DEVELOPER_URL = "market://dev?id="
DEVELOPER_NAME = "CurbsideGames"
PROMO_LINKS = [
    ("PromoRallyBtn", "拉力赛车", "market://details?id=com.curbside.rally"),
    ("PromoTruckBtn", "卡车模拟", "market://details?id=com.curbside.truck"),
]

# ---------------------------------------------------------------------------------------------
# Colours of the interface (the rest are tools/game_data.py's)

BLACK = [0, 0, 0, 1]
CELL = [0.22, 0.30, 0.42, 1]
# A locked mode's card: opaque, in the dark step of its mode's colour (docs/ART.md), so that
# neither the card's picture nor the turning car behind shows through the lock.
LOCK_CARD = {"Free": [0.114, 0.420, 0.188, 1], "Drift": [0.455, 0.125, 0.310, 1]}  # #1D6B30, #74204F

# ---------------------------------------------------------------------------------------------
# Resources written next to the scene

MATERIALS = {}
for _i, _c in enumerate(CAR_BODY_COLOURS):
    MATERIALS["CarBody%d" % _i] = {"colors": {"_BaseColor": _c}, "floats": {"_Metallic": 0.6, "_Smoothness": 0.7}}
MATERIALS["Tire"] = {"colors": {"_BaseColor": [0.06, 0.06, 0.06, 1]}, "floats": {"_Smoothness": 0.1}}
MATERIALS["Rim"] = {"colors": {"_BaseColor": [0.75, 0.76, 0.78, 1]}, "floats": {"_Metallic": 1, "_Smoothness": 0.8}}
MATERIALS["Showroom"] = {"colors": {"_BaseColor": [0.20, 0.21, 0.24, 1]}, "floats": {"_Smoothness": 0.4}}
# The showroom round the car (models/scenery/Showroom.glb, SHOWROOM_PARTS): a polished turntable
# with a glowing rim, dark walls, strips of light along them and panels overhead.
MATERIALS["ShowroomTurntable"] = {"colors": {"_BaseColor": [0.55, 0.57, 0.60, 1]},
                                  "floats": {"_Metallic": 0.7, "_Smoothness": 0.85}}
MATERIALS["ShowroomWall"] = {"colors": {"_BaseColor": [0.13, 0.14, 0.17, 1]}, "floats": {"_Smoothness": 0.3}}
MATERIALS["ShowroomLight"] = {"colors": {"_BaseColor": [0.85, 0.90, 1.00, 1], "_EmissionColor": [0.85, 0.92, 1.0, 1]},
                              "floats": {"_Intensity": 0.9}}
SHOWROOM_PARTS = [("Turntable", "ShowroomTurntable"), ("Walls", "ShowroomWall"), ("LightStrips", "ShowroomLight")]
TURN_SPEED = 10  # degrees a second the garage's car turns: a full turn in 36 s

# Pictures come from tools/make_pictures.py, which draws them from art/pictures/*.svg.
PICTURES = interface_art.PICTURES

# Pictures an image swaps by language (each has an English twin "<name>En"); images showing them
# carry LocalizationImage.
LANG_PICTURES = {"GiftBox", "Advert", "PromoRally", "PromoTruck", "ModeTraffic", "ModeFree", "ModeDrift",
                 "ModeParking", "ModeCareer"}


# ---------------------------------------------------------------------------------------------
# Building blocks


def material(name):
    assert name in MATERIALS, name
    return Res("materials/" + name)


def picture(name):
    assert name in PICTURES, name
    return Res("pictures/" + name)


def panel_switch(*targets):
    return {"type": "PanelSwitch", "targets": [Ref(t) for t in targets]}


class Scene:
    """Paths of the objects being laid out, so that references are written once."""

    MENU = "MenuController"
    CANVAS = "Canvas"
    UST = CANVAS + "/UstPanel"
    MAIN = CANVAS + "/MainMenu"
    GARAGE = CANVAS + "/GarageMenu"
    CHANGE_COLOR = GARAGE + "/ChangeColorPanel"
    NOLOCK_COLOR = GARAGE + "/NolockColorPanel"
    SELECT = CANVAS + "/LevelSelectMenu"
    PARKING = SELECT + "/ParkingModeMenu"
    CAREER = SELECT + "/CareerModeMenu"
    LOADING = CANVAS + "/LoadingMenu"
    SHOWROOM = "Showroom"


M = Scene.MENU


def on_menu(method, arg=None):
    return bind(M, method, arg)


# ---------------------------------------------------------------------------------------------
# 3D garage


# The garage's material of each part of a car's model (make_models.py names the parts and
# writes CarTrim, HeadLight, TailLight and ReverseLamp): the showroom glass as before, lamps unlit.
SHOWN_PARTS = {"Glass": "Showroom", "Trim": "CarTrim", "Lights": "HeadLight", "BrakeLight": "TailLight",
               "ReverseLight": "ReverseLamp", "Tyre": "Tire", "Rim": "Rim"}


def part_material(name):
    assert name in MATERIALS or name in make_models.MATERIALS, name
    return Res("materials/" + name)


def renderer(kind, mat):
    return {"type": "MeshRenderer", "mesh": kind, "material": part_material(mat)}


def wheel(name, model, place):
    return obj(name, [renderer(model + "#Tyre", "Tire")], [obj("Rim", [renderer(model + "#Rim", "Rim")])],
               position=place)


def car_model(i):
    # The same model, wheel places and parts as the car's template (tools/make_models.py).
    model = make_models.layout("Car%d" % i)
    # First child: the chassis, whose first child is the painted body.
    chassis = obj("Chassis", [], [obj("Body", [renderer(model["mesh"], "CarBody%d" % i)])] +
                  [obj(part, [renderer(kind, SHOWN_PARTS[part])]) for part, kind in model["parts"].items()])
    # The car turns slowly on the turntable, from 35 degrees (its front three-quarter view).
    return obj("Car%d" % i, [{"type": "Turntable", "degreesPerSecond": TURN_SPEED}],
               [chassis] + [wheel(w, model["wheel"], model["wheels"][w])
                            for w in ("WheelFL", "WheelFR", "WheelRL", "WheelRR")],
               active=(i == 0), position=[0, 0, 0], rotation=[0, 35, 0])


def showroom_model():
    """The room round the car: a turntable flush with the floor (the car's wheels stand at
    y = 0), walls 8 m round it behind and beside, light strips on them and panels overhead."""
    m = town_mesh.MeshParts([p for p, _ in SHOWROOM_PARTS])
    m.prism("LightStrips", 0, 0, -0.05, 0.006, 3.55, 3.55, sides=32)  # the rim showing round the disc
    m.prism("Turntable", 0, 0, -0.04, 0.008, 3.4, 3.4, sides=32)
    wall, top = 8.0, 6.0
    m.box("Walls", -wall, 0, wall, wall, top, wall + 0.3)  # behind the car
    m.box("Walls", -wall - 0.3, 0, -wall, -wall, top, wall)  # left
    m.box("Walls", wall, 0, -wall, wall + 0.3, top, wall)  # right
    for y in (0.6, 4.2):  # two strips of light along each wall
        m.box("LightStrips", -wall, y, wall - 0.05, wall, y + 0.08, wall)
        m.box("LightStrips", -wall, y, -wall, -wall + 0.05, y + 0.08, wall)
        m.box("LightStrips", wall - 0.05, y, -wall, wall, y + 0.08, wall)
    for x in (-3.0, 0.0, 3.0):  # panels overhead, out of the camera's view but lighting the walls' tops
        m.box("LightStrips", x - 0.6, top - 0.1, -1.5, x + 0.6, top, 5.0)
    return m


def showroom():
    return obj(Scene.SHOWROOM, [], [
        obj("Floor", [{"type": "MeshRenderer", "mesh": "plane", "material": material("Showroom")}],
            position=[0, 0, 0], scale=[16, 1, 16]),
        obj("Room", [], [obj(part, [{"type": "MeshRenderer", "mesh": "models/scenery/Showroom#" + part,
                                     "material": material(mat)}]) for part, mat in SHOWROOM_PARTS]),
    ] + [car_model(i) for i in range(CAR_COUNT)])


# ---------------------------------------------------------------------------------------------
# Interface


def top_panel():
    return obj("UstPanel", [rect(0, 0, 1280, 80), image(PANEL_BG)], [
        obj("CoinIcon", [rect(20, 16, 48, 48), image(WHITE, picture("Coin"))]),
        obj("ToplamParaText", [rect(76, 16, 200, 48), dict(text("0", 34, GOLD), alignX="Left")]),
        text_button("AddCoinBtn", (280, 16, 48, 48), "+", [bind(Scene.UST + "/AddCoinBtn", "Show")],
                    BUTTON_OK, [panel_switch(Scene.CANVAS + "/AddCoinPanel")], size=34),
        text_button("FreeCoinsBtn", (350, 12, 180, 56), "免费金币", [on_menu("GetFreeCoins")], GOLD,
                    size=26),
        obj("GetBigBtn", [rect(550, 12, 160, 56), image(WHITE, picture("GiftBox")),
                          button(on_menu("ShowGetBig"))],
            [label("Label", (0, 0, 160, 56), "大礼包", 26)], active=True),
    ])


def main_menu():
    children = [
        label("Title", (340, 30, 600, 110), "Curbside", 76, GOLD),
        text_button("GarageBtn", (490, 170, 300, 90), "车库", [on_menu("GarageMenu")], BUTTON_OK,
                    size=40),
        text_button("RateUsBtn", (490, 280, 300, 70), "给个好评", [on_menu("RateUs")]),
        text_button("MoreGamesBtn", (490, 370, 300, 70), "更多游戏", [on_menu("MoreGames")]),
        text_button("QuitGameBtn", (490, 460, 300, 70), "退出游戏", [on_menu("QuitGame")], BUTTON_NO),
        # The desktop's settings, up in the top bar's right end (above the service buttons'
        # column) while the main menu is shown.
        text_button("SettingsBtn", (1120, -68, 140, 56), "设置", [settings_screen.open_binding()], BUTTON_DARK,
                    size=26),
    ]
    for k, (name, caption, link) in enumerate(PROMO_LINKS):
        pic = "PromoRally" if k == 0 else "PromoTruck"
        children.append(obj(name, [rect(40, 200 + 180 * k, 200, 140), image(WHITE, picture(pic)),
                                   button(on_menu("ReklamOyun", link))],
                            [label("Label", (0, 100, 200, 40), caption, 24)]))
    return obj("MainMenu", [rect(0, 80, 1280, 640)], children)


# The paint palettes are sheets along the bottom of the garage, the car in full view above them:
# they cover the price tag and the drive button (from 470 and 530 on the canvas) whole, up to
# the advert strip (650), and stay clear of the arrows beside the car and the service column.
PALETTE_SHEET = (150, 380, 960, 180)  # in the garage menu, which starts 80 down the canvas


def change_color_panel():
    """The palette: five colours unlocked per car (by video), each with its lock marker; a locked
    one asks first (ColorLockPanel) before its video starts. Its close button only hides it: the
    car keeps the colour just chosen (and saved)."""
    swatches = []
    for k, (name, rgb) in enumerate(PALETTE):
        r, g, b = (int(v) / 255 for v in rgb.split(","))
        swatches.append(obj(name + "Swatch", [rect(30 + 106 * k, 66, 90, 90),
                                              image([round(r, 4), round(g, 4), round(b, 4), 1]),
                                              button(on_menu("pickColor", rgb))],
                            [obj(name + "Lock", [rect(25, 25, 40, 40), image(WHITE, picture("Lock"))],
                                 active=False)]))
    path = Scene.CHANGE_COLOR
    w = PALETTE_SHEET[2]
    return obj("ChangeColorPanel", [rect(*PALETTE_SHEET), image(BOX)], [
        label("Title", (0, 8, w, 48), "选择车身颜色", 32),
        *swatches,
        text_button("MoreColorsBtn", (580, 71, 190, 80), "更多颜色",
                    [bind(path + "/MoreColorsBtn", "Show")], BUTTON,
                    [panel_switch(Scene.NOLOCK_COLOR)], size=28),
        text_button("ChangeColorCloseBtn", (786, 71, 144, 80), "关闭",
                    [bind(path + "/ChangeColorCloseBtn", "Hide")], BUTTON_NO,
                    [panel_switch(path)], shortcut=BACK_KEY, size=28),
    ], active=False)


def nolock_color_panel():
    """The named colours: free to try on the car; closing puts the original colour back. One
    row of them under the title, whose row also holds the close button."""
    buttons = []
    for k, (name, caption, colour) in enumerate(NAMED_COLOURS):
        dark = name in ("Siyah", "Kahverengi", "Mavi")
        buttons.append(obj(name + "Btn", [rect(16 + 104 * k, 66, 96, 96), image(colour),
                                          button(on_menu("CarColor", name))],
                           [label("Label", (0, 64, 96, 30), caption, 20, WHITE if dark else BLACK)]))
    w = PALETTE_SHEET[2]
    return obj("NolockColorPanel", [rect(*PALETTE_SHEET), image(BOX)], [
        label("Title", (0, 8, w, 48), "试喷颜色", 32),
        *buttons,
        text_button("NolockColorCloseBtn", (w - 160, 10, 144, 46), "关闭", [on_menu("close")], BUTTON_NO,
                    shortcut=BACK_KEY, size=24),
    ], active=False)


def advert_panel():
    """The advert strip along the bottom, shown on the main menu, the garage and the mode and
    level selection (hidden only behind the loading screen): a child of the canvas, not of
    any one menu."""
    return obj("ReklamPanel", [rect(240, 650, 800, 70), image(WHITE, picture("Advert"))],
               [label("Label", (0, 0, 800, 70), "广告", 24, BLACK)])


def garage_menu():
    g = Scene.GARAGE
    return obj("GarageMenu", [rect(0, 80, 1280, 640)], [
        obj("SolOk", [rect(40, 250, 100, 100), image(WHITE, picture("ArrowLeft")), button(on_menu("SolOk"))]),
        obj("SagOk", [rect(1000, 250, 100, 100), image(WHITE, picture("ArrowRight")), button(on_menu("SagOk"))]),
        obj("PriceTag", [rect(490, 390, 300, 50), image(BOX)], [
            obj("CoinIcon", [rect(10, 5, 40, 40), image(WHITE, picture("Coin"))]),
            obj("PriceText", [rect(60, 0, 230, 50), text("0", 30, GOLD)]),
        ]),
        obj("DriveBtn", [rect(490, 450, 300, 90), image(WHITE, picture("Drive")), button(on_menu("DriveMenu"))],
            [obj("DriveText", [rect(0, 0, 300, 90), text("开始", 38, BLACK)])]),
        # Below the back button (20, 96 to 160, 160 on the canvas), on the same left edge.
        text_button("PaintBtn", (20, 96, 180, 70), "喷漆", [on_menu("ShowisNolockColorPanel", "open")]),
        # Clear of the service buttons' column (from 1120).
        text_button("NolockOnceCarBtn", (840, 40, 260, 70), "免费试驾跑车",
                    [bind(g + "/NolockOnceCarBtn", "Show")], GOLD,
                    [panel_switch(Scene.CANVAS + "/OnceCarPanel")], size=28),
        change_color_panel(),
        nolock_color_panel(),
    ], active=False)


def level_cell(parking, n, r):
    """One level of a level page; the controller opens it by the names of its pieces."""
    num = str(n)
    if parking:
        caption, lvl, lock, star = "PText", "Level", "YildizKilit", "P"
        go = [on_menu("ParkingGit", n), on_menu("LevelAc", "Parking")]
        lock_call = on_menu("ParkingLock", n)
        cell = "ParkingCell"
    else:
        caption, lvl, lock, star = "CText", "CareerLevel", "CareerKilit", "C"
        go = [on_menu("KariyerGit", n), on_menu("LevelAc", "Career")]
        lock_call = on_menu("careerLock", n)
        cell = "CareerCell"
    x, y, w, h = r
    children = [
        # Closed look: a caption that is not drawn, a button that does not take taps.
        obj(lvl + num, [rect(0, 0, w, h), image(CELL), button(*go, interactable=False)]),
        obj(caption + num, [rect(0, 10, w, 60), text(num, 44, enabled=False)]),
    ]
    # Three hollow stars, each under the star it shows once earned.
    for s in range(1, 4):
        star_rect = (w // 2 - 70 + 50 * (s - 1), h - 55, 40, 40)
        children.append(obj("StarSlot" + str(s), [rect(*star_rect), image(WHITE, picture("StarEmpty"))]))
        children.append(obj(star + num + str(s), [rect(*star_rect), image(WHITE, picture("Star"))],
                            active=False))
    # The lock covers the whole cell and is the lock control: a tap on a locked level offers to
    # open it. Opening the level hides the lock, and the level button underneath takes taps.
    children.append(obj(lock + num, [rect(0, 0, w, h), image(WHITE, picture("LevelLock")),
                                     button(lock_call, interactable=True)], active=True))
    return obj(cell + num, [rect(*r)], children)


def level_menu(parking):
    name = "ParkingModeMenu" if parking else "CareerModeMenu"
    prefix = "Parking" if parking else "Career"
    path = Scene.PARKING if parking else Scene.CAREER
    pages = []
    for p in range(PAGES):
        cells = []
        for k in range(LEVELS_PER_PAGE):
            n = p * LEVELS_PER_PAGE + k + 1
            col, row = k % 4, k // 4
            cells.append(level_cell(parking, n, (10 + 250 * col, 10 + 190 * row, 220, 170)))
        pages.append(obj("%sPage%d" % (prefix, p + 1), [rect(140, 70, 1000, 380)], cells, active=True))
    title = "停车关卡" if parking else "生涯关卡"
    forward = "ParkingLevellarIleri" if parking else "CareerLevellarIleri"
    back = "ParkingLevellarGeri" if parking else "CareerLevellarGeri"
    # Opaque over the mode buttons; the page turns above the advert strip (from 570 here).
    return obj(name, [rect(0, 0, 1280, 640), image(PANEL_BG[:3] + [1])], [
        label("Title", (340, 10, 600, 60), title, 36),
        *pages,
        text_button(prefix + "PrevBtn", (140, 460, 180, 60), "上一页", [on_menu(back)], BUTTON_DARK),
        text_button(prefix + "NextBtn", (960, 460, 180, 60), "下一页", [on_menu(forward)], BUTTON_DARK),
    ], active=False)


def mode_button(name, x, pic, caption, bindings):
    return obj(name, [rect(x, 150, 180, 260), image(WHITE, picture(pic)), button(*bindings)],
               [label("Label", (0, 200, 180, 60), caption, 28)])


def mode_lock(name, x, mode, caption, method):
    """The lock over a mode's card until the mode is opened: a card of its own with the lock, the
    way to open it and the mode's name where the card has it. A little larger than the card, so
    that the card's rim does not show at its corners."""
    return obj(name, [rect(x - 2, 148, 184, 264), image(LOCK_CARD[mode]), button(on_menu(method))], [
        obj("LockIcon", [rect(60, 46, 64, 64), image(WHITE, picture("Lock"))]),
        label("Label", (2, 120, 180, 64), "看视频解锁", 24),
        label("ModeName", (2, 202, 180, 60), caption, 28),
    ], active=True)


def level_select_menu():
    xs = [90, 290, 490, 690, 890]
    return obj("LevelSelectMenu", [rect(0, 80, 1280, 640)], [
        label("Title", (340, 40, 600, 70), "选择模式", 40),
        # The row of cards on a panel of its own: the turning car behind does not show between
        # them.
        obj("Box", [rect(70, 130, 1020, 300), image(BOX)]),
        mode_button("TrafficBtn", xs[0], "ModeTraffic", "交通模式", [on_menu("LevelAc", "Traffic")]),
        mode_button("FreeBtn", xs[1], "ModeFree", "自由模式", [on_menu("LevelAc", "Free")]),
        mode_button("DriftBtn", xs[2], "ModeDrift", "漂移模式", [on_menu("LevelAc", "Drift")]),
        mode_button("ParkingBtn", xs[3], "ModeParking", "停车模式", [on_menu("ParkingModeAc")]),
        mode_button("CareerBtn", xs[4], "ModeCareer", "生涯模式", [on_menu("CareerModeAc")]),
        # Over the Free and Drift buttons until their mode is opened.
        mode_lock("LockFreeModelPanel", xs[1], "Free", "自由模式", "ShowisLockFreeModel"),
        mode_lock("LockDriftModePanel", xs[2], "Drift", "漂移模式", "ShowisLockDriftMode"),
        level_menu(True),
        level_menu(False),
    ], active=False)


def dialog(name, prefix, title, message, confirm, cancel, cancel_caption="取消", extra=(),
           confirm_caption="观看视频"):
    """A modal panel over the whole canvas: title, message, confirm and cancel buttons.

    `confirm` and `cancel` are lists of bindings; a cancel of None closes the panel through a
    PanelSwitch on the close button.
    """
    path = Scene.CANVAS + "/" + name
    close_name = prefix + ("CancelBtn" if cancel is not None else "CloseBtn")
    if cancel is None:
        cancel_btn = text_button(close_name, (660, 440, 220, 80), cancel_caption,
                                 [bind(path + "/" + close_name, "Hide")], BUTTON_NO, [panel_switch(path)],
                                 shortcut=BACK_KEY)
    else:
        cancel_btn = text_button(close_name, (660, 440, 220, 80), cancel_caption, cancel, BUTTON_NO,
                                 shortcut=BACK_KEY)
    return obj(name, [rect(0, 0, 1280, 720), image(DIM)] + list(extra), [
        obj("Box", [rect(340, 170, 600, 380), image(BOX)]),
        label("Title", (340, 190, 600, 60), title, 36, GOLD),
        label("Message", (370, 270, 540, 140), message, 28),
        text_button(prefix + "ConfirmBtn", (400, 440, 220, 80), confirm_caption, confirm, BUTTON_OK),
        cancel_btn,
    ], active=False)


def offer_panel(name, prefix, title, message, action):
    """A panel run by panelScript: confirm names the offer, cancel closes the panel."""
    path = Scene.CANVAS + "/" + name
    return dialog(name, prefix, title, message, [bind(path, "confirm", action)], [bind(path, "noconfirm")],
                  extra=[{"type": "panelScript"}])


def loading_menu():
    return obj("LoadingMenu", [rect(0, 0, 1280, 720), image([0.05, 0.05, 0.08, 1])], [
        label("Title", (340, 220, 600, 110), "Curbside", 72, GOLD),
        obj("LoadingBarBack", [rect(240, 560, 800, 24), image([0.2, 0.2, 0.25, 1])]),
        obj("LoadingBar", [rect(240, 560, 800, 24), dict(image(GOLD, fill=0), fillMethod="Horizontal")]),
        label("LoadingText", (240, 510, 800, 40), "加载中...", 26),
    ], active=False)


def service_buttons():
    """The platform service buttons (reward, more games, privacy, support, exit, age, language)."""
    base = Scene.CANVAS + "/ServiceButtons"
    grey = [0.2, 0.3, 0.5, 1]

    def service(name, kind, y, bindings=None, children=(), caption=None):
        comps = [rect(1120, y, 140, 60), image(grey)]
        comps.append({"type": "Button", "onClick": bindings} if bindings else {"type": "Button"})
        comps.append({"type": "ButtonMgr", "name": kind})
        kids = list(children)
        if caption is not None:
            kids = [label("Label", (0, 0, 140, 60), caption, 22)] + kids
        return obj(name, comps, kids)

    return obj("ServiceButtons", [rect(0, 0, 1280, 720)], [
        service("RewardBtn", "REWARD", 100, [bind(base + "/RewardBtn", "clickReward")], caption="福利"),
        service("MoreGameBtn", "MOREGAME", 170, caption="更多"),
        service("YinsiBtn", "YINSI", 240, caption="隐私政策"),
        service("KefuBtn", "KEFU", 310, caption="客服"),
        service("ExitBtn", "EXIT", 380, caption="退出"),
        service("AgeBtn", "AGE", 450, children=[
            obj("img", [rect(0, 0, 60, 60), {"type": "Image"}]),
            label("Text", (60, 0, 80, 60), "适龄提示", 20),
        ]),
        service("LangBtn", "LANG", 520, [bind(base + "/LangBtn", "changeLang")], caption="语言"),
    ])


def canvas():
    c = Scene.CANVAS
    # Every button below the canvas clicks (ClickSound), through the canvas's own source.
    return obj(c, [rect(0, 0, 1280, 720), {"type": "AudioSource"},
                   {"type": "ClickSound", "clip": Res("sounds/Click")}], [
        top_panel(),
        main_menu(),
        garage_menu(),
        level_select_menu(),
        advert_panel(),
        # The back key presses it (it also closes the paint palettes and is the "no" of every
        # confirm panel). The main menu itself has none, so that a stray press never quits.
        text_button("BackBtn", (20, 96, 140, 64), "返回", [on_menu("BackButton")], BUTTON_DARK, active=False,
                    shortcut=BACK_KEY),
        service_buttons(),
        offer_panel("OnceCarPanel", "OnceCar", "限时福利", "观看视频，免费试驾4号豪华跑车！", "onceCar"),
        offer_panel("CarLockPanel", "CarLock", "车辆未解锁", "金币不足。观看视频解锁这辆车？", "car"),
        offer_panel("ParkingLockPanel", "ParkingLock", "关卡未解锁", "观看视频解锁这个停车关卡？", "parking"),
        offer_panel("CareerLockPanel", "CareerLock", "关卡未解锁", "观看视频解锁这个生涯关卡？", "career"),
        dialog("FreeModeOfferPanel", "FreeModeOffer", "自由模式", "观看视频永久解锁自由模式？",
               [on_menu("NolockFreeModel")], None, "关闭"),
        dialog("DriftModeOfferPanel", "DriftModeOffer", "漂移模式", "观看视频永久解锁漂移模式？",
               [on_menu("NolockDriftMode")], None, "关闭"),
        dialog("ColorLockPanel", "ColorLock", "颜色未解锁", "观看视频解锁这个颜色？",
               [on_menu("confirmColor")], None),
        dialog("AddCoinPanel", "AddCoin", "获取金币", "观看视频获得10000金币？",
               [on_menu("addCoinConfirm")], [on_menu("addCoinNoConfirm")]),
        dialog("GetBigPanel", "GetBig", "超值大礼包", "观看视频领取4号跑车及其全部配色！",
               [on_menu("getBig")], None, "关闭", confirm_caption="领取"),
        rating_panel(),
        settings_screen.screen(),
        loading_menu(),
    ])


def rating_panel():
    """The rating prompt: rate (pays a bonus), never ask, ask later. Shown by nothing yet."""
    r = "RatingMenu"
    return obj("RatingPanel", [rect(0, 0, 1280, 720), image(DIM)], [
        obj("Box", [rect(340, 170, 600, 380), image(BOX)]),
        label("Title", (340, 190, 600, 60), "喜欢这个游戏吗？", 36, GOLD),
        label("Message", (370, 270, 540, 120), "给个好评，立得10000金币！", 28),
        text_button("RateBtn", (360, 440, 180, 80), "去评分", [bind(r, "RateUs")], BUTTON_OK, size=26),
        text_button("NeverBtn", (550, 440, 180, 80), "不再提醒", [bind(r, "NeverRate")], BUTTON_NO, size=26),
        text_button("LaterBtn", (740, 440, 180, 80), "以后再说", [bind(r, "AfterRating")], BUTTON_DARK,
                    size=26, shortcut=BACK_KEY),
    ], active=False)


def menu_controller():
    c, g, s = Scene.CANVAS, Scene.GARAGE, Scene.SELECT
    markers = {name: Ref(Scene.CHANGE_COLOR + "/%sSwatch/%sLock" % (name, name)) for name, _ in PALETTE}
    fields = {
        "type": "MenuController",
        # Top panel and coins.
        "ustPanel": Ref(Scene.UST),
        "toplamParaText": Ref(Scene.UST + "/ToplamParaText"),
        "getBigBTN": Ref(Scene.UST + "/GetBigBtn"),
        "isaddCoinPanel": Ref(c + "/AddCoinPanel"),
        "isGetBigPanel": Ref(c + "/GetBigPanel"),
        # Screens.
        "mainMenu": Ref(Scene.MAIN),
        "garageMenu": Ref(g),
        "levelSelectMenu": Ref(s),
        "loadingMenu": Ref(Scene.LOADING),
        "loadingImage": Ref(Scene.LOADING + "/LoadingBar"),
        "backButton": Ref(c + "/BackBtn"),
        "reklamPanel": Ref(c + "/ReklamPanel"),
        # Garage roster.
        "cars": [Ref(Scene.SHOWROOM + "/Car%d" % i) for i in range(CAR_COUNT)],
        "carMaterial": [material("CarBody%d" % i) for i in range(CAR_COUNT)],
        "arabaFiyatlari": CAR_PRICES,
        "carAcikKapali": [0] * CAR_COUNT,
        "solOk": Ref(g + "/SolOk"),
        "sagOk": Ref(g + "/SagOk"),
        "arabaSecResim": Ref(g + "/DriveBtn"),
        "arabaAcikKapaliText": Ref(g + "/DriveBtn/DriveText"),
        "arabaninFiyatiImage": Ref(g + "/PriceTag"),
        "arabaninFiyatiText": Ref(g + "/PriceTag/PriceText"),
        "arabaAcikResim": picture("Drive"),
        "arabaKapaliResim": picture("Buy"),
        "NolockOnceCarBtn": Ref(g + "/NolockOnceCarBtn"),
        "isCarLockPanel": Ref(c + "/CarLockPanel"),
        # Paint.
        "changeColorPanel": Ref(Scene.CHANGE_COLOR),
        "isNolockColorPanel": Ref(Scene.NOLOCK_COLOR),
        "colorLockPanel": Ref(c + "/ColorLockPanel"),
        "redImage": markers["Red"],
        "yellowImage": markers["Yellow"],
        "blueImage": markers["Blue"],
        "whiteImage": markers["White"],
        "blackImage": markers["Black"],
        "colors": [col for _, _, col in NAMED_COLOURS],
        "colorButton": [Ref(Scene.NOLOCK_COLOR + "/%sBtn" % name) for name, _, _ in NAMED_COLOURS],
        "originalColor": WHITE,
        # Modes and levels.
        "LockFreeModelPanel": Ref(s + "/LockFreeModelPanel"),
        "LockDriftModePanel": Ref(s + "/LockDriftModePanel"),
        "isNolockFreeModel": Ref(c + "/FreeModeOfferPanel"),
        "isNolockDriftMode": Ref(c + "/DriftModeOfferPanel"),
        "parkingModeMenu": Ref(Scene.PARKING),
        "carierModeMenu": Ref(Scene.CAREER),
        "parkingLevellar": [Ref(Scene.PARKING + "/ParkingPage%d" % (p + 1)) for p in range(PAGES)],
        "careerLevellar": [Ref(Scene.CAREER + "/CareerPage%d" % (p + 1)) for p in range(PAGES)],
        "islockParkingPanel": Ref(c + "/ParkingLockPanel"),
        "islockCareerPanel": Ref(c + "/CareerLockPanel"),
        # Store links.
        "storeDetailsUrl": STORE_DETAILS_URL,
        "packageId": PACKAGE_ID,
        "storeDeveloperUrl": STORE_DEVELOPER_URL,
        "developerName": DEVELOPER_NAME,
    }
    return obj(M, [fields, {"type": "MainMenuLoadData"}])


def scene():
    return {"objects": [
        obj("Main Camera", [{"type": "Camera", "fieldOfView": 50}], tag="MainCamera",
            position=[0, 1.6, -6.5], rotation=[8, 0, 0]),
        obj("Sound", [{"type": "AudioSource", "clip": Res("sounds/MenuMusic"), "volume": 0.4, "loop": True,
                       "music": True,
                       "playOnAwake": True}]),
        menu_controller(),
        # Interstitials: the service prepared at the menu's start, one shown every second start.
        obj("Ads", [{"type": "AdmobYukle"}, {"type": "AdmobAcMenu"}]),
        obj("RatingMenu", [{"type": "RatingMenu", "ratingMenu": Ref(Scene.CANVAS + "/RatingPanel")}]),
        # The frame-time overlay, off until switched on (FpsHesapla.enabled).
        obj("FpsHesapla", [{"type": "FpsHesapla", "enabled": False}]),
        showroom(),
        canvas(),
    ]}


# ---------------------------------------------------------------------------------------------
# Anchors: what each element keeps when the window is wider or taller than 16:9 (the canvas
# grows that way). The first pattern that fits an object's path wins; elements that cover
# their whole parent stretch with it without being listed (scene_blocks.apply_anchors).

ANCHORS = [
    ("Canvas/UstPanel", "Stretch", "Top"),              # the top bar spans the window
    ("Canvas/UstPanel/*", "Left", "Top"),               # the coins at its left end
    # The three screens fill the canvas under the top bar; what is on them keeps to the middle,
    # the promotions and the garage's own buttons to their edges.
    ("Canvas/MainMenu", "Stretch", "Stretch"),
    ("Canvas/GarageMenu", "Stretch", "Stretch"),
    ("Canvas/LevelSelectMenu", "Stretch", "Stretch"),
    ("Canvas/MainMenu/Promo*Btn", "Left", "Middle"),
    ("Canvas/MainMenu/SettingsBtn", "Right", "Top"),   # in the top bar's right end
    ("Canvas/GarageMenu/PaintBtn", "Left", "Top"),
    ("Canvas/GarageMenu/NolockOnceCarBtn", "Right", "Top"),
    ("Canvas/GarageMenu/PriceTag", "Centre", "Bottom"),  # above the advert, under the car
    ("Canvas/GarageMenu/DriveBtn", "Centre", "Bottom"),
    ("Canvas/GarageMenu/*ColorPanel", "Centre", "Bottom"),  # the paint sheets over them
    ("Canvas/MainMenu/*", "Centre", "Middle"),
    ("Canvas/GarageMenu/*", "Centre", "Middle"),         # the arrows stay beside the car
    ("Canvas/LevelSelectMenu/*", "Centre", "Middle"),
    ("Canvas/LevelSelectMenu/*/*", "Centre", "Middle"),  # a level menu's title, pages, turns
    ("Canvas/ReklamPanel", "Centre", "Bottom"),
    ("Canvas/BackBtn", "Left", "Top"),
    ("Canvas/ServiceButtons/*", "Right", "Top"),         # a column down the right edge
    ("Canvas/*Panel/*", "Centre", "Middle"),             # a dialog's box and buttons on its dim
] + settings_screen.ANCHORS + [
    ("Canvas/LoadingMenu/*", "Centre", "Middle"),
]


# ---------------------------------------------------------------------------------------------
# Checks and output


def check(doc):
    errors = []
    roots = doc["objects"]
    for ref in Ref.all:
        hit = find(roots, ref.path)
        if not isinstance(hit, dict):
            errors.append("reference %r: %s" % (ref.path, "ambiguous" if hit else "no such object"))
    for res in Res.all:
        kind, name = res.path.split("/", 1)
        if kind == "sounds":
            # Made by tools/make_sounds.py.
            if not os.path.exists(os.path.join(ROOT, "content", res.path + ".json")):
                errors.append("sound %r is missing (run tools/make_sounds.py)" % res.path)
            continue
        table = MATERIALS if kind == "materials" else PICTURES
        if name not in table and not (kind == "materials" and name in make_models.MATERIALS):
            errors.append("resource %r is not generated" % res.path)
    # Siblings must be told apart by name.
    for p, o in walk({"name": "", "children": roots}):
        names = [c["name"] for c in o.get("children", [])]
        for n in set(names):
            if names.count(n) > 1:
                errors.append("two children named %r under %r" % (n, p or "the scene"))
    # The level cell pieces are found by name anywhere below their level menu: unique scene-wide.
    counts = {}
    for root in roots:
        for _, o in walk(root):
            counts[o["name"]] = counts.get(o["name"], 0) + 1
    for n in range(1, LEVELS + 1):
        for fmt in ("PText%d", "Level%d", "YildizKilit%d", "P%d1", "P%d2", "P%d3",
                    "CText%d", "CareerLevel%d", "CareerKilit%d", "C%d1", "C%d2", "C%d3"):
            name = fmt % n
            if counts.get(name, 0) != 1:
                errors.append("cell piece %r occurs %d times" % (name, counts.get(name, 0)))
    return errors


def localize_pictures(roots):
    """Adds LocalizationImage to every image that shows a picture with words on it."""
    def walk(o):
        comps = o.get("components", [])
        for c in list(comps):
            sprite = c.get("sprite") if c.get("type") == "Image" else None
            name = sprite.path.split("/", 1)[1] if isinstance(sprite, Res) else None
            if name in LANG_PICTURES:
                comps.append({"type": "LocalizationImage", "zh": picture(name), "en": picture(name + "En")})
        for child in o.get("children", []):
            walk(child)
    for root in roots:
        walk(root)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--content", default=os.path.join(ROOT, "content"), help="content folder to write into")
    args = ap.parse_args()
    registry = class_registry.load_for("make_menu_scene")
    if registry is None:
        return 1

    doc = scene()
    interface_art.dress(doc["objects"])
    apply_anchors(doc["objects"], ANCHORS)
    localize_pictures(doc["objects"])
    errors = check(doc)
    # Labels the menu writes itself ("Drive!" / "Buy!") keep their own text.
    errors += ["label without a table text: " + m for m in lang_table.localize(
        doc["objects"], skip={"Canvas/GarageMenu/DriveBtn/DriveText"})]
    errors += registry.check("scenes/MainMenu", doc["objects"])
    if errors:
        for e in errors:
            print("make_menu_scene: " + e, file=sys.stderr)
        return 1
    for name, data in MATERIALS.items():
        write_json(os.path.join(args.content, "materials", name + ".json"), data)
    room = os.path.join(args.content, "models", "scenery", "Showroom.glb")
    os.makedirs(os.path.dirname(room), exist_ok=True)
    with open(room, "wb") as f:
        f.write(showroom_model().glb("Showroom"))
    write_json(os.path.join(args.content, "scenes", "MainMenu.json"), encode(doc))
    lang_table.write(args.content)
    if class_registry.refused("make_menu_scene", args.content):
        return 1
    print("wrote scenes/MainMenu.json, %d materials" % len(MATERIALS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
