// What the UI, tweens and input cost in a frame: finding the widget under the pointer on a
// busy screen, stepping many live tweens, and sampling input with on-screen buttons held.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"

namespace {

using namespace zk;

// A HUD-sized screen: `panels` panels of 10 buttons with labels each.
GameObject* BuildScreen(int panels) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    for (int p = 0; p < panels; ++p) {
        GameObject* panel = GameObject::Create("Panel" + std::to_string(p));
        panel->transform()->SetParent(canvas->transform(), false);
        panel->AddComponent<RectTransform>()->Stretch();
        for (int b = 0; b < 10; ++b) {
            GameObject* btn = GameObject::Create("Button" + std::to_string(b));
            btn->transform()->SetParent(panel->transform(), false);
            auto* rt = btn->AddComponent<RectTransform>();
            // Ten columns run from x = -500 to 400, and each panel is one row 20 higher than the
            // last: panel 29 sits at y = 280. At 90 by 18 the buttons leave gaps of 10 and 2, so
            // they do not overlap.
            rt->anchoredPosition = Vector2(-500.0f + 100.0f * static_cast<float>(b), -300.0f + 20.0f * static_cast<float>(p));
            rt->sizeDelta = Vector2(90.0f, 18.0f);
            btn->AddComponent<Image>();
            btn->AddComponent<Button>();
            GameObject* label = GameObject::Create("Label");
            label->transform()->SetParent(btn->transform(), false);
            label->AddComponent<Text>()->text = "Go";
        }
    }
    return canvas;
}

void BM_RaycastBusyScreen(benchmark::State& state) {
    Device::Use(std::make_unique<FakeDeviceInfo>());
    World world;
    BuildScreen(static_cast<int>(state.range(0)));
    auto& ui = world.GetSystem<UiSystem>();
    float x = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ui.Raycast(Vector2(x, 360.0f)));
        // Sweeps the pointer along one line in steps of 7, from 0 to 1274 and back to 0, so 183
        // different points are tested rather than the same one each time.
        x = x > 1270.0f ? 0.0f : x + 7.0f;
    }
    // Each panel brings 10 buttons and 10 labels, so 5 panels count as 100 widgets; the canvas and
    // the panels themselves are left out.
    state.counters["widgets"] = static_cast<double>(state.range(0) * 20);
    state.counters["raycasts_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RaycastBusyScreen)->Arg(5)->Arg(30);

void BM_TweenFrame(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    std::vector<Image*> images;
    for (int i = 0; i < n; ++i) {
        auto* img = GameObject::Create("img")->AddComponent<Image>();
        // One pass lasts 0.5 s, or 30 frames of 1/60 s. The -1 loop count keeps the tweens live
        // beyond that, so later iterations still step all n of them.
        DOFade(img, 1.0f, 0.5f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
    }
    auto& tweens = world.GetSystem<TweenSystem>();
    for (auto _ : state) {
        // The tween system is called directly, without a world step, so the frame time is set by
        // hand and the rest of the frame stays out of the measurement.
        Time::deltaTime = Time::unscaledDeltaTime = 1.0f / 60.0f;
        tweens.AfterUpdate();
    }
    state.counters["tweens"] = static_cast<double>(n);
    // The inverted rate is in seconds per tween, which the console prints with an SI suffix: 100
    // iterations of 1000 tweens in 2 ms give 2e-8, shown as 20n.
    state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenFrame)->Arg(10)->Arg(1000);

void BM_InputSample(benchmark::State& state) {
    World world;
    // Pressed once and not released, so the inputs stay held while the loop runs whole world
    // steps.
    Input::PressVirtualKey(KeyCode::T);
    Input::PressVirtualAxis("Horizontal", 1.0f);
    Input::SetKeyState(KeyCode::W, true);
    for (auto _ : state) {
        world.Step(1.0 / 60.0);
        benchmark::DoNotOptimize(Input::GetAxis("Horizontal") + Input::GetAxis("Vertical"));
    }
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InputSample);

}  // namespace

BENCHMARK_MAIN();
