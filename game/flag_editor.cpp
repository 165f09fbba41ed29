// The hidden flag editor (Q with I on the hub): plain texts on a cleared screen that set the unlock
// flags, the level with its gauge, the days left and the route flag directly.
#include "scenes.h"
#include "state.h"
#include "hub.h"
#include "scene_machine.h"
#include "../assets/savefile.h"
#include "../platform/draw.h"

#include <stdio.h>

enum { FLAG_CG_LABELS = 11, FLAG_REPLAY_LABELS = 23, FLAG_GRID_COLUMNS = 7 };
// Hover ids of this screen; far above the hub's, which hoverId carries in and out.
enum {
    HOVER_FLAG_CG_FIRST = 100, HOVER_FLAG_REPLAY_FIRST = 120, HOVER_FLAG_LEVEL_DOWN = 150,
    HOVER_FLAG_LEVEL_UP, HOVER_FLAG_DAYS_DOWN, HOVER_FLAG_DAYS_UP, HOVER_FLAG_ROUTE, HOVER_FLAG_OK
};

static const char CG_HEADING[] = "CG\x83\x82\x81\x5b\x83\x68\x89\xf0\x95\xfa\x83\x74\x83\x89\x83\x4f";  // CGモード解放フラグ
static const char REPLAY_HEADING[] = "REPLAY\x89\xf0\x95\xfa\x83\x74\x83\x89\x83\x4f";                   // REPLAY解放フラグ
static const char LEVEL_HEADING[] = "\x83\x8c\x83\x78\x83\x8b";                                     // レベル
static const char DAYS_HEADING[] = "\x93\xfa\x90\x94";                                              // 日数
static const char DAYS_FORMAT[] = "%d\x93\xfa";                                                     // %d日
static const char ROUTE_LABEL[] = "\x8e\x59\x97\x91\x83\x74\x83\x89\x83\x4f";                       // 産卵フラグ

// Label k of the CG block stands for CG 1 and then CG 3..12, the cells of the CG gallery.
static byte* CgFlagOfLabel(int k)
{
    return &cgUnlocked[k == 1 ? 1 : k + 1];
}

static ColorValue White()
{
    return GetColorValue(255, 255, 255);
}

static ColorValue LabelColour(int id)
{
    return hoverId == id ? GetColorValue(255, 100, 100) : White();
}

static void DrawOnOff(int x, int y, int flag)
{
    if (flag == 1)
        DrawTextAt(x, y, "ON", GetColorValue(100, 255, 100), 0);
    else
        DrawTextAt(x, y, "OFF", GetColorValue(100, 100, 100), 0);
}

// Top left of label k (1-based) of a grid of seven columns, 100 by 30 apart.
static void GridPlace(int k, int top, int* x, int* y)
{
    *x = 10 + 100 * ((k - 1) % FLAG_GRID_COLUMNS);
    *y = top + 30 * ((k - 1) / FLAG_GRID_COLUMNS);
}

static void DrawFlagGrid(const char* prefix, int count, int top, int firstId, int isCg)
{
    for (int k = 1; k <= count; k++) {
        int x, y;
        char label[16];
        GridPlace(k, top, &x, &y);
        snprintf(label, sizeof label, "%s%02d", prefix, k);
        DrawTextAt(x, y, label, LabelColour(firstId + k - 1), 0);
        DrawOnOff(x + 50, y, isCg ? *CgFlagOfLabel(k) : replayUnlocked[k]);
    }
}

static void DrawEditor()
{
    DrawTextAt(10, 10, CG_HEADING, White(), 0);
    DrawFlagGrid("CG", FLAG_CG_LABELS, 30, HOVER_FLAG_CG_FIRST, 1);
    DrawTextAt(10, 120, REPLAY_HEADING, White(), 0);
    DrawFlagGrid("RE", FLAG_REPLAY_LABELS, 150, HOVER_FLAG_REPLAY_FIRST, 0);

    DrawTextAt(10, 300, LEVEL_HEADING, White(), 0);
    DrawFormattedTextAt(100, 330, White(), "Lv %d", level);
    DrawTextAt(10, 330, "down", LabelColour(HOVER_FLAG_LEVEL_DOWN), 0);
    DrawTextAt(200, 330, "up", LabelColour(HOVER_FLAG_LEVEL_UP), 0);

    DrawTextAt(10, 400, DAYS_HEADING, White(), 0);
    DrawFormattedTextAt(100, 430, White(), DAYS_FORMAT, daysLeft);
    DrawTextAt(10, 430, "down", LabelColour(HOVER_FLAG_DAYS_DOWN), 0);
    DrawTextAt(200, 430, "up", LabelColour(HOVER_FLAG_DAYS_UP), 0);

    DrawTextAt(10, 500, ROUTE_LABEL, LabelColour(HOVER_FLAG_ROUTE), 0);
    DrawOnOff(150, 500, routeFlag);
    DrawTextAt(610, 560, "OK", LabelColour(HOVER_FLAG_OK), 0);
}

