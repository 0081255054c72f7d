// A level-sized test scene made in code, to look at the renderer and time it:
//   xvfb-run -s "-screen 0 1280x720x24" zk_render_demo --frames 600 --stats --screenshot demo.png
// Ground, a road loop, a few hundred static buildings, trees and crates, cars driving round,
// a flyer overhead, and a HUD (texts, a fuel gauge, buttons, a slider) when the UI room is built.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/desktop/desktop.h"
#include "engine/render/mesh_renderer.h"

#include "engine/core/camera.h"
#if defined(ZK_HAVE_EFFECTS)
#include "engine/effects/effects.h"
#endif
#if defined(ZK_HAVE_UI)
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#endif

namespace {

using namespace zk;

// Drives its object round a circle, nose along the way.
class Circler final : public Component {
public:
    float radius = 30.0f;
    float speed = 0.3f;  // radians per second
    float phase = 0.0f;
    float height = 0.0f;
    void Update() override {
        // Turning by elapsed time keeps the speed the same at any frame rate: at 0.3 radians per
        // second and radius 30 the object covers about 9 units a second.
        phase += speed * Time::deltaTime;
        Vector3 p(radius * std::cos(phase), height, radius * std::sin(phase));
        // The derivative of the position with the radius left out, as only the direction is
        // needed. At phase 0 the object is at (radius, height, 0) and faces +z; a negative speed
        // flips the vector, so the nose still points the way it travels.
        Vector3 along(-std::sin(phase) * speed, 0.0f, std::cos(phase) * speed);
        transform()->SetPosition(p);
        transform()->SetForward(along);
    }
};

// Keeps the camera behind and above a target, for a close look at a car.
class Chase final : public Component {
public:
    Ref<GameObject> target;
    // Runs after the Update in which Circler moves the car, so the camera follows this frame's
    // position and not the last one's.
    void LateUpdate() override {
        // With no target the camera keeps the pose it already has.
        if (!target) return;
        Transform* t = target->transform();
        // Seven units behind, two to the car's right and three up. The rise is along world y, so
        // it does not tilt with the car.
        transform()->SetPosition(t->position() - t->forward() * 7.0f + Vector3(0, 3.0f, 0) + t->right() * 2.0f);
        transform()->LookAt(t->position() + Vector3(0, 0.8f, 0));
    }
};

// Set while BuildWorld makes the cars and read at its end for the chase camera; null until then.
GameObject* gFirstCar = nullptr;
// Cleared by --no-static. Add reads it as each renderer is made, so it has to be settled before
// BuildWorld runs.
bool gMarkStatic = true;

// Makes one object with a renderer in the current world; yaw is in degrees. The renderer is
// returned so that a caller can adjust it further.
MeshRenderer* Add(const char* name, MeshShape shape, Vector3 pos, Color c, Vector3 size = Vector3(1.0f),
                  bool isStatic = true, float yaw = 0.0f) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetPosition(pos);
    g->transform()->SetEulerAngles(Vector3(0.0f, yaw, 0.0f));
    auto* m = g->AddComponent<MeshRenderer>();
    m->shape = shape;
    m->color = c;
    m->size = size;
    m->isStatic = isStatic && gMarkStatic;
    return m;
}

// A small repeatable pseudo-random sequence, so every run draws the same scene.
float Rand(unsigned& s) {
    // Unsigned arithmetic wraps round on overflow, which the sequence relies on; the caller holds
    // the state, so the same seed gives the same numbers.
    s = s * 1664525u + 1013904223u;
    // Keeps the upper 24 bits, which a float holds exactly, and divides by 2^24. The largest
    // result is 16777215/16777216, so the range is 0 up to but not including 1.
    return static_cast<float>(s >> 8) / 16777216.0f;
}

