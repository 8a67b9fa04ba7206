#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace curbside {

/// Where the game finds its content and keeps its saved data on the desktop. Nothing here is
/// a path of the checkout it was built from: an installed game runs from any folder.
///
/// The content folder is looked up in this order, the first that holds a `build.json` wins:
///  1. `content/` beside the program: a build tree (the build links the checkout's content
///     there) or an unpacked folder;
///  2. the install's data folder, relative to the program: `<prefix>/share/curbside/content`
///     for `<prefix>/bin/curbside`, wherever the prefix lies;
///  3. `curbside/content` in each folder of `$XDG_DATA_DIRS` (default `/usr/local/share`,
///     `/usr/share`).
/// The saved data (progress, screenshots, recordings) goes to `$XDG_DATA_HOME/curbside`, the
/// player's settings to `$XDG_CONFIG_HOME/curbside`.
struct GamePaths {
    /// The data folder relative to the program's folder, as installed (`../share/curbside`).
    static const char* const kInstalledData;

    /// The folders to look for content in, in order, for a program at `program` (a file, or
    /// empty when unknown) and the value of `$XDG_DATA_DIRS` (null or empty: the default;
    /// relative entries are skipped, as the XDG rules say).
    static std::vector<std::filesystem::path> contentCandidates(
        const std::filesystem::path& program, const char* xdgDataDirs);
    /// The first candidate that holds a `build.json`; nothing when none does.
    static std::optional<std::filesystem::path> findContent(
        const std::vector<std::filesystem::path>& candidates);
    /// The content folder of this process; nothing when none is found, with `error` naming
    /// every folder looked in.
    static std::optional<std::filesystem::path> contentDir(std::string& error);

    /// The saved data's folder for these environment values: `$XDG_DATA_HOME/curbside`, else
    /// `$HOME/.local/share/curbside` (a relative `$XDG_DATA_HOME` counts as unset), else
    /// `curbside-data` in the working folder.
    static std::filesystem::path dataDir(const char* xdgDataHome, const char* home);
    /// The same from this process's environment.
    static std::filesystem::path dataDir();

    /// The player's settings' folder for these environment values: `$XDG_CONFIG_HOME/curbside`,
    /// else `$HOME/.config/curbside` (a relative `$XDG_CONFIG_HOME` counts as unset), else
    /// `curbside-config` in the working folder.
    static std::filesystem::path configDir(const char* xdgConfigHome, const char* home);
    /// The same from this process's environment.
    static std::filesystem::path configDir();

    /// This program's file (`/proc/self/exe`); empty when the system does not say.
    static std::filesystem::path program();
};

}  // namespace curbside
