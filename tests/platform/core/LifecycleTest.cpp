/*
 * Checks the order in which the engine calls its components, from waking to destruction, and which
 * objects its searches see. Recorder components write each call into the journal as the event and
 * their label, and the tests compare that journal after loading, ticking, switching or destroying.
 * SetUp() only writes the scene; enter() or a load followed by a tick makes it current. Most tests
 * clear the journal after entering, so that only the calls caused by the step under test remain.
 */
#include <algorithm>

#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

using Strings = std::vector<std::string>;

class LifecycleTest : public EngineFixture {
  protected:
    void SetUp() override {
        buildList({"Main"});
        // A is the active parent of B, for what passes down the tree; C starts inactive, so
        // entering the scene does not wake it.
        scene("Main", R"({"objects": [
          {"name": "A", "components": [{"type": "Recorder", "label": "A"}],
           "children": [{"name": "B", "components": [{"type": "Recorder", "label": "B"}]}]},
          {"name": "C", "active": false, "components": [{"type": "Recorder", "label": "C"}]}
        ]})");
    }
    Recorder& recorder(const char* name) {
        return *engine().findAnyByName(name)->getComponent<Recorder>();
    }
};

TEST_F(LifecycleTest, SceneWakesEverythingBeforeAnyStartThenRunsTheFrameInOrder) {
    ASSERT_TRUE(engine().loadScene("Main"));
    EXPECT_TRUE(journal_.empty()) << "a load replaces the scene at the next frame, not at once";
    engine().tick(0.02);
    // Each component is woken and enabled before the next one wakes, but no start comes until all
    // are awake. The later phases each run through A and B before the next phase begins. The frame
    // of 0.02 s holds exactly one fixed step.
    EXPECT_EQ(journal_, (Strings{"awake A", "enable A", "awake B", "enable B", "start A", "start B",
                                 "fixed A", "fixed B", "update A", "update B", "late A", "late B",
                                 "gui A", "gui B"}));
    EXPECT_EQ(engine().activeSceneName(), "Main");
    EXPECT_TRUE(engine().activeSceneStarted());
}

TEST_F(LifecycleTest, FixedStepsFollowGameTimeAndStopAtTimeScaleZero) {
    enter("Main");
    // The journal is cleared once, below, so the counts add up over the frames: 5 after 3 means
    // two more steps.
    auto fixedSteps = [&] {
        return std::count(journal_.begin(), journal_.end(), std::string("fixed A"));
    };
    journal_.clear();
    engine().tick(0.05);  // with the first frame's 1/60 s: 0.0667 s, three steps of 0.02
    EXPECT_EQ(fixedSteps(), 3);
    engine().tick(0.01);  // 0.0767 s: still three
    EXPECT_EQ(fixedSteps(), 3);
    engine().tick(0.04);  // 0.1167 s: five
    EXPECT_EQ(fixedSteps(), 5);
    engine().setTimeScale(0);
    // A whole second passes, but scaled by 0 it adds no game time and so no fixed step; only the
    // unscaled time shows it.
    engine().tick(1.0);
    EXPECT_EQ(fixedSteps(), 5);
    EXPECT_EQ(engine().deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(engine().unscaledDeltaTime(), 1.0f);
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenFirstActivated) {
    enter("Main");
    EXPECT_EQ(std::count(journal_.begin(), journal_.end(), std::string("awake C")), 0);
    journal_.clear();
    // Waking and enabling happen inside setActive(), before it returns; start waits for the next
    // tick.
    engine().findAnyByName("C")->setActive(true);
    EXPECT_EQ(journal_, (Strings{"awake C", "enable C"}));
    journal_.clear();
    engine().tick(1.0 / 60);
    EXPECT_EQ(journal_.front(), "start C") << "start runs at the beginning of the next frame";
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesChildrenAndStopsTheirFrames) {
    enter("Main");
    GameObject* a = engine().findAnyByName("A");
    journal_.clear();
    a->setActive(false);
    EXPECT_EQ(journal_, (Strings{"disable A", "disable B"}));
    EXPECT_FALSE(engine().findAnyByName("B")->activeInHierarchy());
    // B keeps its own switch while its parent is off. That is why switching A on again enables B
    // without anyone touching B.
    EXPECT_TRUE(engine().findAnyByName("B")->activeSelf());
    EXPECT_EQ(engine().find("B"), nullptr) << "find answers only active objects";
    journal_.clear();
    engine().tick(1.0 / 60);
    for (auto& line : journal_)
        EXPECT_EQ(line.find(" A"), std::string::npos) << line;
    journal_.clear();
    a->setActive(true);
    EXPECT_EQ(journal_, (Strings{"enable A", "enable B"})) << "no second wake-up";
}

TEST_F(LifecycleTest, DisabledComponentGetsNoFrameButKeepsItsObjectActive) {
    enter("Main");
    Recorder& b = recorder("B");
    journal_.clear();
    b.setEnabled(false);
    engine().tick(1.0 / 60);
    EXPECT_EQ(std::count(journal_.begin(), journal_.end(), std::string("update B")), 0);
    // The disable call comes at once from setEnabled(), ahead of anything the tick writes.
    EXPECT_EQ(journal_.front(), "disable B");
    EXPECT_TRUE(b.gameObject().activeInHierarchy());
}

TEST_F(LifecycleTest, DestroyInAFrameGoesAtItsEndAndReferencesReadNull) {
    enter("Main");
    GameObject* a = engine().findAnyByName("A");
    Ref<GameObject> refA(a);
    Ref<Recorder> refB(&recorder("B"));
    // Destroying from inside a frame: a component that destroys A in its update.
    class Killer : public Component {
      public:
        Ref<GameObject> victim;
        void update() override {
            // The reference reads null once the victim is gone, so later updates do nothing.
            if (victim) engine().destroy(*victim);
        }
    };
    GameObject& k = engine().createObject("Killer");
    k.addComponent<Killer>().victim = refA;
    journal_.clear();
    engine().tick(1.0 / 60);  // Killer starts
    engine().tick(1.0 / 60);  // Killer destroys A in update; A still gets late and gui
    // A destroyed object still finishes the frame it is destroyed in; the late call shows that the
    // destruction waited.
    EXPECT_NE(std::find(journal_.begin(), journal_.end(), "late A"), journal_.end());
    auto disable = std::find(journal_.begin(), journal_.end(), "disable A");
    auto destroy = std::find(journal_.begin(), journal_.end(), "destroy A");
    ASSERT_NE(disable, journal_.end());
    EXPECT_LT(disable, destroy);
    EXPECT_NE(std::find(journal_.begin(), journal_.end(), "destroy B"), journal_.end());
    // Both references must read null: destroying A takes its child B along, although only A was
    // named.
    EXPECT_FALSE(refA);
    EXPECT_FALSE(refB);
    EXPECT_EQ(engine().findAnyByName("B"), nullptr);
}

TEST_F(LifecycleTest, ComponentAddedToAnActiveObjectWakesAtOnce) {
    enter("Main");
    journal_.clear();
    GameObject& o = engine().createObject("New");
    auto& r = o.addComponent<Recorder>();
    r.label = "N";
    r.logFrames = false;
    // The labels are empty because awake and enable run inside addComponent(), before the caller
    // can set the label. By the next frame it is set, so start is logged with "N".
    EXPECT_EQ(journal_, (Strings{"awake ", "enable "}));
    journal_.clear();
    engine().tick(1.0 / 60);
    EXPECT_EQ(journal_.front(), "start N");
}

TEST_F(LifecycleTest, FindByNameTagAndTypeSeeOnlyActiveObjectsUnlessAskedOtherwise) {
    // Two objects share a name and a tag. The inactive one comes first in the file, so a search
    // that wrongly included it would find its empty text instead of "second".
    scene("Main", R"({"objects": [
      {"name": "Car", "tag": "Player", "active": false, "components": [{"type": "Text"}]},
      {"name": "Car", "tag": "Player", "components": [{"type": "Text", "text": "second"}]}
    ]})");
    enter("Main");
    EXPECT_EQ(engine().find("Car")->getComponent<Text>()->text, "second");
    EXPECT_EQ(engine().findWithTag("Player")->getComponent<Text>()->text, "second");
    EXPECT_EQ(engine().findGameObjectsWithTag("Player").size(), 1u);
    // findAnyByName() includes inactive objects and takes the first match, here the inactive Car
    // with its empty text. Passing true to findObjectOfType() does the same for a type.
    EXPECT_EQ(engine().findAnyByName("Car")->getComponent<Text>()->text, "");
    EXPECT_EQ(engine().findObjectOfType<Text>()->text, "second");
    EXPECT_EQ(engine().findObjectOfType<Text>(true)->text, "");
}

