/*
 * Exposes MeshRenderer's fields to the registry and vets the mesh name before it is accepted. The
 * check tries the built-in kinds first, then names in model form, which `modelFault` parses, loads
 * and searches for the part, stopping at the first failure. An empty string means accepted; other
 * text is the reason for refusal.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/content/Content.h"
#include "platform/content/ModelLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

namespace curbside {

namespace {

// What is wrong with a model name: its form, then its file (decoded now, through the content,
// so that the renderer finds it ready) and the part it names.
std::string modelFault(MeshRenderer& self, const std::string& mesh) {
    std::string error;
    std::optional<ModelLoader::Name> name = ModelLoader::parseName(mesh, error);
    if (!name) return error;
    Content& content = self.engine().content();
    auto model = content.model(name->file, error);
    if (!model) return error;
    // `hasPart` is given only the decoded model, so the file's path is put before its message
    // here.
    if (!ModelLoader::hasPart(*model, name->part, error))
        return content.displayPath(name->file + ".glb") + ": " + error;
    return "";
}

}  // namespace

void MeshRenderer::bind(Registry& registry) {
    ClassBuilder<MeshRenderer>(registry, "MeshRenderer")
        .base<Component>()
        .checkedField("mesh", &MeshRenderer::mesh,
                      std::function<std::string(MeshRenderer&, const std::string&)>(
                          [](MeshRenderer& self, const std::string& kind) {
                              for (const char* k : kMeshKinds)
                                  if (kind == k) return std::string();
                              if (ModelLoader::isModelName(kind)) {
                                  std::string error = modelFault(self, kind);
                                  // An empty fault is passed on as it is, since wrapping it in the
                                  // model text would turn acceptance into refusal.
                                  if (error.empty()) return error;
                                  return "model \"" + kind + "\": " + error;
                              }
                              // Reached only by names that are neither built in nor in model form;
                              // the list reads "box, plane, quad, car, wheel, arrow".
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
