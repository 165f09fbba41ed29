// Drives the hub (or the flag editor) inside the whole game: the game starts as usual, and after
// its first frame the boot screen is put aside and the scene entered with a chosen progress. The
// fixture folder holds only the seven sounds; every hub picture gets a distinct stand-in handle
// that names no picture, so the trace tells the pictures apart. Scene frame k is game frame k (k >= 1).
#pragma once
#include "../harness/game_run.h"
#include <functional>
#include <vector>
#include "game/state.h"
#include "platform/testdrive.h"

struct HubDrive {
    int scene = SCENE_HUB;               // SCENE_HUB, or SCENE_FLAG_EDITOR entered from the hub
    int lvl = 0, gaugeValue = 0, pending = 0, days = 7, route = 0;
    int gaugePrevValue = -1;             // -1: the same as the gauge
    int scenario = 4;                    // currentScenario at entry
    int frames = 40;
    int mouseX = 100, mouseY = 300;      // over the background, away from panels and bar
    bool trace = true;
    bool gameData = false;               // the built data folder with its real pictures
    std::function<void()> setup;         // right before the enter phase
    std::function<void(int)> input;      // before scene frame k
    std::function<void(int)> observe;    // after scene frame k
};

int RunHub(HubDrive& drive);

// Stand-in handles of the hub's pictures.
enum {
    FAKE_HUB_BG = 9100,        // + level picture 0..4
    FAKE_COMMAND = 9200,       // + index 0..42
    FAKE_DIGIT = 9300,         // + digit
    FAKE_GAUGE_BAR = 9400, FAKE_GAUGE_FRAME = 9401, FAKE_EFFECT = 9402,
    FAKE_BAR_BUTTON = 9500,    // + 0..5
    FAKE_CLOSE = 9600, FAKE_CLOSE_GLOW = 9601
};


// Sound observation (indices into soundHandles).
bool Playing(int soundIndex);
int PlaysOf(int soundIndex, int frame);
int StopsOf(int soundIndex, int frame);

// The draws (rotated, stretched, part) of one picture in a frame, in call order.
std::vector<const TraceEntry*> DrawsOf(int image, int frame);
// The draw of a picture with DrawRotatedImage at (x, y) in a frame, or null.
const TraceEntry* RotatedAt(int image, int frame, int x, int y);
// Centre of a panel / of a bar rectangle.
int PanelCentreX(int k);
int PanelCentreY(int k);
int BarCentreX(int index);
int BarCentreY(int index);
