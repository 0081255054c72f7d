// The follow camera of the car package: trails its car from behind and above, swinging round
// after the car's heading with some lag, and always looks at the car. Told which car to
// follow when the player changes cars; reset to snap straight behind it.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace zk {

template <class T> class Schema;
class CarController;

class CarCamera final : public Component {
public:
    static void Describe(Schema<CarCamera>& s);

    Ref<CarController> playerCar;
    float distance = 6.5f;         // m behind the car
    float height = 2.2f;           // m above it
    float lookAtHeight = 1.0f;     // the point looked at, above the car's origin
    float rotationDamping = 3.0f;  // how fast the camera swings round after the heading
    float followDamping = 10.0f;   // how fast it closes on its place

    // Follow this car from now on, starting right behind it.
    void SetTarget(CarController* car);
    // Straight behind the car, now.
    void ResetCamera();

    void Start() override;
    void LateUpdate() override;

private:
    float yaw_ = 0.0f;
    bool placed_ = false;
};

}  // namespace zk
