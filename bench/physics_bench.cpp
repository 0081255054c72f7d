// One physics step of a level-sized scene: the ground, 40 static boxes, 6 cars driving on
// their wheels, 20 trigger volumes along the road, and 5 ray casts per step. The figure is
// "us_per_step"; a step has 20 ms at 50 Hz.
//
// BM_RayAmongStaticColliders: one ray, cast by game code between steps, in worlds of 100,
// 1,000 and 10,000 static boxes, all in one run: what a ray costs should not grow with what
// stands still ("ratio_10000_to_100").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/car_controller.h"

namespace zk {
namespace {

// Nothing here takes a World, so the caller has one declared before this runs. The cars are
// appended to the list in lane order, and the caller uses them by index.
void BuildLevel(std::vector<CarController*>& cars) {
    GameObject* ground = GameObject::Create("Ground");
    ground->AddComponent<MeshCollider>()->SetGrid(600, 600, 30, 30);
    for (int i = 0; i < 40; ++i) {
        GameObject* b = GameObject::Create("Building");
        // Even boxes stand at x = -25 and odd ones at x = 25, from z = -200 to 190. Half of the 8
        // m height is 4, so each rests on y = 0.
        b->transform()->SetPosition(Vector3((i % 2 ? 25.0f : -25.0f), 4.0f, -200.0f + 10.0f * static_cast<float>(i)));
        b->AddComponent<BoxCollider>()->size = Vector3(8, 8, 8);
    }
    for (int i = 0; i < 20; ++i) {
        GameObject* t = GameObject::Create("CheckPoint");
        t->transform()->SetPosition(Vector3(0, 2, -190.0f + 20.0f * static_cast<float>(i)));
        auto* box = t->AddComponent<BoxCollider>();
        box->size = Vector3(20, 4, 2);
        box->isTrigger = true;
    }
    for (int i = 0; i < 6; ++i) {
        GameObject* g = GameObject::Create("Car");
        // Lanes run from x = -10 to 10, 4 apart. The reset in BM_PhysicsStep repeats this formula,
        // so change both together.
        g->transform()->SetPosition(Vector3(-10.0f + 4.0f * static_cast<float>(i), 0.7f, -180.0f));
        auto* rb = g->AddComponent<Rigidbody>();
        rb->mass = 1200.0f;
        auto* box = g->AddComponent<BoxCollider>();
        box->center = Vector3(0, 0.5f, 0);
        box->size = Vector3(1.8f, 0.8f, 4.2f);
        auto* car = g->AddComponent<CarController>();
        car->externalController = true;
        cars.push_back(car);
    }
}

void BM_PhysicsStep(benchmark::State& state) {
    World world;
    std::vector<CarController*> cars;
    BuildLevel(cars);
    world.Seconds(1.0);  // settled on their springs
    // Set once, after settling; the loop doesn't renew it.
    for (CarController* c : cars) c->SetExternalInput(0.6f, 0.1f);
    PhysicsWorld& pw = world.GetSystem<PhysicsWorld>();
    double total = 0.0;
    int64_t steps = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        // Rays start 2 above cars 0 to 4, so the list must hold at least five.
        for (int r = 0; r < 5; ++r) {
            RaycastHit hit;
            Vector3 from = cars[static_cast<size_t>(r)]->transform()->position() + Vector3(0, 2, 0);
            benchmark::DoNotOptimize(Physics::Raycast(from, Vec3::down, hit, 10.0f));
        }
        // Stepping the physics system directly keeps the rest of a world frame out of the figure.
        pw.PhysicsStep(0.02f);
        // Covers the rays and the step together; the reset below comes after this reading, so it
        // stays out of us_per_step.
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        ++steps;
        // A long run would drive the cars off the level: bring them back now and then.
        if (steps % 1500 == 0) {
            // 1500 steps of 0.02 s are 30 s of driving. Pausing keeps the reset out of the
            // benchmark's own time too.
            state.PauseTiming();
            for (size_t i = 0; i < cars.size(); ++i) {
                cars[i]->transform()->SetPosition(Vector3(-10.0f + 4.0f * static_cast<float>(i), 0.7f, -180.0f));
                cars[i]->transform()->SetRotation(IdentityRotation());
                // Without this, a car would carry its old speed into the starting pose.
                cars[i]->GetComponent<Rigidbody>()->SetVelocity(Vector3(0));
            }
            state.ResumeTiming();
        }
    }
    state.counters["us_per_step"] = total / static_cast<double>(std::max<int64_t>(steps, 1));
    state.counters["bodies"] = static_cast<double>(pw.bodyCount());
    state.counters["colliders"] = static_cast<double>(pw.colliderCount());
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

// Microseconds per ray down onto a box of a grid of `boxes`, once the world has stood for a
// few seconds of play (Bullet sorts what stands still into its tree of fixed objects a little
// each step); every other ray falls between the boxes.
__attribute__((noinline)) double MicrosecondsPerRay(int boxes, int rays) {
    World world;
    int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(boxes))));
    for (int i = 0; i < boxes; ++i) {
        GameObject* b = GameObject::Create("Crate");
        b->transform()->SetPosition(Vector3(3.0f * static_cast<float>(i % side), 0.5f, 3.0f * static_cast<float>(i / side)));
        b->AddComponent<BoxCollider>()->size = Vector3(1, 1, 1);
    }
    world.Seconds(5.0);
    Vector3 above(3.0f * static_cast<float>(side / 2), 5.0f, 3.0f * static_cast<float>(side / 2));
    RaycastHit hit;
    int hits = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < rays; ++r) {
        Vector3 from = above + Vector3(r % 2 ? 0.0f : 1.5f, 0.0f, 0.0f);  // every other ray between boxes
        if (Physics::Raycast(from, Vec3::down, hit, 10.0f)) ++hits;
    }
    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(hits);
    if (hits != rays / 2) std::fprintf(stderr, "BM_RayAmongStaticColliders: %d of %d rays hit, not half\n", hits, rays);
    return us / static_cast<double>(rays);
}

void BM_RayAmongStaticColliders(benchmark::State& state) {
    double us[3] = {0, 0, 0};
    const int sizes[3] = {100, 1000, 10000};
    for (auto _ : state)
        for (int i = 0; i < 3; ++i) us[i] = MicrosecondsPerRay(sizes[i], 2000);
    state.counters["us_per_ray_100"] = us[0];
    state.counters["us_per_ray_1000"] = us[1];
    state.counters["us_per_ray_10000"] = us[2];
    state.counters["ratio_1000_to_100"] = us[1] / us[0];
    state.counters["ratio_10000_to_100"] = us[2] / us[0];
}
BENCHMARK(BM_RayAmongStaticColliders)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zk

BENCHMARK_MAIN();
