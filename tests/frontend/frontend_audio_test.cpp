// The desktop's sound mixer: voices add up at their volume times the global volume (read while
// mixing), clips at other rates are resampled to the device's, one-shots end, loops go on until
// stopped, the output never clips past full scale, and a burst of effects cannot grow without bound.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/common/audio_mixer.h"
#include "platform/audio.h"

namespace frontend_test {
namespace {

engine::AudioClip Constant(float value, int frames, int frequency = 48000, int channels = 1) {
    engine::AudioClip clip;
    clip.name = "constant";
    clip.frequency = frequency;
    clip.channels = channels;
    clip.SetSamples(std::vector<float>(static_cast<size_t>(frames) * channels, value));
    return clip;
}

class Mixer : public ::testing::Test {
  protected:
    void SetUp() override { engine::AudioListener::setVolume(1.0f); }
    void TearDown() override { engine::AudioListener::setVolume(1.0f); }
    std::vector<float> Mix(int frames) {
        std::vector<float> out(static_cast<size_t>(frames) * 2, 99.0f);
        mixer.Mix(out.data(), frames);
        return out;
    }
    frontend::AudioMixer mixer{48000};
};

TEST_F(Mixer, VoicesAddUpAtTheirVolumeTimesTheGlobalVolume) {
    engine::AudioClip a = Constant(0.5f, 1000), b = Constant(0.2f, 1000);
    mixer.Play(a, 0.5f);
    mixer.Play(b, 1.0f);
    auto out = Mix(10);
    EXPECT_FLOAT_EQ(out[0], 0.45f);
    EXPECT_FLOAT_EQ(out[1], 0.45f);  // mono reaches both ears
    engine::AudioListener::setVolume(0.5f);
    out = Mix(10);
    EXPECT_FLOAT_EQ(out[4], 0.225f);
    engine::AudioListener::setVolume(0.0f);
    out = Mix(10);
    EXPECT_FLOAT_EQ(out[6], 0.0f);
}

TEST_F(Mixer, OneShotsEndLoopsGoOnUntilStopped) {
    engine::AudioClip shot = Constant(0.25f, 100), hum = Constant(0.1f, 30);
    mixer.Play(shot, 1.0f);
    int loop = mixer.StartVoice(hum, 1.0f, true);
    EXPECT_GT(loop, 0);
    auto out = Mix(150);
    EXPECT_FLOAT_EQ(out[99 * 2], 0.35f);
    EXPECT_FLOAT_EQ(out[120 * 2], 0.1f);  // the shot is over, the hum is not
    EXPECT_EQ(mixer.voiceCount(), 1);
    mixer.StopVoice(loop);
    EXPECT_EQ(mixer.voiceCount(), 0);
    out = Mix(4);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
}

TEST_F(Mixer, ClipsAtOtherRatesLastAsLongInRealTime) {
    // A quarter second at 22050 Hz lasts 12000 frames at 48000 Hz.
    engine::AudioClip clip = Constant(0.3f, 22050 / 4, 22050);
    mixer.Play(clip, 1.0f);
    auto out = Mix(11990);
    EXPECT_FLOAT_EQ(out.back(), 0.3f);
    EXPECT_EQ(mixer.voiceCount(), 1);
    out = Mix(100);
    EXPECT_EQ(mixer.voiceCount(), 0);
}

TEST_F(Mixer, StereoKeepsItsSidesAndLoudMixesAreClamped) {
    engine::AudioClip stereo;
    stereo.frequency = 48000;
    stereo.channels = 2;
    stereo.SetSamples({0.9f, -0.9f, 0.9f, -0.9f});
    mixer.Play(stereo, 1.0f);
    mixer.Play(stereo, 1.0f);
    auto out = Mix(2);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], -1.0f);
}

TEST_F(Mixer, EmptyClipsPlayNothingAndBurstsKeepTheNewest) {
    engine::AudioClip empty;
    EXPECT_EQ(mixer.StartVoice(empty, 1.0f, false), 0);
    engine::AudioClip clip = Constant(0.01f, 48000);
    for (int i = 0; i < frontend::AudioMixer::kMaxVoices + 10; ++i) mixer.Play(clip, 1.0f);
    EXPECT_EQ(mixer.voiceCount(), frontend::AudioMixer::kMaxVoices);
}

TEST_F(Mixer, AVoiceOutlivesTheClipItWasPlayedFrom) {
    {
        engine::AudioClip temporary = Constant(0.4f, 500);
        mixer.Play(temporary, 1.0f);
    }
    auto out = Mix(10);
    EXPECT_FLOAT_EQ(out[2], 0.4f);
}

}  // namespace
}  // namespace frontend_test
