#pragma once

#include <compare>
#include <cstdint>

namespace curbside {

/// A name for something GlDevice keeps on the graphics card, as bgfx's and sokol's handles
/// are: a small struct round an id, one type per kind of thing, so that a mesh passed where a
/// texture (or a count) belongs does not compile. The default value, id 0, names nothing and
/// orders before every handle the device gives out (1, 2, ... in the order it made them).
template <class Kind>
struct GpuHandle {
    std::uint32_t id = 0;

    constexpr bool valid() const { return id != 0; }
    friend constexpr bool operator==(GpuHandle, GpuHandle) = default;
    friend constexpr auto operator<=>(GpuHandle, GpuHandle) = default;
};

/// A mesh's vertex and index buffers (GlDevice::upload).
using MeshHandle = GpuHandle<struct GpuMeshKind>;
/// A texture: a picture, the glyph atlas (GlDevice::create...Texture).
using TextureHandle = GpuHandle<struct GpuTextureKind>;

}  // namespace curbside
