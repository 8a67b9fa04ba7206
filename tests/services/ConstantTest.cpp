/*
 * Drives the bridge between the game and its host application, then the service buttons built on
 * it, with hosts scripted by the test. A getter logs its cached value, asks the host and keeps an
 * answer of the right type; test mode returns fixed values instead, and without a host the cache
 * is returned. With a host, a video's reward waits for the RewardSuccess message. The button tests
 * set the host before entering the menu, because its answers decide there what is shown.
 */
#include "menu/MenuController.h"
#include "platform/host/ScriptedHost.h"
#include "platform/storage/SqlitePreferences.h"
#include "platform/ui/Image.h"
#include "services/ButtonMgr.h"
#include "services/Constant.h"
#include "services/RewardNode.h"
#include "support/EngineFixture.h"
#include "support/PngFixture.h"

namespace curbside::test {
namespace {

class ConstantTest : public EngineFixture {
  protected:
    void SetUp() override {
        buildList({"Main"});
        // The two directions are set up apart: attach lets the host send rewards into the engine,
        // while setHost in bridge() lets the engine call the host. A test without setHost
        // therefore leaves this host unasked.
        host_.attach(&engine());
    }
    /// A scene with the bridge and the reward receiver; test mode as given.
    Constant& bridge(bool isTest, bool withHost) {
        scene("Main", std::string(R"({"objects": [{"name": "RewardNode", "components": [
            {"type": "RewardNode"}, {"type": "Constant", "isTest": )") +
                          (isTest ? "true" : "false") + "}]}]}");
        if (withHost) engine().setHost(&host_);
        enter("Main");
        // Drops what loading the scene logged, so lines() starts with the test's own calls. The
        // returned bridge belongs to the loaded scene.
        log_.clear();
        return *engine().find("RewardNode")->getComponent<Constant>();
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (auto& l : log_.lines())
            out.push_back(l.text);
        return out;
    }

    ScriptedHost host_;
};

TEST_F(ConstantTest, TestModeAnswersFixedValuesAndNeverCallsTheHost) {
    Constant& c = bridge(/*isTest=*/true, /*withHost=*/true);
    EXPECT_EQ(c.getChannel(), "none");
    EXPECT_EQ(c.getAge(), 18);
    EXPECT_FALSE(c.getReward());
    EXPECT_EQ(c.getStatus(), 0);
    EXPECT_EQ(c.getPlan(), 0);
    EXPECT_FALSE(c.getAdProj());
    c.clickYS();
    c.clickKF();
    c.showTip("tip");
    c.wuchu();
    c.changeState(5);
    c.moreGame();
    // Twelve calls, eight lines: clickYS, clickKF, showTip and wuchu log nothing. The lines show
    // the cached values (xiaomi, 8, True), not the fixed ones returned above (none, 18, false).
    EXPECT_EQ(lines(), (std::vector<std::string>{"getChannel：xiaomi", "getAge：8",
                                                 "getReward：True", "getStatus0", "getPlan0",
                                                 "getAdProjTrue", "changeState5", "moreGame"}));
    EXPECT_EQ(c.sChannel, "xiaomi") << "test mode never writes the cached fields";
    EXPECT_EQ(c.nAge, 8);
    EXPECT_TRUE(host_.calls().empty());
    EXPECT_FALSE(engine().quitRequested());
    c.exit();
    EXPECT_TRUE(engine().quitRequested()) << "in test mode the game quits by itself";
}

TEST_F(ConstantTest, HostAnswersAreCachedAndEachGetterLogsTheValueBeforeTheCall) {
    host_.settings().channel = "oppo";
    host_.settings().age = 12;
    Constant& c = bridge(false, true);
    EXPECT_EQ(c.getChannel(), "oppo");
    EXPECT_EQ(c.getChannel(), "oppo");
    EXPECT_EQ(c.getAge(), 12);
    // The second getChannel logs oppo since the first answer is cached by then, yet the host is
    // asked again: the cache is a fallback and what gets logged, not a way to save calls.
    EXPECT_EQ(lines(),
              (std::vector<std::string>{"getChannel：xiaomi", "getChannel：oppo", "getAge：8"}));
    EXPECT_EQ(c.sChannel, "oppo");
    c.showTip("车辆已解锁");
    c.changeState(2);
    EXPECT_EQ(host_.calls(), (std::vector<std::string>{"getChannel", "getChannel", "getAge",
                                                       "showTip 车辆已解锁", "changeState 2"}));
    EXPECT_EQ(lines().back(), "changeState2");
}

TEST_F(ConstantTest, WithoutAHostGettersReturnTheCacheAndVideosRewardAtOnce) {
    Constant& c = bridge(false, false);
    EXPECT_EQ(c.getChannel(), "xiaomi");
    EXPECT_TRUE(c.getReward());
    int rewarded = 0;
    c.openVideo([&] { ++rewarded; });
    EXPECT_EQ(rewarded, 1) << "granted before openVideo returns";
    c.exit();
    EXPECT_FALSE(engine().quitRequested());
}

TEST_F(ConstantTest, OnlyTheNewestPendingRewardRunsAndASecondSuccessRunsItAgain) {
    host_.settings().videoCompletes = false;  // rewards are sent by hand below
    Constant& c = bridge(false, true);
    GameObject& receiver = c.gameObject();
    receiver.sendMessage("RewardSuccess");  // before any request: only its log line
    std::vector<std::string> got;
    c.openVideo([&] { got.push_back("first"); });
    c.openVideo([&] { got.push_back("second"); });
    EXPECT_TRUE(got.empty()) << "with a host the reward waits for its message";
    host_.sendReward();
    frames(1);
    EXPECT_EQ(got, (std::vector<std::string>{"second"}));
    // The callback stays stored after it has run, and the second request had replaced the first;
    // so one more success message repeats "second", and "first" never runs.
    host_.sendReward();
    frames(1);
    EXPECT_EQ(got, (std::vector<std::string>{"second", "second"}));
    EXPECT_EQ(lines(), (std::vector<std::string>{"RewardSuccess", "openVideo", "openVideo",
                                                 "RewardSuccess", "RewardSuccess"}));
    EXPECT_EQ(host_.calls(), (std::vector<std::string>{"openVideo", "openVideo"}));
}

TEST_F(ConstantTest, ACompletedVideoRewardsOneRealSecondLaterEvenWhenPaused) {
    Constant& c = bridge(false, true);
    int rewarded = 0;
    c.openVideo([&] { ++rewarded; });
    engine().setTimeScale(0);
    // Sixty frames of 1/60 s add up to the one second of delay, and the reward is still due; frame
    // 61 delivers it. Time scale 0 stops game time, so the wait has to run on unscaled time.
    frames(60);
    EXPECT_EQ(rewarded, 0);
    frames(1);
    EXPECT_EQ(rewarded, 1);
}

/// A host that answers with the wrong types.
class ConfusedHost : public HostApplication {
  public:
    // Ignores which function is asked: the integer fits getAge, but neither the text of getChannel
    // nor the truth value of getReward.
    std::optional<HostResult> call(std::string_view, std::span<const HostArgument>) override {
        return HostResult{42};
    }
};

TEST_F(ConstantTest, AWrongAnswerFromTheHostKeepsTheCachedValueAndSaysSo) {
    ConfusedHost confused;
    Constant& c = bridge(false, false);
    // Put in after bridge() has loaded the scene and cleared the log, so the two errors expected
    // come from the getters called here.
    engine().setHost(&confused);
    EXPECT_EQ(c.getChannel(), "xiaomi");
    EXPECT_TRUE(c.getReward());
    EXPECT_EQ(errors(),
              (std::vector<std::string>{
                  "host bridge: getChannel answered the integer 42; keeping the cached value",
                  "host bridge: getReward answered the integer 42; keeping the cached value"}));
    EXPECT_EQ(c.getAge(), 42) << "an answer of the right type is taken";
}

TEST_F(ConstantTest, DeleteKeyErasesEverySavedValueButNotTheStaticValues) {
    SqlitePreferences prefs(root_ / "data", log_,
                            std::string(SqlitePreferences::kDefaultObscuringKey));
    engine().setPreferences(&prefs.plain(), &prefs.obscured());
    bridge(true, false);
    prefs.plain().setString("UnlockedCars", "4");
    prefs.obscured().setFloat("ToplamPara", 900);
    // A static lives in memory, outside both stores; 6 is set here to see that erasing the stores
    // does not reset it.
    MenuController::carNumber = 6;
    frames(1);
    EXPECT_TRUE(prefs.plain().hasKey("UnlockedCars")) << "only the frame the key goes down";
    engine().input().pressKey(KeyCode::Delete);
    frames(1);
    EXPECT_FALSE(prefs.plain().hasKey("UnlockedCars"));
    EXPECT_EQ(prefs.obscured().kindOf("ToplamPara"), PrefKind::Missing);
    EXPECT_EQ(MenuController::carNumber, 6);
    // prefs is a local and goes before the fixture's engine does, so the engine must let go of its
    // stores first.
    engine().setPreferences(nullptr, nullptr);
}

/// Which service buttons each channel shows, and where their clicks go.
class ButtonMgrTest : public EngineFixture {
  protected:
    // Each entry is at once the object's name, the kind given to its ButtonMgr and a column in
    // EachChannelShowsItsButtons, so the order must match the shown arrays there.
    static constexpr const char* kinds[] = {"REWARD", "MOREGAME", "YINSI", "KEFU",
                                            "EXIT",   "AGE",      "LANG"};
    /// A menu with the bridge (not in test mode) and one button of every kind, each named as
    /// its kind.
    void menuWithEveryButton() {
        // The bridge object comes first and without a comma; each button appended brings its own
        // in front. Every button has children named img and Text, so looking up those names is
        // ambiguous in this menu.
        std::string objects =
            R"({"name": "RewardNode", "components": [{"type": "Constant", "isTest": false}]})";
        for (const char* k : kinds)
            objects += std::string(R"(, {"name": ")") + k +
                       R"(", "components": [{"type": "Button"}, {"type": "ButtonMgr", "name": ")" +
                       k + R"("}], "children": [{"name": "img", "components": [{"type": "Image"}]},
                                        {"name": "Text", "components": [{"type": "Text"}]}]})";
        buildList({"Menu"});
        scene("Menu", "{\"objects\": [" + objects + "]}");
    }
};

TEST_F(ButtonMgrTest, EachChannelShowsItsButtons) {
    struct Case {
        const char* channel;
        // REWARD, MOREGAME, YINSI, KEFU, EXIT, AGE, LANG
        std::array<bool, 7> shown;
    };
    const Case cases[] = {
        {"none", {true, false, false, false, true, false, false}},
        {"overseas", {true, false, false, false, true, false, false}},
        {"oppo", {true, true, true, true, true, false, false}},
        {"vivo", {true, false, true, true, true, true, false}},
        {"hwedu", {true, false, true, true, true, false, false}},
        {"hw", {true, false, true, false, true, false, true}},
        {"xiaomi", {true, false, true, false, true, false, false}},
    };
    menuWithEveryButton();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        ScriptedHost host;
        host.settings().channel = c.channel;
        host.settings().reward = true;
        // Each channel gets a fresh start: static values go back first, then the old engine is
        // destroyed before the new one is built. Without the explicit reset, the assignment would
        // build the new engine while the old one still lived.
        registry_.resetStatics();
        engine_.reset();
        engine_ = std::make_unique<Engine>(registry_, *content_, log_);
        engine().setHost(&host);
        host.attach(&engine());
        enter("Menu");
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(engine().findAnyByName(kinds[i])->activeSelf(), c.shown[std::size_t(i)])
                << kinds[i];
    }
}

