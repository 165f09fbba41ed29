// Sounds: the volume law, the three playback buffers, play types on the virtual clock, the mixer's
// gain, and decoding of MP3 (gapless) and Ogg Vorbis files.
#include <math.h>
#include "../harness/trace_query.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sound.h"
#include "platform_fixture.h"

namespace {
const char* FIXTURES = TEST_SOURCE_DIR "/platform/fixtures";

// A sound of constant samples, frames long.
SoundHandle ConstantSound(uint32_t frames, int16_t value, int buffers = 3)
{
    std::vector<int16_t> pcm(frames * 2, value);
    return CreateSoundFromPcm(pcm.data(), frames, buffers);
}

// The same path in Windows form, letters in another case: "C:\...\platform\fixtures\TONE.MP3".
std::string WindowsFixturePath(const char* name)
{
    std::string path = std::string("C:") + FIXTURES + "/" + name;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}
}  // namespace

TEST_F(PlatformTest, VolumeLaw)
{
    SoundHandle sound = ConstantSound(100, 1000);
    ASSERT_GT(sound, 0);
    EXPECT_EQ(GetSoundAttenuation(sound), 0);  // a fresh sound plays at full level
    const int cases[][2] = {{76, -525}, {60, -628}, {200, -105}, {255, 0}, {0, -10000}, {254, -1},
                            {1, -2406}, {-7, -10000}, {999, 0}, {127, -302}};
    for (auto& c : cases) {
        EXPECT_EQ(SetSoundVolume(c[0], sound), 0);
        EXPECT_EQ(GetSoundAttenuation(sound), c[1]) << "volume " << c[0];
    }
}

TEST_F(PlatformTest, MixerAppliesTheAttenuation)
{
    SoundHandle sound = ConstantSound(MIX_FRAMES_PER_TICK * 4, 10000);
    ASSERT_GT(sound, 0);
    const int cases[][2] = {{255, 10000}, {76, 5464}, {60, 4853}, {0, 0}};  // 10000 x 10^(dB / 20)
    int16_t out[64];
    for (auto& c : cases) {
        SetSoundVolume(c[0], sound);
        PlaySoundHandle(sound, PlayBackground, 1);
        SoundMix(out, 32);
        EXPECT_NEAR(out[0], c[1], 1) << "volume " << c[0];
        EXPECT_EQ(out[0], out[63]);
        StopSoundHandle(sound);
    }
    // Three buffers of one sound add up, and the sum saturates rather than wraps.
    SetSoundVolume(255, sound);
    for (int i = 0; i < 4; i++) PlaySoundHandle(sound, PlayLoop, 1);
    SoundMix(out, 32);
    EXPECT_EQ(out[0], 30000);
    SoundHandle loud = ConstantSound(100, 20000);
    PlaySoundHandle(loud, PlayBackground, 1);
    SoundMix(out, 32);
    EXPECT_EQ(out[0], 32767);
}

TEST_F(PlatformTest, EachPlayTakesTheNextOfThreeBuffers)
{
    SoundHandle sound = ConstantSound(MIX_FRAMES_PER_TICK * 100, 1);
    ASSERT_GT(sound, 0);
    EXPECT_EQ(IsSoundPlaying(sound), 0);
    PlaySoundHandle(sound, PlayLoop, 1);
    EXPECT_EQ(IsSoundPlaying(sound), 1);  // already in the frame it started
    PresentFrame();
    PlaySoundHandle(sound, PlayLoop, 1);
    PresentFrame();
    PlaySoundHandle(sound, PlayLoop, 1);
    EXPECT_EQ(SoundVoicePosition(sound, 0), 2 * MIX_FRAMES_PER_TICK);
    EXPECT_EQ(SoundVoicePosition(sound, 1), MIX_FRAMES_PER_TICK);
    EXPECT_EQ(SoundVoicePosition(sound, 2), 0);
    PresentFrame();
    PlaySoundHandle(sound, PlayLoop, 1);  // the fourth play cuts the first buffer and starts it over
    EXPECT_EQ(SoundVoicePosition(sound, 0), 0);
    EXPECT_EQ(SoundVoicePosition(sound, 1), 2 * MIX_FRAMES_PER_TICK);
    EXPECT_EQ(SoundVoicePosition(sound, 2), MIX_FRAMES_PER_TICK);
    EXPECT_EQ(StopSoundHandle(sound), 0);  // every buffer stops at once
    for (int v = 0; v < 3; v++) EXPECT_EQ(SoundVoicePosition(sound, v), -1);
    EXPECT_EQ(IsSoundPlaying(sound), 0);
}

TEST_F(PlatformTest, BackgroundPlaysOnceAndLoopRepeats)
{
    SoundHandle once = ConstantSound(MIX_FRAMES_PER_TICK * 10, 5);
    SoundHandle loop = ConstantSound(MIX_FRAMES_PER_TICK * 10 - 100, 5);
    PlaySoundHandle(once, PlayBackground, 1);
    PlaySoundHandle(loop, PlayLoop, 1);
    for (int frame = 1; frame <= 9; frame++) PresentFrame();
    EXPECT_EQ(IsSoundPlaying(once), 1);
    PresentFrame();  // ten frames of 1/60 s: exactly its length
    EXPECT_EQ(IsSoundPlaying(once), 0);
    EXPECT_EQ(IsSoundPlaying(loop), 1);
    EXPECT_EQ(SoundVoicePosition(loop, 0), 100);  // wrapped to the start
    for (int frame = 0; frame < 100; frame++) PresentFrame();
    EXPECT_EQ(IsSoundPlaying(loop), 1);
    PlaySoundHandle(once, PlayBackground, 1);  // a new play starts from the beginning
    EXPECT_EQ(SoundVoicePosition(once, 1), 0);
}

