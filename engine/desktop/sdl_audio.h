// The desktop's sound output: SDL's audio queue, filled from the main thread once a frame by
// the audio room's mixer. It lives here because only this folder may include SDL.
#pragma once
#include <memory>
#include <string>

#include "engine/audio/audio.h"

namespace zk {

// An output on the default device, or null with `error` set (no device, or SDL_AUDIODRIVER
// names one that fails); the caller then keeps the silent output.
std::unique_ptr<AudioOutput> OpenSdlAudioOutput(std::string* error = nullptr);

}  // namespace zk
