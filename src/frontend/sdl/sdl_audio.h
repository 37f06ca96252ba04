// SDL's sound device feeding the desktop's audio mixer. When no device can be opened (a machine
// without sound) the game keeps its recording output and says so once.
#pragma once

#include <SDL.h>

#include <memory>

#include "frontend/common/audio_mixer.h"

namespace frontend {

class SdlAudio {
  public:
    SdlAudio() = default;
    ~SdlAudio() { Close(); }
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the default device and makes the mixer the engine's audio output.
    bool Open();
    // Stops the device and puts the engine's default output back.
    void Close();
    bool isOpen() const { return device_ != 0; }

  private:
    static void Callback(void* user, Uint8* stream, int length);

    SDL_AudioDeviceID device_ = 0;
    std::shared_ptr<AudioMixer> mixer_;
    bool subsystem_ = false;
};

}  // namespace frontend
