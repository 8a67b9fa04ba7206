/*
 * Draws frames with OpenGL, from shader setup to reading the pixels back. After `init`, a frame
 * runs from `beginFrame` through an optional shadow pass, `beginScreen`, the opaque and
 * transparent meshes and the interface to `endFrame`. Each begin call sets the GL state its draws
 * rely on, so the order matters. `setInstances` uploads the copies, which both mesh passes then
 * draw by index through `drawInstances`; `litPass_` tells it whether to choose a program and
 * texture. Everything here needs the GL context to be current.
 */
#include "platform/render/gl/GlDevice.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <string>

#include "platform/render/gl/GlShaders.h"

namespace curbside {

namespace {

// Returns 0 on failure, with the compiler's log in `error` and the shader already deleted, so the
// caller has nothing to free.
unsigned compile(GLenum kind, const char* source, std::string& error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

unsigned link(const char* vertex, const char* fragment, std::string& error) {
    GLuint v = compile(GL_VERTEX_SHADER, vertex, error);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!f) {
        // No program owns the vertex shader yet, so it has to be deleted by hand on this path.
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader only marks it: GL frees it together with the program, so neither
    // shader needs tracking after this, whether or not the link succeeded.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("program: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Keeps errors of whatever severity and high-severity messages of whatever type. `user` is the
// `debugMessages_` string handed over by `collectDebugMessages`, and `takeErrors` empties it.
void GLAPIENTRY onDebugMessage(GLenum, GLenum type, GLuint, GLenum severity, GLsizei,
                               const GLchar* message, const void* user) {
    if (type != GL_DEBUG_TYPE_ERROR && severity != GL_DEBUG_SEVERITY_HIGH) return;
    auto* out = static_cast<std::string*>(const_cast<void*>(user));
    if (!out->empty()) *out += "; ";
    *out += message;
}

// Approximates sRGB decoding with a plain power: 0.5 becomes about 0.22, while 0 and 1 stay put.
float toLinear(float c) {
    return std::pow(c, 2.2f);
}

}  // namespace

// Attribute locations: 0 position, 1 normal (kept in the vertex buffer, unread), 2-5 the
// copy's model matrix, 6-8 its material.
constexpr unsigned kModelAttribute = 2, kMaterialAttribute = 6, kInstanceAttributes = 7;
// These follow directly on the copy attributes, which fill locations 2 to 8 (2 + 7 = 9). Another
// copy attribute means moving both, or `upload` would give the vertex data a per-copy step.
constexpr unsigned kUvAttribute = 9, kTintAttribute = 10;

// Packs one copy's matrix and material in the layout `pointInstances` describes to GL. The
// metallic value shares the base colour out between diffuse and specular: with a linear albedo of
// 0.5 and metallic 0.5, diffuse is 0.25 and specular 0.02 + 0.25 = 0.27. A full metal has no
// diffuse part.
GlDevice::Instance GlDevice::Instance::of(const Mat4& model, const Surface& s) {
    Instance i;
    std::copy(std::begin(model.m), std::end(model.m), i.model);
    Vec3 albedo{toLinear(s.baseColor.r), toLinear(s.baseColor.g), toLinear(s.baseColor.b)};
    float m = s.metallic;
    // Dielectrics reflect about 4% in their highlight; metals reflect their own colour.
    Vec3 specular = Vec3{0.04f, 0.04f, 0.04f} * (1 - m) + albedo * m;
    // Smoothness 0.5 gives 2^6 = 64, and the strength stored beside the emission is then (64 + 8)
    // / 25.1, about 2.9.
    float shininess = std::exp2(10 * s.smoothness + 1);  // 2 (rough) to 2048 (mirror)
    Vec3 diffuse = albedo * (1 - m);
    const float d[4] = {diffuse.x, diffuse.y, diffuse.z, s.baseColor.a};
    const float sp[4] = {specular.x, specular.y, specular.z, shininess};
    // The highlight's strength keeps its energy about the same as it narrows.
    const float e[4] = {s.emission.r, s.emission.g, s.emission.b, (shininess + 8) / 25.1f};
    std::copy(d, d + 4, i.diffuse);
    std::copy(sp, sp + 4, i.specular);
    std::copy(e, e + 4, i.emission);
    return i;
}

GlDevice::GlDevice() = default;

GlDevice::~GlDevice() {
    // The driver holds a pointer to `debugMessages_`, which dies with this object, so the callback
    // is taken off before the deletions below can raise a message.
    if (collectingDebug_) glDebugMessageCallback(nullptr, nullptr);
    for (auto& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    if (!textures_.empty()) glDeleteTextures(GLsizei(textures_.size()), textures_.data());
    if (uiVao_) glDeleteVertexArrays(1, &uiVao_);
    if (uiVbo_) glDeleteBuffers(1, &uiVbo_);
    if (uiIbo_) glDeleteBuffers(1, &uiIbo_);
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
    if (sceneColour_) glDeleteRenderbuffers(1, &sceneColour_);
    if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
    for (const LitProgram& p : lit_)
        if (p.id) glDeleteProgram(p.id);
    if (shadowProgram_) glDeleteProgram(shadowProgram_);
    if (uiProgram_) glDeleteProgram(uiProgram_);
}

// Stops at the first failure with the reason in `error`. What was made by then stays in the
// members, where the destructor finds and frees it.
bool GlDevice::init(std::string& error) {
    std::string name = rendererName();
    // These are Mesa's software rasterisers. The flag turns on the wait in `endShadows` and the
    // regular flushes in `drawInstances`.
    onCpu_ =
        name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos;
    // The index is the meaning: `lit_[0]` is the plain program and `lit_[1]` the textured one, and
    // `drawInstances` picks by it. The version line is part of the prefix because GLSL wants it
    // ahead of the define and the rest of the source.
    for (int textured = 0; textured < 2; ++textured) {
        std::string head =
            textured ? "#version 330 core\n#define TEXTURED\n" : "#version 330 core\n";
        LitProgram& p = lit_[textured];
        p.id = link((head + GlShaders::kMeshVertex).c_str(),
                    (head + GlShaders::kMeshFragment).c_str(), error);
        if (!p.id) return false;
        // A name the linked shader doesn't use gives -1, and GL silently ignores uniforms set
        // there, so a misspelt name shows up only in the picture.
        auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
        p.viewProjection = at("viewProjection");
        p.camera = at("camera");
        p.sunDirection = at("sunDirection");
        p.sunColor = at("sunColor");
        p.ambient = at("ambient");
        p.sky = at("sky");
        p.fog = at("fogScale");
        p.worldToMap = at("worldToMap");
        p.normalOffset = at("normalOffset");
        p.shadowFade = at("shadowFade");
        p.shadowLimit = at("shadowLimit");
        // `glUniform1i` writes to the program in use, so the program is bound first. The sampler
        // units are kept by the program and are set only here.
        glUseProgram(p.id);
        glUniform1i(at("shadowMap"), 1);  // texture unit 1: unit 0 is the pictures'
        glUniform1i(at("albedo"), 0);
    }
    glUseProgram(0);
    shadowProgram_ = link(GlShaders::kShadowVertex, GlShaders::kShadowFragment, error);
    if (!shadowProgram_) return false;
    uiProgram_ = link(GlShaders::kUiVertex, GlShaders::kUiFragment, error);
    if (!uiProgram_) return false;
    auto at = [](unsigned p, const char* name) { return glGetUniformLocation(p, name); };
    uShadowClip_ = at(shadowProgram_, "worldToClip");
    uScreen_ = at(uiProgram_, "screen");
    uMode_ = at(uiProgram_, "mode");
    uTexture_ = at(uiProgram_, "picture");

    // Only the name is made here; `setInstances` gives the buffer its storage when the first
    // copies arrive.
    glGenBuffers(1, &instanceVbo_);

    // The shadow map: depths compared in the lookup, filtered across four texels.
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // There is no colour image, and a GL 3.3 framebuffer counts as incomplete while its draw or
    // read buffer names a missing one.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04x", unsigned(status));
        error = std::string("shadow map framebuffer incomplete: ") + code;
        return false;
    }

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glGenBuffers(1, &uiIbo_);
    // The vertex array remembers the index buffer and the attribute pointers, so `drawUi` works
    // with just this array bound. The offsets take UiVertex to start with two floats, two more and
    // then four, at bytes 0, 8 and 16; reordering its fields means changing them.
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

std::string GlDevice::rendererName() const {
    const GLubyte* name = glGetString(GL_RENDERER);
    // `glGetString` returns null on failure, which a std::string can't be built from. `init` takes
    // the empty name for a renderer that isn't on the CPU.
    return name ? reinterpret_cast<const char*>(name) : "";
}

// Asking for 8 where the driver allows 4 gives 4, and 1 or less turns multisampling off. The
// second check catches a driver whose own limit is 1 or lower.
void GlDevice::setSamples(int samples) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    samples_ = samples > 1 ? std::min(samples, int(most)) : 0;
    if (samples_ <= 1) samples_ = 0;
    // Forgetting the size makes `ensureSceneTarget` allocate again even though the window is
    // unchanged; otherwise the old sample count would stay in use.
    sceneWidth_ = sceneHeight_ = 0;  // made again at the next frame
}

// Keeps one multisampled colour and depth target the size of the window. The GL names are made
// once, and a resize only replaces their storage. Colour and depth must have the same sample
// count, or the framebuffer is incomplete.
void GlDevice::ensureSceneTarget() {
    if (sceneWidth_ == width_ && sceneHeight_ == height_ && sceneFbo_) return;
    if (!sceneFbo_) {
        glGenFramebuffers(1, &sceneFbo_);
        glGenRenderbuffers(1, &sceneColour_);
        glGenRenderbuffers(1, &sceneDepth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColour_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width_, height_);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, width_,
                                     height_);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // A driver that cannot: the window's own framebuffer, without multisampling.
        std::fprintf(stderr, "renderer: no %dx multisampled framebuffer; drawing without\n",
                     samples_);
        // `beginScreen` looks at `samples_` again after this call, so this very frame already goes
        // to the window. Later frames don't retry until `setSamples` is called.
        samples_ = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    sceneWidth_ = width_;
    sceneHeight_ = height_;
}

// Records the buffers and vertex layout in the mesh's own vertex array, so a draw only has to bind
// that and aim the copy attributes. The index buffer is bound while the array is, because that
// binding is part of the array's state.
MeshHandle GlDevice::upload(const Mesh& mesh) {
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(Mesh::Vertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Mesh::Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Mesh::Vertex),
                          reinterpret_cast<void*>(offsetof(Mesh::Vertex, normal)));
    glEnableVertexAttribArray(kUvAttribute);
    glVertexAttribPointer(kUvAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(Mesh::Vertex),
                          reinterpret_cast<void*>(offsetof(Mesh::Vertex, u)));
    glEnableVertexAttribArray(kTintAttribute);
    glVertexAttribPointer(kTintAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(Mesh::Vertex),
                          reinterpret_cast<void*>(offsetof(Mesh::Vertex, color)));
    // One step of the copy attributes per drawn copy; where they point is set per draw.
    for (unsigned a = kModelAttribute; a < kModelAttribute + kInstanceAttributes; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    m.count = int(mesh.indices.size());
    meshes_.push_back(m);
    // The handle is the count after the push, so the first mesh gets 1. Entries must keep their
    // places in `meshes_` for handles to stay valid; textures are numbered the same way.
    return MeshHandle{std::uint32_t(meshes_.size())};
}

// Leaves the new texture bound on the active unit without updating `litTexture_`. Textures are
// therefore to be made outside the lit pass, or `drawInstances` may skip a bind it needs.
TextureHandle GlDevice::addTexture(const TextureFormat& f, int width, int height,
                                   const void* pixels) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // GL expects rows padded to 4 bytes by default: a one-channel row of 5 pixels would be read as
    // 8 bytes, skewing the picture and running past the data.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(f.internal), width, height, 0, f.channels,
                 GL_UNSIGNED_BYTE, pixels);
    // The smaller levels are computed from the base level, so this has to follow the upload.
    if (f.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(f.minify));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(f.magnify));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(f.wrap));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(f.wrap));
    textures_.push_back(t);
    return TextureHandle{std::uint32_t(textures_.size())};
}

