// The whole life of the program: start-up, the frame loop and the end.
#include "entry.h"
#include "state.h"
#include "scenes.h"
#include "scene_machine.h"
#include "script_tables.h"
#include "../assets/asset_loader.h"
#include "../platform/window.h"
#include "../platform/input.h"
#include "../platform/file.h"

#include <limits.h>
#include <string.h>

// "ネリサの旅路" in Shift-JIS.
static const char WINDOW_CAPTION[] = "\x83\x6c\x83\x8a\x83\x54\x82\xcc\x97\xb7\x98\x48";
// The archive key string is a build setting shared with the packer (default "plimet").
static const char ARCHIVE_KEY_STRING[] = NERISA_ARCHIVE_KEY;
static const char ARCHIVE_EXTENSION[] = "vlk";

// The start values of the game state, before the save file may replace some of them.
static void SetStateDefaults()
{
    for (int i = 0; i < 6; i++)
        soundBaseVolumes[i] = 255;
    soundBaseVolumes[6] = 200;
    bgmOn = 1;
    bgmVolume = 30;
    currentScenario = 0;
    currentLine = 0;
    windowMode = 0;
    messageSpeed = 0;
    messageWindowVisible = 1;
    skipUnread = 1;
    rightClickAction = RCLICK_HIDE_WINDOW;
    clickCooldown = 0;
    clickCooldownLength = CLICK_COOLDOWN_FRAMES;
    memset(pageRead, 0, sizeof pageRead);
    memset(lineDone, 0, sizeof lineDone);
    memset(cgUnlocked, 0, sizeof cgUnlocked);
    memset(replayUnlocked, 0, sizeof replayUnlocked);
    level = 0;
    gauge = 0;
    gaugePending = 0;
    daysLeft = START_DAYS;
    routeFlag = 0;
}

// The scene blocks in their fixed order; 1 when one of them ends the game.
static int RunSceneBlocks()
{
    return BootScene() || TitleScene() || ReaderScene() || HubScene() || SystemMenuScene()
        || SettingsScene() || LoadScene() || SaveScene() || CgGalleryScene()
        || ReplayGalleryScene() || FlagEditorScene();
}

int WinMain(void* instance, void* previousInstance, char* commandLine, int showCommand)
{
    if (StartGame() < 0)
        return -1;
    // The loop is entered at its tail, so a closed window or a held Escape ends the game
    // before anything is drawn.
    for (;;) {
        if (PumpWindowMessages() != 0 || IsKeyDown(DIK_ESCAPE) || RunFrame()) {
            EndLibrary();
            return 0;
        }
    }
}

int StartGame()
{
    screenWidth = 800;
    screenHeight = 600;
    SetWindowCaption(WINDOW_CAPTION);
    SetRunWhileInactive(1);
    SetLogFileEnabled(0);
    SetTextureSplitting(0);
    SetScreenMode(screenWidth, screenHeight, 32, 60);

    SetStateDefaults();
    FillScriptTables();
    LoadAssetGroup(ASSET_GROUP_SYSTEM_DATA);
    if (windowMode == 1)
        EnterWindowedMode();

    if (InitLibrary() < 0)
        return -1;
    SetArchiveKeyString(ARCHIVE_KEY_STRING);
    SetArchiveExtension(ARCHIVE_EXTENSION);
    SetDrawTarget(BackBuffer);
    SetMouseCursorVisible(1);
    SetDefaultFontSize(20);

    scenePhase[SCENE_BOOT][PHASE_ENTER] = 1;
    drawScale = 1.0f;
    SetReaderLayout();
    SetTitleLayout();
    SetMenuLayouts();
    SetHubLayout();
    return 0;
}

int RunFrame()
{
    ReadMouseState();
    // The title's quit item or the system menu's quit: the frame is not presented.
    if (RunSceneBlocks())
        return 1;
    if (frameCount < INT_MAX)  // a title left open for over a year must not overflow
        frameCount += 1;
    if (clickCooldown > 0)
        clickCooldown -= 1;
    else
        clickCooldown = 0;
    PresentFrame();
    return 0;
}

void EnterWindowedMode()
{
    ChangeWindowMode(1);
    LoadAssetGroup(ASSET_GROUP_BOOT);
    LoadAssetGroup(ASSET_GROUP_MAIN);
}

void EnterFullScreenMode()
{
    ChangeWindowMode(0);
    SetScreenMode(screenWidth, screenHeight, 32, 60);
    SetDrawTarget(BackBuffer);
    SetMouseCursorVisible(1);
    LoadAssetGroup(ASSET_GROUP_BOOT);
    LoadAssetGroup(ASSET_GROUP_MAIN);
}
