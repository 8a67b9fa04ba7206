#include "app/HeadlessPointer.h"

#include "platform/ui/ButtonShortcuts.h"

namespace curbside {

PointerRouter& HeadlessPointer::route(Engine& engine) {
    // Afresh each time: between two calls the game may have shown, hidden or destroyed
    // anything, and nothing reports to this list as it does to a renderer's.
    canvas_ = CanvasElements();
    ButtonShortcuts::collectShown(engine, canvas_);
    return router_;
}

}  // namespace curbside