TextureHandle GlDevice::createRgbaTexture(int width, int height, const std::uint8_t* pixels) {
    return addTexture({GL_RGBA8, GL_RGBA, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, false}, width,
                      height, pixels);
}

TextureHandle GlDevice::createMaterialTexture(int width, int height, const std::uint8_t* pixels) {
    // Stored as sRGB and read back as linear light, which the lighting works in.
    return addTexture(
        {GL_SRGB8_ALPHA8, GL_RGBA, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT, true}, width,
        height, pixels);
}

TextureHandle GlDevice::createAlphaTexture(int width, int height) {
    // Passing null would leave the texels undefined; zeros keep the parts that
    // `updateAlphaTexture` hasn't filled yet blank.
    std::vector<std::uint8_t> zero(std::size_t(width) * std::size_t(height), 0);
    // Glyphs are drawn at their own pixel size: nearest keeps them as FreeType made them.
    return addTexture({GL_R8, GL_RED, GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, false}, width,
                      height, zero.data());
}

// Replaces one rectangle of the texture. `pitch` is the distance between source rows in pixels,
// which equals bytes at one channel: with a width of 10 and a pitch of 64, GL skips 54 bytes after
// each row.
void GlDevice::updateAlphaTexture(TextureHandle id, int x, int y, int width, int height,
                                  const std::uint8_t* pixels, int pitch) {
    glBindTexture(GL_TEXTURE_2D, glTexture(id));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RED, GL_UNSIGNED_BYTE, pixels);
    // The row length is global GL state; left set, it would make the next `addTexture` step
    // through its pixels with this pitch.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// Only stores values and clears the counters, with no GL call. `shadowsDrawn_` isn't touched here:
