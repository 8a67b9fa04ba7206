#include "platform/render/MeshRenderer.h"

#include "platform/core/Registry.h"

namespace curbside {

void MeshRenderer::bind(Registry& registry) {
    ClassBuilder<MeshRenderer>(registry, "MeshRenderer")
        .base<Component>()
        .checkedField("mesh", &MeshRenderer::mesh,
                      std::function<std::string(const std::string&)>([](const std::string& kind) {
                          for (const char* k : kMeshKinds)
                              if (kind == k) return std::string();
                          std::string known;
                          for (const char* k : kMeshKinds)
                              known += std::string(known.empty() ? "" : ", ") + k;
                          return "no mesh kind \"" + kind + "\" (known: " + known + ")";
                      }))
        .field("material", &MeshRenderer::sharedMaterial);
}

}  // namespace curbside
