#include "engine/render/gl_renderer.h"

#include "engine/render/gl.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/ads_draw.h"
#include "engine/render/gl_util.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/surface_textures.h"
#include "engine/picture/picture.h"


#ifdef __EMSCRIPTEN__
#include <emscripten.h>
// The page's WebGL names itself "WebKit WebGL" whatever draws it; the unmasked name says
// whether that is a software rasteriser (SwiftShader in a browser without a GPU).
EM_JS(int, zk_page_draws_in_software, (), {
    try {
        var ext = GLctx.getExtension('WEBGL_debug_renderer_info');
        var name = String(ext ? GLctx.getParameter(ext.UNMASKED_RENDERER_WEBGL) : GLctx.getParameter(GLctx.RENDERER));
        return /SwiftShader|llvmpipe|softpipe|Software/i.test(name) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
#endif

namespace zk {

namespace {

// Lit per vertex: the faces are flat, so a vertex's light is its face's, and a software
// rasteriser pays per pixel. Fog goes by view depth, exact at every pixel however large the
// triangle (the ground is one quad). The object's pose and colour come per instance, so every
// moving object of one shape is one draw; the static batch is one instance of the identity.
// What both looks' mesh shaders take: the vertex, the instance, the view and the sun, and where
// a vertex lands, which way it faces, and its colour with the instance's tint on its tinted parts.
const char* kMeshInputs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormalMat;
layout(location = 10) in vec4 iTint;
uniform mat4 uViewProj;
uniform mat4 uView;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
vec4 WorldPosition() { return iModel * vec4(aPos, 1.0); }
vec3 WorldNormal() { return normalize(iNormalMat * aNormal); }
vec3 BaseColour() { return aColor.rgb * mix(vec3(1.0), iTint.rgb, aColor.a); }
// A see-through instance (a ghost car) carries its opacity as a negative fourth tint value.
float SeeThrough() { return iTint.a < 0.0 ? -iTint.a : 1.0; }
)";

// Follows ZK_GLSL_HEADER and kMeshInputs.
const char* kMeshVS = R"(
out vec3 vLit;
out float vDepth;
out float vAlpha;
void main() {
    vec4 w = WorldPosition();
    vAlpha = SeeThrough();
    vec3 n = WorldNormal();
    vec3 base = BaseColour();
    vLit = base * (uAmbient + uLightColor * max(dot(n, -uLightDir), 0.0));
    vDepth = (uView * w).z;
    gl_Position = uViewProj * w;
}
)";

const char* kMeshFS = ZK_GLSL_HEADER R"(
in vec3 vLit;
in float vDepth;
in float vAlpha;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
    fragColor = vec4(mix(vLit, uFogColor, clamp(vDepth * uFog.x + uFog.y, 0.0, 1.0)), vAlpha);
}
)";

// Takes positions in pixels from the top left, y down, and flips them into clip space: on a screen
// 800 wide, x = 200 gives -0.5, and y = 0 gives 1, the top edge.
const char* kUiVS = ZK_GLSL_HEADER R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// One program serves two kinds of texture. With uAlphaTex set, the red channel is coverage that
// scales the vertex alpha, as the font atlas has a single channel; otherwise the texture's colour
// multiplies the vertex colour.
const char* kUiFS = ZK_GLSL_HEADER R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uAlphaTex;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUV);
    fragColor = uAlphaTex != 0 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

// The UI's large rectangles of one colour: the vertex colour alone (what the atlas's white block
// gives the program above), with no texture read per pixel.
const char* kUiSolidFS = ZK_GLSL_HEADER R"(
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// Puffs and trails: soft-edged from their corner coordinates, no texture needed.
const char* kFxVS = ZK_GLSL_HEADER R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Full strength up to 0.5 from the centre, half at 0.75 and nothing from 1 on. The corners of a
// -1..1 quad lie at 1.41, so such a quad shows as a disc.
const char* kFxFS = ZK_GLSL_HEADER R"(
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.5, 1.0, length(vUV))));
}
)";

// The richer look (Medium and High). Light still comes per vertex, split into what the sky gives
// (a soft ambient, brighter on faces turned up) and what the sun gives, which the shadow map
// then masks per pixel. The pattern of the face's surface comes from a layer of one texture
// array, laid on by the face's own axis (object space for a moving object, so a crate's planks
// stay on it). The shadow coordinates are linear in the world, so they are exact per vertex.
// Follows ZK_GLSL_HEADER and kMeshInputs.
const char* kLitVS = R"(
layout(location = 11) in float aSurface;
uniform mat4 uShadowMat;
uniform vec4 uSurfaceScale[9];
out vec3 vAmbient;
out vec3 vSun;
out vec3 vUV;
out vec3 vShadow;
out float vDepth;
out float vAlpha;
void main() {
    vec4 w = WorldPosition();
    vAlpha = SeeThrough();
    vec3 n = WorldNormal();
    vec3 base = BaseColour();
    vAmbient = base * uAmbient * (0.82 + 0.3 * n.y);
    vSun = base * uLightColor * max(dot(n, -uLightDir), 0.0);
    float surface = (aColor.a > 0.5 && iTint.a > 0.5) ? iTint.a : aSurface;
    int layer = int(surface + 0.5);
    vec3 lp = aPos * vec3(length(iModel[0].xyz), length(iModel[1].xyz), length(iModel[2].xyz));
    vec3 an = abs(aNormal);
    vec2 uv = an.y > max(an.x, an.z) ? lp.xz : (an.x > an.z ? lp.zy : lp.xy);
    vec4 sc = uSurfaceScale[clamp(layer, 0, 8)];
    vUV = vec3(uv * sc.xy + sc.zw, float(layer));
    vShadow = (uShadowMat * w).xyz;
    vDepth = (uView * w).z;
    gl_Position = uViewProj * w;
}
)";

const char* kLitFS = R"(
#ifdef GL_ES
precision mediump sampler2DArray;
precision highp sampler2DShadow;
#endif
in vec3 vAmbient;
in vec3 vSun;
in vec3 vUV;
in vec3 vShadow;
in float vDepth;
in float vAlpha;
uniform sampler2DArray uSurfaces;
uniform sampler2DShadow uShadowMap;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform vec2 uShadowFade;
uniform float uShadowTexel;
out vec4 fragColor;
void main() {
    vec3 tex = texture(uSurfaces, vUV).rgb * 1.25;
    // Beyond the shadow's reach (by view depth) and at its square's edges, the sun shines.
    vec2 edge = abs(vShadow.xy - 0.5) * 2.0;
    float fade = max(clamp(vDepth * uShadowFade.x + uShadowFade.y, 0.0, 1.0),
                     smoothstep(0.85, 1.0, max(edge.x, edge.y)));
    // One level, no derivatives: the cheapest look into a depth texture on a software
    // rasteriser, and no branch round it (a branch saves nothing there).
#if SHADOW_TAPS > 1
    float d = uShadowTexel * 0.75;
    float sun = 0.25 * (textureLod(uShadowMap, vShadow + vec3(-d, -d, 0.0), 0.0) + textureLod(uShadowMap, vShadow + vec3(d, -d, 0.0), 0.0) +
                        textureLod(uShadowMap, vShadow + vec3(-d, d, 0.0), 0.0) + textureLod(uShadowMap, vShadow + vec3(d, d, 0.0), 0.0));
#else
    float sun = textureLod(uShadowMap, vShadow, 0.0);
#endif
    sun = mix(sun, 1.0, fade);
    vec3 lit = (vAmbient + vSun * sun) * tex;
    fragColor = vec4(mix(lit, uFogColor, clamp(vDepth * uFog.x + uFog.y, 0.0, 1.0)), vAlpha);
}
)";

