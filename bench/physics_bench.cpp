// One physics step of a level-sized scene: the ground, 40 static boxes, 6 cars driving on
// their wheels, 20 trigger volumes along the road, and 5 ray casts per step. The figure is
// "us_per_step"; a step has 20 ms at 50 Hz.
#include <benchmark/benchmark.h>

#include <chrono>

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

}  // namespace
}  // namespace zk

BENCHMARK_MAIN();
