// Recordings of a player's session (src/app/SessionRecorder), on a synthetic ten minutes of
// play: 36,000 frames of measured lengths (1/60 s with a few milliseconds of jitter, whole
// nanoseconds, a stall now and then), and the input of a busy player: a key every two seconds
// (half of them held for a while), the keyboard's pedals, the mouse dragging the wheel for a
// second every four seconds (a move each frame), a finger on the gas, a pad's stick.
//
// - BM_RecordTenMinutes: writing the session down; counters `bytes` (the recording's size,
//   which must stay under 2 MB) and `lines`.
// - BM_ReplayTenMinutesHeadless: the recording played headless by the automation runner on
//   the shipped game (the menus, then the Free scene driven by those inputs); counter
//   `speedup` is the session's real time over the replay's (at least 50).
// Figures live in docs/PERFORMANCE.md ("Recording").

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "BenchTempDir.h"
#include "app/AutomationRunner.h"
#include "app/SessionRecorder.h"

namespace {

using namespace curbside;

constexpr int kFrames = 36'000;  // ten minutes at 60 frames a second

struct Session {
    std::string script;
    double seconds = 0;  // the frames' real time
    std::size_t lines = 0;
};

Session tenMinutes() {
    SessionRecorder r;
    SessionRecorder::Start start;
    start.host.rewardDelay = 5;
    start.saved = {{"plain", "int", "LockFreeModelPanelHidden", "1"},
                   {"obscured", "int", "OynamaSekli", "2"},
                   {"obscured", "float", "ToplamPara", "1500"}};
    r.begin(start);
    std::mt19937 random(7);
    std::normal_distribution<double> jitter(0, 0.0015);
    std::uniform_real_distribution<float> unit(0, 1);
    Session s;
    // Into the Free scene first, as a player clicks through the menus.
    r.line("await scene MainMenu");
    r.line("press @GarageBtn");
    r.line("press @DriveBtn");
    r.line("press @FreeBtn");
    r.line("await scene Free 2");
    int dragLeft = 0;
    bool fingerDown = false, keyDown = false;
    for (int f = 0; f < kFrames; ++f) {
        if (f % 120 == 0) {  // a key every two seconds, every other one held for a second
            KeyCode k = (f / 120) % 3 == 0 ? KeyCode::C : KeyCode::RightArrow;
            r.keyPressed(k);
            r.keyHeld(k, true);
            keyDown = k == KeyCode::RightArrow;
            if (!keyDown) r.keyHeld(k, false);
        }
        if (keyDown && f % 120 == 60) {
            r.keyHeld(KeyCode::RightArrow, false);
            keyDown = false;
        }
        if (f % 240 == 30) {  // the mouse on the wheel for a second
            r.pointerMoved(0, 160, 580);
            r.pointerDown(0, 160, 580);
            dragLeft = 60;
        }
        if (dragLeft > 0 && --dragLeft > 0)
            r.pointerMoved(0, 160 + 110 * std::sin(f * 0.1f), 580 + unit(random) * 4);
        else if (dragLeft == 0 && f % 240 == 90)
            r.pointerUp(0, 160, 580);
        if (f % 300 == 150) {  // a finger on the gas, on and off
            if (fingerDown)
                r.pointerUp(1, 1200, 605);
            else
                r.pointerDown(1, 1200, 605);
            fingerDown = !fingerDown;
        }
        if (f % 30 == 0) r.stickSet(std::round(unit(random) * 200 - 100) / 100);
        if (f % 90 == 45) r.controlSet("brake", f % 180 == 45 ? 1.0f : 0.0f);
        double dt = 1.0 / 60.0 + jitter(random);
        if (f % 3000 == 2999) dt = 0.25;  // a stall, cut to the window's longest frame
        dt = std::round(std::clamp(dt, 0.001, 0.25) * 1e9) / 1e9;
        r.frame(dt);
        s.seconds += dt;
    }
    SessionRecorder::Ending e;
    e.scene = "Free";
    s.script = r.script(e);
    // The ending's state is made up but the scene: the replay must have driven in Free.
    s.script.resize(s.script.find("# Where the session ended."));
    s.script += "expect scene Free\n";
    s.lines = std::size_t(std::count(s.script.begin(), s.script.end(), '\n'));
    return s;
}

void BM_RecordTenMinutes(benchmark::State& state) {
    Session s;
    for (auto _ : state) {
        s = tenMinutes();
        benchmark::DoNotOptimize(s.script.data());
    }
    state.counters["bytes"] = double(s.script.size());
    state.counters["lines"] = double(s.lines);
    state.counters["seconds_played"] = s.seconds;
}
BENCHMARK(BM_RecordTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReplayTenMinutesHeadless(benchmark::State& state) {
    bench::TempDir dir;
    Session s = tenMinutes();
    std::filesystem::path file = dir.dir() / "ten-minutes.script";
    std::ofstream(file) << s.script;
    double replay = 0;
    for (auto _ : state) {
        AutomationRunner::Options o;
        o.script = file;
        o.contentDir = CURBSIDE_CONTENT_DIR;
        o.quietLog = true;
        std::ostringstream out, err;
        auto t0 = std::chrono::steady_clock::now();
        int status = AutomationRunner(o, out, err).run();
        replay = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(replay);
        if (status != 0) {
            state.SkipWithError(("the replay failed: " + err.str() + out.str()).c_str());
            return;
        }
    }
    state.counters["seconds_played"] = s.seconds;
    state.counters["speedup"] = s.seconds / replay;
}
BENCHMARK(BM_ReplayTenMinutesHeadless)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace
