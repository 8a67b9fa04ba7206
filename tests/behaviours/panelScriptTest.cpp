/*
 * Drives panelScript through an engine running small scenes built from JSON strings, and checks
 * what confirming or declining a reward panel changes. A test first calls play(), which enters the
 * scene, then sends the panel "confirm" with an offer name, and reads the result from object
 * visibility, the time scale, the preferences, the menu and the error log. Without a host the
 * grant happens inside the confirm call. With the scripted host it waits for a video, so those
 * tests advance frames before looking.
 */
#include <string>
#include <vector>

#include "behaviours/BehaviourClasses.h"
#include "behaviours/panelScript.h"
#include "menu/MenuController.h"
#include "platform/host/ScriptedHost.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/SqlitePreferences.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

/// Scene pieces.
std::string bridge(bool isTest) {
    // The tests pair true with no host, where grants are immediate, and false with a host, where a
    // video has to finish first.
    return std::string(R"({"name": "RewardNode", "components": [{"type": "RewardNode"},
        {"type": "Constant", "isTest": )") +
           (isTest ? "true" : "false") + "}]}";
}
const std::string kMenu = R"({"name": "Menu", "components": [{"type": "MenuController"}]})";
std::string panel(const std::string& name) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "panelScript"}]})";
}
// The Rigidbody sits on the child "Body", not beside the VehicleController, so a grant that
// changes the mass has to look below the vehicle's own object.
std::string vehicle(const std::string& name) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "VehicleController"}],
        "children": [{"name": "Body", "components": [{"type": "Rigidbody"}]}]})";
}
std::string plain(const std::string& name) {
    return R"({"name": ")" + name + R"("})";
}

class PanelScriptTest : public EngineFixture {
  protected:
    PanelScriptTest()
        : prefs_(root_ / "data", log_, std::string(SqlitePreferences::kDefaultObscuringKey)) {}
    // Members of this class are destroyed before those of the base, so without this reset the
    // engine would outlive the preferences and host it was given pointers to.
    ~PanelScriptTest() override { engine_.reset(); }  // before the stores and the host go

    void SetUp() override {
        // Registers the behaviour classes only if panelScript is not yet known to the registry.
        if (!registry_.find<panelScript>()) registerBehaviourClasses(registry_);
        engine().setPreferences(&prefs_.plain(), &prefs_.obscured());
        buildList({"Main"});
    }

    /// Builds and enters a scene of these objects; with a host, videos go through it.
    void play(const std::vector<std::string>& objects, bool withHost = false) {
        std::string json = R"({"objects": [)";
        for (std::size_t i = 0; i < objects.size(); ++i)
            json += (i ? ", " : "") + objects[i];
        scene("Main", json + "]}");
        // The host and engine are linked both ways before the scene is entered, so behaviours
        // starting up already find the host in place.
        if (withHost) {
            engine().setHost(&host_);
            host_.attach(&engine());
        }
        enter("Main");
        // Drops whatever entering the scene logged, so later checks on log positions and error
        // counts see only what the test itself caused.
        log_.clear();
    }

    // The result is dereferenced unchecked, so the name must exist in the scene. Hidden objects
    // are found too, which shown() relies on.
    GameObject& object(const std::string& name) { return *engine().findAnyByName(name); }
    /// What the panel's confirm button does.
    void confirm(const std::string& panelName, const std::string& action) {
        // Exactly one receiver must take the message. A failed ASSERT here leaves only this
        // helper, and the calling test carries on.
        ASSERT_EQ(object(panelName).sendMessage("confirm", Value(action)), 1);
    }
    bool shown(const std::string& name) { return object(name).activeSelf(); }
    bool onceCarTaken() { return prefs_.plain().getInt("NolockOnceCar", 0) == 1; }
    /// The menu with a garage of five cars, none owned, car 2 selected.
    MenuController& garage() {
        // Needs a scene containing kMenu to have been entered already, since the instance is
        // dereferenced without a check.
        MenuController& menu = *MenuController::instance.get();
        menu.carAcikKapali = {0, 0, 0, 0, 0};
        MenuController::carNumber = 2;
        return menu;
    }
    int videoRequests() const {
        int n = 0;
        for (const auto& c : host_.calls())
            n += c == "openVideo";
        return n;
    }

