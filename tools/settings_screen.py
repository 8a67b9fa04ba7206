"""The desktop's settings screen, the same in the main menu and the driving scenes: a dialog over
the whole canvas with a page each for the window, the 3D scene's quality, the volumes, the keys
and pad inputs, and the language (run by SettingsScreen, src/services). Its choices carry
SettingsChoice with the setting and value as the settings file writes them; its key cells
SettingsKey. Buttons open it (`open_binding`): the main menu's in the top bar's right end, the
pause menu's beside its settings' title."""

import interface_art
from game_data import BACK_KEY, BOX, BUTTON, BUTTON_DARK, BUTTON_NO, DIM, GOLD, WHITE
from scene_blocks import Ref, bind, button, image, label, obj, rect, text, text_button

NAME = "SettingsScreen"
PATH = "Canvas/" + NAME

# A choice in effect and the others, as the pause menu's control choices; the page shown and the
# others.
SELECT = [1.00, 0.80, 0.15, 1]
NON_SELECT = [0.50, 0.50, 0.50, 1]
PAGE = BUTTON
OTHER_PAGE = BUTTON_DARK
MUTED = [0.75, 0.78, 0.85, 1]  # notes under a page

# The dialog on the 1280 x 720 canvas.
BOX_RECT = (110, 30, 1060, 660)
PAGE_RECT = (110, 186, 1060, 430)  # every page's place, under the page buttons
CHOICE_X, CHOICE_STEP, CHOICE_W, ROW_H = 360, 162, 150, 60

PAGES = [("Display", "显示"), ("Graphics", "画面"), ("Sound", "声音"), ("Controls", "按键"),
         ("Language", "语言")]
# The actions in the order of the controls page, with their captions (the driving scenes').
ACTIONS = [("gas", "油门"), ("brake", "刹车"), ("handbrake", "手刹"), ("left", "左"), ("right", "右"),
           ("camera", "视角"), ("pause", "暂停")]


def open_binding():
    return bind(PATH, "Open")


def caption(name, y, s, h=ROW_H):
    return obj(name, [rect(40, y, 300, h), dict(text(s, 28), alignX="Left")])


def note(name, y, s):
    return obj(name, [rect(40, y, 980, 40), dict(text(s, 22, MUTED), alignX="Left")])


def choice_row(page, name, y, setting, choices):
    """A caption and its choices (value, caption) in a row, each run by SettingsChoice."""
    kids = []
    for k, (value, cap) in enumerate(choices):
        cname = "%s%d" % (name, k)
        path = "%s/%s/%s" % (PATH, page, cname)
        kids.append(obj(cname, [rect(CHOICE_X + CHOICE_STEP * k, y, CHOICE_W, ROW_H), image(NON_SELECT),
                                button(bind(path, "pick")),
                                {"type": "SettingsChoice", "setting": setting, "value": value}],
                        [label("Label", (0, 0, CHOICE_W, ROW_H), cap, 24)]))
    return kids


def display_page():
    p = "Display"
    kids = [caption("ModeCaption", 20, "窗口模式")]
    kids += choice_row(p, "Mode", 20, "display.mode", [("windowed", "窗口"), ("fullscreen", "全屏")])
    kids.append(caption("SizeCaption", 100, "窗口大小"))
    kids += choice_row(p, "Size", 100, "display.size", [("%dx%d" % wh, "%d × %d" % wh)
                                                         for wh in ((1280, 720), (1600, 900), (1920, 1080))])
    kids.append(caption("VsyncCaption", 180, "垂直同步"))
    kids += choice_row(p, "Vsync", 180, "display.vsync", [("on", "开"), ("off", "关")])
    kids.append(note("Note", 270, "F11 随时切换全屏"))
    return obj(p, [rect(*PAGE_RECT)], kids)


def graphics_page():
    p = "Graphics"
    rows = [
        ("Quality", "画质", "graphics.quality", [("low", "低"), ("medium", "中"), ("high", "高")]),
        ("Scale", "渲染比例", "graphics.render_scale", [("50", "50%"), ("75", "75%"), ("100", "100%")]),
        ("Shadows", "阴影", "graphics.shadows", [("on", "开"), ("off", "关")]),
        ("Samples", "抗锯齿", "graphics.multisampling", [("0", "关"), ("2", "2×"), ("4", "4×"), ("8", "8×")]),
        ("Distance", "视距", "graphics.draw_distance", [("60", "近"), ("80", "中"), ("100", "远")]),
    ]
    kids = []
    for k, (name, cap, setting, choices) in enumerate(rows):
        y = 10 + 76 * k
        kids.append(caption(name + "Caption", y, cap))
        kids += choice_row(p, name, y, setting, choices)
    # Beside the presets while the details are the player's own mix.
    kids.append(obj("Custom", [rect(CHOICE_X + CHOICE_STEP * 3, 10, CHOICE_W, ROW_H), text("自定义", 24, GOLD)],
                    active=False))
    return obj(p, [rect(*PAGE_RECT)], kids)


