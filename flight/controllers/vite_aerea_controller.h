// The screw-rotor glider: a glider whose rotor turns once a second and hums while it is in use,
// and which is put at its launch point above the field each time it is taken into use.
#pragma once
#include "engine/audio/audio.h"
#include "flight/controllers/glider_controls.h"

namespace zk {

template <class T> class Schema;

class ViteAereaController final : public GliderControls {
public:
    static void Describe(Schema<ViteAereaController>& s);

    static constexpr Vector3 kLaunchPosition{146.0f, 150.0f, 388.0f};
    static constexpr float kRotorDegreesPerSecond = 360.0f;

    Ref<Transform> rollRootTransform;  // kept for the scenes that set it; nothing reads it
    Ref<Transform> wingTransform;
    Ref<AudioSource> audioSource;

    void Activate() override;
    void Deactivate() override;
    void Step(const FlyerInput& in) override;

    void Start() override;

private:
    Ref<Transform> rotor_;  // the rotor whose turn rotorYaw_ counts
    float rotorYaw_ = 0.0f;
};

}  // namespace zk
