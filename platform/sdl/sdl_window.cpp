// The life of the platform: the window and its scaling, frame pacing, window events and the
// input state kept from them, the test drive and the trace of platform calls.
#include <stdio.h>
#include <string.h>
#include <errno.h>
#include <sys/prctl.h>
#include <time.h>
#include <SDL.h>
#include <vector>
#include "../file.h"
#include "../input.h"
#include "../window.h"
#include "sdl_internal.h"

namespace {
// Settings recorded before the window exists (and kept for the next start).
struct Settings {
    char caption[512];
    int runWhileInactive;
    int textureSplitting;
    int windowed;
    int cursorVisible;
    int fontSize;
};
const Settings DEFAULT_SETTINGS = {"", 0, 1, 0, 1, 20};
Settings settings = DEFAULT_SETTINGS;

int started;
int testDrive;
int failNextInit;
SDL_Window* window;
// Frames go to the window's own pixels (windowSurface) through our scaler; SDL's renderer is
// only the fallback when the window has no such surface.
int windowSurface;
SDL_Renderer* renderer;
SDL_Texture* screenTexture;
std::vector<uint32_t> staging;  // the scaled frame, for a window surface that is not 32-bit RGB
// The surface the last frame went to; a new one, or an event that may have spoilt the window's
// pixels (an expose, a resize, a mode switch), has the next frame sent whole.
SDL_Surface* presentedSurface;
void* presentedPixels;
int windowDamaged;
// Full screen made here rather than by SDL. On an X server without a window manager nobody acts on
// SDL's full-screen request, so the window itself is placed over the whole display; a manager that
// follows none of the desktop conventions would frame that window, so there it is also left
// unmanaged (override-redirect) and takes the keyboard itself.
enum { FULL_BY_MANAGER, FULL_PLACED, FULL_UNMANAGED };
int ownFullScreen;
int windowedW = SCREEN_WIDTH, windowedH = SCREEN_HEIGHT;  // the window's size to come back to
// Where the window and its frame were at the last switch to full screen: a window comes back there.
X11Frame frameBefore;
int frameBeforeKnown;
// After a switch to a window its frame is brought where it was (or kept where the manager put it),
// whole inside the work area. Managers differ in what a move places (the frame's corner, as the X
// conventions say, or the window's own): a place that came out wrong is asked again, corrected by
// what it missed, once the frame has stood still for a few frames.
struct Placing {
    int frames, tries, wantKnown, steady;
    WindowRect want;  // the frame
    int askX, askY, lastX, lastY;
};
Placing placing;
// After a switch or a size event SDL's idea of the window's size may run ahead of the server's
// (a window manager answers a full-screen request later): until the two agree nothing is
// presented, so the window keeps its last whole frame instead of a frame scaled for another size.
int sizeUnsure;
int unsureFrames;
// For a while after a switch a late answer to an earlier request is undone: in a window, one the
// size of the whole display (the player did not make it so) is given its windowed size again; in a
// full screen made here, a window moved off the display is placed over it again.
int windowWatchFrames;
const int MIN_WINDOW_W = SCREEN_WIDTH / 4, MIN_WINDOW_H = SCREEN_HEIGHT / 4;
const int UNSURE_REASK_FRAMES = 60, UNSURE_ADOPT_FRAMES = 180, WINDOW_WATCH_FRAMES = 120;
const int PLACE_WATCH_FRAMES = 240, PLACE_STEADY_FRAMES = 6, PLACE_TRIES = 3;
char savedCurrentDir[MAX_PATH];
int windowClosed;
int closeRequested;
int presentedFrames;
void (*frameHook)(int, void*);
void* frameHookUser;

int mouseX, mouseY, mouseButtons;
unsigned char keyDown[256];
// Presses seen since the last pump: a tap that goes down and up between two frames still
// reads as held for one frame, so the game's held-state input never misses it.
int mouseTapped;
unsigned char keyTapped[256];

const int64_t FRAME_NS = 1000000000LL / 60;
int64_t pacingStart, pacingFrames;

std::vector<TraceEntry> traceEntries;
int traceOn;
const size_t MAX_TRACE_ENTRIES = 1u << 18;

int64_t NowNs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (int64_t)t.tv_sec * 1000000000LL + t.tv_nsec;
}

void ResetInput()
{
    mouseX = mouseY = mouseButtons = mouseTapped = 0;
    memset(keyDown, 0, sizeof keyDown);
    memset(keyTapped, 0, sizeof keyTapped);
}

void ApplyCaption()
{
    if (!window) return;
    char utf8[1024];
    SjisToUtf8(settings.caption, utf8, sizeof utf8);
    SDL_SetWindowTitle(window, utf8);
    X11SetTitle(window, utf8);
}

