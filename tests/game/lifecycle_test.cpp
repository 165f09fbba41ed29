// Start-up and the ways the game ends; a game without its data folder.
#include "../harness/game_run.h"

#include "../../game/state.h"
#include "../../assets/asset_loader.h"
#include "../../platform/input.h"
#include "../../platform/testdrive.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string>
#include <vector>

namespace {

// Each test runs in a fresh working folder that holds no data folder, so every asset load in these
// tests fails.
class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is made first and then becomes the working folder, so the game reads and
        // writes files only inside it.
        folder = MakeGameFolder(false);
        cwd.reset(new ScopedWorkingFolder(folder));
    }
    void TearDown() override
    {
        // The previous working folder is restored before the folder is removed, so no later test
        // starts inside a deleted folder.
        cwd.reset();
        RemoveGameFolder(folder);
    }
    std::string folder;
    std::unique_ptr<ScopedWorkingFolder> cwd;
};

// The game must stop after exactly the frame in which Escape is pressed or the window is closed,
// and still exit with code 0.
TEST_F(LifecycleTest, EscapeAndAClosedWindowEndAtTheEndOfTheirFrame)
{
    // Set in the hook after `frames` presented frames: the loop tail of that same frame sees it.
    const struct { int frames; bool escape; } cases[] = {
        { 0, true }, { 0, false }, { 1, true }, { 50, false }, { 150, true }, { 240, false },
    };
    // With frames 0, the input is set by the call before start-up, so the game ends without
    // presenting a frame.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.escape ? "Escape" : "window closed") << " after "
                                        << c.frames << " frames");
        // The limit of 1000 is above every case, so only the injected input can end these runs.
        GameRunResult r = RunGame([&](int next) {
            if (next == c.frames) {
                if (c.escape)
                    TestDriveSetKey(DIK_ESCAPE, 1);
                else
                    TestDriveCloseWindow();
            }
        }, 1000);
        EXPECT_EQ(0, r.exitCode);
        EXPECT_EQ(c.frames, r.presentedFrames);
    }
}

// InitLibrary is made to fail before start-up, and the game must return -1 without drawing
// anything.
TEST_F(LifecycleTest, InitLibraryFailureReturnsMinusOneBeforeDrawing)
{
    GameRunResult r = RunGame([](int next) {
        if (next == 0) {
            // Both switches have to be set in the next == 0 call, because that is the only call
            // before WinMain starts the platform.
            TestDriveFailInit(1);
            TraceEnable(1);
        }
    }, 10);
    EXPECT_EQ(-1, r.exitCode);
    EXPECT_EQ(0, r.presentedFrames);
    // Tracing was on from the start, so if the run had presented anything, a present entry would
    // be in the trace.
    for (int i = 0; i < TraceCount(); i++)
        EXPECT_NE(TRACE_PRESENT, TraceAt(i)->kind);
    // Tracing is switched off so that the second run does not add to the trace.
    TraceEnable(0);
    // The platform was never started and not ended either: the next run starts normally.
    r = RunGame([](int next) {}, 5);
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ(5, r.presentedFrames);
}

// Without its data, the game still reaches the title and keeps running, with every image and sound
// handle left failed.
TEST_F(LifecycleTest, WithoutDataEveryHandleFailsAndTheGameRuns)
{
    GameRunResult r = RunGame([](int next) {}, 300);
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ(300, r.presentedFrames);
    // After 300 frames, the title is in its run phase.
    EXPECT_EQ(1, scenePhase[SCENE_TITLE][PHASE_RUN]);

    // Every handle the catalogue loads holds -1; handles outside it were never loaded (0).
    int failed = 0, other = 0;
    // A handle of -1 means a load was tried and failed, and a handle of 0 means no load was tried.
    // The count of each kind is kept.
    auto count = [&](const ImageHandle* h, int n) {
        for (int i = 0; i < n; i++) {
            EXPECT_TRUE(h[i] == -1 || h[i] == 0) << "handle " << h[i];
            if (h[i] == -1)
                failed++;
            else
                other++;
        }
    };
    count(&warningImage, 1);
    count(&logoImage, 1);
    count(&effectImage, 1);
    count(&titleBgImage, 1);
    count(&titleLogoImage, 1);
    count(&cgImages[0][0], CG_COUNT * CG_VARIANTS);
    count(galleryThumbs, CG_COUNT);
    count(replayThumbs, REPLAY_COUNT + 1);
    count(&charImages[0][0], 25);
    count(hubBgImages, 5);
    count(commandImages, 43);
    count(digitImages, 10);
    count(&gaugeFrameImage, 1);
    count(&gaugeBarImage, 1);
    count(barButtonImages, 6);
    count(&closeButtonImage, 1);
    count(&closeButtonGlowImage, 1);
    count(titleButtonImages, 8);
    count(&backButtonImage, 1);
    // 2 + 106 + 61 + 1 = 170 handles failed, the same total the test below uses for one full round
    // of loads.
    EXPECT_EQ(2 + 106 + 61 + 1, failed);
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(-1, soundHandles[i]);
}

// The save file is written before the run, so start-up reads it from the working folder.
TEST_F(LifecycleTest, ASavedWindowSettingLoadsBothGroupsBeforeTheBoot)
{
    // The first load of each group comes from the start-up (before the platform runs, so it
    // fails), the second from the boot; without the setting only the boot loads.
    for (int saved : { 0, 1 }) {
        SCOPED_TRACE(testing::Message() << "saved window setting " << saved);
        std::vector<unsigned char> file(12395, 0);
        file[12150] = (unsigned char)saved;
        FILE* f = fopen("prgss.dat", "wb");
        ASSERT_NE(nullptr, f);
        ASSERT_EQ(file.size(), fwrite(file.data(), 1, file.size(), f));
        fclose(f);

        GameRunResult r = RunGame([](int next) {
            if (next == 0)
                TraceEnable(1);
        }, 205);
        TraceEnable(0);
        EXPECT_EQ(0, r.exitCode);
        EXPECT_EQ(saved, windowMode);
        std::vector<std::string> loads;
        for (int i = 0; i < TraceCount(); i++)
            if (TraceAt(i)->kind == TRACE_LOAD_IMAGE)
                loads.push_back(TraceAt(i)->text);
        const size_t groups = 2 + 106 + 61 + 1;
        // With the setting saved as 1, there are 340 traced loads, two rounds of 170. With 0,
        // there are 170.
        ASSERT_EQ(saved ? 2 * groups : groups, loads.size());
        // Each round starts with the same paths, at index 0 and, when there is a second round, at
        // index 170.
        for (size_t first = 0; first < loads.size(); first += groups) {
            EXPECT_EQ("02dat\\warning.png", loads[first]);
            EXPECT_EQ("02dat\\eff01.png", loads[first + 2]);
        }
        // After 205 frames, the title is either entering or running, but never both at once.
        EXPECT_EQ(1, scenePhase[SCENE_TITLE][PHASE_RUN] + scenePhase[SCENE_TITLE][PHASE_ENTER]);
    }
}

}  // namespace
