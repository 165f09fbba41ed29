// The hub: background by level, days left, gauge bar, level marks, the ten command panels and the
// message window; adds the pending gauge gain over its first 20 frames and raises the level at the
// thresholds with a 20-frame cross-fade, mark zoom and panel fade-in.
#include "scenes.h"
#include "state.h"
#include "hub.h"
#include "scene_machine.h"
#include "message_window.h"
#include "reader.h"
#include "script_tables.h"
#include "../assets/asset_loader.h"
#include "../platform/draw.h"
#include "../platform/sound.h"

#include <limits.h>
#include <string.h>

const int LEVEL_THRESHOLDS[MAX_LEVEL] = { 125, 253, 380, 440, 500 };

int panelX[HUB_PANEL_COUNT + 1], panelY[HUB_PANEL_COUNT + 1];
int panelW[HUB_PANEL_COUNT + 1], panelH[HUB_PANEL_COUNT + 1];
int levelUpFade;
int glowTimer[GLOW_TIMER_COUNT];
int prevHoverId;
int commandUnlocked[HUB_PANEL_COUNT];
int panelIndex;

// Fill steps added during this visit, so a hub left before the fill is over can add the rest.
static int fillSteps;

enum { DAYS_ZOOM_FRAMES = 10, GAUGE_BAR_WIDTH = 323, GAUGE_BAR_HEIGHT = 41, LOCKED_PANEL = 42, OPEN_PANEL = 41 };
enum { HUD_FRAME_PICTURE = 14, PANEL10_GLOW_PICTURE = 30, FIRST_LEVEL_MARK = 11 };

void SetHubLayout()
{
    static const int LAYOUT[HUB_PANEL_COUNT + 1][4] = {
        { 0, 0, 0, 0 },
        { 460, 140, 72, 72 }, { 460, 222, 72, 72 }, { 542, 140, 72, 72 }, { 542, 222, 72, 72 },
        { 542, 304, 72, 72 }, { 624, 140, 72, 72 }, { 624, 222, 72, 72 }, { 624, 304, 72, 72 },
        { 706, 140, 72, 72 }, { 547, 400, 197, 45 },
    };
    for (int k = 0; k <= HUB_PANEL_COUNT; k++) {
        panelX[k] = LAYOUT[k][0];
        panelY[k] = LAYOUT[k][1];
        panelW[k] = LAYOUT[k][2];
        panelH[k] = LAYOUT[k][3];
    }
}

void ResetHubState()
{
    levelUpFade = 0;
    memset(glowTimer, 0, sizeof glowTimer);
    prevHoverId = 0;
    memset(commandUnlocked, 0, sizeof commandUnlocked);
    panelIndex = 0;
    fillSteps = 0;
}

int LeastGaugeOfLevel(int lv)
{
    if (lv <= 0) return 0;
    if (lv > MAX_LEVEL) lv = MAX_LEVEL;
    return LEVEL_THRESHOLDS[lv - 1];
}

// ---- Drawing helpers ----

static void DrawPlain(int x, int y, ImageHandle image)
{
    DrawRotatedImage(x, y, 0, 0, 1.0, 0.0, image, 1, 0);
}

static void DrawZoomed(int x, int y, int cx, int cy, double scale, ImageHandle image)
{
    DrawRotatedImage(x, y, cx, cy, scale, 0.0, image, 1, 0);
}

// The background of a level and where it stands; levels 4 and up share the last picture.
static ImageHandle BackgroundOf(int lv, int* x, int* y)
{
    if (lv <= 0) {
        *x = 0;
        *y = 0;
        return hubBgImages[0];
    }
    *x = -70;
    *y = 20;
    return hubBgImages[lv <= 3 ? lv : 4];
}

static int LevelUpShowing(int lowest, int highest)
{
    return levelUpFade >= 1 && level >= lowest && level <= highest;
}

static void DrawBackground()
{
    int x, y;
    ImageHandle image = BackgroundOf(level, &x, &y);
    DrawPlain(x, y, image);
    if (LevelUpShowing(1, MAX_LEVEL)) {
        // The old background fades out over the new one.
        ImageHandle old = BackgroundOf(level - 1, &x, &y);
        SetBlendMode(BlendAlpha, FadeValue(levelUpFade, 0.05));
        DrawPlain(x, y, old);
        SetBlendMode(BlendNone, 0);
    }
}