void MouseFromWindow(int wx, int wy, int sdlButton, int change)
{
    int w = SCREEN_WIDTH, h = SCREEN_HEIGHT;
    if (window) SDL_GetWindowSize(window, &w, &h);
    ApplyMouseEvent(w, h, wx, wy, sdlButton, change);
}

void HandleEvent(const SDL_Event& ev)
{
    if (ev.type == SDL_QUIT) {
        windowClosed = 1;
        return;
    }
    if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE) {
        windowClosed = 1;
        return;
    }
    if (testDrive) return;  // in test drive the script alone moves the input
    switch (ev.type) {
    case SDL_MOUSEMOTION: MouseFromWindow(ev.motion.x, ev.motion.y, 0, MOUSE_MOVED); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // An unmanaged window that lost the keyboard takes it back when clicked.
        if (ev.type == SDL_MOUSEBUTTONDOWN && ownFullScreen == FULL_UNMANAGED &&
            !(SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS))
            X11TakeFocus(window);
        MouseFromWindow(ev.button.x, ev.button.y, ev.button.button,
                        ev.type == SDL_MOUSEBUTTONDOWN ? MOUSE_PRESSED : MOUSE_RELEASED);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int dik = DikFromSdlScancode(ev.key.keysym.scancode);
        if (dik > 0) {
            keyDown[dik] = ev.type == SDL_KEYDOWN;
            if (ev.type == SDL_KEYDOWN) keyTapped[dik] = 1;
        }
        break;
    }
    case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            ev.window.event == SDL_WINDOWEVENT_SHOWN || ev.window.event == SDL_WINDOWEVENT_RESTORED) {
            windowDamaged = 1;
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) sizeUnsure = 1;
        } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Releases that happen elsewhere never reach us: nothing stays held.
            memset(keyDown, 0, sizeof keyDown);
            memset(keyTapped, 0, sizeof keyTapped);
            mouseButtons = mouseTapped = 0;
        } else if (ev.window.event == SDL_WINDOWEVENT_LEAVE && window) {
            // The cursor goes on outside the window, as the desktop sees it.
            int gx, gy, wx, wy;
            SDL_GetGlobalMouseState(&gx, &gy);
            SDL_GetWindowPosition(window, &wx, &wy);
            MouseFromWindow(gx - wx, gy - wy, 0, MOUSE_MOVED);
        }
        break;
    default: break;
    }
}

void HoldFrame()
{
    int64_t now = NowNs();
    pacingFrames++;
    int64_t deadline = pacingStart + pacingFrames * 1000000000LL / 60;
    if (pacingStart == 0 || now > deadline + 4 * FRAME_NS) {
        // First frame, or far behind (a long load): count from now on. A shorter stall (the
        // scheduler, a slow present) is made up over the next frames, keeping 60 frames a second.
        pacingStart = now;
        pacingFrames = 0;
        return;
    }
    // Sleep to the deadline itself: an absolute wake does not drift with the time it takes to fall
    // asleep, and with a timer slack of a microsecond it comes late by tens of microseconds at most,
    // so no spinning is needed to hold the intervals.
    timespec t = {(time_t)(deadline / 1000000000LL), (long)(deadline % 1000000000LL)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

void DestroyWindow()
{
    if (screenTexture) SDL_DestroyTexture(screenTexture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    screenTexture = nullptr;
    renderer = nullptr;
    window = nullptr;
    windowSurface = 0;
    std::vector<uint32_t>().swap(staging);
    presentedSurface = nullptr;
    presentedPixels = nullptr;
    ownFullScreen = FULL_BY_MANAGER;
    frameBeforeKnown = 0;
    placing = Placing();
    sizeUnsure = 0;
    unsureFrames = 0;
    windowWatchFrames = 0;
    PresentForget();
}

int IsXrgb(const SDL_PixelFormat* f)
{
    return f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000u && f->Gmask == 0x0000FF00u && f->Bmask == 0x000000FFu;
}

// SDL's renderer and one streaming texture for the screen: the path when the window has no surface.
int StartRenderer()
{
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer) {
        screenTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                          SCREEN_WIDTH, SCREEN_HEIGHT);
        if (screenTexture) SDL_SetTextureBlendMode(screenTexture, SDL_BLENDMODE_NONE);
    }
    return screenTexture ? 0 : -1;
}

void PresentWithRenderer()
{
    int w = SCREEN_WIDTH, h = SCREEN_HEIGHT;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    ScreenViewport v = ComputeViewport(w, h);
    SDL_Rect dest = {v.x, v.y, v.w, v.h};
    SDL_UpdateTexture(screenTexture, nullptr, backBuffer, SCREEN_WIDTH * 4);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, screenTexture, nullptr, &dest);
    SDL_RenderPresent(renderer);
}