// `beginShadows` sets it and `beginOpaque` uses it up.
void GlDevice::beginFrame(int width, int height, const Lighting& lighting) {
    width_ = width;
    height_ = height;
    lighting_ = lighting;
    drawCalls_ = 0;
    triangles_ = 0;
    unflushedTriangles_ = 0;
}

// Replaces the whole list of copies, so the `first` given to later draws counts from the start of
// this one. The buffer grows to twice what is needed, with room for at least 64: 100 copies make
// space for 200, and the following lists up to that size reuse it. An empty list uploads nothing.
void GlDevice::setInstances(const std::vector<Instance>& instances) {
    std::size_t bytes = instances.size() * sizeof(Instance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max<std::size_t>(bytes * 2, 64 * sizeof(Instance));
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances.data());
}

// OpenGL 3.3 has no draw call that takes a starting instance, so the start is built into the
// pointers: `first` = 3 begins three Instances into the buffer. The pointers go into the bound
// vertex array and refer to the bound array buffer, so the mesh's array must be bound beforehand.
void GlDevice::pointInstances(int first) const {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    std::size_t base = std::size_t(first) * sizeof(Instance);
    auto at = [&](std::size_t offset) { return reinterpret_cast<void*>(base + offset); };
    // A mat4 attribute takes four locations, one per column of four floats, so the columns start
    // 16 bytes apart.
    for (unsigned c = 0; c < 4; ++c)
        glVertexAttribPointer(kModelAttribute + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              at(offsetof(Instance, model) + c * 4 * sizeof(float)));
    glVertexAttribPointer(kMaterialAttribute, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          at(offsetof(Instance, diffuse)));
    glVertexAttribPointer(kMaterialAttribute + 1, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          at(offsetof(Instance, specular)));
    glVertexAttribPointer(kMaterialAttribute + 2, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          at(offsetof(Instance, emission)));
}

