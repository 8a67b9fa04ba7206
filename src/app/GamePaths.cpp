/*
 * Works out the folders for content, saved data and settings from the program's place and the
 * environment. contentDir() chains the content steps: program() feeds contentCandidates(), whose
 * ordered list findContent() searches. The overloads with parameters do the work on given values,
 * and those without read the environment and pass it on.
 */
#include "app/GamePaths.h"

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace curbside {

namespace fs = std::filesystem;

const char* const GamePaths::kInstalledData = CURBSIDE_INSTALLED_DATA;

std::vector<fs::path> GamePaths::contentCandidates(const fs::path& program,
                                                   const char* xdgDataDirs) {
    std::vector<fs::path> out;
    if (!program.empty()) {
        const fs::path dir = program.parent_path();
        out.push_back(dir / "content");
        // With "../share/curbside" as the installed data, /usr/bin/curbside gives
        // /usr/share/curbside/content once the ".." is folded away.
        out.push_back((dir / kInstalledData / "content").lexically_normal());
    }
    std::string_view dirs =
        xdgDataDirs && *xdgDataDirs ? xdgDataDirs : "/usr/local/share:/usr/share";
    while (!dirs.empty()) {
        const std::size_t colon = dirs.find(':');
        // Without a colon left, substr() takes the whole rest, and the next line empties the view
        // to end the loop. An empty entry, as in "/a::/b", is not absolute and is skipped.
        const fs::path entry(dirs.substr(0, colon));
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
        if (entry.is_absolute()) out.push_back(entry / "curbside" / "content");
    }
    return out;
}

std::optional<fs::path> GamePaths::findContent(const std::vector<fs::path>& candidates) {
    for (const fs::path& dir : candidates) {
        // With an error code, a folder that cannot be examined counts as no match instead of
        // throwing.
        std::error_code ec;
        if (fs::is_regular_file(dir / "build.json", ec)) return dir;
    }
    return std::nullopt;
}

std::optional<fs::path> GamePaths::contentDir(std::string& error) {
    const auto candidates = contentCandidates(program(), std::getenv("XDG_DATA_DIRS"));
    if (auto found = findContent(candidates)) return found;
    error = "no content folder found (a folder with a build.json) in";
    for (const fs::path& dir : candidates)
        error += " " + dir.string();
    error += "; name one with --content-dir DIR";
    return std::nullopt;
}

fs::path GamePaths::dataDir(const char* xdgDataHome, const char* home) {
    // The null test comes first because a path cannot be built from null; an empty value is not
    // absolute and falls through to `home`.
    if (xdgDataHome && fs::path(xdgDataHome).is_absolute())
        return fs::path(xdgDataHome) / "curbside";
    if (home && *home) return fs::path(home) / ".local" / "share" / "curbside";
    return fs::current_path() / "curbside-data";
}

fs::path GamePaths::dataDir() {
    return dataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

fs::path GamePaths::configDir(const char* xdgConfigHome, const char* home) {
    if (xdgConfigHome && fs::path(xdgConfigHome).is_absolute())
        return fs::path(xdgConfigHome) / "curbside";
    if (home && *home) return fs::path(home) / ".config" / "curbside";
    return fs::current_path() / "curbside-config";
}

fs::path GamePaths::configDir() {
    return configDir(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

fs::path GamePaths::program() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // An empty path makes contentCandidates() leave out both folders that are relative to the
    // program.
    return ec ? fs::path() : self;
}

}  // namespace curbside
