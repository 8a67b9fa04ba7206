#!/usr/bin/env python3
"""The game's text table: every translatable label's key, Chinese text and English text.

    python3 tools/lang_table.py [--content DIR]

writes content/My/lang.txt, one "key=Chinese=English" line per label text ("@@" is a line
break in a label). The scene generators (make_menu_scene.py, make_driving_scenes.py) look a
label's key up by its Chinese caption with key_for() and refuse a caption that has none, so
every Chinese label of a generated scene is in the table. A text may not contain "=".
"""

import argparse
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# (key, Chinese, English), grouped by where the label is.
TEXTS = [
    # Menu: top bar and main menu.
    ("menu.freeCoins", "免费金币", "Free coins"),
    ("menu.gift", "大礼包", "Gift pack"),
    ("menu.garage", "车库", "Garage"),
    ("menu.rate", "给个好评", "Rate us"),
    ("menu.moreGames", "更多游戏", "More games"),
    ("menu.quit", "退出游戏", "Quit game"),
    ("menu.promoRally", "拉力赛车", "Rally Racer"),
    ("menu.promoTruck", "卡车模拟", "Truck Simulator"),
    ("menu.advert", "广告", "Ad"),
    # Garage and paint.
    ("garage.paint", "喷漆", "Paint"),
    ("garage.onceCar", "免费试驾跑车", "Free test drive"),
    ("garage.chooseColor", "选择车身颜色", "Choose a body colour"),
    ("garage.moreColors", "更多颜色", "More colours"),
    ("common.close", "关闭", "Close"),
    ("garage.tryColor", "试喷颜色", "Try a colour"),
    ("color.red", "红色", "Red"),
    ("color.turquoise", "青绿", "Turquoise"),
    ("color.yellow", "黄色", "Yellow"),
    ("color.blue", "蓝色", "Blue"),
    ("color.white", "白色", "White"),
    ("color.green", "绿色", "Green"),
    ("color.pink", "粉色", "Pink"),
    ("color.black", "黑色", "Black"),
    ("color.brown", "棕色", "Brown"),
    # Modes and levels.
    ("mode.choose", "选择模式", "Choose a mode"),
    ("mode.traffic", "交通模式", "Traffic"),
    ("mode.free", "自由模式", "Free ride"),
    ("mode.drift", "漂移模式", "Drift"),
    ("mode.parking", "停车模式", "Parking"),
    ("mode.career", "生涯模式", "Career"),
    ("mode.unlockByVideo", "看视频解锁", "Unlock@@with a video"),
    ("levels.parking", "停车关卡", "Parking levels"),
    ("levels.career", "生涯关卡", "Career levels"),
    ("levels.prev", "上一页", "Previous"),
    ("levels.next", "下一页", "Next"),
    ("common.back", "返回", "Back"),
    # Service buttons.
    ("service.reward", "福利", "Bonus"),
    ("service.more", "更多", "More"),
    ("service.privacy", "隐私政策", "Privacy policy"),
    ("service.support", "客服", "Support"),
    ("service.exit", "退出", "Exit"),
    ("service.age", "适龄提示", "Age rating"),
    ("service.lang", "语言", "Language"),
    # Offers.
    ("offer.onceCarTitle", "限时福利", "Limited offer"),
    ("offer.onceCar", "观看视频，免费试驾4号豪华跑车！", "Watch a video and test-drive@@the luxury car 4 for free!"),
    ("offer.watch", "观看视频", "Watch video"),
    ("common.cancel", "取消", "Cancel"),
    ("offer.carLockedTitle", "车辆未解锁", "Car locked"),
    ("offer.carLocked", "金币不足。观看视频解锁这辆车？", "Not enough coins.@@Watch a video to unlock this car?"),
    ("offer.levelLockedTitle", "关卡未解锁", "Level locked"),
    ("offer.parkingLevel", "观看视频解锁这个停车关卡？", "Watch a video to unlock@@this parking level?"),
    ("offer.careerLevel", "观看视频解锁这个生涯关卡？", "Watch a video to unlock@@this career level?"),
    ("offer.freeMode", "观看视频永久解锁自由模式？", "Watch a video to unlock@@Free ride for good?"),
    ("offer.driftMode", "观看视频永久解锁漂移模式？", "Watch a video to unlock@@Drift for good?"),
    ("offer.colourLockedTitle", "颜色未解锁", "Colour locked"),
    ("offer.colourLocked", "观看视频解锁这个颜色？", "Watch a video to unlock@@this colour?"),
    ("offer.coinsTitle", "获取金币", "Get coins"),
    ("offer.coins", "观看视频获得10000金币？", "Watch a video@@for 10000 coins?"),
    ("offer.giftTitle", "超值大礼包", "Super gift pack"),
    ("offer.gift", "观看视频领取4号跑车及其全部配色！", "Watch a video for car 4@@with all its colours!"),
    ("offer.take", "领取", "Take it"),
    ("common.loading", "加载中...", "Loading..."),
    # Rating prompt.
    ("rating.title", "喜欢这个游戏吗？", "Enjoying the game?"),
    ("rating.message", "给个好评，立得10000金币！", "Rate us and get@@10000 coins at once!"),
    ("rating.rate", "去评分", "Rate now"),
    ("rating.never", "不再提醒", "Never ask"),
    ("rating.later", "以后再说", "Later"),
    # Driving scenes: controls and the top of the screen.
    ("drive.gas", "油门", "Gas"),
    ("drive.brake", "刹车", "Brake"),
    ("drive.handbrake", "手刹", "Handbrake"),
    ("drive.right", "右", "Right"),
    ("drive.left", "左", "Left"),
    ("drive.wheel", "方向盘", "Wheel"),
    ("drive.noTime", "无限时间", "No time limit"),
    ("drive.pause", "暂停", "Pause"),
    ("drive.camera", "视角", "View"),
    ("drive.repair", "修车", "Repair"),
    ("drive.doubleCoins", "金币翻倍", "Double coins"),
    # Pause menu and settings.
    ("pause.resume", "继续", "Resume"),
    ("pause.restart", "重新开始", "Restart"),
    ("pause.mainMenu", "主菜单", "Main menu"),
    ("pause.collectCoins", "领取金币", "Collect coins"),
    ("pause.coinsX2", "双倍金币", "Coins x2"),
    ("pause.share", "分享", "Share"),
    ("settings.title", "设置", "Settings"),
    ("settings.music", "音乐", "Music"),
    ("settings.effects", "音效", "Sounds"),
    ("settings.control", "操作方式", "Controls"),
    ("settings.buttons", "按钮", "Buttons"),
    ("settings.tilt", "重力", "Tilt"),
    # The desktop's settings screen (the main menu's top bar, the pause menu's settings).
    ("settings.more", "更多设置", "More settings"),
    ("settings.display", "显示", "Display"),
    ("settings.graphics", "画面", "Graphics"),
    ("settings.sound", "声音", "Sound"),
    ("settings.keys", "按键", "Controls"),
    ("settings.windowMode", "窗口模式", "Window mode"),
    ("settings.windowed", "窗口", "Windowed"),
    ("settings.fullscreen", "全屏", "Full screen"),
    ("settings.windowSize", "窗口大小", "Window size"),
    ("settings.vsync", "垂直同步", "Vertical sync"),
    ("settings.on", "开", "On"),
    ("settings.off", "关", "Off"),
    ("settings.f11", "F11 随时切换全屏", "F11 switches full screen at any time"),
    ("settings.quality", "画质", "Quality"),
    ("settings.low", "低", "Low"),
    ("settings.medium", "中", "Medium"),
    ("settings.high", "高", "High"),
    ("settings.custom", "自定义", "Custom"),
    ("settings.renderScale", "渲染比例", "Render scale"),
    ("settings.shadows", "阴影", "Shadows"),
    ("settings.antialiasing", "抗锯齿", "Anti-aliasing"),
    ("settings.drawDistance", "视距", "Draw distance"),
    ("settings.near", "近", "Near"),
    ("settings.far", "远", "Far"),
    ("settings.masterVolume", "主音量", "Master volume"),
    ("settings.musicVolume", "音乐音量", "Music volume"),
    ("settings.effectsVolume", "音效音量", "Effects volume"),
    ("settings.switchesApply", "暂停菜单里的音乐、音效开关照常有效",
     "The pause menu's music and sound switches still apply"),
    ("settings.keyboard", "键盘", "Keyboard"),
    ("settings.pad", "手柄", "Game pad"),
    ("settings.reset", "恢复默认", "Reset to defaults"),
    ("settings.chinese", "中文", "中文"),
    ("settings.languageNote", "立即生效，下次启动时同样使用", "Applies at once, and at the next launch too"),
    # What the settings screen writes itself: the message line ("%1" a key, "%2" an action) and
    # the names of keys and pad inputs (any other goes by its own name: "W", "A", "Start").
    ("settings.pressKey", "按下要用的按键（Esc 取消，退格键清空）",
     "Press the key to use (Esc cancels, Backspace clears)"),
    ("settings.pressPad", "按下手柄上要用的按键（Esc 取消）", "Press the pad button to use (Esc cancels)"),
    ("settings.keyTaken", "%1 已用于「%2」，未更改", "%1 is already used for %2; nothing changed"),
    ("key.Space", "空格", "Space"),
    ("key.Return", "回车", "Enter"),
    ("key.Escape", "Esc", "Esc"),
    ("key.UpArrow", "↑", "↑"),
    ("key.DownArrow", "↓", "↓"),
    ("key.LeftArrow", "←", "←"),
    ("key.RightArrow", "→", "→"),
    ("key.LeftShift", "左 Shift", "Left Shift"),
    ("key.RightShift", "右 Shift", "Right Shift"),
    ("key.LeftControl", "左 Ctrl", "Left Ctrl"),
    ("key.RightControl", "右 Ctrl", "Right Ctrl"),
    ("key.LeftAlt", "左 Alt", "Left Alt"),
    ("key.RightAlt", "右 Alt", "Right Alt"),
    ("pad.LeftTrigger", "LT", "LT"),
    ("pad.RightTrigger", "RT", "RT"),
    ("pad.LeftShoulder", "LB", "LB"),
    ("pad.RightShoulder", "RB", "RB"),
    ("pad.StickLeft", "摇杆 ←", "Stick ←"),
    ("pad.StickRight", "摇杆 →", "Stick →"),
    ("pad.StickUp", "摇杆 ↑", "Stick ↑"),
    ("pad.StickDown", "摇杆 ↓", "Stick ↓"),
    ("pad.DpadUp", "十字键 ↑", "D-pad ↑"),
    ("pad.DpadDown", "十字键 ↓", "D-pad ↓"),
    ("pad.DpadLeft", "十字键 ←", "D-pad ←"),
    ("pad.DpadRight", "十字键 →", "D-pad →"),
    # Ends of a run.
    ("finish.gameOver", "游戏结束", "Game over"),
    ("finish.timeUp", "时间到了", "Time's up"),
    ("finish.hitCar", "撞到了其他车辆", "You hit another car"),
    ("finish.career", "关卡完成", "Level complete"),
    ("finish.parking", "停车成功", "Parked!"),
    ("finish.timeLeft", "剩余时间", "Time left"),
    ("finish.coins", "获得金币", "Coins earned"),
    ("finish.next", "下一关", "Next level"),
    ("finish.videoX2", "看视频双倍", "Video: coins x2"),
    # Driving offers.
    ("offer.noTime", "观看视频获得无限时间", "Watch a video@@for unlimited time"),
    ("offer.coinsX2", "观看视频获得双倍金币", "Watch a video@@to double your coins"),
    ("offer.nextLevel", "观看视频直接进入下一关", "Watch a video@@to go to the next level"),
    ("offer.repairTitle", "修理车辆", "Repair the car"),
    ("offer.repair", "观看视频立即修好车辆", "Watch a video@@to repair the car now"),
    ("offer.luxuryTitle", "豪华跑车", "Luxury car"),
    ("offer.noTimeLevel", "观看视频，本关不限时间", "Watch a video:@@no time limit for this level"),
    ("offer.luxury", "观看视频解锁这辆豪华跑车", "Watch a video@@to unlock this luxury car"),
    # The window's question before Ctrl+Shift+Delete erases every saved value.
    ("erase.title", "清除所有进度？", "Erase all progress?"),
    ("erase.message", "金币、车辆、关卡和设置@@都将被清除，无法恢复。",
     "Your coins, cars, levels and settings@@will be gone for good."),
    ("erase.erase", "清除", "Erase"),
    ("erase.keep", "保留进度", "Keep progress"),
    # Tips the host shows while driving.
    ("tip.reverse", "按住刹车倒车", "Hold brake to reverse"),
    # Tips the host shows in the garage and the driving scenes (the game sends them in Chinese;
    # the desktop host shows them in the player's language).
    ("tip.carLocked", "该车辆未解锁！", "This car is locked!"),
    ("tip.carUnlocked", "该车辆已解锁", "Car unlocked"),
    ("tip.carRepaired", "该车辆已修复", "Car repaired"),
    ("tip.trialCar", "4号豪华跑车（体验版）已解锁，请前往车库查看！",
     "Luxury car 4 (trial) unlocked: find it in the garage!"),
    ("tip.giftPack", "恭喜获得第5辆车及其全部配色！", "Well done: car 5 and all its colours are yours!"),
    # Tips the app shows when progress cannot be saved (the save file is locked by another
    # program, the disk is full, no save file can be used) and when it is saved again.
    ("tip.saveWaits", "进度暂时无法保存，游戏会继续尝试", "Progress can't be saved right now; the game keeps trying"),
    ("tip.saveDone", "进度已保存", "Progress saved"),
    ("tip.saveOff", "本次游戏的进度无法保存", "Progress can't be saved this session"),
]

