/*
 * Checks two rules of scene handling: a synchronous load ends an asynchronous one still under way,
 * and an instance made under a parent shares that parent's fate. The second test makes two crates
 * below a persistent object, once without and once with a world pose, and checks each as soon as
 * it is made. It then swaps the scene and expects both crates to survive and to start only in the
 * frame of the swap.
 */
#include "platform/content/Template.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

/// Notes, when it wakes, whether its object's first child already counts as active.
class ChildWatcher : public Component {
  public:
    bool childActiveAtWake = false;
    void awake() override {
        // Without a child the flag stays false, so the template needs one for the check to mean
        // anything.
        GameObject* child = gameObject().child(0);
        childActiveAtWake = child && child->activeInHierarchy();
    }
};

class SceneManagerTest : public EngineFixture {
  protected:
    void SetUp() override {
        ClassBuilder<ChildWatcher>(registry_, "ChildWatcher").base<Component>();
        buildList({"First", "Second"});
        scene("First", R"({"objects": [
          {"name": "Keep", "children": [{"name": "Holder", "position": [10, 0, 0]}]},
          {"name": "Local"}
        ]})");
        scene("Second", R"({"objects": [{"name": "New"}]})");
    }
};

TEST_F(SceneManagerTest, SynchronousLoadWinsOverAnAsynchronousOneInFlight) {
    enter("First");
    auto op = engine().loadSceneAsync("Second");
    frames(1);
    ASSERT_FALSE(op->isDone());
    Ref<GameObject> oldLocal(engine().find("Local"));
    ASSERT_TRUE(engine().loadScene("First"));
    // The operation is ended inside the loadScene call, before any frame runs, so whoever waits on
    // it isn't left hanging.
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->succeeded());
    // Enough frames for the asynchronous load to have switched to Second, had it gone on.
    frames(6);
    EXPECT_EQ(engine().activeSceneName(), "First");
    EXPECT_FALSE(oldLocal) << "the reload builds the scene afresh";
    EXPECT_NE(engine().find("Local"), nullptr);
    EXPECT_EQ(engine().findAnyByName("New"), nullptr);
}

TEST_F(SceneManagerTest, InstanceUnderAParentWakesWholeInItsPlaceAndLivesInTheParentsScene) {
    write("templates/Crate.json", R"({"object": {"name": "Crate",
      "components": [{"type": "ChildWatcher"},
                     {"type": "Recorder", "label": "crate", "logFrames": false}],
      "children": [{"name": "Lid",
                    "components": [{"type": "Recorder", "label": "lid", "logFrames": false}]}]}})");
    enter("First");
    std::string err;
    auto tmpl = content_->templ("templates/Crate", err);
    ASSERT_TRUE(tmpl) << err;
    GameObject* holder = engine().findAnyByName("Holder");
    engine().dontDestroyOnLoad(*holder);  // keeps its root, Keep, and all below it

    struct Case {
        const char* what;
        bool posed;
        Vec3 worldPosition;
    };
    const Case cases[] = {
        {"at the parent's origin", false, Vec3{10, 0, 0}},
        {"at a world pose", true, Vec3{1, 2, 3}},
    };
    std::vector<Ref<GameObject>> crates;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal_.clear();
        GameObject* crate =
            c.posed ? engine().instantiate(*tmpl, Vec3{1, 2, 3}, Quat::identity(), holder)
                    : engine().instantiate(*tmpl, holder);
        ASSERT_NE(crate, nullptr);
        EXPECT_EQ(crate->parent(), holder);
        EXPECT_EQ(crate->transform().position(), c.worldPosition);
        EXPECT_TRUE(crate->getComponent<ChildWatcher>()->childActiveAtWake)
            << "the whole instance counts as active before its first wake-up";
        // Each object is woken and enabled before its child's turn comes.
        EXPECT_EQ(journal_, (std::vector<std::string>{"awake crate", "enable crate", "awake lid",
                                                      "enable lid"}));
        // The flag comes from the parent's kept root; the crate itself was never passed to
        // dontDestroyOnLoad.
        EXPECT_TRUE(crate->persistent());
        crates.emplace_back(crate);
    }

    journal_.clear();
    ASSERT_TRUE(engine().loadScene("Second"));
    frames(1);
    for (auto& crate : crates)
        EXPECT_TRUE(crate);
    // No frame ran since the crates were made, so both starts were still pending. A "disable" or
    // "destroy" entry here would mean that a crate went down with First.
    EXPECT_EQ(journal_,
              (std::vector<std::string>{"start crate", "start lid", "start crate", "start lid"}))
        << "kept through the swap, and started in its first frame";
    EXPECT_NE(engine().find("Keep"), nullptr);
    EXPECT_EQ(engine().findAnyByName("Local"), nullptr);
    EXPECT_NE(engine().find("New"), nullptr);
}

}  // namespace
}  // namespace curbside::test