void GlDevice::beginShadows(const Mat4& worldToClip, int texels) {
    litPass_ = false;
    // The upper limit leaves room for the extra cleared texel, and the lower one keeps the scissor
    // below from going negative. With 512 texels, 513 are cleared along each side and drawing
    // stays within texels 1 to 510.
    texels = std::clamp(texels, 2, kShadowMapSize - 1);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, texels, texels);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Clearing obeys the depth mask, so with writes off the old map would survive the clear below.
    glDepthMask(GL_TRUE);
    // Cleared one texel beyond the square and drawn one texel inside it: the lit passes clamp
    // their reads to that ring of the farthest depth, so off the square is in the sun.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, texels + 1, texels + 1);
    glClear(GL_DEPTH_BUFFER_BIT);
    glScissor(1, 1, texels - 2, texels - 2);
    // The map keeps the faces turned away from the sun: a lit face is then compared with the
    // far side of its own mesh and never shadows itself (no acne on bodies and roofs), while
    // the faces that do keep it are in their own shade anyway. Like the camera's, the sun's
    // view looks down its own +z, a mirror into OpenGL's clip space: faces wound outwards
    // arrive clockwise, and those towards the sun are culled.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_FRONT);
    glUseProgram(shadowProgram_);
    glUniformMatrix4fv(uShadowClip_, 1, GL_FALSE, worldToClip.m);
    // Tells `beginOpaque` that the map holds a new picture; without it, everything is lit as if in
    // the sun.
    shadowsDrawn_ = true;
}