    SqlitePreferences prefs_;
    ScriptedHost host_;
};

TEST_F(PanelScriptTest, WithoutAHostTheGrantRunsInsideConfirmAndThePanelCloses) {
    play({bridge(true), kMenu, panel("CarPanel"), panel("OncePanel")});
    MenuController& menu = garage();

    confirm("CarPanel", "car");
    EXPECT_EQ(menu.carAcikKapali[2], 1) << "the selected car is unlocked";
    EXPECT_EQ(engine().timeScale(), 1) << "unlocking a car resumes the game";
    EXPECT_FALSE(shown("CarPanel"));
    EXPECT_TRUE(shown("OncePanel"));

    confirm("OncePanel", "onceCar");
    EXPECT_TRUE(onceCarTaken());
    // The scale was 1 just before this confirm, so the 0 is set by the second confirm and is not
    // left over from the start.
    EXPECT_EQ(engine().timeScale(), 0) << "the trial car offer leaves the game paused";
    EXPECT_FALSE(shown("OncePanel"));
    EXPECT_EQ(log_.find("弹出激励视频"), 0u);
    // Searching from index 1 skips the entry found at index 0, so a match proves that the second
    // confirm logged its own.
    EXPECT_NE(log_.find("弹出激励视频", 1), Log::npos) << "each confirm says it shows a video";
}

