"""The driving scenes' interface: the on-screen controls, the dashboard, the read-outs, the
pause, game-over and finish menus and the video offers, on a 1280 x 720 canvas."""

import interface_art
import settings_screen
from driving_blocks import sound
from game_data import BACK_KEY, BOX, BUTTON, BUTTON_NO, BUTTON_OK, DIM, GOLD, PANEL_BG, WHITE
from scene_blocks import bind, image, label, obj, rect, text, text_button

# ---------------------------------------------------------------------------------------------
# Colours of the interface (the rest are tools/game_data.py's)

BUTTON_DARK = [0.25, 0.27, 0.33, 0.85]  # over the road, a little see-through
PEDAL = [1, 1, 1, 0.9]  # the on-screen controls' pictures, the road showing through a little
GREEN = [0.15, 0.85, 0.25, 1]
SELECT = [1.00, 0.80, 0.15, 1]
NON_SELECT = [0.50, 0.50, 0.50, 1]

# C (a game controller's Y) is the camera button; the back key (game_data.BACK_KEY) pauses.
CAMERA_KEY = "C"


GC = "GameController"
C = "Canvas"


def on_game(method, arg=None):
    return bind(GC, method, arg)


def pedal(name, r, control, caption, pic):
    """An on-screen control: its picture, its name along the bottom under the drawing."""
    x, y, w, h = r
    return obj(name, [rect(*r), image(PEDAL, interface_art.res(pic)), {"type": "TouchPedal", "control": control}],
               [label("Label", (0, h - 40, w, 36), caption, 22)])


def right_pedals():
    return [pedal("ElFreni", (870, 570, 120, 120), "handbrake", "手刹", "PedalHandbrake"),
            pedal("Fren", (1010, 570, 120, 120), "brake", "刹车", "PedalBrake"),
            pedal("Gaz", (1140, 520, 120, 170), "gas", "油门", "PedalGas")]


def controls():
    return obj("Controls", [rect(0, 0, 1280, 720)], [
        obj("ButtonControls", [rect(0, 0, 1280, 720)], [
            pedal("Sol", (30, 550, 140, 140), "left", "左", "SteerLeft"),
            pedal("Sag", (190, 550, 140, 140), "right", "右", "SteerRight"),
        ] + right_pedals(), active=True),
        obj("TiltControls", [rect(0, 0, 1280, 720)], right_pedals(), active=True),
        obj("SteerControls", [rect(0, 0, 1280, 720)], [
            obj("steeringWheel", [rect(40, 460, 240, 240), image([1, 1, 1, 0.85], interface_art.res("SteeringWheel")),
                                  {"type": "TouchSteeringWheel"}],
                [label("Label", (0, 90, 240, 60), "方向盘", 24)]),
        ] + right_pedals(), active=True),
    ])


def dashboard():
    return obj("Dashboard", [rect(500, 600, 280, 110), image([0, 0, 0, 0.5])], [
        obj("RPM", [rect(10, 10, 110, 90), dict(image([0.95, 0.35, 0.10, 1], fill=0), fillMethod="Horizontal")]),
        obj("KMH", [rect(130, 5, 140, 60), text("0", 44)]),
        label("KmhUnit", (200, 60, 70, 40), "km/h", 20),
        obj("Vites", [rect(130, 60, 60, 45), text("1", 32, GOLD)]),
    ])


def hud(free):
    return [
        obj("reklamGosterText", [rect(490, 10, 300, 60), text("", 40)]),
        obj("driftScoreText", [rect(490, 75, 300, 50), text("0", 36, GOLD, enabled=False)]),
        obj("ucIkiBirGo", [rect(490, 240, 300, 200), text("", 140, GOLD)], active=True),
        # Parking offers unlimited time from the start. The town's scene hides it: Free and
        # Drift hide it anyway, Career's clock shows it from its first frame, and in Traffic,
        # which has no clock, an offer of time would buy nothing.
        text_button("notimeBtn", (1060, 100, 200, 60), "无限时间", [on_game("showNotimePanel")], GOLD,
                    active=not free, size=26),
        text_button("PauseBtn", (20, 10, 90, 80), "暂停", [on_game("PauseMenu")], BUTTON_DARK, size=26,
                    shortcut=BACK_KEY),
        text_button("CameraBtn", (1170, 10, 90, 80), "视角", [on_game("KameraDegis")], BUTTON_DARK, size=26,
                    shortcut=CAMERA_KEY),
        text_button("RepairBtn", (1070, 10, 90, 80), "修车", [on_game("showRepairPanel")], BUTTON_DARK, size=26),
        # Coin offers by video: the balance doubled (once a run: the button goes after it) and
        # gift money.
        text_button("coinx2", (1060, 170, 200, 60), "金币翻倍", [on_game("showCoinX2Panel")], GOLD, size=24),
        text_button("HediyeParaBtn", (1060, 240, 200, 60), "免费金币", [on_game("HediyePara")], GOLD, size=24),
        obj("ParkingYesil", [rect(560, 80, 160, 44)], [
            obj("Yesil%d" % k, [rect(8 + 52 * (k - 1), 2, 40, 40), image(GREEN)], active=False) for k in (1, 2, 3)
        ]),
    ]