// Depth only, from the sun, for the shadow map.
const char* kDepthVS = ZK_GLSL_HEADER R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in mat4 iModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (iModel * vec4(aPos, 1.0)); }
)";
const char* kDepthFS = ZK_GLSL_HEADER R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The sky: one triangle over the screen at the far plane, drawn after the solid scene so that
// only the pixels nothing covers pay for it. From the haze (the fog's colour) at the horizon to
// the sky's colour overhead, a sun disc with a glow round it.
const char* kSkyVS = ZK_GLSL_HEADER R"(
uniform mat4 uInvViewProj;
out vec4 vFar;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vFar = uInvViewProj * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";
const char* kSkyFS = ZK_GLSL_HEADER R"(
in vec4 vFar;
uniform vec3 uEye;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uSun;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec3 d = normalize(vFar.xyz / vFar.w - uEye);
    float up = d.y;
    vec3 sky = mix(uHorizon, uZenith, smoothstep(0.0, 0.42, up));
    sky = mix(sky, uZenith * 0.82, smoothstep(0.45, 1.0, up));
    sky = mix(sky, uHorizon * 0.93, smoothstep(0.0, -0.2, up));
    // Powers of the sun's closeness by squaring, cheaper than pow on a software rasteriser.
    float s = max(dot(d, uSun), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s64 = s16 * s16 * s16 * s16;
    sky += uSunColor * (0.22 * s8 * s2 + 0.3 * s64 * s16 * s8 + smoothstep(0.9990, 0.9994, s));
    fragColor = vec4(sky, 1.0);
}
)";

// Smoothed edges where the context has no multisampling: the scene drawn into a texture, then
// each pixel whose neighbours' brightness differs much blended along the edge it lies on (the
// edge runs across the brightness gradient), from two looks half a pixel either way.
const char* kEdgeVS = ZK_GLSL_HEADER R"(
out vec2 vUV;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vUV = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";
const char* kEdgeFS = ZK_GLSL_HEADER R"(
in vec2 vUV;
uniform sampler2D uScene;
uniform vec2 uTexel;
out vec4 fragColor;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec3 c = textureLod(uScene, vUV, 0.0).rgb;
    float n = Luma(textureLod(uScene, vUV + vec2(0.0, uTexel.y), 0.0).rgb);
    float s = Luma(textureLod(uScene, vUV - vec2(0.0, uTexel.y), 0.0).rgb);
    float e = Luma(textureLod(uScene, vUV + vec2(uTexel.x, 0.0), 0.0).rgb);
    float w = Luma(textureLod(uScene, vUV - vec2(uTexel.x, 0.0), 0.0).rgb);
    float m = Luma(c);
    float lo = min(m, min(min(n, s), min(e, w))), hi = max(m, max(max(n, s), max(e, w)));
    vec2 along = vec2(-(n - s), e - w);
    float len = length(along);
    vec2 step = len > 1e-4 ? along / len * uTexel : vec2(0.0);
    vec3 blurred = 0.5 * (textureLod(uScene, vUV + step * 0.5, 0.0).rgb + textureLod(uScene, vUV - step * 0.5, 0.0).rgb);
    float edge = clamp((hi - lo - 0.04) * 6.0, 0.0, 1.0);
    fragColor = vec4(mix(c, blurred, edge), 1.0);
}
)";

// Where the view looks from when the scene has no camera: above and behind the origin.
constexpr Vector3 kDefaultEye{0.0f, 14.0f, -28.0f};

void SetupMeshAttributes() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, r)));
    glEnableVertexAttribArray(11);
    glVertexAttribPointer(11, 1, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, surface)));
}

// Points the per-instance attributes at the instances that start `firstByte` into the buffer
// bound to GL_ARRAY_BUFFER. Without a base-instance draw (GL 3.3, GLES 3.0, WebGL2) this is
// how a draw starts partway into the buffer.
void PointInstanceAttributes(size_t firstByte) {
    constexpr auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
    auto at = [&](size_t offset) { return reinterpret_cast<void*>(firstByte + offset); };
    // A mat4 attribute takes four locations, one per column: 3 to 6, with the columns 16 bytes
    // apart.
    for (GLuint col = 0; col < 4; ++col)
        glVertexAttribPointer(3 + col, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(MeshInstance, model) + col * sizeof(glm::vec4)));
    // The mat3 takes locations 7 to 9, its columns packed 12 bytes apart.
    for (GLuint col = 0; col < 3; ++col)
        glVertexAttribPointer(7 + col, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(MeshInstance, normal) + col * sizeof(glm::vec3)));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, tint)));
}

// A divisor of 1 moves these attributes on once per instance instead of once per vertex. The
// vertex array and the instance buffer must be bound first.
void SetupInstanceAttributes() {
    for (GLuint a = 3; a <= 10; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    PointInstanceAttributes(0);
}

}  // namespace

// Builds a left-handed view along +z with clip depth from -1 to 1, as OpenGL expects by default.
// The view matrix is the inverse of the camera's pose, and normalising the rotation keeps a
// non-unit quaternion from adding scale to it.
ViewSetup MakeView(Vector3 position, Quaternion rotation, float fieldOfView, float aspect, float nearClip,
                   float farClip) {
    ViewSetup v;
    glm::mat4 pose = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(glm::normalize(rotation));
    v.view = glm::inverse(pose);
    // A near plane at zero, or a far plane no further than the near one, would break the
    // projection, so both are pushed apart: near 0 and far 0 become 0.01 and 0.02.
    nearClip = std::max(nearClip, 0.01f);
    farClip = std::max(farClip, nearClip + 0.01f);
    fieldOfView = Clamp(fieldOfView, 1.0f, 179.0f);
    v.projection = glm::perspectiveLH_NO(glm::radians(fieldOfView), std::max(aspect, 0.01f), nearClip, farClip);
    return v;
}

// A point is in view when x, y and z each lie between -w and w after the matrix, so each plane is
// row 3 plus or minus another row, with its normal pointing inwards. The planes are not
// normalised, so they give the side a point is on but not its true distance.
Frustum MakeFrustum(const glm::mat4& m) {
    // GLM indexes by column first, so a row is gathered across the four columns.
    auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    Frustum f;
    f.planes[0] = row(3) + row(0);
    f.planes[1] = row(3) - row(0);
    f.planes[2] = row(3) + row(1);
    f.planes[3] = row(3) - row(1);
    f.planes[4] = row(3) + row(2);
    f.planes[5] = row(3) - row(2);
    return f;
}

// Rejects a box only when it lies wholly outside one plane. A box near a corner of the frustum can
// pass though none of it shows, which costs a draw but does not lose an object.
bool BoxVisible(const Frustum& f, const Bounds& b) {
    for (const glm::vec4& p : f.planes) {
        // The corner furthest along the plane's normal.
        Vector3 v(p.x > 0 ? b.max.x : b.min.x, p.y > 0 ? b.max.y : b.min.y, p.z > 0 ? b.max.z : b.min.z);
        if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0.0f) return false;
    }
    return true;
}

Bounds TransformBounds(const Bounds& b, const glm::mat4& m) {
    // The centre moves with the matrix; each half-extent of the result is the sum of the
    // box's half-extents along the matrix's columns: the same box the eight corners span,
    // for a ninth of the work (it is done for every moving object every frame).
    const Vector3 centre = b.Center(), half = b.Size() * 0.5f;
    const Vector3 c(m * glm::vec4(centre, 1.0f));
    Vector3 e(0.0f);
    // Half-extents (1, 2, 3) turned 90 degrees about y come out as (3, 2, 1). The absolute values
    // stop negative matrix entries from shrinking the box.
    for (int col = 0; col < 3; ++col) e += glm::abs(Vector3(m[col])) * half[col];
    return Bounds{c - e, c + e};
}

