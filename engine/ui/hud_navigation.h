// HUD navigation: markers on the screen that point at the level's targets (objectives,
// checkpoints) as seen from a viewpoint, with their distance from the player. The player
// transform is replaced when the player changes car (SetPlayer).
//
// Each marker's state is plain for the renderer and for game code: where it goes on the
// screen (clamped to the screen's edge when the target is off screen or behind), which way an
// edge arrow points, and how far the target is. When `markers` lists widgets, they are placed
// too: marker i (anchored to its parent's bottom left) moves to target i's position, shown only
// while the target is, and its Transform's z rotation follows the arrow.
#pragma once
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/scene/describe_fwd.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

namespace zk {

// How the world is seen: a camera's pose and vertical field of view in degrees.
struct HudView {
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;
    float nearClip = 0.3f;
};

struct NavigationMarker {
    bool shown = false;       // the target exists and is shown
    bool onScreen = false;    // in front of the view and inside the screen
    Vector2 screenPosition{0.0f};  // pixels, y up
    // Degrees clockwise from straight up: the edge arrow's direction (0 while on screen).
    float arrowAngle = 0.0f;
    // Degrees from the player's forward to the target in the ground plane, + to the right.
    float bearing = 0.0f;
    float distance = 0.0f;    // metres from the player
};

// Where a world point lands for a view on a screen of `screen` pixels, with `margin` pixels
// kept from the edges for off-screen markers. `player` gives bearing and distance.
NavigationMarker ComputeMarker(Vector3 target, const HudView& view, Vector2 screen, float margin,
                               Vector3 playerPosition, Vector3 playerForward);

class NavigationHud : public Component {
public:
    Ref<Transform> player;
    std::vector<Ref<Transform>> targets;
    std::vector<Ref<RectTransform>> markers;   // optional, parallel to targets
    std::vector<Ref<Text>> distanceTexts;      // optional, parallel: "120 m"
    // The view the markers are placed for: this camera, else the main camera, else the
    // player's own pose with `fieldOfView`.
    Ref<Camera> camera;
    float fieldOfView = 60.0f;
    float edgeMargin = 40.0f;

    static void Describe(Schema<NavigationHud>& s);

    void SetPlayer(Transform* t) { player = t; }
    void AddTarget(Transform* t);
    void RemoveTarget(Transform* t);
    void ClearTargets();

    // The markers as of the last refresh, parallel to targets.
    const std::vector<NavigationMarker>& markerStates() const { return states_; }
    HudView CurrentView() const;
    void LateUpdate() override { Refresh(); }
    void Refresh();

private:
    std::vector<NavigationMarker> states_;
};

}  // namespace zk
