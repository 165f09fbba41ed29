// The CG gallery: a grid of eleven thumbnails over the dimmed title picture, and a full-screen
// viewer that steps through the variants of an unlocked CG, one per click. Always returns to the title.
#include "scenes.h"
#include "state.h"
#include "layouts.h"
#include "scene_machine.h"
#include "../assets/asset_loader.h"

enum { CG_GALLERY_CELLS = 11, CG_GRID_COLUMNS = 4, CG_GRID_ROWS = 3 };

// Cell k (1..11) shows CG CELL_CG[k]; CG 2 has no cell.
static const int CELL_CG[CG_GALLERY_CELLS + 1] = { 0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };
// The variant a viewer opens on, and the last one before it wraps to 0.
static const int CG_START_VARIANTS[CG_GALLERY_CELLS + 1] = { 0, 0, 0, 0, 1, 1, 1, 0, 1, 0, 0, 0 };
static const int CG_LAST_VARIANTS[CG_GALLERY_CELLS + 1] = { 0, 11, 2, 2, 11, 3, 14, 3, 14, 0, 0, 4 };

static int IsCell(int k)
{
    return k >= 1 && k <= CG_GALLERY_CELLS;
}

// Top-left corner of grid position k (1..12).
static int CellX(int k)
{
    return galleryGrid[0] + (galleryGrid[2] + galleryGrid[4]) * ((k - 1) % CG_GRID_COLUMNS);
}

static int CellY(int k)
{
    return galleryGrid[1] + (galleryGrid[3] + galleryGrid[5]) * ((k - 1) / CG_GRID_COLUMNS);
}

static int CellUnlocked(int k)
{
    return IsCell(k) && cgUnlocked[CELL_CG[k]] == 1;
}

// The translucent panel behind the grid; the replay gallery lays the same one.
static void DrawGalleryPanel()
{
    int x = galleryGrid[0], y = galleryGrid[1];
    DrawTintedRect(x - 20, y - 20, x + 800, y + 450, 60, 60, 60, BlendAlpha, 128);
}

static void DrawCell(int k)
{
    int x1 = CellX(k), y1 = CellY(k);
    int x2 = x1 + galleryGrid[2], y2 = y1 + galleryGrid[3];
    if (!CellUnlocked(k)) {
        DrawRectangle(x1, y1, x2, y2, GetColorValue(0, 0, 0), 1);
        return;
    }
    SetDrawBrightness(0, 0, 0);
    DrawImageStretched(x1, y1, x2, y2, effectImage, 1);
    if (hoverId == k)
        SetDrawBrightness(255, 255, 255);
    else
        SetDrawBrightness(90, 90, 90);
    DrawImageStretched(x1, y1, x2, y2, galleryThumbs[CELL_CG[k] - 1], 1);
    SetDrawBrightness(255, 255, 255);
}

static void DrawGrid()
{
    ClearDrawTarget();
    DrawMenuBackdrop();
    DrawGalleryPanel();
    for (int k = 1; k <= CG_GALLERY_CELLS; k++)
        DrawCell(k);
    DrawBackButton();
    DrawGalleryHeading(titleButtonImages[4], 106);
}

static void HitTestGrid()
{
    hoverId = HOVER_NONE;
    for (int column = 0; column < CG_GRID_COLUMNS; column++)
        for (int row = 0; row < CG_GRID_ROWS; row++) {
            int k = CG_GRID_COLUMNS * row + column + 1;
            if (HitTest(CellX(k), CellY(k), galleryGrid[2], galleryGrid[3]))
                hoverId = k;
        }
    if (HitTestRect(backButtonRect))
        hoverId = HOVER_BACK;
}

static void DrawViewer(int k)
{
    ClearDrawTarget();
    // cgVariant is a shared global; keep the index inside the table whatever it holds.
    int variant = cgVariant >= 0 && cgVariant < CG_VARIANTS ? cgVariant : 0;
    DrawRotatedImage(0, 0, 0, 0, 1.0, 0.0, cgImages[CELL_CG[k] - 1][variant], 1, 0);
}

static void Leave()
{
    RunToLeave(SCENE_CG_GALLERY, SCENE_TITLE, 0);
    clickCooldown = clickCooldownLength;
}

// The clicks of one frame. Both buttons act on the screen that this frame showed, so a right
// release in the same frame as an opening click still returns to the title.
static void HandleClicks(int viewerCell)
{
    if (clickCooldown > 0)
        return;
    if (IsReleaseClick()) {
        if (viewerCell == 0) {
            if (CellUnlocked(hoverId)) {
                subState = hoverId;
                cgVariant = CG_START_VARIANTS[hoverId];
                clickCooldown = clickCooldownLength;
            } else if (hoverId == HOVER_BACK) {
                Leave();
            }
        } else {
            cgVariant += 1;
            if (cgVariant > CG_LAST_VARIANTS[viewerCell] || cgVariant < 0)
                cgVariant = 0;
            clickCooldown = clickCooldownLength;
        }
    }
    if (IsRightRelease()) {
        if (viewerCell == 0) {
            Leave();
        } else {
            subState = 0;
            clickCooldown = clickCooldownLength;
        }
    }
}

int CgGalleryScene()
{
    if (scenePhase[SCENE_CG_GALLERY][PHASE_ENTER]) {
        BeginPhaseFrame(SCENE_CG_GALLERY, PHASE_ENTER, 1);
        EnterToRun(SCENE_CG_GALLERY);
    }
    if (scenePhase[SCENE_CG_GALLERY][PHASE_RUN]) {
        BeginPhaseFrame(SCENE_CG_GALLERY, PHASE_RUN, 1);
        // subState is shared (a loaded slot restores it); anything but a cell shows the grid.
        int viewerCell = IsCell(subState) ? subState : 0;
        if (viewerCell == 0) {
            DrawGrid();
            HitTestGrid();
        } else {
            DrawViewer(viewerCell);
        }
        HandleClicks(viewerCell);
    }
    if (scenePhase[SCENE_CG_GALLERY][PHASE_LEAVE]) {
        BeginPhaseFrame(SCENE_CG_GALLERY, PHASE_LEAVE, 1);
        nextScene = SCENE_TITLE;  // the gallery always goes back to the title
        FinishLeave(SCENE_CG_GALLERY);
    }
    return 0;
}
