// The title menu: seven items that fade in, the menu itself, and the fade-out to the chosen screen.
#include "scenes.h"
#include "state.h"
#include "layouts.h"
#include "scene_machine.h"
#include "script_tables.h"
#include "../assets/asset_loader.h"

// The item ids are also their hoverId values; item n uses rectangle and picture n - 1. HOVER_NONE
// reaches the default case of ActOnItem.
enum {
    TITLE_ITEM_NEW_GAME = 1, TITLE_ITEM_NEW_GAME_HUB = 2, TITLE_ITEM_LOAD = 3, TITLE_ITEM_SETTINGS = 4,
    TITLE_ITEM_CG_GALLERY = 5, TITLE_ITEM_REPLAY_GALLERY = 6, TITLE_ITEM_QUIT = 7
};
// Item i starts fading in after frame 2 * i and is fully shown from frame 2 * i + 20. The last
// item (i = 6) is fully shown at frame 32, and frame 33 enters the run phase.
enum { ITEM_FADE_STEP = 2, ITEM_FADE_FRAMES = 20, TITLE_FADE_IN_END = 32, TITLE_FADE_OUT_FRAMES = 10 };
// The hover underline is two pixels tall, from 29 to 31 pixels below the item's top.
enum { TITLE_LOGO_X = 420, TITLE_LOGO_Y = 15, UNDERLINE_TOP = 29, UNDERLINE_BOTTOM = 31 };

int titleButtonRects[TITLE_ITEM_COUNT][4];
// The underline length for each item, in item order.
const int TITLE_UNDERLINE_WIDTHS[TITLE_ITEM_COUNT] = { 126, 161, 143, 107, 106, 105, 126 };

// Start frame and length of the fade-in of the item being drawn; nothing carries over between frames.
static int scratch1, scratch2;

void SetTitleLayout()
{
    // Each item lies 45 pixels below the one before it (y = 280 to 550). Every item's third and
    // fourth numbers are 300 and 40.
    static const int RECTS[TITLE_ITEM_COUNT][4] = {
        { 625, 280, 300, 40 }, { 590, 325, 300, 40 }, { 608, 370, 300, 40 }, { 644, 415, 300, 40 },
        { 645, 460, 300, 40 }, { 646, 505, 300, 40 }, { 625, 550, 300, 40 },
    };
    for (int i = 0; i < TITLE_ITEM_COUNT; i++)
        for (int k = 0; k < 4; k++)
            titleButtonRects[i][k] = RECTS[i][k];
}

void ResetTitleState()
{
    scratch1 = scratch2 = 0;
}

static void DrawTitleBackground(int withLettering)
{
    DrawPicture(0, 0, titleBgImage);
    if (withLettering)
        DrawPicture(TITLE_LOGO_X, TITLE_LOGO_Y, titleLogoImage);
}

static void DrawItem(int i)
{
    DrawPicture(titleButtonRects[i][0], titleButtonRects[i][1], titleButtonImages[i]);
}

static void StartNewGameProgress()
{
    // Only these five progress fields are reset; gaugePrev, the unlock flags and the settings keep
    // their values.
    level = 0;
    gauge = 0;
    gaugePending = 0;
    daysLeft = START_DAYS;
    routeFlag = 0;
}

// Returns 1 when the quit item ends the game.
static int ActOnItem(int item)
{
    switch (item) {
    case TITLE_ITEM_NEW_GAME:
        StartNewGameProgress();
        currentScenario = SCENARIO_PROLOGUE;
        currentPage = 0;
        currentLine = 0;
        typeTick = 0;
        shownChars = 0;
        RunToLeave(SCENE_TITLE, SCENE_READER, 1);
        break;
    case TITLE_ITEM_NEW_GAME_HUB:
        StartNewGameProgress();
        RunToLeave(SCENE_TITLE, SCENE_HUB, 1);
        break;
    case TITLE_ITEM_LOAD:
        RunToLeave(SCENE_TITLE, SCENE_LOAD, 1);
        break;
    case TITLE_ITEM_SETTINGS:
        RunToLeave(SCENE_TITLE, SCENE_SETTINGS, 1);
        break;
    case TITLE_ITEM_CG_GALLERY:
        RunToLeave(SCENE_TITLE, SCENE_CG_GALLERY, 1);
        break;
    case TITLE_ITEM_REPLAY_GALLERY:
        RunToLeave(SCENE_TITLE, SCENE_REPLAY_GALLERY, 1);
        break;
    case TITLE_ITEM_QUIT:
        // Quit starts no leave phase; the 1 is passed up through TitleScene.
        return 1;
    default:
        break;
    }
    return 0;
}

