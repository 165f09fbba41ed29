// Shared state and helpers of the SDL platform layer (not part of the game's contract;
// the layer's own tests and benchmarks include it).
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "../draw.h"
#include "../sound.h"
#include "../testdrive.h"

enum { SCREEN_WIDTH = 800, SCREEN_HEIGHT = 600 };
enum { MAX_PICTURES = 4096, MAX_SOUNDS = 512, MAX_SOUND_VOICES = 8 };
enum { MIX_RATE = 44100, MIX_FRAMES_PER_TICK = MIX_RATE / 60 };  // 735 sample frames per presented frame
enum { MAX_PICTURE_SIDE = 16384, MAX_PICTURE_PIXELS = 64 * 1024 * 1024 };
enum { MAX_LOADED_FILE_BYTES = 512 * 1024 * 1024 };

// --- life of the layer (sdl_window.cpp)
int PlatformStarted();  // 1 between a successful InitLibrary and EndLibrary
int UsableCores();      // the processors this process may run on (sdl_prefetch.cpp), at least 1

// The letterbox of the 800 x 600 screen inside an area of areaW x areaH: scale kept, bars at the sides
// or at the top and bottom.
struct ScreenViewport {
    int x, y, w, h;
};
ScreenViewport ComputeViewport(int areaW, int areaH);
// A window position (in the window's own coordinates) mapped back to the 800 x 600 screen;
// 1 when it lies on the picture, 0 over the bars beside it or outside the window.
int MapWindowToScreen(int windowW, int windowH, int wx, int wy, int* sx, int* sy);
// One mouse event of a window of windowW x windowH into the input state: the position, and the
// button (an SDL button number) pressed or released. A press off the picture is dropped.
enum { MOUSE_MOVED, MOUSE_PRESSED, MOUSE_RELEASED };
void ApplyMouseEvent(int windowW, int windowH, int wx, int wy, int sdlButton, int change);
int DikFromSdlScancode(int scancode);  // 0 for keys the game cannot name

// --- the X server beneath the window (sdl_x11.cpp); -1 where the window is not on X
struct SDL_Window;
struct WindowRect {
    int x, y, w, h;
};
// No manager (a bare server), one that follows the desktop conventions (acts on full-screen
// requests, names its frame's size and the work area), and one that follows none of them.
enum { X11_NO_MANAGER, X11_MANAGER_WITH_CONVENTIONS, X11_MANAGER_WITHOUT_CONVENTIONS };
int X11WindowManager(SDL_Window* window);
int X11WindowSize(SDL_Window* window, int* width, int* height);  // the size the server gives the window; 0 ok
// The window's own area and the frame around it (the same where none), in root coordinates, while
// it is shown; 0 ok.
struct X11Frame {
    WindowRect client, outer;
};
int X11WindowFrame(SDL_Window* window, X11Frame* frame);
int X11WorkArea(SDL_Window* window, WindowRect* area);  // the screen beside the panels, where named; 0 ok
// The rectangle moved the least to lie whole inside the area; centred on an axis where it is larger.
WindowRect FitRectInArea(WindowRect r, WindowRect area);
// A move (and a resize where place has a size) asked of the server, or of the manager if it frames
// the window.
void X11PlaceWindow(SDL_Window* window, WindowRect place);
// Override-redirect on or off, the window placed at place: on, no manager frames it or moves it and
// it takes the keyboard itself; off, the manager frames it again at place.
int X11SetUnmanaged(SDL_Window* window, int on, WindowRect place);
void X11TakeFocus(SDL_Window* window);  // the keyboard to the window, which is raised
void X11SetTitle(SDL_Window* window, const char* utf8);  // WM_NAME and WM_ICON_NAME as the X conventions say