bool CellsBackwards(Vector3 forward) {
    return std::fabs(forward.x) >= std::fabs(forward.z) ? forward.x < 0.0f : forward.z < 0.0f;
}

// defaults_ supplies the look whenever the scene has no RenderSettings.
GlRenderer::GlRenderer() : defaults_(std::make_unique<RenderSettings>()) {}
// The GL context must still be current here, since Shutdown deletes GL objects.
GlRenderer::~GlRenderer() { Shutdown(); }

// Builds a program the first time it is needed; a program that does not build is reported once
// and that part of the picture left out. True when `program` was built by this call.
static bool BuildOnce(GLuint& program, bool& failed, const char* vs, const char* fs, const char* whatFails) {
    if (program || failed) return false;
    std::string error;
    program = CompileProgram(vs, fs, &error);
    if (program) return true;
    failed = true;
    Debug::LogError(std::string(whatFails) + error);
    return false;
}

bool GlRenderer::UseMeshProgram() {
    std::string vs;
    if (!meshProgram_ && !meshProgramFailed_) vs.append(ZK_GLSL_HEADER).append(kMeshInputs).append(kMeshVS);
    if (BuildOnce(meshProgram_, meshProgramFailed_, vs.c_str(), kMeshFS,
                  "The 3D scene will not show: its shaders do not build: ")) {
        uViewProj_ = glGetUniformLocation(meshProgram_, "uViewProj");
        uLightDir_ = glGetUniformLocation(meshProgram_, "uLightDir");
        uLightColor_ = glGetUniformLocation(meshProgram_, "uLightColor");
        uAmbient_ = glGetUniformLocation(meshProgram_, "uAmbient");
        uView_ = glGetUniformLocation(meshProgram_, "uView");
        uFogColor_ = glGetUniformLocation(meshProgram_, "uFogColor");
        uFog_ = glGetUniformLocation(meshProgram_, "uFog");
    }
    if (!meshProgram_) return false;
    glUseProgram(meshProgram_);
    return true;
}

bool GlRenderer::UseFxProgram() {
    if (BuildOnce(fxProgram_, fxProgramFailed_, kFxVS, kFxFS,
                  "Particles and trails will not show: their shaders do not build: "))
        uFxViewProj_ = glGetUniformLocation(fxProgram_, "uViewProj");
    if (!fxProgram_) return false;
    glUseProgram(fxProgram_);
    return true;
}

namespace {
// The settings of the richer levels.
struct QualityLook {
    int shadowSize;       // texels along the shadow map's side
    float shadowReach;    // metres of the view the shadow map covers
    int samples;          // per pixel, at most, where the context offers it cheaply
    bool trilinear;       // the surfaces' levels blended (else the nearest level)
    int shadowTaps;       // looks into the shadow map per pixel, each blending four texels
};
QualityLook LookOf(RenderQuality q) {
    if (q == RenderQuality::High) return {2048, 110.0f, 4, true, 4};
    return {1024, 64.0f, 4, false, 1};
}
constexpr int kSurfaceSize = 128;
}  // namespace

bool GlRenderer::UseLitProgram(RenderQuality q) {
    LitProgram& p = lit_[q == RenderQuality::High ? 1 : 0];
    if (!p.program && !p.failed) {
        std::string vs(ZK_GLSL_HEADER), fs(ZK_GLSL_HEADER);
        vs.append(kMeshInputs).append(kLitVS);
        fs.append(LookOf(q).shadowTaps > 1 ? "#define SHADOW_TAPS 4\n" : "#define SHADOW_TAPS 1\n");
        fs.append(kLitFS);
        std::string error;
        p.program = CompileProgram(vs.c_str(), fs.c_str(), &error);
        if (!p.program) {
            p.failed = true;
            Debug::LogError("Shadows and surfaces will not show: their shaders do not build: " + error);
        } else {
            const GLuint g = p.program;
            p.viewProj = glGetUniformLocation(g, "uViewProj");
            p.view = glGetUniformLocation(g, "uView");
            p.lightDir = glGetUniformLocation(g, "uLightDir");
            p.lightColor = glGetUniformLocation(g, "uLightColor");
            p.ambient = glGetUniformLocation(g, "uAmbient");
            p.fogColor = glGetUniformLocation(g, "uFogColor");
            p.fog = glGetUniformLocation(g, "uFog");
            p.shadowMat = glGetUniformLocation(g, "uShadowMat");
            p.shadowFade = glGetUniformLocation(g, "uShadowFade");
            p.shadowTexel = glGetUniformLocation(g, "uShadowTexel");
            p.surfaces = glGetUniformLocation(g, "uSurfaces");
            p.shadowMap = glGetUniformLocation(g, "uShadowMap");
            p.surfaceScale = glGetUniformLocation(g, "uSurfaceScale");
            glUseProgram(g);
            glUniform1i(p.surfaces, 0);
            glUniform1i(p.shadowMap, 1);
            float scale[9 * 4];
            for (int i = 0; i < 9; ++i) {
                const SurfaceMapping m = MappingOf(static_cast<Surface>(i));
                scale[i * 4 + 0] = 1.0f / m.metresU;
                scale[i * 4 + 1] = 1.0f / m.metresV;
                scale[i * 4 + 2] = m.offsetU;
                scale[i * 4 + 3] = m.offsetV;
            }
            glUniform4fv(p.surfaceScale, 9, scale);
        }
    }
    if (!p.program) return false;
    glUseProgram(p.program);
    return true;
}

