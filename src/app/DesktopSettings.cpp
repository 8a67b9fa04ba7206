/*
 * Holds the player's settings in three layers and passes changes on to the window, the mixer and
 * the host. A change is folded into saved_, recompute() rebuilds current_ from it with the
 * overrides on top, apply() sends out what differs from before, and save() writes saved_ when it
 * differs from written_. Overrides go into current_ alone, so saved_ has to be edited first and
 * current_ rebuilt after it.
 */
#include "app/DesktopSettings.h"

#include "app/Application.h"
#include "app/DesktopLanguage.h"
#include "platform/base/Log.h"
#include "platform/settings/SettingsFile.h"
#include "platform/window/GameWindow.h"

namespace curbside {

DesktopSettings::DesktopSettings(std::optional<std::filesystem::path> file, Log& log,
                                 Overrides overrides)
    : file_(std::move(file)), log_(log), overrides_(std::move(overrides)) {
    if (file_) saved_ = SettingsFile::read(*file_, log_);
    // Starting equal means that a session without changes never writes the file.
    written_ = saved_;
    recompute();
}

void DesktopSettings::recompute() {
    ++revision_;
    current_ = saved_;
    // Only current_ takes the graphics settled for this machine; saved_ keeps the player's own
    // choice, so save() does not write the machine's.
    current_.graphics = saved_.graphicsFor(drawsOnCpu_);
    if (overrides_.windowSize) {
        current_.display.width = (*overrides_.windowSize)[0];
        current_.display.height = (*overrides_.windowSize)[1];
    }
    if (overrides_.samples) current_.graphics->samples = *overrides_.samples;
    if (overrides_.language) current_.language = *overrides_.language;
}

void DesktopSettings::change(const PlayerSettings& next, bool keep) {
    // A copy, because recompute() overwrites current_ and apply() needs the old values to compare
    // with.
    const PlayerSettings before = current_;
    // What the player changed is theirs, over the command line from now on.
    if (next.display.width != current_.display.width ||
        next.display.height != current_.display.height) {
        // Width and height move together: with 800x600 from the command line over a saved
        // 1280x720, a change to 1024x600 saves both numbers. An untouched size keeps the override
        // and leaves 1280x720 saved.
        overrides_.windowSize.reset();
        saved_.display.width = next.display.width;
        saved_.display.height = next.display.height;
    }
    saved_.display.fullscreen = next.display.fullscreen;
    saved_.display.vsync = next.display.vsync;
    // Compared with current_, which is what the caller saw; comparing with saved_ would take an
    // untouched override for the player's choice.
    if (next.graphics != current_.graphics) {
        overrides_.samples.reset();
        saved_.graphics = next.graphics;
    }
    saved_.sound = next.sound;
    saved_.controls = next.controls;
    if (next.language != current_.language) {
        overrides_.language.reset();
        saved_.language = next.language;
    }
    recompute();
    apply(before);
    if (keep) save();
}

void DesktopSettings::fullscreenSwitched(bool on) {
    saved_.display.fullscreen = on;
    recompute();
    save();
}

void DesktopSettings::attachWindow(GameWindow* window, bool scripted) {
    window_ = window;
    scripted_ = scripted;
    if (!window_) return;
    drawsOnCpu_ = window_->drawsOnCpu();
    // What draws the window can change the graphics, so current_ is rebuilt before they are handed
    // over.
    recompute();
    window_->setGraphics(*current_.graphics);
    window_->setBindings(current_.controls);
}

void DesktopSettings::attachApp(Application* app) {
    app_ = app;
    // apply() sends volumes only when they change, so a new app has to be given the present ones
    // here.
    if (app_ && app_->audio()) {
        const SoundSettings& s = current_.sound;
        app_->audio()->setVolumes(s.master, s.music, s.effects);
    }
}

void DesktopSettings::apply(const PlayerSettings& before) {
    const PlayerSettings& now = current_;
    if (window_) {
        const DisplaySettings &b = before.display, &n = now.display;
        if (n.width != b.width || n.height != b.height) window_->setSize(n.width, n.height);
        if (n.fullscreen != b.fullscreen) window_->setFullscreen(n.fullscreen);
        if (n.vsync != b.vsync && !scripted_) window_->setVsync(n.vsync);
        if (now.graphics != before.graphics) window_->setGraphics(*now.graphics);
        if (!(now.controls == before.controls)) window_->setBindings(now.controls);
    }
    if (app_) {
        if (now.sound != before.sound && app_->audio())
            app_->audio()->setVolumes(now.sound.master, now.sound.music, now.sound.effects);
        // The desktop is its own host: the language chooses the channel it answers, as
        // --language does at the start.
        if (now.language != before.language)
            app_->host().settings().channel = DesktopLanguage::channelFor(
                now.language.empty() ? DesktopLanguage::fromEnvironment() : now.language);
    }
}

void DesktopSettings::save() {
    // written_ moves on only after a successful write, so after a failure the next save() tries
    // again.
    if (!file_ || saved_ == written_) return;
    std::string error;
    if (SettingsFile::write(*file_, saved_, error))
        written_ = saved_;
    else
        log_.error("settings: " + error + "; the change holds for this session");
}

}  // namespace curbside
