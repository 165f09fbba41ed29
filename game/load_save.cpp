// The load and save screens: the ten slots of the save file as rows with their save times.
// Loading asks first; saving writes an empty slot at once and asks before overwriting a used one.
// Both are one design: the block below runs either screen, told apart by its scene number.
#include "scenes.h"
#include "state.h"
#include "layouts.h"
#include "scene_machine.h"
#include "confirm_dialog.h"
#include "../assets/savefile.h"

#include <stdio.h>

enum { SLOT_DIALOG_BASE = 10, HOVER_SLOT_BASE = 10, HOVER_DIALOG_YES = 1, HOVER_DIALOG_NO = 2 };

static const char SLOT_LABEL_FORMAT[] = "\x83Z\x81[\x83u%d";  // セーブ%d
// %d月%d日　%d時%d分%d秒
static const char STAMP_FORMAT[] = "%d\x8c\x8e%d\x93\xfa\x81@%d\x8e\x9e%d\x95\xaa%d\x95" "b";
static const char NO_DATA_TEXT[] = "no data";
// 「セーブ%d　%d月%d日　%d時%d分%d秒」をロードします。よろしいですか？
static const char LOAD_QUESTION_FORMAT[] =
    "\x81u\x83Z\x81[\x83u%d\x81@%d\x8c\x8e%d\x93\xfa\x81@%d\x8e\x9e%d\x95\xaa%d\x95"
    "b\x81v\x82\xf0\x83\x8d\x81[\x83h\x82\xb5\x82\xdc\x82\xb7\x81"
    "B\x82\xe6\x82\xeb\x82\xb5\x82\xa2\x82\xc5\x82\xb7\x82\xa9\x81H";
// 「セーブ%d　%d月%d日　%d時%d分%d秒」に上書きします。よろしいですか？
static const char SAVE_QUESTION_FORMAT[] =
    "\x81u\x83Z\x81[\x83u%d\x81@%d\x8c\x8e%d\x93\xfa\x81@%d\x8e\x9e%d\x95\xaa%d\x95"
    "b\x81v\x82\xc9\x8f\xe3\x8f\x91\x82\xab\x82\xb5\x82\xdc\x82\xb7\x81"
    "B\x82\xe6\x82\xeb\x82\xb5\x82\xa2\x82\xc5\x82\xb7\x82\xa9\x81H";

// The row being drawn or tested; nothing carries over from one frame to the next.
static int itemX, itemY, itemRight, itemBottom;

static void PlaceRow(int k)
{
    itemX = slotListLayout[0];
    itemY = slotListLayout[1] + k * (slotListLayout[3] + slotListLayout[4]);
    itemRight = itemX + slotListLayout[2];
    itemBottom = itemY + slotListLayout[3];
}

static int RowHovered()
{
    return HitTest(itemX, itemY, itemRight - itemX, itemBottom - itemY);
}

// The slot whose confirmation is open, or -1 while the list is shown.
static int DialogSlot()
{
    // Compared before subtracting: subState can come raw from a save file.
    if (subState < SLOT_DIALOG_BASE || subState >= SLOT_DIALOG_BASE + SAVE_SLOT_COUNT)
        return -1;
    return subState - SLOT_DIALOG_BASE;
}

static void DrawSlotRow(int k)
{
    PlaceRow(k);
    int tone = hoverId == HOVER_SLOT_BASE + k ? 150 : 255;
    // The bar starts 5 pixels above the hit rectangle and ends 10 above its bottom.
    DrawTintedRect(itemX, itemY - 5, itemRight, itemY + 25, 60, 60, 60, BlendAdd, 128);
    char label[32];
    snprintf(label, sizeof label, SLOT_LABEL_FORMAT, k);
    DrawShadowedText(itemX, itemY, label, tone, tone, 255);
    if (slotUsed[k] == 1) {
        DrawFormattedTextAt(itemX + 201, itemY + 1, GetColorValue(0, 0, 0), STAMP_FORMAT,
                            slotMonth[k], slotDay[k], slotHour[k], slotMinute[k], slotSecond[k]);
        DrawFormattedTextAt(itemX + 200, itemY, GetColorValue(tone, tone, 255), STAMP_FORMAT,
                            slotMonth[k], slotDay[k], slotHour[k], slotMinute[k], slotSecond[k]);
    } else {
        DrawShadowedText(itemX + 250, itemY, NO_DATA_TEXT, tone, tone, 255);
    }
}

