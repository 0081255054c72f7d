/*
 * Holds the state behind animator flags, particle effects and trails, and lists it for the scene
 * schema. Enabling an object or calling Play starts an effect; Update ends a non-looping one when
 * its time is up, and Stop or disabling ends it at once. Nothing is drawn here: a reader asks
 * isEmitting, which needs both the playing flag and an active, enabled component.
 */
#include "engine/effects/effects.h"

#include "engine/effects/effect_bursts.h"

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"

namespace zk {

void AnimatorBool::Describe(Schema<AnimatorBool>& s) {
    s.Field("name", &AnimatorBool::name).Field("value", &AnimatorBool::value);
}

void Animator::Describe(Schema<Animator>& s) {
    s.Field("parameters", &Animator::parameters)
        .Field("speed", &Animator::speed)
        .Op("GetBool", ArgKind::String, [](Animator& a, const Json& j) { return Json(a.GetBool(j.get<std::string>())); });
}

// Overwrites the first entry of that name or appends a new one, so repeated calls do not grow the
// list.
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

// Tells a parameter that is present but false from one that is absent; GetBool answers false for
// both.
bool Animator::HasParameter(std::string_view name) const {
    for (const AnimatorBool& p : parameters)
        if (p.name == name) return true;
    return false;
}

void ParticleSystem::Describe(Schema<ParticleSystem>& s) {
    s.Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("looping", &ParticleSystem::looping)
        .Field("duration", &ParticleSystem::duration)
        .Field("style", &ParticleSystem::style)
        .Field("power", &ParticleSystem::power)
        .Property<int>("bursts",
                       [](const ParticleSystem& p) { return static_cast<int>(p.world().GetSystem<EffectBursts>().emitted()); },
                       nullptr)
        .Property<std::string>("lastBurst",
                               [](const ParticleSystem& p) {
                                   // The bursts belong to the world, not to this effect, so every
                                   // ParticleSystem in it reports the same values. The last burst
                                   // is read only once the count is above zero.
                                   const EffectBursts& b = p.world().GetSystem<EffectBursts>();
                                   return b.emitted() ? std::string(BurstName(b.last().kind)) : std::string();
                               },
                               nullptr)
        .Property<bool>("isEmitting", [](const ParticleSystem& p) { return p.isEmitting(); }, nullptr)
        .Property<bool>("isShown", [](const ParticleSystem& p) { return p.isShown(); }, nullptr)
        .Op("Play", &ParticleSystem::Play)
        .Op("Stop", &ParticleSystem::Stop);
}

void ParticleSystem::Play() {
    playing_ = true;
    // Starting again while already playing gives the effect its full duration anew.
    elapsed_ = 0.0f;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

// Clears the flag so that enabling the object again does not resume the effect unless playOnAwake
// starts it.
void ParticleSystem::OnDisable() { playing_ = false; }

void ParticleSystem::Update() {
    // A looping effect gathers no time, so if looping is switched off midway the duration counts
    // from there.
    if (!playing_ || looping) return;
    elapsed_ += Time::deltaTime;
    // With a duration of 1 and steps of 0.25 the fourth Update stops it; a duration of zero stops
    // it on the first.
    if (elapsed_ >= duration) playing_ = false;
}

void TrailRenderer::Describe(Schema<TrailRenderer>& s) {
    s.Field("emitting", &TrailRenderer::emitting)
        .Field("time", &TrailRenderer::time)
        .Property<bool>("isShown", [](const TrailRenderer& t) { return t.isShown(); }, nullptr)
        .Op("Clear", &TrailRenderer::Clear);
}

}  // namespace zk
