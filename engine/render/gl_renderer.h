// The OpenGL 3.3 renderer: what the rendering cameras see (flat-coloured meshes under one sun,
// a sky colour and distance fog, with whatever stands still baked into one static batch drawn
// in a few calls and the moving objects drawn one call per shape; particles and trails), then
// the UI on top. Only what GLES 3.0 (WebGL2) also has is used. The UI's shaders, the shape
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
    void DrawScene(World& world, const ViewSetup& view);
    void DrawUi(World& world, int width, int height);
    unsigned int TextureFor(const Texture* t);

    // Bind the program, building it the first time; false (said once in the log) when the
    // driver cannot build it, and that part of the picture is left out.
    bool UseMeshProgram();
    bool UseFxProgram();
    bool UseUiSolidProgram();
    void DrawMoving(const RenderRegistry& reg, const Frustum& frustum);
    void DrawEffects(const ViewSetup& view);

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
