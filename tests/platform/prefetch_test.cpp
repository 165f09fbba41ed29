// Decodes made ahead of a load and pixels kept across a release: a load takes them only for bytes
// identical to those they came from, and gives what a plain load of the files gives.
#include <stdio.h>
#include "../harness/trace_query.h"
#include "platform/prefetch.h"
#include "platform/sound.h"
#include "platform/sdl/sdl_internal.h"
#include "platform_fixture.h"

namespace {

std::vector<uint32_t> Solid(int w, int h, uint32_t argb) { return std::vector<uint32_t>((size_t)w * h, argb); }

std::vector<uint32_t> PixelsOf(ImageHandle image)
{
    const Picture* p = FindPicture(image);
    if (!p) return {};
    return std::vector<uint32_t>(p->pixels, p->pixels + (size_t)p->width * p->height);
}

class PrefetchTest : public PlatformTest {
protected:
    // Five pictures of distinct sizes and colours, a missing one, a damaged one, and a repeat of
    // the first (as the replay previews repeat a file).
    void WriteSet()
    {
        paths.clear();
        for (int i = 0; i < 5; i++) {
            char name[32];
            snprintf(name, sizeof name, "p%d.png", i);
            paths.push_back(WritePicture(name, 4 + i, 3, Solid(4 + i, 3, 0xFF102030u + (uint32_t)i * 0x010101u)));
        }
        paths.push_back(folder + "/missing.png");
        paths.push_back(WriteBytes("broken.png", "\x89PNG\r\n\x1a\n....", 12));
        paths.push_back(paths[0]);
    }
    std::vector<const char*> PathList()
    {
        std::vector<const char*> list;
        for (auto& p : paths) list.push_back(p.c_str());
        return list;
    }
    // The pixels a plain load of the set gives (its pictures released again).
    std::vector<std::vector<uint32_t>> PlainPixels(const std::vector<const char*>& list)
    {
        std::vector<ImageHandle> plain(list.size());
        LoadImageFilesBatch(list.data(), (int)list.size(), plain.data());
        std::vector<std::vector<uint32_t>> pixels;
        for (ImageHandle h : plain) pixels.push_back(PixelsOf(h));
        for (ImageHandle h : plain) ReleaseImage(h);
        return pixels;
    }
    // Handles rise in the order of the paths and show the expected pixels; the missing and the
    // damaged file give -1.
    void ExpectLoaded(const std::vector<ImageHandle>& out, const std::vector<std::vector<uint32_t>>& expected)
    {
        int previous = 0;
        for (size_t i = 0; i < out.size(); i++) {
            SCOPED_TRACE(i);
            if (i == 5 || i == 6) {
                EXPECT_EQ(out[i], -1);
                continue;
            }
            ASSERT_GT(out[i], previous);
            previous = out[i];
            EXPECT_EQ(PixelsOf(out[i]), expected[i]);
        }
    }
    std::vector<std::string> paths;
};

TEST_F(PrefetchTest, PrefetchedLoadGivesWhatAPlainLoadGivesWithoutDecodingAgain)
{
    WriteSet();
    std::vector<const char*> list = PathList();
    const int n = (int)list.size();
    std::vector<std::vector<uint32_t>> expected = PlainPixels(list);

    const int decodesBefore = GetDecodeCount();
    for (const char* p : list) PrefetchImageFile(p);
    TraceEnable(1);
    std::vector<ImageHandle> out(n);
    EXPECT_EQ(LoadImageFilesBatch(list.data(), n, out.data()), -1);
    TraceEnable(0);
    // Seven readable files were decoded once each, ahead; the load itself decoded nothing.
    EXPECT_EQ(GetDecodeCount() - decodesBefore, 7);
    ExpectLoaded(out, expected);
    EXPECT_NE(out[0], out[7]);  // a repeated file still gets a picture of its own
    // The load read every file again, in order, after the prefetch's reads.
    for (int i = 0; i < n; i++) {
        const TraceEntry* open = TraceFindKind(TRACE_FILE_OPEN, ANY_FRAME, i);
        ASSERT_NE(open, nullptr);
        EXPECT_STREQ(open->text, list[i]);
    }
    EXPECT_EQ(GetKeptDecodeCount(), 1);  // the failed read of the missing file, which no read matches
    DiscardKeptDecodes();
    EXPECT_EQ(GetKeptDecodeCount(), 0);
    EXPECT_EQ(GetLiveImageCount(), 6);
}

TEST_F(PrefetchTest, APrefetchedReadStandsForTheLoadsRead)
{
    WriteSet();
    std::vector<const char*> list = PathList();
    const int n = (int)list.size();
    std::vector<std::vector<uint32_t>> expected = PlainPixels(list);

    // All but the last path are read ahead; then p1 changes and the missing file appears. The load
    // reads only the last path, and keeps what the early reads saw.
    for (int i = 0; i < n - 1; i++) PrefetchImageFile(list[i]);
    WritePicture("p1.png", 5, 3, Solid(5, 3, 0xFFFF0000u));
    WritePicture("missing.png", 2, 2, Solid(2, 2, 0xFF00FF00u));
    TraceEnable(1);
    std::vector<ImageHandle> out(n);
    LoadPrefetchedImageFiles(list.data(), n, out.data());
    TraceEnable(0);
    ASSERT_EQ(TraceCountKind(TRACE_FILE_OPEN, ANY_FRAME), 1);
    EXPECT_STREQ(TraceFindKind(TRACE_FILE_OPEN, ANY_FRAME)->text, list[n - 1]);
    ExpectLoaded(out, expected);
    EXPECT_EQ(GetKeptDecodeCount(), 0);

    // With nothing prefetched it is a plain load: every file read, the changes seen.
    std::vector<ImageHandle> again(n);
    LoadPrefetchedImageFiles(list.data(), n, again.data());
    EXPECT_EQ(PixelsOf(again[1]), Solid(5, 3, 0xFFFF0000u));
    EXPECT_EQ(PixelsOf(again[5]), Solid(2, 2, 0xFF00FF00u));
}

TEST_F(PrefetchTest, ChangedFilesAreDecodedAgainAndMissingOnesFail)
{
    WriteSet();
    std::vector<const char*> list = PathList();
    const int n = (int)list.size();
    const int decodesBefore = GetDecodeCount();
    for (const char* p : list) PrefetchImageFile(p);
    // Between the prefetch and the load: p1 gets other pixels of the same size, p2 goes, and the
    // damaged file becomes a picture.
    WritePicture("p1.png", 5, 3, Solid(5, 3, 0xFFFF0000u));
    remove(paths[2].c_str());
    WritePicture("broken.png", 2, 2, Solid(2, 2, 0xFF00FF00u));
    std::vector<ImageHandle> out(n);
    LoadImageFilesBatch(list.data(), n, out.data());
    // Seven decodes ahead, and two for the files whose bytes changed.
    EXPECT_EQ(GetDecodeCount() - decodesBefore, 9);
    EXPECT_EQ(PixelsOf(out[1]), Solid(5, 3, 0xFFFF0000u));
    EXPECT_EQ(out[2], -1);
    EXPECT_EQ(PixelsOf(out[6]), Solid(2, 2, 0xFF00FF00u));
    EXPECT_EQ(PixelsOf(out[3]), Solid(7, 3, 0xFF132333u));
    // The decodes nobody took (old p1, p2, the damaged file, the failed read) are freed by the discard.
    EXPECT_EQ(GetKeptDecodeCount(), 4);
    DiscardKeptDecodes();
    EXPECT_EQ(GetKeptDecodeCount(), 0);
}

TEST_F(PrefetchTest, KeptPixelsComeBackOnlyForUnchangedBytes)
{
    WriteSet();
    std::vector<const char*> list = PathList();
    const int n = (int)list.size();
    std::vector<ImageHandle> first(n);
    LoadImageFilesBatch(list.data(), n, first.data());
    ImageHandle blank = CreateBlankImage(4, 4, 32);
    for (ImageHandle h : first)
        if (h > 0) ReleaseImageKeepPixels(h);
    EXPECT_EQ(ReleaseImageKeepPixels(blank), 0);  // a made picture has no file: simply freed
    EXPECT_EQ(ReleaseImageKeepPixels(blank), -1);
    EXPECT_EQ(GetLiveImageCount(), 0);
    EXPECT_EQ(GetKeptDecodeCount(), 6);

    WritePicture("p4.png", 8, 3, Solid(8, 3, 0xFF0000FFu));
    const int decodesBefore = GetDecodeCount();
    std::vector<ImageHandle> second(n);
    LoadImageFilesBatch(list.data(), n, second.data());
    EXPECT_EQ(GetDecodeCount() - decodesBefore, 2);  // the changed p4, and the damaged file again
    for (int i = 0; i < n; i++) {
        SCOPED_TRACE(i);
        if (i == 5 || i == 6) {
            EXPECT_EQ(second[i], -1);
            continue;
        }
        EXPECT_GT(second[i], 0);
        EXPECT_NE(second[i], first[i]);  // new handles, not the released ones
    }
    EXPECT_EQ(PixelsOf(second[4]), Solid(8, 3, 0xFF0000FFu));
    EXPECT_EQ(PixelsOf(second[3]), Solid(7, 3, 0xFF132333u));
    EXPECT_EQ(GetKeptDecodeCount(), 1);  // p4's old pixels
    DiscardKeptDecodes();
    EXPECT_EQ(GetKeptDecodeCount(), 0);
    EXPECT_EQ(GetLiveImageCount(), 6);

    // The single load takes kept pixels the same way.
    ReleaseImageKeepPixels(second[0]);
    const int decodesSingle = GetDecodeCount();
    ImageHandle again = LoadImageFile(list[0], 0);
    EXPECT_EQ(GetDecodeCount(), decodesSingle);
    EXPECT_EQ(PixelsOf(again), Solid(4, 3, 0xFF102030u));
}

TEST_F(PrefetchTest, PrefetchedSoundsMatchAPlainLoad)
{
    std::string mp3 = std::string(TEST_SOURCE_DIR) + "/platform/fixtures/tone.mp3";
    std::string ogg = std::string(TEST_SOURCE_DIR) + "/platform/fixtures/tone.ogg";
    std::string gone = folder + "/gone.mp3";
    const char* list[3] = {mp3.c_str(), gone.c_str(), ogg.c_str()};
    SoundHandle plainMp3 = LoadSoundFile(list[0], 3, -1);
    SoundHandle plainOgg = LoadSoundFile(list[2], 3, -1);
    const int decodesBefore = GetDecodeCount();
    for (const char* p : list) PrefetchSoundFile(p);
    SoundHandle out[3];
    EXPECT_EQ(LoadSoundFilesBatch(list, 3, 3, out), -1);
    EXPECT_EQ(GetDecodeCount() - decodesBefore, 2);  // each readable file once, ahead
    EXPECT_GT(out[0], 0);
    EXPECT_EQ(out[1], -1);
    EXPECT_GT(out[2], out[0]);
    EXPECT_EQ(SoundLength(out[0]), SoundLength(plainMp3));
    EXPECT_EQ(SoundLength(out[2]), SoundLength(plainOgg));
    EXPECT_EQ(GetLiveSoundCount(), 4);
}

TEST_F(PrefetchTest, EndingThePlatformWithPrefetchesPendingFreesThem)
{
    WriteSet();
    for (int round = 0; round < 20; round++)
        for (const std::string& p : paths) PrefetchImageFile(p.c_str());
    EXPECT_GT(GetKeptDecodeCount(), 0);
    EXPECT_EQ(EndLibrary(), 0);  // with decodes queued and running: waited for, or dropped
    ASSERT_EQ(InitLibrary(), 0);
    EXPECT_EQ(GetKeptDecodeCount(), 0);
    EXPECT_EQ(PrefetchImageFile(paths[0].c_str()), 0);
    EndLibrary();
    EXPECT_EQ(PrefetchImageFile(paths[0].c_str()), -1);  // nothing before the start
    ASSERT_EQ(InitLibrary(), 0);
}

}  // namespace
