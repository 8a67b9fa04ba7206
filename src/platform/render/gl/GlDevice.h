#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/render/Mesh.h"

namespace curbside {

/// The OpenGL 3.3 core backend: the one file that calls OpenGL. The renderer above it speaks in
/// meshes, materials, textures and passes; this keeps the programs, buffers and textures, and
/// sets and puts back the GL state each pass needs. Needs a current context (the window's).
class GlDevice {
  public:
    using MeshId = int;
    using TextureId = int;
    static constexpr TextureId kNoTexture = -1;

    /// What a lit mesh is drawn with, from its material.
    struct Surface {
        Color baseColor;             ///< sRGB, as content writes it
        float metallic = 0;          ///< 0 to 1
        float smoothness = 0.3f;     ///< 0 to 1
        Color emission{0, 0, 0, 1};  ///< linear light added on top (colour times intensity)
    };
    /// The frame's light and air.
    struct Lighting {
        Vec3 sunDirection;          ///< towards the sun, world space, unit length
        Color sunColor;             ///< linear
        Color skyColor;             ///< sRGB: the clear colour and what distance fades to
        Color ambient;              ///< linear
        float fogDensity = 0.004f;  ///< per metre (exponential squared)
    };
    /// One corner of an interface quad, in window pixels (origin top left).
    struct UiVertex {
        float x, y, u, v;
        float r, g, b, a;
    };
    /// How interface quads read their texture.
    enum class UiMode { Solid, Picture, Glyphs };

    GlDevice();
    ~GlDevice();
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    /// Builds the programs; false (with `error`) when the driver refuses them.
    bool init(std::string& error);

    MeshId upload(const Mesh& mesh);
    /// An RGBA 8-bit texture (sRGB values as stored in a PNG).
    TextureId createRgbaTexture(int width, int height, const std::uint8_t* pixels);
    /// A one-channel texture (glyph coverage), all zero at first.
    TextureId createAlphaTexture(int width, int height);
    void updateAlphaTexture(TextureId id, int x, int y, int width, int height,
                            const std::uint8_t* pixels, int pitch);

    // The frame's passes, in order.
    void beginFrame(int width, int height, const Lighting& lighting);
    void beginOpaque(const Mat4& viewProjection, Vec3 cameraPosition);
    void drawMesh(MeshId mesh, const Mat4& model, const Surface& surface);
    /// After the opaque meshes: see-through ones blend over them and leave the depth alone.
    void beginTransparent();
    void beginInterface();
    /// Quads of four corners each (top left, top right, bottom right, bottom left).
    void drawUi(const std::vector<UiVertex>& quads, UiMode mode, TextureId texture);
    /// Puts back the state the frame changed.
    void endFrame();

    /// The frame drawn last, still in the back buffer: RGBA rows from the top.
    void readPixels(int width, int height, std::vector<std::uint8_t>& rgba);
    /// Draw calls and triangles since the frame began (beginFrame starts them at zero).
    int drawCalls() const { return drawCalls_; }
    long long triangles() const { return triangles_; }

    /// GL errors raised since the last call, as text ("" when none).
    std::string takeErrors();

  private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int count = 0;
    };
    unsigned meshProgram_ = 0, uiProgram_ = 0;
    unsigned uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
    std::size_t uiQuadCapacity_ = 0;
    int width_ = 0, height_ = 0;
    int drawCalls_ = 0;
    long long triangles_ = 0;
    Lighting lighting_;
    std::vector<GpuMesh> meshes_;
    std::vector<unsigned> textures_;
    // Uniform locations.
    int uModel_ = -1, uViewProjection_ = -1, uCamera_ = -1, uBase_ = -1, uMetallic_ = -1,
        uSmooth_ = -1, uEmission_ = -1, uSunDir_ = -1, uSunColor_ = -1, uAmbient_ = -1, uSky_ = -1,
        uFog_ = -1;
    int uScreen_ = -1, uMode_ = -1, uTexture_ = -1;
};

}  // namespace curbside
