#include "app/HeadlessPointer.h"

#include "app/Application.h"
#include "platform/ui/ButtonShortcuts.h"

namespace curbside {

void HeadlessPointer::routePointer(const PointerEvent& event) {
    if (!app_ || !app_->running()) return;
    // Afresh each time: since the last event the game may have shown, hidden or destroyed
    // anything, and nothing reports to this list as it does to a renderer's.
    canvas_ = CanvasElements();
    ButtonShortcuts::collectShown(app_->engine(), canvas_);
    router_.routePointer(event);
}

}  // namespace curbside
