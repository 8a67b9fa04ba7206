/*
 * Plays a script from a file: the script is opened first, then a data folder is chosen, then each
 * line is tokenized and executed on one session until the input ends or a line throws. A folder
 * made here lives only as long as the run.
 */
#include "app/AutomationRunner.h"

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>

#include "app/ScriptCommands.h"
#include "app/ScriptError.h"
#include "app/ScriptLexer.h"
#include "app/ScriptSession.h"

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
    fs::path dataDir;
    bool temporary = false;
    if (options_.dataDir) {
        dataDir = *options_.dataDir;
    } else {
        // mkdtemp() writes the real name over the X's in place, so it needs a writable string, and
        // `tmpl` holds the created folder afterwards.
        std::string tmpl = (fs::temp_directory_path() / "curbside-run-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) {
            err_ << file << ":0: cannot make a temporary data folder\n";
            return 2;
        }
        dataDir = tmpl;
        temporary = true;
    }
    int status = play(in, dataDir);
    if (temporary) {
        // By now play() has returned and its session is destroyed, so the stores are closed. The
        // error_code overload keeps a failed removal from throwing away the status.
        std::error_code ec;
        fs::remove_all(dataDir, ec);
    }
    return status;
}

int AutomationRunner::play(std::istream& in, const fs::path& dataDir) {
    // The session ends the app and closes the stores on the way out, error or not.
    ScriptSession session(options_, dataDir, out_, err_);
    std::string text;
    while (std::getline(in, text)) {
        // Counted before blank lines and comments are skipped, so messages carry the line's place
        // in the file.
        ++session.line;
        try {
            auto words = ScriptLexer::tokenize(text);
            if (ScriptLexer::isBlankOrComment(words)) continue;
            ScriptCommands::execute(session, words);
        } catch (const ScriptError& e) {
            session.report(err_, e.message);
            return 2;
        }
    }
    // Failed expectations let the script run on and give 1 here; a ScriptError returns 2 at once,
    // whatever failed before it.
    return session.failures() > 0 ? 1 : 0;
}

}  // namespace curbside
