// What the renderer draws, as scene data: a MeshRenderer gives an object one of the game's
// procedural shapes with a colour, and RenderSettings holds the sky, the sun and the fog of a
// scene. No GL here: headless runs and scene files use these as plain components.
//
//   "MeshRenderer": { "shape": "Car", "color": [0.8, 0.1, 0.1, 1], "size": [1, 1, 1] }
//   "MeshRenderer": { "shape": "Building", "isStatic": true }
//   "MeshRenderer": { "shape": "Plane", "surface": "Grass", "isStatic": true }
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/render/mesh.h"
#include "engine/scene/describe_fwd.h"

namespace zk {

class MeshRenderer final : public Component {
public:
    MeshShape shape = MeshShape::Box;
    // Alpha below 1 draws the object see-through, after every solid one (a ghost car).
    Color color = Color::White();
    // Scales the shape's natural size (a primitive is 1 m, so this is its size in metres).
    Vector3 size{1.0f, 1.0f, 1.0f};
    // Ground, roads, buildings and trees that never move: baked into the static batch from
    // the first frame. Unmarked objects are baked too once they have stood still for a while.
    bool isStatic = false;
    // The pattern laid over the shape's own coloured parts at medium and high quality; Plain
    // keeps the shape's own (a road's asphalt, a building's facade).
    Surface surface = Surface::Plain;

    static void Describe(Schema<MeshRenderer>& s);
    std::string_view TypeName() const override { return "MeshRenderer"; }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Asks for the static batch to be rebuilt (moves and colour changes are found anyway).
    void MarkChanged();

private:
    friend class RenderRegistry;
    bool listed_ = false;
    size_t slot_ = 0;  // its place in the registry's list while listed
};

// The look of a scene; the first shown one counts, the defaults otherwise.
class RenderSettings final : public Component {
public:
    // Behind every camera that clears. Without a RenderSettings each camera clears to its own
    // backgroundColor.
    Color skyColor{0.55f, 0.72f, 0.9f, 1.0f};
    Color fogColor{0.62f, 0.75f, 0.88f, 1.0f};
    bool fog = true;
    float fogStart = 60.0f;
    float fogEnd = 450.0f;
    // The sun shines along this direction (from the sky to the ground).
    Vector3 lightDirection{-0.35f, -0.85f, 0.4f};
    Color lightColor{1.0f, 0.97f, 0.9f, 1.0f};
    Color ambientColor{0.42f, 0.45f, 0.52f, 1.0f};

    static void Describe(Schema<RenderSettings>& s);
    std::string_view TypeName() const override { return "RenderSettings"; }
    void OnEnable() override;
    void OnDisable() override;
};

// An object's world matrix, from its own and its parents' local poses.
glm::mat4 WorldMatrix(const Transform& t);

// What the renderer keeps per shown MeshRenderer: its model matrix this frame, and whether it
// sits in the static batch. Anything that stands still long enough is baked into the batch
// (at once when marked isStatic), and leaves it the moment it moves or changes colour or
// shape; each time it leaves, it must stand still twice as long to be baked again, so a
// sometimes-moving barrier settles as a moving object instead of rebuilding the batch.
struct MeshSlot {
    MeshRenderer* renderer = nullptr;
    glm::mat4 model{0.0f};
    MeshShape shape = MeshShape::Count;
    Color color;
    Surface surface = Surface::Plain;
    int stillFrames = 0;
    int settleFrames = -1;  // frames still before baking; -1 until first seen
    bool baked = false;
};

// The shown renderers of the world, kept as they come and go so the frame loop never walks
// the scene to find them. Each knows its place in the list, so one leaves without a search
// (a level of thousands is hidden at once); the last one takes the empty place, as the order
// of the list does not show on screen.
class RenderRegistry final : public EngineSystem {
public:
    static constexpr int kSettleFrames = 30;
    static constexpr int kMaxSettleFrames = 30 * 64;

    const std::vector<MeshSlot>& slots() const { return slots_; }
    bool Contains(const MeshRenderer* m) const;
    // Changes whenever the static batch has to be rebuilt.
    std::uint64_t staticVersion() const { return staticVersion_; }
    const RenderSettings* settings() const { return settings_.empty() ? nullptr : settings_.front(); }

    // Once a frame, before drawing: every slot's matrix, and which ones are baked.
    void Refresh();

    void Add(MeshRenderer* m);
    void Remove(MeshRenderer* m);
    void Changed(const MeshRenderer* m);
    void Add(RenderSettings* s);
    void Remove(RenderSettings* s);

private:
    std::vector<MeshSlot> slots_;
    std::vector<RenderSettings*> settings_;
    std::uint64_t staticVersion_ = 1;
};

// MeshRenderer and RenderSettings.
void RegisterRenderTypes(TypeRegistry& r);

}  // namespace zk