static void DrawConfirmation(int k, int loadScreen)
{
    int tx = slotListLayout[5], ty = slotListLayout[6];
    char question[256];
    snprintf(question, sizeof question, loadScreen ? LOAD_QUESTION_FORMAT : SAVE_QUESTION_FORMAT, k,
             slotMonth[k], slotDay[k], slotHour[k], slotMinute[k], slotSecond[k]);
    DrawConfirmBox();
    DrawShadowedText(tx, ty, question, 255, 255, 255);
    DrawConfirmAnswers(HOVER_DIALOG_YES, HOVER_DIALOG_NO);
}

static void DrawSlotScreen(int loadScreen)
{
    ClearDrawTarget();
    DrawMenuBackdrop();
    DrawTintedRect(20, 30, 780, 490, 60, 60, 60, BlendAlpha, 128);
    int k = DialogSlot();
    if (k >= 0) {
        DrawConfirmation(k, loadScreen);
        return;
    }
    for (int row = 0; row < SAVE_SLOT_COUNT; row++)
        DrawSlotRow(row);
    DrawBackButton();
}

static void HitTestSlotScreen(int loadScreen)
{
    hoverId = HOVER_NONE;
    if (DialogSlot() >= 0) {
        HitTestConfirmAnswers(HOVER_DIALOG_YES, HOVER_DIALOG_NO);
        return;
    }
    for (int k = 0; k < SAVE_SLOT_COUNT; k++) {
        PlaceRow(k);
        // An empty slot has nothing to load: its row never takes the hover there.
        if (loadScreen && slotUsed[k] != 1)
            continue;
        if (RowHovered())
            hoverId = HOVER_SLOT_BASE + k;
    }
    if (HitTestRect(backButtonRect))
        hoverId = HOVER_BACK;
}

// Returns 1 when a slot has been loaded and the screen is leaving for it.
static int HandleLeftClick(int scene)
{
    int loadScreen = scene == SCENE_LOAD;
    int k = DialogSlot();
    if (k < 0) {
        int row = hoverId - HOVER_SLOT_BASE;
        if (row >= 0 && row < SAVE_SLOT_COUNT) {
            if (slotUsed[row] == 1)
                subState = SLOT_DIALOG_BASE + row;
            else if (!loadScreen)
                SaveGameToSlot(row);
        } else if (hoverId == HOVER_BACK) {
            // The back button leaves the exit cause as it was.
            RunToLeave(scene, ReturnScene(), 0);
        }
        return 0;
    }
    if (hoverId == HOVER_DIALOG_YES) {
        if (loadScreen) {
            LoadGameFromSlot(k);
            // The restored sceneArgs[0] is the scene that was open when the slot was saved.
            RunToLeave(scene, sceneArgs[0], 0);
            return 1;
        }
        SaveGameToSlot(k);
        subState = 0;
    } else if (hoverId == HOVER_DIALOG_NO) {
        subState = 0;
    }
    return 0;
}

static void RunSlotScreen(int scene, int exitCause)
{
    int loadScreen = scene == SCENE_LOAD;
    DrawSlotScreen(loadScreen);
    HitTestSlotScreen(loadScreen);

    if (clickCooldown != 0)
        return;
    if (IsReleaseClick()) {
        int loaded = HandleLeftClick(scene);
        clickCooldown = clickCooldownLength;
        // A loaded game is left as the slot restored it: a right release of the same frame
        // must not redirect it or overwrite its exit cause.
        if (loaded)
            return;
    }
    if (IsRightRelease()) {
        if (DialogSlot() >= 0) {
            subState = 0;  // closing a confirmation starts no cooldown
        } else {
            RunToLeave(scene, ReturnScene(), 0);
            sceneArgs[2] = exitCause;
            clickCooldown = clickCooldownLength;
        }
    }
}

// One block of either screen; exitCause is what a right release records for the reader.
static int SlotScreenScene(int scene, int exitCause)
{
    if (scenePhase[scene][PHASE_ENTER]) {
        BeginPhaseFrame(scene, PHASE_ENTER, 1);
        EnterToRun(scene);
    }
    if (scenePhase[scene][PHASE_RUN]) {
        BeginPhaseFrame(scene, PHASE_RUN, 0);
        RunSlotScreen(scene, exitCause);
    }
    if (scenePhase[scene][PHASE_LEAVE]) {
        // After a load subState holds what the slot restored: the leave keeps it.
        BeginPhaseFrame(scene, PHASE_LEAVE, 0);
        FinishLeave(scene);
    }
    return 0;
}

int LoadScene()
{
    return SlotScreenScene(SCENE_LOAD, EXIT_CAUSE_LOAD);
}

int SaveScene()
{
    return SlotScreenScene(SCENE_SAVE, EXIT_CAUSE_SAVE);
}
