/*
 * Animator flags live in a vector searched front to back, and a particle effect is a playing flag
 * with a timer that clears it.
 */
#include "engine/effects/effects.h"

#include "engine/core/gameobject.h"
#include "engine/core/time.h"

namespace zk {

void Animator::SetBool(std::string_view name, bool value) {
    for (AnimatorBool& p : parameters)
        if (p.name == name) {
            p.value = value;
            return;
        }
    parameters.push_back(AnimatorBool{std::string(name), value});
}

bool Animator::GetBool(std::string_view name) const {
    for (const AnimatorBool& p : parameters)
        if (p.name == name) return p.value;
    return false;
}

bool Animator::HasParameter(std::string_view name) const {
    for (const AnimatorBool& p : parameters)
        if (p.name == name) return true;
    return false;
}

void ParticleSystem::Play() {
    playing_ = true;
    // Playing again while already playing restarts the full duration.
    elapsed_ = 0.0f;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() { playing_ = false; }

void ParticleSystem::Update() {
    // Looping time is not counted, so an effect whose looping is switched off still emits for the
    // duration it had left.
    if (!playing_ || looping) return;
    elapsed_ += Time::deltaTime;
    if (elapsed_ >= duration) playing_ = false;
}

}  // namespace zk