// The bounds of the display the window is on; 0 ok.
int WindowDisplayBounds(SDL_Rect* b)
{
    int index = SDL_GetWindowDisplayIndex(window);
    return SDL_GetDisplayBounds(index < 0 ? 0 : index, b);
}

}  // namespace

static int FitSpan(int at, int size, int start, int length)
{
    if (size > length) return start + (length - size) / 2;
    if (at < start) return start;
    return at + size > start + length ? start + length - size : at;
}

WindowRect FitRectInArea(WindowRect r, WindowRect area)
{
    r.x = FitSpan(r.x, r.w, area.x, area.w);
    r.y = FitSpan(r.y, r.h, area.y, area.h);
    return r;
}

namespace {
// The display's bounds cut to the work area beside the panels, where the manager names one.
WindowRect UsableArea()
{
    SDL_Rect b;
    if (WindowDisplayBounds(&b) != 0) b = {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    WindowRect area = {b.x, b.y, b.w, b.h}, work;
    if (X11WorkArea(window, &work) == 0) {
        int x0 = work.x > b.x ? work.x : b.x, y0 = work.y > b.y ? work.y : b.y;
        int x1 = work.x + work.w < b.x + b.w ? work.x + work.w : b.x + b.w;
        int y1 = work.y + work.h < b.y + b.h ? work.y + work.h : b.y + b.h;
        if (x1 - x0 >= MIN_WINDOW_W && y1 - y0 >= MIN_WINDOW_H) area = {x0, y0, x1 - x0, y1 - y0};
    }
    return area;
}

// The window over the whole display it is on, without borders: full screen made here.
void PlaceOverDisplay(int manager)
{
    SDL_Rect b;
    if (WindowDisplayBounds(&b) != 0) return;
    if ((manager == X11_MANAGER_WITHOUT_CONVENTIONS || manager == X11_MANAGER_WITH_CONVENTIONS) &&
        ownFullScreen != FULL_UNMANAGED) {
        // A manager would frame even a borderless window: no manager sees this one.
        X11SetUnmanaged(window, 1, {b.x, b.y, b.w, b.h});
        ownFullScreen = FULL_UNMANAGED;
        return;
    }
    if (ownFullScreen != FULL_UNMANAGED) ownFullScreen = FULL_PLACED;
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, b.x, b.y);
    SDL_SetWindowSize(window, b.w, b.h);
}

// The frame's place for a window coming back: where it was, or where the manager put it, moved
// into the usable area (centred where it does not fit).
void PlacingStart(int wantKnown, WindowRect want)
{
    placing = Placing();
    placing.frames = PLACE_WATCH_FRAMES;
    placing.wantKnown = wantKnown;
    if (!wantKnown) return;
    placing.want = FitRectInArea(want, UsableArea());
    placing.askX = placing.want.x;
    placing.askY = placing.want.y;
    placing.lastX = placing.lastY = -100000;
}

void WatchPlace()
{
    if (placing.frames <= 0) return;
    placing.frames--;
    X11Frame f;
    SDL_Rect b;
    if (!settings.windowed || X11WindowFrame(window, &f) != 0 || WindowDisplayBounds(&b) != 0 ||
        (f.client.w == b.w && f.client.h == b.h && (b.w > windowedW || b.h > windowedH)))
        return;  // not shown yet, or still the size of full screen
    if (f.outer.x != placing.lastX || f.outer.y != placing.lastY) {
        placing.lastX = f.outer.x;
        placing.lastY = f.outer.y;
        placing.steady = 0;
        return;
    }
    if (++placing.steady < PLACE_STEADY_FRAMES) return;
    placing.steady = 0;
    if (!placing.wantKnown) {
        placing.wantKnown = 1;
        placing.want = FitRectInArea(f.outer, UsableArea());
        placing.askX = f.outer.x;
        placing.askY = f.outer.y;
    }
    int missX = placing.want.x - f.outer.x, missY = placing.want.y - f.outer.y;
    if ((missX == 0 && missY == 0) || placing.tries >= PLACE_TRIES) {
        placing.frames = 0;
        return;
    }
    placing.tries++;
    placing.askX += missX;
    placing.askY += missY;
    X11PlaceWindow(window, {placing.askX, placing.askY, 0, 0});
}

// Puts the started window into the recorded mode: full screen through the window manager where one
// follows the desktop conventions, else made here; a window at its last size and place, with its
// minimum.
void ApplyWindowMode()
{
    if (settings.windowed) {
        int was = ownFullScreen;
        ownFullScreen = FULL_BY_MANAGER;
        WindowRect want = {0, 0, windowedW, windowedH};
        if (frameBeforeKnown) {
            const X11Frame& f = frameBefore;
            want = {f.outer.x, f.outer.y, windowedW + f.outer.w - f.client.w, windowedH + f.outer.h - f.client.h};
        }
        PlacingStart(frameBeforeKnown, want);
        if (was == FULL_UNMANAGED) {
            // Placed and sized by the server alone: SDL's own requests would put the window where SDL
            // last saw it, over the display's corner.
            if (!frameBeforeKnown) {
                SDL_Rect b;
                if (WindowDisplayBounds(&b) == 0)
                    placing.askX = b.x + (b.w - windowedW) / 2, placing.askY = b.y + (b.h - windowedH) / 2;
            }
            X11SetUnmanaged(window, 0, {placing.askX, placing.askY, windowedW, windowedH});
        } else {
            if (was == FULL_PLACED)
                SDL_SetWindowBordered(window, SDL_TRUE);
            else
                SDL_SetWindowFullscreen(window, 0);
            // A window that started in full screen has no minimum yet for the window manager.
            SDL_SetWindowMinimumSize(window, MIN_WINDOW_W, MIN_WINDOW_H);
            int w = 0, h = 0;
            SDL_GetWindowSize(window, &w, &h);
            // SDL forgets the windowed size of a window made in full screen.
            if (w != windowedW || h != windowedH) {
                SDL_SetWindowSize(window, windowedW, windowedH);
                if (!frameBeforeKnown) SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
            }
            // Asked last, after SDL's own move to where the window's inside was.
            if (frameBeforeKnown) X11PlaceWindow(window, {placing.askX, placing.askY, 0, 0});
        }
    } else {
        int w, h;
        X11Frame f;
        if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) && ownFullScreen == FULL_BY_MANAGER &&
            X11WindowSize(window, &w, &h) == 0 && w >= MIN_WINDOW_W && h >= MIN_WINDOW_H) {
            windowedW = w;
            windowedH = h;
            if (X11WindowFrame(window, &f) == 0) {
                frameBefore = f;
                frameBeforeKnown = 1;
            }
        }
        placing.frames = 0;
        int manager = X11WindowManager(window);
        if ((manager == X11_MANAGER_WITH_CONVENTIONS || manager < 0) && ownFullScreen == FULL_BY_MANAGER)
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        else
            PlaceOverDisplay(manager);
    }
    windowDamaged = 1;
    sizeUnsure = 1;
    unsureFrames = 0;
    windowWatchFrames = WINDOW_WATCH_FRAMES;
}