def check_button(name, r, caption, method):
    """A settings switch with its check mark child "Check" at its right end; the caption takes
    the rest of the button (at the size of the controls' names, so that "Sounds" keeps to one line)."""
    b = text_button(name, r, caption, [on_game(method)], BUTTON, size=22, children=[
        obj("Check", [rect(r[2] - 38, 14, 32, 32), image(WHITE, interface_art.res("Check"))]),
    ])
    b["children"][0]["components"][0]["rect"] = [2, 0, r[2] - 40, r[3]]
    return b


def pause_menu(free):
    settings = obj("Settings", [rect(340, 304, 600, 260), image(BOX)], [
        label("Title", (0, 0, 600, 50), "设置", 28),
        # The desktop's own settings (the window, the quality, the volumes, the keys), at the
        # right of the title.
        text_button("MoreSettingsBtn", (430, 8, 155, 40), "更多设置", [settings_screen.open_binding()],
                    BUTTON_DARK, size=20),
        check_button("MusicBtn", (20, 60, 130, 60), "音乐", "SesAc"),
        check_button("EffectBtn", (165, 60, 130, 60), "音效", "EffectAc"),
        check_button("AbsBtn", (310, 60, 130, 60), "ABS", "AbsAc"),
        check_button("AsrBtn", (455, 60, 130, 60), "ASR", "AsrAc"),
        label("ControlTitle", (0, 130, 600, 40), "操作方式", 24),
        text_button("ButtonChoice", (20, 175, 180, 70), "按钮", [on_game("OynamaSekliSec", 0)], WHITE),
        text_button("TiltChoice", (210, 175, 180, 70), "重力", [on_game("OynamaSekliSec", 1)], WHITE),
        text_button("SteerChoice", (400, 175, 180, 70), "方向盘", [on_game("OynamaSekliSec", 2)], WHITE),
    ])
    kids = [
        # The menu's column on a box of its own, from the top label's row down: the clock, the
        # advert countdown and the start's countdown stay under it while the game is paused.
        obj("Box", [rect(320, 14, 640, 570), image(PANEL_BG[:3] + [1])]),
        label("Title", (340, 28, 600, 70), "暂停", 44, GOLD),
        text_button("ResumeBtn", (340, 112, 190, 80), "继续", [on_game("ResumeMenu")], BUTTON_OK,
                    shortcut=BACK_KEY),
        text_button("RestartBtn", (545, 112, 190, 80), "重新开始", [on_game("RestartMenu")]),
        text_button("MainMenuBtn", (750, 112, 190, 80), "主菜单", [on_game("MainMenu")], BUTTON_NO),
        text_button("FreeMoneyBtn", (340, 208, 290, 80), "领取金币", [on_game("CarpiMoney")], GOLD),
        # In the title's row, inside the menu's column (340 to 940).
        text_button("ShareBtn", (800, 28, 140, 70), "分享", [on_game("shareGame")], BUTTON_DARK),
        settings,
    ]
    if free:
        kids.append(text_button("CoinX2Btn2", (650, 208, 290, 80), "双倍金币", [on_game("showCoinX2Panel")], GOLD))
    return obj("PauseMenu", [rect(0, 0, 1280, 720), image(DIM)], kids, active=False)


def game_over_menu():
    return obj("GameOverMenu", [rect(0, 0, 1280, 720), image(DIM)], [
        obj("Box", [rect(340, 170, 600, 380), image(BOX)]),
        label("Title", (340, 200, 600, 80), "游戏结束", 48, GOLD),
        # Why the run ended, under the title: the controller shows the one that applies.
        label("TimeUpReason", (340, 290, 600, 50), "时间到了", 28, active=False),
        label("HitCarReason", (340, 290, 600, 50), "撞到了其他车辆", 28, active=False),
        text_button("RestartBtn", (400, 420, 220, 80), "重新开始", [on_game("RestartMenu")]),
        text_button("MainMenuBtn", (660, 420, 220, 80), "主菜单", [on_game("MainMenu")], BUTTON_NO,
                    shortcut=BACK_KEY),
    ], active=False)


def stars():
    """The run's three stars, each over the hollow star of a star not earned."""
    out = []
    for k in (1, 2, 3):
        r = rect(190 + 80 * (k - 1), 90, 64, 64)
        out += [obj("StarSlot%d" % k, [r, image(WHITE, interface_art.res("StarEmpty"))]),
                obj("Yildiz%d" % k, [dict(r), image(WHITE, interface_art.res("Star"))])]
    return out


