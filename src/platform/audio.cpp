/*
 * Loads WAV sounds, converts their samples on demand and passes plays to a replaceable output.
 * Loading checks only the chunk headers and keeps a description of where the samples lie; the
 * first call to samples() turns that into floats and drops the description. Plays from sources and
 * from world points both go through the one shared output, which is created as a recorder when
 * none is set. Sources keep their own countdown, since an output does not report when a voice
 * ends.
 */
#include "platform/audio.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/bounded_file.h"
#include "platform/log.h"
#include "platform/runtime.h"

namespace engine {
namespace {

// `recorder` does not own anything: it points into `output` while that is the default recorder,
// and is null otherwise.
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

// Each access to the output comes through here first, so callers can dereference it without a null
// check.
void EnsureOutput() {
    AudioState& s = State();
    if (s.output) return;
    auto rec = std::make_shared<RecordingAudioOutput>();
    s.recorder = rec.get();
    s.output = std::move(rec);
}

// WAV numbers are little-endian; building them from bytes gives the same value on any host. Bytes
// 0x44 0xAC give 0xAC44, which is 44100.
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
    // Conversion fills mutable members from a const method and takes no lock, so the first call
    // must not overlap another use of the clip.
    if (encoded_) Convert();
    return samples_;
}

void AudioClip::SetSamples(std::vector<float> samples) {
    samples_ = std::move(samples);
    // Without this, the next samples() call would convert the old source over the new samples.
    encoded_.reset();
    encodedFrames_ = 0;
}

int AudioClip::frameCount() const {
    // Answered from the headers, so asking for a clip's length does not trigger the conversion.
    if (encoded_) return encodedFrames_;
    return channels > 0 ? static_cast<int>(samples_.size()) / channels : 0;
}

namespace {

// What the chunk headers of a WAV say: the format and where the samples lie.
struct WavLayout {
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    size_t dataOffset = 0, dataSize = 0;
    bool truncated = false;  // the data chunk claims more bytes than the file has
};

// Reads the chunk headers of a WAV of `n` bytes through `read(at, count, out)` (which copies bytes that
// lie within the `n`; false when they could not be read). Empty with `why` set when the file is no
// sound this engine plays.
template <class ReadAt>
std::optional<WavLayout> ReadWavLayout(size_t n, const ReadAt& read, std::string& why) {
    unsigned char head[12];
    if (n < 12 || !read(0, 12, head) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0) {
        why = "not a RIFF WAVE file";
        return std::nullopt;
    }
    WavLayout w;
    bool haveFormat = false, haveData = false;
    size_t pos = 12;
    // A tail shorter than a chunk header is ignored. The condition also keeps `body` within `n`,
    // so the subtraction below cannot wrap. Scanning goes on after the samples, so a format chunk
    // may follow them, and a repeated chunk replaces the earlier one.
    while (pos + 8 <= n) {
        unsigned char chunk[8];
        if (!read(pos, 8, chunk)) {
            why = "the file cannot be read";
            return std::nullopt;
        }
        const size_t size = U32(chunk + 4);
        const size_t body = pos + 8;
        const size_t available = n - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char f[40];
            // Both the claimed size and the bytes really present are checked, because a chunk
            // header can promise more than the file holds.
            if (size < 16 || available < 16 || !read(body, 16, f)) {
                why = "the format chunk is too short";
                return std::nullopt;
            }
            w.format = U16(f);
            w.channels = U16(f + 2);
            w.rate = U32(f + 4);
            w.bits = U16(f + 14);
            if (w.format == kFormatExtensible) {
                if (size < 40 || available < 40 || !read(body, 40, f)) {
                    why = "the extended format chunk is too short";
                    return std::nullopt;
                }
                w.format = U16(f + 24);  // the sub-format's leading code
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            haveData = true;
            w.dataOffset = body;
            // A chunk that claims 1000 bytes with 600 left yields 600 and is marked truncated,
            // which still loads with a warning.
            w.dataSize = std::min(size, available);
            w.truncated = size > available;
        }
        // Nothing can follow a chunk that runs past the end; leaving here also keeps the addition
        // below from overflowing.
        if (size > available) break;
        // A 5-byte chunk whose body starts at 20 puts the next header at 26, not 25.
        pos = body + size + (size & 1);  // chunks are padded to an even length
    }

    // Callers rely on these checks: an accepted layout has 1 or 2 channels and 1, 2 or 4 bytes per
    // sample, so the later divisions by frame size cannot be by zero. `why` must be empty on
    // entry, as any text in it counts as a rejection.
    if (!haveFormat)
        why = "no format chunk";
    else if (!haveData)
        why = "no data chunk";
    else if (w.channels != 1 && w.channels != 2)
        why = std::to_string(w.channels) + " channels (mono or stereo only)";
    else if (w.rate == 0)
        why = "a sample rate of 0";
    else if (!(w.format == kFormatPcm && (w.bits == 8 || w.bits == 16)) &&
             !(w.format == kFormatFloat && w.bits == 32))
        why = "format " + std::to_string(w.format) + " with " + std::to_string(w.bits) +
              " bits (8- or 16-bit PCM or 32-bit float only)";
    if (!why.empty()) return std::nullopt;
    return w;
}

// Copies `count` bytes at `at` of an open file; false when they could not all be read.
bool ReadFileAt(int fd, size_t at, size_t count, unsigned char* out) {
    while (count > 0) {
        // pread may return fewer bytes than asked, hence the loop. A signal is retried, while end
        // of file counts as failure and can leave `out` partly filled.
        const ssize_t got = ::pread(fd, out, count, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        out += got;
        at += static_cast<size_t>(got);
        count -= static_cast<size_t>(got);
    }
    return true;
}

// Opens a sound file under the rules of every outside file (a regular file, opened without waiting, of
// a bounded size): not open, with `why` set, when it is no file to read sound from.
BoundedFile OpenSoundFile(const std::string& path, std::string& why) {
    // Sounds run longer than data files, but a FIFO, a device or a file of any size is still no sound.
    constexpr std::uintmax_t kMaxSoundFileBytes = 64u * 1024 * 1024;
    BoundedFile file = OpenBoundedFile(path.c_str(), kMaxSoundFileBytes);
    if (file.error == BoundedRead::Error::NotRegular)
        why = "not a regular file";
    else if (file.error == BoundedRead::Error::TooLarge)
        why = "the file is larger than 64 MiB (" + std::to_string(file.size) + " bytes)";
    else if (!file)
        why = "the file cannot be opened";
    return file;
}

}  // namespace

// Requires encoded_ to be set. Both ways out store a full-length sample vector and clear encoded_,
// so a clip is converted once at most.
void AudioClip::Convert() const {
    const Encoded& e = *encoded_;
    const size_t bytesPerSample = static_cast<size_t>(e.bits / 8);
    // Sized by whole frames and filled with zeros, so it can serve unchanged as the silent result.
    std::vector<float> out(static_cast<size_t>(encodedFrames_) * static_cast<size_t>(channels));
    const size_t byteCount = out.size() * bytesPerSample;
    std::vector<unsigned char> read;
    // A clip decoded from memory holds just its sample bytes, with offset 0. For a file clip this
    // pointer is replaced after the read.
    const unsigned char* data = reinterpret_cast<const unsigned char*>(e.bytes.data()) + e.offset;
    if (!e.path.empty()) {
        // The file was checked when the clip was loaded; it is read only if it is still that file.
        std::string why;
        const BoundedFile file = OpenSoundFile(e.path, why);
        const struct stat& st = file.status;
        read.resize(byteCount);
        // The stored offset and sample width describe the file as it was checked; applied to other
        // content they would turn unrelated bytes into noise.
        const bool same = file && static_cast<unsigned long long>(st.st_dev) == e.device &&
                          static_cast<unsigned long long>(st.st_ino) == e.inode &&
                          static_cast<unsigned long long>(st.st_size) == e.fileSize &&
                          static_cast<long long>(st.st_mtim.tv_sec) == e.modifiedSeconds &&
                          static_cast<long long>(st.st_mtim.tv_nsec) == e.modifiedNanoseconds;
        if (!same || !ReadFileAt(file.fd, e.offset, byteCount, read.data())) {
            Log::Warning("Sound \"" + e.path +
                         "\" changed or went away after it was loaded; it plays as silence");
            samples_ = std::move(out);  // zeros, the clip's length
            // Dropping the source here means the warning is given once and the file is not tried
            // again.
            encoded_.reset();
            return;
        }
        data = read.data();
    }
    for (size_t i = 0; i < out.size(); ++i) {
        const unsigned char* p = data + i * bytesPerSample;
        float v;
        if (e.bits == 8) {
            // 0 becomes -1, 128 becomes 0 and 255 becomes about 0.992.
            v = (static_cast<float>(p[0]) - 128.0f) / 128.0f;  // 8-bit WAV samples are unsigned
        } else if (e.bits == 16) {
            // The signed cast restores negative values: bytes 0x00 0xC0 read as 49152, become
            // -16384 and give -0.5.
            v = static_cast<float>(static_cast<int16_t>(U16(p))) / 32768.0f;
        } else {
            uint32_t raw = U32(p);
            std::memcpy(&v, &raw, sizeof v);
            // Must come before the clamp, which would let a NaN through.
            if (!std::isfinite(v)) v = 0;
            v = std::clamp(v, -1.0f, 1.0f);
        }
        out[i] = v;
    }
    samples_ = std::move(out);
    // Only now may the source go, since `e`, and `data` for a clip held in memory, refer into it.
    encoded_.reset();
}

namespace {

// The clip a checked layout describes, its samples not yet read; a warning when it is cut short.
std::shared_ptr<AudioClip> ClipOf(const WavLayout& w, const std::string& name) {
    if (w.truncated) Log::Warning("Sound \"" + name + "\" is cut short; playing the part that is there");
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->channels = w.channels;
    clip->frequency = static_cast<int>(w.rate);
    return clip;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
    std::string why;
    const BoundedFile file = OpenSoundFile(path, why);
    const struct stat& st = file.status;
    std::optional<WavLayout> layout;
    if (file) {
        // The headers of a sound file lie in its first few kilobytes: one read, then reads of single
        // headers when a file has more chunks after its samples.
        const size_t size = static_cast<size_t>(st.st_size);
        std::vector<unsigned char> head(std::min<size_t>(size, 4096));
        if (ReadFileAt(file.fd, 0, head.size(), head.data()))
            layout = ReadWavLayout(
                size,
                [&](size_t at, size_t count, unsigned char* out) {
                    // Most header reads are served from the block already read; a chunk further on
                    // costs a separate small read.
                    if (at + count <= head.size()) {
                        std::memcpy(out, head.data() + at, count);
                        return true;
                    }
                    return ReadFileAt(file.fd, at, count, out);
                },
                why);
        else
            why = "the file cannot be read";
    }
    if (!layout) {
        Log::Warning("Could not load sound \"" + path + "\": " + why);
        return nullptr;
    }
    auto clip = ClipOf(*layout, path);
    // The full path served for the warning; the clip itself is called by its bare file name, so
    // "sfx/hit.wav" becomes "hit".
    clip->name = std::filesystem::path(path).stem().string();
    // 16-bit stereo takes 4 bytes a frame, so 1002 data bytes make 250 frames and the last 2 bytes
    // are dropped.
    const size_t frames = layout->dataSize / (layout->bits / 8u * layout->channels);
    // A file without a whole frame still gives a clip, with no source attached and an empty sample
    // vector.
    if (frames > 0) {
        auto encoded = std::make_shared<Encoded>();
        encoded->path = path;
        // These values identify the file for Convert, which compares them all before it trusts the
        // offset.
        encoded->device = static_cast<unsigned long long>(st.st_dev);
        encoded->inode = static_cast<unsigned long long>(st.st_ino);
        encoded->fileSize = static_cast<unsigned long long>(st.st_size);
        encoded->modifiedSeconds = static_cast<long long>(st.st_mtim.tv_sec);
        encoded->modifiedNanoseconds = static_cast<long long>(st.st_mtim.tv_nsec);
        encoded->offset = layout->dataOffset;
        encoded->bits = layout->bits;
        clip->encoded_ = std::move(encoded);
        clip->encodedFrames_ = static_cast<int>(frames);
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::DecodeWav(const std::vector<unsigned char>& bytes,
                                                const std::string& name) {
    std::string why;
    auto layout = ReadWavLayout(
        bytes.size(),
        [&](size_t at, size_t count, unsigned char* out) {
            // No bounds check is needed here: ReadWavLayout asks only for ranges within the size
            // it was given.
            std::memcpy(out, bytes.data() + at, count);
            return true;
        },
        why);
    if (!layout) {
        Log::Warning("Could not load sound \"" + name + "\": " + why);
        return nullptr;
    }
    auto clip = ClipOf(*layout, name);
    const size_t frames = layout->dataSize / (layout->bits / 8u * layout->channels);
    if (frames > 0) {
        auto encoded = std::make_shared<Encoded>();
        // Copies the sample bytes alone, so the caller's buffer may go away afterwards. The path
        // stays empty, which tells Convert to read from memory.
        encoded->bytes.assign(
            bytes.begin() + static_cast<std::ptrdiff_t>(layout->dataOffset),
            bytes.begin() + static_cast<std::ptrdiff_t>(layout->dataOffset + layout->dataSize));
        encoded->bits = layout->bits;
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
    // Ids start at 1, because AudioSource takes 0 to mean a voice that cannot be stopped.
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
    // The old recorder may have just been destroyed with its output. A null `out` then makes
    // EnsureOutput install a new one and set this pointer again.
    s.recorder = nullptr;
    EnsureOutput();
}

IAudioOutput& Audio::output() {
    EnsureOutput();
    return *State().output;
}

// Unlike the reference from output(), this keeps the output alive if another is set later.
std::shared_ptr<IAudioOutput> Audio::sharedOutput() {
    EnsureOutput();
    return State().output;
}

RecordingAudioOutput* Audio::recorder() {
    EnsureOutput();
    return State().recorder;
}

// Relaxed order is enough, as the volume stands alone and no other data is published through it.
float AudioListener::volume() { return GlobalVolume().load(std::memory_order_relaxed); }
void AudioListener::setVolume(float v) {
    // A NaN would pass through the clamp, so any non-finite value becomes full volume.
    if (!std::isfinite(v)) v = 1.0f;
    GlobalVolume().store(std::clamp(v, 0.0f, 1.0f), std::memory_order_relaxed);
}

// ---- AudioSource ----

void AudioSource::Play() {
    if (!clip) return;
    // A restart cuts off the voice still sounding, so one source does not overlap itself through
    // Play.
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

// The play is not tracked: Stop does not end it and isPlaying() does not change, so several can
// overlap. The product is clamped, so volume 0.8 with scale 1.5 plays at 1.
void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!oneShot) return;
    Audio::output().Play(*oneShot, std::clamp(volume * volumeScale, 0.0f, 1.0f));
}

void AudioSource::OnEnable() {
    // This runs on every enabling, so a source switched off and on again starts from the
    // beginning.
    if (playOnAwake) Play();
}
void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() {
    // A looping source has no end to count down to and plays until Stop or disabling.
    if (!playing_ || loop) return;
    remaining_ -= Time::unscaledDeltaTime();
    if (remaining_ <= 0) {
        // The clip has run its length, so the voice is forgotten without being stopped, and a
        // later Stop does nothing.
        playing_ = false;
        voice_ = 0;
    }
}

}  // namespace engine
