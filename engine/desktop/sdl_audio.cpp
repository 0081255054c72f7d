/*
 * Plays sound by pushing interleaved stereo floats into SDL's audio queue. Opening starts the
 * audio subsystem and then the device, and the output object owns both until its destructor
 * releases them in reverse order. In between, FramesWanted tells how many frames bring the queue
 * back up to the lead, and Submit appends them.
 */
#include "engine/desktop/sdl_audio.h"

#include <SDL.h>

#include <algorithm>

namespace zk {

namespace {
// How far ahead of the device the queue is kept: enough to ride out a slow frame.
constexpr double kLeadSeconds = 0.1;

class SdlAudioOutput final : public AudioOutput {
public:
    explicit SdlAudioOutput(SDL_AudioDeviceID dev) : dev_(dev) { SDL_PauseAudioDevice(dev_, 0); }
    ~SdlAudioOutput() override {
        SDL_CloseAudioDevice(dev_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    int FramesWanted(double) override {
        // SDL counts the queue in bytes and a stereo frame is two 4-byte floats, so 3200 queued
        // bytes are 400 frames.
        int queued = static_cast<int>(SDL_GetQueuedAudioSize(dev_) / (2 * sizeof(float)));
        return std::max(0, static_cast<int>(kLeadSeconds * kAudioSampleRate) - queued);
    }
    void Submit(const float* stereo, int frames) override {
        if (frames > 0) SDL_QueueAudio(dev_, stereo, static_cast<Uint32>(frames) * 2 * sizeof(float));
    }

private:
    SDL_AudioDeviceID dev_;
};
}  // namespace

std::unique_ptr<AudioOutput> OpenSdlAudioOutput(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = kAudioSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = nullptr;  // queued from the main thread
    SDL_AudioSpec have{};
    // With no changes allowed, SDL converts to the wanted format itself, so `have` need not be
    // read.
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (dev == 0) {
        if (error) *error = std::string("SDL audio: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<SdlAudioOutput>(dev);
}

}  // namespace zk
