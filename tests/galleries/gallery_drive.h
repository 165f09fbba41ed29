// Drives a gallery inside the whole game: the game starts as usual, and after its first frame the
// boot screen is put aside and the gallery entered, as the title's leave would. Gallery frame k is
// game frame k (k >= 1); frame 1 is the gallery's first, with frameCount 0.
#pragma once
#include <functional>
#include <vector>
#include "game/state.h"
#include "platform/testdrive.h"

// A button held from frame `from` up to frame `to`, where it is released (the release frame).
struct Hold {
    int from, to, mask;
};
// The mouse moves to (x, y) before frame `frame`.
struct MouseStep {
    int frame, x, y;
};

struct GalleryDrive {
    int scene = SCENE_CG_GALLERY;
    int frames = 30;
    bool gameData = false;        // the built data folder; otherwise every picture gets a fake handle
    bool trace = true;
    std::vector<MouseStep> mouse;  // the mouse starts at (0, 0), over nothing
    std::vector<Hold> holds;
    std::function<void()> setup;          // right before the gallery's enter phase
    std::function<void(int)> observe;     // after game frame k
    std::function<void(int)> input;       // before game frame k, after the holds and mouse steps
};

int RunGallery(GalleryDrive& drive);

// The gallery under test runs; the title has been started (by a way out of the gallery).
inline bool InGallery(int scene) { return scenePhase[scene][PHASE_RUN] == 1; }
inline bool TitleStarted()
{
    return scenePhase[SCENE_TITLE][PHASE_ENTER] == 1 || scenePhase[SCENE_TITLE][PHASE_RUN] == 1;
}

// The fake handles given when the data folder is not used.
enum {
    FAKE_EFFECT = 900, FAKE_TITLE_BG = 901, FAKE_BACK_BUTTON = 902, FAKE_TITLE_BUTTON_BASE = 910,
    FAKE_THUMB_BASE = 1000, FAKE_CG_BASE = 2000, FAKE_PREVIEW_BASE = 3000
};
inline int FakeThumb(int cg) { return FAKE_THUMB_BASE + cg; }
inline int FakeCg(int cg, int variant) { return FAKE_CG_BASE + 100 * cg + variant; }
inline int FakePreview(int replay) { return FAKE_PREVIEW_BASE + replay; }

// What a frame presents: its entries after its last ClearDrawTarget.
std::vector<const TraceEntry*> PresentedEntries(int frame);
// Draw calls only (pictures, rectangles, texts) of what the frame presents.
std::vector<const TraceEntry*> PresentedDrawCalls(int frame);
// The first presented draw of a picture in the frame, or null.
const TraceEntry* PresentedDrawOf(int frame, int image);