// --- scaling (sdl_scale.cpp)
// The 800 x 600 screen (0xFFRRGGBB) into 32-bit pixels of dstW x dstH, rows dstPitchPixels apart:
// bilinear into ComputeViewport's letterbox, the bars black, an exact copy at 800 x 600. -1 for a bad area.
int ScaleScreenInto(const uint32_t* screen, uint32_t* dst, int dstW, int dstH, int dstPitchPixels);
int ScaleAreaUsable(int areaW, int areaH, int pitchPixels);  // 1 when the scaler can fill such an area
// A rectangle [x0, x1) x [y0, y1), of the screen or of a letterbox.
struct ScaleRectArea {
    int x0, y0, x1, y1;
};
// The letterbox pixels of an area whose filter taps read a pixel of the screen rectangle
// [x0, x1) x [y0, y1), in letterbox coordinates (empty: all 0).
ScaleRectArea ScaleReach(int areaW, int areaH, int x0, int y0, int x1, int y1);
// Letterbox rectangles of an area scaled again, each pixel exactly as ScaleScreenInto makes it;
// many pixels are scaled in row bands on a few threads. Rectangles may overlap.
void ScaleRects(const uint32_t* screen, uint32_t* dst, int areaW, int areaH, int pitchPixels,
                const ScaleRectArea* rects, int count);
void ScaleWorkersEnd();  // EndLibrary: the banding threads end (they start again when needed)

// --- presenting (sdl_present.cpp)
enum { MAX_PRESENT_RECTS = 128 };
// The screen into window pixels that hold the last frame presented here, scaled as
// ScaleScreenInto does: only the pixels whose filter taps read a changed screen pixel are scaled
// again. Their rectangles (window coordinates) go to rects; 0 when nothing changed. The whole
// window (bars too, one rectangle) when full is set, on the first call, after PresentForget and
// when the size changes. -1 for a bad area.
// sameScreen: the caller knows the screen equals the last one given (nothing is compared).
int PresentScreenChanges(const uint32_t* screen, uint32_t* dst, int dstW, int dstH, int dstPitchPixels, int full,
                         int sameScreen, WindowRect* rects);
void PresentForget();  // the window's pixels are lost: the next present makes them whole

// --- trace (sdl_window.cpp)
// A fresh entry of the given kind with frame and draw state filled in, or null while tracing is off.
// Only the game's thread records.
TraceEntry* TraceBegin(int kind);
void TraceSetText(TraceEntry* entry, const char* text);
void TraceResetAll();

// The 128-bit XXH3 digest and the length of the bytes a picture or sound was decoded from; valid 0
// for none. Bytes changed by accident match another digest with odds of about 2^-128.
struct SourceDigest {
    uint64_t hash[2];
    uint64_t size;
    int valid;
};
void DigestBytes(const uint8_t* data, size_t size, SourceDigest* out);
int SameSource(const SourceDigest& a, const SourceDigest& b);  // 1 when both are valid and equal

// --- drawing (sdl_draw.cpp)
struct Picture {
    int width, height;
    uint32_t* pixels;  // 0xAARRGGBB, straight alpha, rows of width pixels
    int opaque;        // every alpha is 255
    SourceDigest source;  // the file bytes it was decoded from (not valid for made pictures)
};
extern uint32_t backBuffer[SCREEN_WIDTH * SCREEN_HEIGHT];  // 0xFFRRGGBB
struct DrawState {
    int bright[3];
    int blendMode, blendParam;
};
extern DrawState drawState;
void DrawStart();     // neutral state, black back buffer, no pictures
// The game's draws are kept until the back buffer is needed. DrawCarryOut draws what this frame
// has kept so far (before the back buffer is read); DrawFinishFrame ends the frame at the present:
// its draws are carried out unless they repeat the last carried-out frame exactly, and it returns
// 0 when the back buffer is the same as at the previous DrawFinishFrame.
void DrawCarryOut();
int DrawFinishFrame();
void DrawShutdown();  // frees every picture
const Picture* FindPicture(ImageHandle image);
ImageHandle AdoptPicture(Picture picture);  // takes ownership of the pixels; -1 when the table is full
int DetachPicture(ImageHandle image, Picture* out);  // takes a picture out of the table, pixels kept; -1 for none
void FreePictureData(Picture* picture);
// One source pixel (straight alpha) through brightness, blend mode and opacity onto the back buffer.
// Exposed so the arithmetic can be checked against hand-computed values.
uint32_t BlendPixel(uint32_t dst, uint32_t src, const DrawState& state);
// A coverage mask (one byte per pixel) in one colour onto the back buffer, clipped to the screen
// and to the rectangle [clipX0, clipX1) x [clipY0, clipY1).
void BlendMask(int x, int y, const uint8_t* mask, int w, int h, int pitch, uint32_t rgb, int clipX0, int clipY0,
               int clipX1, int clipY1);

