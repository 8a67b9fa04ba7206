// The sound of the Traffic scene, mixed on OpenAL Soft's loopback device as a run without a
// sound card (or a script) mixes it: the player's car (engine, wind, squeal and their one-shot
// sources), the traffic cars' engines, the driving music.
//
// - BM_TrafficSoundMix/0: one frame's mix (1/60 s, 735 samples) two seconds into Traffic, the
//   traffic cars heard only within their 45 m (the rest wait paused).
// - BM_TrafficSoundMix/1: the same with every traffic car in earshot (the worst case).
//
// The share of one core is the time per frame over the frame's 16.7 ms. Figures live in
// docs/PERFORMANCE.md ("Sound").

#include <benchmark/benchmark.h>

#include "BenchGame.h"
#include "menu/MenuController.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/openal/OpenAlAudio.h"
#include "platform/vehicle/Traffic.h"

namespace {

using namespace curbside;

void BM_TrafficSoundMix(benchmark::State& state) {
    bench::BenchGame game;
    auto audio = OpenAlAudio::open(OpenAlAudio::Output::Loopback, game.log());
    if (!audio) {
        state.SkipWithError("OpenAL's loopback device does not open");
        return;
    }
    Engine& engine = game.engine();
    engine.setAudioWorld(audio.get());
    MenuController::modeSec = "Traffic";
    MenuController::carNumber = 0;
    if (!engine.loadScene("Free")) {
        state.SkipWithError("scene \"Free\" did not load");
        return;
    }
    for (int i = 0; i < 120; ++i) {
        engine.tick(bench::BenchGame::kFrame);
        audio->update(engine, bench::BenchGame::kFrame);
    }
    int traffic = 0;
    for (auto& o : engine.objects())
        if (o->getComponent<TrafficCar>()) {
            ++traffic;
            if (state.range(0) == 1)
                if (auto* s = o->getComponent<AudioSource>()) s->maxDistance = 10000;
        }
    audio->update(engine, bench::BenchGame::kFrame);
    for (auto _ : state)
        audio->update(engine, bench::BenchGame::kFrame);
    state.counters["traffic_cars"] = traffic;
    state.counters["voices"] = audio->voicesPlaying();
    engine.shutdown();
    engine.setAudioWorld(nullptr);
}
BENCHMARK(BM_TrafficSoundMix)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
