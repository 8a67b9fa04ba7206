#pragma once

#include <string>

namespace curbside {

/// Progress of an asynchronous scene load. SceneManager advances it once per frame; progress
/// climbs from 0 to 1 over at least two frames, then isDone turns true, and the loaded scene
/// replaces the current one at the beginning of the following frame.
class AsyncOperation {
  public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    /// The scene being loaded.
    const std::string& sceneName() const { return sceneName_; }
    /// False when the load was refused (bad file) or superseded by another load.
    bool succeeded() const { return succeeded_; }

  private:
    friend class SceneManager;
    std::string sceneName_;
    float progress_ = 0;
    bool done_ = false;
    bool succeeded_ = true;
    int framesElapsed_ = 0;
};

}  // namespace curbside
