#include "platform/render/gl/GlDevice.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace curbside {

namespace {

// Lit meshes: one sun, a sky-and-ground ambient, a Blinn-Phong highlight whose sharpness
// follows the smoothness and whose colour follows the metallic value, emission on top, and
// fog towards the sky colour. Works in linear light; the framebuffer encodes sRGB.
constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 model;
uniform mat4 viewProjection;
out vec3 worldPosition;
out vec3 worldNormal;
void main() {
    vec4 world = model * vec4(position, 1.0);
    worldPosition = world.xyz;
    worldNormal = transpose(inverse(mat3(model))) * normal;
    gl_Position = viewProjection * world;
}
)";

constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 worldPosition;
in vec3 worldNormal;
uniform vec3 camera;
uniform vec4 baseColor;
uniform float metallic;
uniform float smoothness;
uniform vec3 emission;
uniform vec3 sunDirection;
uniform vec3 sunColor;
uniform vec3 ambient;
uniform vec3 sky;
uniform float fogDensity;
out vec4 colour;
vec3 linear(vec3 c) { return pow(c, vec3(2.2)); }
void main() {
    vec3 n = normalize(worldNormal);
    vec3 toEye = camera - worldPosition;
    float distance = length(toEye);
    vec3 v = toEye / max(distance, 1e-4);
    if (dot(n, v) < 0.0) n = -n;  // thin parts (planes) are lit from the side they are seen
    vec3 albedo = linear(baseColor.rgb);
    float nl = max(dot(n, sunDirection), 0.0);
    vec3 h = normalize(sunDirection + v);
    float shininess = exp2(10.0 * smoothness + 1.0);
    vec3 specularColour = mix(vec3(0.04), albedo, metallic);
    float highlight = pow(max(dot(n, h), 0.0), shininess) * (shininess + 8.0) / 25.1;
    vec3 diffuse = albedo * (1.0 - metallic);
    vec3 hemisphere = mix(ambient * 0.45, ambient, n.y * 0.5 + 0.5);
    vec3 lit = (diffuse + specularColour * highlight) * sunColor * nl
             + hemisphere * (diffuse + specularColour * 0.5) + emission;
    float fog = exp(-pow(distance * fogDensity, 2.0));
    colour = vec4(mix(linear(sky), lit, fog), baseColor.a);
}
)";

// Interface quads in window pixels, written as they are (sRGB values, no conversion).
constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 tint;
uniform vec2 screen;
out vec2 texCoord;
out vec4 colour;
void main() {
    texCoord = uv;
    colour = tint;
    gl_Position = vec4(position.x / screen.x * 2.0 - 1.0, 1.0 - position.y / screen.y * 2.0, 0.0, 1.0);
}
)";

constexpr const char* kUiFragment = R"(#version 330 core
in vec2 texCoord;
in vec4 colour;
uniform int mode;
uniform sampler2D picture;
out vec4 result;
void main() {
    if (mode == 0) result = colour;
    else if (mode == 1) result = texture(picture, texCoord) * colour;
    else result = vec4(colour.rgb, colour.a * texture(picture, texCoord).r);
}
)";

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
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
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

float toLinear(float c) {
    return std::pow(c, 2.2f);
}

}  // namespace

GlDevice::GlDevice() = default;

GlDevice::~GlDevice() {
    for (auto& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    if (!textures_.empty()) glDeleteTextures(GLsizei(textures_.size()), textures_.data());
    if (uiVao_) glDeleteVertexArrays(1, &uiVao_);
    if (uiVbo_) glDeleteBuffers(1, &uiVbo_);
    if (uiIbo_) glDeleteBuffers(1, &uiIbo_);
    if (meshProgram_) glDeleteProgram(meshProgram_);
    if (uiProgram_) glDeleteProgram(uiProgram_);
}

bool GlDevice::init(std::string& error) {
    meshProgram_ = link(kMeshVertex, kMeshFragment, error);
    if (!meshProgram_) return false;
    uiProgram_ = link(kUiVertex, kUiFragment, error);
    if (!uiProgram_) return false;
    auto at = [](unsigned p, const char* name) { return glGetUniformLocation(p, name); };
    uModel_ = at(meshProgram_, "model");
    uViewProjection_ = at(meshProgram_, "viewProjection");
    uCamera_ = at(meshProgram_, "camera");
    uBase_ = at(meshProgram_, "baseColor");
    uMetallic_ = at(meshProgram_, "metallic");
    uSmooth_ = at(meshProgram_, "smoothness");
    uEmission_ = at(meshProgram_, "emission");
    uSunDir_ = at(meshProgram_, "sunDirection");
    uSunColor_ = at(meshProgram_, "sunColor");
    uAmbient_ = at(meshProgram_, "ambient");
    uSky_ = at(meshProgram_, "sky");
    uFog_ = at(meshProgram_, "fogDensity");
    uScreen_ = at(uiProgram_, "screen");
    uMode_ = at(uiProgram_, "mode");
    uTexture_ = at(uiProgram_, "picture");

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glGenBuffers(1, &uiIbo_);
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

GlDevice::MeshId GlDevice::upload(const Mesh& mesh) {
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
                          reinterpret_cast<void*>(sizeof(Vec3)));
    glBindVertexArray(0);
    m.count = int(mesh.indices.size());
    meshes_.push_back(m);
    return MeshId(meshes_.size() - 1);
}

GlDevice::TextureId GlDevice::createRgbaTexture(int width, int height, const std::uint8_t* pixels) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    textures_.push_back(t);
    return TextureId(textures_.size() - 1);
}