void GlDevice::drawShadowCasters(MeshHandle mesh, int first, int count) {
    // The same instanced draw as the screen's: the shadow pass's program and state make it a
    // depth-only draw into the map.
    drawInstances(mesh, first, count);
}

void GlDevice::endShadows() {
    // The scissor also limits clears, so leaving it on would confine the one in `beginScreen` to
    // the shadow square.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // llvmpipe: the screen's first draw that reads the map would wait for the map's threads
    // in a way that costs this thread more than waiting for them here (1.1 to 1.8 ms against
    // 0.5 ms, and 0.2 ms for that draw, in a Traffic frame on 13 threads). A graphics card
    // would only stall.
    if (onCpu_) glFinish();
}

void GlDevice::beginScreen() {
    // Comes before `resolvePending_` is worked out because it may set `samples_` to 0. A window
    // with no area is skipped, as there is nothing to allocate.
    if (samples_ > 0 && width_ > 0 && height_ > 0) ensureSceneTarget();
    resolvePending_ = samples_ > 0 && width_ > 0 && height_ > 0;
    glBindFramebuffer(GL_FRAMEBUFFER, resolvePending_ ? sceneFbo_ : 0);
    glViewport(0, 0, width_, height_);
    // The meshes' shader writes sRGB itself (and the interface's colours are sRGB already).
    glDisable(GL_FRAMEBUFFER_SRGB);
    glEnable(GL_MULTISAMPLE);
    // Cleared with the sRGB values as they are, since conversion on write is off. `beginOpaque`
    // hands the shader the linear form of the same colour.
    const Color& s = lighting_.skyColor;
    glClearColor(s.r, s.g, s.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Fills the uniforms of both lit programs at once, so `drawInstances` can switch between them
// without setting more. The shadow map is used only when `shadow` is given and `beginShadows` has
// run since the last call.
void GlDevice::beginOpaque(const Mat4& viewProjection, Vec3 cameraPosition,
                           const ShadowView* shadow) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    // The view maps the left-handed world into OpenGL's right-handed eye space, a mirror:
    // faces wound outwards in the world arrive clockwise on screen.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    // Back to unit 0, where the binds in `drawInstances` are meant to land; otherwise they would
    // replace the shadow map.
    glActiveTexture(GL_TEXTURE0);
    const Lighting& l = lighting_;
    for (const LitProgram& p : lit_) {
        glUseProgram(p.id);
        glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, viewProjection.m);
        glUniform3f(p.camera, cameraPosition.x, cameraPosition.y, cameraPosition.z);
        glUniform3f(p.sunDirection, l.sunDirection.x, l.sunDirection.y, l.sunDirection.z);
        glUniform3f(p.sunColor, l.sunColor.r, l.sunColor.g, l.sunColor.b);
        glUniform3f(p.ambient, l.ambient.r, l.ambient.g, l.ambient.b);
        glUniform3f(p.sky, toLinear(l.skyColor.r), toLinear(l.skyColor.g), toLinear(l.skyColor.b));
        // exp(-(distance * density)^2) as exp2(-distance^2 * scale)
        glUniform1f(p.fog, l.fogDensity * l.fogDensity * 1.442695f);
        if (shadow && shadowsDrawn_) {
            glUniformMatrix4fv(p.worldToMap, 1, GL_FALSE, shadow->worldToMap.m);
            glUniform1f(p.normalOffset, shadow->normalOffset);
            glUniform2f(p.shadowLimit, shadow->limit, shadow->limit);
            // Distances are squared ahead of time. A fade from 80 to 100 metres sends 6400 and
            // 1/3600, and an end no farther than the start sends a scale of 0 instead of dividing
            // by zero or less.
            float a = shadow->fadeStart * shadow->fadeStart, b = shadow->fadeEnd * shadow->fadeEnd;
            glUniform2f(p.shadowFade, a, b > a ? 1.0f / (b - a) : 0.0f);
        } else {
            // Every point to depth 0 of the map: nearer than anything in it, so in the sun.
            Mat4 none;
            std::fill(std::begin(none.m), std::end(none.m), 0.0f);
            glUniformMatrix4fv(p.worldToMap, 1, GL_FALSE, none.m);
            glUniform1f(p.normalOffset, 0);
            glUniform2f(p.shadowLimit, 0, 0);
            glUniform2f(p.shadowFade, 0, 0);
        }
    }
    // The remembered program and texture must match what GL has bound. The texture is forgotten
    // because uploads and interface draws bind others on this unit without noting it.
    glUseProgram(lit_[0].id);
    litProgram_ = 0;
    litTexture_ = kNoTexture;
    litPass_ = true;
    // One shadow pass serves one call: a second view needs its own `beginShadows` or gets no
    // shadows.
    shadowsDrawn_ = false;
}