void GlRenderer::EnsureSurfaceTextures() {
    if (surfaceTexture_) return;
    static_assert(static_cast<int>(Surface::Count) == 9, "one layer per surface, as the shader's table holds");
    glGenTextures(1, &surfaceTexture_);
    glBindTexture(GL_TEXTURE_2D_ARRAY, surfaceTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int levels = 0;
    for (int s = kSurfaceSize; s >= 1; s /= 2) ++levels;
    const int layers = static_cast<int>(Surface::Count);
    for (int l = 0, size = kSurfaceSize; l < levels; ++l, size /= 2)
        glTexImage3D(GL_TEXTURE_2D_ARRAY, l, GL_RGBA8, size, size, layers, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The smaller levels made here, not by glGenerateMipmap (see the font's).
    for (int layer = 0; layer < layers; ++layer) {
        std::vector<std::uint8_t> level = MakeSurfaceLayer(static_cast<Surface>(layer), kSurfaceSize);
        for (int l = 0, size = kSurfaceSize; l < levels; ++l, size /= 2) {
            glTexSubImage3D(GL_TEXTURE_2D_ARRAY, l, 0, 0, layer, size, size, 1, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
            if (size > 1) level = HalveRgba(level, size);
        }
    }
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

bool GlRenderer::BeginMultisampled(int width, int height, RenderQuality q) {
    if (maxSamples_ < 0) {
        GLint n = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &n);
        maxSamples_ = n;
        // A software rasteriser offers multisampling but pays for every sample on the CPU
        // (four samples take a frame from 8 to 40 ms on llvmpipe): there it is left out.
        const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const std::string renderer = name ? name : "";
        for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader", "swrast"})
            if (renderer.find(soft) != std::string::npos) maxSamples_ = 0;
#ifdef __EMSCRIPTEN__
        if (zk_page_draws_in_software()) maxSamples_ = 0;
#endif
    }
    const int samples = std::min(LookOf(q).samples, maxSamples_);
    if (samples < 2 || msaaFailed_) return false;
    if (!msaaFbo_ || width != msaaWidth_ || height != msaaHeight_ || samples != msaaSamples_) {
        if (!msaaFbo_) {
            glGenFramebuffers(1, &msaaFbo_);
            glGenRenderbuffers(1, &msaaColor_);
            glGenRenderbuffers(1, &msaaDepth_);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // Said once; the frames are drawn without it from then on.
            Debug::LogWarning("Edges will not be smoothed: the context cannot draw multisampled here");
            msaaFailed_ = true;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return false;
        }
        msaaWidth_ = width;
        msaaHeight_ = height;
        msaaSamples_ = samples;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
    counters_.antialiasSamples = msaaSamples_;
    return true;
}

namespace {
// A depth texture of `size` squared that compares, for a shadow map, and its framebuffer.
bool MakeShadowTarget(GLuint& texture, GLuint& fbo, int size, GLuint restore) {
    if (!texture) {
        glGenTextures(1, &texture);
        glGenFramebuffers(1, &fbo);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    // Sixteen bits: half the bytes of 24 for each frame's copy, each caster drawn and each look
    // on a software rasteriser, and over the few hundred metres the sun's view spans still
    // finer than a centimetre (the polygon offset scales with it).
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    SetLinearClamp();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, restore);
    return complete;
}
}  // namespace

bool GlRenderer::BeginEdgePass(int width, int height) {
    if (edgeFailed_) return false;
    if (!edgeProgram_) {
        std::string error;
        edgeProgram_ = CompileProgram(kEdgeVS, kEdgeFS, &error);
        if (!edgeProgram_) {
            edgeFailed_ = true;
            Debug::LogError("Edges will not be smoothed: their shaders do not build: " + error);
            return false;
        }
        uEdgeScene_ = glGetUniformLocation(edgeProgram_, "uScene");
        uEdgeTexel_ = glGetUniformLocation(edgeProgram_, "uTexel");
        if (!skyVao_) glGenVertexArrays(1, &skyVao_);
    }
    if (!edgeFbo_ || width != edgeWidth_ || height != edgeHeight_) {
        if (!edgeFbo_) {
            glGenFramebuffers(1, &edgeFbo_);
            glGenTextures(1, &edgeColor_);
            glGenRenderbuffers(1, &edgeDepth_);
        }
        glBindTexture(GL_TEXTURE_2D, edgeColor_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        SetLinearClamp();
        glBindRenderbuffer(GL_RENDERBUFFER, edgeDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, edgeFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, edgeColor_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, edgeDepth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Debug::LogWarning("Edges will not be smoothed: the context cannot draw into a texture here");
            edgeFailed_ = true;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return false;
        }
        edgeWidth_ = width;
        edgeHeight_ = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, edgeFbo_);
    return true;
}

void GlRenderer::FinishEdgePass(int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(edgeProgram_);
    glUniform1i(uEdgeScene_, 0);
    glUniform2f(uEdgeTexel_, 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, edgeColor_);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    counters_.drawCalls++;
}

bool GlRenderer::PrepareShadows(const RenderRegistry& reg, const ViewSetup& v, Vector3 sun, RenderQuality q,
                                glm::mat4& shadowMat) {
    const QualityLook look = LookOf(q);
    if (!depthProgram_ && !depthProgramFailed_) {
        std::string error;
        depthProgram_ = CompileProgram(kDepthVS, kDepthFS, &error);
        if (!depthProgram_) {
            depthProgramFailed_ = true;
            Debug::LogError("Shadows will not show: their shaders do not build: " + error);
        } else {
            uDepthViewProj_ = glGetUniformLocation(depthProgram_, "uViewProj");
        }
    }
    if (!depthProgram_) return false;
    if (shadowSize_ != look.shadowSize) {
        if (!MakeShadowTarget(shadowTexture_, shadowFbo_, look.shadowSize, sceneTarget_) ||
            !MakeShadowTarget(staticShadowTexture_, staticShadowFbo_, look.shadowSize, sceneTarget_)) {
            Debug::LogWarning("Shadows will not show: the context cannot draw into a depth texture");
            depthProgramFailed_ = true;
            glDeleteProgram(depthProgram_);
            depthProgram_ = 0;
            return false;
        }
        shadowSize_ = look.shadowSize;
        staticShadowKey_ = glm::vec4(std::numeric_limits<float>::quiet_NaN());
    }

    // The near part of the view, out to the shadow's reach, in a sphere round its corners: a
    // square of the sphere's size turns with the view without changing its texel size. Its
    // centre goes in steps of an eighth of the square (the square a step larger all round, so
    // the sphere stays inside), so that what stands still is drawn into the shadow map only
    // when the view has moved a step: the frames between copy it and add what moves.
    const glm::mat4 inv = glm::inverse(v.projection * v.view);
    const float reach = std::max(look.shadowReach, 1.0f);
    const float farNdc = v.projection[2][2] + v.projection[3][2] / reach;
    glm::vec3 corners[8];
    glm::vec3 centre(0.0f);
    for (int i = 0; i < 8; ++i) {
        glm::vec4 c = inv * glm::vec4((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? std::min(farNdc, 1.0f) : -1.0f, 1.0f);
        corners[i] = glm::vec3(c) / c.w;
        centre += corners[i] / 8.0f;
    }
    float sphere = 1.0f;
    for (const glm::vec3& c : corners) sphere = std::max(sphere, glm::length(c - centre));
    sphere = std::ceil(sphere / 4.0f) * 4.0f;
    const float step = sphere / 8.0f;
    const float radius = sphere + 1.5f * step;
    const glm::vec3 f = sun;
    const glm::vec3 upRef = std::fabs(f.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    const glm::vec3 r = glm::normalize(glm::cross(upRef, f));
    const glm::vec3 u = glm::cross(f, r);
    glm::vec3 lc(glm::dot(centre, r), glm::dot(centre, u), glm::dot(centre, f));
    lc = glm::floor(lc / step) * step;
    // Casters up to 150 m towards the sun from the sphere still shade it (a tall building).
    const float depthNear = lc.z - radius - 150.0f, depthFar = lc.z + radius;
    glm::mat4 light(1.0f);
    // Rows of the world-to-clip map, as columns of a column-major matrix.
    for (int c = 0; c < 3; ++c) {
        light[c][0] = r[c] / radius;
        light[c][1] = u[c] / radius;
        light[c][2] = 2.0f * f[c] / (depthFar - depthNear);
    }
    light[3][0] = -lc.x / radius;
    light[3][1] = -lc.y / radius;
    light[3][2] = -2.0f * depthNear / (depthFar - depthNear) - 1.0f;
    const glm::mat4 bias(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1.0f);
    shadowMat = bias * light;

    glViewport(0, 0, shadowSize_, shadowSize_);
    glDepthMask(GL_TRUE);
    glUseProgram(depthProgram_);
    glUniformMatrix4fv(uDepthViewProj_, 1, GL_FALSE, glm::value_ptr(light));
    // Both sides: the thin window bands and wings cast too; the offset keeps lit faces clear
    // of their own shadow.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    const Frustum frustum = MakeFrustum(light);
    const int before = counters_.drawCalls;
    const glm::vec4 key(lc.x + 1e3f * f.x, lc.y + 1e3f * f.y, lc.z + 1e3f * f.z, radius + static_cast<float>(bakedVersion_));
    if (!(key == staticShadowKey_)) {
        staticShadowKey_ = key;
        counters_.staticShadowRedraws++;
        glBindFramebuffer(GL_FRAMEBUFFER, staticShadowFbo_);
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawStaticChunks(frustum, true);
    }
    // What moves goes over a copy of what stands still; with nothing moving near, the still
    // one serves as it is.
    if (GatherMoving(reg, frustum, false)) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, staticShadowFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_);
        glBlitFramebuffer(0, 0, shadowSize_, shadowSize_, 0, 0, shadowSize_, shadowSize_, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glBindVertexArray(shapeVao_);
        DrawGathered(true);
        activeShadowTexture_ = shadowTexture_;
    } else {
        activeShadowTexture_ = staticShadowTexture_;
    }
    counters_.shadowCalls += counters_.drawCalls - before;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget_);
    return true;
}

void GlRenderer::DrawSky(const ViewSetup& v, const RenderSettings& look, Vector3 sun) {
    if (!skyProgram_ && !skyProgramFailed_) {
        std::string error;
        skyProgram_ = CompileProgram(kSkyVS, kSkyFS, &error);
        if (!skyProgram_) {
            skyProgramFailed_ = true;
            Debug::LogError("The sky's gradient will not show: its shaders do not build: " + error);
        } else {
            uSkyInvViewProj_ = glGetUniformLocation(skyProgram_, "uInvViewProj");
            uSkyEye_ = glGetUniformLocation(skyProgram_, "uEye");
            uSkyZenith_ = glGetUniformLocation(skyProgram_, "uZenith");
            uSkyHorizon_ = glGetUniformLocation(skyProgram_, "uHorizon");
            uSkySun_ = glGetUniformLocation(skyProgram_, "uSun");
            uSkySunColor_ = glGetUniformLocation(skyProgram_, "uSunColor");
            if (!skyVao_) glGenVertexArrays(1, &skyVao_);
        }
    }
    if (!skyProgram_) return;
    glUseProgram(skyProgram_);
    const glm::mat4 inv = glm::inverse(v.projection * v.view);
    const glm::vec3 eye(glm::inverse(v.view)[3]);
    glUniformMatrix4fv(uSkyInvViewProj_, 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(uSkyEye_, 1, glm::value_ptr(eye));
    glUniform3f(uSkyZenith_, look.skyColor.r, look.skyColor.g, look.skyColor.b);
    // Without fog the horizon is the sky's own colour, a little paler.
    const Color h = look.fog ? look.fogColor
                             : Color(glm::mix(look.skyColor.r, 1.0f, 0.2f), glm::mix(look.skyColor.g, 1.0f, 0.2f),
                                     glm::mix(look.skyColor.b, 1.0f, 0.2f), 1.0f);
    glUniform3f(uSkyHorizon_, h.r, h.g, h.b);
    const glm::vec3 toSun = -sun;
    glUniform3fv(uSkySun_, 1, glm::value_ptr(toSun));
    glUniform3f(uSkySunColor_, look.lightColor.r, look.lightColor.g, look.lightColor.b * 0.85f);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    counters_.drawCalls++;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
}

bool GlRenderer::UseUiSolidProgram() {
    if (BuildOnce(uiSolidProgram_, uiSolidProgramFailed_, kUiVS, kUiSolidFS,
                  "Large UI rectangles are drawn the slow way: their shaders do not build: "))
        uUiSolidScreen_ = glGetUniformLocation(uiSolidProgram_, "uScreen");
    if (!uiSolidProgram_) return false;
    glUseProgram(uiSolidProgram_);
    return true;
}

bool GlRenderer::Init(std::string* error) {
    // The UI's programs are the ones every screen draws with. The 3D scene's and the effects'
    // are built the first time a frame has something for them (UseMeshProgram, UseFxProgram):
    // the main menu has neither, and on a software renderer each program built stays in the
    // driver's memory and costs start-up time.
    meshProgram_ = fxProgram_ = uiSolidProgram_ = 0;
    meshProgramFailed_ = fxProgramFailed_ = uiSolidProgramFailed_ = false;
    uiProgram_ = CompileProgram(kUiVS, kUiFS, error);
    if (!uiProgram_) return false;
    uUiScreen_ = glGetUniformLocation(uiProgram_, "uScreen");
    uUiTex_ = glGetUniformLocation(uiProgram_, "uTex");
    uUiAlphaTex_ = glGetUniformLocation(uiProgram_, "uAlphaTex");
    // Its program for large rectangles of one colour too: every screen has some (a panel, the
    // fade a level opens with), and made here it is not made in a level's first frame. A
    // driver that cannot build it draws them with the textured one.
    UseUiSolidProgram();
    glUseProgram(0);

    // Every shape once, in one buffer; the moving objects of one shape are one instanced
    // draw. Each shape's indices are made to count from the start of the buffer here, as a
    // browser's GL has no draw that adds a base vertex.
    MeshData all;
    shapes_.clear();
    shapeBounds_.clear();
    ranges_.clear();
    for (int s = 0; s < static_cast<int>(MeshShape::Count); ++s) {
        shapes_.push_back(BuildShape(static_cast<MeshShape>(s)));
        const MeshData& m = shapes_.back();
        shapeBounds_.push_back(m.ComputeBounds());
        const auto base = static_cast<std::uint32_t>(all.vertices.size());
        ranges_.push_back(ShapeRange{static_cast<std::uint32_t>(all.indices.size()),
                                     static_cast<std::uint32_t>(m.indices.size())});
        all.vertices.insert(all.vertices.end(), m.vertices.begin(), m.vertices.end());
        for (std::uint32_t i : m.indices) all.indices.push_back(base + i);
    }
    glGenVertexArrays(1, &shapeVao_);
    glBindVertexArray(shapeVao_);
    glGenBuffers(1, &shapeVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, shapeVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.vertices.size() * sizeof(MeshVertex)),
                 all.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &shapeIbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, shapeIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.indices.size() * sizeof(std::uint32_t)),
                 all.indices.data(), GL_STATIC_DRAW);
    SetupMeshAttributes();
    glGenBuffers(1, &instanceVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    SetupInstanceAttributes();

    glGenVertexArrays(1, &staticVao_);
    glBindVertexArray(staticVao_);
    glGenBuffers(1, &staticVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, staticVbo_);
    glGenBuffers(1, &staticIbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, staticIbo_);
    SetupMeshAttributes();
    // The baked vertices are in world space with their colours in: one plain instance.
    const MeshInstance plain{glm::mat4(1.0f), glm::mat3(1.0f), glm::vec4(1.0f)};
    glGenBuffers(1, &plainInstanceVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, plainInstanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof plain, &plain, GL_STATIC_DRAW);
    SetupInstanceAttributes();

    glGenVertexArrays(1, &uiVao_);
    glBindVertexArray(uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glGenBuffers(1, &uiIbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, r)));
    glGenVertexArrays(1, &fxVao_);
    glBindVertexArray(fxVao_);
    glGenBuffers(1, &fxVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, fxVbo_);
    glGenBuffers(1, &fxIbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fxIbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FxVertex),
                          reinterpret_cast<void*>(offsetof(FxVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FxVertex), reinterpret_cast<void*>(offsetof(FxVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(FxVertex),
                          reinterpret_cast<void*>(offsetof(FxVertex, r)));
    glBindVertexArray(0);
    fxVertices_.reserve(8192);
    fxIndices_.reserve(12288);

    std::string fontError;
    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (!font_.Load(kDefaultFontPath, 48.0f, &fontError)) {
        // The game still runs and draws its widgets on one white texel; only the words are
        // missing.
        if (error) *error = fontError;
        const std::uint8_t white = 255;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    } else {
        // The smaller levels are made here rather than by glGenerateMipmap, which on the software
        // renderer compiles a blit shader for the one call and keeps it (3.6 MiB of the game's
        // heap at the menu on llvmpipe). The pixels are not needed once on the GPU.
        int w = font_.atlasWidth(), h = font_.atlasHeight();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, font_.atlas().data());
        std::vector<std::uint8_t> level;
        for (int l = 1; w > 1 || h > 1; ++l) {
            level = HalveCoverage(l == 1 ? font_.atlas() : level, w, h);
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            glTexImage2D(GL_TEXTURE_2D, l, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, level.data());
        }
        font_.ReleaseAtlas();
        SetLinearClamp(GL_LINEAR_MIPMAP_LINEAR);
    }
    ready_ = true;
    return true;
}

void GlRenderer::Shutdown() {
    if (!ready_) return;
    ready_ = false;
    for (unsigned int* program : {&meshProgram_, &uiProgram_, &fxProgram_, &uiSolidProgram_, &lit_[0].program,
                                  &lit_[1].program, &depthProgram_, &skyProgram_, &edgeProgram_}) {
        if (*program) glDeleteProgram(*program);
        *program = 0;
    }
    lit_[0] = lit_[1] = LitProgram{};
    depthProgramFailed_ = skyProgramFailed_ = msaaFailed_ = edgeFailed_ = false;
    if (edgeColor_) glDeleteTextures(1, &edgeColor_);
    if (edgeFbo_) glDeleteFramebuffers(1, &edgeFbo_);
    if (edgeDepth_) glDeleteRenderbuffers(1, &edgeDepth_);
    edgeColor_ = edgeFbo_ = edgeDepth_ = 0;
    edgeWidth_ = edgeHeight_ = 0;
    for (GLuint* t : {&surfaceTexture_, &shadowTexture_, &staticShadowTexture_})
        if (*t) glDeleteTextures(1, t);
    surfaceTexture_ = shadowTexture_ = staticShadowTexture_ = activeShadowTexture_ = 0;
    for (GLuint* f : {&shadowFbo_, &staticShadowFbo_, &msaaFbo_})
        if (*f) glDeleteFramebuffers(1, f);
    shadowFbo_ = staticShadowFbo_ = msaaFbo_ = 0;
    for (GLuint* r : {&msaaColor_, &msaaDepth_})
        if (*r) glDeleteRenderbuffers(1, r);
    msaaColor_ = msaaDepth_ = 0;
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    skyVao_ = 0;
    shadowSize_ = msaaWidth_ = msaaHeight_ = msaaSamples_ = 0;
    maxSamples_ = -1;
    for (GLuint* vao : {&shapeVao_, &staticVao_, &uiVao_, &fxVao_}) glDeleteVertexArrays(1, vao);
    for (GLuint* b : {&shapeVbo_, &shapeIbo_, &staticVbo_, &staticIbo_, &uiVbo_, &uiIbo_, &fxVbo_, &fxIbo_,
                     &instanceVbo_, &plainInstanceVbo_})
        glDeleteBuffers(1, b);
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
    for (auto& [name, rev] : textureRevision_) glDeleteTextures(1, &name);
    textureRevision_.clear();
}

void GlRenderer::RebuildStatic(World& world) {
    RenderRegistry& reg = world.GetSystem<RenderRegistry>();
    constexpr float kCell = 48.0f;
    struct Item {
        const MeshRenderer* m;
        glm::mat4 model;
        Bounds bounds;
        bool large;
    };
    std::map<std::pair<int, int>, std::vector<Item>> cells;
    std::vector<Item> large;
    counters_.bakedMeshes = 0;
    for (const MeshSlot& slot : reg.slots()) {
        if (!slot.baked) continue;
        const MeshRenderer* m = slot.renderer;
        auto s = static_cast<size_t>(m->shape);
        if (s >= shapes_.size() || shapes_[s].indices.empty()) continue;
        // Folded away (a wing at scale 0): nothing to bake.
        if (std::fabs(glm::determinant(glm::mat3(slot.model))) < 1e-12f) continue;
        counters_.bakedMeshes++;
        Item it{m, slot.model, {}, false};
        it.bounds = TransformBounds(shapeBounds_[s], it.model);
        // A pose or size that is not a number (a broken scene value) draws nothing.
        const Vector3 c = it.bounds.Center();
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) continue;
        Vector3 size = it.bounds.Size();
        it.large = std::max(size.x, size.z) > 2.0f * kCell;
        if (it.large) {
            large.push_back(it);
        } else {
            auto cell = [](float v) { return static_cast<int>(std::floor(Clamp(v / kCell, -1e6f, 1e6f))); };
            cells[{cell(c.x), cell(c.z)}].push_back(it);
        }
    }
    staticMesh_.Clear();
    chunks_.clear();
    auto bake = [&](const std::vector<Item>& items) {
        StaticChunk chunk;
        chunk.firstIndex = static_cast<std::uint32_t>(staticMesh_.indices.size());
        chunk.bounds = items.front().bounds;
        for (const Item& it : items) {
            AppendBaked(staticMesh_, shapes_[static_cast<size_t>(it.m->shape)], it.model, it.m->color, it.m->surface);
            chunk.bounds.min = glm::min(chunk.bounds.min, it.bounds.min);
            chunk.bounds.max = glm::max(chunk.bounds.max, it.bounds.max);
        }
        chunk.count = static_cast<std::uint32_t>(staticMesh_.indices.size()) - chunk.firstIndex;
        chunks_.push_back(chunk);
    };
    for (const auto& [key, items] : cells) bake(items);
    for (const Item& it : large) {
        bake({it});
        chunks_.back().large = true;
    }
    glBindVertexArray(staticVao_);
    glBindBuffer(GL_ARRAY_BUFFER, staticVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staticMesh_.vertices.size() * sizeof(MeshVertex)),
                 staticMesh_.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, staticIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(staticMesh_.indices.size() * sizeof(std::uint32_t)),
                 staticMesh_.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    staticIndexCount_ = static_cast<std::uint32_t>(staticMesh_.indices.size());
    bakedVersion_ = reg.staticVersion();
    counters_.staticRebuilds++;
}

void GlRenderer::DrawScene(World& world, const ViewSetup& v, bool withSky) {
    const RenderRegistry& reg = world.GetSystem<RenderRegistry>();
    const RenderSettings& look = reg.settings() ? *reg.settings() : *defaults_;
    const RenderQuality quality = counters_.quality;
    const bool rich = quality != RenderQuality::Low;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    Vector3 sun = Normalized(look.lightDirection);
    if (sun == Vector3(0.0f)) sun = Vector3(0.0f, -1.0f, 0.0f);
    const bool anyMoving = std::any_of(reg.slots().begin(), reg.slots().end(),
                                       [](const MeshSlot& slot) { return !slot.baked; });
    const bool anything = staticIndexCount_ > 0 || anyMoving;
    glm::mat4 shadowMat(0.0f);
    // The shadow pass first: it draws into its own target, and the scene's is bound again after.
    const bool shadows = rich && anything && UseLitProgram(quality) && PrepareShadows(reg, v, sun, quality, shadowMat);
    if (shadows) glViewport(0, 0, sceneWidth_, sceneHeight_);
    if (!anything || !(rich ? UseLitProgram(quality) : UseMeshProgram())) {
        if (rich && withSky) DrawSky(v, look, sun);
        DrawEffects(v);
        return;
    }
    const glm::mat4 viewProj = v.projection * v.view;
    // The fog fraction is depth * x + y: 0 at fogStart, 1 at fogEnd.
    glm::vec2 fog(0.0f);
    if (look.fog && look.fogEnd > look.fogStart) {
        const float k = 1.0f / (look.fogEnd - look.fogStart);
        fog = glm::vec2(k, -look.fogStart * k);
    }
    if (rich) {
        const LitProgram& p = lit_[quality == RenderQuality::High ? 1 : 0];
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(p.view, 1, GL_FALSE, glm::value_ptr(v.view));
        glUniform3fv(p.lightDir, 1, glm::value_ptr(sun));
        glUniform3f(p.lightColor, look.lightColor.r, look.lightColor.g, look.lightColor.b);
        glUniform3f(p.ambient, look.ambientColor.r, look.ambientColor.g, look.ambientColor.b);
        glUniform3f(p.fogColor, look.fogColor.r, look.fogColor.g, look.fogColor.b);
        glUniform2f(p.fog, fog.x, fog.y);
        glUniformMatrix4fv(p.shadowMat, 1, GL_FALSE, glm::value_ptr(shadowMat));
        // Without a shadow map every pixel is past the shadow's reach.
        const float reach = LookOf(quality).shadowReach;
        if (shadows)
            glUniform2f(p.shadowFade, 1.0f / (0.2f * reach), -0.8f / 0.2f);
        else
            glUniform2f(p.shadowFade, 0.0f, 1.0f);
        glUniform1f(p.shadowTexel, shadowSize_ > 0 ? 1.0f / static_cast<float>(shadowSize_) : 0.0f);
        EnsureSurfaceTextures();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D_ARRAY, surfaceTexture_);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER,
                        LookOf(quality).trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, activeShadowTexture_);
        glActiveTexture(GL_TEXTURE0);
    } else {
        glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(uView_, 1, GL_FALSE, glm::value_ptr(v.view));
        glUniform3fv(uLightDir_, 1, glm::value_ptr(sun));
        glUniform3f(uLightColor_, look.lightColor.r, look.lightColor.g, look.lightColor.b);
        glUniform3f(uAmbient_, look.ambientColor.r, look.ambientColor.g, look.ambientColor.b);
        glUniform3f(uFogColor_, look.fogColor.r, look.fogColor.g, look.fogColor.b);
        glUniform2f(uFog_, fog.x, fog.y);
    }

    // The game's axes are left-handed: a triangle that turns out of the surface shows clockwise.
    glFrontFace(GL_CW);
    const Frustum frustum = MakeFrustum(viewProj);
    // Nearest first, so that the depth test spares the pixels behind: what moves (the player's
    // car fills much of the view's lower middle), then what stands still from near to far,
    // the ground and the far country last.
    const Vector3 ahead(glm::inverse(v.view)[2]);
    DrawMoving(reg, frustum, false);
    DrawStaticChunks(frustum, false, &ahead);
    // See-through objects (a ghost car) over everything solid, hiding nothing behind them.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawMoving(reg, frustum, true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);
    glBindVertexArray(0);
    if (rich && withSky) DrawSky(v, look, sun);
    DrawEffects(v);
}

void GlRenderer::DrawStaticChunks(const Frustum& frustum, bool shadowCasters, const Vector3* forward) {
    if (staticIndexCount_ == 0) return;
    glBindVertexArray(staticVao_);
    // Neighbouring visible pieces go in one call, whichever way the pieces are walked.
    std::uint32_t runFirst = 0, runCount = 0;
    auto flush = [&] {
        if (runCount == 0) return;
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(runCount), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<uintptr_t>(runFirst) * sizeof(std::uint32_t)), 1);
        counters_.drawCalls++;
        runCount = 0;
    };
    auto add = [&](const StaticChunk& c) {
        // The ground and the far country cast nothing worth a shadow map's texels.
        if ((shadowCasters && c.large) || !BoxVisible(frustum, c.bounds)) return;
        if (!shadowCasters) counters_.staticChunksDrawn++;
        if (runCount > 0 && runFirst + runCount == c.firstIndex) {
            runCount += c.count;
        } else if (runCount > 0 && c.firstIndex + c.count == runFirst) {
            runFirst = c.firstIndex;
            runCount += c.count;
        } else {
            flush();
            runFirst = c.firstIndex;
            runCount = c.count;
        }
    };
    // The cells first, then the large pieces (baked after them) in their order.
    size_t cells = 0;
    while (cells < chunks_.size() && !chunks_[cells].large) ++cells;
    if (forward && CellsBackwards(*forward)) {
        for (size_t i = cells; i-- > 0;) add(chunks_[i]);
    } else {
        for (size_t i = 0; i < cells; ++i) add(chunks_[i]);
    }
    for (size_t i = cells; i < chunks_.size(); ++i) add(chunks_[i]);
    flush();
}

bool GlRenderer::GatherMoving(const RenderRegistry& reg, const Frustum& frustum, bool seeThrough) {
    // Each object in view becomes an instance of its shape; mirrored ones (a negative scale)
    // wind the other way and go in a draw of their own. A count per group, then each instance
    // into its group's place: grouped in two passes, in the order the objects came.
    const size_t groups = ranges_.size() * 2;
    groupCount_.assign(groups + 1, 0);
    looseInstances_.clear();
    looseGroups_.clear();
    for (const MeshSlot& slot : reg.slots()) {
        if (slot.baked || (slot.renderer->color.a < 1.0f) != seeThrough) continue;
        const auto s = static_cast<size_t>(slot.renderer->shape);
        if (s >= ranges_.size() || ranges_[s].count == 0) continue;
        const glm::mat4& model = slot.model;
        if (!BoxVisible(frustum, TransformBounds(shapeBounds_[s], model))) continue;
        const glm::mat3 linear(model);
        const float det = glm::determinant(linear);
        // A folded wing (scale 0) has nothing to show.
        if (!(std::fabs(det) >= 1e-12f)) continue;
        const Color& c = slot.renderer->color;
        // The fourth value is the surface the renderer gives its coloured parts (0: their own),
        // or, for a see-through one, its opacity as a negative number (it keeps its own surfaces).
        const float fourth = seeThrough ? -std::max(c.a, 0.0f) : static_cast<float>(slot.renderer->surface);
        looseInstances_.push_back(MeshInstance{model, glm::transpose(glm::inverse(linear)), glm::vec4(c.r, c.g, c.b, fourth)});
        const auto group = static_cast<std::uint16_t>(s * 2 + (det < 0.0f ? 1 : 0));
        looseGroups_.push_back(group);
        groupCount_[group + 1]++;
    }
    if (looseInstances_.empty()) return false;
    for (size_t g = 1; g <= groups; ++g) groupCount_[g] += groupCount_[g - 1];  // now each group's start
    instances_.resize(looseInstances_.size());
    groupFill_.assign(groupCount_.begin(), groupCount_.end() - 1);
    for (size_t i = 0; i < looseInstances_.size(); ++i) instances_[groupFill_[looseGroups_[i]]++] = looseInstances_[i];

    glBindVertexArray(shapeVao_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const size_t bytes = instances_.size() * sizeof(MeshInstance);
    // A fresh store each time, so the driver need not wait for the last draw that read it.
    instanceCapacity_ = std::max({instanceCapacity_, bytes, size_t{64} * sizeof(MeshInstance)});
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
    return true;
}

void GlRenderer::DrawGathered(bool shadowPass) {
    const size_t groups = ranges_.size() * 2;
    for (size_t g = 0; g < groups; ++g) {
        const std::uint32_t first = groupCount_[g], count = groupCount_[g + 1] - first;
        if (count == 0) continue;
        const ShapeRange& r = ranges_[g / 2];
        glFrontFace(g % 2 ? GL_CCW : GL_CW);
        PointInstanceAttributes(first * sizeof(MeshInstance));
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<uintptr_t>(r.firstIndex) * sizeof(std::uint32_t)),
                                static_cast<GLsizei>(count));
        counters_.drawCalls++;
        if (shadowPass) continue;
        counters_.instancedCalls++;
        counters_.dynamicMeshes += static_cast<int>(count);
    }
}