TEST_F(LifecycleTest, ShutdownDisablesAndDestroysEverything) {
    enter("Main");
    journal_.clear();
    engine().shutdown();
    // Everything is disabled before anything is destroyed, so no component is still enabled when
    // the first onDestroy runs.
    EXPECT_EQ(journal_, (Strings{"disable A", "disable B", "destroy A", "destroy B"}))
        << "C never woke, so it gets no onDestroy";
    EXPECT_TRUE(engine().objects().empty());
}

}  // namespace
}  // namespace curbside::test

namespace curbside::test {
namespace {

// A component may destroy itself, or its object, in its own awake, also between frames (a
// script or a click switching an object on): it goes once the wake-up is over, without the
// wake-up reading what is gone, and gets no onEnable.
class DestroyInAwakeTest : public EngineFixture {};

TEST_F(DestroyInAwakeTest, AComponentDestroyingItselfInAwakeGoesCleanly) {
    buildList({"self", "object"});
    for (const char* what : {"self", "object"}) {
        SCOPED_TRACE(what);
        // The loop word serves both as the scene's name and as the value of destroyOnAwake: L
        // destroys either itself or the whole object. M sits after L on that object, so the
        // wake-up still has a component ahead of it when L asks to go.
        scene(what, std::string(R"({"objects": [{"name": "Later", "active": false,
          "components": [{"type": "Recorder", "label": "L", "destroyOnAwake": ")") +
                        what + R"("}, {"type": "Recorder", "label": "M"}]}]})");
        enter(what);
        GameObject* later = engine().findAnyByName("Later");
        journal_.clear();
        later->setActive(true);  // between frames: destruction is not deferred to a frame end
        EXPECT_EQ(journal_.front(), "awake L");
        EXPECT_EQ(std::count(journal_.begin(), journal_.end(), std::string("enable L")), 0);
        // Exactly once: neither the end of the wake-up nor another path may destroy L a second
        // time.
        EXPECT_EQ(std::count(journal_.begin(), journal_.end(), std::string("destroy L")), 1);
        frames(2);
        // Built into a string so that the texts are compared, not the addresses of two literals.
        if (std::string(what) == "object") {
            EXPECT_EQ(engine().findAnyByName("Later"), nullptr);
        }
    }
}

}  // namespace
}  // namespace curbside::test
