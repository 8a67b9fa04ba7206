/*
 * Gives a run its own temporary folder and deletes it when the owning object goes. make() clears
 * out dead runs' folders with removeStale(), creates the new one and locks it. The destructor
 * deletes the folder before it closes the descriptor, so the lock is held until the contents are
 * gone.
 */
#include "app/RunFolder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string_view>
#include <system_error>

namespace curbside {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "curbside-run-";

// The PID in `curbside-run-PID-XXXXXX`, or 0 for a name of any other form.
pid_t pidOf(std::string_view name) {
    if (!name.starts_with(kPrefix)) return 0;
    name.remove_prefix(kPrefix.size());
    std::size_t dash = name.find('-');
    // "123-AbCdEf" is 10 long with the dash at 3, which leaves the 6 characters mkdtemp() fills
    // in.
    if (dash == std::string_view::npos || dash == 0 || name.size() - dash - 1 != 6) return 0;
    pid_t pid = 0;
    auto r = std::from_chars(name.data(), name.data() + dash, pid);
    // The number must end right at the dash, so "12a-" is refused. Zero is refused too: kill()
    // takes it as the caller's process group.
    if (r.ec != std::errc() || r.ptr != name.data() + dash || pid <= 0) return 0;
    return pid;
}

// Whether some live process holds the folder's lock; a folder that cannot be opened counts as
// held (nothing is removed on a guess).
bool lockHeld(const fs::path& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;
    // Asked without blocking, so a live run is not waited for; closing the descriptor gives back a
    // lock won here.
    bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return held;
}

}  // namespace

int RunFolder::removeStale(const fs::path& parent) {
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
        pid_t pid = pidOf(it->path().filename().string());
        if (pid == 0 || pid == getpid()) continue;
        // Signal 0 sends nothing and just tests for the process. A failure with EPERM means it
        // exists under another user, so ESRCH alone counts as dead.
        if (!(kill(pid, 0) != 0 && errno == ESRCH)) continue;  // its process lives
        // is_directory() follows links, hence the separate test for a link.
        if (!it->is_directory(ec) || it->is_symlink(ec) || lockHeld(it->path())) continue;
        std::error_code removeError;
        if (fs::remove_all(it->path(), removeError) > 0 && !removeError) ++removed;
    }
    return removed;
}

std::unique_ptr<RunFolder> RunFolder::make(std::string& error) {
    std::error_code ec;
    fs::path parent = fs::temp_directory_path(ec);
    if (ec) {
        error = "no temporary folder (" + ec.message() + ")";
        return nullptr;
    }
    removeStale(parent);
    std::string tmpl =
        (parent / (std::string(kPrefix) + std::to_string(getpid()) + "-XXXXXX")).string();
    // mkdtemp() writes the chosen name over the X's in place, so from here `tmpl` is the real
    // path.
    if (!mkdtemp(tmpl.data())) {
        error = "cannot make a temporary data folder in " + parent.string() + " (" +
                std::generic_category().message(errno) + ")";
        return nullptr;
    }
    int lock = open(tmpl.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock >= 0) flock(lock, LOCK_EX | LOCK_NB);
    return std::unique_ptr<RunFolder>(new RunFolder(tmpl, lock));
}

RunFolder::~RunFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
    if (lock_ >= 0) close(lock_);
}

}  // namespace curbside
