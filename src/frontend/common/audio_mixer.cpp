/*
 * Calls from the game add and remove voices under a mutex, and the mixing pass walks the same list
 * under it, so the two can run on different threads. A voice owns its samples and a fractional
 * read position, which moves by the clip's rate over the output's rate; blending neighbouring
 * frames there resamples the clip. A looping voice stays until it is stopped, while a one-shot
 * leaves when its samples run out or when a full list needs its place.
 */
#include "frontend/common/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace frontend {

AudioMixer::AudioMixer(int outputFrequency) : frequency_(outputFrequency > 0 ? outputFrequency : 48000) {}

void AudioMixer::Play(const engine::AudioClip& clip, float volume) { Add(clip, volume, false); }

int AudioMixer::StartVoice(const engine::AudioClip& clip, float volume, bool loop) {
    return Add(clip, volume, loop);
}

int AudioMixer::Add(const engine::AudioClip& clip, float volume, bool loop) {
    // 0 stands for "no voice": ids start at 1, so passing this result to StopVoice removes
    // nothing.
    if (clip.channels < 1 || clip.frameCount() == 0 || clip.frequency <= 0) return 0;
    Voice v;
    // The clip belongs to the game and may go away while its sound still plays: the voice keeps a copy.
    v.samples = std::make_shared<const std::vector<float>>(clip.samples());
    v.channels = std::min(clip.channels, 2);
    if (clip.channels > 2) {
        // More than stereo: keep the first two channels.
        std::vector<float> stereo;
        stereo.reserve(static_cast<size_t>(clip.frameCount()) * 2);
        const std::vector<float>& samples = clip.samples();
        for (int f = 0; f < clip.frameCount(); ++f) {
            stereo.push_back(samples[static_cast<size_t>(f) * clip.channels]);
            stereo.push_back(samples[static_cast<size_t>(f) * clip.channels + 1]);
        }
        v.samples = std::make_shared<const std::vector<float>>(std::move(stereo));
    }
    // A 24000 Hz clip on a 48000 Hz output gets 0.5, so two output frames are drawn from each clip
    // frame.
    v.step = static_cast<double>(clip.frequency) / frequency_;
    v.volume = std::clamp(volume, 0.0f, 1.0f);
    v.loop = loop;
    // The samples are copied before the lock is taken, so the mixing thread waits for the list
    // change and not for a long copy.
    std::lock_guard lock(mutex_);
    v.id = nextId_++;
    if (static_cast<int>(voices_.size()) >= kMaxVoices) {
        // A burst of effects: the oldest one-shot makes room (looping voices are kept).
        auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& x) { return !x.loop; });
        // With every place held by a loop, the new sound is refused, even if it is a loop itself.
        if (oldest == voices_.end()) return 0;
        voices_.erase(oldest);
    }
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void AudioMixer::StopVoice(int voice) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

int AudioMixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
}

void AudioMixer::Mix(float* out, int frames) {
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    const float global = engine::AudioListener::volume();
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        const std::vector<float>& s = *v.samples;
        const int clipFrames = static_cast<int>(s.size()) / v.channels;
        const float gain = v.volume * global;
        for (int f = 0; f < frames; ++f) {
            if (v.position >= clipFrames) {
                if (!v.loop) break;
                // The remainder keeps the overshoot: in a 100-frame clip, position 100.5 goes on
                // at 0.5, so the loop's timing does not drift.
                v.position = std::fmod(v.position, static_cast<double>(clipFrames));
            }
            const int i0 = static_cast<int>(v.position);
            const float t = static_cast<float>(v.position - i0);
            // At the last frame a loop blends towards frame 0 to join its ends, while a one-shot
            // holds its last frame instead of reading past the samples.
            const int i1 = i0 + 1 < clipFrames ? i0 + 1 : (v.loop ? 0 : i0);
            float left, right;
            if (v.channels == 1) {
                left = right = s[i0] + (s[i1] - s[i0]) * t;
            } else {
                left = s[i0 * 2] + (s[i1 * 2] - s[i0 * 2]) * t;
                right = s[i0 * 2 + 1] + (s[i1 * 2 + 1] - s[i0 * 2 + 1]) * t;
            }
            out[f * 2] += left * gain;
            out[f * 2 + 1] += right * gain;
            v.position += v.step;
        }
    }
    std::erase_if(voices_, [](const Voice& v) {
        return !v.loop && v.position >= static_cast<double>(v.samples->size()) / v.channels;
    });
    // Clamped once, after every voice is in: two voices at 0.8 add up to 1.6 and come out as 1.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace frontend
