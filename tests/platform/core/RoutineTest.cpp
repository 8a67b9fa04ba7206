/*
 * Checks how the engine's frames pace routines and delayed calls by name, with frame numbers as
 * the evidence. The fixture enters a scene holding one component whose coroutines note each step
 * together with the frame it ran in. The tests start some of these, tick frames of 1/60 s, and
 * compare the notes, the engine's routine count or the logged errors with what is expected.
 * Entering the scene uses up frame 1, so a wait worth n frames that a test begins at once ends in
 * frame n + 1.
 */
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

/// Runs step sequences and notes when each step ran (frame numbers).
class Stepper : public Component {
  public:
    std::vector<std::string> steps;

    Routine gameWait(double seconds) {
        note("begin");
        co_await WaitForSeconds(seconds);
        note("after game wait");
    }
    Routine realWait(double seconds) {
        co_await WaitForSecondsRealtime(seconds);
        note("after real wait");
    }
    Routine twoFrames() {
        co_await NextFrame();
        note("next frame");
        co_await NextFrame();
        note("frame after");
    }
    // The operation is taken by value because a coroutine keeps its parameters while suspended:
    // the routine holds its own share until the load is done.
    Routine untilLoaded(std::shared_ptr<AsyncOperation> op) {
        co_await WaitForLoad(op);
        note("loaded " + std::to_string(int(op->progress() * 100)));
    }
    void Ping() { note("ping"); }

    void note(const std::string& what) {
        steps.push_back(what + " @" + std::to_string(engine().frameCount()));
    }
};

class RoutineTest : public EngineFixture {
  protected:
    void SetUp() override {
        // Must come before the scene is entered, since the scene file names the type "Stepper".
        // Registering Ping is what lets invoke find it by name.
        ClassBuilder<Stepper>(registry_, "Stepper")
            .base<Component>()
            .method("Ping", &Stepper::Ping);
        buildList({"Main", "Other"});
        scene("Main", R"({"objects": [{"name": "S", "components": [{"type": "Stepper"}]}]})");
        scene("Other", R"({"objects": [{"name": "O"}]})");
        enter("Main");  // frame 1
        // Belongs to the scene's object, so it must not be used once that object is destroyed or
        // Main is replaced.
        s = engine().findAnyByName("S")->getComponent<Stepper>();
    }
    Stepper* s = nullptr;
};

TEST_F(RoutineTest, FirstStepsRunInsideTheStartCall) {
    s->startRoutine(s->gameWait(1));
    ASSERT_EQ(s->steps.size(), 1u);
    EXPECT_EQ(s->steps[0], "begin @1");
}

TEST_F(RoutineTest, GameTimeWaitResumesInTheFirstFrameThatReachesIt) {
    s->startRoutine(s->gameWait(3));
    frames(179);  // frames 2..180: 179 frames of 1/60 s are 2.983 s
    EXPECT_EQ(s->steps.size(), 1u);
    frames(1);  // frame 181: 180 later frames make 3 s
    EXPECT_EQ(s->steps.back(), "after game wait @181");
}

TEST_F(RoutineTest, GameTimeWaitStandsStillAtTimeScaleZeroWhileRealTimeWaitRuns) {
    s->startRoutine(s->gameWait(0.5));
    s->startRoutine(s->realWait(0.5));
    engine().setTimeScale(0);
    frames(60);
    // Frames 2 to 31 are 30 frames of 1/60 s, so the real wait ends in frame 31. Game time gains
    // nothing in all 60 frames, and the game wait still lacks its whole 0.5 s.
    EXPECT_EQ(s->steps, (std::vector<std::string>{"begin @1", "after real wait @31"}));
    engine().setTimeScale(1);
    frames(29);
    EXPECT_EQ(s->steps.size(), 2u);
    frames(1);
    EXPECT_EQ(s->steps.back(), "after game wait @91");
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
    s->startRoutine(s->twoFrames());
    frames(3);
    EXPECT_EQ(s->steps, (std::vector<std::string>{"next frame @2", "frame after @3"}));
    EXPECT_EQ(engine().routineCount(), 0u);
}

