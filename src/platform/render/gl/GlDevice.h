#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/content/Mesh.h"
#include "platform/render/gl/GpuHandle.h"

namespace curbside {

/// The OpenGL 3.3 core backend: the one class that calls OpenGL (its shaders' sources are
/// GlShaders'; the window only makes the context). The renderer above it speaks in
/// meshes, materials, textures and passes; this keeps the programs, buffers and textures, and
/// sets and puts back the GL state each pass needs. Needs a current context (the window's).
class GlDevice {
  public:
    /// No texture: a lit mesh of its colour alone, an interface quad without a picture.
    static constexpr TextureHandle kNoTexture{};

    /// What a lit mesh is drawn with, from its material.
    struct Surface {
        Color baseColor;             ///< sRGB, as content writes it
        float metallic = 0;          ///< 0 to 1
        float smoothness = 0.3f;     ///< 0 to 1
        Color emission{0, 0, 0, 1};  ///< linear light added on top (colour times intensity)
    };
    /// One drawn copy of a mesh, as the lit and the shadow passes read it: its world matrix and
    /// its material in the terms the shader uses (linear colours, the highlight's exponent and
    /// strength), worked out once per copy on the CPU instead of once per pixel.
    struct Instance {
        float model[16];
        float diffuse[4];   ///< linear colour left after the metal's share, and alpha
        float specular[4];  ///< linear highlight colour, and the highlight's exponent
        float emission[4];  ///< linear light added, and the highlight's strength
        static Instance of(const Mat4& model, const Surface& surface);
    };
    /// The sun's shadow map as the lit passes read it.
    struct ShadowView {
        Mat4 worldToMap;         ///< world to the map (x, y, depth from 0 to 1)
        float normalOffset = 0;  ///< metres out from a face where it reads the map (a texel)
        float limit = 1;         ///< the farthest map coordinate drawn this frame
        float fadeStart = 0;     ///< metres from the camera where shadows begin to fade out
        float fadeEnd = 0;       ///< and where they are gone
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

    /// The driver's name for itself (GL_RENDERER): "llvmpipe (LLVM 15.0.6, 256 bits)".
    std::string rendererName() const;
    /// Whether the driver draws on the CPU (Mesa's llvmpipe or softpipe), known after init().
    bool drawsOnCpu() const { return onCpu_; }
    /// Multisampling of the 3D passes: `samples` per pixel (0 or 1: none; more is cut to
    /// what the driver has). The scene is drawn into a multisampled framebuffer of the
    /// window's size and resolved into the window before the interface is drawn on top.
    void setSamples(int samples);
    int samples() const { return samples_; }

    MeshHandle upload(const Mesh& mesh);
    /// An RGBA 8-bit texture (sRGB values as stored in a PNG).
    TextureHandle createRgbaTexture(int width, int height, const std::uint8_t* pixels);
    /// A material's picture: RGBA 8-bit sRGB, mipmapped, repeating past its edges.
    TextureHandle createMaterialTexture(int width, int height, const std::uint8_t* pixels);
    /// A one-channel texture (glyph coverage), all zero at first.
    TextureHandle createAlphaTexture(int width, int height);
    void updateAlphaTexture(TextureHandle id, int x, int y, int width, int height,
                            const std::uint8_t* pixels, int pitch);

    /// The side of the sun's shadow map, in texels: on the CPU renderer the pass costs with
    /// the map's size (2048 cost about 1.5 ms more a Traffic frame than 1024).
    static constexpr int kShadowMapSize = 1024;
    /// On a renderer that draws on the CPU, the lit passes hand what they have sent so far to
    /// the rasteriser threads after about this many triangles (glFlush), so that those draw
    /// it while this thread prepares the rest; otherwise they would start only when the frame
    /// is read or shown. Fewer, larger batches measured best (a Traffic frame has about 20k).
    static constexpr long long kCpuFlushTriangles = 8000;

