// The music the build writes into 02dat: MPEG-1 layer III at 44.1 kHz whose LAME tag holds
// the encoder delay and padding, so that the game's decoder gives back exactly the rendered
// loop, of the length the scenes count on, and the loop's end runs into its start.
#include <gtest/gtest.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/sdl/sdl_internal.h"

namespace {

struct MusicFile {
    const char* name;
    double minSeconds, maxSeconds;
    bool loops;
};

const MusicFile MUSIC[] = {
    { "vlk002_m01.mp3", 30.0, 90.0, true },  { "vlk002_m02.mp3", 30.0, 90.0, true },
    { "vlk002_m03.mp3", 30.0, 90.0, true },  { "vlk002_m04.mp3", 30.0, 90.0, true },
    { "vlk002_m05.mp3", 30.0, 90.0, true },  { "vlk002_m06.mp3", 30.0, 90.0, true },
    { "vlk002_se01.mp3", 0.5, 5.0, false },
};

std::string MusicPath(const char* name) { return std::string(NERISA_RUN_DIR) + "/02dat/" + name; }

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    uint8_t buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, f)) > 0) out.insert(out.end(), buffer, buffer + got);
    fclose(f);
    return true;
}

// Length of the MPEG-1 layer III, 44.1 kHz frame whose header is at p; 0 for anything else.
int FrameBytes(const uint8_t* p, size_t left)
{
    static const int KBPS[16] = { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0 };
    if (left < 4 || p[0] != 0xFF || (p[1] & 0xFE) != 0xFA || ((p[2] >> 2) & 3) != 0) return 0;
    int kbps = KBPS[p[2] >> 4];
    return kbps ? 144000 * kbps / 44100 + ((p[2] >> 1) & 1) : 0;
}

// CRC-16 (polynomial 0x8005, reflected), as the LAME tag uses it.
uint16_t TagCrc(const uint8_t* p, size_t n)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < n; i++) {
        crc ^= p[i];
        for (int bit = 0; bit < 8; bit++) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

struct Layout {
    int audioFrames;   // frames after the tag frame, walked header by header
    int taggedFrames;  // the count the Xing/Info tag states
    int delay, padding;
    bool tagCrcMatches;
    bool endsOnFrame;  // the last frame ends exactly at the end of the file
};

// Reads the Info/Xing and LAME tags of the first frame; false when they are missing.
bool ReadLayout(const std::vector<uint8_t>& file, Layout& out)
{
    int first = FrameBytes(file.data(), file.size());
    if (first == 0 || (size_t)first > file.size()) return false;
    int sideInfo = (file[3] >> 6) == 3 ? 17 : 32;
    size_t at = 4 + sideInfo;
    if (at + 8 > (size_t)first) return false;
    if (memcmp(&file[at], "Info", 4) != 0 && memcmp(&file[at], "Xing", 4) != 0) return false;
    uint32_t flags = (uint32_t)file[at + 4] << 24 | file[at + 5] << 16 | file[at + 6] << 8 | file[at + 7];
    if (!(flags & 1)) return false;
    at += 8;
    out.taggedFrames = file[at] << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
    at += 4 + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
    if (at + 36 > (size_t)first || memcmp(&file[at], "LAME", 4) != 0) return false;
    out.delay = file[at + 21] << 4 | file[at + 22] >> 4;
    out.padding = (file[at + 22] & 15) << 8 | file[at + 23];
    out.tagCrcMatches = TagCrc(file.data(), at + 34) == (file[at + 34] << 8 | file[at + 35]);

    out.audioFrames = 0;
    size_t p = first;
    int bytes;
    while ((bytes = FrameBytes(&file[p], file.size() - p)) > 0 && p + bytes <= file.size()) {
        p += bytes;
        out.audioFrames++;
    }
    out.endsOnFrame = p == file.size();
    return true;
}

} // namespace

TEST(Music, EachFileDecodesGaplessToItsLengthAndLoopsWithoutAJump)
{
    std::vector<uint8_t> probe;
    bool anyPresent = false;
    for (const MusicFile& m : MUSIC) anyPresent = anyPresent || ReadWholeFile(MusicPath(m.name), probe);
    if (!anyPresent) GTEST_SKIP() << "no music in " << NERISA_RUN_DIR << "/02dat (data build off)";

    for (const MusicFile& m : MUSIC) {
        SCOPED_TRACE(m.name);
        std::vector<uint8_t> file;
        ASSERT_TRUE(ReadWholeFile(MusicPath(m.name), file));
        Layout layout;
        ASSERT_TRUE(ReadLayout(file, layout)) << "no Info/LAME tag in the first frame";
        EXPECT_TRUE(layout.tagCrcMatches);
        EXPECT_TRUE(layout.endsOnFrame) << "bytes after the last frame (an ID3 tag?)";
        EXPECT_EQ(layout.taggedFrames, layout.audioFrames);
        EXPECT_GT(layout.delay, 0);
        int stated = layout.audioFrames * 1152 - layout.delay - layout.padding;

        int16_t* pcm = nullptr;
        uint32_t frames = 0;
        ASSERT_EQ(0, DecodeSound(file.data(), file.size(), &pcm, &frames));
        EXPECT_EQ((uint32_t)stated, frames) << "the decoder did not drop the delay and padding";
        EXPECT_GE(frames / 44100.0, m.minSeconds);
        EXPECT_LE(frames / 44100.0, m.maxSeconds);

        if (m.loops && frames > 1) {
            // From the last sample back to the first is no bigger a step than the music takes
            // anywhere else (all but its sharpest thousandth of steps).
            std::vector<int> steps;
            steps.reserve(frames);
            for (uint32_t i = 1; i < frames; i++)
                for (int c = 0; c < 2; c++) steps.push_back(abs(pcm[2 * i + c] - pcm[2 * (i - 1) + c]));
            std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
            int usual = steps[steps.size() * 999 / 1000];
            for (int c = 0; c < 2; c++) EXPECT_LE(abs(pcm[c] - pcm[2 * (frames - 1) + c]), usual) << "channel " << c;
        }
        free(pcm);
    }
}
