/*
 * Checks how one scene takes the place of another, and how templates become live objects. The
 * fixture writes two small scenes whose Recorder components put their wake-up, start and removal
 * in a shared journal, so the tests can compare the exact order of events. A load is only
 * requested by the call; the active scene changes in a later frame, so the tests tick frames
 * before they look at the result. The tests also cover refused loads, the startup hook and a
 * template whose component refers to its own child.
 */
#include "platform/content/Template.h"
#include "platform/ui/Image.h"
#include "platform/ui/SceneLoader.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

class SceneLoadingTest : public EngineFixture {
  protected:
    void SetUp() override {
        // The order here gives the build indices: First is 0 and Second is 1.
        buildList({"First", "Second"});
        scene("First", R"({"objects": [
          {"name": "Keeper", "components": [{"type": "Recorder", "label": "K", "logFrames": false}]},
          {"name": "Local", "components": [{"type": "Recorder", "label": "L", "logFrames": false}]},
          {"name": "Loader", "components": [{"type": "SceneLoader", "progressBar": "Bar"}]},
          {"name": "Bar", "components": [{"type": "Image", "fillAmount": 0}]}
        ]})");
        scene("Second", R"({"objects": [
          {"name": "New", "components": [{"type": "Recorder", "label": "N", "logFrames": false}]}
        ]})");
    }
};

TEST_F(SceneLoadingTest, SynchronousLoadReplacesTheSceneAtTheNextFrameButKeepsPersistentObjects) {
    enter("First");
    engine().dontDestroyOnLoad(*engine().findAnyByName("Keeper"));
    // Drops what entering First recorded, so that the comparison below holds the swap alone.
    journal_.clear();
    ASSERT_TRUE(engine().loadScene(1));
    EXPECT_EQ(engine().activeSceneName(), "First");
    frames(1);
    EXPECT_EQ(engine().activeSceneName(), "Second");
    EXPECT_EQ(engine().activeSceneBuildIndex(), 1);
    // The old scene is taken down in full before the new one wakes, and the new one also starts in
    // that same frame. Nothing of K appears, because a persistent object is neither disabled nor
    // woken again.
    EXPECT_EQ(journal_, (std::vector<std::string>{"disable L", "destroy L", "awake N", "enable N",
                                                  "start N"}));
    EXPECT_NE(engine().find("Keeper"), nullptr);
    EXPECT_EQ(engine().findAnyByName("Local"), nullptr);
}

TEST_F(SceneLoadingTest, ReloadingTheActiveSceneBuildsItAfresh) {
    enter("First");
    // A Ref turns false when its object is destroyed, which tells the old Local from the new one
    // of the same name.
    Ref<GameObject> before(engine().findAnyByName("Local"));
    ASSERT_TRUE(engine().loadScene(engine().activeSceneBuildIndex()));
    frames(1);
    EXPECT_FALSE(before);
    EXPECT_NE(engine().find("Local"), nullptr);
    EXPECT_TRUE(engine().activeSceneStarted());
}

TEST_F(SceneLoadingTest, AsynchronousLoadShowsProgressOverFramesThenSwitches) {
    enter("First");
    engine().findAnyByName("Loader")->sendMessage("LoadSceneAsync", Value("Second"));
    Image* bar = engine().findAnyByName("Bar")->getComponent<Image>();
    std::vector<float> fills;
    std::vector<std::string> scenes;
    for (int i = 0; i < 5; ++i) {
        engine().tick(1.0 / 60);
        scenes.push_back(engine().activeSceneName());
        // The bar belongs to First and goes with it, so the pointer may be read only while First
        // is still active.
        if (engine().activeSceneName() == "First") fills.push_back(bar->fillAmount);
    }
    // The load fills the first ticks, the fourth shows the full bar, and the fifth makes the
    // switch.
    EXPECT_EQ(scenes, (std::vector<std::string>{"First", "First", "First", "First", "Second"}));
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_FLOAT_EQ(fills[0], 0.0f);
    EXPECT_GT(fills[2], fills[1]);
    EXPECT_FLOAT_EQ(fills[3], 1.0f);
}

TEST_F(SceneLoadingTest, UnknownOrBrokenSceneIsRefusedAndTheCurrentSceneStays) {
    enter("First");
    EXPECT_FALSE(engine().loadScene("Nowhere"));
    EXPECT_FALSE(engine().loadScene(7));
    scene("Second", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    // The first load already cached the good file; a fresh content cache sees the bad one.
    engine_.reset();
    content_ = std::make_unique<Content>(dir_, log_);
    engine_ = std::make_unique<Engine>(registry_, *content_, log_);
    enter("First");
    auto op = engine().loadSceneAsync("Second");
    // A scene that can't be built gives an operation that is already done but did not succeed, so
    // a caller has to check both.
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->succeeded());
    frames(3);
    EXPECT_EQ(engine().activeSceneName(), "First");
    auto errs = errors();
    ASSERT_EQ(errs.size(), 3u);
    EXPECT_EQ(errs[0], "scene load: no scene named Nowhere in the build list");
    EXPECT_EQ(errs[1], "scene load: no scene with build index 7");
    EXPECT_NE(errs[2].find("unknown component \"Nope\""), std::string::npos) << errs[2];
}

TEST_F(SceneLoadingTest, StartupHookRunsOnceAfterTheFirstSceneWokeBeforeItStarts) {
    std::vector<std::string> seen;
    // Copies the journal as it stands when the hook runs. A second run would add "Second" and
    // further entries to the list, and an entry "start K" would show that the hook came too late.
    engine().setStartupHook([&](Engine& e) {
        seen.push_back(e.activeSceneName());
        seen.insert(seen.end(), journal_.begin(), journal_.end());
    });
    enter("First");
    enter("Second");
    EXPECT_EQ(seen,
              (std::vector<std::string>{"First", "awake K", "enable K", "awake L", "enable L"}));
}

TEST_F(SceneLoadingTest, InstancedTemplateWakesAtOnceAndResolvesItsOwnReferences) {
    write("templates/Car.json", R"({"object": {"name": "Car", "tag": "Player",
      "components": [{"type": "Recorder", "label": "car", "logFrames": false},
                     {"type": "PanelSwitch", "targets": ["Car/Body"]}],
      "children": [{"name": "Body", "components": [{"type": "Text", "text": "body"}]}]}})");
    enter("First");
    std::string err;
    auto tmpl = content_->templ("templates/Car", err);
    ASSERT_TRUE(tmpl) << err;
    journal_.clear();
    GameObject* car = engine().instantiate(*tmpl, Vec3{1, 2, 3}, Quat::identity());
    ASSERT_NE(car, nullptr);
    // No "start car" yet: waking happens inside the instantiate call, and no frame has run since.
    EXPECT_EQ(journal_, (std::vector<std::string>{"awake car", "enable car"}));
    EXPECT_EQ(car->transform().position(), (Vec3{1, 2, 3}));
    // Body has no position of its own, so it sits exactly where its parent was placed.
    EXPECT_EQ(car->child(0)->transform().position(), (Vec3{1, 2, 3}));
    // Reaches the PanelSwitch, whose target "Car/Body" must have been resolved to this instance's
    // child for the child to go inactive.
    car->sendMessage("Hide");
    EXPECT_FALSE(car->child(0)->activeSelf());
    EXPECT_EQ(engine().findWithTag("Player"), car);
}

}  // namespace
}  // namespace curbside::test
