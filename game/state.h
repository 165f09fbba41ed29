// Shared game state: fixed-size globals that every screen reads and writes directly.
// Grouped as the game uses them; ResetGameState puts every group back to its start values.
#pragma once
#include <stdint.h>

typedef uint8_t byte;

// Scenes.
enum {
    SCENE_TITLE = 0, SCENE_LOAD = 1, SCENE_SAVE = 2, SCENE_SETTINGS = 3, SCENE_READER = 4,
    SCENE_HUB = 5, SCENE_CG_GALLERY = 7, SCENE_REPLAY_GALLERY = 8, SCENE_BOOT = 9,
    SCENE_SYSTEM_MENU = 10, SCENE_FLAG_EDITOR = 11, MAX_SCENES = 20
};
enum { PHASE_ENTER = 0, PHASE_RUN = 1, PHASE_LEAVE = 2 };
enum { EXIT_CAUSE_NONE = -1, EXIT_CAUSE_LOAD = 1, EXIT_CAUSE_SAVE = 2 };
enum {
    HOVER_NONE = -1, HOVER_BACK = 20,
    HOVER_BAR_SAVE = 21, HOVER_BAR_CLOSE = 28
};
enum { CLICK_COOLDOWN_FRAMES = 10, CLICK_HOLD_LIMIT = 20 };
enum { RCLICK_HIDE_WINDOW = 0, RCLICK_SKIP = 1, RCLICK_SYSTEM_MENU = 2 };
enum { START_DAYS = 7, MAX_DAYS = 99, GAUGE_MAX = 500, MAX_UNLOCK_FLAGS = 50 };

// Scene state.
extern byte scenePhase[MAX_SCENES][3];
extern byte phaseEntered[MAX_SCENES][3];
extern int nextScene;
extern int sceneArgs[10];
extern int subState;
extern int frameCount;  // the one frame counter of all scenes

// Input state.
extern int mouseX, mouseY;
extern byte leftDown, rightDown, leftWasDown, rightWasDown;
extern int leftHeldFrames, rightHeldFrames;
extern int clickCooldown;
extern int clickCooldownLength;
extern int hoverId;

// Screen geometry.
extern int screenWidth, screenHeight;
extern float drawScale;

// Reader position and reader state.
extern int currentScenario, currentPage, currentLine;
extern int typeTick, shownChars;
extern char displayLines[5][512];
extern char displaySpeaker[64];
extern byte messageWindowVisible, skipMode, skipLatched, autoMode;

// Progress.
extern int level, gauge, gaugePending, daysLeft;
extern byte routeFlag;
extern int gaugePrev;  // the hub's gauge of its previous frame; set with gauge wherever gauge is set directly

// Unlock flags.
extern byte cgUnlocked[MAX_UNLOCK_FLAGS];
extern byte replayUnlocked[MAX_UNLOCK_FLAGS];

// Settings.
extern byte windowMode;
extern int messageSpeed;
extern byte skipUnread;
extern int rightClickAction;
extern int bgmVolume;
extern byte bgmOn;

// Sound volumes.
extern int soundBaseVolumes[7];

// Puts every group above back to its value at program start (zero unless a default is set)
// and calls the reset of every screen's own state.
void ResetGameState();
