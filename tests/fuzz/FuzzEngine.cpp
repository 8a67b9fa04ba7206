/*
 * Builds a fuzz input's engine on a registry and a temporary folder that last for the whole
 * process. The constructor resets the registry's statics first, then makes the content, which the
 * engine's construction needs.
 */
#include "FuzzEngine.h"

#include <unistd.h>
#include <cstdlib>

#include "app/GameClasses.h"
#include "platform/PlatformClasses.h"

namespace curbside::fuzz {

namespace fs = std::filesystem;

Registry& fuzzRegistry() {
    static Registry* registry = [] {
        auto* r = new Registry();
        registerPlatformClasses(*r);
        registerGameClasses(*r);
        return r;
    }();
    return *registry;
}

namespace {
struct TempRoot {
    fs::path path;
    TempRoot() {
        std::string tmpl = (fs::temp_directory_path() / "curbside-fuzz-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable string.
        path = fs::path(mkdtemp(tmpl.data())) / "content";
        fs::create_directories(path / "scenes");
        fs::create_directories(path / "fuzz");
        for (const char* folder : {"materials", "pictures", "sounds", "templates", "My"})
            fs::create_directory_symlink(fs::path(CURBSIDE_CONTENT_DIR) / folder, path / folder);
    }
    ~TempRoot() {
        // Removing a symlink does not follow it, so the shipped content stays; the error code
        // keeps a filesystem failure from throwing here.
        std::error_code ec;
        fs::remove_all(path.parent_path(), ec);
    }
};
}  // namespace

const fs::path& fuzzContentRoot() {
    static TempRoot root;
    return root.path;
}

FuzzEngine::FuzzEngine(const fs::path& root) {
    log_.setEcho(false);
    fuzzRegistry().resetStatics();
    content_ = std::make_unique<Content>(root, log_);
    engine_ = std::make_unique<Engine>(fuzzRegistry(), *content_, log_);
}

}  // namespace curbside::fuzz
