/*
 * Turns game events into a particle burst and a sound cue. Hit, Wreck, Checkpoint and PickUp all
 * go through Make and Sound, whose bodies are empty in builds without effects or audio and which
 * do nothing while no World exists, so callers need no checks of their own.
 */
#include "game/feedback.h"

#include "engine/core/gameobject.h"  // world.h needs it whole
#include "engine/core/world.h"

#if defined(ZK_HAVE_AUDIO)
#include "engine/audio/audio.h"
#endif
#if defined(ZK_HAVE_EFFECTS)
#include "engine/effects/effect_bursts.h"
#endif

namespace zk::Feedback {

namespace {
// A local copy of the burst kinds, so Make's signature still compiles when the effects header is
// left out.
enum class Kind { Sparks, Smoke, Checkpoint, PickUp };

void Make([[maybe_unused]] Kind kind, [[maybe_unused]] Vector3 where) {
#if defined(ZK_HAVE_EFFECTS)
    if (!World::Exists()) return;
    EffectBursts& bursts = World::Current().GetSystem<EffectBursts>();
    switch (kind) {
        case Kind::Sparks: bursts.Emit(BurstKind::Sparks, where); break;
        case Kind::Smoke: bursts.Emit(BurstKind::Smoke, where); break;
        case Kind::Checkpoint: bursts.Emit(BurstKind::Checkpoint, where); break;
        case Kind::PickUp: bursts.Emit(BurstKind::PickUp, where); break;
    }
#endif
}
}  // namespace

// Asks for the same systems Make and Sound use and builds the cues, ahead of the first event.
void Prepare() {
    if (!World::Exists()) return;
#if defined(ZK_HAVE_AUDIO)
    World::Current().GetSystem<AudioSystem>();
    AudioClips::MakeCues();
#endif
#if defined(ZK_HAVE_EFFECTS)
    World::Current().GetSystem<EffectBursts>();
#endif
}

void Sound([[maybe_unused]] std::string_view clip) {
#if defined(ZK_HAVE_AUDIO)
    if (World::Exists()) World::Current().GetSystem<AudioSystem>().PlayCue(clip);
#endif
}

void Hit(Vector3 where) {
    Make(Kind::Sparks, where);
    Sound("hit");
}

// Two bursts at one point, but a single sound.
void Wreck(Vector3 where) {
    Make(Kind::Sparks, where);
    Make(Kind::Smoke, where);
    Sound("wreck");
}

void Checkpoint(Vector3 where) {
    Make(Kind::Checkpoint, where);
    Sound("checkpoint");
}

void PickUp(Vector3 where) {
    Make(Kind::PickUp, where);
    Sound("pickup");
}

}  // namespace zk::Feedback