void GlRenderer::DrawMoving(const RenderRegistry& reg, const Frustum& frustum, bool seeThrough) {
    if (GatherMoving(reg, frustum, seeThrough)) DrawGathered(false);
}

void GlRenderer::DrawEffects(const ViewSetup& v) {
    fxVertices_.clear();
    fxIndices_.clear();
    effects_.Build(v.view, fxVertices_, fxIndices_);
    if (fxIndices_.empty()) return;
    // Over the solid scene, hidden by what stands in front, never hiding each other.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    if (!UseFxProgram()) {
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        return;
    }
    const glm::mat4 viewProj = v.projection * v.view;
    glUniformMatrix4fv(uFxViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
    glBindVertexArray(fxVao_);
    const size_t vbytes = fxVertices_.size() * sizeof(FxVertex);
    const size_t ibytes = fxIndices_.size() * sizeof(std::uint32_t);
    glBindBuffer(GL_ARRAY_BUFFER, fxVbo_);
    if (vbytes > fxVboCapacity_) {
        fxVboCapacity_ = std::max(vbytes * 2, size_t{1} << 16);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(fxVboCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), fxVertices_.data());
    if (ibytes > fxIboCapacity_) {
        fxIboCapacity_ = std::max(ibytes * 2, size_t{1} << 16);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(fxIboCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), fxIndices_.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(fxIndices_.size()), GL_UNSIGNED_INT, nullptr);
    counters_.drawCalls++;
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

unsigned int GlRenderer::TextureFor(const Texture* t) {
    if (!t) return fontTexture_;
    GLuint name = t->rendererHandle;
    auto it = textureRevision_.find(name);
    if (name != 0 && it != textureRevision_.end() && it->second == t->revision) return name;
    if (t->width <= 0 || t->height <= 0 ||
        t->pixels.size() < static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4)
        return fontTexture_;
    if (name == 0 || it == textureRevision_.end()) {
        glGenTextures(1, &name);
        t->rendererHandle = name;
    }
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels.data());
    SetLinearClamp();
    textureRevision_[name] = t->revision;
    return name;
}

