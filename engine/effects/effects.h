// Animation and effect flags, as game code sets them and the renderer reads them: an
// animation state machine reduced to its named bool parameters, and particle effects and
// trails with their shown and emitting flags. The renderer draws them; nothing here moves.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/scene/describe_fwd.h"

namespace zk {

template <class T> class Schema;
class TypeRegistry;

struct AnimatorBool {
    std::string name;
    bool value = false;
    static void Describe(Schema<AnimatorBool>& s);
};

class Animator final : public Component {
public:
    static void Describe(Schema<Animator>& s);

    // The parameters a scene declares; SetBool adds one it has not declared.
    std::vector<AnimatorBool> parameters;
    float speed = 1.0f;

    void SetBool(std::string_view name, bool value);
    // False for a parameter never declared or set.
    bool GetBool(std::string_view name) const;
    bool HasParameter(std::string_view name) const;
};

// How a particle effect looks: soft puffs streaming back (jets), a short hot flame (boost),
// dark smoke rising (a wreck), or low brown dust thrown up behind a wheel.
enum class ParticleStyle : int { Puffs, Flame, Smoke, Dust };

template <>
struct EnumNames<ParticleStyle> {
    static const std::vector<std::pair<ParticleStyle, const char*>>& List() {
        static const std::vector<std::pair<ParticleStyle, const char*>> names = {
            {ParticleStyle::Puffs, "Puffs"}, {ParticleStyle::Flame, "Flame"}, {ParticleStyle::Smoke, "Smoke"},
            {ParticleStyle::Dust, "Dust"}};
        return names;
    }
};

// A particle effect: shown with its object, emitting while playing. Scripts also read the
// world's bursts through any of them ("bursts", "lastBurst": effect_bursts.h).
class ParticleSystem final : public Component {
public:
    static void Describe(Schema<ParticleSystem>& s);

    ParticleStyle style = ParticleStyle::Puffs;
    // How strongly it burns or blows, 0..1.25: more and bigger particles (a jet's throttle).
    float power = 1.0f;

    bool playOnAwake = true;  // plays each time it is shown
    bool looping = true;
    float duration = 5.0f;    // seconds a non-looping effect emits

    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && isActiveAndEnabled(); }
    bool isShown() const { return isActiveAndEnabled(); }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool playing_ = false;
    float elapsed_ = 0.0f;
};

// A trail behind a moving object (wing tips, boost): shown with its object; `emitting` says
// whether it lays new trail.
class TrailRenderer final : public Component {
public:
    static void Describe(Schema<TrailRenderer>& s);

    bool emitting = true;
    float time = 1.0f;  // seconds a piece of trail lasts
    bool isShown() const { return isActiveAndEnabled(); }
    // Forget the trail laid so far (the renderer starts afresh).
    void Clear() { clearCount++; }
    int clearCount = 0;
};

void RegisterEffectsTypes(TypeRegistry& r);

}  // namespace zk
