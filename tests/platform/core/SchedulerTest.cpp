/*
 * Checks which routines and delayed calls still run after a stop, a cancel, an exception or the
 * loss of their component. Two objects carry the same kind of component, so a test can act on one
 * and see that the other is left alone. Their steps write object name, step and frame number to
 * the shared journal, whose order also shows what runs first within a frame. The scene is entered
 * in frame 1, and the tests count on from there.
 */
#include <functional>
#include <stdexcept>

#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

using Strings = std::vector<std::string>;

/// Step sequences that note, in the test's journal, the frame each step ran in.
class Waiter : public Component {
  public:
    // Read when the component is constructed, so the sink must be set before the scene is built.
    Strings* journal = Recorder::sink;

    // Both parameters are taken by value, since the routine is still using them frames after the
    // call that passed them has returned.
    Routine until(std::function<bool()> condition, std::string name) {
        co_await WaitUntil(std::move(condition));
        note(name);
    }
    Routine everyFrame(std::string name) {
        // Has no end of its own: it runs until it is stopped or its component is destroyed.
        for (;;) {
            co_await NextFrame();
            note(name);
        }
    }
    Routine throws(bool afterAWait) {
        // Chooses where the exception comes out: inside the start call, or in a later frame when
        // the engine resumes the routine.
        if (afterAWait) co_await NextFrame();
        throw std::runtime_error("broken step");
    }
    void Ping() { note("ping"); }

    void note(const std::string& what) {
        journal->push_back(gameObject().name() + " " + what + " @" +
                           std::to_string(engine().frameCount()));
    }
};

/// Destroys the component it is given in its update of frame `atFrame`.
class Remover : public Component {
  public:
    Ref<Component> victim;
    std::uint64_t atFrame = 0;
    void update() override {
        // The Ref is tested first because the victim may already be gone.
        if (victim && engine().frameCount() == atFrame) engine().destroy(*victim);
    }
};

class SchedulerTest : public EngineFixture {
  protected:
    void SetUp() override {
        ClassBuilder<Waiter>(registry_, "Waiter").base<Component>().method("Ping", &Waiter::Ping);
        buildList({"Main"});
        scene("Main", R"({"objects": [{"name": "W", "components": [{"type": "Waiter"}]},
                                      {"name": "V", "components": [{"type": "Waiter"}]}]})");
        enter("Main");  // frame 1
        w = engine().find("W")->getComponent<Waiter>();
        v = engine().find("V")->getComponent<Waiter>();
    }
    Waiter* w = nullptr;
    Waiter* v = nullptr;
};

TEST_F(SchedulerTest, WaitUntilLooksFromTheNextFrameOnAndResumesWhenTheConditionHolds) {
    bool open = true;
    // The condition refers to a local of the test, so the routine has to finish before the test
    // returns; the count of 0 at the end confirms that it did.
    w->startRoutine(w->until([&] { return open; }, "already open"));
    EXPECT_TRUE(journal_.empty()) << "never in the frame the wait began";
    frames(1);
    EXPECT_EQ(journal_, (Strings{"W already open @2"}));
    open = false;
    w->startRoutine(w->until([&] { return open; }, "opened"));
    // This wait began in frame 2, so the condition is looked at and found false in frames 3, 4 and
    // 5, then holds in frame 6.
    frames(3);
    EXPECT_EQ(journal_.size(), 1u);
    open = true;
    frames(1);
    EXPECT_EQ(journal_.back(), "W opened @6");
    EXPECT_EQ(engine().routineCount(), 0u);
}

TEST_F(SchedulerTest, StopRoutineStopsThatOneOnly) {
    RoutineId first = w->startRoutine(w->everyFrame("first"));
    w->startRoutine(w->everyFrame("second"));
    EXPECT_EQ(engine().routineCount(), 2u);
    frames(1);
    w->stopRoutine(first);
    EXPECT_EQ(engine().routineCount(), 1u);
    frames(1);
    // Both run in frame 2 in the order they were started; after the stop only the second reaches
    // frame 3.
    EXPECT_EQ(journal_, (Strings{"W first @2", "W second @2", "W second @3"}));
}

TEST_F(SchedulerTest, RoutineThatThrowsIsLoggedAndDropped) {
    for (bool afterAWait : {false, true}) {
        SCOPED_TRACE(afterAWait ? "after a wait" : "inside the start call");
        log_.clear();
        // Even a routine that fails inside the start call gives a nonzero id, so the id doesn't
        // tell whether it is still running.
        EXPECT_NE(w->startRoutine(w->throws(afterAWait)), 0u);
        frames(2);
        EXPECT_EQ(errors(), (Strings{"routine of W failed"}));
        EXPECT_EQ(engine().routineCount(), 0u);
    }
}

TEST_F(SchedulerTest, CancelInvokeDropsThatComponentsCallsOnly) {
    w->invoke("Ping", 0.1f);
    v->invoke("Ping", 0.1f);
    w->cancelInvoke();
    EXPECT_FALSE(w->isInvoking("Ping"));
    EXPECT_TRUE(v->isInvoking("Ping"));
    frames(10);
    // 0.1 s is six frames of 1/60 s, counted from frame 1, so the call comes in frame 7.
    EXPECT_EQ(journal_, (Strings{"V ping @7"}));
}

TEST_F(SchedulerTest, ComponentDestroyedDuringAFrameMissesWhatWasDueLaterInThatFrame) {
    for (Waiter* waiter : {w, v}) {
        waiter->startRoutine(waiter->everyFrame("step"));
        waiter->invoke("Ping", 0.05f);  // three frames of 1/60 s: due in frame 4
    }
    auto& remover = engine().createObject("Remover").addComponent<Remover>();
    remover.victim = Ref<Component>(w);
    remover.atFrame = 4;
    frames(3);  // in frame 4 the remover's update comes before routines and delayed calls
    // In frame 4 both of W's entries are missing, though its step and its ping were due. V's two
    // entries show that routines run before delayed calls.
    EXPECT_EQ(journal_, (Strings{"W step @2", "V step @2", "W step @3", "V step @3", "V step @4",
                                 "V ping @4"}));
    // Only the component was destroyed; its object W is still found. The one routine left is V's.
    EXPECT_EQ(engine().find("W")->getComponent<Waiter>(), nullptr);
    EXPECT_EQ(engine().routineCount(), 1u);
    EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace curbside::test