void BuildWorld(bool chase) {
    GameObject::Create("Look")->AddComponent<RenderSettings>();
    Add("Ground", MeshShape::Plane, Vector3(0, 0, 0), Color(0.38f, 0.55f, 0.3f), Vector3(800, 1, 800));

    // A road loop of strips round the middle.
    const int strips = 40;
    for (int i = 0; i < strips; ++i) {
        // Forty strips put one every 9 degrees, about 4.7 units apart along a circle of radius 30.
        float a = 2.0f * 3.14159265f * static_cast<float>(i) / strips;
        Vector3 p(30.0f * std::cos(a), 0.0f, 30.0f * std::sin(a));
        // The yaw runs against the angle so that each strip lies along the circle: at a = 90
        // degrees the strip is at (0, 0, 30) and is turned by -90.
        float yaw = -a * kRad2Deg;
        Add("Road", MeshShape::Road, p, Color::White(), Vector3(1.0f, 1.0f, 0.52f), true, yaw);
    }
    Add("Ramp", MeshShape::Ramp, Vector3(0, 1.0f, 14), Color(0.9f, 0.6f, 0.2f), Vector3(6, 2, 8));

    // Buildings, trees and crates draw from this one sequence in turn, so an extra draw in one
    // loop moves everything placed after it.
    unsigned seed = 7;
    int count = 0;
    for (int i = 0; i < 90; ++i) {
        // Any direction, 60 to 320 units out, which leaves the road at radius 30 clear.
        float a = Rand(seed) * 6.2832f, r = 60.0f + Rand(seed) * 260.0f;
        float shade = 0.6f + 0.4f * Rand(seed);
        Add("Building", MeshShape::Building, Vector3(r * std::cos(a), 0, r * std::sin(a)),
            Color(shade, shade * 0.95f, shade * 0.9f), Vector3(1.0f, 0.5f + Rand(seed), 1.0f), true, Rand(seed) * 90);
        ++count;
    }
    for (int i = 0; i < 160; ++i) {
        float a = Rand(seed) * 6.2832f, r = 40.0f + Rand(seed) * 200.0f;
        Add("Tree", MeshShape::Tree, Vector3(r * std::cos(a), 0, r * std::sin(a)), Color::White(),
            Vector3(0.8f + 0.5f * Rand(seed)));
        ++count;
    }
    for (int i = 0; i < 120; ++i) {
        // A square of 18 units each way from the middle. Its corners are about 25.5 units out, so
        // crate centres stay inside the road loop.
        float x = -18.0f + 36.0f * Rand(seed), z = -18.0f + 36.0f * Rand(seed);
        Add("Crate", MeshShape::Box, Vector3(x, 0.5f, z), Color(0.7f, 0.5f + 0.3f * Rand(seed), 0.3f), Vector3(1.0f),
            true, Rand(seed) * 90);
        ++count;
    }
    for (int i = 0; i < 6; ++i) {
        GameObject* car = GameObject::Create("Car");
        auto* m = car->AddComponent<MeshRenderer>();
        m->shape = MeshShape::Car;
        // One colour per car: the loop count must not grow past the six entries here.
        const Color paint[] = {{0.85f, 0.1f, 0.1f}, {0.1f, 0.3f, 0.85f}, {0.95f, 0.8f, 0.1f},
                               {0.1f, 0.7f, 0.3f},  {0.9f, 0.9f, 0.9f},  {0.2f, 0.2f, 0.22f}};
        m->color = paint[i];
        auto* c = car->AddComponent<Circler>();
        // 1.0472 radians is 60 degrees, so the six cars start evenly spread round the loop.
        c->phase = static_cast<float>(i) * 1.0472f;
        // Two lanes, 1.5 units either side of the road's centre line. Odd cars take the inner one
        // and are faster, about 7.1 units a second against 6.3, so they pass the others without
        // sharing a lane.
        c->radius = i % 2 ? 28.5f : 31.5f;
        c->speed = i % 2 ? 0.25f : 0.2f;
        if (i == 0) {
            gFirstCar = car;
            GameObject* wings = GameObject::Create("Wings");
            // As a child of the car it is carried round the loop without a Circler of its own.
            wings->transform()->SetParent(car->transform(), false);
            auto* w = wings->AddComponent<MeshRenderer>();
            w->shape = MeshShape::Wings;
            w->color = Color(0.3f, 0.3f, 0.35f);
#if defined(ZK_HAVE_EFFECTS)
            for (float x : {-1.2f, 1.2f}) {
                GameObject* jet = GameObject::Create("Jet");
                jet->transform()->SetParent(car->transform(), false);
                jet->transform()->SetLocalPosition(Vector3(x, 0.75f, -1.2f));
                jet->AddComponent<ParticleSystem>();
            }
#endif
        }
    }
    GameObject* flyer = GameObject::Create("Flyer");
    auto* fm = flyer->AddComponent<MeshRenderer>();
    fm->shape = MeshShape::Flyer;
    fm->color = Color(0.95f, 0.95f, 0.98f);
    auto* fc = flyer->AddComponent<Circler>();
    fc->radius = 45.0f;
    fc->height = 18.0f;
    fc->speed = 0.35f;
#if defined(ZK_HAVE_EFFECTS)
    for (float x : {-3.4f, 3.4f}) {
        GameObject* tip = GameObject::Create("WingTip");
        tip->transform()->SetParent(flyer->transform(), false);
        tip->transform()->SetLocalPosition(Vector3(x, 1.3f, 0.2f));
        tip->AddComponent<TrailRenderer>()->time = 2.0f;
    }
#endif
    // The loops count 90 + 160 + 120 = 370; the 40 road strips, the ground and the ramp bring it
    // to 412.
    std::printf("scene: %d static objects, 6 cars, 1 flyer\n", count + strips + 2);

    GameObject* cam = GameObject::Create("Main Camera");
    cam->transform()->SetPosition(Vector3(0, 16, -52));
    cam->transform()->LookAt(Vector3(0, 0, 0));
    cam->AddComponent<Camera>();
    // Comes after the cars, since gFirstCar is null before their loop. The chase then replaces the
    // fixed pose set above from its first LateUpdate on.
    if (chase) cam->AddComponent<Chase>()->target = gFirstCar;
}

