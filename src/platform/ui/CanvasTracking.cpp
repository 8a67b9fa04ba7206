// The interface elements' side of CanvasTracking: they report to whatever renderer the engine
// has, if it listens (none headless).

#include "platform/ui/CanvasTracking.h"

#include "platform/core/Engine.h"
#include "platform/core/RenderWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace curbside {

namespace {
CanvasTracking* tracking(const Component& c) {
    return dynamic_cast<CanvasTracking*>(c.engine().renderWorld());
}
void reportEnabled(Component& c) {
    if (auto* t = tracking(c)) t->elementEnabled(c);
}
void reportDisabled(Component& c) {
    if (auto* t = tracking(c)) t->elementDisabled(c);
}
}  // namespace

void Image::onEnable() {
    reportEnabled(*this);
}
void Image::onDisable() {
    reportDisabled(*this);
}
void Text::onEnable() {
    reportEnabled(*this);
}
void Text::onDisable() {
    reportDisabled(*this);
}
void Button::onEnable() {
    noteShown();
    reportEnabled(*this);
}
void Button::onDisable() {
    reportDisabled(*this);
}

}  // namespace curbside
