// Sound: WAV decoding (good and broken files), one-shot plays recorded with the global volume, and
// sources that play in real time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

// RIFF numbers are little-endian, so the low byte goes first: 22050 (0x5622) is stored as 22 56 in
// hex.
void Put16(std::vector<unsigned char>& b, uint16_t v) {
    b.push_back(static_cast<unsigned char>(v & 0xFF));
    b.push_back(static_cast<unsigned char>(v >> 8));
}
void Put32(std::vector<unsigned char>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xFF));
}
// Copies exactly four characters and leaves out the terminating null, so a tag must have at least
// four; "fmt " needs its trailing space to fill the field.
void PutTag(std::vector<unsigned char>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// A RIFF WAVE file with a format chunk, an odd-sized chunk we do not know (padded) and the data.
std::vector<unsigned char> Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                               const std::vector<unsigned char>& data) {
    std::vector<unsigned char> body;
    PutTag(body, "WAVE");
    PutTag(body, "fmt ");
    Put32(body, 16);
    Put16(body, format);
    Put16(body, channels);
    Put32(body, rate);
    // The format chunk wants bytes per second here and bytes per frame in the next field: 16-bit
    // stereo at 22050 Hz gives 88200 and 4.
    Put32(body, rate * channels * bits / 8);
    Put16(body, static_cast<uint16_t>(channels * bits / 8));
    Put16(body, bits);
    PutTag(body, "LIST");
    // The declared size is 3, yet four bytes follow, because chunks are padded to an even length.
    // A reader that skips only the declared size looks for the data tag one byte too early.
    Put32(body, 3);
    body.insert(body.end(), {'a', 'b', 'c', 0});
    PutTag(body, "data");
    Put32(body, static_cast<uint32_t>(data.size()));
    body.insert(body.end(), data.begin(), data.end());
    std::vector<unsigned char> out;
    PutTag(out, "RIFF");
    // The RIFF size covers everything after its own eight bytes of tag and size, which is why the
    // body is built first and measured here.
    Put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Output and listener volume are static and outlive a test, so both are reset before and
        // after each one. With no output of its own set, a play test reads its plays from
        // Audio::recorder() and counts them from zero.
        Audio::SetOutput(nullptr);
        AudioListener::setVolume(1);
        temp = std::make_unique<test_support::TempDir>("audio");
        dir = temp->path();
    }
    void TearDown() override {
        temp.reset();
        AudioListener::setVolume(1);
        Audio::SetOutput(nullptr);
    }
    std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) {
        auto path = dir / name;
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before the path is handed to a loader. An existing file of the same name is
        // replaced.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    std::unique_ptr<test_support::TempDir> temp;
    std::filesystem::path dir;
};

}  // namespace

TEST_F(AudioTest, LoadsPcmWavFiles) {
    // 16-bit stereo: two frames (max, min) and (0, half).
    std::vector<unsigned char> pcm16;
    // Samples are interleaved left, right. The cast keeps the bit pattern, so -32768 becomes
    // 0x8000.
    for (int16_t v : {int16_t(32767), int16_t(-32768), int16_t(0), int16_t(16384)})
        Put16(pcm16, static_cast<uint16_t>(v));
    auto stereo = AudioClip::LoadWav(Write("Click.wav", Wav(1, 2, 22050, 16, pcm16)));
    ASSERT_TRUE(stereo);
    EXPECT_EQ(stereo->name, "Click");
    EXPECT_EQ(stereo->channels, 2);
    EXPECT_EQ(stereo->frequency, 22050);
    EXPECT_EQ(stereo->frameCount(), 2);
    ASSERT_EQ(stereo->samples().size(), 4u);
    // Samples are divided by 32768, so the largest positive value gives 32767 / 32768 = 0.99997
    // and needs a tolerance, while -32768 gives exactly -1.
    EXPECT_NEAR(stereo->samples()[0], 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(stereo->samples()[1], -1.0f);
    EXPECT_FLOAT_EQ(stereo->samples()[3], 0.5f);

    // 8-bit samples are unsigned around 128.
    auto mono = AudioClip::LoadWav(Write("pop.wav", Wav(1, 1, 8000, 8, {128, 255, 0, 192})));
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->frameCount(), 4);
    EXPECT_FLOAT_EQ(mono->length(), 4.0f / 8000);
    // Each byte maps to (v - 128) / 128: 128 gives 0, 0 gives -1 and 192 gives 0.5.
    EXPECT_FLOAT_EQ(mono->samples()[0], 0.0f);
    EXPECT_FLOAT_EQ(mono->samples()[2], -1.0f);
    EXPECT_FLOAT_EQ(mono->samples()[3], 0.5f);
}

