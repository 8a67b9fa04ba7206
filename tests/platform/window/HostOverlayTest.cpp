#include "platform/window/HostOverlay.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/base/Log.h"
#include "platform/host/RecordingAdsService.h"
#include "platform/host/ScriptedHost.h"

namespace curbside {
namespace {

// Timing, state and hit tests of the host's screens, without a window or OpenGL: the overlay
// is driven as the window drives it (pointer calls between frames, real time per frame).

struct Sink : HostMessageSink {
    std::vector<std::string> messages;
    void postHostMessage(std::string objectName, std::string method) override {
        messages.push_back(objectName + " " + method);
    }
    void quitFromHost() override {}
};

float centreX(const Rect& r) {
    return r.x + r.width * 0.5f;
}
float centreY(const Rect& r) {
    return r.y + r.height * 0.5f;
}

// A tap: pressed and released at one place, as the window's pointer hands it on.
bool tap(HostOverlay& o, float x, float y) {
    bool down = o.pointerDown(0, x, y);
    bool up = o.pointerUp(0, x, y);
    EXPECT_EQ(down, up) << "press and release of one tap taken differently at " << x << "," << y;
    return down;
}

void tapClose(HostOverlay& o) {
    Rect c = o.closeButton();
    ASSERT_GT(c.width, 0) << "nothing to close";
    tap(o, centreX(c), centreY(c));
}

// The frame (from 1) in which the host posts its reward, for a video asked for before frame 1.
int rewardFrame(ScriptedHost& host, Sink& sink, double frameTime) {
    host.call("openVideo", {});
    for (int frame = 1; frame <= 1000; ++frame) {
        host.update(frameTime);
        if (!sink.messages.empty()) return frame;
    }
    return -1;
}

// On screen the video pays in the very frame the headless host pays: the window changes what
// the player sees, never when the reward comes.
TEST(HostOverlayTest, VideoOnScreenPaysInTheFrameTheHeadlessHostDoes) {
    for (double frameTime : {1.0 / 60, 1.0 / 30, 0.1, 0.25, 0.3, 0.7}) {
        ScriptedHost headless;
        Sink headlessSink;
        headless.attach(&headlessSink);
        int expected = rewardFrame(headless, headlessSink, frameTime);

        ScriptedHost host;
        HostOverlay overlay;
        Sink sink;
        host.attach(&sink);
        host.setScreen(&overlay);
        int got = rewardFrame(host, sink, frameTime);

        EXPECT_GT(expected, 0) << frameTime;
        EXPECT_EQ(got, expected) << "frame time " << frameTime;
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_EQ(sink.messages[0], "RewardNode RewardSuccess");
        EXPECT_FALSE(overlay.covers()) << "the video stays up after it paid";
    }
}

TEST(HostOverlayTest, CountdownShowsWholeSecondsLeftRoundedUp) {
    struct Case {
        double elapsed;
        int shown;
    };
    const Case cases[] = {{0, 5}, {0.5, 5}, {1.0, 4}, {2.9, 3}, {4.0, 1}, {4.99, 1}};
    for (const Case& c : cases) {
        HostOverlay o;
        o.playVideo(5, nullptr);
        // A second's worth of 1/60 frames leaves a rounding error the countdown must not show.
        for (double t = 0; t + 1.0 / 120 < c.elapsed; t += 1.0 / 60)
            o.advance(1.0 / 60);
        EXPECT_EQ(o.countdown(), c.shown) << "after " << c.elapsed << " s";
        EXPECT_EQ(o.top(), HostOverlay::Layer::Video);
    }
}

TEST(HostOverlayTest, ClosingTheVideoEarlyEndsItUnwatchedOnce) {
    HostOverlay o;
    std::vector<bool> ends;
    o.playVideo(5, [&](bool watched) { ends.push_back(watched); });
    o.advance(2);
    // A tap anywhere else on the video is taken and changes nothing.
    EXPECT_TRUE(tap(o, 640, 360));
    EXPECT_TRUE(ends.empty());
    // Pressed on the close button but let go beside it: still playing.
    Rect c = o.closeButton();
    EXPECT_TRUE(o.pointerDown(0, centreX(c), centreY(c)));
    EXPECT_TRUE(o.pointerUp(0, c.x - 20, centreY(c)));
    EXPECT_TRUE(ends.empty());
    tapClose(o);
    ASSERT_EQ(ends, std::vector<bool>{false});
    EXPECT_FALSE(o.covers());
    o.advance(10);
    EXPECT_EQ(ends.size(), 1u) << "a closed video must not end again";
    EXPECT_FALSE(tap(o, 640, 360)) << "with nothing up, the game takes the pointer";
}

TEST(HostOverlayTest, VideosAskedForWhilePlayingPlayInTurn) {
    HostOverlay o;
    std::vector<int> watched;
    o.playVideo(1, [&](bool) { watched.push_back(1); });
    o.playVideo(1, [&](bool) { watched.push_back(2); });
    EXPECT_EQ(o.videosWaiting(), 1u);
    o.advance(1);
    EXPECT_EQ(watched, std::vector<int>{1});
    EXPECT_DOUBLE_EQ(o.videoSecondsLeft(), 1) << "the second starts with its whole length";
    o.advance(1);
    EXPECT_EQ(watched, (std::vector<int>{1, 2}));
}

// The rule docs/AUTOMATION.md gives scripts: the full-screen close button is a square of 56
// canvas units, 16 in from the top right corner; a panel's is 48, 8 inside its box of 720 x 240
// in the window's middle; canvas units are min(W / 1280, H / 720) pixels.
TEST(HostOverlayTest, CloseButtonsSitWhereTheScriptsRuleSays) {
    struct Case {
        int width, height;
        bool panel;
        Rect expected;
    };
    const Case cases[] = {
        {1280, 720, false, {1208, 16, 56, 56}},
        {1920, 1080, false, {1812, 24, 84, 84}},
        {1000, 1000, false, {943.75f, 12.5f, 43.75f, 43.75f}},
        {1280, 720, true, {944, 248, 48, 48}},
        {1920, 1080, true, {1416, 372, 72, 72}},
    };
    for (const Case& c : cases) {
        HostOverlay o;
        o.setWindowSize(c.width, c.height);
        o.playVideo(1, nullptr);
        if (c.panel) o.showPanel("客服邮箱", "service@curbside.game");
        Rect r = o.closeButton();
        EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(r.y, c.expected.y) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(r.width, c.expected.width) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(r.height, c.expected.height) << c.width << "x" << c.height;
    }
}

TEST(HostOverlayTest, TipsStackFadeAndGoWithoutTakingThePointer) {
    HostOverlay o;
    o.showTip("该车辆未解锁！");
    o.advance(1);
    o.showTip("该车辆已解锁");
    ASSERT_EQ(o.tipCount(), 2u);
    EXPECT_FALSE(o.covers());
    EXPECT_FALSE(tap(o, 640, 586)) << "a tip must let the click reach the game";

    struct Step {
        double advance;
        std::size_t count;
        float oldestAlpha;
    };
    // The first tip's age after each step: 2.5 (full), 2.75 (half faded), 3.0 (gone; the
    // second, 2.0 s old, is then the oldest and full).
    const Step steps[] = {{1.5, 2, 1.0f}, {0.25, 2, 0.5f}, {0.25, 1, 1.0f}};
    for (const Step& s : steps) {
        o.advance(s.advance);
        ASSERT_EQ(o.tipCount(), s.count);
        EXPECT_NEAR(o.tipAlpha(0), s.oldestAlpha, 1e-4);
    }
    EXPECT_EQ(o.tipText(0), "该车辆已解锁");
    o.advance(1);
    EXPECT_EQ(o.tipCount(), 0u);
}

TEST(HostOverlayTest, TipsStandUnderTheTopBarAboveTheDialogsAndClearOfTheBottom) {
    // Canvas units: the menu's top bar ends at 80 and the driving read-outs at 125, a dialog's
    // box starts at 170; the garage's drive button (530 to 620) and the dialogs' answers (440
    // to 520) lie below.
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        HostOverlay o;
        o.setWindowSize(w, h);
        const float s = o.scale();
        o.showTip("该车辆未解锁！");
        o.showTip("该车辆已解锁");
        Rect newest = o.tipBox(1, 200 * s), older = o.tipBox(0, 300 * s);
        EXPECT_GE(newest.y, 120 * s);
        EXPECT_LE(newest.y + newest.height, 170 * s);
        EXPECT_FLOAT_EQ(newest.x + newest.width / 2, float(w) / 2) << "centred across";
        EXPECT_FLOAT_EQ(newest.width, 200 * s);
        EXPECT_LT(older.y + older.height, newest.y) << "the older one above it";
        EXPECT_FLOAT_EQ(o.tipBox(0, 10000).width, float(w) - 32 * s) << "at most the window";
    }
}

TEST(HostOverlayTest, TooManyTipsPushTheOldestOut) {
    HostOverlay o;
    for (int i = 0; i < int(HostOverlay::kMaxTips) + 2; ++i)
        o.showTip("tip " + std::to_string(i));
    ASSERT_EQ(o.tipCount(), HostOverlay::kMaxTips);
    EXPECT_EQ(o.tipText(0), "tip 2");
}

TEST(HostOverlayTest, PanelsCloseByTheirButtonOrATapBesideThemNewestFirst) {
    HostOverlay o;
    o.showPanel("客服邮箱", "service@curbside.game");
    o.showLink("market://details?id=com.curbside.game");
    ASSERT_EQ(o.panelCount(), 2u);
    EXPECT_EQ(o.panelText(), "market://details?id=com.curbside.game");
    // Inside the box but not on its button: the panel keeps it.
    Rect box = o.panelBox();
    EXPECT_TRUE(tap(o, box.x + 30, centreY(box)));
    EXPECT_EQ(o.panelCount(), 2u);
    tapClose(o);
    ASSERT_EQ(o.panelCount(), 1u);
    EXPECT_EQ(o.panelTitle(), "客服邮箱");
    EXPECT_TRUE(tap(o, 20, 700));
    EXPECT_EQ(o.panelCount(), 0u);
    EXPECT_FALSE(o.covers());
}

// A panel that opens over a video is closed first; a press begun on one layer does not close
// another that came over it before the release.
TEST(HostOverlayTest, ThePointerReachesTheTopLayerOnly) {
    HostOverlay o;
    int advertsClosed = 0;
    std::vector<bool> ends;
    o.showInterstitial([&] { ++advertsClosed; });
    o.playVideo(5, [&](bool w) { ends.push_back(w); });
    EXPECT_EQ(o.top(), HostOverlay::Layer::Video);

    Rect videoClose = o.closeButton();
    EXPECT_TRUE(o.pointerDown(0, centreX(videoClose), centreY(videoClose)));
    o.showPanel("隐私政策 PRIVACY", "");
    EXPECT_TRUE(o.pointerUp(0, centreX(videoClose), centreY(videoClose)));
    EXPECT_TRUE(ends.empty()) << "the video closed under a panel";
    EXPECT_EQ(o.panelCount(), 1u);

    // The video's close button lies beside the panel: the tap closes the panel only.
    tap(o, centreX(videoClose), centreY(videoClose));
    EXPECT_EQ(o.panelCount(), 0u);
    EXPECT_TRUE(ends.empty());
    tapClose(o);
    EXPECT_EQ(ends, std::vector<bool>{false});
    EXPECT_EQ(o.top(), HostOverlay::Layer::Advert);
    tapClose(o);
    EXPECT_EQ(advertsClosed, 1);
    EXPECT_FALSE(o.covers());
}

// The full-screen pages (a video, an advert, under any panel) hold the game behind them until
// the last goes; tips, panels and links leave it running.
TEST(HostOverlayTest, VideosAndAdvertsHoldTheGameTipsAndPanelsDoNot) {
    struct Case {
        const char* shown;
        bool holds;
    };
    for (Case c : {Case{"", false}, Case{"tip", false}, Case{"panel", false}, Case{"link", false},
                   Case{"video", true}, Case{"advert", true}, Case{"panel over video", true}}) {
        HostOverlay o;
        std::string shown = c.shown;
        if (shown == "tip") o.showTip("tip");
        if (shown == "panel") o.showPanel("title", "text");
        if (shown == "link") o.showLink("market://details?id=com.curbside.game");
        if (shown == "video" || shown == "panel over video") o.playVideo(1, [](bool) {});
        if (shown == "advert") o.showInterstitial([] {});
        if (shown == "panel over video") o.showPanel("title", "text");
        EXPECT_EQ(o.holdsGame(), c.holds) << shown;
    }

    HostOverlay o;
    o.showInterstitial([] {});
    o.playVideo(1, [](bool) {});
    o.advance(1);
    EXPECT_TRUE(o.holdsGame()) << "the video played out; the advert beneath still holds";
    o.closeTop();
    EXPECT_FALSE(o.holdsGame());
}

TEST(HostOverlayTest, ClearDropsEverythingWithoutCallingBack) {
    HostOverlay o;
    int calls = 0;
    o.playVideo(1, [&](bool) { ++calls; });
    o.showInterstitial([&] { ++calls; });
    o.showTip("tip");
    o.showPanel("title", "text");
    o.clear();
    EXPECT_FALSE(o.covers());
    EXPECT_EQ(o.tipCount(), 0u);
    o.advance(5);
    EXPECT_EQ(calls, 0);
}

// The host on a screen: what it is asked to show appears there; the reward depends on both the
// player (watching to the end) and the host's answer (complete or cancel).
class HostOnScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log.setEcho(false);
        host.attach(&sink);
        host.setScreen(&overlay);
    }
    void openVideo() { host.call("openVideo", {}); }
    void run(double seconds) {
        for (double t = 0; t + 1.0 / 120 < seconds; t += 1.0 / 60)
            host.update(1.0 / 60);
    }
    bool logged(const char* line) const { return log.find(line) != Log::npos; }

    Log log;
    ScriptedHost host{&log};
    HostOverlay overlay;
    Sink sink;
};

