#include "platform/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/bounded_file.h"
#include "platform/log.h"
#include "platform/runtime.h"

namespace engine {
namespace {

struct AudioState {
    std::shared_ptr<IAudioOutput> output;
    RecordingAudioOutput* recorder = nullptr;
};
AudioState& State() {
    static AudioState state;
    return state;
}
// Read by output threads while the game thread writes it.
std::atomic<float>& GlobalVolume() {
    static std::atomic<float> volume{1.0f};
    return volume;
}

void EnsureOutput() {
    AudioState& s = State();
    if (s.output) return;
    auto rec = std::make_shared<RecordingAudioOutput>();
    s.recorder = rec.get();
    s.output = std::move(rec);
}

uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

// ---- AudioClip ----

const std::vector<float>& AudioClip::samples() const {
    if (encoded_) Convert();
    return samples_;
}

void AudioClip::SetSamples(std::vector<float> samples) {
    samples_ = std::move(samples);
    encoded_.reset();
    encodedFrames_ = 0;
}

int AudioClip::frameCount() const {
    if (encoded_) return encodedFrames_;
    return channels > 0 ? static_cast<int>(samples_.size()) / channels : 0;
}

void AudioClip::Convert() const {
    const Encoded& e = *encoded_;
    const unsigned char* data = reinterpret_cast<const unsigned char*>(e.bytes.data()) + e.offset;
    const size_t bytesPerSample = static_cast<size_t>(e.bits / 8);
    std::vector<float> out(static_cast<size_t>(encodedFrames_) * static_cast<size_t>(channels));
    for (size_t i = 0; i < out.size(); ++i) {
        const unsigned char* p = data + i * bytesPerSample;
        float v;
        if (e.bits == 8) {
            v = (static_cast<float>(p[0]) - 128.0f) / 128.0f;  // 8-bit WAV samples are unsigned
        } else if (e.bits == 16) {
            v = static_cast<float>(static_cast<int16_t>(U16(p))) / 32768.0f;
        } else {
            uint32_t raw = U32(p);
            std::memcpy(&v, &raw, sizeof v);
            if (!std::isfinite(v)) v = 0;
            v = std::clamp(v, -1.0f, 1.0f);
        }
        out[i] = v;
    }
    samples_ = std::move(out);
    encoded_.reset();
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
    // Sounds run longer than data files, but a FIFO, a device or a file of any size is still no sound.
    constexpr std::uintmax_t kMaxSoundFileBytes = 64u * 1024 * 1024;
    BoundedRead read = ReadBoundedFile(path, kMaxSoundFileBytes);
    if (!read) {
        std::string why = "the file cannot be opened";
        if (read.error == BoundedRead::Error::NotRegular) why = "not a regular file";
        if (read.error == BoundedRead::Error::TooLarge)
            why = "the file is larger than 64 MiB (" + std::to_string(read.size) + " bytes)";
        Log::Warning("Could not load sound \"" + path + "\": " + why);
        return nullptr;
    }
    std::string name = std::filesystem::path(path).stem().string();
    auto clip = Decode(std::move(read.text), path);
    if (clip) clip->name = name;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::DecodeWav(const std::vector<unsigned char>& bytes,
                                                const std::string& name) {
    return Decode(std::string(bytes.begin(), bytes.end()), name);
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::string bytes, const std::string& name) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
        Log::Warning("Could not load sound \"" + name + "\": " + why);
        return nullptr;
    };
    const size_t n = bytes.size();
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        return fail("not a RIFF WAVE file");

    bool haveFormat = false;
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    bool truncated = false;

    size_t pos = 12;
    while (pos + 8 <= n) {
        const unsigned char* chunk = b + pos;
        size_t size = U32(chunk + 4);
        size_t body = pos + 8;
        size_t available = n - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || available < 16) return fail("the format chunk is too short");
            format = U16(b + body);
            channels = U16(b + body + 2);
            rate = U32(b + body + 4);
            bits = U16(b + body + 14);
            if (format == kFormatExtensible) {
                if (size < 40 || available < 40) return fail("the extended format chunk is too short");
                format = U16(b + body + 24);  // the sub-format's leading code
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = b + body;
            dataSize = std::min(size, available);
            truncated = size > available;
        }
        if (size > available) break;
        pos = body + size + (size & 1);  // chunks are padded to an even length
    }

