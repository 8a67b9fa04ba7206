#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/PlatformClasses.h"
#include "platform/base/Log.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/storage/SqlitePreferences.h"
#include "platform/ui/Text.h"

namespace curbside::test {

/// Registers the classes the tests of one test program may name: the platform's alone for the
/// platform's tests, the platform's and the game's for the game's tests (each program links
/// its own definition).
void registerTestedClasses(Registry& registry);

/// Records the lifecycle calls it receives into a shared list: "awake A", "start A", ...
class Recorder : public Component {
  public:
    std::string label;
    int pings = 0;
    int lastInt = 0;
    float lastFloat = 0;
    std::string lastText;
    /// Where new recorders write: the running test's journal.
    static inline std::vector<std::string>* sink = nullptr;
    std::vector<std::string>* journal = sink;
    bool logFrames = true;       ///< also record update/late/gui/fixed
    std::string destroyOnAwake;  ///< "self" or "object": destroyed in its own awake

    void awake() override;
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void fixedUpdate() override {
        if (logFrames) note("fixed");
    }
    void update() override {
        if (logFrames) note("update");
    }
    void lateUpdate() override {
        if (logFrames) note("late");
    }
    void onGUI() override {
        if (logFrames) note("gui");
    }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }

    void Ping() {
        ++pings;
        note("ping");
    }
    void PingInt(int v) { lastInt = v; }
    void PingFloat(float v) { lastFloat = v; }
    void PingText(const std::string& v) { lastText = v; }

  private:
    void note(const char* what);
};

/// The test run's registry: platform classes, game classes and Recorder, registered once.
Registry& sharedRegistry();

/// A fresh engine per test over a content folder the test writes into. Static game values
/// are put back to their start values first.
class EngineFixture : public ::testing::Test {
  protected:
    EngineFixture();
    ~EngineFixture() override;

    /// Writes `text` to `relative` below the content folder.
    void write(const std::string& relative, const std::string& text);
    /// Writes build.json with these scene names.
    void buildList(const std::vector<std::string>& scenes);
    /// Writes scenes/NAME.json.
    void scene(const std::string& name, const std::string& json) {
        write("scenes/" + name + ".json", json);
    }
    /// Loads `name` and runs one frame, so it has woken and started.
    void enter(const std::string& name);
    void frames(int n, double dt = 1.0 / 60.0);
    /// Opens the saved stores (both, in root_/data) and hands them to the engine.
    void attachStores();
    /// Log lines that are errors.
    std::vector<std::string> errors() const;

    std::filesystem::path root_;
    std::filesystem::path dir_;  ///< the content folder, root_/content
    std::vector<std::string> journal_;
    Log log_;
    /// One registry for the whole test run (platform, game and test classes), so that
    /// statics captured at registration are the values a fresh app starts with.
    Registry& registry_;
    std::unique_ptr<Content> content_;
    std::unique_ptr<SqlitePreferences> prefs_;  ///< after attachStores()
    std::unique_ptr<Engine> engine_;
    Engine& engine() { return *engine_; }
};

}  // namespace curbside::test