TEST_F(ButtonMgrTest, AClickAndTheButtonOperationsReachTheirHostCall) {
    menuWithEveryButton();
    ScriptedHost host;
    host.settings().channel = "oppo";
    engine().setHost(&host);
    host.attach(&engine());
    enter("Menu");
    auto callsOf = [&](const std::function<void()>& act) {
        // Remembers how many calls there were, so that only those made by act are returned; what
        // entering the scene asked the host stays out.
        std::size_t before = host.calls().size();
        act();
        return std::vector<std::string>(host.calls().begin() + std::ptrdiff_t(before),
                                        host.calls().end());
    };
    using Calls = std::vector<std::string>;
    struct Case {
        const char* kind;
        Calls calls;
    };
    // The reward and language buttons are bound to their operations in the scene; a click of
    // their own, like the age badge's, calls nothing.
    const Case cases[] = {{"REWARD", {}},
                          {"MOREGAME", {"moreGame"}},
                          {"YINSI", {"clickYS"}},
                          {"KEFU", {"openDialog 客服邮箱 service@curbside.game"}},
                          {"EXIT", {"exit"}},
                          {"AGE", {}},
                          {"LANG", {}}};
    for (const Case& c : cases) {
        Button* button = engine().findAnyByName(c.kind)->getComponent<Button>();
        // invoke runs the click listeners directly, without a pointer, so AGE and LANG can be
        // tried although oppo hides them.
        EXPECT_EQ(callsOf([&] { button->onClick.invoke(); }), c.calls) << c.kind;
    }
    ButtonMgr& any = *engine().findAnyByName("AGE")->getComponent<ButtonMgr>();
    EXPECT_EQ(callsOf([&] { any.more(); }), Calls{"moreGame"});
    EXPECT_EQ(callsOf([&] { any.clickYS(); }), Calls{"clickYS"});
    EXPECT_EQ(callsOf([&] { any.exit(); }), Calls{"exit"});
}

