/*
 * Runs a gallery scene inside the whole game through RunSceneDrive and queries what its frames
 * present. The mouse is first put at (0, 0), then the enter hook prepares the gallery; each frame
 * applies the holds and mouse steps before the test's input hook, and observe runs after the
 * frame. The trace is cleared on entry, so the queries see only gallery frames, picked out by
 * frame number.
 */
#include "gallery_drive.h"
#include "game/scene_machine.h"
#include "assets/asset_loader.h"
#include "../harness/game_run.h"
#include "../harness/trace_query.h"

// Handles follow the scheme in gallery_drive.h: for example, CG 3 variant 0 gets 2000 + 300 + 0 =
// 2300. CG arrays are indexed n - 1, but replay thumbnails are indexed by k itself.
static void GiveFakeHandles()
{
    effectImage = FAKE_EFFECT;
    titleBgImage = FAKE_TITLE_BG;
    backButtonImage = FAKE_BACK_BUTTON;
    for (int i = 0; i < 8; i++)
        titleButtonImages[i] = FAKE_TITLE_BUTTON_BASE + i;
    for (int n = 1; n <= CG_COUNT; n++) {
        galleryThumbs[n - 1] = FakeThumb(n);
        for (int v = 0; v < CG_VARIANTS; v++)
            cgImages[n - 1][v] = FakeCg(n, v);
    }
    for (int k = 1; k <= REPLAY_COUNT; k++)
        replayThumbs[k] = FakePreview(k);
}

static void EnterGallery(GalleryDrive& d)
{
    for (int p = 0; p < 3; p++) {
        scenePhase[SCENE_BOOT][p] = 0;
        phaseEntered[SCENE_BOOT][p] = 0;
    }
    LoadAssetGroup(ASSET_GROUP_MAIN);
    if (!d.gameData)
        GiveFakeHandles();
    clickCooldown = 0;
    sceneArgs[0] = SCENE_TITLE;  // as the title's leave leaves it
    nextScene = d.scene;
    if (d.setup)
        d.setup();
    // Setup has already run at this point, so it can change any state the gallery reads as it
    // enters.
    scenePhase[d.scene][PHASE_ENTER] = 1;
    if (d.trace) {
        TraceClear();
        TraceEnable(1);
    }
}

static void ApplyInput(const GalleryDrive& d, int k)
{
    // Buttons are rebuilt every frame. For example, Hold {2, 3, MouseLeft} holds the left button
    // in frame 2 only and releases it in frame 3; mouse steps persist because they are applied
    // only on their own frame.
    int buttons = 0;
    for (const Hold& h : d.holds)
        if (k >= h.from && k < h.to)
            buttons |= h.mask;
    TestDriveSetButtons(buttons);
    for (const MouseStep& m : d.mouse)
        if (m.frame == k)
            TestDriveSetMouse(m.x, m.y);
}

int RunGallery(GalleryDrive& d)
{
    SceneDrive drive;
    drive.gameData = d.gameData;
    drive.frames = d.frames;
    drive.beforeStart = [] { TestDriveSetMouse(0, 0); };
    drive.enter = [&] { EnterGallery(d); };
    drive.input = [&](int k) {
        ApplyInput(d, k);
        if (d.input) d.input(k);
    };
    drive.observe = d.observe;
    return RunSceneDrive(drive);
}

std::vector<const TraceEntry*> PresentedEntries(int frame)
{
    std::vector<const TraceEntry*> all;
    for (int i = 0; i < TraceCount(); i++) {
        const TraceEntry* e = TraceAt(i);
        if (e->frame != frame)
            continue;
        // Each clear restarts the list, so only what follows the frame's last clear is kept.
        if (e->kind == TRACE_CLEAR)
            all.clear();
        else if (e->kind != TRACE_PRESENT)
            all.push_back(e);
    }
    return all;
}

std::vector<const TraceEntry*> PresentedDrawCalls(int frame)
{
    std::vector<const TraceEntry*> draws;
    for (const TraceEntry* e : PresentedEntries(frame))
        if (TraceIsDraw(e) || e->kind == TRACE_DRAW_RECT || e->kind == TRACE_DRAW_TEXT)
            draws.push_back(e);
    return draws;
}

const TraceEntry* PresentedDrawOf(int frame, int image)
{
    for (const TraceEntry* e : PresentedEntries(frame))
        if (TraceIsDraw(e) && TraceImageOf(e) == image)
            return e;
    return nullptr;
}
