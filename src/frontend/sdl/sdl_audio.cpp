/*
 * Plays the engine's sound through SDL: Open starts the default device and hands a mixer to
 * engine::Audio, and SDL's audio thread then pulls samples through Callback until Close. Both
 * threads reach mixer_, so it is set while the device is still paused and dropped only after the
 * device has closed.
 */
#include "frontend/sdl/sdl_audio.h"

#include <string>

#include "platform/log.h"

namespace frontend {

bool SdlAudio::Open() {
    if (device_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Log::Warning(std::string("No sound: ") + SDL_GetError());
        return false;
    }
    subsystem_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    // Only the sample rate may differ from the request, so the mixer takes have.freq while
    // Callback can count on stereo floats.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device_) {
        engine::Log::Warning(std::string("No sound device: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        return false;
    }
    mixer_ = std::make_shared<AudioMixer>(have.freq);
    engine::Audio::SetOutput(mixer_);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudio::Close() {
    if (device_) {
        // Closing waits for a running callback, so mixer_ can be reset below.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
        engine::Audio::SetOutput(nullptr);
        mixer_.reset();
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

void SdlAudio::Callback(void* user, Uint8* stream, int length) {
    auto* self = static_cast<SdlAudio*>(user);
    auto* out = reinterpret_cast<float*>(stream);
    // A frame is two floats, 8 bytes: 4096 bytes make 512 frames.
    const int frames = length / static_cast<int>(sizeof(float) * 2);
    if (self->mixer_)
        self->mixer_->Mix(out, frames);
    else
        SDL_memset(stream, 0, static_cast<size_t>(length));
}

}  // namespace frontend