TEST_F(ButtonMgrTest, TheAgeBadgeShowsThePictureOfTheAgeOrTheLabel) {
    write("My/Textrues/16.json", R"({"caption": "16+"})");
    const std::string png = pngOf(64, 64, 90, 160, 40);
    // A third of the file keeps the 8 bytes of signature and the 25 of the IHDR chunk but breaks
    // off in the pixel data, which is why the error below names an IDAT chunk at byte 33.
    write("My/Textrues/8.png", png.substr(0, png.size() / 3));
    buildList({"Menu"});
    scene(
        "Menu",
        R"({"objects": [{"name": "RewardNode", "components": [{"type": "Constant", "isTest": false}]},
      {"name": "Age", "components": [{"type": "ButtonMgr", "name": "AGE"}],
       "children": [{"name": "img", "components": [{"type": "Image"}]},
                    {"name": "Text", "components": [{"type": "Text"}]}]}]})");
    struct Case {
        int age;
        bool img, text;
        // Path of the override sprite on img, empty when none is set. For 12 and 8 img is active
        // with no such sprite; for 18 the label takes its place.
        const char* picture;
        std::string error;  ///< the line that says why the badge is empty
    };
    // A badge that does not load leaves its place empty, and says why: a picture cut short is
    // never shown silently as nothing.
    const Case cases[] = {
        {16, true, false, "My/Textrues/16", ""},
        {18, false, true, "", ""},
        {12, true, false, "", R"(age badge: picture "My/Textrues/12" not found)"},
        {8, true, false, "",
         "age badge: content/My/Textrues/8.png: a damaged PNG picture: cut short (its IDAT "
         "chunk at byte 33 runs past the file's " +
             std::to_string(png.size() / 3) + " bytes)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age);
        ScriptedHost host;
        host.settings().channel = "vivo";
        host.settings().age = c.age;
        registry_.resetStatics();
        engine_.reset();
        engine_ = std::make_unique<Engine>(registry_, *content_, log_);
        engine().setHost(&host);
        enter("Menu");
        GameObject* img = engine().findAnyByName("img");
        EXPECT_TRUE(engine().findAnyByName("Age")->activeSelf());
        EXPECT_EQ(img->activeSelf(), c.img);
        EXPECT_EQ(engine().findAnyByName("Text")->activeSelf(), c.text);
        const Sprite* shown = img->getComponent<Image>()->overrideSprite.get();
        EXPECT_EQ(shown ? shown->path() : std::string(), c.picture);
        EXPECT_EQ(errors(),
                  c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
        // The log outlives the engine, which is rebuilt for each age; left full, it would carry
        // one case's error into the next.
        log_.clear();
    }
}

}  // namespace
}  // namespace curbside::test
