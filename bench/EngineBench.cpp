// Engine benchmarks: the frame loop, messages by name, scene loading, and the keyboard's driving
// input.
//
// Every benchmark writes its own content folder (build.json and scenes) into a fresh temporary
// directory during set-up, so nothing here depends on the game's real content. The figures
// and the targets they are compared with live in docs/PERFORMANCE.md.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchTempDir.h"
#include "platform/PlatformClasses.h"
#include "platform/base/Log.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"

namespace {

namespace fs = std::filesystem;
using namespace curbside;

constexpr double kFrame = 1.0 / 60.0;

/// The cheapest useful behaviour: moves a counter along by its speed every frame, and answers
/// two messages.
class Stepper : public Component {
  public:
    float speed = 1;
    float travelled = 0;
    std::int64_t points = 0;
    std::int64_t handled = 0;  ///< messages answered

    void update() override { travelled += speed * engine().deltaTime(); }

    void Ping() { ++handled; }
    void Add(int amount) {
        points += amount;
        ++handled;
    }
};

void registerBenchClasses(Registry& registry) {
    ClassBuilder<Stepper>(registry, "Stepper")
        .base<Component>()
        .field("speed", &Stepper::speed)
        .field("travelled", &Stepper::travelled)
        .method("Ping", &Stepper::Ping)
        .method("Add", &Stepper::Add);
}

/// A content folder below the system's temporary directory, removed again when done.
class TempContent : public bench::TempDir {
  public:
    void write(const std::string& relative, const std::string& text) {
        fs::path file = dir() / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    void buildList(const std::vector<std::string>& scenes) {
        std::string json = "{\"scenes\": [";
        for (std::size_t i = 0; i < scenes.size(); ++i)
            json += (i ? ", \"" : "\"") + scenes[i] + "\"";
        write("build.json", json + "]}");
    }
    /// Writes scenes/NAME.json; returns its size in bytes.
    std::size_t scene(const std::string& name, const std::string& json) {
        write("scenes/" + name + ".json", json);
        return json.size();
    }
};

/// `count` root objects, each with a Stepper, optionally behind a Text label.
std::string flatScene(int count, bool withText) {
    std::string json = "{\"objects\": [\n";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        json += i ? ",\n" : "";
        json += "  {\"name\": \"Obj" + n + "\", \"tag\": \"Bench\", \"active\": true, ";
        json += "\"position\": [" + n + ", 0, " + std::to_string(i % 7) + "], \"components\": [";
        if (withText) json += "{\"type\": \"Text\", \"text\": \"Label " + n + "\"}, ";
        json += "{\"type\": \"Stepper\", \"speed\": 1.5}]}";
    }
    return json + "\n]}\n";
}

constexpr const char* kEmptyScene = "{\"objects\": []}\n";

/// Registry, log, content and engine, set up as the app does but with the log kept quiet.
class World {
  public:
    explicit World(const fs::path& contentDir) : dir_(contentDir) {
        log_.setEcho(false);
        registerPlatformClasses(registry_);
        registerBenchClasses(registry_);
        renew();
    }
    ~World() {
        engine_.reset();
        content_.reset();
    }

    Engine& engine() { return *engine_; }
    Content& content() { return *content_; }
    Log& log() { return log_; }

    /// A new content cache and a new engine: nothing read or parsed yet.
    void renew() {
        engine_.reset();
        content_.reset();
        content_ = std::make_unique<Content>(dir_, log_);
        engine_ = std::make_unique<Engine>(registry_, *content_, log_);
    }

    /// Loads the scene and runs its first frame (wake and start). False when the load failed.
    bool enter(const std::string& name) {
        if (!engine_->loadScene(name)) return false;
        engine_->tick(kFrame);
        return engine_->activeSceneName() == name && engine_->activeSceneStarted();
    }

    std::string lastLine() const {
        return log_.lines().empty() ? std::string("(no log line)") : log_.lines().back().text;
    }