TEST_F(PlatformTest, HandlesThatNameNoSoundDoNothing)
{
    SoundHandle sound = ConstantSound(100, 5);
    const SoundHandle bad[] = {-1, 0, sound + 1, MAX_SOUNDS, 1 << 30};
    for (SoundHandle h : bad) {
        EXPECT_EQ(PlaySoundHandle(h, PlayLoop, 1), -1) << h;
        EXPECT_EQ(StopSoundHandle(h), -1) << h;
        EXPECT_EQ(IsSoundPlaying(h), -1) << h;
        EXPECT_EQ(SetSoundVolume(100, h), -1) << h;
    }
    EXPECT_EQ(PlaySoundHandle(sound, 2, 1), -1);  // no such play type
    EXPECT_EQ(IsSoundPlaying(sound), 0);
    EXPECT_EQ(GetLiveSoundCount(), 1);
}

TEST_F(PlatformTest, SoundFilesDecodeWhole)
{
    TraceEnable(1);
    // The MP3 holds 22,050 frames of a 441 Hz tone with encoder delay and padding noted in its
    // header: the decoder gives back exactly those frames, so loops join without a gap.
    SoundHandle mp3 = LoadSoundFile(WindowsFixturePath("TONE.MP3").c_str(), 3, -1);
    ASSERT_GT(mp3, 0);
    EXPECT_EQ(SoundLength(mp3), 22050u);
    const TraceEntry* open = TraceFindFileOpen("TONE.MP3");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->result, 1);
    const TraceEntry* load = TraceFindKind(TRACE_LOAD_SOUND, ANY_FRAME);
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->args[0], 3);
    EXPECT_EQ(load->result, mp3);

    // The Ogg holds 11,025 mono frames at 22,050 Hz: twice as many stereo frames at 44,100 Hz.
    SoundHandle ogg = LoadSoundFile((std::string(FIXTURES) + "/tone.ogg").c_str(), 3, -1);
    ASSERT_GT(ogg, 0);
    EXPECT_EQ(SoundLength(ogg), 22050u);

    // Both sound like the tone: mixing a tenth of a second gives the expected peak on both sides.
    int16_t out[4410 * 2];
    for (SoundHandle s : {mp3, ogg}) {
        PlaySoundHandle(s, PlayBackground, 1);
        SoundMix(out, 4410);
        int peakLeft = 0, peakRight = 0;
        for (int i = 0; i < 4410; i++) {
            peakLeft = std::max(peakLeft, abs(out[i * 2]));
            peakRight = std::max(peakRight, abs(out[i * 2 + 1]));
        }
        int expected = s == mp3 ? 8000 : 8192;
        EXPECT_NEAR(peakLeft, expected, expected / 8) << s;
        EXPECT_NEAR(peakRight, expected, expected / 8) << s;
        StopSoundHandle(s);
    }
}

TEST_F(PlatformTest, DamagedSoundFilesFailOrKeepWhatDecoded)
{
    std::vector<uint8_t> mp3 = ReadBytes(std::string(FIXTURES) + "/tone.mp3");
    std::vector<uint8_t> ogg = ReadBytes(std::string(FIXTURES) + "/tone.ogg");
    ASSERT_GT(mp3.size(), 1000u);
    ASSERT_GT(ogg.size(), 1000u);
    struct Bad {
        const char* name;
        std::vector<uint8_t> data;
    } bad[] = {
        {"empty.mp3", {}},
        {"text.mp3", {'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd'}},
        {"png.mp3", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13}},
        {"ogg-head.ogg", std::vector<uint8_t>(ogg.begin(), ogg.begin() + 60)},
        {"sync-only.mp3", {0xFF, 0xFB, 0x90, 0x00}},
    };
    for (const Bad& b : bad) {
        std::string path = WriteBytes(b.name, b.data.data(), b.data.size());
        EXPECT_EQ(LoadSoundFile(path.c_str(), 3, -1), -1) << b.name;
    }
    EXPECT_EQ(LoadSoundFile((folder + "/missing.mp3").c_str(), 3, -1), -1);
    EXPECT_EQ(GetLiveSoundCount(), 0);

    // A file cut short, or with garbage in the middle, loads what can be decoded and no more.
    std::vector<uint8_t> cut(mp3.begin(), mp3.begin() + (long)mp3.size() / 2);
    SoundHandle half = LoadSoundFile(WriteBytes("cut.mp3", cut.data(), cut.size()).c_str(), 3, -1);
    ASSERT_GT(half, 0);
    EXPECT_LT(SoundLength(half), 22050u);
    std::vector<uint8_t> noisy = ogg;
    for (size_t i = noisy.size() / 2; i < noisy.size() / 2 + 200; i++) noisy[i] ^= 0x5A;
    SoundHandle damaged = LoadSoundFile(WriteBytes("noisy.ogg", noisy.data(), noisy.size()).c_str(), 3, -1);
    if (damaged > 0) {
        EXPECT_LE(SoundLength(damaged), 22050u + 4096u);
    }
}
