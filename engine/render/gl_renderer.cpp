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
#include "engine/picture/picture.h"


namespace zk {

namespace {

// Lit per vertex: the faces are flat, so a vertex's light is its face's, and a software
// rasteriser pays per pixel. Fog goes by view depth, exact at every pixel however large the
// triangle (the ground is one quad). The object's pose and colour come per instance, so every
// moving object of one shape is one draw; the static batch is one instance of the identity.
const char* kMeshVS = ZK_GLSL_HEADER R"(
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
out vec3 vLit;
out float vDepth;
void main() {
    vec4 w = iModel * vec4(aPos, 1.0);
    vec3 n = normalize(iNormalMat * aNormal);
    vec3 base = aColor.rgb * mix(vec3(1.0), iTint.rgb, aColor.a);
    vLit = base * (uAmbient + uLightColor * max(dot(n, -uLightDir), 0.0));
    vDepth = (uView * w).z;
    gl_Position = uViewProj * w;
}
)";

const char* kMeshFS = ZK_GLSL_HEADER R"(
in vec3 vLit;
in float vDepth;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
    fragColor = vec4(mix(vLit, uFogColor, clamp(vDepth * uFog.x + uFog.y, 0.0, 1.0)), 1.0);
}
)";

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

const char* kFxFS = ZK_GLSL_HEADER R"(
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.5, 1.0, length(vUV))));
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
}

// Points the per-instance attributes at the instances that start `firstByte` into the buffer
// bound to GL_ARRAY_BUFFER. Without a base-instance draw (GL 3.3, GLES 3.0, WebGL2) this is
// how a draw starts partway into the buffer.
void PointInstanceAttributes(size_t firstByte) {
    constexpr auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
    auto at = [&](size_t offset) { return reinterpret_cast<void*>(firstByte + offset); };
    for (GLuint col = 0; col < 4; ++col)
        glVertexAttribPointer(3 + col, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(MeshInstance, model) + col * sizeof(glm::vec4)));
    for (GLuint col = 0; col < 3; ++col)
        glVertexAttribPointer(7 + col, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(MeshInstance, normal) + col * sizeof(glm::vec3)));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, tint)));
}

void SetupInstanceAttributes() {
    for (GLuint a = 3; a <= 10; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    PointInstanceAttributes(0);
}

}  // namespace

ViewSetup MakeView(Vector3 position, Quaternion rotation, float fieldOfView, float aspect, float nearClip,
                   float farClip) {
    ViewSetup v;
    glm::mat4 pose = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(glm::normalize(rotation));
    v.view = glm::inverse(pose);
    nearClip = std::max(nearClip, 0.01f);
    farClip = std::max(farClip, nearClip + 0.01f);
    fieldOfView = Clamp(fieldOfView, 1.0f, 179.0f);
    v.projection = glm::perspectiveLH_NO(glm::radians(fieldOfView), std::max(aspect, 0.01f), nearClip, farClip);
    return v;
}

Frustum MakeFrustum(const glm::mat4& m) {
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
    for (int col = 0; col < 3; ++col) e += glm::abs(Vector3(m[col])) * half[col];
    return Bounds{c - e, c + e};
}

GlRenderer::GlRenderer() : defaults_(std::make_unique<RenderSettings>()) {}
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
    if (BuildOnce(meshProgram_, meshProgramFailed_, kMeshVS, kMeshFS,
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
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    ready_ = true;
    return true;
}

void GlRenderer::Shutdown() {
    if (!ready_) return;
    ready_ = false;
    for (unsigned int* program : {&meshProgram_, &uiProgram_, &fxProgram_, &uiSolidProgram_}) {
        if (*program) glDeleteProgram(*program);
        *program = 0;
    }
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
            AppendBaked(staticMesh_, shapes_[static_cast<size_t>(it.m->shape)], it.model, it.m->color);
            chunk.bounds.min = glm::min(chunk.bounds.min, it.bounds.min);
            chunk.bounds.max = glm::max(chunk.bounds.max, it.bounds.max);
        }
        chunk.count = static_cast<std::uint32_t>(staticMesh_.indices.size()) - chunk.firstIndex;
        chunks_.push_back(chunk);
    };
    for (const auto& [key, items] : cells) bake(items);
    for (const Item& it : large) bake({it});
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