void GlRenderer::DrawUi(World& world, int width, int height) {
    ui_.Begin(width, height, &font_);
    DrawCanvases(world, ui_);
    DrawAdPanels(world, ui_);
    counters_.uiVertices = ui_.vertices().size();
    if (ui_.indices().empty()) return;

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(uiProgram_);
    glUniform2f(uUiScreen_, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(uUiTex_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao_);

    const size_t vbytes = ui_.vertices().size() * sizeof(UiVertex);
    const size_t ibytes = ui_.indices().size() * sizeof(std::uint32_t);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    if (vbytes > uiVboCapacity_) {
        uiVboCapacity_ = std::max(vbytes * 2, size_t{1} << 16);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVboCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), ui_.vertices().data());
    if (ibytes > uiIboCapacity_) {
        uiIboCapacity_ = std::max(ibytes * 2, size_t{1} << 16);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiIboCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), ui_.indices().data());

    bool solidOn = false;  // the solid program in use (else the textured one)
    for (const UiRun& run : ui_.runs()) {
        if (run.count == 0) continue;
        if (run.solid && !solidOn && UseUiSolidProgram()) {
            solidOn = true;
            glUniform2f(uUiSolidScreen_, static_cast<float>(width), static_cast<float>(height));
        } else if (!run.solid && solidOn) {
            solidOn = false;
            glUseProgram(uiProgram_);
        }
        if (!solidOn) {
            GLuint tex = TextureFor(run.texture);
            glBindTexture(GL_TEXTURE_2D, tex);
            glUniform1i(uUiAlphaTex_, tex == fontTexture_ ? 1 : 0);
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(run.firstIndex) * sizeof(std::uint32_t)));
        counters_.drawCalls++;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