_BY_ZH = {}
_KEYS = set()
for _key, _zh, _en in TEXTS:
    assert "=" not in _zh + _en + _key, _key
    assert _key not in _KEYS, "key %r twice" % _key
    assert _zh not in _BY_ZH, "caption %r twice" % _zh
    _KEYS.add(_key)
    _BY_ZH[_zh] = _key

CJK = re.compile(r"[\u3000-\u9fff\uff00-\uffef]")


def translatable(caption):
    """Whether a caption is a label text of the table's kind (it has Chinese in it)."""
    return bool(CJK.search(caption))


def key_for(caption):
    """The key of a Chinese caption; KeyError when the table lacks it."""
    return _BY_ZH[caption]


def table_text():
    # No line feed after the last line: an empty last line would be a line the game skips.
    return "\n".join("%s=%s=%s" % t for t in TEXTS)


def localize(roots, skip=()):
    """Adds LocalizationText with its key to every Text of `roots` whose caption is Chinese,
    except on the object paths in `skip` (labels the game writes itself). Returns the
    captions the table lacks, with their paths."""
    missing = []

    def walk(o, path):
        p = path + "/" + o["name"] if path else o["name"]
        comps = o.get("components", [])
        for c in list(comps):
            if c.get("type") != "Text" or p in skip or not translatable(c.get("text", "")):
                continue
            if c["text"] not in _BY_ZH:
                missing.append("%s: %r" % (p, c["text"]))
            elif not any(x.get("type") == "LocalizationText" for x in comps):
                comps.append({"type": "LocalizationText", "key": _BY_ZH[c["text"]]})
        for child in o.get("children", []):
            walk(child, p)

    for root in roots:
        walk(root, "")
    return missing


def write(content):
    path = os.path.join(content, "My", "lang.txt")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(table_text())
    return path


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--content", default=os.path.join(ROOT, "content"))
    args = ap.parse_args()
    print("wrote", os.path.relpath(write(args.content), args.content))
    return 0


if __name__ == "__main__":
    sys.exit(main())
