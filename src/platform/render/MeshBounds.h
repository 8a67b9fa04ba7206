#pragma once

#include "platform/base/Math.h"
#include "platform/content/Mesh.h"

namespace curbside {

/// A sphere round a mesh, in metres: what the view is tested against before drawing. Made
/// once per mesh kind in the mesh's own space, then carried to an object's place by its world
/// matrix each frame (which may scale it: a building is a unit box scaled by its transform).
class MeshBounds {
  public:
    Vec3 centre;
    float radius = 0;
    Vec3 half;  ///< half the box's size along each of the mesh's axes

    /// The sphere round the box that holds every vertex (empty mesh: a point at the origin).
    static MeshBounds of(const Mesh& mesh);
    /// The sphere round this one after `world`; a scale stretches it by its largest axis.
    MeshBounds transformed(const Mat4& world) const;
    /// The lowest and highest world y of the box after `world` (a flat plane: both the same).
    void heights(const Mat4& world, float& lowest, float& highest) const;
};

}  // namespace curbside
