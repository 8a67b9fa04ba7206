#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Value.h"

namespace curbside {

class GameObject;

/// A binding stored with a scene: send operation `method` (with `arg`) to `target`.
struct EventBinding {
    Ref<GameObject> target;
    std::string method;
    Value arg;
};

/// A list of parameterless listeners: bindings from the scene file plus listeners added at
/// run time. Button clicks and the host's reward callback use it.
class Event {
  public:
    using Listener = std::function<void()>;

    void addListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    /// Removes the listeners added at run time; scene bindings stay.
    void removeAllListeners() { listeners_.clear(); }
    /// Runs the scene bindings in order, then the run-time listeners in the order they were
    /// added. A listener may add or remove listeners; that takes effect from the next invoke.
    void invoke();

    std::size_t listenerCount() const { return listeners_.size(); }
    std::vector<EventBinding>& bindings() { return bindings_; }
    const std::vector<EventBinding>& bindings() const { return bindings_; }

  private:
    std::vector<EventBinding> bindings_;
    std::vector<Listener> listeners_;
};

}  // namespace curbside
