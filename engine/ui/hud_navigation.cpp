/*
 * Projects world targets onto the screen and moves HUD widgets to match. Each LateUpdate, Refresh
 * takes one view from CurrentView, has ComputeMarker work out a state per target, and writes that
 * state to the marker and text at the same index. The lists are tied by index alone, so removing a
 * target shifts the later ones onto the preceding widgets.
 */
#include "engine/ui/hud_navigation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/core/gameobject.h"
#include "engine/platform/device.h"
#include "engine/scene/describe.h"

namespace zk {

namespace {
constexpr float kRadToDeg = 57.29577951308232f;
constexpr float kDegToRad = 0.017453292519943295f;
}  // namespace

NavigationMarker ComputeMarker(Vector3 target, const HudView& view, Vector2 screen, float margin,
                               Vector3 playerPosition, Vector3 playerForward) {
    NavigationMarker m;
    m.shown = true;
    m.distance = glm::length(target - playerPosition);
    Vector3 to = target - playerPosition;
    Vector2 flatTo(to.x, to.z), flatFwd(playerForward.x, playerForward.z);
    // With the target straight above or below the player, or a vertical forward, there is no
    // direction on the ground and the bearing stays 0.
    if (glm::length(flatTo) > 1e-6f && glm::length(flatFwd) > 1e-6f) {
        float a = std::atan2(flatTo.x, flatTo.y) - std::atan2(flatFwd.x, flatFwd.y);
        // Wraps the difference to the short way round: forward at 170 degrees and target at -170
        // give -340, which becomes 20, a slight right turn.
        a = std::remainder(a, 2.0f * 3.14159265358979f);
        m.bearing = a * kRadToDeg;
    }

    // Written as a negated test so that NaN sizes leave here too; distance and bearing are already
    // filled in.
    if (!(screen.x > 0.0f) || !(screen.y > 0.0f)) return m;
    Vector3 local = glm::inverse(view.rotation) * (target - view.position);
    // Near 180 degrees the tangent of the half angle blows up, and at 0 the divisions below would
    // fail.
    float fov = Clamp(std::isfinite(view.fieldOfView) ? view.fieldOfView : 60.0f, 1.0f, 179.0f);
    float tanHalf = std::tan(fov * 0.5f * kDegToRad);
    float aspect = screen.x / screen.y;
    Vector2 centre = screen * 0.5f;
    float near = std::max(view.nearClip, 1e-4f);
    if (local.z > near) {
        // Both axes run from -1 to 1 across the screen. On 1600x800 with a 90 degree field, local
        // (5, 0, 10) gives x = 5 / (10 * 1 * 2) = 0.25, so the marker lands at (1000, 400). The
        // margin is not applied to on-screen targets.
        Vector2 ndc(local.x / (local.z * tanHalf * aspect), local.y / (local.z * tanHalf));
        if (std::fabs(ndc.x) <= 1.0f && std::fabs(ndc.y) <= 1.0f) {
            m.onScreen = true;
            m.screenPosition = centre + ndc * centre;
            return m;
        }
    }
    // Off screen: on the edge, in the target's direction across the view (a target behind
    // comes out at the bottom when straight behind).
    Vector2 dir(local.x, local.y);
    if (local.z <= near && glm::length(dir) < 1e-4f) dir = Vector2(0.0f, -1.0f);
    // Anything behind is forced to the lower half: (3, 4) becomes (3, -4).
    if (local.z <= near) dir.y = std::min(dir.y, -std::fabs(dir.y));
    if (glm::length(dir) < 1e-6f) dir = Vector2(0.0f, 1.0f);
    dir = glm::normalize(dir);
    // Half the size of the rectangle inside the margin, kept to at least one pixel so a large
    // margin cannot turn it negative.
    Vector2 half = glm::max(centre - Vector2(std::max(0.0f, margin)), Vector2(1.0f));
    float sx = std::fabs(dir.x) > 1e-6f ? half.x / std::fabs(dir.x) : 1e30f;
    float sy = std::fabs(dir.y) > 1e-6f ? half.y / std::fabs(dir.y) : 1e30f;
    // The side reached first sets the length. On 1600x800 with margin 40, half is (760, 360);
    // direction (0.6, 0.8) gives sx about 1267 and sy 450, so the marker sits at (1070, 760).
    m.screenPosition = centre + dir * std::min(sx, sy);
    m.arrowAngle = std::atan2(dir.x, dir.y) * kRadToDeg;
    return m;
}

void NavigationHud::Describe(Schema<NavigationHud>& s) {
    s.Field("player", &NavigationHud::player)
        .Field("targets", &NavigationHud::targets)
        .Field("markers", &NavigationHud::markers)
        .Field("distanceTexts", &NavigationHud::distanceTexts)
        .Field("camera", &NavigationHud::camera)
        .Field("fieldOfView", &NavigationHud::fieldOfView)
        .Field("edgeMargin", &NavigationHud::edgeMargin);
}

void NavigationHud::AddTarget(Transform* t) {
    if (!t) return;
    for (const auto& r : targets)
        if (r.get() == t) return;
    targets.emplace_back(t);
}

// Passing null drops the entries whose reference no longer yields a transform.
void NavigationHud::RemoveTarget(Transform* t) {
    std::erase_if(targets, [t](const Ref<Transform>& r) { return r.get() == t; });
}

void NavigationHud::ClearTargets() { targets.clear(); }

HudView NavigationHud::CurrentView() const {
    HudView v;
    v.fieldOfView = fieldOfView;
    Camera* cam = camera.get();
    if (!cam) cam = Camera::main();
    if (cam) {
        v.position = cam->transform()->position();
        v.rotation = cam->transform()->rotation();
        v.fieldOfView = cam->fieldOfView;
        v.nearClip = cam->nearClip;
    } else if (Transform* p = player.get()) {
        // Here nearClip keeps HudView's default, and the field of view is the component's own.
        v.position = p->position();
        v.rotation = p->rotation();
    }
    return v;
}

void NavigationHud::Refresh() {
    const DeviceInfo& d = Device::Info();
    Vector2 screen(static_cast<float>(d.ScreenWidth()), static_cast<float>(d.ScreenHeight()));
    Transform* p = player.get();
    HudView view = CurrentView();
    // Reset every time, so a target that is not live reads as not shown.
    states_.assign(targets.size(), NavigationMarker{});
    for (size_t i = 0; i < targets.size(); ++i) {
        Transform* t = targets[i].get();
        // Without a player no target is live, and the markers are hidden.
        bool live = t && p && t->gameObject()->activeInHierarchy();
        if (live) states_[i] = ComputeMarker(t->position(), view, screen, edgeMargin, p->position(), p->forward());

        RectTransform* marker = i < markers.size() ? markers[i].get() : nullptr;
        if (marker) {
            GameObject* mo = marker->gameObject();
            if (mo->activeSelf() != live) mo->SetActive(live);
            if (live) {
                // The parent's place on the screen and its scale, laid out once for both.
                const GameObject* parent = mo->parent();
                const ui::NodeSpace space = parent ? ui::SpaceOf(parent) : ui::NodeSpace{};
                Rect pr = parent ? ui::ScreenRectOf(space) : Rect{};
                Vector2 scale = space.valid ? glm::abs(space.scale) : Vector2(1.0f);
                marker->anchorMin = marker->anchorMax = Vector2(0.0f);
                // Turns screen pixels into the parent's units: with the parent's corner at (100,
                // 50) and scale 2, (500, 250) becomes (200, 100). A zero scale leaves the marker
                // where it was.
                if (scale.x > 0.0f && scale.y > 0.0f)
                    marker->anchoredPosition = (states_[i].screenPosition - pr.min()) / scale;
                // Negated because arrowAngle grows clockwise while a positive z rotation turns
                // counterclockwise.
                marker->transform()->SetLocalEulerAngles(Vector3(0.0f, 0.0f, -states_[i].arrowAngle));
            }
        }
        if (Text* text = i < distanceTexts.size() ? distanceTexts[i].get() : nullptr; text && live) {
            // Written only when the number shown changes (most frames it does not).
            char shown[24];
            int len = std::snprintf(shown, sizeof shown, "%d m", static_cast<int>(std::lround(states_[i].distance)));
            std::string_view now(shown, static_cast<size_t>(std::max(len, 0)));
            if (text->text != now) text->text.assign(now);
        }
    }
}

}  // namespace zk
