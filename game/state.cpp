// The shared game state and its start values.
#include "state.h"
#include "scenes.h"
#include "scene_machine.h"
#include "../assets/asset_loader.h"
#include "../assets/savefile.h"

#include <string.h>

// Scene state.
byte scenePhase[MAX_SCENES][3];
byte phaseEntered[MAX_SCENES][3];
int nextScene;
int sceneArgs[10];
int subState;
int frameCount;

// Input state.
int mouseX, mouseY;
byte leftDown, rightDown, leftWasDown, rightWasDown;
int leftHeldFrames, rightHeldFrames;
int clickCooldown;
// The cooldown length starts at CLICK_COOLDOWN_FRAMES (10), and ResetInputState sets it back to
// 10.
int clickCooldownLength = CLICK_COOLDOWN_FRAMES;
// Starts at 0, which matches no control id on the screens shown here; each of those screens sets
// HOVER_NONE before its hit test.
int hoverId;

// Screen geometry.
int screenWidth = 800, screenHeight = 600;
float drawScale = 1.0f;

// Reader position and reader state.
int currentScenario, currentPage, currentLine;
int typeTick, shownChars;
char displayLines[5][512];
char displaySpeaker[64];
// The message window starts visible; the three modes start off.
byte messageWindowVisible = 1, skipMode, skipLatched, autoMode;

// Progress.
int level, gauge, gaugePending, daysLeft = START_DAYS;
byte routeFlag;
int gaugePrev;

// Unlock flags.
byte cgUnlocked[MAX_UNLOCK_FLAGS];
byte replayUnlocked[MAX_UNLOCK_FLAGS];

// Settings.
byte windowMode;
int messageSpeed;
byte skipUnread = 1;
int rightClickAction = RCLICK_HIDE_WINDOW;
// These start values must stay the same as those in ResetSettings, or a reset game and a fresh
// program start would differ.
int bgmVolume = 30;
byte bgmOn = 1;

// Sound volumes.
int soundBaseVolumes[7] = { 255, 255, 255, 255, 255, 255, 200 };

static void ResetSceneState()
{
    // Clears every phase flag, so no scene runs until one of them is set again.
    memset(scenePhase, 0, sizeof scenePhase);
    memset(phaseEntered, 0, sizeof phaseEntered);
    nextScene = 0;
    memset(sceneArgs, 0, sizeof sceneArgs);
    subState = 0;
    frameCount = 0;
}

static void ResetInputState()
{
    mouseX = mouseY = 0;
    leftDown = rightDown = leftWasDown = rightWasDown = 0;
    leftHeldFrames = rightHeldFrames = 0;
    clickCooldown = 0;
    clickCooldownLength = CLICK_COOLDOWN_FRAMES;
    hoverId = 0;
}

static void ResetScreenGeometry()
{
    screenWidth = 800;
    screenHeight = 600;
    drawScale = 1.0f;
    // The platform that owned the capture is gone; the handle must not name a later picture.
    captureImage = 0;
}

static void ResetReaderPosition()
{
    currentScenario = currentPage = currentLine = 0;
    typeTick = shownChars = 0;
    memset(displayLines, 0, sizeof displayLines);
    memset(displaySpeaker, 0, sizeof displaySpeaker);
    messageWindowVisible = 1;
    skipMode = skipLatched = autoMode = 0;
}

static void ResetProgress()
{
    level = gauge = gaugePending = 0;
    daysLeft = START_DAYS;
    routeFlag = 0;
    gaugePrev = 0;
}

static void ResetUnlockFlags()
{
    memset(cgUnlocked, 0, sizeof cgUnlocked);
    memset(replayUnlocked, 0, sizeof replayUnlocked);
}

// Repeats the initialisers of the settings globals.
static void ResetSettings()
{
    windowMode = 0;
    messageSpeed = 0;
    skipUnread = 1;
    rightClickAction = RCLICK_HIDE_WINDOW;
    bgmVolume = 30;
    bgmOn = 1;
}

static void ResetSoundVolumes()
{
    for (int i = 0; i < 6; i++)
        soundBaseVolumes[i] = 255;
    soundBaseVolumes[6] = 200;
}

// The shared groups are reset first, then each screen's own state, and the asset handles and save
// image last. captureImage has already been zeroed by ResetScreenGeometry when ResetAssetHandles
// runs.
void ResetGameState()
{
    ResetSceneState();
    ResetInputState();
    ResetScreenGeometry();
    ResetReaderPosition();
    ResetProgress();
    ResetUnlockFlags();
    ResetSettings();
    ResetSoundVolumes();
    ResetTitleState();
    ResetReaderState();
    ResetHubState();
    ResetMenuScreensState();
    ResetAssetHandles();
    ResetSaveImage();
}