def finish_menu(name, title, time_label, coin_label, next_name, two_coin_buttons):
    kids = [
        label("Title", (0, 10, 600, 70), title, 40, GOLD),
        *stars(),
        label("TimeCaption", (40, 170, 260, 50), "剩余时间", 26),
        obj(time_label, [rect(300, 170, 260, 50), text("0", 30)]),
        label("CoinCaption", (40, 225, 260, 50), "获得金币", 26),
        obj(coin_label, [rect(300, 225, 260, 50), text("0", 30, GOLD)]),
        # Parking's next level comes through a video, Career's at once.
        text_button(next_name, (40, 300, 250, 70), "下一关",
                    [on_game("showNextPanel" if next_name == "ParkingNext" else "CareerNext")], BUTTON_OK),
        text_button("CarpiMoneyBtn", (310, 300, 250, 70), "金币翻倍", [on_game("CarpiMoney")], GOLD),
        text_button("RestartBtn", (40, 390, 250, 70), "重新开始", [on_game("RestartMenu")]),
        text_button("MainMenuBtn", (310, 390, 250, 70), "主菜单", [on_game("MainMenu")], BUTTON_NO,
                    shortcut=BACK_KEY),
        text_button("CoinX2Btn1", (40, 480, 250, 60), "双倍金币", [on_game("showCoinX2Panel")], GOLD, size=26),
    ]
    if two_coin_buttons:
        kids.append(text_button("CoinX2Btn2", (310, 480, 250, 60), "看视频双倍", [on_game("showCoinX2Panel")],
                                GOLD, size=26))
    return obj(name, [rect(340, 80, 600, 560), image(PANEL_BG)], kids, active=False)


def offer_panel(name, title, message, action):
    """A panel run by panelScript: yes names the offer, no closes the panel."""
    path = C + "/" + name
    return obj(name, [rect(0, 0, 1280, 720), image(DIM), {"type": "panelScript"}], [
        obj("Box", [rect(340, 170, 600, 380), image(BOX)]),
        label("Title", (340, 190, 600, 60), title, 36, GOLD),
        label("Message", (370, 270, 540, 140), message, 28),
        text_button("YesBtn", (400, 440, 220, 80), "观看视频", [bind(path, "confirm", action)], BUTTON_OK),
        text_button("NoBtn", (660, 440, 220, 80), "取消", [bind(path, "noconfirm")], BUTTON_NO,
                    shortcut=BACK_KEY),
    ], active=False)


def canvas(free):
    kids = [controls(), dashboard()] + hud(free) + [pause_menu(free), game_over_menu()]
    if free:
        kids.append(finish_menu("CareerMenu", "关卡完成", "careerTimeKalan", "careerKazanilanPara",
                                "CareerNext", False))
    else:
        kids.append(finish_menu("ParkFinishMenu", "停车成功", "parkKalanZaman", "parkKazanilanPara",
                                "ParkingNext", True))
    kids += [
        offer_panel("NotimePanel", "无限时间", "观看视频获得无限时间", "notime"),
        offer_panel("CoinX2Panel", "双倍金币", "观看视频获得双倍金币", "coinX2"),
        offer_panel("NextPanel", "下一关", "观看视频直接进入下一关", "next"),
        offer_panel("RepairPanel", "修理车辆", "观看视频立即修好车辆", "repair"),
        offer_panel("CarLockPanel", "豪华跑车", "观看视频解锁这辆豪华跑车", "luxury"),
        settings_screen.screen(),
    ]
    # Every button below the canvas clicks (ClickSound), through the canvas's own source.
    return obj(C, [rect(0, 0, 1280, 720), {"type": "AudioSource"}, {"type": "ClickSound", "clip": sound("Click")}],
               kids)


# Anchors: what each element keeps when the window is wider or taller than 16:9 (the canvas
# grows that way). The first pattern that fits an object's path wins; elements that cover
# their whole parent (the control sets, the pause and game-over dims, the offer panels)
# stretch with it without being listed (scene_blocks.apply_anchors).
ANCHORS = [
    # The steering side at the bottom left, the pedals at the bottom right, under the thumbs.
    (C + "/Controls/*/Sol", "Left", "Bottom"),
    (C + "/Controls/*/Sag", "Left", "Bottom"),
    (C + "/Controls/*/steeringWheel", "Left", "Bottom"),
    (C + "/Controls/*/*", "Right", "Bottom"),
    (C + "/Dashboard", "Centre", "Bottom"),
    (C + "/reklamGosterText", "Centre", "Top"),
    (C + "/driftScoreText", "Centre", "Top"),
    (C + "/ParkingYesil", "Centre", "Top"),
    (C + "/ucIkiBirGo", "Centre", "Middle"),
    (C + "/PauseBtn", "Left", "Top"),
    (C + "/*Btn", "Right", "Top"),                 # camera, repair, unlimited time, gift money
    (C + "/coinx2", "Right", "Top"),
    (C + "/*Menu", "Centre", "Middle"),            # the finish panels
    (C + "/*Menu/*", "Centre", "Middle"),          # what is on the pause and game-over dims
    (C + "/*Panel/*", "Centre", "Middle"),         # an offer's box and buttons on its dim
] + settings_screen.ANCHORS
