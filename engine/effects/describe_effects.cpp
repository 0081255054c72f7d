// What scene files and scripts may set and read on animation and effect components.
#include "engine/effects/animator_swing.h"
#include "engine/effects/effects.h"
#include "engine/scene/describe.h"

namespace zk {

// This type gets a schema but no registration below, since it is a plain name and value pair and
// not a component.
void AnimatorBool::Describe(Schema<AnimatorBool>& s) {
    s.Field("name", &AnimatorBool::name).Field("value", &AnimatorBool::value);
}

// GetBool goes through a lambda because its argument arrives as Json and its answer must go back
// as Json; operations without an argument or a result can bind the member function directly.
void Animator::Describe(Schema<Animator>& s) {
    s.Field("parameters", &Animator::parameters)
        .Field("speed", &Animator::speed)
        .Op("GetBool", ArgKind::String, [](Animator& a, const Json& j) { return Json(a.GetBool(j.get<std::string>())); });
}

// The two states have a getter and no setter: scripts read them, and change the emission through
// Play and Stop.
void ParticleSystem::Describe(Schema<ParticleSystem>& s) {
    s.Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("looping", &ParticleSystem::looping)
        .Field("duration", &ParticleSystem::duration)
        .Property<bool>("isEmitting", [](const ParticleSystem& p) { return p.isEmitting(); }, nullptr)
        .Property<bool>("isShown", [](const ParticleSystem& p) { return p.isShown(); }, nullptr)
        .Op("Play", &ParticleSystem::Play)
        .Op("Stop", &ParticleSystem::Stop);
}

// `emitting` is a plain field that can be set, while `isShown` can only be read.
void TrailRenderer::Describe(Schema<TrailRenderer>& s) {
    s.Field("emitting", &TrailRenderer::emitting)
        .Field("time", &TrailRenderer::time)
        .Property<bool>("isShown", [](const TrailRenderer& t) { return t.isShown(); }, nullptr)
        .Op("Clear", &TrailRenderer::Clear);
}

void AnimatorSwing::Describe(Schema<AnimatorSwing>& s) {
    s.Field("animator", &AnimatorSwing::animator)
        .Field("whileTrue", &AnimatorSwing::whileTrue)
        .Field("unlessTrue", &AnimatorSwing::unlessTrue)
        .Field("axis", &AnimatorSwing::axis)
        .Field("amplitude", &AnimatorSwing::amplitude)
        .Field("frequency", &AnimatorSwing::frequency)
        .Field("returnSpeed", &AnimatorSwing::returnSpeed)
        .Property<float>("angle", [](const AnimatorSwing& w) { return w.angle(); }, nullptr)
        .Property<bool>("swinging", [](const AnimatorSwing& w) { return w.swinging(); }, nullptr);
}

// The strings are the names the types are registered under, so changing one breaks whatever refers
// to the type by its old name.
void RegisterEffectsTypes(TypeRegistry& r) {
    r.Register<Animator>("Animator");
    r.Register<ParticleSystem>("ParticleSystem");
    r.Register<TrailRenderer>("TrailRenderer");
    r.Register<AnimatorSwing>("AnimatorSwing");
}

}  // namespace zk
