// The OpenGL 3.3 renderer: what the rendering cameras see (coloured meshes under one sun and
// distance fog, with whatever stands still baked into one static batch drawn in a few calls and
// the moving objects drawn one call per shape; particles and trails), then the UI on top. At
// Low quality (render_quality.h) the meshes are flat colours under a sky colour; at Medium and
// High the sun casts shadows (a shadow map fitted to the near part of the view), the faces
// carry their surfaces' patterns (surface_textures.h), the sky fades to the haze at the horizon
// with the sun in it, and the scene is drawn multisampled and resolved before the UI. Only what GLES 3.0 (WebGL2) also has is used. The UI's shaders, the shape
// meshes and the font atlas are made once in Init, the 3D scene's and the effects' shaders the
// first time they draw; a steady frame allocates nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/render/effects_draw.h"
#include "engine/render/font.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_quality.h"
#include "engine/render/ui_draw.h"

namespace zk {

class Camera;
class RenderRegistry;
class World;
class Texture;
class RenderSettings;

// One view: where from, and the lens.
struct ViewSetup {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
};

// The view of a camera pose: +Z forward, +Y up, +X right (the game's axes), vertical field of
// view in degrees.
ViewSetup MakeView(Vector3 position, Quaternion rotation, float fieldOfView, float aspect, float nearClip,
                   float farClip);
// The six planes of a view's clip volume (x, y, z: inward normal; w: offset), and whether a
// box in world space may show in it.
struct Frustum {
    glm::vec4 planes[6];
};
Frustum MakeFrustum(const glm::mat4& viewProjection);
bool BoxVisible(const Frustum& f, const Bounds& box);
// What one moving object gives the GPU: its pose, the matrix its normals take, its colour.
struct MeshInstance {
    glm::mat4 model{1.0f};
    glm::mat3 normal{1.0f};
    glm::vec4 tint{1.0f};
};
static_assert(sizeof(MeshInstance) == 29 * sizeof(float), "instances are packed floats");

// The bounds of a box after an affine transform.
Bounds TransformBounds(const Bounds& b, const glm::mat4& m);
// The still pieces are baked cell by cell in the order of (x, z): walked forwards that is
// nearest first for a view that looks along +x (along +z where it looks more along z than x),
// walked backwards for the opposite. True when a view looking along `forward` walks them
// backwards.
bool CellsBackwards(Vector3 forward);

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs a current OpenGL 3.3 core context. False with a reason when it cannot start.
    bool Init(std::string* error);
    void Shutdown();

    // One frame of the world into the current framebuffer of `width` x `height` pixels.
    void Render(World& world, int width, int height);
    // Waits for the frame just drawn by reading one pixel of it back.
    void ReadOnePixel() const;
    // The frame just drawn as RGBA8, rows top first.
    void ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba) const;

    struct Counters {
        int drawCalls = 0;
        int cameras = 0;
        int dynamicMeshes = 0;   // moving meshes drawn this frame
        int instancedCalls = 0;  // the draws they took: one per shape (two when some are mirrored)
        int bakedMeshes = 0;
        size_t staticVertices = 0;
        int staticChunks = 0;
        int staticChunksDrawn = 0;
        int staticRebuilds = 0;
        size_t uiVertices = 0;
        int particles = 0;
        int trailPoints = 0;
        int shadowCalls = 0;     // draws into the shadow map this frame
        int staticShadowRedraws = 0;  // times what stands still was drawn into it, since start
        int antialiasSamples = 0;  // samples per pixel of this frame's scene (0: not multisampled)
        bool edgePass = false;     // the edges smoothed in a pass after the scene instead
        RenderQuality quality = RenderQuality::Low;
    };
    const Counters& counters() const { return counters_; }
    const Font& font() const { return font_; }

