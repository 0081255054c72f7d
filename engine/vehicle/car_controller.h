// The driving controller of one car: an arcade model of four wheels on the car's Rigidbody.
// Each physics step every wheel probes the road with a ray, pushes the body up with a spring
// and damper, grips sideways, and drives, brakes or rolls along its heading. The wheels work
// whether or not the controller is switched on: switched off, it takes no input and the car
// coasts. Input comes from the virtual axes "Vertical" (gas forward, brake and reverse back)
// and "Horizontal" (steering) and the boost key, or from an AI car controller.
#pragma once
#include <cstdint>

#include "engine/core/component.h"
#include "engine/input/input.h"
#include "engine/math/math.h"

namespace zk {

template <class T> class Schema;
class Rigidbody;

class CarController final : public Component {
public:
    ~CarController() override;
    static void Describe(Schema<CarController>& s);

    // --- tuning (scene values) ----------------------------------------------------------------
    float maxSpeed = 160.0f;          // km/h that full throttle approaches
    float acceleration = 9.0f;        // m/s^2 of drive from standstill; fades toward maxSpeed
    float brakeDeceleration = 14.0f;  // m/s^2
    float reverseSpeed = 30.0f;       // km/h
    float rollingResistance = 0.25f;  // m/s^2 of slowing while coasting
    float maxSteerAngle = 35.0f;      // degrees at standstill
    float highSpeedSteerAngle = 12.0f;  // degrees at maxSpeed
    float steerSpeed = 3.0f;          // per second, the steering ease of touch controls
    float grip = 0.6f;                // share of sideways slip removed per step, 0..1
    float tireFriction = 1.5f;        // the most a tire gives, as a multiple of its load
    // Wheel layout, in the car's space: the wheels sit at (+-trackWidth/2, mountHeight,
    // +-wheelBase/2) and reach down suspensionDistance + wheelRadius.
    float wheelBase = 2.6f;
    float trackWidth = 1.6f;
    float mountHeight = 0.0f;
    float wheelRadius = 0.35f;
    float suspensionDistance = 0.3f;
    float suspensionFrequency = 2.0f;  // Hz of the spring with a quarter of the car on it
    float suspensionDamping = 0.6f;    // share of critical damping
    int wheelLayers = -1;              // the layers the wheels stand on
    // Boost: more drive and a higher top speed while boosting, paid from nitrous.
    KeyCode boostKey = KeyCode::F;
    float boostAcceleration = 6.0f;
    float boostSpeed = 40.0f;          // km/h over maxSpeed
    float maxNitrous = 100.0f;
    float nitrousConsumption = 20.0f;  // per second of boosting
    float nitrousRefill = 5.0f;        // per second, after refillDelay without boosting
    float refillDelay = 2.0f;
    // Driven by an AI car controller: player input is never read.
    bool externalController = false;

    // --- readouts (runtime) -------------------------------------------------------------------
    float gasInput = 0.0f;    // 0..1
    float brakeInput = 0.0f;  // 0..1
    float steerInput = 0.0f;  // -1..1
    float boostInput = 0.0f;  // 0..1
    float nitrous = 100.0f;
    float speed = 0.0f;       // km/h, the body's speed
    int groundedWheels = 0;
    float steerAngle = 0.0f;  // degrees the front wheels point off the nose (positive: right)
    // How far each wheel (front left, front right, rear left, rear right) hangs below its
    // mount's rest, metres: 0 pressed up into the body, suspensionDistance in the air.
    float wheelDrop[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    // Boosting: boost held above 0.4 with more than 5 nitrous left.
    bool boosting() const { return boostInput > 0.4f && nitrous > 5.0f; }
    // The AI's input for the next steps: throttle -1..1 (negative brakes and reverses),
    // steering -1..1, boost 0..1.
    void SetExternalInput(float throttle, float steer, float boost = 0.0f);
    // Speed along the car's nose, m/s (negative when reversing).
    float ForwardSpeed() const;

    void Awake() override;
    void OnDestroy() override;

private:
    void PhysicsStep(float dt);
    void ReadInput(float dt);
    uint64_t hook_ = 0;
    float externalThrottle_ = 0.0f, externalSteer_ = 0.0f, externalBoost_ = 0.0f;
    float sinceBoost_ = 0.0f;
};

}  // namespace zk