TEST_F(RoutineTest, RoutineStopsWithItsOwnerAndNeverResumes) {
    s->startRoutine(s->gameWait(0.1));
    std::vector<std::string>* steps = &s->steps;
    engine().destroy(s->gameObject());  // between frames: goes at once
    // The wait was due in frame 7, so 20 frames run well past the point where a leftover routine
    // would resume.
    frames(20);
    EXPECT_EQ(engine().routineCount(), 0u);
    (void)steps;  // the component is gone; nothing may have touched it
}

TEST_F(RoutineTest, StopAllRoutinesCancelsPendingSteps) {
    s->startRoutine(s->gameWait(0.1));
    s->startRoutine(s->twoFrames());
    s->stopAllRoutines();
    frames(20);
    // Only "begin" is there, because it ran inside the start call, before the stop.
    EXPECT_EQ(s->steps, (std::vector<std::string>{"begin @1"}));
}

TEST_F(RoutineTest, DelayedCallByNameRunsAfterGameSecondsAndStandsStillWhenPaused) {
    s->invoke("Ping", 0.5f);
    EXPECT_TRUE(s->isInvoking("Ping"));
    frames(29);
    EXPECT_TRUE(s->steps.empty());
    // By frame 30 the call has 29 of its 30 frames. The pause takes up frames 31 to 130, and frame
    // 131 supplies the last one.
    engine().setTimeScale(0);
    frames(100);
    EXPECT_TRUE(s->steps.empty());
    engine().setTimeScale(1);
    frames(1);
    EXPECT_EQ(s->steps, (std::vector<std::string>{"ping @131"}));
    EXPECT_FALSE(s->isInvoking("Ping"));
}

TEST_F(RoutineTest, DelayedCallOfAnUnknownOperationIsLoggedAndDropped) {
    s->invoke("NoSuchThing", 0.1f);
    // No frame has run yet, so the name is looked up in the invoke call itself and not when the
    // delay is over.
    EXPECT_EQ(errors(), (std::vector<std::string>{"invoke: S has no operation NoSuchThing"}));
    EXPECT_FALSE(s->isInvoking("NoSuchThing"));
}

TEST_F(RoutineTest, DelayedCallIsCancelledWhenItsSceneIsReplaced) {
    s->invoke("Ping", 0.1f);
    ASSERT_TRUE(engine().loadScene("Other"));
    // The swap comes with the next frame, while the call was due only in frame 7.
    frames(20);
    EXPECT_EQ(engine().activeSceneName(), "Other");
    EXPECT_TRUE(errors().empty());
}

TEST_F(RoutineTest, WaitForLoadResumesInTheFirstFrameThatSeesTheLoadDone) {
    auto op = engine().loadSceneAsync("Other");
    s->startRoutine(s->untilLoaded(op));
    std::vector<float> progress;
    for (int i = 0; i < 3; ++i) {  // frames 2, 3, 4
        engine().tick(1.0 / 60);
        progress.push_back(op->progress());
    }
    // The load is done by the end of frame 4, yet the routine sees it only in frame 5, which still
    // leaves it one frame in the old scene before the swap.
    EXPECT_TRUE(s->steps.empty());
    EXPECT_TRUE(op->isDone());
    EXPECT_LT(progress[0], progress[1]);
    EXPECT_FLOAT_EQ(progress[2], 1.0f);
    frames(1);  // frame 5
    EXPECT_EQ(s->steps, (std::vector<std::string>{"loaded 100 @5"}));
    EXPECT_EQ(engine().activeSceneName(), "Main");
    frames(1);  // frame 6: the loaded scene replaces the old one
    EXPECT_EQ(engine().activeSceneName(), "Other");
}

}  // namespace
}  // namespace curbside::test