GlDevice::TextureId GlDevice::createAlphaTexture(int width, int height) {
    std::vector<std::uint8_t> zero(std::size_t(width) * std::size_t(height), 0);
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
    // Glyphs are drawn at their own pixel size: nearest keeps them as FreeType made them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    textures_.push_back(t);
    return TextureId(textures_.size() - 1);
}

void GlDevice::updateAlphaTexture(TextureId id, int x, int y, int width, int height,
                                  const std::uint8_t* pixels, int pitch) {
    glBindTexture(GL_TEXTURE_2D, textures_[std::size_t(id)]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void GlDevice::beginFrame(int width, int height, const Lighting& lighting) {
    width_ = width;
    height_ = height;
    lighting_ = lighting;
    drawCalls_ = 0;
    triangles_ = 0;
    glViewport(0, 0, width, height);
    glEnable(GL_FRAMEBUFFER_SRGB);
    glEnable(GL_MULTISAMPLE);
    const Color& s = lighting.skyColor;
    // The clear colour goes through the sRGB encoding too: give it in linear light.
    glClearColor(toLinear(s.r), toLinear(s.g), toLinear(s.b), 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlDevice::beginOpaque(const Mat4& viewProjection, Vec3 cameraPosition) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    // The view maps the left-handed world into OpenGL's right-handed eye space, a mirror:
    // faces wound outwards in the world arrive clockwise on screen.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glUseProgram(meshProgram_);
    glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, viewProjection.m);
    glUniform3f(uCamera_, cameraPosition.x, cameraPosition.y, cameraPosition.z);
    const Lighting& l = lighting_;
    glUniform3f(uSunDir_, l.sunDirection.x, l.sunDirection.y, l.sunDirection.z);
    glUniform3f(uSunColor_, l.sunColor.r, l.sunColor.g, l.sunColor.b);
    glUniform3f(uAmbient_, l.ambient.r, l.ambient.g, l.ambient.b);
    glUniform3f(uSky_, l.skyColor.r, l.skyColor.g, l.skyColor.b);
    glUniform1f(uFog_, l.fogDensity);
}

void GlDevice::drawMesh(MeshId mesh, const Mat4& model, const Surface& s) {
    const GpuMesh& m = meshes_[std::size_t(mesh)];
    glUniformMatrix4fv(uModel_, 1, GL_FALSE, model.m);
    glUniform4f(uBase_, s.baseColor.r, s.baseColor.g, s.baseColor.b, s.baseColor.a);
    glUniform1f(uMetallic_, s.metallic);
    glUniform1f(uSmooth_, s.smoothness);
    glUniform3f(uEmission_, s.emission.r, s.emission.g, s.emission.b);
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
    triangles_ += m.count / 3;
}

void GlDevice::beginTransparent() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
}

void GlDevice::beginInterface() {
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Interface colours are sRGB values and are blended as such, as artists pick them.
    glDisable(GL_FRAMEBUFFER_SRGB);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(uiProgram_);
    glUniform2f(uScreen_, float(width_), float(height_));
    glUniform1i(uTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao_);
}

void GlDevice::drawUi(const std::vector<UiVertex>& quads, UiMode mode, TextureId texture) {
    if (quads.empty()) return;
    std::size_t count = quads.size() / 4;
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    if (count > uiQuadCapacity_) {
        // Grows to the largest batch seen, then stays: six indices per quad, made once.
        uiQuadCapacity_ = count * 2;
        std::vector<std::uint32_t> indices;
        indices.reserve(uiQuadCapacity_ * 6);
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
    glUniform1i(uMode_, mode == UiMode::Solid ? 0 : mode == UiMode::Picture ? 1 : 2);
    if (texture != kNoTexture) glBindTexture(GL_TEXTURE_2D, textures_[std::size_t(texture)]);
    glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
    triangles_ += 2 * static_cast<long long>(count);
}

void GlDevice::endFrame() {
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    glEnable(GL_FRAMEBUFFER_SRGB);
}

void GlDevice::readPixels(int width, int height, std::vector<std::uint8_t>& rgba) {
    rgba.resize(std::size_t(width) * std::size_t(height) * 4);
    std::vector<std::uint8_t> row(std::size_t(width) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // OpenGL's rows start at the bottom; pictures start at the top.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = rgba.data() + std::size_t(y) * row.size();
        std::uint8_t* b = rgba.data() + std::size_t(height - 1 - y) * row.size();
        std::copy(a, a + row.size(), row.data());
        std::copy(b, b + row.size(), a);
        std::copy(row.data(), row.data() + row.size(), b);
    }
}

std::string GlDevice::takeErrors() {
    std::string out;
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        if (!out.empty()) out += ", ";
        char code[16];
        std::snprintf(code, sizeof code, "0x%04x", unsigned(e));
        out += code;
    }
    return out;
}

}  // namespace curbside
