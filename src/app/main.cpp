// The game's entry point: the game in its window, a headless real-time run that prints the log
// (--headless), an automation script (in the window, or --headless --script FILE), or the list
// of registered classes (--dump-registry).
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "app/Application.h"
#include "app/AutomationRunner.h"
#include "app/ContentCheck.h"
#include "app/DesktopLanguage.h"
#include "app/DesktopSettings.h"
#include "app/GamePaths.h"
#include "app/RegistryDump.h"
#include "app/StopSignals.h"
#include "app/WindowedGame.h"
#include "platform/settings/SettingsFile.h"

namespace {

// Every option the parser below knows, one line each, in the order --help lists them. A new
// option gets its line here: a test (tests/app/check_command_line.py) fails otherwise.
struct OptionHelp {
    const char* names;  ///< the option, and its short form first where it has one
    const char* value;  ///< what follows it; empty for a switch
    const char* text;   ///< one line
};
constexpr OptionHelp kOptions[] = {
    {"--headless", "", "no window; without --script, runs in real time printing the log"},
    {"--script", "FILE", "plays an automation script (in the window unless --headless)"},
    {"--record", "FILE", "writes the session (window or script) as a script that replays it"},
    {"--data-dir", "DIR", "saved progress, screenshots, recordings ($XDG_DATA_HOME/curbside)"},
    {"--config-dir", "DIR", "settings.txt's folder (default: --data-dir, else $XDG_CONFIG_HOME)"},
    {"--content-dir", "DIR", "the content folder (default: beside the program, else installed)"},
    {"--seed", "N", "the engine's random generator, a whole number (default 1)"},
    {"--seconds", "S", "ends the session after S seconds (default: when it is closed)"},
    {"--quiet-log", "", "prints no log lines"},
    {"--window-size", "WxH", "the window's size in pixels (default: the settings', 1280x720)"},
    {"--gl-debug", "", "reports OpenGL errors in the log (a script stops at the first)"},
    {"--mute", "", "plays no sound (scripts and --headless never open a sound device)"},
    {"--msaa", "N", "samples per pixel of the scene, 0-16 (default: the quality's, 4 or 0)"},
    {"--language", "zh|en",
     "the interface's language (default: the settings', else the desktop's)"},
    {"--dump-registry", "", "prints the classes content and scripts may name, as JSON"},
    {"--check-content", "", "checks the content whole (scenes, pictures, sounds); 1 on a fault"},
    {"--version", "", "prints the version"},
    {"-h, --help", "", "prints this list"},
};

void usage(std::ostream& out) {
    out << "usage: curbside [OPTION]...\n"
           "Curbside, a car-driving game: the window opens (F11 full screen, F12 a screenshot and\n"
           "F9 a recording into the data folder) and plays until it is closed.\n\n";
    for (const OptionHelp& o : kOptions) {
        std::string left = std::string(o.names) + (*o.value ? " " : "") + o.value;
        out << "  " << left << std::string(left.size() < 22 ? 22 - left.size() : 1, ' ') << o.text
            << "\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace curbside;
    // A file-size limit fails a write past it as a full disk does, and the saves handle it so;
    // its signal would otherwise kill the game first.
    std::signal(SIGXFSZ, SIG_IGN);
    std::optional<std::filesystem::path> script, dataDir, contentDir, record, configDir;
    std::uint64_t seed = 1;
    double seconds = 0;
    bool quiet = false;
    bool dumpRegistry = false;
    bool checkContent = false;
    bool headless = false;
    bool glDebug = false;
    bool mute = false;
    int samples = -1;
    std::optional<std::string> language;
    std::optional<std::array<int, 2>> windowSize;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "curbside: " << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--headless") {
            headless = true;
        } else if (a == "--gl-debug") {
            glDebug = true;
        } else if (a == "--mute") {
            mute = true;
        } else if (a == "--msaa") {
            std::string v = value();
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end || n < 0 || n > 16) {
                std::cerr << "curbside: --msaa takes samples per pixel from 0 to 16, got " << v
                          << "\n";
                return 2;
            }
            samples = int(n);
        } else if (a == "--window-size") {
            std::string v = value();
            char* end = nullptr;
            long w = std::strtol(v.c_str(), &end, 10);
            long h = *end == 'x' ? std::strtol(end + 1, &end, 10) : 0;
            if (*end || w < 64 || h < 64 || w > 16384 || h > 16384) {
                std::cerr << "curbside: --window-size takes WIDTHxHEIGHT in pixels, got " << v
                          << "\n";
                return 2;
            }
            windowSize = std::array<int, 2>{int(w), int(h)};
        } else if (a == "--script") {
            script = value();
        } else if (a == "--record") {
            record = value();
        } else if (a == "--data-dir") {
            dataDir = value();
        } else if (a == "--config-dir") {
            configDir = value();
        } else if (a == "--content-dir") {
            contentDir = value();
        } else if (a == "--seed") {
            std::string v = value();
            char* end = nullptr;
            seed = std::strtoull(v.c_str(), &end, 10);
            if (v.empty() || *end) {
                std::cerr << "curbside: --seed takes a whole number, got " << v << "\n";
                return 2;
            }
        } else if (a == "--seconds") {
            std::string v = value();
            char* end = nullptr;
            seconds = std::strtod(v.c_str(), &end);
            if (v.empty() || *end || seconds < 0) {
                std::cerr << "curbside: --seconds takes a number of seconds, got " << v << "\n";
                return 2;
            }
        } else if (a == "--language") {
            std::string v = value();
            language = DesktopLanguage::parse(v);
            if (!language) {
                std::cerr << "curbside: --language takes zh or en, got " << v << "\n";
                return 2;
            }
        } else if (a == "--quiet-log") {
            quiet = true;
        } else if (a == "--dump-registry") {
            dumpRegistry = true;
        } else if (a == "--check-content") {
            checkContent = true;
        } else if (a == "--help" || a == "-h") {
            usage(std::cout);
            return 0;
        } else if (a == "--version") {
            std::cout << "curbside " << CURBSIDE_VERSION << "\n";
            return 0;
        } else {
            std::cerr << "curbside: unknown option " << a << "\n";
            usage(std::cerr);
            return 2;
        }
    }
    if (dumpRegistry) {
        // The classes exactly as a run registers them; nothing is started (no stores, no
        // content, no scene).
        Log log;
        Application app(AppOptions{}, log);
        writeRegistryJson(app.registry(), std::cout);
        return std::cout ? 0 : 1;
    }
    if (!contentDir) {
        std::string error;
        contentDir = GamePaths::contentDir(error);
        if (!contentDir) {
            std::cerr << "curbside: " << error << "\n";
            return 2;
        }
    }
    const std::filesystem::path content = *contentDir;
    if (checkContent) {
        ContentCheck check(content);
        auto faults = check.run();
        for (const auto& f : faults)
            std::cout << f << "\n";
        std::cout << "content check: " << check.filesChecked() << " files, " << faults.size()
                  << (faults.size() == 1 ? " fault" : " faults") << "\n";
        return faults.empty() ? 0 : 1;
    }

    // Ctrl-C and SIGTERM end every kind of session the normal way, before a window could put
    // SDL's own handlers there.
    StopSignals::install();
    if (record && headless && !script) {
        std::cerr << "curbside: --record needs the window or a script (a headless run without "
                     "one takes no input to record)\n";
        return 2;
    }
    if (script) {
        AutomationRunner::Options o;
        o.record = record;
        o.script = *script;
        o.contentDir = content;
        o.dataDir = dataDir;
        o.seed = seed;
        o.quietLog = quiet;
        o.window = !headless;
        o.glDebug = glDebug;
        o.samples = samples;
        o.configDir = configDir;
        AutomationRunner runner(o, std::cout, std::cerr);
        return runner.run();
    }

    // The settings file: --config-dir's, else beside the saved data the command line names,
    // else a player's own in $XDG_CONFIG_HOME; a headless run without either keeps none, so it
    // never reads the player's.
    std::optional<std::filesystem::path> settingsFile;
    if (configDir)
        settingsFile = *configDir / SettingsFile::kFileName;
    else if (dataDir)
        settingsFile = *dataDir / SettingsFile::kFileName;
    else if (!headless)
        settingsFile = GamePaths::configDir() / SettingsFile::kFileName;
    // What the command line says holds for this launch, over the file, and is not written.
    DesktopSettings::Overrides overrides;
    overrides.windowSize = windowSize;
    if (samples >= 0) overrides.samples = samples;
    overrides.language = language;
    Log log;
    log.setEcho(!quiet);
    log.setKeep(false);  // nothing reads the lines back, and a long session writes many
    DesktopSettings settings(settingsFile, log, overrides);
    // A player's session: the language the player chose, else the desktop's.
    const std::string& chosen = settings.current().language;
    const std::string playerLanguage = chosen.empty() ? DesktopLanguage::fromEnvironment() : chosen;
    AppOptions options;
    options.contentDir = content;
    options.dataDir = dataDir ? *dataDir : GamePaths::dataDir();
    options.seed = seed;
    options.channel = DesktopLanguage::channelFor(playerLanguage);
    options.settings = &settings;
    if (!headless) {
        options.sound = mute ? OpenAlAudio::Output::Muted : OpenAlAudio::Output::Device;
        const DisplaySettings& display = settings.current().display;
        WindowedGame::Options w;
        w.width = display.width;
        w.height = display.height;
        w.fullscreen = display.fullscreen;
        w.vsync = display.vsync;
        w.seconds = seconds;
        w.glDebug = glDebug;
        w.record = record;
        return WindowedGame::run(options, w, log);
    }

    Application app(options, log);
    constexpr double kFrame = 1.0 / 60.0;
    if (!app.start(kFrame)) return 1;
    auto next = std::chrono::steady_clock::now();
    double elapsed = kFrame;
    while (!StopSignals::caught() && !app.engine().quitRequested() &&
           (seconds <= 0 || elapsed < seconds)) {
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
        app.tick(kFrame);
        elapsed += kFrame;
    }
    app.stop();
    return 0;
}