def slider(name, y):
    path = "%s/Sound/%s" % (PATH, name)
    return obj(name, [rect(CHOICE_X, y + 10, 520, 40), image(BUTTON_DARK, interface_art.res("Button")),
                      {"type": "Slider", "fill": Ref(path + "/Fill")}],
               [obj("Fill", [rect(0, 0, 520, 40), dict(image(GOLD, interface_art.res("Button"), fill=1),
                                                        fillMethod="Horizontal")])])


VOLUMES = [("Master", "主音量"), ("Music", "音乐音量"), ("Effects", "音效音量")]


def sound_page():
    kids = []
    for k, (name, cap) in enumerate(VOLUMES):
        y = 30 + 100 * k
        kids += [caption(name + "Caption", y, cap), slider(name + "Slider", y),
                 obj(name + "Value", [rect(900, y, 120, ROW_H), text("100%", 28)])]
    kids.append(note("Note", 330, "暂停菜单里的音乐、音效开关照常有效"))
    return obj("Sound", [rect(*PAGE_RECT)], kids)


KEY_COLUMNS = [(320, 210), (545, 210), (780, 240)]  # key 1, key 2, the pad's: x, width


def controls_page():
    p = "Controls"
    kids = [
        obj("KeysHeader", [rect(320, 0, 435, 34), text("键盘", 22, MUTED)]),
        obj("PadHeader", [rect(780, 0, 240, 34), text("手柄", 22, MUTED)]),
    ]
    for k, (action, cap) in enumerate(ACTIONS):
        y = 38 + 47 * k
        kids.append(obj(action.capitalize() + "Caption", [rect(40, y, 260, 42),
                                                          dict(text(cap, 24), alignX="Left")]))
        for slot, (x, w) in enumerate(KEY_COLUMNS):
            cname = "%s%d" % (action.capitalize(), slot)
            path = "%s/%s/%s" % (PATH, p, cname)
            kids.append(obj(cname, [rect(x, y, w, 42), image(NON_SELECT), button(bind(path, "pick")),
                                    {"type": "SettingsKey", "action": action, "slot": slot,
                                     "label": Ref(path + "/Label")}],
                            [label("Label", (0, 0, w, 42), "—", 22)]))
    kids.append(text_button("ResetBtn", (780, 376, 240, 46), "恢复默认", [bind(PATH, "ResetControls")],
                            BUTTON_DARK, size=22))
    return obj(p, [rect(*PAGE_RECT)], kids)


def language_page():
    p = "Language"
    kids = [caption("LanguageCaption", 40, "语言")]
    kids += choice_row(p, "Language", 40, "language", [("zh", "中文"), ("en", "English")])
    kids.append(note("Note", 130, "立即生效，下次启动时同样使用"))
    return obj(p, [rect(*PAGE_RECT)], kids, active=False)


def screen():
    """The screen's root object, for the canvas's children (hidden until opened)."""
    tabs = []
    for k, (name, cap) in enumerate(PAGES):
        tabs.append(text_button(name + "Tab", (130 + 204 * k, 112, 192, 58), cap, [bind(PATH, "ShowPage", k)],
                                PAGE if k == 0 else OTHER_PAGE, size=26))
    pages = [display_page(), graphics_page(), sound_page(), controls_page(), language_page()]
    for p in pages[1:]:
        p["active"] = False
    fields = {
        "type": "SettingsScreen",
        "pages": [Ref(PATH + "/" + p["name"]) for p in pages],
        "tabs": [Ref(PATH + "/" + t["name"]) for t in tabs],
        "message": Ref(PATH + "/Message"),
        "volumes": [Ref("%s/Sound/%sSlider" % (PATH, n)) for n, _ in VOLUMES],
        "volumeTexts": [Ref("%s/Sound/%sValue" % (PATH, n)) for n, _ in VOLUMES],
        "customLabel": Ref(PATH + "/Graphics/Custom"),
        "chosenColor": SELECT,
        "otherColor": NON_SELECT,
        "pageColor": PAGE,
        "otherPageColor": OTHER_PAGE,
    }
    return obj(NAME, [rect(0, 0, 1280, 720), image(DIM), fields], [
        obj("Box", [rect(*BOX_RECT), image(BOX)]),
        label("Title", (110, 40, 1060, 60), "设置", 40, GOLD),
        text_button("CloseBtn", (1000, 44, 150, 56), "关闭", [bind(PATH, "Close")], BUTTON_NO,
                    shortcut=BACK_KEY, size=26),
        *tabs,
        *pages,
        obj("Message", [rect(130, 622, 1020, 44), text("", 24, WHITE)]),
    ], active=False)


# What each part keeps in a window wider or taller than 16:9: everything on the dim keeps to
# the middle, as a dialog's box does.
ANCHORS = [(PATH + "/*", "Centre", "Middle")]
