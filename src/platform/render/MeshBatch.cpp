/*
 * Counts and hides a batch's copies in place, and registers the component's fields for access by
 * name. Hiding only clears flags, so capacity, matrices and tints survive. The shown count is not
 * stored: each call walks all copies, hidden ones too.
 */
#include "platform/render/MeshBatch.h"

#include <algorithm>
#include <functional>

#include "platform/core/Registry.h"
#include "platform/render/BuiltInMeshes.h"
#include "platform/render/MeshRenderer.h"

namespace curbside {

int MeshBatch::shownCount() const {
    return int(
        std::count_if(copies_.begin(), copies_.end(), [](const Copy& c) { return c.shown; }));
}

void MeshBatch::hideAll() {
    for (Copy& c : copies_)
        c.shown = false;
}

void MeshBatch::bind(Registry& registry) {
    ClassBuilder<MeshBatch>(registry, "MeshBatch")
        .base<Component>()
        .checkedField("mesh", &MeshBatch::mesh,
                      std::function<std::string(MeshBatch&, const std::string&)>(
                          [](MeshBatch&, const std::string& kind) {
                              // An empty string means the kind is accepted, any other text is the
                              // error. Acceptance asks BuiltInMeshes::known but the message lists
                              // kMeshKinds, so a new kind has to go into both.
                              if (BuiltInMeshes::known(kind)) return std::string();
                              std::string known;
                              for (const char* k : MeshRenderer::kMeshKinds)
                                  known += std::string(known.empty() ? "" : ", ") + k;
                              return "no built-in mesh kind \"" + kind + "\" (known: " + known +
                                     ")";
                          }))
        .field("material", &MeshBatch::material)
        .field("castShadows", &MeshBatch::castShadows)
        .field("faceCamera", &MeshBatch::faceCamera)
        .property<int>(
            "shownCount", [](MeshBatch& b) { return b.shownCount(); }, [](MeshBatch&, int) {},
            [](const int&) { return std::string("counts the copies shown: it cannot be set"); });
}

}  // namespace curbside
