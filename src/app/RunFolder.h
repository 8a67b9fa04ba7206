#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace curbside {

/// The fresh data folder of a script run without --data-dir: `curbside-run-PID-XXXXXX` in the
/// temporary folder (TMPDIR), PID the run's process, removed with everything in it when the
/// object goes. While the run lives it holds a lock on the folder.
///
/// A run that is killed outright (SIGKILL) or crashes cannot remove its folder; the next run
/// that makes one removes every such folder whose process no longer exists and whose lock
/// nobody holds (a process of another PID namespace sharing the folder still holds its lock).
/// Folders of any other form, earlier builds' `curbside-run-XXXXXX` among them, are left alone.
class RunFolder {
  public:
    /// Removes the stale folders, then makes a fresh one; null with `error` when it cannot.
    static std::unique_ptr<RunFolder> make(std::string& error);
    /// Removes the folders of dead runs in `parent`; how many it removed.
    static int removeStale(const std::filesystem::path& parent);
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    RunFolder(std::filesystem::path path, int lock) : path_(std::move(path)), lock_(lock) {}

    std::filesystem::path path_;
    int lock_;  ///< the folder, open and locked
};

}  // namespace curbside