TEST_F(AudioTest, BrokenFilesGiveOneWarningAndNoClip) {
    std::vector<unsigned char> good = Wav(1, 1, 8000, 16, {0, 0, 0, 0});
    std::vector<unsigned char> notRiff = good;
    notRiff[0] = 'X';
    // The RIFF header takes 8 bytes, "WAVE" 4 and the format chunk 24, so 36 bytes end exactly
    // where the LIST chunk would start.
    std::vector<unsigned char> noData(good.begin(), good.begin() + 36);  // header and format only
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* why;
    };
    const Case cases[] = {
        {"not riff", notRiff, "not a RIFF WAVE file"},
        {"24-bit", Wav(1, 1, 8000, 24, {0, 0, 0}), "8- or 16-bit"},
        {"six channels", Wav(1, 6, 8000, 16, {0, 0}), "channels"},
        {"no data", noData, "no data chunk"},
        {"empty", {}, "not a RIFF WAVE file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(AudioClip::LoadWav(Write(std::string(c.name) + ".wav", c.bytes)));
        // The total and the count by text are both 1, so the only warning is the one that names
        // the expected reason.
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_EQ(log.Count(LogLevel::Warning, c.why), 1);
    }
    LogCapture log;
    EXPECT_FALSE(AudioClip::LoadWav((dir / "missing.wav").string()));
    EXPECT_EQ(log.Count(LogLevel::Warning, "missing.wav"), 1);
}