#if defined(ZK_HAVE_UI)
// Both anchors share one point of the parent, so `size` is the box's own size and `pos` its offset
// from that point.
RectTransform* UiBox(GameObject* parent, const char* name, Vector2 anchor, Vector2 pos, Vector2 size) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetParent(parent->transform(), false);
    auto* r = g->AddComponent<RectTransform>();
    r->anchorMin = r->anchorMax = anchor;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return r;
}

Text* UiText(GameObject* parent, const char* name, const char* text, Vector2 anchor, Vector2 pos, Vector2 size,
             int fontSize, TextAnchor align) {
    auto* t = UiBox(parent, name, anchor, pos, size)->gameObject()->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = align;
    return t;
}

// The texts and gauge amounts are fixed samples; nothing here ties them to the cars.
void BuildHud() {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    UiText(canvas, "Objective", "Reach the checkpoint before the timer runs out", {0.5f, 1.0f}, {0, -40}, {900, 50},
           30, TextAnchor::MiddleCenter)->color = Color(1, 1, 1, 1);
    UiText(canvas, "Timer", "01:24", {1.0f, 1.0f}, {-110, -40}, {180, 50}, 36, TextAnchor::MiddleRight);
    UiText(canvas, "Hint", "Small print at 14: press F to fly, R to reset, Esc to pause.", {0.5f, 1.0f}, {0, -80},
           {900, 30}, 14, TextAnchor::MiddleCenter);
    UiText(canvas, "Coins", "Coins: 1200", {0.0f, 1.0f}, {130, -40}, {240, 40}, 26, TextAnchor::MiddleLeft);

    auto* back = UiBox(canvas, "FuelBack", {0.0f, 0.0f}, {180, 60}, {300, 28})->gameObject()->AddComponent<Image>();
    back->color = Color(0, 0, 0, 0.5f);
    // Centred in its parent and 8 units smaller each way, which leaves a 4 unit border of the dark
    // back showing.
    auto* fuel = UiBox(back->gameObject(), "Fuel", {0.5f, 0.5f}, {0, 0}, {292, 20})->gameObject()->AddComponent<Image>();
    fuel->color = Color(1.0f, 0.7f, 0.1f);
    fuel->type = ImageType::Filled;
    fuel->fillAmount = 0.65f;
    UiText(canvas, "FuelLabel", "FUEL", {0.0f, 0.0f}, {180, 95}, {300, 30}, 20, TextAnchor::MiddleLeft);

    auto* dial = UiBox(canvas, "Speed", {1.0f, 0.0f}, {-110, 110}, {150, 150})->gameObject()->AddComponent<Image>();
    dial->color = Color(0.2f, 0.8f, 1.0f, 0.8f);
    dial->type = ImageType::Filled;
    dial->fillMethod = FillMethod::Radial360;
    dial->fillAmount = 0.4f;
    // Shares the dial's anchor and position, so the reading sits in the dial's middle.
    UiText(canvas, "Kmh", "87 km/h", {1.0f, 0.0f}, {-110, 110}, {150, 40}, 24, TextAnchor::MiddleCenter);

    for (int i = 0; i < 2; ++i) {
        // Centres 180 apart with boxes 160 wide leave a gap of 20 between the two buttons.
        GameObject* b = UiBox(canvas, i ? "Pause" : "Fly", {0.5f, 0.0f}, {i ? 90.0f : -90.0f, 60.0f}, {160, 56})
                            ->gameObject();
        b->AddComponent<Image>()->color = Color(0.15f, 0.45f, 0.9f, 0.9f);
        b->AddComponent<Button>();
        UiText(b, "Label", i ? "PAUSE" : "FLY", {0.5f, 0.5f}, {0, 0}, {160, 56}, 26, TextAnchor::MiddleCenter);
    }

    GameObject* slider = UiBox(canvas, "Volume", {0.0f, 0.5f}, {150, 0}, {220, 20})->gameObject();
    slider->AddComponent<Image>()->color = Color(1, 1, 1, 0.35f);
    auto* fillRect = UiBox(slider, "Fill", {0, 0}, {0, 0}, {0, 0});
    // Pulls the anchors apart so that the zero-sized box spans part of the slider instead of being
    // a point.
    fillRect->anchorMax = Vector2(0.5f, 1.0f);
    fillRect->gameObject()->AddComponent<Image>()->color = Color(0.3f, 0.9f, 0.4f);
    auto* handle = UiBox(slider, "Handle", {0.5f, 0.5f}, {0, 0}, {20, 34});
    handle->gameObject()->AddComponent<Image>()->color = Color::White();
    auto* s = slider->AddComponent<Slider>();
    // The slider is given its parts before its value, so both are in place when SetValue runs.
    s->fillRect = fillRect;
    s->handleRect = handle;
    s->SetValue(0.7f);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    DesktopOptions opt;
    bool chase = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Steps `i` onto the value so that the loop does not take it for an option. When the value
        // is missing it gives an empty string, which atoi turns into 0.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--frames") opt.frames = std::atoi(next());
        else if (a == "--screenshot") opt.screenshotPath = next();
        else if (a == "--stats") opt.stats = true;
        else if (a == "--width") opt.width = std::atoi(next());
        else if (a == "--height") opt.height = std::atoi(next());
        else if (a == "--chase") chase = true;
        else if (a == "--no-static") gMarkStatic = false;
        else {
            std::fprintf(stderr, "usage: %s [--frames N] [--screenshot FILE] [--stats] [--width W] [--height H] [--chase] [--no-static]\n",
                         argv[0]);
            return 2;
        }
    }
    // Checked before a world is built, so a run without a display ends with a message and exit
    // code 2.
    if (!DisplayAvailable()) {
        std::fputs(NoDisplayMessage(argv[0]).c_str(), stderr);
        return 2;
    }
    // Has to exist before BuildWorld and BuildHud, because objects go to the current world and
    // making one without it stops the program. It lives until RunDesktop has returned.
    World world;
    // Paced like the game unless asked to run flat out, for measuring.
    opt.unpaced = std::getenv("ZK_DEMO_UNCAPPED") != nullptr;
    BuildWorld(chase);
#if defined(ZK_HAVE_UI)
    BuildHud();
#endif
    return RunDesktop(world, opt);
}
