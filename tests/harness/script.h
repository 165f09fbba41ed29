// Frame-by-frame input scripts for the test drive (platform/testdrive.h).
//
// Frames are counted from 0, the first pass of the game's loop. A step "at frame N" is in force
// for the pass that starts after N frames have been presented, so the game sees it when it reads
// its input in frame N (steps of frame 0 apply at ScriptInstall, before the first pass and before
// the game's first PumpWindowMessages). Screenshots and calls "at frame N" run right after frame
// N has been presented, so they see what that frame drew.
// Input steps of frame N are applied inside the PresentFrame that ends frame N - 1, so the tail of
// that frame (its PumpWindowMessages and Escape test) already sees a close or an Escape of frame N.
#pragma once
#include <stddef.h>

enum { SCRIPT_MAX_STEPS = 4096, SCRIPT_DEFAULT_FRAME_LIMIT = 100000 };

void ScriptReset();                                 // no steps; buttons and keys up, mouse at (0, 0)
void ScriptMouse(int frame, int x, int y);          // the mouse moves to (x, y) in screen coordinates
void ScriptButtons(int frame, int mask);            // exactly these buttons are held from then on
void ScriptPress(int frame, int button, int x, int y);  // moves to (x, y), then presses the button
void ScriptRelease(int frame, int button);
void ScriptClick(int frame, int x, int y, int holdFrames = 1, int button = 1);  // pressed at frame, up at frame + holdFrames
void ScriptKey(int frame, int dikCode, int down);
void ScriptKeyTap(int frame, int dikCode, int holdFrames = 1);
void ScriptCloseWindow(int frame);                  // the game's PumpWindowMessages after that frame reports a close
void ScriptScreenshot(int frame, const char* pngPath);
void ScriptCall(int frame, void (*fn)(int frame, void* user), void* user);  // after frame was presented
void ScriptEveryFrame(void (*fn)(int frame, void* user), void* user);       // after every presented frame

// Applies the frame-0 steps and hooks PresentFrame for the rest. Call after TestDriveEnable(1) and
// before the game starts. The window is closed at frameLimit whatever the script says, so a game
// that never ends cannot hang a test.
void ScriptInstall(int frameLimit = SCRIPT_DEFAULT_FRAME_LIMIT);
int ScriptFailedSteps();  // steps lost because the script was full, or screenshots that failed

// A file name inside the folder where tests leave their screenshots (created on demand):
// $NERISA_TEST_OUTPUT when set, else <build>/test-output.
const char* HarnessOutputPath(const char* fileName);
