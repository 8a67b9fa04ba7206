#pragma once
// A silent engine over a content folder, for fuzz targets: the game's classes registered once
// per process, a fresh content cache and engine per input.

#include <filesystem>
#include <memory>

#include "platform/base/Log.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

namespace curbside::fuzz {

/// The process's registry: the platform's and the game's classes.
Registry& fuzzRegistry();

/// A folder of its own for this process (removed at exit) holding links to the shipped
/// content's folders, where a target writes the file it fuzzes.
const std::filesystem::path& fuzzContentRoot();

class FuzzEngine {
  public:
    explicit FuzzEngine(const std::filesystem::path& root = fuzzContentRoot());
    Engine& engine() { return *engine_; }
    Content& content() { return *content_; }
    Log& log() { return log_; }

  private:
    Log log_;
    std::unique_ptr<Content> content_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace curbside::fuzz
