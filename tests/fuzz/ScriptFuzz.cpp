// QA scripts are typed by hand: a mistyped line must end the script with its line number,
// never crash or hang the runner. Plays each input against the engine's small test scenes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "FuzzEngine.h"
#include "app/AutomationRunner.h"
#include "app/ScriptLexer.h"

namespace {

/// Keeps one input cheap: commands that pass time may ask for a minute at most (the runner
/// itself allows a day, which is a legitimate but slow script).
bool cheap(std::string_view script) {
    std::size_t start = 0;
    while (start <= script.size()) {
        std::size_t end = script.find('\n', start);
        auto line = script.substr(start, end == script.npos ? script.npos : end - start);
        try {
            auto words = curbside::ScriptLexer::tokenize(line);
            const std::string command = words.empty() ? "" : words[0].text;
            bool passesTime = command == "wait" || command == "frames" || command == "await" ||
                              command == "timescale" || line.find("timeScale") != line.npos;
            for (const auto& w : words)
                if (auto n = curbside::ScriptLexer::parseNumber(w.text);
                    passesTime && n && !(*n <= 60))
                    return false;
        } catch (...) {
            // A line the lexer refuses is cheap: the runner stops on it.
        }
        if (end == script.npos) break;
        start = end + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!cheap(text)) return 0;
    const fs::path folder = curbside::fuzz::fuzzContentRoot().parent_path();
    const fs::path script = folder / "fuzz.script";
    {
        std::ofstream out(script, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    curbside::AutomationRunner::Options options;
    options.script = script;
    options.contentDir = fs::path(CURBSIDE_TEST_DIR) / "scenarios/engine/content";
    options.quietLog = true;
    std::ostringstream out, err;
    curbside::AutomationRunner(options, out, err).run();
    return 0;
}