    // The frame's passes, in order.
    /// Starts the frame's counts and takes its size and light; draws nothing yet.
    void beginFrame(int width, int height, const Lighting& lighting);
    /// Every copy the frame draws, in both passes, sent to the graphics card at once; the
    /// draws below name runs of them by their first index and count.
    void setInstances(const std::vector<Instance>& instances);
    /// The shadow map: depths seen from the sun through `worldToClip`, of the casters drawn
    /// until endShadows(), into the square of `texels` at the map's corner.
    void beginShadows(const Mat4& worldToClip, int texels);
    void drawShadowCasters(MeshHandle mesh, int first, int count);
    void endShadows();
    /// The window's framebuffer, cleared to the sky colour, which the fog fades to.
    void beginScreen();
    /// Opaque meshes lit by the sun; where the map has no caster (or `shadow` is null) the sun
    /// reaches everything.
    void beginOpaque(const Mat4& viewProjection, Vec3 cameraPosition, const ShadowView* shadow);
    /// A run of copies of one mesh, one draw call; in the lit passes `texture` is the
    /// material's picture (a material texture) or none.
    void drawInstances(MeshHandle mesh, int first, int count, TextureHandle texture = kNoTexture);
    /// After the opaque meshes: see-through ones blend over them and leave the depth alone.
    void beginTransparent();
    void beginInterface();
    /// Quads of four corners each (top left, top right, bottom right, bottom left).
    void drawUi(const std::vector<UiVertex>& quads, UiMode mode, TextureHandle texture);
    /// Puts back the state the frame changed.
    void endFrame();

    /// The frame drawn last, still in the back buffer: RGBA rows from the top.
    void readPixels(int width, int height, std::vector<std::uint8_t>& rgba);
    /// Draw calls and triangles since the frame began (beginFrame starts them at zero).
    int drawCalls() const { return drawCalls_; }
    long long triangles() const { return triangles_; }

    /// From now on, the driver's debug messages (GL_KHR_debug, in a debug context) that are
    /// errors or of high severity are kept for takeErrors(); false when the driver has none.
    /// Called before init(), so that the programs' building is watched too.
    bool collectDebugMessages();
    /// GL errors raised since the last call, then the kept debug messages, as text ("" when
    /// none): "0x0502; GL_INVALID_OPERATION in glDrawElements...".
    std::string takeErrors();

  private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int count = 0;
    };
    /// How a texture stores and reads its 8-bit pixels (OpenGL enums).
    struct TextureFormat {
        unsigned internal, channels;  ///< the stored format; the uploaded pixels' channels
        unsigned minify, magnify, wrap;
        bool mipmaps;
    };
    TextureHandle addTexture(const TextureFormat& format, int width, int height,
                             const void* pixels);
    /// What a handle the device gave out names (its id counts from 1).
    const GpuMesh& gpuMesh(MeshHandle mesh) const { return meshes_[mesh.id - 1]; }
    unsigned glTexture(TextureHandle texture) const { return textures_[texture.id - 1]; }
    /// Points the bound mesh's per-copy attributes at the run from `first`.
    void pointInstances(int first) const;

    /// A lit program and its uniforms: [0] without a picture, [1] with one.
    struct LitProgram {
        unsigned id = 0;
        int viewProjection = -1, camera = -1, sunDirection = -1, sunColor = -1, ambient = -1,
            sky = -1, fog = -1, worldToMap = -1, normalOffset = -1, shadowFade = -1,
            shadowLimit = -1;
    };
    LitProgram lit_[2];
    bool litPass_ = false;  ///< between beginOpaque() and the interface
    int litProgram_ = 0;
    TextureHandle litTexture_ = kNoTexture;
    bool onCpu_ = false;                ///< the driver draws on the CPU (drawsOnCpu)
    long long unflushedTriangles_ = 0;  ///< sent in the lit passes since the last flush
    unsigned uiProgram_ = 0, shadowProgram_ = 0;
    unsigned instanceVbo_ = 0;
    std::size_t instanceCapacity_ = 0;  ///< bytes
    unsigned shadowFbo_ = 0, shadowTexture_ = 0;
    bool shadowsDrawn_ = false;
    /// The multisampled framebuffer the 3D passes draw into (none while samples_ is 0).
    void ensureSceneTarget();
    int samples_ = 0;
    unsigned sceneFbo_ = 0, sceneColour_ = 0, sceneDepth_ = 0;
    int sceneWidth_ = 0, sceneHeight_ = 0;
    bool resolvePending_ = false;  ///< the scene target holds a frame not yet in the window
    unsigned uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
    std::size_t uiQuadCapacity_ = 0;
    int width_ = 0, height_ = 0;
    int drawCalls_ = 0;
    long long triangles_ = 0;
    Lighting lighting_;
    std::vector<GpuMesh> meshes_;
    std::vector<unsigned> textures_;
    std::string debugMessages_;  ///< filled by the driver's debug callback
    bool collectingDebug_ = false;
    // Uniform locations.
    int uShadowClip_ = -1;
    int uScreen_ = -1, uMode_ = -1, uTexture_ = -1;
};

}  // namespace curbside
