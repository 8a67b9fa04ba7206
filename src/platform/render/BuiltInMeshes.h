#pragma once

#include <string_view>

#include "platform/content/Mesh.h"

namespace curbside {

/// The mesh kinds content names in a MeshRenderer's `mesh`, made in code:
///   "box"    a unit cube centred on the object (scaled by its transform: buildings, walls);
///   "plane"  a 1 x 1 square on the ground (y = 0), facing up (roads, grass);
///   "quad"   a 1 x 1 square standing across z (z = 0), facing -z, its material's whole
///            picture on it (a puff of smoke turned to the camera);
///   "car"    a car body 1.9 m wide at the shoulders (1.68 m at the sills: the sides lean in
///            below, clear of the wheels), 4.4 m long (+z is the nose), 0.35 m below and above
///            its origin, with a sloped bonnet and boot; the cabin is a separate "box" of glass;
///   "wheel"  a cylinder of radius 0.34 m, 0.26 m wide along z (its axle), 16 sides;
///   "arrow"  a flat arrow 1 m long pointing along +z, 0.1 m thick (the guide arrow).
/// An unknown kind is drawn as a box.
class BuiltInMeshes {
  public:
    static Mesh make(std::string_view kind);
    /// Whether `kind` is one of the kinds above.
    static bool known(std::string_view kind);
};

}  // namespace curbside
