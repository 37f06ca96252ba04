// The sound of a traced run: an audio output that tells the trace of every clip played (a "sound"
// event with the clip's name, and "loop" for a looping voice) and passes the sound on to the output the
// run had, so a traced window still plays it.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/audio.h"

namespace app {

class TraceAudioOutput : public engine::IAudioOutput {
  public:
    using Heard = std::function<void(const engine::AudioClip& clip, bool loop)>;

    TraceAudioOutput(std::shared_ptr<engine::IAudioOutput> inner, Heard heard)
        : inner_(std::move(inner)), heard_(std::move(heard)) {}

    void Play(const engine::AudioClip& clip, float volume) override {
        heard_(clip, false);
        if (inner_) inner_->Play(clip, volume);
    }
    void PlayAt(const engine::AudioClip& clip, float volume, engine::Vec3 position) override {
        heard_(clip, false);
        if (inner_) inner_->PlayAt(clip, volume, position);
    }
    int StartVoice(const engine::AudioClip& clip, float volume, bool loop) override {
        heard_(clip, loop);
        return inner_ ? inner_->StartVoice(clip, volume, loop) : 0;
    }
    void StopVoice(int voice) override {
        if (inner_) inner_->StopVoice(voice);
    }

    const std::shared_ptr<engine::IAudioOutput>& inner() const { return inner_; }

  private:
    std::shared_ptr<engine::IAudioOutput> inner_;
    Heard heard_;
};

}  // namespace app