    if (!haveFormat) return fail("no format chunk");
    if (!data) return fail("no data chunk");
    if (channels != 1 && channels != 2)
        return fail(std::to_string(channels) + " channels (mono or stereo only)");
    if (rate == 0) return fail("a sample rate of 0");
    bool pcm = format == kFormatPcm && (bits == 8 || bits == 16);
    bool flt = format == kFormatFloat && bits == 32;
    if (!pcm && !flt)
        return fail("format " + std::to_string(format) + " with " + std::to_string(bits) +
                    " bits (8- or 16-bit PCM or 32-bit float only)");
    if (truncated) Log::Warning("Sound \"" + name + "\" is cut short; playing the part that is there");

    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->channels = channels;
    clip->frequency = static_cast<int>(rate);
    const size_t bytesPerSample = bits / 8;
    const size_t frames = dataSize / (bytesPerSample * channels);
    const size_t offset = static_cast<size_t>(data - b);
    if (frames > 0) {
        auto encoded = std::make_shared<Encoded>();
        encoded->bytes = std::move(bytes);
        encoded->offset = offset;
        encoded->bits = bits;
        clip->encoded_ = std::move(encoded);
        clip->encodedFrames_ = static_cast<int>(frames);
    }
    return clip;
}

// ---- Outputs ----

void RecordingAudioOutput::Play(const AudioClip& clip, float volume) {
    plays_.push_back({clip.name, volume, AudioListener::volume(), Vec3(0.0f), false});
}
void RecordingAudioOutput::PlayAt(const AudioClip& clip, float volume, Vec3 position) {
    plays_.push_back({clip.name, volume, AudioListener::volume(), position, false});
}
int RecordingAudioOutput::StartVoice(const AudioClip& clip, float volume, bool loop) {
    plays_.push_back({clip.name, volume, AudioListener::volume(), Vec3(0.0f), loop});
    return nextVoice_++;
}
void RecordingAudioOutput::StopVoice(int voice) { stopped_.push_back(voice); }

void Audio::PlayClipAtPoint(const AudioClip* clip, Vec3 position, float volume) {
    if (!clip) return;
    output().PlayAt(*clip, std::clamp(volume, 0.0f, 1.0f), position);
}

void Audio::SetOutput(std::shared_ptr<IAudioOutput> out) {
    AudioState& s = State();
    s.output = std::move(out);
    s.recorder = nullptr;
    EnsureOutput();
}

IAudioOutput& Audio::output() {
    EnsureOutput();
    return *State().output;
}

std::shared_ptr<IAudioOutput> Audio::sharedOutput() {
    EnsureOutput();
    return State().output;
}

RecordingAudioOutput* Audio::recorder() {
    EnsureOutput();
    return State().recorder;
}

float AudioListener::volume() { return GlobalVolume().load(std::memory_order_relaxed); }
void AudioListener::setVolume(float v) {
    if (!std::isfinite(v)) v = 1.0f;
    GlobalVolume().store(std::clamp(v, 0.0f, 1.0f), std::memory_order_relaxed);
}

// ---- AudioSource ----

void AudioSource::Play() {
    if (!clip) return;
    if (playing_ && voice_ != 0) Audio::output().StopVoice(voice_);
    voice_ = Audio::output().StartVoice(*clip, std::clamp(volume, 0.0f, 1.0f), loop);
    playing_ = true;
    remaining_ = clip->length();
}

void AudioSource::Stop() {
    if (!playing_) return;
    playing_ = false;
    if (voice_ != 0) Audio::output().StopVoice(voice_);
    voice_ = 0;
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!oneShot) return;
    Audio::output().Play(*oneShot, std::clamp(volume * volumeScale, 0.0f, 1.0f));
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}
void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() {
    if (!playing_ || loop) return;
    remaining_ -= Time::unscaledDeltaTime();
    if (remaining_ <= 0) {
        playing_ = false;
        voice_ = 0;
    }
}

}  // namespace engine
