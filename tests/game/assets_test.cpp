// Loading the asset groups on a started platform: repeated loads, mode switches, volumes, the capture.
#include "../harness/game_run.h"

#include "../../game/entry.h"
#include "../../game/state.h"
#include "../../game/scene_machine.h"
#include "../../assets/asset_loader.h"
#include "../../platform/file.h"
#include "../../platform/sound.h"
#include "../../platform/testdrive.h"
#include "../../platform/window.h"
#include "../../platform/prefetch.h"
#include "../../platform/sdl/sdl_internal.h"
#include "../harness/trace_query.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <filesystem>
#include <vector>

namespace {

class AssetsTest : public ::testing::Test {
protected:
    // Order matters here: the working folder must point at the new game folder before the library
    // starts, game state is reset before InitLibrary, and the archive key and extension are set
    // before any LoadAssetGroup. If InitLibrary fails, the ASSERT leaves this helper before
    // started is set, so TearDown will not call EndLibrary.
    void StartPlatform(bool withData)
    {
        folder = MakeGameFolder(withData);
        cwd.reset(new ScopedWorkingFolder(folder));
        ResetGameState();
        TestDriveEnable(1);
        ASSERT_EQ(0, InitLibrary());
        SetArchiveKeyString(NERISA_ARCHIVE_KEY);
        SetArchiveExtension("vlk");
        SetDrawTarget(BackBuffer);
        started = true;
    }
    // The library is ended first, then the previous working folder is restored, and only then is
    // the game folder removed.
    void TearDown() override
    {
        if (started)
            EndLibrary();
        cwd.reset();
        RemoveGameFolder(folder);
    }
    std::string folder;
    std::unique_ptr<ScopedWorkingFolder> cwd;
    // Set only after a successful start, so TearDown calls EndLibrary only for a platform that
    // StartPlatform actually brought up.
    bool started = false;
};

TEST_F(AssetsTest, ModeSwitchesKeepLiveCountsAndTheMusicPlaying)
{
    if (!GameDataAvailable())
        GTEST_SKIP() << "the data folder has not been built";
    StartPlatform(true);
    LoadAssetGroup(ASSET_GROUP_BOOT);
    LoadAssetGroup(ASSET_GROUP_MAIN);
    // After the boot and main groups the live image count is 2 + 106 + 61 + 1 = 170. The same sum
    // is checked again after the mode switches.
    EXPECT_EQ(2 + 106 + 61 + 1, GetLiveImageCount());
    EXPECT_EQ(7, GetLiveSoundCount());
    for (int i = 0; i < 7; i++)
        EXPECT_GT(soundHandles[i], 0);
    // The handle is kept by value so that, after the switches, the test can show the slot still
    // holds the same handle rather than a reloaded one.
    const SoundHandle music = soundHandles[1];
    PlaySoundHandle(music, PlayLoop, 1);
    ASSERT_EQ(1, IsSoundPlaying(music));

    // Three windowed/full-screen round trips. The counts below must stay at 170 and 7, so a switch
    // has to replace the pictures and sounds, not add to them.
    for (int round = 0; round < 3; round++) {
        EnterWindowedMode();
        EnterFullScreenMode();
    }
    EXPECT_EQ(2 + 106 + 61 + 1, GetLiveImageCount());
    EXPECT_EQ(7, GetLiveSoundCount());
    EXPECT_EQ(music, soundHandles[1]);
    EXPECT_EQ(1, IsSoundPlaying(soundHandles[1]));
    EXPECT_GT(titleBgImage, 0);
    EXPECT_GT(cgImages[8][14], 0);
    EXPECT_GT(backButtonImage, 0);
    // Leaving the screen afterwards still stops it through its handle.
    StopSoundHandle(soundHandles[1]);
    EXPECT_EQ(0, IsSoundPlaying(soundHandles[1]));
}

TEST_F(AssetsTest, VolumeIsBaseTimesBgmVolumePercent)
{
    if (!GameDataAvailable())
        GTEST_SKIP() << "the data folder has not been built";
    StartPlatform(true);
    // The expected attenuations per bgmVolume: 30 gives -525 for music and -628 for the effect,
    // 100 gives 0 and -105, and 0 gives -10000 for both.
    const struct { int bgm, music, effect; } cases[] = {
        { 30, -525, -628 }, { 100, 0, -105 }, { 0, -10000, -10000 },
    };
    for (const auto& c : cases) {
        bgmVolume = c.bgm;
        // The load applies the volumes; the settings screen applies changes by the same rule.
        if (c.bgm == 30)
            LoadAssetGroup(ASSET_GROUP_MAIN);
        else
            ApplySoundVolumes();
        SCOPED_TRACE(testing::Message() << "bgmVolume " << c.bgm);
        // Handles 0 to 5 take the music value and handle 6 takes the effect value.
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(c.music, GetSoundAttenuation(soundHandles[i]));
        EXPECT_EQ(c.effect, GetSoundAttenuation(soundHandles[6]));
    }
}

// Every picture handle of both groups, in load order.
std::vector<ImageHandle*> CataloguePictures()
{
    // The order must follow the loader's handle order, because the switch test expects the handles
    // to rise strictly along this list.
    std::vector<ImageHandle*> h = { &warningImage, &logoImage, &effectImage, &titleBgImage, &titleLogoImage };
    for (int v = 0; v <= 11; v++)
        h.push_back(&cgImages[0][v]);
    for (int v = 0; v <= 2; v++)
        h.push_back(&cgImages[2][v]);
    // Thumbnail index 1 is skipped: after index 0 the loop continues from n = 3, which is index 2.
    h.push_back(&galleryThumbs[0]);
    for (int n = 3; n <= CG_COUNT; n++)
        h.push_back(&galleryThumbs[n - 1]);
    for (int k = 1; k <= REPLAY_COUNT; k++)
        h.push_back(&replayThumbs[k]);
    for (ImageHandle* c : { &charImages[0][0], &charImages[0][1], &charImages[1][0], &charImages[1][1], &charImages[2][0] })
        h.push_back(c);
    for (int i = 0; i < 5; i++)
        h.push_back(&hubBgImages[i]);
    for (int k = 1; k <= 14; k++)
        h.push_back(&commandImages[k]);
    h.push_back(&commandImages[30]);
    for (int d = 0; d < 10; d++)
        h.push_back(&digitImages[d]);
    for (ImageHandle* c : { &commandImages[41], &commandImages[42], &gaugeFrameImage, &gaugeBarImage })
        h.push_back(c);
    for (int i = 0; i < 6; i++)
        h.push_back(&barButtonImages[i]);
    h.push_back(&closeButtonImage);
    h.push_back(&closeButtonGlowImage);
    for (int i = 0; i < 7; i++)
        h.push_back(&titleButtonImages[i]);
    // EXTRA[n] is how many more variants CG n has, placed in cgImages[n - 1]. For example, n = 6
    // adds cgImages[5][0..11]. CG 1 and CG 3 were already listed above, and entries below 4 are
    // never read.
    static const int EXTRA[CG_COUNT + 1] = { 0, 0, 0, 0, 3, 12, 4, 15, 4, 15, 1, 1, 6 };
    for (int n = 4; n <= CG_COUNT; n++)
        for (int v = 0; v < EXTRA[n]; v++)
            h.push_back(&cgImages[n - 1][v]);
    h.push_back(&backButtonImage);
    return h;
}

// Each handle with a digest of its picture's size and pixels (0 for none).
struct Loaded {
    ImageHandle handle;
    uint64_t pixels;
};
std::vector<Loaded> Snapshot()
{
    std::vector<Loaded> out;
    for (ImageHandle* h : CataloguePictures()) {
        const Picture* p = FindPicture(*h);
        // Each pixel is 4 bytes, and the product is widened to size_t before multiplying. The
        // width, shifted into the upper 32 bits, is XORed in so that the same bytes at a different
        // width give a different digest. A null picture gives 0.
        uint64_t digest = p ? XXH3_64bits(p->pixels, (size_t)p->width * p->height * 4) ^ (uint64_t)p->width << 32 : 0;
        out.push_back({ *h, digest });
    }
    return out;
}

TEST_F(AssetsTest, TheBootDecodesAheadAndItsLoadGivesWhatAPlainLoadGives)
{
    if (!GameDataAvailable())
        GTEST_SKIP() << "the data folder has not been built";
    // The -1 starting values make the checks below fail if the callback never reaches frame 205.
    std::vector<Loaded> booted;
    int decodes = -1, sounds = -1;
    std::vector<int> openFrames;
    const std::string runFolder = MakeGameFolder(true);
    {
        ScopedWorkingFolder inRunFolder(runFolder);
        // Tracing runs from frame 0. In frame 205 of the 206 frames, the snapshot, the counts and
        // every frame that opened the music file are collected, and then tracing stops.
        RunGame([&](int next) {
            if (next == 0)
                TraceEnable(1);
            if (next == 205) {
                booted = Snapshot();
                decodes = GetDecodeCount();
                sounds = GetLiveSoundCount();
                for (int i = 0; i < TraceCount(); i++)
                    if (TraceAt(i)->kind == TRACE_FILE_OPEN && strstr(TraceAt(i)->text, "vlk002_m06.mp3"))
                        openFrames.push_back(TraceAt(i)->frame);
                TraceEnable(0);
            }
        }, 206);
    }
    RemoveGameFolder(runFolder);
    // Every file was read once, early in the boot, and decoded once, in the background.
    EXPECT_EQ(2 + 106 + 61 + 1 + 7, decodes);
    EXPECT_EQ(7, sounds);
    // The music file must have been opened exactly once, and before frame 101.
    ASSERT_EQ(1u, openFrames.size());
    EXPECT_LT(openFrames[0], 101);

    // The same process then loads both groups directly, without the boot. The handles and digests
    // must match the booted run index by index.
    StartPlatform(true);
    LoadAssetGroup(ASSET_GROUP_BOOT);
    LoadAssetGroup(ASSET_GROUP_MAIN);
    std::vector<Loaded> plain = Snapshot();
    ASSERT_EQ(plain.size(), booted.size());
    for (size_t i = 0; i < plain.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_GT(plain[i].handle, 0);
        EXPECT_EQ(plain[i].handle, booted[i].handle);
        EXPECT_EQ(plain[i].pixels, booted[i].pixels);
    }
}

TEST_F(AssetsTest, ASwitchReusesUnchangedPixelsAndSeesChangedAndMissingFiles)
{
    if (!GameDataAvailable())
        GTEST_SKIP() << "the data folder has not been built";
    // The platform starts with no data; only the loose 02dat folder is copied in, so the loader
    // reads these separate files, which the test can then change.
    StartPlatform(false);
    std::error_code error;
    std::filesystem::copy(std::string(NERISA_RUN_DIR) + "/02dat", folder + "/02dat", error);
    ASSERT_FALSE(error) << error.message();
    LoadAssetGroup(ASSET_GROUP_BOOT);
    LoadAssetGroup(ASSET_GROUP_MAIN);
    const SoundHandle music = soundHandles[0];
    std::vector<Loaded> before = Snapshot();

    // cg01 variant 5 goes; variant 6 gets the bytes of variant 7.
    std::filesystem::remove(folder + "/02dat/vlk002_cg01sbn05.png");
    std::filesystem::copy_file(folder + "/02dat/vlk002_cg01sbn07.png", folder + "/02dat/vlk002_cg01sbn06.png",
                               std::filesystem::copy_options::overwrite_existing, error);
    ASSERT_FALSE(error) << error.message();
    // The mode switch must decode exactly one file, the rewritten variant 6; every other picture
    // keeps its decoded pixels.
    const int decodes = GetDecodeCount();
    EnterWindowedMode();
    EXPECT_EQ(decodes + 1, GetDecodeCount());
    std::vector<Loaded> after = Snapshot();
    ImageHandle previous = 0;
    for (size_t i = 0; i < after.size(); i++) {
        SCOPED_TRACE(i);
        // The deleted variant 5 is now -1 and is left out of the ordering check.
        if (&cgImages[0][5] == CataloguePictures()[i]) {
            EXPECT_EQ(-1, after[i].handle);
            continue;
        }
        // previous starts at 0, so the first handle must also be positive.
        EXPECT_GT(after[i].handle, previous);  // new handles, in catalogue order
        previous = after[i].handle;
        if (&cgImages[0][6] != CataloguePictures()[i]) {
            EXPECT_EQ(before[i].pixels, after[i].pixels);
        }
    }
    // Five single handles come before cgImages[0][v] in the catalogue, so variant v sits at index
    // 5 + v; for example, variant 6 is at index 11.
    const size_t variant6 = 5 + 6, variant7 = 5 + 7;
    EXPECT_EQ(after[variant7].pixels, after[variant6].pixels);  // variant 6 now shows variant 7
    EXPECT_NE(before[variant6].pixels, after[variant6].pixels);
    // One file is gone, so 169 pictures remain live.
    EXPECT_EQ(2 + 106 + 61 + 1 - 1, GetLiveImageCount());
    EXPECT_EQ(music, soundHandles[0]);
    EXPECT_EQ(0, GetKeptDecodeCount());
}

TEST_F(AssetsTest, BadDataStillBootsToTheTitleAndSwitches)
{
    if (!GameDataAvailable())
        GTEST_SKIP() << "the data folder has not been built";
    namespace fs = std::filesystem;
    const std::string run = NERISA_RUN_DIR;
    // prepare fills the empty case folder from the run folder, and titleShown is whether the title
    // and CG pictures end up loaded.
    const struct Case {
        const char* name;
        void (*prepare)(const std::string& run, const std::string& folder);
        bool titleShown;
    } cases[] = {
        { "a truncated archive alone", [](const std::string& run, const std::string& folder) {
              // The archive is copied and then cut to half its size.
              fs::copy_file(run + "/02dat.vlk", folder + "/02dat.vlk");
              fs::resize_file(folder + "/02dat.vlk", fs::file_size(folder + "/02dat.vlk") / 2);
          }, false },
        { "damaged pictures in the folder", [](const std::string& run, const std::string& folder) {
              fs::copy(run + "/02dat", folder + "/02dat");
              // cg_title.png becomes a PNG signature followed by text, and one CG variant is
              // truncated to 100 bytes.
              FILE* f = fopen((folder + "/02dat/cg_title.png").c_str(), "wb");
              fputs("\x89PNG\r\n\x1a\n not a picture", f);
              fclose(f);
              fs::resize_file(folder + "/02dat/vlk002_cg01sbn00.png", 100);
          }, false },
        { "the folder alone", [](const std::string& run, const std::string& folder) {
              fs::copy(run + "/02dat", folder + "/02dat");
          }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string caseFolder = MakeGameFolder(false);
        c.prepare(run, caseFolder);
        ImageHandle title = 0, cg = 0, effect = 0;
        GameRunResult r;
        {
            ScopedWorkingFolder inCaseFolder(caseFolder);
            r = RunGame([&](int next) {
                // A switch to windowed mode happens in frame 236; the handles are read in frame
                // 239, which is the last of the 240 frames.
                if (next == 236)
                    EnterWindowedMode();
                if (next == 239) {
                    title = titleBgImage;
                    cg = cgImages[0][0];
                    effect = effectImage;
                }
            }, 240);
        }
        RemoveGameFolder(caseFolder);
        // Every case must still run all 240 frames and exit with 0. The effect picture also loads
        // in the damaged case, where only the other pictures fail.
        EXPECT_EQ(0, r.exitCode);
        EXPECT_EQ(240, r.presentedFrames);
        EXPECT_EQ(c.titleShown, title > 0);
        EXPECT_EQ(c.titleShown, cg > 0);
        EXPECT_EQ(c.titleShown || strstr(c.name, "damaged"), effect > 0);
    }
}

TEST_F(AssetsTest, RepeatedLoadsWithoutDataLeaveMinusOneAndNoPictures)
{
    // With no data, each repeated load must leave every handle at -1 and both live counts at zero.
    StartPlatform(false);
    for (int i = 0; i < 3; i++) {
        LoadAssetGroup(ASSET_GROUP_BOOT);
        LoadAssetGroup(ASSET_GROUP_MAIN);
    }
    EXPECT_EQ(0, GetLiveImageCount());
    EXPECT_EQ(0, GetLiveSoundCount());
    EXPECT_EQ(-1, warningImage);
    EXPECT_EQ(-1, cgImages[0][11]);
    EXPECT_EQ(-1, soundHandles[6]);
    LoadAssetGroup(12345);  // an unknown group does nothing
    EXPECT_EQ(-1, warningImage);
}

TEST_F(AssetsTest, AtMostOneCapturePictureLives)
{
    StartPlatform(false);
    const int before = GetLiveImageCount();
    // Each capture must replace the previous one, so the live count stays at one more than before
    // the first capture.
    for (int i = 0; i < 5; i++) {
        ClearDrawTarget();
        TakeScreenCapture();
        EXPECT_GT(captureImage, 0);
        EXPECT_EQ(before + 1, GetLiveImageCount());
    }
}

}  // namespace
