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

#include <gtest/gtest.h>

namespace {

class AssetsTest : public ::testing::Test {
protected:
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
    void TearDown() override
    {
        if (started)
            EndLibrary();
        cwd.reset();
        RemoveGameFolder(folder);
    }
    std::string folder;
    std::unique_ptr<ScopedWorkingFolder> cwd;
    bool started = false;
};

TEST_F(AssetsTest, ModeSwitchesKeepLiveCountsAndTheMusicPlaying)
{
    if (!GameDataAvailable())
        GTEST_SKIP() << "the data folder has not been built";
    StartPlatform(true);
    LoadAssetGroup(ASSET_GROUP_BOOT);
    LoadAssetGroup(ASSET_GROUP_MAIN);
    EXPECT_EQ(2 + 106 + 61 + 1, GetLiveImageCount());
    EXPECT_EQ(7, GetLiveSoundCount());
    for (int i = 0; i < 7; i++)
        EXPECT_GT(soundHandles[i], 0);
    const SoundHandle music = soundHandles[1];
    PlaySoundHandle(music, PlayLoop, 1);
    ASSERT_EQ(1, IsSoundPlaying(music));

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
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(c.music, GetSoundAttenuation(soundHandles[i]));
        EXPECT_EQ(c.effect, GetSoundAttenuation(soundHandles[6]));
    }
}

TEST_F(AssetsTest, RepeatedLoadsWithoutDataLeaveMinusOneAndNoPictures)
{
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
    for (int i = 0; i < 5; i++) {
        ClearDrawTarget();
        TakeScreenCapture();
        EXPECT_GT(captureImage, 0);
        EXPECT_EQ(before + 1, GetLiveImageCount());
    }
}

}  // namespace
