// What a player hears and sees when something happens in a level: a short sound from the
// game's own set (AudioClips' cues) and, where it happens, a burst of particles. Level play
// calls these at the moment itself; in a build without the audio or the effects room they
// make nothing.
#pragma once
#include <string_view>

#include "engine/math/math.h"

namespace zk::Feedback {

// Makes what the sounds and bursts go through, so the first moment of a level allocates
// nothing (the level's screens call it as they wake).
void Prepare();

// A cue by its clip name ("checkpoint", "complete", "fuel", ...).
void Sound(std::string_view clip);
// A car rammed: sparks where it was hit, and the hit's sound.
void Hit(Vector3 where);
// A car wrecked: sparks and a cloud of smoke, and the wreck's sound.
void Wreck(Vector3 where);
// A gate passed: confetti in the gate and its chime.
void Checkpoint(Vector3 where);
// Something taken on board: a sparkle and a blip.
void PickUp(Vector3 where);

}  // namespace zk::Feedback