void GlRenderer::Render(World& world, int width, int height) {
    counters_.drawCalls = 0;
    counters_.dynamicMeshes = 0;
    counters_.instancedCalls = 0;
    counters_.staticChunksDrawn = 0;
    counters_.shadowCalls = 0;
    counters_.antialiasSamples = 0;
    counters_.edgePass = false;
    counters_.quality = CurrentRenderQuality();
    if (!ready_ || width <= 0 || height <= 0) return;
    RenderRegistry& reg = world.GetSystem<RenderRegistry>();
    reg.Refresh();
    if (reg.staticVersion() != bakedVersion_) RebuildStatic(world);
    counters_.staticVertices = staticMesh_.vertices.size();
    counters_.staticChunks = static_cast<int>(chunks_.size());
    effects_.Update(world, Time::deltaTime);
    counters_.particles = effects_.liveParticles();
    counters_.trailPoints = effects_.trailPoints();

    const RenderSettings* settings = reg.settings();
    // The scene's sky when it sets one, else each camera's own background.
    auto background = [&](const Camera* c) {
        if (settings || !c) return settings ? settings->skyColor : defaults_->skyColor;
        return c->backgroundColor;
    };
    Camera::EnabledCameras(cameras_);
    const std::vector<Camera*>& cameras = cameras_;
    counters_.cameras = static_cast<int>(cameras.size());

    // The richer look draws the scene multisampled where the context can, and resolves it into
    // the window's framebuffer before the UI goes on top.
    sceneTarget_ = 0;
    sceneWidth_ = width;
    sceneHeight_ = height;
    bool edgePass = false;
    if (counters_.quality != RenderQuality::Low && BeginMultisampled(width, height, counters_.quality)) {
        sceneTarget_ = msaaFbo_;
    } else if (counters_.quality == RenderQuality::High && BeginEdgePass(width, height)) {
        // No multisampling to be had cheaply: High smooths the edges in a pass after the scene.
        sceneTarget_ = edgeFbo_;
        edgePass = true;
        counters_.edgePass = true;
    }
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    Color first = background(cameras.empty() ? nullptr : cameras.front());
    glClearColor(first.r, first.g, first.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    if (cameras.empty())
        DrawScene(world, MakeView(kDefaultEye, LookRotation(-kDefaultEye), 60.0f, aspect, 0.3f, 1000.0f), true);
    for (size_t i = 0; i < cameras.size(); ++i) {
        const Camera* c = cameras[i];
        // A later camera draws over the earlier ones: their depth goes, and their colour too
        // when it clears.
        if (i > 0) {
            if (c->clearColor) {
                Color bg = background(c);
                glClearColor(bg.r, bg.g, bg.b, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            } else {
                glClear(GL_DEPTH_BUFFER_BIT);
            }
        }
        const Transform* t = c->transform();
        DrawScene(world, MakeView(t->position(), t->rotation(), c->fieldOfView, aspect, c->nearClip, c->farClip),
                  i == 0 || c->clearColor);
    }
    if (edgePass) {
        FinishEdgePass(width, height);
        sceneTarget_ = 0;
    } else if (sceneTarget_ != 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneTarget_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        sceneTarget_ = 0;
    }
    DrawUi(world, width, height);
}

// The value is thrown away; reading back into client memory makes the call wait until the drawing
// before it is done.
void GlRenderer::ReadOnePixel() const {
    std::uint8_t rgba[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

// Fills `rgba` with four bytes per pixel, top row first. Width and height must not be negative, as
// both are cast to size_t.
void GlRenderer::ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba) const {
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's rows run bottom first.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<std::uint8_t> tmp(row);
    // Swaps rows from the outside in: with a height of 5, row 0 with 4 and 1 with 3, while row 2
    // stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
        std::uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

}  // namespace zk