TEST_F(HostOnScreenTest, VideoWatchedToTheEndPaysOnceAndSaysSo) {
    openVideo();
    EXPECT_TRUE(logged("host: video shown"));
    EXPECT_EQ(overlay.top(), HostOverlay::Layer::Video);
    run(0.5);
    EXPECT_TRUE(sink.messages.empty());
    run(0.5);
    EXPECT_TRUE(logged("host: video watched"));
    EXPECT_EQ(sink.messages, std::vector<std::string>{"RewardNode RewardSuccess"});
    run(3);
    EXPECT_EQ(sink.messages.size(), 1u);
}

TEST_F(HostOnScreenTest, ClosedEarlyOrCancelledByTheHostPaysNothing) {
    openVideo();
    run(0.5);
    tapClose(overlay);
    EXPECT_TRUE(logged("host: video closed early"));
    host.settings().videoCompletes = false;
    openVideo();
    run(2);
    EXPECT_TRUE(logged("host: video watched"));
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(HostOnScreenTest, VideoOfAnEarlierRunPaysNothing) {
    openVideo();
    run(0.5);
    // A relaunch: the app lets go of the host and takes it again while the video still plays.
    host.attach(nullptr);
    host.attach(&sink);
    run(2);
    EXPECT_FALSE(logged("host: video watched"));
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(HostOnScreenTest, TipsDialogsAndHostPagesAppearOnScreen) {
    const HostArgument tip[] = {std::string("该车辆已解锁")};
    host.call("showTip", tip);
    ASSERT_EQ(overlay.tipCount(), 1u);
    EXPECT_EQ(overlay.tipText(0), "该车辆已解锁");

    struct Case {
        const char* method;
        std::vector<HostArgument> arguments;
        std::string title, text;
    };
    const Case cases[] = {
        {"openDialog",
         {std::string("客服邮箱"), std::string("service@curbside.game")},
         "客服邮箱",
         "service@curbside.game"},
        {"moreGame", {}, "更多游戏 MORE GAMES", ""},
        {"clickYS", {}, "隐私政策 PRIVACY", ""},
    };
    for (const Case& c : cases) {
        host.call(c.method, c.arguments);
        ASSERT_EQ(overlay.panelCount(), 1u) << c.method;
        EXPECT_EQ(overlay.panelTitle(), c.title) << c.method;
        EXPECT_EQ(overlay.panelText(), c.text) << c.method;
        tapClose(overlay);
    }
    // Queries and reports show nothing.
    host.call("getChannel", {});
    host.call("changeState", tip);
    EXPECT_FALSE(overlay.covers());
}

TEST(HostOverlayAdsTest, InterstitialCoversUntilClosedAndSaysSo) {
    Log log;
    log.setEcho(false);
    HostOverlay overlay;
    RecordingAdsService ads(&log);
    ads.setScreen(&overlay);
    ads.loadInterstitial();
    ads.showInterstitial();
    EXPECT_EQ(overlay.top(), HostOverlay::Layer::Advert);
    EXPECT_TRUE(tap(overlay, 640, 360)) << "the game beneath took a tap on the advert";
    EXPECT_EQ(log.find("ads: interstitial closed"), Log::npos);
    tapClose(overlay);
    EXPECT_NE(log.find("ads: interstitial closed"), Log::npos);
    EXPECT_FALSE(overlay.covers());
    EXPECT_EQ(ads.shownCount(), 1);
}

}  // namespace
}  // namespace curbside