// Draws `count` copies starting at `first` in the list from `setInstances`. In the lit pass it
// changes program or texture only when they differ from the last draw; in the shadow pass it
// leaves both alone, and `texture` has no effect.
void GlDevice::drawInstances(MeshHandle mesh, int first, int count, TextureHandle texture) {
    if (count <= 0) return;
    if (litPass_) {
        int program = texture == kNoTexture ? 0 : 1;
        if (program != litProgram_) {
            glUseProgram(lit_[program].id);
            litProgram_ = program;
        }
        // A plain draw leaves the last picture bound and remembered, so coming back to the same
        // picture costs no bind.
        if (texture != kNoTexture && texture != litTexture_) {
            glBindTexture(GL_TEXTURE_2D, glTexture(texture));
            litTexture_ = texture;
        }
    }
    const GpuMesh& m = gpuMesh(mesh);
    glBindVertexArray(m.vao);
    pointInstances(first);
    glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr, count);
    ++drawCalls_;
    // Widened before multiplying so that large batches don't overflow an int: 36 indices and 50
    // copies count as 12 * 50 = 600 triangles.
    long long drawn = static_cast<long long>(m.count / 3) * count;
    triangles_ += drawn;
    // The sum grows only in the lit pass on a software renderer, as the tests before it cut the
    // condition short. Flushing passes on the draws queued so far, so the rasteriser can work on
    // them while this thread issues more.
    if (litPass_ && onCpu_ && (unflushedTriangles_ += drawn) >= kCpuFlushTriangles) {
        glFlush();
        unflushedTriangles_ = 0;
    }
}

// Follows `beginOpaque` and keeps its programs and depth test, so solid meshes still hide what is
// behind them. Depth writes go off so that one see-through surface doesn't block another. Nothing
// is sorted here: blending depends on the order in which the caller draws.
void GlDevice::beginTransparent() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
}

void GlDevice::beginInterface() {
    litPass_ = false;
    if (resolvePending_) {
        // The multisampled scene averaged into the window; the interface goes on top there.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Cleared so that a second call in the same frame doesn't copy the scene over an interface
        // already drawn.
        resolvePending_ = false;
    }
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Interface colours are sRGB values and are blended as such, as artists pick them.
    glDisable(GL_FRAMEBUFFER_SRGB);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up properly: 0.5 drawn over 0 leaves 0.5,
    // where the colour factors would leave 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(uiProgram_);
    glUniform2f(uScreen_, float(width_), float(height_));
    glUniform1i(uTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao_);
}