// In the first frames after a switch, a late answer to an earlier request is undone. A full screen
// made here is placed over the display again when something moved it (twm answers requests SDL made
// while the window was still in its care, after it has left it). A window that the server shows over
// the whole display is given its windowed size again.
void WatchNewMode()
{
    WatchPlace();
    if (windowWatchFrames <= 0) return;
    windowWatchFrames--;
    SDL_Rect b;
    int w, h;
    if (WindowDisplayBounds(&b) != 0) return;
    X11Frame f;
    if (!settings.windowed && ownFullScreen != FULL_BY_MANAGER && X11WindowFrame(window, &f) == 0 &&
        (f.client.x != b.x || f.client.y != b.y || f.client.w != b.w || f.client.h != b.h)) {
        X11PlaceWindow(window, {b.x, b.y, b.w, b.h});
        sizeUnsure = 1;
        windowDamaged = 1;
    }
    if (!settings.windowed || X11WindowSize(window, &w, &h) != 0 || w != b.w || h != b.h ||
        (w == windowedW && h == windowedH))
        return;
    fprintf(stderr, "The window was left at %dx%d after the switch to a window: asked for %dx%d again\n", w, h,
            windowedW, windowedH);
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowSize(window, windowedW, windowedH);
    if (placing.wantKnown) {
        X11PlaceWindow(window, {placing.askX, placing.askY, 0, 0});
        placing.frames = PLACE_WATCH_FRAMES;
    } else {
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    sizeUnsure = 1;
    windowDamaged = 1;
}

// 1 while the server has not yet given the window the size SDL made its surface for. A request that
// has gone unanswered for a second is made again; after three the server's size is taken as it is.
int WindowSizePending(const SDL_Surface* surface)
{
    if (!sizeUnsure) return 0;
    int w, h;
    if (X11WindowSize(window, &w, &h) != 0 || (w == surface->w && h == surface->h)) {
        sizeUnsure = 0;
        unsureFrames = 0;
        return 0;
    }
    unsureFrames++;
    if (unsureFrames == UNSURE_REASK_FRAMES) {
        ApplyWindowMode();
        unsureFrames = UNSURE_REASK_FRAMES;
    } else if (unsureFrames >= UNSURE_ADOPT_FRAMES) {
        if (!settings.windowed && ownFullScreen == FULL_BY_MANAGER) {
            // The window manager ignores full-screen requests: full screen is made here.
            SDL_SetWindowFullscreen(window, 0);
            PlaceOverDisplay(X11WindowManager(window));
        } else {
            SDL_SetWindowSize(window, w, h);
        }
        unsureFrames = 0;
    }
    return 1;
}

// The back buffer into the window's surface: only what changed since the last frame is scaled
// and sent, and a frame with no change sends nothing, yet every frame ends in one update call.
void PresentToWindowSurface(int sameScreen)
{
    WatchNewMode();
    SDL_Surface* surface = SDL_GetWindowSurface(window);  // made again after a resize or mode switch
    if (!surface) {
        // The surface could not be made again (after a mode switch): go on through the renderer.
        fprintf(stderr, "The window surface is gone (%s): drawing through SDL's renderer\n", SDL_GetError());
        windowSurface = 0;
        if (StartRenderer() == 0) PresentWithRenderer();
        return;
    }
    if (surface->w <= 0 || surface->h <= 0 || WindowSizePending(surface)) {
        windowDamaged = 1;  // this frame never reached the window: the next one goes whole
        return;
    }
    int full = windowDamaged || surface != presentedSurface || surface->pixels != presentedPixels;
    windowDamaged = 0;
    presentedSurface = surface;
    presentedPixels = surface->pixels;
    WindowRect rects[MAX_PRESENT_RECTS];
    int count;
    if (IsXrgb(surface->format)) {
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
            windowDamaged = 1;
            return;
        }
        count = PresentScreenChanges(backBuffer, (uint32_t*)surface->pixels, surface->w, surface->h,
                                     surface->pitch / 4, full, sameScreen, rects);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    } else {
        // The scaled frame is kept in staging and its changed rectangles converted into the surface.
        size_t pixels = (size_t)surface->w * surface->h;
        if (staging.size() != pixels) full = 1;
        staging.resize(pixels);
        count = PresentScreenChanges(backBuffer, staging.data(), surface->w, surface->h, surface->w, full, sameScreen,
                                     rects);
        SDL_Surface* from = count > 0 ? SDL_CreateRGBSurfaceWithFormatFrom(staging.data(), surface->w, surface->h, 32,
                                                                           surface->w * 4, SDL_PIXELFORMAT_XRGB8888)
                                      : nullptr;
        if (from) {
            SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
            for (int i = 0; i < count; i++) {
                SDL_Rect r = {rects[i].x, rects[i].y, rects[i].w, rects[i].h};
                SDL_BlitSurface(from, &r, surface, &r);
            }
            SDL_FreeSurface(from);
        }
    }
    SDL_Rect sdlRects[MAX_PRESENT_RECTS];
    if (count < 0) count = 0;
    for (int i = 0; i < count; i++) sdlRects[i] = {rects[i].x, rects[i].y, rects[i].w, rects[i].h};
    SDL_UpdateWindowSurfaceRects(window, sdlRects, count);
}

}  // namespace

