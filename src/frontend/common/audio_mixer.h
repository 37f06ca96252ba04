// The sound the desktop window plays: an audio output that keeps the playing voices and mixes them
// into interleaved stereo float frames when the sound device asks (from its own thread). Each voice
// plays at its own volume times the listener's global volume, read at mixing time, so the settings
// slider is heard at once.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio.h"

namespace frontend {

class AudioMixer : public engine::IAudioOutput {
  public:
    static constexpr int kMaxVoices = 32;

    explicit AudioMixer(int outputFrequency = 48000);

    void Play(const engine::AudioClip& clip, float volume) override;
    int StartVoice(const engine::AudioClip& clip, float volume, bool loop) override;
    void StopVoice(int voice) override;

    // Adds the voices into `out` (frames * 2 floats, overwritten), advancing them; finished one-shot
    // voices are dropped. Safe to call from the device thread.
    void Mix(float* out, int frames);

    int outputFrequency() const { return frequency_; }
    int voiceCount() const;

  private:
    struct Voice {
        int id = 0;
        std::shared_ptr<const std::vector<float>> samples;
        int channels = 1;
        double position = 0;  // in clip frames
        double step = 1;      // clip frames per output frame
        float volume = 1;
        bool loop = false;
    };
    int Add(const engine::AudioClip& clip, float volume, bool loop);

    int frequency_;
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    int nextId_ = 1;
};

}  // namespace frontend
