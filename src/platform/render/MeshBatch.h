#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/content/Material.h"
#include "platform/core/Component.h"

namespace curbside {

/// Many copies of one built-in mesh kind in one material, each with its own place in the world
/// and its own tint, without an object per copy: what comes and goes by the dozen every second
/// (skid marks, tyre smoke, sparks). Its owner gives it room once (`setCapacity`, at start) and
/// then rewrites the copies in place, so a frame allocates nothing. The renderer draws the
/// shown copies with the mesh renderers' copies of the same kind, one instanced draw per kind
/// and pass as ever.
///
/// A copy's matrix is its place in the world: where the batch's own object stands does not
/// move it, so a batch on a car leaves its marks on the road behind it.
class MeshBatch : public Component {
  public:
    static void bind(Registry& registry);

    /// One copy. `tint` multiplies the material's colour (its alpha too: below 1 the copy is
    /// drawn see-through) and its glow.
    struct Copy {
        Mat4 world;
        Color tint{1, 1, 1, 1};
        bool shown = false;
    };

    /// One of the built-in kinds (MeshRenderer::kMeshKinds); a model is not allowed.
    std::string mesh = "plane";
    std::shared_ptr<Material> material;
    /// Whether the copies throw shadows in the sun (flat kinds never do).
    bool castShadows = false;
    /// Each copy is turned to face the camera about its own place, keeping its matrix's
    /// position and scale (the "quad" kind: a picture that looks round from every side).
    bool faceCamera = false;

    /// Makes room for `count` copies, none shown; the one call that allocates.
    void setCapacity(int count) { copies_.assign(std::size_t(count > 0 ? count : 0), Copy{}); }
    int capacity() const { return int(copies_.size()); }
    Copy& copy(int i) { return copies_[std::size_t(i)]; }
    const Copy& copy(int i) const { return copies_[std::size_t(i)]; }
    const std::vector<Copy>& copies() const { return copies_; }
    /// Copies shown now.
    int shownCount() const;
    /// Hides every copy.
    void hideAll();

    /// Join and leave the renderer's draw list (RenderTracking).
    void onEnable() override;
    void onDisable() override;

  private:
    std::vector<Copy> copies_;
};

}  // namespace curbside