int TitleScene()
{
    if (scenePhase[SCENE_TITLE][PHASE_ENTER]) {
        BeginPhaseFrame(SCENE_TITLE, PHASE_ENTER, 0);
        ClearDrawTarget();
        DrawTitleBackground(1);
        for (int i = 0; i < TITLE_ITEM_COUNT; i++) {
            scratch1 = ITEM_FADE_STEP * i;
            scratch2 = ITEM_FADE_FRAMES;
            if (frameCount <= scratch1)
                continue;
            if (frameCount < scratch1 + scratch2) {
                // The opacity rises by 10 per frame up to the item's end frame. For example, item
                // 3 at frame 10 gets 255 - 10 * (6 + 20 - 10) = 95.
                SetBlendMode(BlendAlpha, 255 - 10 * (scratch1 + scratch2 - frameCount));
                DrawItem(i);
                // Turns blending off again so the next item is not drawn with this item's opacity.
                SetBlendMode(BlendNone, 0);
            } else {
                DrawItem(i);
            }
        }
        if (frameCount > TITLE_FADE_IN_END) {
            EnterToRun(SCENE_TITLE);
            // Adds to any cooldown still running rather than replacing it.
            clickCooldown += 20;
        }
    }
    if (scenePhase[SCENE_TITLE][PHASE_RUN]) {
        BeginPhaseFrame(SCENE_TITLE, PHASE_RUN, 0);
        ClearDrawTarget();
        DrawTitleBackground(1);
        for (int i = 0; i < TITLE_ITEM_COUNT; i++) {
            // Uses the hover from the previous frame's hit test, because the hit test below runs
            // after drawing.
            if (hoverId == i + 1) {
                int x = titleButtonRects[i][0], y = titleButtonRects[i][1];
                DrawTintedRect(x, y + UNDERLINE_TOP, x + TITLE_UNDERLINE_WIDTHS[i], y + UNDERLINE_BOTTOM,
                               80, 80, 200, BlendNone, 0);
            }
            DrawItem(i);
        }
        hoverId = HOVER_NONE;
        for (int i = 0; i < TITLE_ITEM_COUNT; i++)
            if (HitTestRect(titleButtonRects[i]))
                hoverId = i + 1;
        if (IsReleaseClick()) {
            if (ActOnItem(hoverId))
                return 1;
            // Also set after a click on empty space, where ActOnItem did nothing.
            clickCooldown = clickCooldownLength;
        }
    }
    if (scenePhase[SCENE_TITLE][PHASE_LEAVE]) {
        BeginPhaseFrame(SCENE_TITLE, PHASE_LEAVE, 0);
        ClearDrawTarget();
        // The brightness spans the whole fade-out frame; on frame 11 it goes below 0 and the platform clamps it.
        int v = (TITLE_FADE_OUT_FRAMES - frameCount) * 255 / TITLE_FADE_OUT_FRAMES;
        SetDrawBrightness(v, v, v);
        DrawTitleBackground(0);
        for (int i = 0; i < TITLE_ITEM_COUNT; i++)
            DrawItem(i);
        if (frameCount > TITLE_FADE_OUT_FRAMES) {
            FinishLeave(SCENE_TITLE);
            // Restores full brightness, which the fade had lowered, before the next scene draws.
            SetDrawBrightness(255, 255, 255);
            // Cleared so the next scene does not start with a title item id as its hover.
            hoverId = HOVER_NONE;
        }
    }
    return 0;
}