// A loaded clip reads its samples from the file when they are first asked for (the headers, also those
// after the samples, are read at once); a file that changed or went away in between plays as silence
// of the clip's length, with one warning.
TEST_F(AudioTest, SamplesAreReadWhenFirstAskedForAndAChangedFileIsSilence) {
    std::vector<unsigned char> pcm;
    // The largest value is 2999 * 7 = 20993, which fits a signed sample. Only the first sample is
    // zero, so real data cannot pass for the silence checked further down.
    for (int i = 0; i < 3000; ++i) Put16(pcm, static_cast<uint16_t>(i * 7));
    std::vector<unsigned char> bytes = Wav(1, 1, 8000, 16, pcm);
    PutTag(bytes, "junk");  // a chunk after the samples, beyond the first read
    Put32(bytes, 2);
    bytes.insert(bytes.end(), {1, 2});
    // The appended chunk made the size written by Wav stale. The file is now 6066 bytes, so 6058
    // is patched in, low byte first, at offsets 4 to 7.
    const uint32_t riffSize = static_cast<uint32_t>(bytes.size() - 8);
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<unsigned char>((riffSize >> (8 * i)) & 0xFF);

    const std::string path = Write("long.wav", bytes);
    {
        LogCapture log;
        auto clip = AudioClip::LoadWav(path);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->frameCount(), 3000);
        ASSERT_EQ(clip->samples().size(), 3000u);
        EXPECT_FLOAT_EQ(clip->samples()[2999], static_cast<float>(static_cast<int16_t>(2999 * 7)) / 32768.0f);
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    }
    struct Change {
        const char* name;
        void (*apply)(const std::string& path);
    };
    const Change changes[] = {
        {"rewritten shorter",
         [](const std::string& p) { std::ofstream(p, std::ios::binary | std::ios::trunc) << "RIFF"; }},
        {"removed", [](const std::string& p) { std::filesystem::remove(p); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        // The previous case damaged or removed the file, so each one starts from a good copy at
        // the same path.
        Write("long.wav", bytes);
        auto clip = AudioClip::LoadWav(path);
        ASSERT_TRUE(clip);
        // The change must fall between LoadWav and the first samples() call, since that call is
        // what reads the data. The log capture starts afterwards and sees only this late read.
        c.apply(path);
        LogCapture log;
        ASSERT_EQ(clip->samples().size(), 3000u);
        EXPECT_EQ(std::count(clip->samples().begin(), clip->samples().end(), 0.0f), 3000);
        EXPECT_FLOAT_EQ(clip->length(), 3000.0f / 8000.0f);
        EXPECT_EQ(log.Count(LogLevel::Warning, "long.wav\" changed or went away"), 1);
        // samples() has been called several times by now, so a single warning also shows that the
        // failed read is not reported again.
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    }
}

TEST_F(AudioTest, PlaysAreRecordedWithTheGlobalVolumeOfTheirTime) {
    AudioClip clip;
    clip.name = "UI_ButtonClick";
    clip.SetSamples(std::vector<float>(441, 0.0f));
    Audio::PlayClipAtPoint(&clip, {1, 2, 3}, 0.7f);
    // Volume is noted per play: the earlier entry keeps 1 and the next one gets 0. A muted play is
    // still recorded, while the null clip adds no entry, hence two plays.
    AudioListener::setVolume(0);
    Audio::PlayClipAtPoint(&clip, {0, 0, 0}, 0.7f);
    Audio::PlayClipAtPoint(nullptr, {0, 0, 0}, 1.0f);  // nothing to play
    AudioListener::setVolume(3);                       // clamped
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);

    RecordingAudioOutput* rec = Audio::recorder();
    ASSERT_TRUE(rec);
    ASSERT_EQ(rec->plays().size(), 2u);
    EXPECT_EQ(rec->plays()[0].clip, "UI_ButtonClick");
    EXPECT_FLOAT_EQ(rec->plays()[0].volume, 0.7f);
    EXPECT_FLOAT_EQ(rec->plays()[0].globalVolume, 1.0f);
    EXPECT_EQ(rec->plays()[0].position, Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(rec->plays()[1].globalVolume, 0.0f);

    // Another output takes over; the recorder is then none.
    auto mine = std::make_shared<RecordingAudioOutput>();
    Audio::SetOutput(mine);
    // recorder() gives null even though the new output is itself a recording one, so its plays are
    // read through the test's own pointer.
    EXPECT_EQ(Audio::recorder(), nullptr);
    Audio::PlayClipAtPoint(&clip, {}, 1.0f);
    EXPECT_EQ(mine->plays().size(), 1u);
}

TEST_F(AudioTest, SourcePlaysForItsLengthInRealTimeAndStopsWithItsObject) {
    Runtime rt;
    auto clip = std::make_shared<AudioClip>();
    clip->name = "march";
    clip->frequency = 100;
    clip->SetSamples(std::vector<float>(50, 0.0f));  // half a second
    SceneObject* o = CreateObject("speaker");
    auto* src = o->AddComponent<AudioSource>();
    src->clip = clip;
    src->Play();
    // With game time frozen, 0.4 s is still inside the 0.5 s clip and 0.6 s is past its end.
    rt.time().timeScale = 0;  // sound keeps real time
    rt.Advance(0.4f);
    EXPECT_TRUE(src->isPlaying());
    rt.Advance(0.2f);
    EXPECT_FALSE(src->isPlaying());

    src->loop = true;
    src->Play();
    // Two seconds is four times the clip's length, so only looping can keep it playing.
    rt.Advance(2.0f);
    EXPECT_TRUE(src->isPlaying());
    o->SetActive(false);
    EXPECT_FALSE(src->isPlaying());
    // Each Play() call is one entry, however often the loop repeats. Only the voice cut off by
    // deactivating the object counts as stopped; the first ran out by itself.
    ASSERT_EQ(Audio::recorder()->plays().size(), 2u);
    EXPECT_TRUE(Audio::recorder()->plays()[1].loop);
    EXPECT_EQ(Audio::recorder()->stoppedVoices().size(), 1u);
}