void GlRenderer::DrawScene(World& world, const ViewSetup& v) {
    const RenderRegistry& reg = world.GetSystem<RenderRegistry>();
    const RenderSettings& look = reg.settings() ? *reg.settings() : *defaults_;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    const bool anyMoving = std::any_of(reg.slots().begin(), reg.slots().end(),
                                       [](const MeshSlot& slot) { return !slot.baked; });
    if ((staticIndexCount_ == 0 && !anyMoving) || !UseMeshProgram()) {
        DrawEffects(v);
        return;
    }
    const glm::mat4 viewProj = v.projection * v.view;
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(uView_, 1, GL_FALSE, glm::value_ptr(v.view));
    Vector3 sun = Normalized(look.lightDirection);
    if (sun == Vector3(0.0f)) sun = Vector3(0.0f, -1.0f, 0.0f);
    glUniform3fv(uLightDir_, 1, glm::value_ptr(sun));
    glUniform3f(uLightColor_, look.lightColor.r, look.lightColor.g, look.lightColor.b);
    glUniform3f(uAmbient_, look.ambientColor.r, look.ambientColor.g, look.ambientColor.b);
    glUniform3f(uFogColor_, look.fogColor.r, look.fogColor.g, look.fogColor.b);
    // The fog fraction is depth * x + y: 0 at fogStart, 1 at fogEnd.
    if (look.fog && look.fogEnd > look.fogStart) {
        const float k = 1.0f / (look.fogEnd - look.fogStart);
        glUniform2f(uFog_, k, -look.fogStart * k);
    } else {
        glUniform2f(uFog_, 0.0f, 0.0f);
    }

    // The game's axes are left-handed: a triangle that turns out of the surface shows clockwise.
    glFrontFace(GL_CW);
    const Frustum frustum = MakeFrustum(viewProj);
    if (staticIndexCount_ > 0) {
        glBindVertexArray(staticVao_);
        // Neighbouring visible pieces go in one call.
        std::uint32_t runFirst = 0, runCount = 0;
        auto flush = [&] {
            if (runCount == 0) return;
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(runCount), GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(static_cast<uintptr_t>(runFirst) * sizeof(std::uint32_t)),
                                    1);
            counters_.drawCalls++;
            runCount = 0;
        };
        for (const StaticChunk& c : chunks_) {
            if (!BoxVisible(frustum, c.bounds)) continue;
            counters_.staticChunksDrawn++;
            if (runCount > 0 && runFirst + runCount == c.firstIndex) {
                runCount += c.count;
            } else {
                flush();
                runFirst = c.firstIndex;
                runCount = c.count;
            }
        }
        flush();
    }

    DrawMoving(reg, frustum);
    glFrontFace(GL_CW);
    glBindVertexArray(0);
    DrawEffects(v);
}

void GlRenderer::DrawMoving(const RenderRegistry& reg, const Frustum& frustum) {
    // Each object in view becomes an instance of its shape; mirrored ones (a negative scale)
    // wind the other way and go in a draw of their own. A count per group, then each instance
    // into its group's place: grouped in two passes, in the order the objects came.
    const size_t groups = ranges_.size() * 2;
    groupCount_.assign(groups + 1, 0);
    looseInstances_.clear();
    looseGroups_.clear();
    for (const MeshSlot& slot : reg.slots()) {
        if (slot.baked) continue;
        const auto s = static_cast<size_t>(slot.renderer->shape);
        if (s >= ranges_.size() || ranges_[s].count == 0) continue;
        const glm::mat4& model = slot.model;
        if (!BoxVisible(frustum, TransformBounds(shapeBounds_[s], model))) continue;
        const glm::mat3 linear(model);
        const float det = glm::determinant(linear);
        // A folded wing (scale 0) has nothing to show.
        if (!(std::fabs(det) >= 1e-12f)) continue;
        const Color& c = slot.renderer->color;
        looseInstances_.push_back(MeshInstance{model, glm::transpose(glm::inverse(linear)), glm::vec4(c.r, c.g, c.b, c.a)});
        const auto group = static_cast<std::uint16_t>(s * 2 + (det < 0.0f ? 1 : 0));
        looseGroups_.push_back(group);
        groupCount_[group + 1]++;
    }
    if (looseInstances_.empty()) return;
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
        counters_.instancedCalls++;
        counters_.dynamicMeshes += static_cast<int>(count);
    }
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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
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

    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    Color first = background(cameras.empty() ? nullptr : cameras.front());
    glClearColor(first.r, first.g, first.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    if (cameras.empty())
        DrawScene(world, MakeView(kDefaultEye, LookRotation(-kDefaultEye), 60.0f, aspect, 0.3f, 1000.0f));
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
        DrawScene(world, MakeView(t->position(), t->rotation(), c->fieldOfView, aspect, c->nearClip, c->farClip));
    }
    DrawUi(world, width, height);
}

void GlRenderer::ReadOnePixel() const {
    std::uint8_t rgba[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void GlRenderer::ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba) const {
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's rows run bottom first.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<std::uint8_t> tmp(row);
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
        std::uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

}  // namespace zk
