#pragma once

namespace curbside {

/// The GLSL sources (OpenGL 3.3 core) of GlDevice's programs: the lit meshes (one source, two
/// programs: with TEXTURED defined they sample the material's picture; the device puts the
/// version line and that definition in front), the sun's shadow map and the interface quads.
/// What each computes, and why so on the CPU renderer, is told beside its source.
struct GlShaders {
    static const char* const kMeshVertex;
    static const char* const kMeshFragment;
    static const char* const kShadowVertex;
    static const char* const kShadowFragment;
    static const char* const kUiVertex;
    static const char* const kUiFragment;
};

}  // namespace curbside
