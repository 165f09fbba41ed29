// Layout tables of the menu screens and the state they keep between frames.
#include "scenes.h"
#include "state.h"
#include "layouts.h"
#include "scene_machine.h"

// Rectangles here are x, y, width, height; the load and save screens test backButtonRect for their
// back hover.
int backButtonRect[4];
int galleryGrid[6];
int replayListLayout[6];
int settingsRects[SETTINGS_RECT_COUNT][4];
int systemMenuRects[3][4];
int yesNoRects[2][4];
int slotListLayout[7];
int cgVariant;

static void CopyRect(int dest[4], int x, int y, int w, int h)
{
    dest[0] = x;
    dest[1] = y;
    dest[2] = w;
    dest[3] = h;
}

// Copies the constant tables into the shared globals, so it has to run before any menu screen
// draws or hit-tests.
void SetMenuLayouts()
{
    static const int GALLERY_GRID[6] = { 50, 50, 160, 120, 30, 30 };
    static const int REPLAY_LIST[6] = { 50, 40, 150, 20, 20, 10 };
    // A slot row k starts at y = 40 + k * (35 + 10), so row 2 spans 130 to 165 and row 9 ends at
    // 480; the confirmation text sits at (50, 100).
    static const int SLOT_LIST[7] = { 100, 40, 600, 35, 10, 50, 100 };
    static const int SETTINGS[SETTINGS_RECT_COUNT][4] = {
        { 80, 50, 200, 40 },  { 400, 50, 60, 40 },  { 80, 115, 200, 40 }, { 400, 115, 60, 30 },
        { 500, 115, 40, 40 }, { 600, 115, 60, 30 }, { 80, 180, 250, 40 }, { 400, 180, 60, 30 },
        { 80, 245, 250, 40 }, { 480, 245, 60, 30 }, { 400, 245, 60, 30 }, { 600, 245, 60, 30 },
        { 670, 245, 60, 30 }, { 80, 310, 200, 40 }, { 400, 310, 250, 40 }, { 400, 370, 250, 40 },
        { 400, 430, 250, 40 },
    };
    for (int i = 0; i < 6; i++) {
        galleryGrid[i] = GALLERY_GRID[i];
        replayListLayout[i] = REPLAY_LIST[i];
    }
    for (int i = 0; i < 7; i++)
        slotListLayout[i] = SLOT_LIST[i];
    for (int i = 0; i < SETTINGS_RECT_COUNT; i++)
        CopyRect(settingsRects[i], SETTINGS[i][0], SETTINGS[i][1], SETTINGS[i][2], SETTINGS[i][3]);
    CopyRect(backButtonRect, 440, 515, 200, 50);
    CopyRect(systemMenuRects[0], 250, 140, 200, 20);
    CopyRect(systemMenuRects[1], 250, 240, 200, 20);
    CopyRect(systemMenuRects[2], 250, 340, 200, 20);
    // The yes rectangle ends at y 265, where the no rectangle begins.
    CopyRect(yesNoRects[0], 348, 230, 100, 35);
    CopyRect(yesNoRects[1], 340, 265, 100, 35);
}

// Only the gallery's variant goes back to 0; the layout tables keep what SetMenuLayouts wrote.
void ResetMenuScreensState()
{
    cgVariant = 0;
}
