// The system menu: three items over a dimmed still of the screen it was opened from, and the
// confirmations for going back to the title and for quitting. It saves, loads and plays nothing.
#include "scenes.h"
#include "state.h"
#include "layouts.h"
#include "scene_machine.h"
#include "confirm_dialog.h"

enum { SYSMENU_ITEMS = 0, SYSMENU_CONFIRM_TITLE = 1, SYSMENU_CONFIRM_QUIT = 2 };
enum {
    HOVER_MENU_RETURN = 1, HOVER_MENU_TITLE = 2, HOVER_MENU_QUIT = 3,
    HOVER_MENU_YES = 4, HOVER_MENU_NO = 5
};
enum { SYSMENU_ITEM_COUNT = 3, STILL_BRIGHTNESS = 100 };

static const char* const ITEM_TEXTS[SYSMENU_ITEM_COUNT] = {
    "\x83Q\x81[\x83\x80\x82\xc9\x96\xdf\x82\xe9",          // ゲームに戻る
    "\x83^\x83" "C\x83g\x83\x8b\x82\xc9\x96\xdf\x82\xe9",  // タイトルに戻る
    "\x83Q\x81[\x83\x80\x8fI\x97\xb9",                     // ゲーム終了
};
// タイトルに戻ります。よろしいですか？
static const char QUESTION_TITLE[] = "\x83^\x83" "C\x83g\x83\x8b\x82\xc9\x96\xdf\x82\xe8\x82\xdc\x82\xb7\x81"
                                     "B\x82\xe6\x82\xeb\x82\xb5\x82\xa2\x82\xc5\x82\xb7\x82\xa9\x81H";
// ゲームを終了します。よろしいですか？
static const char QUESTION_QUIT[] = "\x83Q\x81[\x83\x80\x82\xf0\x8fI\x97\xb9\x82\xb5\x82\xdc\x82\xb7\x81"
                                    "B\x82\xe6\x82\xeb\x82\xb5\x82\xa2\x82\xc5\x82\xb7\x82\xa9\x81H";
// （セーブしていないデータは消えます）
static const char UNSAVED_WARNING[] = "\x81i\x83Z\x81[\x83u\x82\xb5\x82\xc4\x82\xa2\x82\xc8\x82\xa2\x83"
                                      "f\x81[\x83^\x82\xcd\x8f\xc1\x82\xa6\x82\xdc\x82\xb7\x81j";

static void DrawItems()
{
    DrawTintedRect(100, 100, 700, 400, 60, 60, 60, BlendAlpha, 128);
    for (int i = 0; i < SYSMENU_ITEM_COUNT; i++) {
        int x = systemMenuRects[i][0], y = systemMenuRects[i][1];
        // The bar is wider than the item's hit rectangle; only the text shows the hover.
        DrawTintedRect(140, y - 10, 660, y + 30, 60, 60, 60, BlendAdd, 128);
        int tone = hoverId == HOVER_MENU_RETURN + i ? 150 : 255;
        DrawShadowedText(x + 50, y, ITEM_TEXTS[i], tone, tone, 255);
    }
}

static void DrawConfirmation()
{
    int tx = slotListLayout[5], ty = slotListLayout[6];
    const char* question = subState == SYSMENU_CONFIRM_TITLE ? QUESTION_TITLE : QUESTION_QUIT;
    ColorValue black = GetColorValue(0, 0, 0);
    ColorValue white = GetColorValue(255, 255, 255);
    DrawConfirmBox();
    DrawTextAt(tx + 151, ty + 61, question, black, 0);
    DrawTextAt(tx + 151, ty + 81, UNSAVED_WARNING, black, 0);
    DrawTextAt(tx + 150, ty + 60, question, white, 0);
    DrawTextAt(tx + 150, ty + 80, UNSAVED_WARNING, white, 0);
    DrawConfirmAnswers(HOVER_MENU_YES, HOVER_MENU_NO);
}

static void ReturnToGame()
{
    RunToLeave(SCENE_SYSTEM_MENU, ReturnScene(), 0);
}

// Returns 1 when the quit has been confirmed.
static int HandleLeftClick()
{
    switch (subState) {
    case SYSMENU_ITEMS:
        if (hoverId == HOVER_MENU_RETURN)
            ReturnToGame();
        else if (hoverId == HOVER_MENU_TITLE)
            subState = SYSMENU_CONFIRM_TITLE;
        else if (hoverId == HOVER_MENU_QUIT)
            subState = SYSMENU_CONFIRM_QUIT;
        break;
    case SYSMENU_CONFIRM_TITLE:
        if (hoverId == HOVER_MENU_YES)
            RunToLeave(SCENE_SYSTEM_MENU, SCENE_TITLE, 1);
        else if (hoverId == HOVER_MENU_NO)
            subState = SYSMENU_ITEMS;
        break;
    case SYSMENU_CONFIRM_QUIT:
        if (hoverId == HOVER_MENU_YES)
            return 1;
        if (hoverId == HOVER_MENU_NO)
            subState = SYSMENU_ITEMS;
        break;
    default:
        break;
    }
    return 0;
}

static int RunMenuFrame()
{
    ClearDrawTarget();
    SetDrawBrightness(STILL_BRIGHTNESS, STILL_BRIGHTNESS, STILL_BRIGHTNESS);
    DrawRotatedImage(0, 0, 0, 0, 1.0, 0.0, captureImage, 1, 0);
    SetDrawBrightness(255, 255, 255);
    int confirming = subState == SYSMENU_CONFIRM_TITLE || subState == SYSMENU_CONFIRM_QUIT;
    if (subState == SYSMENU_ITEMS)
        DrawItems();
    else if (confirming)
        DrawConfirmation();

    hoverId = HOVER_NONE;
    if (subState == SYSMENU_ITEMS) {
        for (int i = 0; i < SYSMENU_ITEM_COUNT; i++)
            if (HitTestRect(systemMenuRects[i]))
                hoverId = HOVER_MENU_RETURN + i;
    } else if (confirming) {
        HitTestConfirmAnswers(HOVER_MENU_YES, HOVER_MENU_NO);
    }

    // Both buttons wait for the cooldown; the right press after a left click of the same frame
    // is not held back by the cooldown that click has just started.
    if (clickCooldown != 0)
        return 0;
    if (IsReleaseClick()) {
        if (HandleLeftClick())
            return 1;
        clickCooldown = clickCooldownLength;
    }
    if (IsRightPress()) {
        if (subState == SYSMENU_ITEMS)
            ReturnToGame();
        else
            subState = SYSMENU_ITEMS;
        clickCooldown = clickCooldownLength;
    }
    return 0;
}

int SystemMenuScene()
{
    if (scenePhase[SCENE_SYSTEM_MENU][PHASE_ENTER]) {
        BeginPhaseFrame(SCENE_SYSTEM_MENU, PHASE_ENTER, 1);
        EnterToRun(SCENE_SYSTEM_MENU);
    }
    if (scenePhase[SCENE_SYSTEM_MENU][PHASE_RUN]) {
        BeginPhaseFrame(SCENE_SYSTEM_MENU, PHASE_RUN, 1);
        // The confirmed quit ends the program in the middle of the frame; nothing is saved.
        if (RunMenuFrame())
            return 1;
    }
    if (scenePhase[SCENE_SYSTEM_MENU][PHASE_LEAVE]) {
        BeginPhaseFrame(SCENE_SYSTEM_MENU, PHASE_LEAVE, 1);
        FinishLeave(SCENE_SYSTEM_MENU);
    }
    return 0;
}
