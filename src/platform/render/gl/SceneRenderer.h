#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/RenderWorld.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/render/MeshBounds.h"
#include "platform/render/RenderTracking.h"
#include "platform/render/ShadowFit.h"
#include "platform/render/gl/GlDevice.h"
#include "platform/render/gl/InterfaceRenderer.h"
#include "platform/ui/CanvasElements.h"

namespace curbside {

class Button;
class Content;
class Engine;
class Material;
class MeshBatch;
class Rigidbody;
class ViewFrustum;

/// Draws the engine's frame with OpenGL: the meshes of the scene lit by one sun under a sky
/// with fog, then the interface over it (the canvas elements in hierarchy order, then the
/// immediate-mode labels). Mesh renderers, cameras and interface elements report to it as they
/// are enabled and disabled; it keeps the meshes, pictures and glyphs it has made on the
/// graphics card, from what the content decoded (it reads no file).
class SceneRenderer : public RenderWorld, public RenderTracking, public CanvasTracking {
  public:
    /// `fontFile` is the interface's font.
    explicit SceneRenderer(std::string fontFile);
    ~SceneRenderer() override;

    /// Builds the GL programs (a context must be current); false with the reason if not.
    bool init(std::string& error);

    /// The whole frame, pass by pass, into the current framebuffer of that size in pixels.
    void drawFrame(Engine& engine, int width, int height);

    /// Where the pointer is and which button it holds down, for the buttons' tints (compared,
    /// never read: either may have gone).
    void setPointerState(const Button* hovered, const Button* pressed) {
        interface_.setPointerState(hovered, pressed);
    }

    /// How the 3D scene is drawn from the next frame on: shadows or none, the far clip (and
    /// the haze with it) drawn nearer; the multisampling is the device's (GlDevice::setSamples).
    /// `renderScale` is kept here for the scene's scaled pass, which reads graphics().
    void setGraphics(const GraphicsSettings& graphics) { graphics_ = graphics; }
    const GraphicsSettings& graphics() const { return graphics_; }

    CanvasElements& canvas() { return canvas_; }
    GlDevice& device() { return device_; }
    /// Meshes drawn in the last frame (those the view culled are not counted).
    int meshesDrawn() const { return meshesDrawn_; }
    /// Draw calls and triangles the last frame sent to the graphics card, interface included.
    int drawCalls() const { return device_.drawCalls(); }
    long long triangles() const { return device_.triangles(); }

    void meshEnabled(MeshRenderer& mesh) override;
    void meshDisabled(MeshRenderer& mesh) override;
    void batchEnabled(MeshBatch& batch) override;
    void batchDisabled(MeshBatch& batch) override;
    void cameraEnabled(Camera& camera) override;
    void cameraDisabled(Camera& camera) override;
    void elementEnabled(Component& element) override { canvas_.elementEnabled(element); }
    void elementDisabled(Component& element) override { canvas_.elementDisabled(element); }

    /// Whether the last frame drew the object: its mesh, or its interface element inside the
    /// window. Kept only as pointers, never read through, so an object gone since is simply
    /// not found.
    bool drew(const GameObject& object) const;

    /// Over the finished frame, in window pixels (what covers the game: the host's screens):
    /// solid rectangles and text centred in a rectangle queue in call order, `flushOverlay`
    /// draws them. `textWidth` is one line's width in pixels at that size.
    void overlayRect(float x, float y, float w, float h, Color c) {
        interface_.overlayRect(x, y, w, h, c);
    }
    void overlayText(std::string_view s, float x, float y, float w, float h, int pixelSize,
                     Color c) {
        interface_.overlayText(s, x, y, w, h, pixelSize, c);
    }
    float textWidth(std::string_view s, int pixelSize) {
        return interface_.textWidth(s, pixelSize);
    }
    /// An interface picture over the frame (InterfaceRenderer::overlayPicture), after what was
    /// queued before it.
    void overlayPicture(const Sprite& sprite, float x, float y, float w, float h, Color c,
                        float scale);
    void flushOverlay();

