// The helicopter: the rotorcraft controls, two rotors at 1280 degrees a second and the rotor
// sound while it is in use.
#pragma once
#include "engine/audio/audio.h"
#include "flight/controllers/rotorcraft_controls.h"

namespace zk {

template <class T> class Schema;

class HelicopterController final : public RotorcraftControls {
public:
    static void Describe(Schema<HelicopterController>& s);

    static constexpr float kRotorDegreesPerSecond = 1280.0f;

    Ref<Transform> topRotorTransform;
    Ref<Transform> tailRotorTransform;
    Ref<AudioSource> audioSource;

    void Activate() override;
    void Deactivate() override;
    void Start() override;

protected:
    void SpinRotors(float dt) override;
};

}  // namespace zk
