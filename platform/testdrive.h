// Test drive: runs the game's own frame loop headless and deterministically for tests.
// Enabled before InitLibrary: SDL's dummy video driver with the software renderer and the
// dummy audio driver, no real-time waits in PresentFrame, and a virtual sound clock that
// advances exactly 1/60 s per presented frame. Input comes only from the script below.
#pragma once

void TestDriveEnable(int on);                        // before InitLibrary; also resets script, trace and failure switches
int TestDriveEnabled();
void TestDriveFailInit(int fail);                    // 1: the next InitLibrary returns -1
void TestDriveSetFrameHook(void (*hook)(int presentedFrame, void* user), void* user);  // called at the end of each PresentFrame
int TestDrivePresentedFrames();                      // frames presented since InitLibrary
void TestDriveSetMouse(int x, int y);                // screen coordinates seen by GetMousePosition from now on
void TestDriveSetButtons(int mask);                  // MouseLeft | MouseRight | MouseMiddle held from now on
void TestDriveSetKey(int dikCode, int down);         // a key held or released from now on
void TestDriveCloseWindow();                         // the next PumpWindowMessages reports a closed window
int TestDriveScreenshot(const char* pngPath);        // the back buffer as drawn so far, 800 x 600, as a PNG; 0 ok
unsigned int TestDrivePixel(int x, int y);           // 0xRRGGBB of the back buffer (or of the last presented frame after PresentFrame)

// Trace of platform calls made while tracing is on.
enum TraceKind {
    TRACE_CLEAR, TRACE_DRAW_ROTATED, TRACE_DRAW_STRETCHED, TRACE_DRAW_PART, TRACE_DRAW_RECT,
    TRACE_DRAW_TEXT, TRACE_BLEND, TRACE_BRIGHTNESS, TRACE_CREATE_IMAGE, TRACE_CAPTURE,
    TRACE_LOAD_IMAGE, TRACE_RELEASE_IMAGE, TRACE_LOAD_SOUND, TRACE_SOUND_VOLUME,
    TRACE_PLAY_SOUND, TRACE_STOP_SOUND, TRACE_FILE_OPEN, TRACE_PRESENT
};
struct TraceEntry {
    int kind;              // TraceKind
    int frame;             // presented frames before this call
    int args[8];           // integer arguments in call order (handles, coordinates, play type...)
    double scale;          // DrawRotatedImage's scale
    char text[256];        // text drawn (Shift-JIS) or path opened/loaded
    int result;            // what the call returned
    int brightness[3];     // draw state at the time of a draw call
    int blendMode, blendParam;
};
void TraceEnable(int on);
void TraceClear();
int TraceCount();
const TraceEntry* TraceAt(int index);
