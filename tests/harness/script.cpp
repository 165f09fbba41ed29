// Input scripts: a fixed table of steps applied from the test drive's frame hook.
#include "script.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include "platform/input.h"
#include "platform/testdrive.h"

namespace {
// The first six kinds are input that ApplyInput sets before a pass; STEP_SHOT and STEP_CALL are
// observers that RunObservers runs after a frame has been presented.
enum StepKind { STEP_MOUSE, STEP_BUTTONS, STEP_PRESS, STEP_RELEASE, STEP_KEY, STEP_CLOSE, STEP_SHOT, STEP_CALL };

// The meaning of a, b and c depends on kind: mouse x, y; buttons mask; press button, x, y; release
// button; key code, down. Only shot steps use path, and only call steps use fn and user.
struct Step {
    int kind, frame;
    int a, b, c;
    char path[256];
    void (*fn)(int, void*);
    void* user;
};

// Every pass scans the whole table, so steps need not be added in frame order. Steps of one frame
// run in the order they were added.
Step steps[SCRIPT_MAX_STEPS];
int stepCount;
int failedSteps;
// PRESS and RELEASE edit this running mask, so releasing one button keeps the others held.
// STEP_BUTTONS replaces the whole mask.
int heldButtons;
int frameLimit = SCRIPT_DEFAULT_FRAME_LIMIT;
void (*everyFrame)(int, void*);
void* everyFrameUser;

// Returns a zeroed slot, or null after counting a failure when the table is full or the frame is
// negative. Callers fill fields only on a non-null result.
Step* AddStep(int kind, int frame)
{
    if (stepCount >= SCRIPT_MAX_STEPS || frame < 0) {
        failedSteps++;
        return nullptr;
    }
    Step* s = &steps[stepCount++];
    memset(s, 0, sizeof *s);
    s->kind = kind;
    s->frame = frame;
    return s;
}

// Input steps of the pass that starts now (frame = frames presented so far).
void ApplyInput(int frame)
{
    for (int i = 0; i < stepCount; i++) {
        const Step& s = steps[i];
        if (s.frame != frame) continue;
        switch (s.kind) {
        case STEP_MOUSE: TestDriveSetMouse(s.a, s.b); break;
        case STEP_BUTTONS:
            heldButtons = s.a;
            TestDriveSetButtons(heldButtons);
            break;
        case STEP_PRESS:
            TestDriveSetMouse(s.b, s.c);
            heldButtons |= s.a;
            TestDriveSetButtons(heldButtons);
            break;
        case STEP_RELEASE:
            heldButtons &= ~s.a;
            TestDriveSetButtons(heldButtons);
            break;
        case STEP_KEY: TestDriveSetKey(s.a, s.b); break;
        case STEP_CLOSE: TestDriveCloseWindow(); break;
        default: break;
        }
    }
    // This runs after the steps and on every pass from frameLimit on, so the close request repeats
    // until the game ends.
    if (frame >= frameLimit) TestDriveCloseWindow();
}

// Observers of the frame that has just been presented.
void RunObservers(int frame)
{
    for (int i = 0; i < stepCount; i++) {
        const Step& s = steps[i];
        if (s.frame != frame) continue;
        if (s.kind == STEP_SHOT && TestDriveScreenshot(s.path) != 0) failedSteps++;
        if (s.kind == STEP_CALL) s.fn(frame, s.user);
    }
    if (everyFrame) everyFrame(frame, everyFrameUser);
}

// presentedFrames includes the frame that just ended, so that frame's index is one less. For
// example, after the first present (1), the observers of frame 0 run, then the input of frame 1 is
// applied.
void FrameHook(int presentedFrames, void*)
{
    RunObservers(presentedFrames - 1);
    ApplyInput(presentedFrames);
}
}  // namespace

// frameLimit is left as the last ScriptInstall set it.
void ScriptReset()
{
    stepCount = 0;
    failedSteps = 0;
    heldButtons = 0;
    everyFrame = nullptr;
    everyFrameUser = nullptr;
}

void ScriptMouse(int frame, int x, int y)
{
    if (Step* s = AddStep(STEP_MOUSE, frame)) {
        s->a = x;
        s->b = y;
    }
}

void ScriptButtons(int frame, int mask)
{
    if (Step* s = AddStep(STEP_BUTTONS, frame)) s->a = mask;
}

void ScriptPress(int frame, int button, int x, int y)
{
    if (Step* s = AddStep(STEP_PRESS, frame)) {
        s->a = button;
        s->b = x;
        s->c = y;
    }
}

void ScriptRelease(int frame, int button)
{
    if (Step* s = AddStep(STEP_RELEASE, frame)) s->a = button;
}

// A holdFrames of zero or less counts as 1: a click at frame 5 with hold 0 presses at 5 and
// releases at 6. The two steps are added separately, so a full table can keep the press and lose
// the release.
void ScriptClick(int frame, int x, int y, int holdFrames, int button)
{
    ScriptPress(frame, button, x, y);
    ScriptRelease(frame + (holdFrames > 0 ? holdFrames : 1), button);
}

void ScriptKey(int frame, int dikCode, int down)
{
    if (Step* s = AddStep(STEP_KEY, frame)) {
        s->a = dikCode;
        s->b = down;
    }
}

void ScriptKeyTap(int frame, int dikCode, int holdFrames)
{
    ScriptKey(frame, dikCode, 1);
    ScriptKey(frame + (holdFrames > 0 ? holdFrames : 1), dikCode, 0);
}

void ScriptCloseWindow(int frame) { AddStep(STEP_CLOSE, frame); }

void ScriptScreenshot(int frame, const char* pngPath)
{
    // The path must fit in 256 bytes with its terminator: a length of 255 is accepted, 256 is
    // counted as a failure and adds no step.
    if (!pngPath || strlen(pngPath) >= sizeof steps[0].path) {
        failedSteps++;
        return;
    }
    if (Step* s = AddStep(STEP_SHOT, frame)) strcpy(s->path, pngPath);
}

void ScriptCall(int frame, void (*fn)(int, void*), void* user)
{
    // A null callback is dropped without counting as a failure.
    if (!fn) return;
    if (Step* s = AddStep(STEP_CALL, frame)) {
        s->fn = fn;
        s->user = user;
    }
}

void ScriptEveryFrame(void (*fn)(int, void*), void* user)
{
    everyFrame = fn;
    everyFrameUser = user;
}

// A limit of zero or less takes the default. Frame 0's input is applied here because no
// PresentFrame comes before frame 0.
void ScriptInstall(int limit)
{
    frameLimit = limit > 0 ? limit : SCRIPT_DEFAULT_FRAME_LIMIT;
    heldButtons = 0;
    TestDriveSetFrameHook(FrameHook, nullptr);
    ApplyInput(0);
}

int ScriptFailedSteps() { return failedSteps; }

const char* HarnessOutputPath(const char* fileName)
{
    // The static buffer is overwritten on each call, so a caller that needs two paths at once must
    // copy the first.
    static char path[1024];
    const char* folder = getenv("NERISA_TEST_OUTPUT");
    char fallback[768];
    if (!folder || !*folder) {
        snprintf(fallback, sizeof fallback, "%s/../test-output", NERISA_RUN_DIR);
        folder = fallback;
    }
    // The result of mkdir is ignored, so a folder that already exists is simply used.
    mkdir(folder, 0755);
    snprintf(path, sizeof path, "%s/%s", folder, fileName ? fileName : "");
    return path;
}
