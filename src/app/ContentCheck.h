#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace curbside {

/// Checks a whole content folder without running it: every scene of the build list exists and
/// builds, every other scene file, template, material, picture, sound and model loads (and
/// decodes: a damaged PNG or glTF file is a fault), every model a scene or template draws fits
/// its collider (ModelCheck), and the text table can be read. Each fault is one line naming the
/// file (and object and field where the builder knows them), as the game would log it. `curbside
/// --check-content` prints them; the scene generators and CI run it on what they produce.
class ContentCheck {
  public:
    explicit ContentCheck(std::filesystem::path contentDir);

    /// Runs every check; returns the faults, in a stable order (empty: the folder is sound).
    std::vector<std::string> run();
    /// Files looked at by the last run.
    int filesChecked() const { return files_; }

  private:
    std::filesystem::path dir_;
    int files_ = 0;
};

}  // namespace curbside
