#include <algorithm>
#include <cmath>

#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

class EngineTimeTest : public EngineFixture {
  protected:
    void SetUp() override {
        buildList({"Main"});
        scene(
            "Main",
            R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "A"}]}]})");
        enter("Main");
    }
    /// Fixed steps of one frame of `dt` seconds.
    long fixedSteps(double dt) {
        journal_.clear();
        engine().tick(dt);
        return std::count(journal_.begin(), journal_.end(), std::string("fixed A"));
    }
    std::size_t dropLines() const {
        return std::count_if(log_.lines().begin(), log_.lines().end(), [](const auto& line) {
            return line.text.find("physics simulates 10 s of it and drops the rest") !=
                   std::string::npos;
        });
    }
};

TEST_F(EngineTimeTest, TheTimeScaleStaysWithinZeroAndAHundred) {
    struct Case {
        float asked, kept;
    };
    for (Case c : {Case{1e30f, 100}, Case{100.5f, 100}, Case{100, 100}, Case{2.5f, 2.5f},
                   Case{0, 0}, Case{-1, 0}, Case{std::nanf(""), 0}}) {
        engine().setTimeScale(c.asked);
        EXPECT_EQ(engine().timeScale(), c.kept) << c.asked;
    }
}

// A frame that would need millions of physics steps simulates ten seconds and drops the rest:
// the frame ends, and the game does not fall ever further behind.
TEST_F(EngineTimeTest, OneFrameSimulatesAtMostTenSecondsOfPhysics) {
    EXPECT_EQ(fixedSteps(0.1), 5);
    EXPECT_EQ(dropLines(), 0u);
    EXPECT_EQ(fixedSteps(10), 500) << "ten seconds is still simulated whole";
    EXPECT_EQ(dropLines(), 0u);
    engine().setTimeScale(100);
    EXPECT_EQ(fixedSteps(1e6), 500);
    EXPECT_EQ(dropLines(), 1u);
    EXPECT_EQ(fixedSteps(1e6), 500);
    EXPECT_EQ(dropLines(), 1u) << "said once per run";
    engine().setTimeScale(1);
    EXPECT_EQ(fixedSteps(0.1), 5) << "nothing of the dropped time is owed afterwards";
    EXPECT_EQ(fixedSteps(std::nan("")), 0) << "a frame time that is not a number counts as 0";
}

}  // namespace
}  // namespace curbside::test
