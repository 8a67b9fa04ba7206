// The graphics card's handles: a mesh, a texture and a count are different types to the
// device, so that arguments passed in the wrong places do not compile.
#include "platform/render/gl/GpuHandle.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "platform/render/gl/GlDevice.h"

namespace curbside {
namespace {

template <class... Args>
constexpr bool drawsWith =
    std::is_invocable_v<decltype(&GlDevice::drawInstances), GlDevice&, Args...>;
template <class... Args>
constexpr bool castsWith =
    std::is_invocable_v<decltype(&GlDevice::drawShadowCasters), GlDevice&, Args...>;
template <class... Args>
constexpr bool drawsUiWith = std::is_invocable_v<decltype(&GlDevice::drawUi), GlDevice&, Args...>;
using UiQuads = const std::vector<GlDevice::UiVertex>&;

TEST(GpuHandleTest, AMeshATextureAndACountCannotTakeEachOthersPlaces) {
    static_assert(drawsWith<MeshHandle, int, int, TextureHandle>);
    static_assert(!drawsWith<TextureHandle, int, int, MeshHandle>, "mesh and texture swapped");
    static_assert(!drawsWith<int, MeshHandle, int, TextureHandle>, "a count for the mesh");
    static_assert(!drawsWith<MeshHandle, int, int, int>, "a count for the texture");
    static_assert(castsWith<MeshHandle, int, int>);
    static_assert(!castsWith<TextureHandle, int, int>, "a texture for the mesh");
    static_assert(drawsUiWith<UiQuads, GlDevice::UiMode, TextureHandle>);
    static_assert(!drawsUiWith<UiQuads, GlDevice::UiMode, MeshHandle>, "a mesh for the picture");
    static_assert(!std::is_convertible_v<int, MeshHandle> &&
                  !std::is_convertible_v<TextureHandle, MeshHandle>);

    // No texture is the default, named nothing, and sorts before every texture made, as the
    // renderer's draw order expects (untextured copies of a kind first).
    EXPECT_FALSE(GlDevice::kNoTexture.valid());
    EXPECT_EQ(TextureHandle{}, GlDevice::kNoTexture);
    EXPECT_TRUE((TextureHandle{1}).valid());
    EXPECT_LT(GlDevice::kNoTexture, TextureHandle{1});
    EXPECT_LT(TextureHandle{1}, TextureHandle{2});
}

}  // namespace
}  // namespace curbside
