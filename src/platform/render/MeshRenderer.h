#pragma once

#include <memory>
#include <string>

#include "platform/content/Material.h"
#include "platform/core/Component.h"

namespace curbside {

/// Draws a mesh with a material. `sharedMaterial` is the content material shared with other
/// renderers; material() gives this renderer its own copy on first use, as a recolouring of
/// one rival car must not recolour the others.
class MeshRenderer : public Component {
  public:
    static void bind(Registry& registry);

    /// The built-in mesh kinds the renderer draws; a scene naming another, or a model whose
    /// name is not well formed, whose file does not read or that lacks the part named, is
    /// refused at the door (the model is decoded then, by the content, for the renderer).
    static constexpr const char* kMeshKinds[] = {"box", "plane", "quad", "car", "wheel", "arrow"};

    /// One of kMeshKinds, or a part of a model file ("models/Car3", "models/Car3#Glass":
    /// see ModelLoader), drawn with this renderer's material.
    std::string mesh = "box";
    std::shared_ptr<Material> sharedMaterial;
    /// Whether it throws a shadow in the sun. Off for what lies flat on a surface that casts
    /// already (a building's windows), which would only cost the shadow pass its triangles.
    bool castShadows = true;
    /// Drawn only while the camera is at least `minDistance` and, when `maxDistance` is more
    /// than 0, less than `maxDistance` metres from the object's position: two renderers of
    /// one place, a detailed one near and a plain one from the same distance on, take turns
    /// (a chunk of the town leaves its trees and road paint out far away, in the haze).
    float minDistance = 0;
    float maxDistance = 0;

    Material& material() {
        if (!ownMaterial_) {
            ownMaterial_ = sharedMaterial ? sharedMaterial->clone() : std::make_shared<Material>();
            sharedMaterial = ownMaterial_;
        }
        return *ownMaterial_;
    }
    /// The material drawn now (own copy or shared); null when none is set.
    Material* currentMaterial() const { return sharedMaterial.get(); }

    /// Join and leave the renderer's draw list (RenderTracking).
    void onEnable() override;
    void onDisable() override;

  private:
    std::shared_ptr<Material> ownMaterial_;
};

}  // namespace curbside
