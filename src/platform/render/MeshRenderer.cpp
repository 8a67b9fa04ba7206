#include "platform/render/MeshRenderer.h"

#include "platform/core/Registry.h"
#include "platform/render/ModelLoader.h"

namespace curbside {

void MeshRenderer::bind(Registry& registry) {
    ClassBuilder<MeshRenderer>(registry, "MeshRenderer")
        .base<Component>()
        .checkedField("mesh", &MeshRenderer::mesh,
                      std::function<std::string(const std::string&)>([](const std::string& kind) {
                          for (const char* k : kMeshKinds)
                              if (kind == k) return std::string();
                          // Whether the file is there is the content check's to say: it
                          // knows the content folder, a field does not.
                          if (ModelLoader::isModelName(kind)) {
                              std::string error;
                              if (ModelLoader::parseName(kind, error)) return std::string();
                              return "model \"" + kind + "\": " + error;
                          }
                          std::string known;
                          for (const char* k : kMeshKinds)
                              known += std::string(known.empty() ? "" : ", ") + k;
                          return "no mesh kind \"" + kind + "\" (known: " + known + ")";
                      }))
        .field("material", &MeshRenderer::sharedMaterial)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("minDistance", &MeshRenderer::minDistance)
        .field("maxDistance", &MeshRenderer::maxDistance);
}

}  // namespace curbside
