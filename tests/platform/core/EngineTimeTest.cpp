#include <algorithm>
#include <cmath>

#include "platform/input/PointerHandler.h"
#include "support/EngineFixture.h"
#include "support/FullScreenPage.h"

namespace curbside::test {
namespace {

/// The host's clock: the real time the engine has handed it.
class ClockedHost : public HostApplication {
  public:
    double seconds = 0;
    std::optional<HostResult> call(std::string_view, std::span<const HostArgument>) override {
        return std::nullopt;
    }
    void update(double realDeltaTime) override { seconds += realDeltaTime; }
};

/// A tap on the screen that opens or closes its page, as a tap on a button that asks for a
/// video, or on a video's ×, does.
class PageTap : public PointerHandler {
  public:
    explicit PageTap(FullScreenPage& page) : page_(page) {}
    void routePointer(const PointerEvent& e) override {
        if (e.action == PointerEvent::Action::Down) page_.up = !page_.up;
    }

  private:
    FullScreenPage& page_;
};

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
    void TearDown() override {
        engine().setHostScreen(nullptr);
        engine().setHost(nullptr);
        engine().setPointerHandler(nullptr);
    }
    std::size_t dropLines() const {
        return std::count_if(log_.lines().begin(), log_.lines().end(), [](const auto& line) {
            return line.text.find("physics simulates 10 s of it and drops the rest") !=
                   std::string::npos;
        });
    }

    FullScreenPage page_;
    ClockedHost host_;
    PageTap tap_{page_};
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

// Behind a full-screen host page (a rewarded video, an advert) the game stands still: no game
// time, no fixed steps, no passes, no routine resumes, keys pressed meanwhile are lost; real
// time and the host's clock run on. When the page goes the game carries on as it stood, at
// the time scale it had.
TEST_F(EngineTimeTest, AFullScreenHostPageHoldsTheGameAndItResumesAsItStood) {
    FullScreenPage& page = page_;
    ClockedHost& host = host_;
    engine().setHostScreen(&page);
    engine().setHost(&host);
    engine().setTimeScale(0.5f);
    bool waited = false;
    Component& owner = *engine().find("A")->getComponent<Recorder>();
    engine().startRoutine(owner, [](bool& done) -> Routine {
        co_await WaitForSecondsRealtime(0.25);
        done = true;
    }(waited));
    frames(6, 0.02);  // 0.12 s of the 0.25 s wait
    double time = engine().time(), real = engine().realtime(), hostTime = host.seconds;
    std::uint64_t count = engine().frameCount();

    page.up = true;
    journal_.clear();
    engine().input().pressKey(KeyCode::C);
    frames(30, 0.02);
    EXPECT_TRUE(engine().suspended());
    EXPECT_TRUE(journal_.empty()) << journal_.front();
    EXPECT_EQ(engine().time(), time);
    EXPECT_EQ(engine().deltaTime(), 0.0f);
    EXPECT_EQ(engine().timeScale(), 0.5f) << "the game's own time scale is left alone";
    EXPECT_FALSE(waited) << "a real-time wait stands too: the game is not running";
    EXPECT_NEAR(engine().realtime() - real, 0.6, 1e-9);
    EXPECT_NEAR(host.seconds - hostTime, 0.6, 1e-9) << "the host's screen plays on";
    EXPECT_EQ(engine().frameCount(), count + 30);

    page.up = false;
    frames(1, 0.02);
    EXPECT_FALSE(engine().suspended());
    EXPECT_FALSE(engine().input().getKeyDown(KeyCode::C)) << "pressed under the page";
    EXPECT_NEAR(engine().time() - time, 0.01, 1e-6);
    EXPECT_EQ(std::count(journal_.begin(), journal_.end(), std::string("update A")), 1);
    EXPECT_FALSE(waited);
    frames(6, 0.02);
    EXPECT_TRUE(waited) << "the rest of the wait after the page";
    engine().input().pressKey(KeyCode::C);
    frames(1);
    EXPECT_TRUE(engine().input().getKeyDown(KeyCode::C));
}

// The page is looked at after the frame's taps, as between frames: a tap that closes it lets
// that frame run, a tap that opens it holds that frame.
TEST_F(EngineTimeTest, ATapOnTheHostPageCountsForTheFrameItComesIn) {
    FullScreenPage& page = page_;
    engine().setHostScreen(&page);
    engine().setPointerHandler(&tap_);
    for (bool upBefore : {false, true}) {
        page.up = upBefore;
        double time = engine().time();
        engine().input().pointerDown(0, 10, 10);
        frames(1);
        EXPECT_EQ(engine().suspended(), !upBefore) << upBefore;
        EXPECT_EQ(engine().time() == time, !upBefore) << upBefore;
    }
}

}  // namespace
}  // namespace curbside::test
