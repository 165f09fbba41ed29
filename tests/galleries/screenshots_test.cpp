// Pictures of both galleries for a person to look at, taken with the game's own data: the CG grid
// with some cells unlocked and one under the mouse, a viewer, and the replay list with a preview.
// They land in the harness's output folder.
#include <gtest/gtest.h>
#include "gallery_drive.h"
#include "game/state.h"
#include "platform/input.h"
#include "../harness/game_run.h"
#include "../harness/script.h"

namespace {

void Shot(const char* name)
{
    EXPECT_EQ(0, TestDriveScreenshot(HarnessOutputPath(name))) << name;
}

TEST(GalleryScreens, TakeScreenshots)
{
    if (!GameDataAvailable())
        GTEST_SKIP() << "the game's data folder has not been built";

    GalleryDrive cg;
    cg.gameData = true;
    cg.trace = false;
    cg.frames = 40;
    cg.mouse = { { 1, 320, 260 } };  // over cell 6 (CG 7)
    cg.holds = { { 30, 31, MouseLeft } };
    cg.setup = [] {
        for (int n : { 1, 3, 5, 7, 9, 12 })
            cgUnlocked[n] = 1;
    };
    cg.observe = [](int k) {
        if (k == 5)
            Shot("cg_gallery_zoom.png");
        if (k == 25)
            Shot("cg_gallery_grid.png");
        if (k == 35)
            Shot("cg_gallery_viewer.png");
    };
    ASSERT_EQ(0, RunGallery(cg));

    GalleryDrive replay;
    replay.scene = SCENE_REPLAY_GALLERY;
    replay.gameData = true;
    replay.trace = false;
    replay.frames = 30;
    replay.mouse = { { 1, 125, 170 }, { 20, 295, 110 } };  // over replay 5, then replay 18
    replay.setup = [] {
        for (int k : { 1, 2, 3, 5, 7, 13, 18, 23 })
            replayUnlocked[k] = 1;
    };
    replay.observe = [](int k) {
        if (k == 15)
            Shot("replay_gallery_preview.png");
        if (k == 25)
            Shot("replay_gallery_second_column.png");
    };
    ASSERT_EQ(0, RunGallery(replay));
}

}  // namespace
