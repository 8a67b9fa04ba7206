#include "platform/render/gl/GlShaders.h"

namespace curbside {

// Lit meshes: one sun, shadowed through the sun's map, a sky-and-ground ambient, a
// Blinn-Phong highlight whose sharpness follows the smoothness and whose colour follows the
// metallic value, emission on top, and fog towards the sky colour. Works in linear light and
// writes sRGB. On the CPU renderer every instruction here runs for each of the million pixels
// of a frame, so the material arrives worked out per copy (Instance::of), the face's normal is
// one per triangle (every mesh is flat shaded) and so are the side seen, the sun's and the
// sky's light on it (worked out at the triangle's corners), the highlight's power is
// Schlick's rational stand-in, and the sRGB encoding is a few square roots here rather than
// the framebuffer's exact curve per sample.
//
// The same source makes two programs: with TEXTURED defined, the material's picture (sRGB,
// read as linear) multiplies the base colour at each pixel; without, nothing is sampled. A
// vertex's own colour tints the diffuse colour of its triangle either way.
const char* const GlShaders::kMeshVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in mat4 model;
layout(location = 6) in vec4 diffuse;
layout(location = 7) in vec4 specular;
layout(location = 8) in vec4 emission;
layout(location = 9) in vec2 uv;
layout(location = 10) in vec3 tint;
uniform mat4 viewProjection;
uniform mat4 worldToMap;
uniform float normalOffset;
uniform vec3 camera;
uniform vec3 sunDirection;
uniform vec3 sunColor;
uniform vec3 ambient;
out vec3 fromCamera;
out vec3 mapPosition;
flat out vec3 vNormal;
flat out vec3 vSunlit;
flat out vec3 vHemisphere;
flat out vec4 vDiffuse;
flat out vec4 vSpecular;
flat out vec4 vEmission;
#ifdef TEXTURED
out vec2 vUv;
#endif
void main() {
    vec4 world = model * vec4(position, 1.0);
    fromCamera = world.xyz - camera;  // small numbers near the camera: steady slopes
    // The normal turns by the cofactors of the model matrix (the inverse transpose but for
    // its determinant), right under any scale.
    vec3 c0 = model[0].xyz, c1 = model[1].xyz, c2 = model[2].xyz;
    vNormal = normalize(mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1)) * normal);
    // The map is read a texel out from the face, so that a face never meets its own depth
    // (thin parts like a brake light would stripe) and a texel's size does not matter.
    mapPosition = (worldToMap * vec4(world.xyz + vNormal * normalOffset, 1.0)).xyz;
    // What depends on the face alone, once per corner instead of once per pixel: the side
    // seen (thin parts: planes are seen from either; a flat face is seen from one side all
    // over, so its first corner's answer is every pixel's), the sun on it and the sky's light.
    vec3 n = dot(vNormal, fromCamera) > 0.0 ? -vNormal : vNormal;
    vNormal = n;
    vSunlit = sunColor * max(dot(n, sunDirection), 0.0);
    vHemisphere = ambient * (0.725 + 0.275 * n.y);  // the ground's half as bright as the sky
    vDiffuse = vec4(diffuse.rgb * tint, diffuse.a);
    vSpecular = specular;
#ifdef TEXTURED
    vUv = uv;
#endif
    vEmission = emission;
    gl_Position = viewProjection * world;
}
)";

const char* const GlShaders::kMeshFragment = R"(
in vec3 fromCamera;
in vec3 mapPosition;
flat in vec3 vNormal;
flat in vec3 vSunlit;
flat in vec3 vHemisphere;
flat in vec4 vDiffuse;
flat in vec4 vSpecular;
flat in vec4 vEmission;
uniform vec3 sunDirection;
uniform vec3 sky;
uniform float fogScale;
uniform sampler2DShadow shadowMap;
uniform vec2 shadowFade;
uniform vec2 shadowLimit;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D albedo;
#endif
out vec4 colour;
// Linear light to sRGB, within half an 8-bit step of the exact curve.
vec3 encode(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    vec3 s1 = sqrt(c), s2 = sqrt(s1), s3 = sqrt(s2);
    vec3 curve = 0.585122381 * s1 + 0.783140355 * s2 - 0.368262736 * s3;
    return mix(curve, c * 12.92, lessThan(c, vec3(0.0031308)));
}
void main() {
    vec3 n = vNormal;
#ifdef TEXTURED
    vec4 base = vDiffuse * texture(albedo, vUv);
#else
    vec4 base = vDiffuse;
#endif
    float d2 = dot(fromCamera, fromCamera);
    vec3 v = fromCamera * -inversesqrt(max(d2, 1e-8));
    // Percentage-closer filtering: the map's four nearest depths compared, blended by
    // distance, so that a shadow's edge ramps over one texel.
    // Off the part of the map drawn this frame, its cleared edge: in the sun.
    vec2 at = clamp(mapPosition.xy, vec2(0.0), shadowLimit);
    float far = clamp((d2 - shadowFade.x) * shadowFade.y, 0.0, 1.0);
    float shade = texture(shadowMap, vec3(at, min(mapPosition.z, 1.0)));
    vec3 h = normalize(sunDirection + v);
    float nh = max(dot(n, h), 0.0);
    float highlight = nh / (vSpecular.w - vSpecular.w * nh + nh) * vEmission.w;  // ~ nh^exponent
    vec3 lit = (base.rgb + vSpecular.rgb * highlight) * vSunlit * mix(shade, 1.0, far)
             + vHemisphere * (base.rgb + vSpecular.rgb * 0.5) + vEmission.rgb;
    colour = vec4(encode(mix(sky, lit, exp2(-d2 * fogScale))), base.a);
}
)";

// The shadow map: depth only, seen from the sun.
const char* const GlShaders::kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 2) in mat4 model;
uniform mat4 worldToClip;
void main() {
    gl_Position = worldToClip * (model * vec4(position, 1.0));
}
)";

const char* const GlShaders::kShadowFragment = R"(#version 330 core
void main() {}
)";

// Interface quads in window pixels, written as they are (sRGB values, no conversion).
const char* const GlShaders::kUiVertex = R"(#version 330 core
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

const char* const GlShaders::kUiFragment = R"(#version 330 core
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

}  // namespace curbside
