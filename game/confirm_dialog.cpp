// The confirmation dialog shared by the system menu and the load and save screens.
#include "confirm_dialog.h"
#include "state.h"
#include "layouts.h"
#include "scene_machine.h"

static const char YES_TEXT[] = "\x82\xcd\x82\xa2";          // はい
static const char NO_TEXT[] = "\x82\xa2\x82\xa2\x82\xa6";   // いいえ

// The box runs from 5 pixels above slotListLayout[6] to 200 below it, added over the screen at
// alpha 128.
void DrawConfirmBox()
{
    int ty = slotListLayout[6];
    DrawTintedRect(40, ty - 5, 760, ty + 200, 60, 60, 60, BlendAdd, 128);
}

static void DrawAnswer(const int rect[4], const char* text, int hovered)
{
    if (hovered) {
        int v = HoverPulse();
        SetDrawBrightness(v, v, 255);
        DrawTextAt(rect[0], rect[1], text, GetColorValue(v, v, 255), 0);
        // Restores full brightness so later draws in the frame are not tinted by the pulse.
        SetDrawBrightness(255, 255, 255);
    } else {
        DrawTextAt(rect[0], rect[1], text, GetColorValue(255, 255, 255), 0);
    }
}

void DrawConfirmAnswers(int yesId, int noId)
{
    DrawAnswer(yesNoRects[0], YES_TEXT, hoverId == yesId);
    DrawAnswer(yesNoRects[1], NO_TEXT, hoverId == noId);
}

// hoverId is not cleared here, so the caller's earlier hit stands on a miss; where both rectangles
// hit, "no" wins, being tested last.
void HitTestConfirmAnswers(int yesId, int noId)
{
    if (HitTestRect(yesNoRects[0]))
        hoverId = yesId;
    if (HitTestRect(yesNoRects[1]))
        hoverId = noId;
}
