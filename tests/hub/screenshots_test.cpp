// Pictures of the hub and the flag editor for a person to look at, taken with the game's own data:
// the hub at level 0 with a glowing panel, the hub in the middle of a level-up and after it, and
// the flag editor. They land in the harness's output folder.
#include <gtest/gtest.h>
#include "hub_drive.h"
#include "game/hub.h"
#include "platform/testdrive.h"
#include "../harness/game_run.h"
#include "../harness/script.h"

namespace {

void Shot(const char* name)
{
    EXPECT_EQ(0, TestDriveScreenshot(HarnessOutputPath(name))) << name;
}

TEST(HubScreens, TakeScreenshots)
{
    if (!GameDataAvailable()) GTEST_SKIP() << "the game's data folder has not been built";

    HubDrive quiet;
    quiet.gameData = true;
    quiet.trace = false;
    quiet.gaugeValue = 60;
    quiet.frames = 16;
    quiet.mouseX = PanelCentreX(1);
    quiet.mouseY = PanelCentreY(1);
    quiet.observe = [](int k) {
        if (k == 15) Shot("hub_level0.png");
    };
    ASSERT_EQ(0, RunHub(quiet));

    // 140 pending from 0: level 1 on run frame 17 (scene frame 18).
    HubDrive levelUp;
    levelUp.gameData = true;
    levelUp.trace = false;
    levelUp.pending = 140;
    levelUp.days = 12;
    levelUp.frames = 45;
    levelUp.observe = [](int k) {
        if (k == 18) Shot("hub_level_up_start.png");
        if (k == 26) Shot("hub_level_up_middle.png");
        if (k == 44) Shot("hub_level1.png");
    };
    ASSERT_EQ(0, RunHub(levelUp));

    HubDrive editor;
    editor.gameData = true;
    editor.trace = false;
    editor.scene = SCENE_FLAG_EDITOR;
    editor.lvl = 2;
    editor.frames = 4;
    editor.mouseX = 130;
    editor.mouseY = 45;
    editor.setup = [] {
        cgUnlocked[1] = 1;
        replayUnlocked[4] = 1;
    };
    editor.observe = [](int k) {
        if (k == 3) Shot("flag_editor.png");
    };
    ASSERT_EQ(0, RunHub(editor));
}

}  // namespace
