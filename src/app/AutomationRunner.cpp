#include "app/AutomationRunner.h"

#include <fstream>
#include <ostream>
#include <string>

#include "app/RunFolder.h"
#include "app/ScriptCommands.h"
#include "app/ScriptError.h"
#include "app/ScriptLexer.h"
#include "app/ScriptSession.h"
#include "app/StopSignals.h"

namespace curbside {

namespace fs = std::filesystem;

AutomationRunner::AutomationRunner(Options options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err) {}
AutomationRunner::~AutomationRunner() = default;

int AutomationRunner::run() {
    const std::string file = options_.script.string();
    std::ifstream in(options_.script);
    if (!in) {
        err_ << file << ":0: cannot read the script\n";
        return 2;
    }
    if (options_.record) {
        // The recording would replace the script it plays (and, written as the script is read,
        // cut it short after its launch).
        std::error_code ec;
        if (fs::equivalent(*options_.record, options_.script, ec)) {
            err_ << file << ":0: --record " << options_.record->string()
                 << " is the script being played; record to another file\n";
            return 2;
        }
    }
    fs::path dataDir;
    std::unique_ptr<RunFolder> temporary;
    if (options_.dataDir) {
        dataDir = *options_.dataDir;
        // What runs that died left behind goes all the same.
        std::error_code ec;
        if (fs::path parent = fs::temp_directory_path(ec); !ec) RunFolder::removeStale(parent);
    } else {
        std::string error;
        temporary = RunFolder::make(error);
        if (!temporary) {
            err_ << file << ":0: " << error << "\n";
            return 2;
        }
        dataDir = temporary->path();
    }
    return play(in, dataDir);
}

int AutomationRunner::play(std::istream& in, const fs::path& dataDir) {
    // The session ends the app and closes the stores on the way out, error or not.
    ScriptSession session(options_, dataDir, out_, err_);
    std::string text;
    while (std::getline(in, text)) {
        ++session.line;
        try {
            StopSignals::check();
            auto words = ScriptLexer::tokenize(text);
            if (ScriptLexer::isBlankOrComment(words)) continue;
            ScriptCommands::execute(session, words);
        } catch (const ScriptError& e) {
            session.report(err_, e.message);
            return 2;
        } catch (const StopSignals::Stopped& s) {
            // Ended as a finished script ends: the app stops, the stores close, a recording
            // gets its ending and the temporary data folder goes; the status says why, as the
            // shell's would for a process the signal ended.
            session.report(err_, std::string("stopped by ") + StopSignals::name(s.signal));
            return 128 + s.signal;
        }
    }
    return session.failures() > 0 ? 1 : 0;
}

}  // namespace curbside