int PlatformStarted() { return started; }

ScreenViewport ComputeViewport(int areaW, int areaH)
{
    ScreenViewport v = {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    if (areaW <= 0 || areaH <= 0) return v;
    if ((long long)areaW * SCREEN_HEIGHT > (long long)areaH * SCREEN_WIDTH) {
        v.h = areaH;
        v.w = (int)(((long long)areaH * SCREEN_WIDTH + SCREEN_HEIGHT / 2) / SCREEN_HEIGHT);
    } else {
        v.w = areaW;
        v.h = (int)(((long long)areaW * SCREEN_HEIGHT + SCREEN_WIDTH / 2) / SCREEN_WIDTH);
    }
    if (v.w < 1) v.w = 1;
    if (v.h < 1) v.h = 1;
    v.x = (areaW - v.w) / 2;
    v.y = (areaH - v.h) / 2;
    return v;
}

static int FloorDiv(long long a, long long b) { return (int)(a >= 0 ? a / b : -((-a + b - 1) / b)); }

int MapWindowToScreen(int windowW, int windowH, int wx, int wy, int* sx, int* sy)
{
    ScreenViewport v = ComputeViewport(windowW, windowH);
    *sx = FloorDiv((long long)(wx - v.x) * SCREEN_WIDTH, v.w);
    *sy = FloorDiv((long long)(wy - v.y) * SCREEN_HEIGHT, v.h);
    return *sx >= 0 && *sx < SCREEN_WIDTH && *sy >= 0 && *sy < SCREEN_HEIGHT;
}

static int ButtonBit(int sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return MouseLeft;
    case SDL_BUTTON_RIGHT: return MouseRight;
    case SDL_BUTTON_MIDDLE: return MouseMiddle;
    default: return 0;
    }
}

