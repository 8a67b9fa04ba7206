#include "platform/core/Event.h"

#include "platform/core/GameObject.h"

namespace curbside {

void Event::invoke() {
    // Copies: a handler may change the lists (a reward request replaces the listener).
    auto bindings = bindings_;
    auto listeners = listeners_;
    for (auto& b : bindings)
        if (auto* target = b.target.get()) target->sendMessage(b.method, b.arg);
    for (auto& l : listeners)
        if (l) l();
}

}  // namespace curbside