TEST_F(PanelScriptTest, ANameThatIsNotAnOfferGrantsNothingAndOnlyClosesThePanel) {
    play({bridge(true), kMenu, vehicle("Car"), plain("addSpeed"), plain("coinx2"), panel("Panel")});
    MenuController& menu = garage();
    // Near misses of real offers: names are matched exactly, case included.
    for (const char* name : {"Car", "car ", "ONCECAR", "addspeed", "coinx2", ""}) {
        SCOPED_TRACE(std::string("\"") + name + "\"");
        // The previous round closed the panel, so it is opened again before each name.
        object("Panel").setActive(true);
        log_.clear();
        confirm("Panel", name);
        EXPECT_FALSE(shown("Panel"));
        EXPECT_EQ(engine().timeScale(), 0);
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_NE(errors()[0].find(std::string("\"") + name + "\""), std::string::npos)
            << errors()[0];
    }
    EXPECT_EQ(menu.carAcikKapali, (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_FALSE(onceCarTaken());
    // The scene gives the body no mass, so 1 is the untouched default; a granted addSpeed would
    // have made it 1000.
    EXPECT_EQ(object("Body").getComponent<Rigidbody>()->mass, 1);
    EXPECT_TRUE(shown("addSpeed"));
    EXPECT_TRUE(shown("coinx2"));
}

TEST_F(PanelScriptTest, ACancelledVideoKeepsThePanelOpenAndTheGamePausedUntilNoconfirm) {
    // Set before play(), so the host already has the cancelling behaviour when the video is
    // requested.
    host_.settings().videoCompletes = false;
    play({bridge(false), kMenu, panel("Panel")}, /*withHost=*/true);
    MenuController& menu = garage();

    confirm("Panel", "car");
    EXPECT_EQ(videoRequests(), 1);
    // Twice the 90 frames within which a completing video grants its offer in the tests below, so
    // a late grant would show up.
    frames(180);
    EXPECT_TRUE(shown("Panel"));
    EXPECT_EQ(engine().timeScale(), 0);
    EXPECT_EQ(menu.carAcikKapali[2], 0);

    ASSERT_EQ(object("Panel").sendMessage("noconfirm"), 1);
    EXPECT_FALSE(shown("Panel"));
    EXPECT_EQ(engine().timeScale(), 0) << "closing the panel does not resume the game";
    EXPECT_TRUE(errors().empty());
}

TEST_F(PanelScriptTest, NoconfirmDoesNotWithdrawAVideoAlreadyAskedFor) {
    play({bridge(false), kMenu, panel("Panel")}, /*withHost=*/true);
    confirm("Panel", "onceCar");
    object("Panel").sendMessage("noconfirm");
    frames(30);
    EXPECT_FALSE(onceCarTaken()) << "granted only once the video is over";
    // 30 + 60 = 90 frames in all: the video ends somewhere after frame 30 and by frame 90.
    frames(60);
    EXPECT_TRUE(onceCarTaken());
    EXPECT_FALSE(shown("Panel"));
}

TEST_F(PanelScriptTest, OnlyTheNewestRequestIsGrantedAndOnlyItsPanelCloses) {
    play({bridge(false), kMenu, vehicle("Car"), plain("addSpeed"), panel("SpeedPanel"),
          panel("OncePanel")},
         /*withHost=*/true);
    confirm("SpeedPanel", "addSpeed");
    confirm("OncePanel", "onceCar");
    frames(120);  // both videos complete
    EXPECT_EQ(videoRequests(), 2);
    EXPECT_TRUE(onceCarTaken());
    EXPECT_FALSE(shown("OncePanel"));
    // SpeedPanel asked first and OncePanel replaced its request. Although both videos play out,
    // the first finds nothing left to grant, so its car, button and panel stay as they were.
    EXPECT_EQ(object("Body").getComponent<Rigidbody>()->mass, 1) << "the older offer is gone";
    EXPECT_TRUE(shown("addSpeed"));
    EXPECT_TRUE(shown("SpeedPanel"));
}

TEST_F(PanelScriptTest, APanelDestroyedWhileItsVideoPlaysStillGrantsItsOffer) {
    play({bridge(false), kMenu, panel("Panel")}, /*withHost=*/true);
    confirm("Panel", "onceCar");
    // Destroyed before any frame runs, so the pending grant has to survive without its panel.
    engine().destroy(object("Panel"));
    frames(90);
    EXPECT_TRUE(onceCarTaken());
    EXPECT_EQ(engine().findAnyByName("Panel"), nullptr);
}

TEST_F(PanelScriptTest, AddSpeedMakesTheCurrentVehicleHeavyAndHidesItsButton) {
    // Order matters: NewCar is listed after OldCar so that it is the vehicle created last.
    play({bridge(true), vehicle("OldCar"), vehicle("NewCar"), plain("addSpeed"), panel("Panel")});
    confirm("Panel", "addSpeed");
    EXPECT_EQ(object("NewCar").getComponentInChildren<Rigidbody>()->mass, 1000);
    EXPECT_EQ(object("OldCar").getComponentInChildren<Rigidbody>()->mass, 1)
        << "only the vehicle created last is the player's";
    EXPECT_FALSE(shown("addSpeed"));
    EXPECT_FALSE(shown("Panel"));
    EXPECT_EQ(engine().timeScale(), 0);
    // GoogleTest evaluates the streamed message only on failure, so errors()[0] is not read when
    // the list is empty.
    EXPECT_TRUE(errors().empty()) << errors()[0];
}

TEST_F(PanelScriptTest, AMissingOwnerIsLoggedAndThePanelStillCloses) {
    // The scene has the buttons but no menu, game controller or vehicle, so each offer below lacks
    // its owner and nothing else.
    play({bridge(true), plain("addSpeed"), plain("coinx2"), panel("Panel")});
    struct Case {
        const char* action;
        const char* owner;  ///< who grants it, named in the error
    };
    const Case cases[] = {
        {"car", "MenuController"},          {"onceCar", "MenuController"},
        {"parking", "MenuController"},      {"career", "MenuController"},
        {"luxury", "carOpenvideoCollider"}, {"repair", "GameController"},
        {"addSpeed", "VehicleController"},  {"coinX2", "GameController"},
        {"next", "GameController"},         {"notime", "GameController"},
        {"careerNext", "GameController"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        object("Panel").setActive(true);
        log_.clear();
        confirm("Panel", c.action);
        EXPECT_FALSE(shown("Panel"));
        EXPECT_EQ(engine().timeScale(), 0);
        // ASSERT rather than EXPECT, because the checks after it index errors()[0].
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_NE(errors()[0].find(std::string("\"") + c.action + "\""), std::string::npos)
            << errors()[0];
        EXPECT_NE(errors()[0].find(c.owner), std::string::npos) << errors()[0];
    }
    EXPECT_TRUE(shown("addSpeed")) << "nothing of a grant runs without its owner";
    // The object is spelled "coinx2" while the offer is "coinX2"; the two names differ in case.
    EXPECT_TRUE(shown("coinx2"));
}

}  // namespace
}  // namespace curbside::test