void ApplyMouseEvent(int windowW, int windowH, int wx, int wy, int sdlButton, int change)
{
    int onPicture = MapWindowToScreen(windowW, windowH, wx, wy, &mouseX, &mouseY);
    int bit = ButtonBit(sdlButton);
    if (change == MOUSE_PRESSED && onPicture) {
        mouseButtons |= bit;
        mouseTapped |= bit;
    } else if (change == MOUSE_RELEASED) {
        // A press on the bars beside the picture (or outside the window) is no click: it never
        // reaches the game. A button pressed on the picture is released wherever it comes up.
        mouseButtons &= ~bit;
    }
}

int DikFromSdlScancode(int scancode)
{
    static const char QWERTY_ROW[] = "QWERTYUIOP", HOME_ROW[] = "ASDFGHJKL", BOTTOM_ROW[] = "ZXCVBNM";
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        char letter = (char)('A' + scancode - SDL_SCANCODE_A);
        if (const char* p = strchr(QWERTY_ROW, letter)) return 0x10 + (int)(p - QWERTY_ROW);
        if (const char* p = strchr(HOME_ROW, letter)) return 0x1E + (int)(p - HOME_ROW);
        if (const char* p = strchr(BOTTOM_ROW, letter)) return 0x2C + (int)(p - BOTTOM_ROW);
    }
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) return 0x02 + scancode - SDL_SCANCODE_1;
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) return 0x3B + scancode - SDL_SCANCODE_F1;
    static const int PAIRS[][2] = {
        {SDL_SCANCODE_ESCAPE, 0x01},     {SDL_SCANCODE_MINUS, 0x0C},        {SDL_SCANCODE_EQUALS, 0x0D},
        {SDL_SCANCODE_BACKSPACE, 0x0E},  {SDL_SCANCODE_TAB, 0x0F},          {SDL_SCANCODE_LEFTBRACKET, 0x1A},
        {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C},     {SDL_SCANCODE_LCTRL, 0x1D},
        {SDL_SCANCODE_SEMICOLON, 0x27},  {SDL_SCANCODE_APOSTROPHE, 0x28},   {SDL_SCANCODE_GRAVE, 0x29},
        {SDL_SCANCODE_LSHIFT, 0x2A},     {SDL_SCANCODE_BACKSLASH, 0x2B},    {SDL_SCANCODE_COMMA, 0x33},
        {SDL_SCANCODE_PERIOD, 0x34},     {SDL_SCANCODE_SLASH, 0x35},        {SDL_SCANCODE_RSHIFT, 0x36},
        {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38},        {SDL_SCANCODE_SPACE, 0x39},
        {SDL_SCANCODE_CAPSLOCK, 0x3A},   {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_SCROLLLOCK, 0x46},
        {SDL_SCANCODE_KP_7, 0x47},       {SDL_SCANCODE_KP_8, 0x48},         {SDL_SCANCODE_KP_9, 0x49},
        {SDL_SCANCODE_KP_MINUS, 0x4A},   {SDL_SCANCODE_KP_4, 0x4B},         {SDL_SCANCODE_KP_5, 0x4C},
        {SDL_SCANCODE_KP_6, 0x4D},       {SDL_SCANCODE_KP_PLUS, 0x4E},      {SDL_SCANCODE_KP_1, 0x4F},
        {SDL_SCANCODE_KP_2, 0x50},       {SDL_SCANCODE_KP_3, 0x51},         {SDL_SCANCODE_KP_0, 0x52},
        {SDL_SCANCODE_KP_PERIOD, 0x53},  {SDL_SCANCODE_F11, 0x57},          {SDL_SCANCODE_F12, 0x58},
        {SDL_SCANCODE_KP_ENTER, 0x9C},   {SDL_SCANCODE_RCTRL, 0x9D},        {SDL_SCANCODE_KP_DIVIDE, 0xB5},
        {SDL_SCANCODE_PRINTSCREEN, 0xB7}, {SDL_SCANCODE_RALT, 0xB8},        {SDL_SCANCODE_PAUSE, 0xC5},
        {SDL_SCANCODE_HOME, 0xC7},       {SDL_SCANCODE_UP, 0xC8},           {SDL_SCANCODE_PAGEUP, 0xC9},
        {SDL_SCANCODE_LEFT, 0xCB},       {SDL_SCANCODE_RIGHT, 0xCD},        {SDL_SCANCODE_END, 0xCF},
        {SDL_SCANCODE_DOWN, 0xD0},       {SDL_SCANCODE_PAGEDOWN, 0xD1},     {SDL_SCANCODE_INSERT, 0xD2},
        {SDL_SCANCODE_DELETE, 0xD3},     {SDL_SCANCODE_LGUI, 0xDB},         {SDL_SCANCODE_RGUI, 0xDC},
        {SDL_SCANCODE_APPLICATION, 0xDD},
    };
    for (auto& p : PAIRS) {
        if (p[0] == scancode) return p[1];
    }
    return 0;
}

