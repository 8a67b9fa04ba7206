/*
 * Builds and tears down the world a test runs in: a temporary folder, a content directory in it,
 * and an engine reading from there. Tests write scenes and a build list first, then load a scene
 * and step frames. The class registry is shared by all tests, so static values are reset for each
 * one.
 */
#include "support/EngineFixture.h"

#include <fstream>

namespace curbside::test {

namespace fs = std::filesystem;

void Recorder::awake() {
    note("awake");
    // Noted before this, so the journal has the awake entry ahead of whatever the destruction
    // adds.
    if (destroyOnAwake == "self") engine().destroy(*this);
    if (destroyOnAwake == "object") engine().destroy(gameObject());
}

void Recorder::note(const char* what) {
    if (journal) journal->push_back(std::string(what) + " " + label);
}

Registry& sharedRegistry() {
    // Built on first use and never deleted, so it stays valid for every fixture. Recorder comes
    // after the tested classes because it names Component as its base.
    static Registry* registry = [] {
        auto* r = new Registry();
        registerTestedClasses(*r);
        ClassBuilder<Recorder>(*r, "Recorder")
            .base<Component>()
            .field("label", &Recorder::label)
            .field("logFrames", &Recorder::logFrames)
            .field("destroyOnAwake", &Recorder::destroyOnAwake)
            .field("pings", &Recorder::pings)
            .method("Ping", &Recorder::Ping)
            .method("PingInt", &Recorder::PingInt)
            .method("PingFloat", &Recorder::PingFloat)
            .method("PingText", &Recorder::PingText);
        return r;
    }();
    return *registry;
}

EngineFixture::EngineFixture() : registry_(sharedRegistry()) {
    std::string tmpl = (fs::temp_directory_path() / "curbside-test-XXXXXX").string();
    // mkdtemp replaces the six X in tmpl itself, which is why it needs a writable string.
    root_ = mkdtemp(tmpl.data());
    dir_ = root_ / "content";  // messages name files as content/...
    fs::create_directories(dir_);
    log_.setEcho(false);
    registry_.resetStatics();
    // A Recorder copies this pointer when it is created, so it must be set before any scene is
    // loaded.
    Recorder::sink = &journal_;
    content_ = std::make_unique<Content>(dir_, log_);
    engine_ = std::make_unique<Engine>(registry_, *content_, log_);
}

EngineFixture::~EngineFixture() {
    // The engine goes first, while the stores, the content and the journal that its components may
    // still use exist.
    engine_.reset();
    prefs_.reset();
    content_.reset();
    Recorder::sink = nullptr;
    std::error_code ec;
    // With an error code a failed removal is ignored and does not throw out of the destructor.
    fs::remove_all(root_, ec);
}

void EngineFixture::attachStores() {
    prefs_ = std::make_unique<SqlitePreferences>(
        root_ / "data", log_, std::string(SqlitePreferences::kDefaultObscuringKey));
    engine_->setPreferences(&prefs_->plain(), &prefs_->obscured());
}

void EngineFixture::write(const std::string& relative, const std::string& text) {
    fs::path file = dir_ / relative;
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // engine reads it.
    std::ofstream(file) << text;
}

void EngineFixture::buildList(const std::vector<std::string>& scenes) {
    std::string json = "{\"scenes\": [";
    // Names A and B become "A", "B"; an empty list gives an empty array.
    for (std::size_t i = 0; i < scenes.size(); ++i)
        json += (i ? ", \"" : "\"") + scenes[i] + "\"";
    write("build.json", json + "]}");
}

void EngineFixture::enter(const std::string& name) {
    // A failed load ends only this function, skipping the tick; the calling test goes on.
    ASSERT_TRUE(engine_->loadScene(name)) << (errors().empty() ? "" : errors().back());
    engine_->tick(1.0 / 60.0);
}

void EngineFixture::frames(int n, double dt) {
    for (int i = 0; i < n; ++i)
        engine_->tick(dt);
}

std::vector<std::string> EngineFixture::errors() const {
    std::vector<std::string> out;
    for (auto& l : log_.lines())
        if (l.level == Log::Level::Error) out.push_back(l.text);
    return out;
}

}  // namespace curbside::test