static void DrawDaysLeft()
{
    // daysLeft is kept within 0..99; a stray value must still pick a digit picture.
    int days = daysLeft < 0 ? 0 : (daysLeft > MAX_DAYS ? MAX_DAYS : daysLeft);
    ImageHandle tens = digitImages[days / 10];
    ImageHandle units = digitImages[days % 10];
    if (frameCount < DAYS_ZOOM_FRAMES) {
        // Each entry zooms the digits in from twice their size onto their places.
        double scale = 1 + (DAYS_ZOOM_FRAMES - frameCount) * 0.1;
        SetBlendMode(BlendAdd, FadeValue(frameCount, 0.1));
        if (daysLeft >= 10) DrawZoomed(282, 43, 20, 20, scale, tens);
        DrawZoomed(317, 43, 20, 20, scale, units);
        SetBlendMode(BlendNone, 0);
    } else {
        if (daysLeft >= 10) DrawPlain(262, 23, tens);
        DrawPlain(297, 23, units);
    }
}

static void DrawGauge()
{
    int width = TruncateToInt(gauge * 323.0 * 0.002);
    DrawImagePart(456, 35, 0, 0, width, GAUGE_BAR_HEIGHT, gaugeBarImage, 1, 0);
    DrawPlain(450, 30, gaugeFrameImage);
}

static void DrawLevelMarks()
{
    for (int m = 0; m < 3; m++) DrawPlain(498 + 82 * m, 100, commandImages[FIRST_LEVEL_MARK + m]);
    if (LevelUpShowing(1, 3)) {
        // The mark of the new level grows out of itself and fades.
        double scale = 1 + (LEVEL_UP_FRAMES - levelUpFade) * 0.05;
        SetBlendMode(BlendAdd, FadeValue(levelUpFade, 0.05));
        DrawZoomed(514 + 82 * (level - 1), 109, 16, 9, scale, commandImages[10 + level]);
        SetBlendMode(BlendNone, 0);
    }
}

static void DrawPanelGlow(int k, int x1, int y1, int x2, int y2, ImageHandle glow)
{
    ApplyGlow(glowTimer[k]);
    DrawImageStretched(x1, y1, x2, y2, glow, 1);
    RestoreDrawState();
}

static void DrawPanels()
{
    for (int k = 1; k <= HUB_COMMAND_PANELS; k++) {
        int x = panelX[k], y = panelY[k];
        panelIndex = k;
        if (commandUnlocked[k] == 0) {
            DrawPlain(x, y, commandImages[LOCKED_PANEL]);
            continue;
        }
        DrawPlain(x, y, commandImages[OPEN_PANEL]);
        DrawPlain(x + 9, y + 9, commandImages[k]);
        if (hoverId == k) DrawPanelGlow(k, x, y, x + panelW[k], y + panelH[k], effectImage);
    }

    // The wide panel has no panel picture; its glow picture lies over the icon's place.
    int x = panelX[10] + 9, y = panelY[10] + 9;
    panelIndex = 10;
    DrawPlain(x, y, commandImages[10]);
    if (hoverId == 10) DrawPanelGlow(10, x, y, x + panelW[10], y + panelH[10], commandImages[PANEL10_GLOW_PICTURE]);
}

// The panels a new level opened emerge from the locked picture.
static void DrawNewlyOpenedPanels()
{
    static const int COLUMN_OF_LEVEL[4][2] = { { 0, -1 }, { 3, 5 }, { 6, 8 }, { 9, 9 } };
    if (!LevelUpShowing(1, 3)) return;
    SetBlendMode(BlendAlpha, FadeValue(levelUpFade, 0.05));
    for (int k = COLUMN_OF_LEVEL[level][0]; k <= COLUMN_OF_LEVEL[level][1]; k++)
        DrawPlain(panelX[k], panelY[k], commandImages[LOCKED_PANEL]);
    SetBlendMode(BlendNone, 0);
}

// ---- Run frame ----

static void FillGauge()
{
    if (frameCount < GAUGE_FILL_FRAMES) {
        gauge += gaugePending / GAUGE_FILL_FRAMES;
        fillSteps += 1;
    } else {
        gaugePending = 0;
    }
}