// Expects four vertices per quad, in order round its edge, and relies on the program and vertex
// array that `beginInterface` left bound. Each call overwrites the vertex buffer from its start.
void GlDevice::drawUi(const std::vector<UiVertex>& quads, UiMode mode, TextureHandle texture) {
    if (quads.empty()) return;
    std::size_t count = quads.size() / 4;
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    if (count > uiQuadCapacity_) {
        // Grows to the largest batch seen, then stays: six indices per quad, made once.
        uiQuadCapacity_ = count * 2;
        std::vector<std::uint32_t> indices;
        indices.reserve(uiQuadCapacity_ * 6);
        // Two triangles share the diagonal from the first corner to the third: quad 1 gets 4, 5, 6
        // and 4, 6, 7.
        for (std::uint32_t q = 0; q < uiQuadCapacity_; ++q)
            indices.insert(indices.end(),
                           {q * 4, q * 4 + 1, q * 4 + 2, q * 4, q * 4 + 2, q * 4 + 3});
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiQuadCapacity_ * 4 * sizeof(UiVertex)), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(quads.size() * sizeof(UiVertex)), quads.data());
    // These numbers are what the interface shader's `mode` uniform receives, so both sides have to
    // change together.
    glUniform1i(uMode_, mode == UiMode::Solid ? 0 : mode == UiMode::Picture ? 1 : 2);
    if (texture != kNoTexture) glBindTexture(GL_TEXTURE_2D, glTexture(texture));
    glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
    triangles_ += 2 * static_cast<long long>(count);
}

void GlDevice::endFrame() {
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    // Stays on until the next `beginScreen` switches it off again.
    glEnable(GL_FRAMEBUFFER_SRGB);
}

// Reads the window's back buffer, so call it with the window's framebuffer bound, after
// `beginInterface` has resolved a multisampled scene and before the buffers are swapped, which
// leaves the back buffer undefined.
void GlDevice::readPixels(int width, int height, std::vector<std::uint8_t>& rgba) {
    rgba.resize(std::size_t(width) * std::size_t(height) * 4);
    std::vector<std::uint8_t> row(std::size_t(width) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // OpenGL's rows start at the bottom; pictures start at the top.
    for (int y = 0; y < height / 2; ++y) {
        // Rows trade places in pairs through `row`: with a height of 5, 0 swaps with 4 and 1 with
        // 3, while 2 stays where it is.
        std::uint8_t* a = rgba.data() + std::size_t(y) * row.size();
        std::uint8_t* b = rgba.data() + std::size_t(height - 1 - y) * row.size();
        std::copy(a, a + row.size(), row.data());
        std::copy(b, b + row.size(), a);
        std::copy(row.data(), row.data() + row.size(), b);
    }
}

bool GlDevice::collectDebugMessages() {
    if (!epoxy_has_gl_extension("GL_KHR_debug")) return false;
    // Synchronous output runs the callback inside the GL call that caused it, on the same thread,
    // so `debugMessages_` needs no lock.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(onDebugMessage, &debugMessages_);
    collectingDebug_ = true;
    return true;
}

// Returns and clears what has gone wrong since the last call, GL error codes first and debug
// messages after them, as in "0x0501, 0x0502; message". It is empty when there was nothing.
std::string GlDevice::takeErrors() {
    std::string out;
    // GL may hold several error flags and gives up one per call, so it is asked until none is
    // left; otherwise an old error would be reported against later work.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        if (!out.empty()) out += ", ";
        char code[16];
        std::snprintf(code, sizeof code, "0x%04x", unsigned(e));
        out += code;
    }
    if (!debugMessages_.empty()) {
        if (!out.empty()) out += "; ";
        out += debugMessages_;
        debugMessages_.clear();
    }
    return out;
}

}  // namespace curbside
