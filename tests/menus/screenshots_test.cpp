// Pictures of the menu screens for a person to look at, taken with the game's own data: the
// system menu over a reader page, the save list and its overwrite question, the settings screen.
// They land in the harness's output folder.
#include <gtest/gtest.h>
#include "menu_drive.h"
#include "assets/savefile.h"
#include "game/message_window.h"
#include "game/script_tables.h"
#include "platform/input.h"
#include "platform/testdrive.h"
#include "../harness/game_run.h"
#include "../harness/script.h"

namespace {

// EXPECT, not ASSERT, so one failed picture does not stop the later ones.
void Shot(const char* name)
{
    EXPECT_EQ(0, TestDriveScreenshot(HarnessOutputPath(name))) << name;
}

TEST(MenuScreens, TakeScreenshots)
{
    if (!GameDataAvailable()) GTEST_SKIP() << "the game's data folder has not been built";

    MenuDrive menu;
    menu.scene = SCENE_READER;
    menu.returnScene = SCENE_TITLE;
    menu.gameData = true;
    menu.frames = 32;
    menu.setup = [] {
        currentScenario = 4;
        currentPage = 3;
    };
    menu.input = [](int k) {
        // Press on the reader bar's menu button before frame 25 and release before 26. The mouse
        // is then moved over a menu entry for the frame 30 picture.
        if (k == 25) {
            MoveMouse(BarCentreXOf(HOVER_BAR_MENU), BarCentreYOf(HOVER_BAR_MENU));
            HoldButtons(MouseLeft);
        }
        if (k == 26) {
            HoldButtons(0);
            MoveMouse(330, 250);  // over "タイトルに戻る"
        }
    };
    menu.observe = [](int k) {
        // The picture in frame 24 is taken before the press.
        if (k == 24) Shot("menus_reader_before_menu.png");
        if (k == 30) Shot("menus_system_menu.png");
    };
    ASSERT_EQ(0, RunMenu(menu));

    MenuDrive save;
    save.scene = SCENE_SAVE;
    save.gameData = true;
    save.frames = 12;
    save.mouseX = 400;
    // The mouse sits over row 5, which setup stamps, so the first picture shows a hovered used
    // row.
    save.mouseY = 57 + 45 * 5;
    save.setup = [] {
        slotUsed[0] = 1, slotMonth[0] = 4, slotDay[0] = 12, slotHour[0] = 21, slotMinute[0] = 3, slotSecond[0] = 44;
        slotUsed[3] = 1, slotMonth[3] = 1, slotDay[3] = 3, slotHour[3] = 9, slotMinute[3] = 5, slotSecond[3] = 7;
        slotUsed[5] = 1, slotMonth[5] = 12, slotDay[5] = 31, slotHour[5] = 23, slotMinute[5] = 59, slotSecond[5] = 59;
    };
    save.input = [](int k) {
        // Row 3 is stamped, so the release in frame 4 opens the overwrite question. The mouse then
        // moves over "はい" from frame 5 for the frame 10 picture.
        ClickAt(k, 4, 400, 57 + 45 * 3);
        if (k == 5) MoveMouse(398, 247);  // over "はい"
    };
    save.observe = [](int k) {
        if (k == 2) Shot("menus_save_list.png");
        if (k == 10) Shot("menus_save_confirm.png");
    };
    ASSERT_EQ(0, RunMenu(save));

    MenuDrive settings;
    settings.scene = SCENE_SETTINGS;
    settings.gameData = true;
    settings.frames = 4;
    settings.mouseX = 630;
    settings.mouseY = 260;  // over "大"
    settings.setup = [] {
        // Setup sets the settings values shown in the settings picture.
        messageSpeed = 2;
        bgmVolume = 60;
        rightClickAction = RCLICK_SYSTEM_MENU;
    };
    settings.observe = [](int k) {
        if (k == 3) Shot("menus_settings.png");
    };
    ASSERT_EQ(0, RunMenu(settings));
}

}  // namespace