// Hit boxes are exclusive on all four sides, in the order of drawing.
static void HoverTest()
{
    hoverId = HOVER_NONE;
    for (int k = 1; k <= FLAG_CG_LABELS; k++) {
        int x, y;
        GridPlace(k, 30, &x, &y);
        if (HitTest(x, y, 40, 30)) hoverId = HOVER_FLAG_CG_FIRST + k - 1;
    }
    for (int k = 1; k <= FLAG_REPLAY_LABELS; k++) {
        int x, y;
        GridPlace(k, 150, &x, &y);
        if (HitTest(x, y, 40, 30)) hoverId = HOVER_FLAG_REPLAY_FIRST + k - 1;
    }
    if (HitTest(10, 330, 40, 30)) hoverId = HOVER_FLAG_LEVEL_DOWN;
    if (HitTest(200, 330, 40, 30)) hoverId = HOVER_FLAG_LEVEL_UP;
    if (HitTest(10, 430, 40, 30)) hoverId = HOVER_FLAG_DAYS_DOWN;
    if (HitTest(200, 430, 40, 30)) hoverId = HOVER_FLAG_DAYS_UP;
    if (HitTest(10, 500, 90, 30)) hoverId = HOVER_FLAG_ROUTE;
    if (HitTest(610, 560, 90, 30)) hoverId = HOVER_FLAG_OK;
}

static void Toggle(byte* flag)
{
    *flag = *flag != 0 ? 0 : 1;
}

// A level set here starts at its least gauge with nothing pending, so the hub shows it at once
// and plays no level-up for it. "down" works from any level above 0 and "up" below the top, so a
// level past the top (a gauge that ran over several thresholds) can still be stepped back.
static void StepLevel(int step)
{
    if (step < 0 ? level <= 0 : level >= MAX_LEVEL) return;
    level += step;
    gauge = LeastGaugeOfLevel(level);
    gaugePending = 0;
    gaugePrev = gauge;
}

static void StepDays(int step)
{
    int days = daysLeft + step;
    if (days < 0) days = 0;
    if (days > MAX_DAYS) days = MAX_DAYS;
    daysLeft = days;
}

static void LeaveEditor()
{
    RunToLeave(SCENE_FLAG_EDITOR, sceneArgs[0], 0);
}

static void ActOnPress()
{
    int id = hoverId;
    if (id >= HOVER_FLAG_CG_FIRST && id < HOVER_FLAG_CG_FIRST + FLAG_CG_LABELS) {
        Toggle(CgFlagOfLabel(id - HOVER_FLAG_CG_FIRST + 1));
        SaveSystemData(0);
    } else if (id >= HOVER_FLAG_REPLAY_FIRST && id < HOVER_FLAG_REPLAY_FIRST + FLAG_REPLAY_LABELS) {
        Toggle(&replayUnlocked[id - HOVER_FLAG_REPLAY_FIRST + 1]);
        SaveSystemData(0);
    } else if (id == HOVER_FLAG_LEVEL_DOWN) {
        StepLevel(-1);
    } else if (id == HOVER_FLAG_LEVEL_UP) {
        StepLevel(1);
    } else if (id == HOVER_FLAG_DAYS_DOWN) {
        StepDays(-1);
    } else if (id == HOVER_FLAG_DAYS_UP) {
        StepDays(1);
    } else if (id == HOVER_FLAG_ROUTE) {
        Toggle(&routeFlag);
    } else if (id == HOVER_FLAG_OK) {
        LeaveEditor();
    }
}

int FlagEditorScene()
{
    if (scenePhase[SCENE_FLAG_EDITOR][PHASE_ENTER]) {
        BeginPhaseFrame(SCENE_FLAG_EDITOR, PHASE_ENTER, 1);
        EnterToRun(SCENE_FLAG_EDITOR);
    }
    if (scenePhase[SCENE_FLAG_EDITOR][PHASE_RUN]) {
        BeginPhaseFrame(SCENE_FLAG_EDITOR, PHASE_RUN, 1);
        ClearDrawTarget();
        DrawEditor();
        HoverTest();
        if (IsPressClick()) {
            ActOnPress();
            clickCooldown = clickCooldownLength;
        }
        // The right press leaves whatever the cooldown, and starts none.
        if (IsRightPress() && rightHeldFrames < CLICK_HOLD_LIMIT) LeaveEditor();
    }
    if (scenePhase[SCENE_FLAG_EDITOR][PHASE_LEAVE]) {
        BeginPhaseFrame(SCENE_FLAG_EDITOR, PHASE_LEAVE, 1);
        FinishLeave(SCENE_FLAG_EDITOR);
    }
    return 0;
}