static void RaiseLevelAtThresholds()
{
    for (int i = 0; i < MAX_LEVEL; i++) {
        int t = LEVEL_THRESHOLDS[i];
        if (gauge >= t && gaugePrev < t) {
            level += 1;
            levelUpFade = LEVEL_UP_FRAMES;
        }
    }
}

static void HoverTest()
{
    static const int HUB_BAR_RECTS[] = { 0, 1, 4, 5, 6, 7 };  // skip and auto take no hover here
    hoverId = HOVER_NONE;
    for (int k = 1; k <= HUB_PANEL_COUNT; k++) {
        int open = k == 10 || commandUnlocked[k] == 1;
        if (open && HitTest(panelX[k], panelY[k], panelW[k], panelH[k])) {
            hoverId = k;
            if (prevHoverId != k) glowTimer[k] = 0;
        }
    }
    if (messageWindowVisible == 1) {
        for (int i : HUB_BAR_RECTS)
            if (HitTestRect(barButtonRects[i])) hoverId = HOVER_BAR_SAVE + i;
    }
}

static void EndHubFrame()
{
    gaugePrev = gauge;
    prevHoverId = hoverId;
    for (int i = 0; i < GLOW_TIMER_COUNT; i++)
        if (glowTimer[i] < INT_MAX) glowTimer[i] += 1;  // a hub left open for a year must not overflow
    if (levelUpFade > 0) levelUpFade -= 1;
}

static void RunHubFrame()
{
    FillGauge();
    RaiseLevelAtThresholds();
    SetCommandUnlocks();

    ClearDrawTarget();
    DrawBackground();
    DrawPlain(0, 0, commandImages[HUD_FRAME_PICTURE]);
    DrawDaysLeft();
    DrawGauge();
    DrawLevelMarks();
    DrawPanels();
    DrawNewlyOpenedPanels();
    if (messageWindowVisible == 1) DrawMessageWindow();

    HoverTest();
    HubClickStep();
    if (leftDown == 0 && rightDown == 0) messageWindowVisible = 1;
    EndHubFrame();
    HubKeyChord();
}

// ---- Enter and leave ----

static void StartHubMusic()
{
    // Straight from the hub introduction its m02 plays on without a break. Any other entry (also
    // one with currentScenario 3 after a screen that stopped the music) starts m02 afresh.
    if (currentScenario == SCENARIO_HUB_INTRO && IsSoundPlaying(soundHandles[SOUND_M02]) == 1) return;
    for (int i = SOUND_M01; i <= SOUND_M06; i++)
        if (IsSoundPlaying(soundHandles[i]) == 1) StopSoundHandle(soundHandles[i]);
    PlaySoundHandle(soundHandles[SOUND_M02], PlayLoop, 1);
}

// A hub left before its 20 fill steps adds the rest of the gain at once, so that no gain is lost
// or added twice, and raises the level that gain earns right away: a slot saved from the screen
// the hub opens, or the scenario a command starts, must see both. gaugePrev then holds the new
// gauge, so the next hub frame counts no threshold twice; the level-up effect plays there.
static void FinishGaugeFill()
{
    if (gaugePending != 0 && fillSteps < GAUGE_FILL_FRAMES)
        gauge += (GAUGE_FILL_FRAMES - fillSteps) * (gaugePending / GAUGE_FILL_FRAMES);
    gaugePending = 0;
    fillSteps = GAUGE_FILL_FRAMES;
    RaiseLevelAtThresholds();
    gaugePrev = gauge;
}

int HubScene()
{
    if (scenePhase[SCENE_HUB][PHASE_ENTER]) {
        BeginPhaseFrame(SCENE_HUB, PHASE_ENTER, 0);
        autoMode = 0;
        skipMode = 0;
        skipLatched = 0;
        StartHubMusic();
        fillSteps = 0;
        EnterToRun(SCENE_HUB);
    }
    if (scenePhase[SCENE_HUB][PHASE_RUN]) {
        BeginPhaseFrame(SCENE_HUB, PHASE_RUN, 0);
        RunHubFrame();
    }
    if (scenePhase[SCENE_HUB][PHASE_LEAVE]) {
        BeginPhaseFrame(SCENE_HUB, PHASE_LEAVE, 1);
        sceneArgs[2] = EXIT_CAUSE_NONE;
        StopHubMusicOnLeave();
        FinishGaugeFill();
        FinishLeave(SCENE_HUB);
    }
    return 0;
}
