#include "hub_drive.h"
#include <string>
#include "game/hub.h"
#include "game/scenes.h"
#include "game/message_window.h"
#include "assets/asset_loader.h"
#include "platform/sound.h"
#include "../harness/game_run.h"
#include "../harness/trace_query.h"

static void UseStandInPictures()
{
    // Each handle is its base plus the index, so every picture gets a distinct value in the trace.
    for (int i = 0; i < 5; i++) hubBgImages[i] = FAKE_HUB_BG + i;
    for (int i = 0; i < 43; i++) commandImages[i] = FAKE_COMMAND + i;
    for (int d = 0; d < 10; d++) digitImages[d] = FAKE_DIGIT + d;
    gaugeBarImage = FAKE_GAUGE_BAR;
    gaugeFrameImage = FAKE_GAUGE_FRAME;
    effectImage = FAKE_EFFECT;
    for (int i = 0; i < 6; i++) barButtonImages[i] = FAKE_BAR_BUTTON + i;
    closeButtonImage = FAKE_CLOSE;
    closeButtonGlowImage = FAKE_CLOSE_GLOW;
}

static void EnterScene(HubDrive& d)
{
    // Clearing every boot phase keeps the boot screen from running again once the hub is entered.
    for (int p = 0; p < 3; p++) {
        scenePhase[SCENE_BOOT][p] = 0;
        phaseEntered[SCENE_BOOT][p] = 0;
    }
    LoadAssetGroup(ASSET_GROUP_MAIN);
    if (!d.gameData) UseStandInPictures();
    level = d.lvl;
    gauge = d.gaugeValue;
    // A negative previous value copies the gauge, so the gauge starts with no gap to fill; e.g. -1
    // with gauge 140 gives gaugePrev 140.
    gaugePrev = d.gaugePrevValue < 0 ? d.gaugeValue : d.gaugePrevValue;
    gaugePending = d.pending;
    daysLeft = d.days;
    routeFlag = (byte)d.route;
    currentScenario = d.scenario;
    clickCooldown = 0;
    TestDriveSetMouse(d.mouseX, d.mouseY);
    if (d.scene == SCENE_FLAG_EDITOR) sceneArgs[0] = SCENE_HUB;
    // Setup runs after all fields are written and before the enter flag, so it can override any of
    // them.
    if (d.setup) d.setup();
    scenePhase[d.scene][PHASE_ENTER] = 1;
    if (d.trace) {
        // Clearing here leaves only the scene's own frames in the trace.
        TraceClear();
        TraceEnable(1);
    }
}

int RunHub(HubDrive& d)
{
    SceneDrive drive;
    drive.gameData = d.gameData;
    drive.testSounds = true;
    drive.frames = d.frames;
    drive.enter = [&] { EnterScene(d); };
    drive.input = d.input;
    drive.observe = d.observe;
    return RunSceneDrive(drive);
}


bool Playing(int soundIndex)
{
    return IsSoundPlaying(soundHandles[soundIndex]) == 1;
}

int PlaysOf(int soundIndex, int frame)
{
    return TraceCountSound(TRACE_PLAY_SOUND, soundHandles[soundIndex], frame);
}

int StopsOf(int soundIndex, int frame)
{
    return TraceCountSound(TRACE_STOP_SOUND, soundHandles[soundIndex], frame);
}

std::vector<const TraceEntry*> DrawsOf(int image, int frame)
{
    std::vector<const TraceEntry*> draws;
    // Asks for the n-th draw until none is left, keeping call order.
    for (int n = 0;; n++) {
        const TraceEntry* e = TraceFindDraw(image, frame, n);
        if (!e) break;
        draws.push_back(e);
    }
    return draws;
}

const TraceEntry* RotatedAt(int image, int frame, int x, int y)
{
    for (const TraceEntry* e : DrawsOf(image, frame))
        if (e->kind == TRACE_DRAW_ROTATED && e->args[0] == x && e->args[1] == y) return e;
    return nullptr;
}

// The layouts are set when the game starts; a test may ask before its first run.
static void EnsureLayouts()
{
    SetHubLayout();
    SetReaderLayout();
}

// Integer division rounds the centre down; e.g. x 100 and width 51 give 125.
int PanelCentreX(int k) { EnsureLayouts(); return panelX[k] + panelW[k] / 2; }
int PanelCentreY(int k) { EnsureLayouts(); return panelY[k] + panelH[k] / 2; }
int BarCentreX(int index) { EnsureLayouts(); return barButtonRects[index][0] + barButtonRects[index][2] / 2; }
int BarCentreY(int index) { EnsureLayouts(); return barButtonRects[index][1] + barButtonRects[index][3] / 2; }