// --- settings recorded before the start

int SetWindowCaption(const char* sjisCaption)
{
    if (!sjisCaption) return -1;
    snprintf(settings.caption, sizeof settings.caption, "%s", sjisCaption);
    ApplyCaption();
    return 0;
}

int SetRunWhileInactive(int on)
{
    settings.runWhileInactive = on != 0;
    return 0;
}

int SetTextureSplitting(int on)
{
    settings.textureSplitting = on != 0;
    return 0;
}

int SetScreenMode(int width, int height, int bits, int hz)
{
    // The logical screen is always 800 x 600; the window scales it.
    return width == SCREEN_WIDTH && height == SCREEN_HEIGHT ? 0 : -1;
}

int ChangeWindowMode(int windowed)
{
    windowed = windowed != 0;
    if (windowed == settings.windowed) return 0;
    settings.windowed = windowed;
    windowDamaged = 1;
    if (window && testDrive)
        return SDL_SetWindowFullscreen(window, windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0 ? 0 : -1;
    if (window) ApplyWindowMode();
    return 0;
}

int SetDrawTarget(int target) { return target == BackBuffer ? 0 : -1; }

int SetMouseCursorVisible(int visible)
{
    settings.cursorVisible = visible != 0;
    if (started) SDL_ShowCursor(settings.cursorVisible ? SDL_ENABLE : SDL_DISABLE);
    return 0;
}

int SetDefaultFontSize(int size)
{
    if (size <= 0) return -1;
    settings.fontSize = size;
    if (started) TextSetSize(size);
    return 0;
}

// --- life

int InitLibrary()
{
    if (failNextInit) {
        failNextInit = 0;
        return -1;
    }
    if (started) return 0;
    InitArchiveModule();
    InstallFileAccessTable(nullptr);
    savedCurrentDir[0] = 0;
    FileAccessGetCurrentDir(savedCurrentDir);

    if (testDrive) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    } else {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The window's pixels in plain memory: SDL would otherwise back them with an OpenGL texture,
    // which loads a whole GL stack (about 100 MB without a GPU) to show one scaled picture.
    // The player's environment (SDL_FRAMEBUFFER_ACCELERATION=1) still overrides this.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        fprintf(stderr, "Cannot start the display: %s\n", SDL_GetError());
        return -1;
    }
    // Made hidden and shown once in its mode: whether full screen is SDL's or ours depends on the
    // server beneath the window.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
    if (testDrive && !settings.windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    windowedW = SCREEN_WIDTH;
    windowedH = SCREEN_HEIGHT;
    window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, SCREEN_WIDTH, SCREEN_HEIGHT, flags);
    if (window && !testDrive) {
        SDL_SetWindowMinimumSize(window, MIN_WINDOW_W, MIN_WINDOW_H);
        ApplyWindowMode();
        SDL_ShowWindow(window);
        if (ownFullScreen == FULL_UNMANAGED) X11TakeFocus(window);
        // No vsync: PresentFrame paces the frames itself, whatever the display's refresh.
        windowSurface = SDL_GetWindowSurface(window) != nullptr;
        if (!windowSurface) {
            fprintf(stderr, "No window surface (%s): drawing through SDL's renderer\n", SDL_GetError());
            StartRenderer();
        }
    }
    if (!window || (!testDrive && !windowSurface && !screenTexture)) {
        fprintf(stderr, "Cannot open the window: %s\n", SDL_GetError());
        DestroyWindow();
        SDL_Quit();
        return -1;
    }
    ApplyCaption();
    SDL_ShowCursor(settings.cursorVisible ? SDL_ENABLE : SDL_DISABLE);

    started = 1;
    DrawStart();
    DecodeCacheStart();
    if (TextStart(settings.fontSize) != 0) fprintf(stderr, "No Japanese gothic font found: texts stay blank\n");
    SoundStart(!testDrive);
    if (!testDrive) ResetInput();
    windowClosed = 0;
    presentedFrames = 0;
    // The frame limiter's sleeps end within a few microseconds of their time, not the default 50.
    if (!testDrive) prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    pacingStart = 0;
    pacingFrames = 0;
    return 0;
}

int EndLibrary()
{
    if (!started) return -1;
    DecodeCacheShutdown();
    ScaleWorkersEnd();
    SoundShutdown();
    TextShutdown();
    DrawShutdown();
    DestroyWindow();
    SDL_Quit();
    started = 0;
    FileAccessSetCurrentDir(savedCurrentDir);
    EndArchiveModule();
    return 0;
}

