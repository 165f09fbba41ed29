// The message window and its command bar: drawing, the hover test and the reader's bar actions.
#include "message_window.h"
#include "state.h"
#include "scene_machine.h"
#include "hub.h"
#include "../assets/asset_loader.h"
#include "../platform/draw.h"

int messageWindowX, messageWindowY;
int speakerNameX, speakerNameY;
int textX, textY, linePitch;
int barButtonRects[BAR_RECT_COUNT][4];

void DrawMessageWindow()
{
    int x = messageWindowX, y = messageWindowY;
    // Index 7 is the close button; SetReaderLayout puts it at (755, 572), 18 by 17.
    const int* close = barButtonRects[7];

    // DrawTintedRect takes two corners, so the panel is 760 by 114 from the window origin,
    // reaching (780, 594) with the reader's layout.
    DrawTintedRect(x, y, x + 760, y + 114, 60, 60, 90, BlendAlpha, 128);
    // A backing 2 pixels wider on every side than the close button.
    DrawTintedRect(close[0] - 2, close[1] - 2, close[0] + close[2] + 2, close[1] + close[3] + 2,
                   60, 60, 60, BlendAdd, 128);
    DrawTintedRect(x + 2, y + 2, x + 4, y + 112, 60, 60, 60, BlendAdd, 128);
    DrawTintedRect(x + 756, y + 2, x + 758, y + 112, 60, 60, 60, BlendAdd, 128);

    // Only the first six rectangles get a picture and an outline; the spare one (index 6) and the
    // close button are not drawn here.
    for (int i = 0; i < BAR_PICTURE_BUTTONS; i++) {
        const int* r = barButtonRects[i];
        // The hover frame lies one pixel outside the white outline, so both stay visible.
        if (hoverId == HOVER_BAR_SAVE + i) {
            DrawRectangle(r[0] - 1, r[1] - 1, r[0] + r[2] + 1, r[1] + r[3] + 1, GetColorValue(255, 0, 255), 1);
        }
        DrawRectangle(r[0], r[1], r[0] + r[2], r[1] + r[3], GetColorValue(255, 255, 255), 1);
        DrawPicture(r[0], r[1], barButtonImages[i]);
    }

    DrawPicture(close[0], close[1], closeButtonImage);
    if (hoverId == HOVER_BAR_CLOSE) {
        // panelIndex is shared with the hub and can hold a rest pick of 0 to 2, so it is
        // range-checked before indexing glowTimer.
        int t = (panelIndex >= 0 && panelIndex < GLOW_TIMER_COUNT) ? glowTimer[panelIndex] : 0;
        ApplyGlow(t);
        DrawPicture(close[0], close[1], closeButtonGlowImage);
        RestoreDrawState();
    }
}

void BarHoverTest()
{
    hoverId = HOVER_NONE;
    for (int i = 0; i < BAR_RECT_COUNT; i++) {
        // Later rectangles overwrite earlier ones, so where two overlap the higher index wins.
        if (HitTestRect(barButtonRects[i])) hoverId = HOVER_BAR_SAVE + i;
    }
}

void RecordReaderReturnScene()
{
    // During a replay [0] must keep naming the gallery, so the scenario's end still returns there.
    if (sceneArgs[0] == SCENE_REPLAY_GALLERY) {
        sceneArgs[1] = SCENE_READER;
    } else {
        sceneArgs[0] = SCENE_READER;
    }
}

static void LeaveReaderFor(int target)
{
    RecordReaderReturnScene();
    RunToLeave(SCENE_READER, target, 0);
}

void OpenSystemMenuFromReader()
{
    LeaveReaderFor(SCENE_SYSTEM_MENU);
    TakeScreenCapture();
}

void ReaderBarAction(int barId)
{
    switch (barId) {
    case HOVER_BAR_SAVE: LeaveReaderFor(SCENE_SAVE); break;
    case HOVER_BAR_LOAD: LeaveReaderFor(SCENE_LOAD); break;
    case HOVER_BAR_SKIP:
        skipMode = 1;
        // skipLatched keeps skip on after the buttons are released; without it RunFrame ends skip
        // as soon as neither mouse button is held.
        skipLatched = 1;
        break;
    case HOVER_BAR_AUTO: autoMode = 1; break;
    case HOVER_BAR_MENU: OpenSystemMenuFromReader(); break;
    case HOVER_BAR_SETTINGS: LeaveReaderFor(SCENE_SETTINGS); break;
    case HOVER_BAR_CLOSE:
        // Only hides the window; the reader and the hub show it again once both mouse buttons are
        // up.
        if (messageWindowVisible == 1) messageWindowVisible = 0;
        break;
    default: break;  // the spare rectangle has no action
    }
}