  private:
    fs::path dir_;
    Log log_;
    Registry registry_;
    std::unique_ptr<Content> content_;
    std::unique_ptr<Engine> engine_;
};

/// Reports a per-object time next to the per-frame or per-load time.
void reportPerObject(benchmark::State& state, int objects) {
    state.SetItemsProcessed(state.iterations() * objects);
    state.counters["objects"] = objects;
    state.counters["per_object"] = benchmark::Counter(
        objects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// ---------------------------------------------------------------------------------------------
// One frame of a running scene

void frameOfScene(benchmark::State& state, bool withText) {
    const int count = static_cast<int>(state.range(0));
    TempContent content;
    content.buildList({"Frame"});
    content.scene("Frame", flatScene(count, withText));
    World world(content.dir());
    if (!world.enter("Frame")) {
        state.SkipWithError(("scene did not load: " + world.lastLine()).c_str());
        return;
    }
    Engine& engine = world.engine();
    // A few frames first, so every vector the frame touches has reached its working size.
    for (int i = 0; i < 10; ++i)
        engine.tick(kFrame);

    for (auto _ : state)
        engine.tick(kFrame);

    auto* first = engine.find("Obj0") ? engine.find("Obj0")->getComponent<Stepper>() : nullptr;
    if (first == nullptr || first->travelled <= 0) {
        state.SkipWithError("the steppers did not run");
        return;
    }
    benchmark::DoNotOptimize(first->travelled);
    reportPerObject(state, count);
    state.counters["components"] = static_cast<double>(count * (withText ? 2 : 1));
}

void BM_Frame_Stepper(benchmark::State& state) {
    frameOfScene(state, false);
}
void BM_Frame_TextAndStepper(benchmark::State& state) {
    frameOfScene(state, true);
}

BENCHMARK(BM_Frame_Stepper)->ArgName("objects")->Arg(1000)->Arg(10000);
BENCHMARK(BM_Frame_TextAndStepper)->ArgName("objects")->Arg(1000);

// ---------------------------------------------------------------------------------------------
// Messages by name

/// One object "Target" with `textsBefore` Text labels ahead of its Stepper, so that the
/// message also asks components that do not have the operation.
std::string targetScene(int textsBefore) {
    std::string json = "{\"objects\": [{\"name\": \"Target\", \"components\": [";
    for (int i = 0; i < textsBefore; ++i)
        json += "{\"type\": \"Text\", \"text\": \"x\"}, ";
    return json + "{\"type\": \"Stepper\"}]}]}\n";
}

template <class Send>
void messageToObject(benchmark::State& state, Send send) {
    const int textsBefore = static_cast<int>(state.range(0));
    TempContent content;
    content.buildList({"Target"});
    content.scene("Target", targetScene(textsBefore));
    World world(content.dir());
    if (!world.enter("Target")) {
        state.SkipWithError(("scene did not load: " + world.lastLine()).c_str());
        return;
    }
    GameObject* target = world.engine().find("Target");
    Stepper* stepper = target ? target->getComponent<Stepper>() : nullptr;
    if (stepper == nullptr) {
        state.SkipWithError("no Target with a Stepper");
        return;
    }

    std::int64_t received = 0;
    for (auto _ : state)
        received += send(*target);

    if (received != static_cast<std::int64_t>(state.iterations()) || stepper->handled != received) {
        state.SkipWithError(("messages went astray: " + world.lastLine()).c_str());
        return;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["components"] = textsBefore + 1;
}

void BM_SendMessage_NoArg(benchmark::State& state) {
    messageToObject(state, [](GameObject& o) { return o.sendMessage("Ping"); });
}
void BM_SendMessage_Int(benchmark::State& state) {
    messageToObject(state, [](GameObject& o) { return o.sendMessage("Add", Value(3)); });
}

BENCHMARK(BM_SendMessage_NoArg)->ArgName("texts_before")->Arg(0)->Arg(2);
BENCHMARK(BM_SendMessage_Int)->ArgName("texts_before")->Arg(0)->Arg(2);

// ---------------------------------------------------------------------------------------------
// Scene loading: loadScene (read, parse, build) through the tick that swaps it in and wakes it

constexpr int kLoadObjects = 1000;

struct LoadContent {
    TempContent files;
    std::size_t bytes = 0;
    LoadContent() {
        files.buildList({"Empty", "Big"});
        files.scene("Empty", kEmptyScene);
        bytes = files.scene("Big", flatScene(kLoadObjects, true));
    }
};

bool loadAndSwap(Engine& engine) {
    if (!engine.loadScene("Big")) return false;
    engine.tick(kFrame);
    return true;
}

void reportLoad(benchmark::State& state, std::size_t bytes) {
    reportPerObject(state, kLoadObjects);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
    state.counters["file_kB"] = static_cast<double>(bytes) / 1024.0;
}

/// First load of the file: a fresh content cache each time, so the file is read and parsed.
/// The old scene is empty; set-up and tear-down of the engine are not timed.
void BM_SceneLoad_Uncached(benchmark::State& state) {
    LoadContent content;
    World world(content.files.dir());
    for (auto _ : state) {
        state.PauseTiming();
        world.renew();
        world.engine().buildList();  // build.json is not what is measured
        bool ready = world.enter("Empty");
        state.ResumeTiming();
        if (!ready || !loadAndSwap(world.engine())) {
            state.SkipWithError(("load failed: " + world.lastLine()).c_str());
            break;
        }
    }
    // The loop has stopped the clock: checking and tearing down are not timed.
    if (world.engine().objects().size() != kLoadObjects)
        state.SkipWithError("the loaded scene does not have every object");
    reportLoad(state, content.bytes);
}

/// Later loads: the document is cached, so this is building and waking the objects. The old
/// scene is empty (the 1,000 objects of the previous round are cleared away untimed).
void BM_SceneLoad_Cached(benchmark::State& state) {
    LoadContent content;
    World world(content.files.dir());
    if (!world.enter("Big") || !world.enter("Empty")) {
        state.SkipWithError(("load failed: " + world.lastLine()).c_str());
        return;
    }
    for (auto _ : state) {
        if (!loadAndSwap(world.engine())) {
            state.SkipWithError(("load failed: " + world.lastLine()).c_str());
            break;
        }
        state.PauseTiming();
        bool ready = world.engine().objects().size() == kLoadObjects && world.enter("Empty");
        state.ResumeTiming();
        if (!ready) {
            state.SkipWithError("the loaded scene does not have every object");
            break;
        }
    }
    reportLoad(state, content.bytes);
}

/// Reloading the scene that is running: the cached build plus the 1,000 old objects going
/// (onDisable, onDestroy, freeing).
void BM_SceneReload_Cached(benchmark::State& state) {
    LoadContent content;
    World world(content.files.dir());
    if (!world.enter("Big")) {
        state.SkipWithError(("load failed: " + world.lastLine()).c_str());
        return;
    }
    for (auto _ : state) {
        if (!loadAndSwap(world.engine())) {
            state.SkipWithError(("load failed: " + world.lastLine()).c_str());
            break;
        }
    }
    if (world.engine().objects().size() != kLoadObjects)
        state.SkipWithError("the old scene was not replaced");
    reportLoad(state, content.bytes);
}

/// Reading and parsing the scene file alone (Content::document on a fresh cache), to tell
/// the parse apart from the build in the loads above.
void BM_SceneDocument_Parse(benchmark::State& state) {
    LoadContent content;
    Log log;
    log.setEcho(false);
    for (auto _ : state) {
        state.PauseTiming();
        auto cache = std::make_unique<Content>(content.files.dir(), log);
        state.ResumeTiming();
        std::string error;
        auto doc = cache->document("scenes/Big.json", error);
        if (!doc) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.PauseTiming();
        doc.reset();
        cache.reset();  // freeing the document is not part of the read
        state.ResumeTiming();
    }
    reportLoad(state, content.bytes);
}

BENCHMARK(BM_SceneLoad_Uncached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneLoad_Cached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneReload_Cached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneDocument_Parse)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// The keyboard's driving: what one frame of held keys costs the input and the on-screen pedals

/// One frame with the gas and a steering key held: the input's frame start (the keys'
/// steering ramped, handed to the axis and the tilt), then what the five on-screen pedals of a
/// layout ask of it in their updates.
void BM_KeyboardDrivingFrame(benchmark::State& state) {
    Input input;
    input.setVehicleSpeed(50);
    input.setKeyHeld(KeyCode::UpArrow, true);
    constexpr const char* kPedals[] = {"gas", "brake", "handbrake", "left", "right"};
    bool right = false;
    std::int64_t frame = 0;
    for (auto _ : state) {
        // A steering key changes hands every half second, so the steering keeps moving.
        if (frame++ % 30 == 0) {
            input.setKeyHeld(right ? KeyCode::RightArrow : KeyCode::LeftArrow, false);
            right = !right;
            input.setKeyHeld(right ? KeyCode::RightArrow : KeyCode::LeftArrow, true);
        }
        input.beginFrame(float(kFrame));
        float sum = 0;
        for (const char* pedal : kPedals)
            sum += input.keyHolds(pedal) ? input.keyPress(pedal) : 0.0f;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_KeyboardDrivingFrame)->Unit(benchmark::kNanosecond);

}  // namespace
