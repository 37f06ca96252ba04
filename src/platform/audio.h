// Audio: clips loaded from WAV files, one-shot plays at a point, the global volume, and looping or
// one-shot sources on scene objects. Sound reaches the player through an output that the desktop front
// end supplies; the default output records every play so tests and traces can check them.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"

namespace engine {

// Sound: interleaved float samples in -1..1. A clip loaded from a file reads and checks the file's
// chunk headers at once, and reads and converts its samples the first time they are asked for: a
// headless run, which plays every sound into a recorder or nowhere, never reads a sample. The first
// request comes from the thread that plays the sound (the game's). A file that changed or went away in
// between plays as silence of the clip's length, with a warning naming it.
class AudioClip {
  public:
    std::string name;
    int channels = 1;
    int frequency = 44100;  // frames per second

    const std::vector<float>& samples() const;  // frames * channels values
    void SetSamples(std::vector<float> samples);

    int frameCount() const;
    float length() const { return frequency > 0 ? static_cast<float>(frameCount()) / frequency : 0.0f; }

    // Reads an 8- or 16-bit PCM (or 32-bit float) WAV file, mono or stereo. A missing or malformed file
    // gives one warning naming it and none.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path);
    // The same from bytes already in memory; `name` is used in the warning and as the clip name.
    static std::shared_ptr<AudioClip> DecodeWav(const std::vector<unsigned char>& bytes,
                                                const std::string& name);

  private:
    // The samples, not yet converted: the bytes they lie in (a clip decoded from memory), or the file
    // they are read from (a clip loaded from a file: its path, and what it was when it was checked).
    struct Encoded {
        std::string bytes;
        std::string path;
        unsigned long long device = 0, inode = 0, fileSize = 0;
        long long modifiedSeconds = 0, modifiedNanoseconds = 0;
        size_t offset = 0;
        int bits = 16;
    };
    void Convert() const;

    mutable std::vector<float> samples_;
    mutable std::shared_ptr<const Encoded> encoded_;
    int encodedFrames_ = 0;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Where sound goes. `volume` is the play's own volume; the output applies AudioListener::volume()
// itself (it may read it from its mixing thread).
class IAudioOutput {
  public:
    virtual ~IAudioOutput() = default;
    virtual void Play(const AudioClip& clip, float volume) = 0;
    // A one-shot play at a world point; outputs without positional sound just play it.
    virtual void PlayAt(const AudioClip& clip, float volume, Vec3 position) {
        (void)position;
        Play(clip, volume);
    }
    // A voice that can be stopped (an AudioSource); returns its id, 0 when the output cannot stop voices.
    virtual int StartVoice(const AudioClip& clip, float volume, bool loop) {
        (void)loop;
        Play(clip, volume);
        return 0;
    }
    virtual void StopVoice(int voice) { (void)voice; }
};

struct AudioPlay {
    std::string clip;
    float volume = 1.0f;
    float globalVolume = 1.0f;  // the listener volume when it was played
    Vec3 position{0.0f};
    bool loop = false;
};

// Records plays instead of making sound.
class RecordingAudioOutput : public IAudioOutput {
  public:
    void Play(const AudioClip& clip, float volume) override;
    void PlayAt(const AudioClip& clip, float volume, Vec3 position) override;
    int StartVoice(const AudioClip& clip, float volume, bool loop) override;
    void StopVoice(int voice) override;

    const std::vector<AudioPlay>& plays() const { return plays_; }
    const std::vector<int>& stoppedVoices() const { return stopped_; }
    void Clear() {
        plays_.clear();
        stopped_.clear();
    }

  private:
    std::vector<AudioPlay> plays_;
    std::vector<int> stopped_;
    int nextVoice_ = 1;
};

class Audio {
  public:
    // A clip played once at a world point; a none clip plays nothing.
    static void PlayClipAtPoint(const AudioClip* clip, Vec3 position, float volume = 1.0f);
    static void PlayClipAtPoint(const AudioClipPtr& clip, Vec3 position, float volume = 1.0f) {
        PlayClipAtPoint(clip.get(), position, volume);
    }
    // None puts back a fresh recording output.
    static void SetOutput(std::shared_ptr<IAudioOutput> output);
    static IAudioOutput& output();
    // The same output, for one that passes sound on to it (a trace's listener).
    static std::shared_ptr<IAudioOutput> sharedOutput();
    // The default output, or none when another output is set.
    static RecordingAudioOutput* recorder();
};

// The listener: where sound is heard, and the global volume (0..1, default 1).
class AudioListener : public Behaviour {
  public:
    static float volume();
    static void setVolume(float volume);
};

// A sound on a scene object: played on request or when enabled, once or looping; stops when its object
// is disabled. Plays last in real time: the time scale does not slow them.
class AudioSource : public Behaviour {
  public:
    AudioClipPtr clip;
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = false;

    void Play();
    void Stop();
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
    bool isPlaying() const { return playing_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    bool playing_ = false;
    float remaining_ = 0;
    int voice_ = 0;
};

}  // namespace engine