// --- pictures from files (sdl_picture_file.cpp)
// Reads a whole file through the file-access table; the block is malloc'ed. 0 ok, -1 failure.
int ReadWholeFile(const char* path, uint8_t** data, size_t* size);
// The same into a block that is reused from read to read, grown with realloc when a file needs it.
int ReadWholeFileInto(const char* path, uint8_t** block, size_t* capacity, size_t* size);
// Decodes PNG or JPEG bytes (told apart by their signatures); 0 ok, -1 damaged or unsupported.
int DecodePicture(const uint8_t* data, size_t size, Picture* out);
void TraceImageLoad(const char* path, int flags, ImageHandle result);

// --- decoding ahead and kept decodes (sdl_prefetch.cpp)
void DecodeCacheStart();     // InitLibrary: nothing kept, the decode count at 0
void DecodeCacheShutdown();  // EndLibrary: unfinished decodes waited for, everything kept freed, workers ended
int WritePng(const char* path, const uint32_t* pixels, int width, int height);

// --- text (sdl_text.cpp)
int TextStart(int size);  // opens the default font at this pixel size; -1 without a font (texts then draw nothing)
void TextShutdown();
void TextSetSize(int size);
int TextSize();
// Shift-JIS (code page 932) to UTF-8; unmappable characters become U+FFFD. Returns the UTF-8 length.
int SjisToUtf8(const char* sjis, char* out, size_t outSize);
int MeasureSjisText(const char* sjis, int size);  // width in pixels: size / 2 per single byte, size per double byte
void DrawSjisText(int x, int y, const char* sjis, uint32_t rgb);
int TextGlyphCacheCount();  // glyphs now held in the cache (for tests)

// --- sound (sdl_sound.cpp)
// useDevice 0: no audio device; the mixer clock advances only through SoundAdvanceFrames.
void SoundStart(int useDevice);
void SoundShutdown();
int SoundUsesVirtualClock();
void SoundAdvanceFrames(int sampleFrames);  // mixes into a scratch buffer and moves every voice on
// Mixes the next frames into out (interleaved stereo) and moves every voice on, as the device does.
void SoundMix(int16_t* out, int sampleFrames);
// A sound from stereo 16-bit PCM at MIX_RATE (copied); -1 on failure.
SoundHandle CreateSoundFromPcm(const int16_t* pcm, uint32_t sampleFrames, int bufferCount);
// The same, taking ownership of malloc'ed PCM (freed on failure).
SoundHandle AdoptDecodedSound(int16_t* pcm, uint32_t sampleFrames, int bufferCount);
void TraceSoundLoad(const char* path, int bufferCount, int unused, SoundHandle result);
// Decodes MP3 or Ogg Vorbis bytes to stereo 16-bit PCM at MIX_RATE; malloc'ed; 0 ok, -1 failure.
int DecodeSound(const uint8_t* data, size_t size, int16_t** pcm, uint32_t* sampleFrames);
int AttenuationFromVolume(int volume);  // 0..255 (clamped) -> hundredths of a dB, 0 down to -10000
int SoundVoicePosition(SoundHandle sound, int voice);  // sample frame of a playing buffer, -1 when it is stopped
uint32_t SoundLength(SoundHandle sound);                // sample frames, 0 for an invalid handle
