/*
 * Drives the vehicle components the way scene files and scripts do, through GetField, SetField and
 * CallOp with JSON values. The vehicle types are registered before anything is looked up by name,
 * then one car, a settings object, a camera and an AI are each read, written or called. Values set
 * on the C++ side must read back by name, and writes by name must show on the C++ side.
 */
#include <gtest/gtest.h>

#include "engine/core/gameobject.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/describe.h"
#include "engine/vehicle/car_ai.h"
#include "engine/vehicle/car_camera.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/car_settings.h"
#include "engine/vehicle/vehicle.h"

namespace zk {
namespace {

TEST(VehicleDescribe, TheDrivingControllerReportsThroughItsFields) {
    RegisterVehicleTypes(TypeRegistry::Get());
    World world;
    GameObject* g = GameObject::Create("Car");
    g->AddComponent<Rigidbody>();
    auto* car = g->AddComponent<CarController>();
    car->gasInput = 0.5f;
    car->boostInput = 1.0f;
    car->nitrous = 42.0f;
    car->speed = 61.5f;
    std::string why;
    Json v;
    // These numbers are exact in binary, so a float widened to double still compares equal.
    const std::pair<const char*, double> reads[] = {{"gasInput", 0.5}, {"boostInput", 1.0}, {"nitrous", 42.0}, {"speed", 61.5}};
    for (auto& [field, want] : reads) {
        ASSERT_TRUE(GetField(car, field, v, why)) << field << ": " << why;
        EXPECT_DOUBLE_EQ(v.get<double>(), want) << field;
    }
    ASSERT_TRUE(SetField(car, "enabled", false, why)) << why;
    EXPECT_FALSE(car->enabled());

    auto* settings = GameObject::Create("Settings")->AddComponent<CarSettings>();
    // Written on one component but read through a static call: the controller type is shared, not
    // kept per object.
    ASSERT_TRUE(SetField(settings, "controllerType", "Mobile", why)) << why;
    EXPECT_EQ(CarSettings::ControllerType(), CarControllerType::Mobile);
    EXPECT_FALSE(SetField(settings, "controllerType", "Joystick", why));

    auto* cam = GameObject::Create("Cam")->AddComponent<CarCamera>();
    // The camera gets its car before the reset is called by name.
    cam->playerCar = car;
    Json result;
    EXPECT_TRUE(CallOp(cam, "ResetCamera", Json(), result, why)) << why;
    auto* ai = g->AddComponent<CarAI>();
    ASSERT_TRUE(SetField(ai, "enabled", false, why)) << why;
    EXPECT_FALSE(ai->enabled());
}

}  // namespace
}  // namespace zk