int PresentFrame()
{
    if (!started) return -1;
    int changed = DrawFinishFrame();
    if (windowSurface)
        PresentToWindowSurface(!changed);
    else if (renderer && screenTexture)
        PresentWithRenderer();
    if (SoundUsesVirtualClock()) SoundAdvanceFrames(MIX_FRAMES_PER_TICK);
    if (TraceEntry* e = TraceBegin(TRACE_PRESENT)) e->result = 0;
    presentedFrames++;
    if (!testDrive) HoldFrame();
    if (frameHook) frameHook(presentedFrames, frameHookUser);
    return 0;
}

int PumpWindowMessages()
{
    if (!started) return -1;
    SDL_Event ev;
    mouseTapped = 0;
    memset(keyTapped, 0, sizeof keyTapped);
    while (SDL_PollEvent(&ev)) HandleEvent(ev);
    if (!testDrive && !settings.runWhileInactive) {
        // Paused while another window has the focus.
        while (!windowClosed && !(SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS)) {
            if (SDL_WaitEventTimeout(&ev, 100)) HandleEvent(ev);
        }
        pacingStart = 0;
    }
    if (testDrive && closeRequested) windowClosed = 1;
    return windowClosed ? 1 : 0;
}

// --- input

int GetMousePosition(int* x, int* y)
{
    if (x) *x = mouseX;
    if (y) *y = mouseY;
    return 0;
}

int GetMouseButtons() { return mouseButtons | mouseTapped; }

int IsKeyDown(int dikCode) { return dikCode > 0 && dikCode < 256 && (keyDown[dikCode] || keyTapped[dikCode]) ? 1 : 0; }

// --- test drive

void TestDriveEnable(int on)
{
    if (started) EndLibrary();  // a test that stopped half way leaves the next one a clean start
    testDrive = on != 0;
    settings = DEFAULT_SETTINGS;
    failNextInit = 0;
    closeRequested = 0;
    frameHook = nullptr;
    frameHookUser = nullptr;
    ResetInput();
    traceOn = 0;
    traceEntries.clear();
}

int TestDriveEnabled() { return testDrive; }
void TestDriveFailInit(int fail) { failNextInit = fail != 0; }

void TestDriveSetFrameHook(void (*hook)(int, void*), void* user)
{
    frameHook = hook;
    frameHookUser = user;
}

int TestDrivePresentedFrames() { return presentedFrames; }

void TestDriveSetMouse(int x, int y)
{
    mouseX = x;
    mouseY = y;
}

void TestDriveSetButtons(int mask) { mouseButtons = mask & (MouseLeft | MouseRight | MouseMiddle); }

void TestDriveSetKey(int dikCode, int down)
{
    if (dikCode > 0 && dikCode < 256) keyDown[dikCode] = down != 0;
}

void TestDriveCloseWindow() { closeRequested = 1; }

int TestDriveScreenshot(const char* pngPath)
{
    if (!pngPath) return -1;
    DrawCarryOut();
    return WritePng(pngPath, backBuffer, SCREEN_WIDTH, SCREEN_HEIGHT);
}

unsigned int TestDrivePixel(int x, int y)
{
    if (x < 0 || y < 0 || x >= SCREEN_WIDTH || y >= SCREEN_HEIGHT) return 0;
    DrawCarryOut();
    return backBuffer[y * SCREEN_WIDTH + x] & 0xFFFFFFu;
}

// --- trace

TraceEntry* TraceBegin(int kind)
{
    if (!traceOn || traceEntries.size() >= MAX_TRACE_ENTRIES) return nullptr;
    traceEntries.emplace_back();
    TraceEntry* e = &traceEntries.back();
    memset(e, 0, sizeof *e);
    e->kind = kind;
    e->frame = presentedFrames;
    e->brightness[0] = drawState.bright[0];
    e->brightness[1] = drawState.bright[1];
    e->brightness[2] = drawState.bright[2];
    e->blendMode = drawState.blendMode;
    e->blendParam = drawState.blendParam;
    return e;
}

void TraceSetText(TraceEntry* entry, const char* text)
{
    if (entry && text) snprintf(entry->text, sizeof entry->text, "%s", text);
}

void TraceResetAll()
{
    traceOn = 0;
    traceEntries.clear();
}

void TraceEnable(int on) { traceOn = on != 0; }
void TraceClear() { traceEntries.clear(); }
int TraceCount() { return (int)traceEntries.size(); }

const TraceEntry* TraceAt(int index)
{
    if (index < 0 || index >= (int)traceEntries.size()) return nullptr;
    return &traceEntries[(size_t)index];
}
