/*
 * Checks what happens as scenes load: the jump from a first scene to "health", the persistent
 * objects that outlive a scene change, and the order in which components of one scene start. Each
 * test writes small JSON scenes, enters one, runs a few frames and reads the engine's state or the
 * statics. The build list and the scene text must be in place before a scene is entered, and so
 * must the game hooks, stores or host a test relies on.
 */
#include "app/GameClasses.h"
#include "core/Dondestory.h"
#include "platform/host/ScriptedHost.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SqlitePreferences.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

class StartupTest : public EngineFixture {};

TEST_F(StartupTest, AnAppStartingInAnotherSceneIsSentToHealthRightAfterItLoads) {
    buildList({"Other", "health"});
    scene("Other", R"({"objects": [{"name": "Elsewhere"}]})");
    scene("health", R"({"objects": [{"name": "Advisory"}]})");
    installGameHooks(engine());
    enter("Other");
    EXPECT_EQ(engine().activeSceneName(), "Other");
    frames(1);
    EXPECT_EQ(engine().activeSceneName(), "health");
    // Starting in "health" itself changes nothing.
    engine_ = std::make_unique<Engine>(registry_, *content_, log_);
    // The hooks went to the engine that was just replaced, so the new one needs its own.
    installGameHooks(engine());
    enter("health");
    frames(2);
    EXPECT_EQ(engine().activeSceneName(), "health");
    // The count belongs to the new engine: one frame from entering and two from `frames(2)`.
    EXPECT_EQ(engine().frameCount(), 3u);
}

TEST_F(StartupTest, ASecondPersistentOfferObjectRemovesItselfAndTheFirstStays) {
    buildList({"A", "B"});
    const char* scene = R"({"objects": [{"name": "Dondestory",
        "components": [{"type": "Dondestory", "isGetNOTimeInOverPanel": "Dondestory/Panel"}],
        "children": [{"name": "Panel", "active": false}]},
        {"name": "Dontsetroy", "components": [{"type": "Dontsetroy"}]}]})";
    // `this->` is needed because the local string `scene` hides the fixture's method of the same
    // name.
    this->scene("A", scene);
    this->scene("B", scene);
    enter("A");
    Dondestory* first = Dondestory::Instance.get();
    GameObject* firstPanel = first->isGetNOTimeInOverPanel.get();
    Dontsetroy* firstControl = Dontsetroy::control.get();
    enter("B");
    frames(1);
    EXPECT_EQ(Dondestory::Instance.get(), first);
    EXPECT_EQ(first->isGetNOTimeInOverPanel.get(), firstPanel);
    EXPECT_EQ(Dontsetroy::control.get(), firstControl);
    int offers = 0, controls = 0;
    // The pointer checks above would still pass with a spare copy left in the scene, so the
    // objects are counted by name as well.
    for (auto& o : engine().objects()) {
        offers += o->name() == "Dondestory";
        controls += o->name() == "Dontsetroy";
    }
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(controls, 1);
}

TEST_F(StartupTest, TheAdvisoryReadsTheChannelThoughTheSceneListsItBeforeTheHostBridge) {
    // The advisory asks the host bridge for the channel in its own start; the scene lists it
    // first, with the bridge last on an object of its own. The bridge still starts before it,
    // so the channel is the host's: "overseas" skips the advisory and chooses English.
    attachStores();
    ScriptedHost host;
    host.settings().channel = "overseas";
    host.attach(&engine());
    engine().setHost(&host);
    buildList({"health", "Loading"});
    scene("health", R"({"objects": [
      {"name": "Advisory", "components": [{"type": "Health", "health": "Advisory/Panel", "NextScene": "Loading"}],
       "children": [{"name": "Panel"}]},
      {"name": "Other"},
      {"name": "RewardNode", "components": [{"type": "RewardNode"}, {"type": "Constant", "isTest": false}]}]})");
    scene("Loading", R"({"objects": []})");
    enter("health");
    EXPECT_EQ(prefs_->plain().getString("lang", ""), "en");
    EXPECT_FALSE(engine().findAnyByName("Panel")->activeSelf()) << "the advisory is skipped";
    EXPECT_TRUE(errors().empty()) << errors().front();
    frames(1);
    EXPECT_EQ(engine().activeSceneName(), "Loading");
    // `host` is a local and the engine belongs to the fixture, so the engine must let go of it
    // before the test returns.
    engine().setHost(nullptr);
}

}  // namespace
}  // namespace curbside::test
