// The replay gallery: the 23 event scenarios as a list of labels with a preview of the hovered one;
// an unlocked entry plays its event again in the reader, which comes back here at its end.
#include "scenes.h"
#include "state.h"
#include "layouts.h"
#include "scene_machine.h"
#include "script_tables.h"
#include "../assets/asset_loader.h"

enum { REPLAY_COLUMNS = 2, REPLAY_ROWS = 15, HOVER_REPLAY_BASE = 100 };
enum { PREVIEW_X1 = 410, PREVIEW_Y1 = 40, PREVIEW_X2 = 770, PREVIEW_Y2 = 310 };

// "???", the label of a locked replay.
static const char LOCKED_LABEL[] = "???";

// Top-left corner of list position p (1..30): the positions run down the first column, then the second.
static int EntryX(int p)
{
    return replayListLayout[0] + (replayListLayout[2] + replayListLayout[4]) * ((p - 1) / REPLAY_ROWS);
}

static int EntryY(int p)
{
    return replayListLayout[1] + (replayListLayout[3] + replayListLayout[5]) * ((p - 1) % REPLAY_ROWS);
}

static int IsReplay(int k)
{
    return k >= 1 && k <= REPLAY_COUNT;
}

static int ReplayUnlocked(int k)
{
    return IsReplay(k) && replayUnlocked[k] == 1;
}

// The replay under the mouse in the last hit test, or 0.
static int HoveredReplay()
{
    int k = hoverId - HOVER_REPLAY_BASE;
    return IsReplay(k) ? k : 0;
}

static void DrawEntry(int k)
{
    int x = EntryX(k), y = EntryY(k);
    DrawRectangle(x, y, x + replayListLayout[2], y + replayListLayout[3], GetColorValue(80, 80, 80), 1);
    if (!ReplayUnlocked(k))
        DrawShadowedText(x + 50, y, LOCKED_LABEL, 150, 150, 150);
    else if (hoverId == HOVER_REPLAY_BASE + k)
        DrawShadowedText(x + 50, y, REPLAY_LABELS[k], 255, 100, 100);
    else
        DrawShadowedText(x + 50, y, REPLAY_LABELS[k], 255, 255, 255);
}

static void DrawPreview()
{
    DrawRectangle(PREVIEW_X1, PREVIEW_Y1, PREVIEW_X2, PREVIEW_Y2, GetColorValue(0, 0, 0), 1);
    int k = HoveredReplay();
    if (!ReplayUnlocked(k))
        return;
    SetDrawBrightness(150, 150, 150);
    DrawImageStretched(PREVIEW_X1, PREVIEW_Y1, PREVIEW_X2, PREVIEW_Y2, replayThumbs[k], 1);
    SetDrawBrightness(255, 255, 255);
}

static void DrawList()
{
    ClearDrawTarget();
    DrawMenuBackdrop();
    // The same panel as the CG gallery's, placed by the grid's origin.
    int x = galleryGrid[0], y = galleryGrid[1];
    DrawTintedRect(x - 20, y - 20, x + 800, y + 450, 60, 60, 60, BlendAlpha, 128);
    for (int k = 1; k <= REPLAY_COUNT; k++)
        DrawEntry(k);
    DrawPreview();
    DrawBackButton();
    DrawGalleryHeading(titleButtonImages[5], 105);
}

static void HitTestList()
{
    hoverId = HOVER_NONE;
    for (int column = 0; column < REPLAY_COLUMNS; column++)
        for (int row = 0; row < REPLAY_ROWS; row++) {
            int p = REPLAY_ROWS * column + row + 1;
            if (HitTest(EntryX(p), EntryY(p), replayListLayout[2], replayListLayout[3]))
                hoverId = HOVER_REPLAY_BASE + p;
        }
    if (HitTestRect(backButtonRect))
        hoverId = HOVER_BACK;
}

// The reader resets the reading on entry because [0] names this gallery and no exit cause is
// left over; its scenario end then comes back here instead of going on with the story.
static void StartReplay(int k)
{
    sceneArgs[2] = EXIT_CAUSE_NONE;
    currentScenario = k + REPLAY_SCENARIO_OFFSET;
    RunToLeave(SCENE_REPLAY_GALLERY, SCENE_READER, 1);
    clickCooldown = clickCooldownLength;
}

static void LeaveToTitle()
{
    RunToLeave(SCENE_REPLAY_GALLERY, SCENE_TITLE, 0);
    clickCooldown = clickCooldownLength;
}

static void HandleClicks()
{
    if (clickCooldown > 0)
        return;
    if (IsReleaseClick()) {
        int k = HoveredReplay();
        if (ReplayUnlocked(k))
            StartReplay(k);
        else if (hoverId == HOVER_BACK)
            LeaveToTitle();
    }
    // Handled after the left button: released together, the way back to the title wins.
    if (IsRightRelease())
        LeaveToTitle();
}

int ReplayGalleryScene()
{
    if (scenePhase[SCENE_REPLAY_GALLERY][PHASE_ENTER]) {
        BeginPhaseFrame(SCENE_REPLAY_GALLERY, PHASE_ENTER, 1);
        EnterToRun(SCENE_REPLAY_GALLERY);
    }
    if (scenePhase[SCENE_REPLAY_GALLERY][PHASE_RUN]) {
        BeginPhaseFrame(SCENE_REPLAY_GALLERY, PHASE_RUN, 1);
        DrawList();
        HitTestList();
        HandleClicks();
    }
    if (scenePhase[SCENE_REPLAY_GALLERY][PHASE_LEAVE]) {
        BeginPhaseFrame(SCENE_REPLAY_GALLERY, PHASE_LEAVE, 1);
        FinishLeave(SCENE_REPLAY_GALLERY);
    }
    return 0;
}
