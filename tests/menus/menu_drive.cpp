/*
 * Runs one menu scene inside the whole game through SceneDrive. Its enter step puts the boot scene
 * aside, loads the main assets when asked, sets sceneArgs, the cooldown and the mouse, restarts
 * the trace, runs the test's setup, and only then raises the chosen scene's enter phase. The click
 * helpers are meant for the test's input function, and the trace queries and save-file readers are
 * used afterwards to check what was drawn and written.
 */
#include "menu_drive.h"
#include <stdio.h>
#include "assets/asset_loader.h"
#include "game/scene_machine.h"
#include "game/message_window.h"
#include "platform/input.h"
#include "platform/testdrive.h"
#include "../harness/game_run.h"
#include "../harness/trace_query.h"

static void EnterScene(MenuDrive& d)
{
    // Clearing every boot phase keeps the boot screen from running alongside the chosen scene.
    for (int p = 0; p < 3; p++) {
        scenePhase[SCENE_BOOT][p] = 0;
        phaseEntered[SCENE_BOOT][p] = 0;
    }
    if (d.sounds || d.gameData)
        LoadAssetGroup(ASSET_GROUP_MAIN);
    captureImage = 0;  // a capture of an earlier run names no picture of this one
    sceneArgs[0] = d.returnScene;
    sceneArgs[1] = d.replayReturn;
    sceneArgs[2] = d.exitCause;
    clickCooldown = 0;
    TestDriveSetMouse(d.mouseX, d.mouseY);
    TraceClear();
    TraceEnable(1);
    // Runs after sceneArgs and the cooldown are set, so setup can read or override them, and
    // before the enter phase, so the scene starts from what setup left.
    if (d.setup) d.setup();
    scenePhase[d.scene][PHASE_ENTER] = 1;
}

int RunMenu(MenuDrive& d)
{
    SceneDrive drive;
    drive.folder = d.folder;
    drive.gameData = d.gameData;
    drive.testSounds = d.sounds;
    drive.frames = d.frames;
    drive.enter = [&] { EnterScene(d); };
    drive.input = d.input;
    drive.observe = d.observe;
    int exitCode = RunSceneDrive(drive);
    d.presentedFrames = drive.presentedFrames;
    return exitCode;
}


// Press with the mouse moved before frame - 1 and release before frame; ClickAt(k, 3, ...) presses
// before frame 2 and releases before frame 3.
static void ButtonClickAt(int k, int frame, int x, int y, int mask)
{
    if (k == frame - 1) {
        TestDriveSetMouse(x, y);
        TestDriveSetButtons(mask);
    } else if (k == frame) {
        TestDriveSetButtons(0);
    }
}

void ClickAt(int k, int frame, int x, int y) { ButtonClickAt(k, frame, x, y, MouseLeft); }
void RightClickAt(int k, int frame, int x, int y) { ButtonClickAt(k, frame, x, y, MouseRight); }

int BarCentreXOf(int barId)
{
    // The rectangles start at HOVER_BAR_SAVE and hold x, y, width and height, so the centre is x +
    // width / 2.
    const int* r = barButtonRects[barId - HOVER_BAR_SAVE];
    return r[0] + r[2] / 2;
}

int BarCentreYOf(int barId)
{
    const int* r = barButtonRects[barId - HOVER_BAR_SAVE];
    return r[1] + r[3] / 2;
}

const TraceEntry* TextAt(int frame, int x, int y)
{
    const TraceEntry* found = nullptr;
    // Keeps the last match, so the topmost of several texts at one point wins; StretchedAt instead
    // returns the first.
    for (int i = 0; i < TraceCount(); i++) {
        const TraceEntry* e = TraceAt(i);
        if (e->frame == frame && e->kind == TRACE_DRAW_TEXT && e->args[0] == x && e->args[1] == y)
            found = e;
    }
    return found;
}

const TraceEntry* RotatedAt(int frame, int x, int y)
{
    const TraceEntry* found = nullptr;
    for (int i = 0; i < TraceCount(); i++) {
        const TraceEntry* e = TraceAt(i);
        if (e->frame == frame && e->kind == TRACE_DRAW_ROTATED && e->args[0] == x && e->args[1] == y)
            found = e;
    }
    return found;
}

const TraceEntry* StretchedAt(int frame, int x1, int y1, int x2, int y2)
{
    for (int i = 0; i < TraceCount(); i++) {
        const TraceEntry* e = TraceAt(i);
        if (e->frame == frame && e->kind == TRACE_DRAW_STRETCHED && e->args[0] == x1 &&
            e->args[1] == y1 && e->args[2] == x2 && e->args[3] == y2)
            return e;
    }
    return nullptr;
}

int CountStretched(int frame)
{
    return TraceCountKind(TRACE_DRAW_STRETCHED, frame);
}

static int ReadSaveBytes(long offset, unsigned char* out, int n)
{
    FILE* f = fopen("prgss.dat", "rb");
    if (!f) return -1;
    int ok = fseek(f, offset, SEEK_SET) == 0 && fread(out, 1, n, f) == (size_t)n;
    fclose(f);
    return ok ? 0 : -1;
}

long SaveFileSize()
{
    FILE* f = fopen("prgss.dat", "rb");
    if (!f) return -1;
    fseek(f, 0, SEEK_END);
    long size = ftell(f);
    fclose(f);
    return size;
}

int SaveFileInt(long offset)
{
    unsigned char b[4] = {0, 0, 0, 0};
    if (ReadSaveBytes(offset, b, 4) != 0) return -999;
    // The four bytes are put together as a little-endian int.
    return (int)((unsigned)b[0] | (unsigned)b[1] << 8 | (unsigned)b[2] << 16 | (unsigned)b[3] << 24);
}

int SaveFileByte(long offset)
{
    unsigned char b = 0;
    if (ReadSaveBytes(offset, &b, 1) != 0) return -999;
    return b;
}