  private:
    Camera* mainCamera() const;
    /// A mesh kind on the graphics card, with the sphere round it.
    struct MeshKind {
        MeshHandle mesh;
        MeshBounds bounds;
        /// Throws a shadow: all but flat meshes (the plane, road paint), which lie on what is
        /// under them.
        bool casts = true;
    };
    /// One mesh renderer as this frame draws it.
    struct Item {
        const MeshKind* kind = nullptr;
        Mat4 world;
        GlDevice::Surface surface;
        TextureHandle texture = GlDevice::kNoTexture;  ///< the material's picture
        MeshBounds bounds;                             ///< in the world
        float order = 0;     ///< within its kind: drawn from the lowest up
        bool shown = false;  ///< inside the view
        bool seeThrough = false;
        bool casts = false;  ///< into the shadow map: its kind casts and its renderer lets it
    };
    /// The frame's lists for the items being prepared: where they go and what decides it.
    struct Gather {
        Vec3 eye;
        Quat facing;      ///< the camera's rotation: copies turned to it face it
        float reach = 0;  ///< of the shadows
        float lowest = 1e30f, highest = -1e30f;  ///< of the opaque items shown within reach
    };
    /// Into the opaque or the see-through list, item `index` (shown, its kind, matrix,
    /// material and bounds worked out).
    void place(int index, Gather& g);
    /// The shown copies of the batches, as items from `first` on; returns the items' end.
    std::size_t gatherBatches(std::size_t first, const ViewFrustum& view, Gather& g,
                              const Content& content);
    /// The mesh kind on the graphics card, put there the first time it is drawn: a built-in
    /// kind made in code, or every part of a model at once from what `content` decoded when the
    /// scene loaded (a model it has not decoded is drawn as a box).
    const MeshKind& meshFor(const std::string& kind, const Content& content);
    /// A mesh on the graphics card with its bounds; flat ones (no thicker than a coat of
    /// paint) throw no shadow.
    MeshKind upload(const Mesh& mesh);
    static GlDevice::Surface surfaceOf(const Material* material);
    /// The material's picture on the graphics card, put there from its decoded pixels the
    /// first time it is drawn; none when it names none.
    TextureHandle textureOf(const Material* material);

    /// Works out every mesh's pose and bounds, which the view shows, the shadow map's box and
    /// its casters, and the order of the draws; sends the copies to the device. True when the
    /// shadow map has something to draw.
    bool prepareMeshes(const Camera& camera, const ViewFrustum& view, float aspect,
                       float stepFraction, const Content& content);
    /// Runs of `order` (indices into items_, copies first to first + size in the device's
    /// list) that share a mesh kind and a picture, one draw each.
    template <class Draw>
    void drawRuns(const std::vector<int>& order, int first, Draw draw);

    GlDevice device_;
    InterfaceRenderer interface_;
    GraphicsSettings graphics_;
    CanvasElements canvas_;
    std::vector<MeshRenderer*> meshes_;
    /// Beside each of meshes_: the physics body its object is or is under (null when none),
    /// found once as the renderer joins, so that the mesh is drawn where the body is drawn.
    std::vector<Ref<Rigidbody>> bodies_;
    std::vector<MeshBatch*> batches_;
    std::vector<Camera*> cameras_;
    std::unordered_map<std::string, MeshKind> meshIds_;
    std::unordered_map<std::string, TextureHandle> textureIds_;
    int meshesDrawn_ = 0;
    std::vector<const GameObject*> drawn_;  ///< the last frame's, cleared (not freed) per frame
    // The 3D passes' lists, refilled each frame (cleared, not freed).
    ShadowFit shadowFit_;
    GlDevice::ShadowView shadowView_;
    std::vector<Item> items_;  ///< beside meshes_, then the batches' shown copies
    std::vector<int> opaque_, seeThrough_, casters_;
    std::vector<float> nearest_;  ///< by mesh kind: metres to its nearest copy drawn this frame
    std::vector<GlDevice::Instance> instances_;
};

}  // namespace curbside