private:
    std::vector<Camera*> cameras_;  // this frame's, kept to spare an allocation
    struct ShapeRange {
        std::uint32_t firstIndex = 0;
        std::uint32_t count = 0;
    };

    void RebuildStatic(World& world);
    void DrawScene(World& world, const ViewSetup& view, bool withSky);
    // The richer look's parts (Medium and High).
    struct LitProgram {
        unsigned int program = 0;
        bool failed = false;
        int viewProj = -1, view = -1, lightDir = -1, lightColor = -1, ambient = -1, fogColor = -1, fog = -1,
            shadowMat = -1, shadowFade = -1, shadowTexel = -1, surfaces = -1, shadowMap = -1, surfaceScale = -1;
    };
    bool UseLitProgram(RenderQuality q);
    bool PrepareShadows(const RenderRegistry& reg, const ViewSetup& v, Vector3 sun, RenderQuality q,
                        glm::mat4& shadowMat);
    void DrawSky(const ViewSetup& v, const RenderSettings& look, Vector3 sun);
    void EnsureSurfaceTextures();
    // Binds the multisampled target for a frame of `width` x `height` (made or resized as
    // needed); false when the context offers none, and the frame is drawn as it is.
    bool BeginMultisampled(int width, int height, RenderQuality q);
    // The scene into a texture for the edge pass, and that pass into the window's framebuffer.
    bool BeginEdgePass(int width, int height);
    void FinishEdgePass(int width, int height);
    // Gathers the moving objects in `frustum` into instances_ by group and uploads them.
    // The moving objects in view, solid or see-through ones, as instances ready to draw.
    bool GatherMoving(const RenderRegistry& reg, const Frustum& frustum, bool seeThrough);
    void DrawGathered(bool shadowPass);
    // The static batch's pieces in `frustum`, neighbours in one call; for the shadow map
    // without the pieces larger than a cell.
    // `forward` (the view's) set: the cells walked the way that meets the nearer ones first
    // (the farther pixels then fail the depth test unshaded), the ground and the far country last.
    void DrawStaticChunks(const Frustum& frustum, bool shadowCasters, const Vector3* forward = nullptr);
    void DrawUi(World& world, int width, int height);
    unsigned int TextureFor(const Texture* t);

    // Bind the program, building it the first time; false (said once in the log) when the
    // driver cannot build it, and that part of the picture is left out.
    bool UseMeshProgram();
    bool UseFxProgram();
    bool UseUiSolidProgram();
    void DrawMoving(const RenderRegistry& reg, const Frustum& frustum, bool seeThrough);
    void DrawEffects(const ViewSetup& view);

    LitProgram lit_[2];  // Medium, High
    unsigned int depthProgram_ = 0, skyProgram_ = 0;
    bool depthProgramFailed_ = false, skyProgramFailed_ = false;
    int uDepthViewProj_ = -1, uSkyInvViewProj_ = -1, uSkyEye_ = -1, uSkyZenith_ = -1, uSkyHorizon_ = -1,
        uSkySun_ = -1, uSkySunColor_ = -1;
    unsigned int skyVao_ = 0;
    unsigned int surfaceTexture_ = 0;
    unsigned int shadowTexture_ = 0, shadowFbo_ = 0;
    // What stands still, from the sun, kept while the shadow's square has not moved (the key:
    // its place, the sun, its size and the static batch's version).
    unsigned int staticShadowTexture_ = 0, staticShadowFbo_ = 0, activeShadowTexture_ = 0;
    glm::vec4 staticShadowKey_{0.0f};
    int shadowSize_ = 0;
    unsigned int msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    int msaaWidth_ = 0, msaaHeight_ = 0, msaaSamples_ = 0, maxSamples_ = -1;
    bool msaaFailed_ = false;
    unsigned int edgeProgram_ = 0, edgeFbo_ = 0, edgeColor_ = 0, edgeDepth_ = 0;
    int edgeWidth_ = 0, edgeHeight_ = 0, uEdgeScene_ = -1, uEdgeTexel_ = -1;
    bool edgeFailed_ = false;
    unsigned int sceneTarget_ = 0;  // the framebuffer the scene draws into this frame
    int sceneWidth_ = 0, sceneHeight_ = 0;
    unsigned int meshProgram_ = 0, uiProgram_ = 0, fxProgram_ = 0, uiSolidProgram_ = 0;
    bool meshProgramFailed_ = false, fxProgramFailed_ = false, uiSolidProgramFailed_ = false;
    unsigned int fxVao_ = 0, fxVbo_ = 0, fxIbo_ = 0;
    size_t fxVboCapacity_ = 0, fxIboCapacity_ = 0;
    int uFxViewProj_ = -1;
    EffectsDraw effects_;
    std::vector<FxVertex> fxVertices_;
    std::vector<std::uint32_t> fxIndices_;
    unsigned int shapeVao_ = 0, shapeVbo_ = 0, shapeIbo_ = 0;
    unsigned int instanceVbo_ = 0, plainInstanceVbo_ = 0;
    size_t instanceCapacity_ = 0;
    // This frame's moving objects: as found, their group (shape, mirrored), then grouped.
    std::vector<MeshInstance> looseInstances_, instances_;
    std::vector<std::uint16_t> looseGroups_;
    std::vector<std::uint32_t> groupCount_, groupFill_;
    unsigned int staticVao_ = 0, staticVbo_ = 0, staticIbo_ = 0;
    unsigned int uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
    unsigned int fontTexture_ = 0;
    size_t uiVboCapacity_ = 0, uiIboCapacity_ = 0;

    // Uniform locations.
    int uViewProj_ = -1, uLightDir_ = -1, uLightColor_ = -1,
        uAmbient_ = -1, uView_ = -1, uFogColor_ = -1, uFog_ = -1, uUiScreen_ = -1, uUiTex_ = -1,
        uUiAlphaTex_ = -1, uUiSolidScreen_ = -1;

    // The static batch in pieces by ground cell, so a view draws only the pieces it can see;
    // the objects larger than a cell (the ground) come last, behind what stands on them.
    struct StaticChunk {
        Bounds bounds;
        std::uint32_t firstIndex = 0;
        std::uint32_t count = 0;
        bool large = false;  // the ground and the far country: they cast no shadow worth drawing
    };
    std::vector<StaticChunk> chunks_;
    std::vector<MeshData> shapes_;  // by MeshShape, for baking
    std::vector<Bounds> shapeBounds_;
    std::vector<ShapeRange> ranges_;
    std::uint64_t bakedVersion_ = 0;
    std::uint32_t staticIndexCount_ = 0;
    MeshData staticMesh_;

    Font font_;
    UiBatch ui_;
    // GL texture name -> the picture revision it holds.
    std::unordered_map<unsigned int, std::uint32_t> textureRevision_;
    std::unique_ptr<RenderSettings> defaults_;
    Counters counters_;
    bool ready_ = false;
};

}  // namespace zk
