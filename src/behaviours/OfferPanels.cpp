/*
 * Keeps one offer on screen at a time by looking at what is active in the scene, not by keeping a
 * flag. A panel hidden by other code therefore makes room for the next one at once.
 */
#include "behaviours/OfferPanels.h"

#include "behaviours/panelScript.h"
#include "core/Dondestory.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"

namespace curbside {

GameObject* OfferPanels::shown(Engine& engine) {
    // With no keeper, or with its offer unset or inactive, the search goes on to the panelScript
    // panels.
    if (const Dondestory* keeper = Dondestory::Instance.get())
        if (GameObject* offer = keeper->isGetNOTimeInOverPanel.get();
            offer && offer->activeInHierarchy())
            return offer;
    // Only live components on active objects: a panel shown.
    if (panelScript* offer = engine.findObjectOfType<panelScript>()) return &offer->gameObject();
    return nullptr;
}

bool OfferPanels::show(Engine& engine, GameObject* panel) {
    if (!panel) return false;
    if (panel->activeInHierarchy()) return true;
    if (GameObject* other = shown(engine); other && other != panel) {
        engine.log().info("offer " + panel->name() + " not shown: " + other->name() + " is shown");
        return false;
    }
    panel->setActive(true);
    return true;
}

}  // namespace curbside
