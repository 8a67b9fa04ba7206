#include "app/ScriptSession.h"

#include <ostream>

#include "app/ScriptError.h"
#include "platform/storage/SqlitePreferences.h"

namespace curbside {

ScriptSession::ScriptSession(const AutomationRunner::Options& options,
                             std::filesystem::path dataDir, std::ostream& output,
                             std::ostream& errors)
    : out(output), err(errors), options_(options), dataDir_(std::move(dataDir)) {
    log.setEcho(!options.quietLog);
}

ScriptSession::~ScriptSession() {
    if (app_) app_->stop();
    app_.reset();
    setupPrefs_.reset();
}

void ScriptSession::report(std::ostream& to, const std::string& message) const {
    to << options_.script.string() << ':' << line << ": " << message << '\n';
}

void ScriptSession::fail(const std::string& what, const std::string& actual) {
    ++failures_;
    report(out, "expected " + what + ", got " + actual);
}

void ScriptSession::launch() {
    setupPrefs_.reset();
    AppOptions o;
    o.contentDir = options_.contentDir;
    o.dataDir = dataDir_;
    o.seed = options_.seed;
    o.hostPresent = hostPresent;
    app_ = std::make_unique<Application>(o, log);
    app_->host().settings() = hostSettings_;
    if (!app_->start(frameTime)) throw ScriptError{"the app could not start (see the log)"};
}

void ScriptSession::relaunch() {
    for (auto& u : engine().openedURLs())
        openedBefore.push_back(u);
    quitBefore = quitBefore || engine().quitRequested();
    app_->stop();
    if (!app_->start(frameTime)) throw ScriptError{"the app could not start again (see the log)"};
}

void ScriptSession::needLaunched(const std::string& command) const {
    if (!app_ || !app_->running())
        throw ScriptError{"\"" + command + "\" needs a launched app (use launch first)"};
}

SqlitePreferences& ScriptSession::prefs() {
    if (app_ && app_->running()) return *app_->preferences();
    if (!setupPrefs_)
        setupPrefs_ = std::make_unique<SqlitePreferences>(dataDir_, log, obscuringKeySetting());
    return *setupPrefs_;
}

}  // namespace curbside
