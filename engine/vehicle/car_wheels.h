// The wheels a player sees on a car: four child objects that the car's controller places each
// frame where its wheels are, hanging on their springs, the front pair turned by the steering
// and all four rolling with the car's speed along its nose (coasting down to a stop in the
// air). Only looks: the driving is the controller's own rays.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace zk {

template <class T> class Schema;
class CarController;

class CarWheels final : public Component {
public:
    static void Describe(Schema<CarWheels>& s);

    // Front left, front right, rear left, rear right; a missing one is skipped.
    std::vector<Ref<Transform>> wheels;
    // How fast a wheel in the air slows its turning, share a second.
    float airSpinDecay = 0.8f;

    // Degrees the wheels have rolled (0..360) and are turning a second, and the front pair's
    // steering, this frame.
    float spinAngle() const { return spin_; }
    float spinSpeed() const { return spinSpeed_; }
    float steerAngle() const { return steer_; }

    void LateUpdate() override;

private:
    float spin_ = 0.0f;
    float spinSpeed_ = 0.0f;
    float steer_ = 0.0f;
};

}  // namespace zk
