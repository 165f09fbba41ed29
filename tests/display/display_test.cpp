// What a player's X server really shows: the real game (real pacing, SDL's X11 driver) on an Xvfb
// of its own, without a window manager (a kiosk, or Xvfb alone) and with one: openbox and jwm,
// which follow the desktop conventions (jwm with a panel), and twm, which follows none of them. At
// the start, after window / full-screen switches both ways and after a resize, the server's pixels
// under the game's window must be the game's frame scaled to the window, with its letterbox. In
// full screen the window is the whole screen with nothing framing it, and has the keyboard; in a
// window the minimum size holds, and the window's frame comes back to the same place after every
// round trip, whole inside the screen and clear of panels. The title reads right in WM_NAME.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "game/entry.h"
#include "game/state.h"
#include "platform/input.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/testdrive.h"
#include "../harness/game_run.h"

namespace {

const int SETTINGS_ITEM_X = 684, SETTINGS_ITEM_Y = 435;  // the title's settings item
const int WINDOW_MODE_X = 430, WINDOW_MODE_Y = 70;       // the settings screen's window-mode control
const int SWITCHES = 10;
const int SETTLE_FRAMES = 20;     // frames the window must keep its size before a look
const int SWITCH_LIMIT = 240;     // a switch that has not settled after 4 s is lost
const int MIN_W = 200, MIN_H = 150;

bool HaveProgram(const char* name)
{
    std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return system(command.c_str()) == 0;
}

struct Manager {
    const char* name;         // in the test's name
    const char* program;      // null for a bare server
    const char* command[5];   // how it starts
    bool followsConventions;  // names a check window on the root
    bool keepsMinimum;        // refuses a resize below the window's minimum size hints
};
const Manager BARE = {"BareServer", nullptr, {}, false, false};
const Manager OPENBOX = {"Openbox", "openbox", {"openbox", "--sm-disable"}, true, true};
const Manager JWM = {"Jwm", "jwm", {"jwm"}, true, true};
const Manager TWM = {"Twm", "twm", {"twm"}, false, false};
// Tried where they are installed (deps.sh does not install them). xfwm4 needs its settings service.
const Manager XFWM4 = {"Xfwm4", "xfwm4", {"dbus-run-session", "--", "xfwm4", "--compositor=off"}, true, true};
const Manager ICEWM = {"Icewm", "icewm", {"icewm"}, true, false};
const Manager FLUXBOX = {"Fluxbox", "fluxbox", {"fluxbox"}, true, false};
const Manager METACITY = {"Metacity", "metacity", {"metacity"}, true, true};
const Manager I3 = {"I3", "i3", {"i3", "-c", "/dev/null"}, true, true};  // tiles the window; no first-start dialog

// X errors on the test's own connection (a frame that goes while it is looked at) are noted, not
// fatal.
int xErrors;
int NoteXError(Display*, XErrorEvent*)
{
    xErrors++;
    return 0;
}

// An X server of its own for one test, and a window manager on it when asked.
class XServer {
public:
    bool Start(int width, int height, const Manager& manager)
    {
        // A display number no other server holds (tests run side by side); one taken between the
        // look and the start makes the server quit, and the next number is tried.
        char screen[32];
        snprintf(screen, sizeof screen, "%dx%dx24", width, height);
        for (int n = 100 + getpid() % 300; n < 1000 && !display; n++) {
            char lock[64];
            snprintf(lock, sizeof lock, "/tmp/.X%d-lock", n);
            if (access(lock, F_OK) == 0) continue;
            name = ":" + std::to_string(n);
            server = fork();
            if (server == 0) {
                int null = open("/dev/null", O_WRONLY);
                dup2(null, 1);
                dup2(null, 2);
                execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", screen, "-nolisten", "tcp", (char*)nullptr);
                _exit(127);
            }
            for (int i = 0; i < 500 && !display && server > 0; i++) {
                usleep(10000);
                if (waitpid(server, nullptr, WNOHANG) == server)
                    server = -1;
                else
                    display = XOpenDisplay(name.c_str());
            }
            if (!display && server > 0) {
                kill(server, SIGTERM);
                waitpid(server, nullptr, 0);
                server = -1;
            }
        }
        if (!display) return false;
        if (manager.program) {
            wm = fork();
            if (wm == 0) {
                setpgid(0, 0);  // ended with everything it starts
                setenv("DISPLAY", name.c_str(), 1);
                int null = open("/dev/null", O_WRONLY);
                dup2(null, 1);
                dup2(null, 2);
                execvp(manager.command[0], (char* const*)manager.command);
                _exit(127);
            }
            // A manager that follows the conventions names its check window on the root early in its
            // start; any manager is ready once it has framed a window of ours (a window mapped before
            // that may stay unmapped for good).
            Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
            for (int i = 0; i < 500 && manager.followsConventions && !RootHas(check); i++) usleep(10000);
            if ((manager.followsConventions && !RootHas(check)) || !ManagerFramesWindows()) return false;
        }
        return true;
    }
    // Maps small windows until the manager frames one. One mapped while it is still starting is
    // never framed nor mapped (that would hang SDL, which waits for its window to be mapped).
    bool ManagerFramesWindows()
    {
        Window root = DefaultRootWindow(display);
        bool framed = false;
        for (int attempt = 0; attempt < 50 && !framed; attempt++) {
            Window probe = XCreateSimpleWindow(display, root, 0, 0, 16, 16, 0, 0, 0);
            // A place of its own, or twm would ask the player to place it.
            XSizeHints hints;
            memset(&hints, 0, sizeof hints);
            hints.flags = USPosition | USSize;
            hints.width = hints.height = 16;
            XSetWMNormalHints(display, probe, &hints);
            XMapWindow(display, probe);
            for (int i = 0; i < 20 && !framed; i++) {
                Window rootBack, parent, *children = nullptr;
                unsigned count = 0;
                XSync(display, False);
                if (XQueryTree(display, probe, &rootBack, &parent, &children, &count)) framed = parent != root;
                if (children) XFree(children);
                if (!framed) usleep(10000);
            }
            XDestroyWindow(display, probe);
            XSync(display, False);
        }
        return framed;
    }
    ~XServer()
    {
        if (display) XCloseDisplay(display);
        if (wm > 0) {
            // Some managers linger over their own children (fluxbox over a message it shows).
            kill(-wm, SIGTERM);
            for (int i = 0; i < 100 && waitpid(wm, nullptr, WNOHANG) == 0; i++) usleep(10000);
            kill(-wm, SIGKILL);
            waitpid(wm, nullptr, 0);
        }
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }
    bool RootHas(Atom property)
    {
        int count = 0;
        Atom* list = XListProperties(display, DefaultRootWindow(display), &count);
        bool found = false;
        for (int i = 0; i < count; i++) found = found || list[i] == property;
        if (list) XFree(list);
        return found;
    }
    std::string name;
    Display* display = nullptr;
    pid_t server = -1, wm = -1;
};

SDL_Window* GameWindow()
{
    for (Uint32 id = 1; id < 64; id++)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
}

Window XWindowOf(SDL_Window* w)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return w && SDL_GetWindowWMInfo(w, &info) && info.subsystem == SDL_SYSWM_X11 ? info.info.x11.window : 0;
}

struct Look {
    std::string when;
    bool fullScreen;
};

struct Drive {
    XServer* x;
    const Manager* manager;
    int screenW, screenH;
    int frameX = 0, frameY = 0;  // the window's frame at the first look in a window
    bool frameSeen = false;
    int stage = 0;  // 0 boot, 1 title, 2 settings: switching, 3 resize, 4 done
    int stageFrames = 0;
    int switches = 0;
    int stableFrames = 0, lastW = -1, lastH = -1;
    int lastWindowMode = -1;
    bool looked = false;
    std::vector<std::string> faults;
    std::vector<std::string> done;
};

// The left button held over (x, y) for two frames from the given frame of the stage.
void Click(int framesInStage, int from, int x, int y)
{
    TestDriveSetMouse(x, y);
    TestDriveSetButtons(framesInStage >= from && framesInStage < from + 2 ? MouseLeft : 0);
}

// The window's real place and size on the server.
bool Geometry(Display* d, Window w, int* x, int* y, int* width, int* height)
{
    XWindowAttributes a;
    if (!w || !XGetWindowAttributes(d, w, &a)) return false;
    Window child;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, x, y, &child);
    *width = a.width;
    *height = a.height;
    return true;
}

// The window's ancestor that is a child of the root: the manager's frame, or the window itself.
bool TopLevel(Display* d, Window w, int* x, int* y, int* width, int* height)
{
    XSync(d, False);
    xErrors = 0;
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(NoteXError);
    XWindowAttributes a;
    bool found = false;
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d, w, &root, &parent, &children, &count)) break;
        if (children) XFree(children);
        if (parent == root) {
            found = XGetWindowAttributes(d, w, &a);
            break;
        }
        w = parent;
    }
    XSync(d, False);
    XSetErrorHandler(previous);
    if (!found || xErrors) return false;
    *x = a.x;
    *y = a.y;
    *width = a.width + 2 * a.border_width;
    *height = a.height + 2 * a.border_width;
    return true;
}

// The frame the player sees: the window and what the manager says it draws around it, else the
// manager's frame window (which may hold borders no one sees).
bool SeenFrame(Display* d, Window w, int* x, int* y, int* width, int* height)
{
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    long e[4] = {0, 0, 0, 0};
    bool named = XGetWindowProperty(d, w, XInternAtom(d, "_NET_FRAME_EXTENTS", False), 0, 4, False, AnyPropertyType,
                                    &type, &format, &count, &after, &data) == Success &&
                 format == 32 && count == 4;
    if (named)
        for (int i = 0; i < 4; i++) e[i] = ((long*)data)[i];
    if (data) XFree(data);
    if (!named) return TopLevel(d, w, x, y, width, height);
    if (!Geometry(d, w, x, y, width, height)) return false;
    *x -= (int)e[0];
    *y -= (int)e[2];
    *width += (int)(e[0] + e[1]);
    *height += (int)(e[2] + e[3]);
    return true;
}

// The screen beside the panels, where the manager names it.
void WorkArea(Display* d, int screenW, int screenH, int box[4])
{
    box[0] = box[1] = 0;
    box[2] = screenW;
    box[3] = screenH;
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_WORKAREA", False), 0, 4, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        format == 32 && count == 4)
        for (int i = 0; i < 4; i++) box[i] = (int)((long*)data)[i];
    if (data) XFree(data);
}

// The window's WM_NAME as text, whatever its type.
std::string WmName(Display* d, Window w)
{
    XTextProperty text;
    std::string name = "(none)";
    if (!XGetWMName(d, w, &text)) return name;
    char** list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(d, &text, &list, &count) == Success && count > 0) name = list[0];
    if (list) XFreeStringList(list);
    XFree(text.value);
    return name;
}

// What a window manager does around the window: in full screen nothing frames it and it has the
// keyboard; in a window its frame keeps its place over round trips, inside the work area.
void LookAtFrame(Drive* d, Window w, bool fullScreen, const std::string& when)
{
    Display* dpy = d->x->display;
    int fx, fy, fw, fh;
    char text[256];
    if (!TopLevel(dpy, w, &fx, &fy, &fw, &fh)) {
        d->faults.push_back(when + ": the window's frame cannot be found");
        return;
    }
    if (fullScreen) {
        if (fx != 0 || fy != 0 || fw != d->screenW || fh != d->screenH) {
            snprintf(text, sizeof text, "%s: full screen, but the window's top level is %dx%d+%d+%d", when.c_str(), fw,
                     fh, fx, fy);
            d->faults.push_back(text);
        }
        Window focus = 0;
        int revert;
        XGetInputFocus(dpy, &focus, &revert);
        // On a bare server the keyboard goes where the pointer is, which is the game's window.
        if (focus != w && !(d->manager->program == nullptr && focus == PointerRoot))
            d->faults.push_back(when + ": full screen, but the keyboard goes elsewhere");
        return;
    }
    if (!SeenFrame(dpy, w, &fx, &fy, &fw, &fh)) {
        d->faults.push_back(when + ": the window's frame cannot be found");
        return;
    }
    int area[4];
    WorkArea(dpy, d->screenW, d->screenH, area);
    if (fx < area[0] || fy < area[1] || fx + fw > area[0] + area[2] || fy + fh > area[1] + area[3]) {
        snprintf(text, sizeof text, "%s: the window's frame %dx%d+%d+%d is not inside the work area %dx%d+%d+%d",
                 when.c_str(), fw, fh, fx, fy, area[2], area[3], area[0], area[1]);
        d->faults.push_back(text);
    }
    printf("%s: the window's frame is %dx%d+%d+%d\n", when.c_str(), fw, fh, fx, fy);
    if (!d->frameSeen) {
        d->frameSeen = true;
        d->frameX = fx;
        d->frameY = fy;
    } else if (abs(fx - d->frameX) > 2 || abs(fy - d->frameY) > 2) {
        snprintf(text, sizeof text, "%s: the window's frame is at %d,%d, at the first look in a window at %d,%d",
                 when.c_str(), fx, fy, d->frameX, d->frameY);
        d->faults.push_back(text);
    }
}

// The server's pixels under the window against the frame just presented, scaled to the window.
void LookAtScreen(Drive* d, const std::string& when)
{
    Display* dpy = d->x->display;
    SDL_Window* game = GameWindow();
    Window w = XWindowOf(game);
    int x, y, width, height;
    XSync(dpy, False);
    if (!Geometry(dpy, w, &x, &y, &width, &height)) {
        d->faults.push_back(when + ": no game window on the server");
        return;
    }
    bool fullScreen = windowMode == 0;
    char text[256];
    LookAtFrame(d, w, fullScreen, when);
    if (d->done.empty()) {
        const char* title = SDL_GetWindowTitle(game);
        if (WmName(dpy, w) != title) d->faults.push_back(when + ": WM_NAME reads \"" + WmName(dpy, w) + "\", not \"" + title + "\"");
    }
    if (fullScreen && (x != 0 || y != 0 || width != d->screenW || height != d->screenH)) {
        snprintf(text, sizeof text, "%s: full screen, but the window is %dx%d+%d+%d on a %dx%d screen", when.c_str(),
                 width, height, x, y, d->screenW, d->screenH);
        d->faults.push_back(text);
        return;
    }
    // Only what lies on the screen can be seen.
    int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    int x1 = x + width > d->screenW ? d->screenW : x + width, y1 = y + height > d->screenH ? d->screenH : y + height;
    if (x1 <= x0 || y1 <= y0) {
        d->faults.push_back(when + ": the window is off the screen");
        return;
    }
    XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), x0, y0, x1 - x0, y1 - y0, AllPlanes, ZPixmap);
    if (!image) {
        d->faults.push_back(when + ": the screen cannot be read");
        return;
    }
    std::vector<uint32_t> expected((size_t)width * height);
    DrawCarryOut();
    ScaleScreenInto(backBuffer, expected.data(), width, height, width);
    long wrong = 0;
    int firstX = -1, firstY = -1;
    for (int sy = y0; sy < y1; sy++) {
        for (int sx = x0; sx < x1; sx++) {
            uint32_t shown = (uint32_t)XGetPixel(image, sx - x0, sy - y0) & 0xFFFFFFu;
            uint32_t want = expected[(size_t)(sy - y) * width + (sx - x)] & 0xFFFFFFu;
            if (shown != want && wrong++ == 0) {
                firstX = sx - x;
                firstY = sy - y;
            }
        }
    }
    XDestroyImage(image);
    if (wrong) {
        snprintf(text, sizeof text, "%s: %ld of %dx%d window pixels differ from the scaled frame (first at %d,%d)",
                 when.c_str(), wrong, width, height, firstX, firstY);
        d->faults.push_back(text);
    }
    if (!fullScreen) {
        // The window manager is told the minimum, and a smaller window is refused.
        XSizeHints hints;
        long supplied = 0;
        memset(&hints, 0, sizeof hints);
        XGetWMNormalHints(dpy, w, &hints, &supplied);
        if (!(hints.flags & PMinSize) || hints.min_width != MIN_W || hints.min_height != MIN_H) {
            snprintf(text, sizeof text, "%s: the window's minimum size is %s%dx%d", when.c_str(),
                     hints.flags & PMinSize ? "" : "not set, ", hints.min_width, hints.min_height);
            d->faults.push_back(text);
        }
    }
    d->done.push_back(when);
}

// The window has kept the size the server gives it, the size the game scales into, for a while.
bool Settled(Drive* d)
{
    SDL_Window* game = GameWindow();
    int w = -1, h = -1, sw = -2, sh = -2;
    X11WindowSize(game, &w, &h);
    if (SDL_Surface* s = game ? SDL_GetWindowSurface(game) : nullptr) {
        sw = s->w;
        sh = s->h;
    }
    bool fullScreenSize = w == d->screenW && h == d->screenH;
    bool sizeFitsMode = windowMode ? !fullScreenSize || (d->screenW <= 800 && d->screenH <= 600) : fullScreenSize;
    if (w == d->lastW && h == d->lastH && w == sw && h == sh && sizeFitsMode)
        d->stableFrames++;
    else
        d->stableFrames = 0;
    d->lastW = w;
    d->lastH = h;
    return d->stableFrames >= SETTLE_FRAMES;
}

void OnFrame(int presented, void* user)
{
    Drive* d = static_cast<Drive*>(user);
    d->stageFrames++;
    char when[64];
    switch (d->stage) {
    case 0:
        if (scenePhase[SCENE_TITLE][PHASE_RUN] && d->stageFrames > 60 && Settled(d)) {
            LookAtScreen(d, "the title at the start");
            d->stage = 1;
            d->stageFrames = 0;
        } else if (d->stageFrames > 1200) {
            d->faults.push_back("the title never settled at the start");
            d->stage = 4;
        }
        break;
    case 1:
        Click(d->stageFrames, 10, SETTINGS_ITEM_X, SETTINGS_ITEM_Y);
        if (scenePhase[SCENE_SETTINGS][PHASE_RUN] && d->stageFrames > 40) {
            d->stage = 2;
            d->stageFrames = 0;
            d->lastWindowMode = windowMode;
            d->looked = true;
        }
        break;
    case 2:
        if (d->looked) {
            Click(d->stageFrames, 5, WINDOW_MODE_X, WINDOW_MODE_Y);
            if (windowMode != d->lastWindowMode) {
                d->lastWindowMode = windowMode;
                d->looked = false;
                d->stageFrames = 0;
                d->stableFrames = 0;
            } else if (d->stageFrames > 120) {
                d->faults.push_back("the window-mode control did not answer");
                d->stage = 4;
            }
        } else if (Settled(d)) {
            snprintf(when, sizeof when, "after switch %d (to %s)", d->switches + 1, windowMode ? "a window" : "full screen");
            printf("switch %d to %s: the window took its size %d frames after the switch\n", d->switches + 1,
                   windowMode ? "a window" : "full screen", d->stageFrames - SETTLE_FRAMES);
            LookAtScreen(d, when);
            d->looked = true;
            d->stageFrames = 0;
            if (++d->switches == SWITCHES) d->stage = 3;
        } else if (d->stageFrames > SWITCH_LIMIT) {
            snprintf(when, sizeof when, "switch %d (to %s) never reached the window", d->switches + 1,
                     windowMode ? "a window" : "full screen");
            d->faults.push_back(when);
            d->stage = 4;
        }
        break;
    case 3:
        // One more switch to a window, then the player resizes it, first below its minimum.
        if (d->stageFrames < 5) {
            Click(d->stageFrames, 1, WINDOW_MODE_X, WINDOW_MODE_Y);
        } else if (d->stageFrames == 60 && windowMode == 1) {
            Window w = XWindowOf(GameWindow());
            XResizeWindow(d->x->display, w, 100, 60);
            XSync(d->x->display, False);
        } else if (d->stageFrames == 90 && windowMode == 1) {
            int w = 0, h = 0;
            X11WindowSize(GameWindow(), &w, &h);
            if (d->manager->keepsMinimum && (w < MIN_W || h < MIN_H)) {
                snprintf(when, sizeof when, "the window was made %dx%d, below its minimum", w, h);
                d->faults.push_back(when);
            }
            XResizeWindow(d->x->display, XWindowOf(GameWindow()), 640, 400);
            XSync(d->x->display, False);
            d->stableFrames = 0;
        } else if (d->stageFrames > 90 && windowMode == 1 && Settled(d)) {
            LookAtScreen(d, "after a resize of the window");
            d->stage = 4;
        } else if (d->stageFrames > 90 + SWITCH_LIMIT) {
            d->faults.push_back(windowMode ? "the resize never settled" : "the last switch to a window was lost");
            d->stage = 4;
        }
        break;
    default:
        TestDriveSetKey(DIK_ESCAPE, 1);
        break;
    }
}

struct Case {
    int width, height;
    const Manager* manager;
};

class DisplayTest : public ::testing::TestWithParam<Case> {};

TEST_P(DisplayTest, TheServerShowsTheScaledFrame)
{
    const Case& c = GetParam();
    if (!HaveProgram("Xvfb") || (c.manager->program && !HaveProgram(c.manager->program)))
        GTEST_SKIP() << "Xvfb or " << c.manager->program << " is not installed";
    if (!GameDataAvailable()) GTEST_SKIP() << "the game's data folder has not been built";
    XServer x;
    ASSERT_TRUE(x.Start(c.width, c.height, *c.manager)) << "cannot start the X server";
    std::string folder = MakeGameFolder(true);
    {
        ScopedWorkingFolder here(folder);
        setenv("DISPLAY", x.name.c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Drive drive;
        drive.x = &x;
        drive.manager = c.manager;
        drive.screenW = c.width;
        drive.screenH = c.height;
        ResetGameState();
        TestDriveEnable(0);
        TestDriveSetFrameHook(OnFrame, &drive);
        WinMain(nullptr, nullptr, nullptr, 0);
        TestDriveSetFrameHook(nullptr, nullptr);
        for (const std::string& f : drive.faults) ADD_FAILURE() << f;
        EXPECT_EQ(2u + SWITCHES, drive.done.size()) << "looks taken";
    }
    RemoveGameFolder(folder);
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_" + info.param.manager->name;
}

void PrintTo(const Case& c, std::ostream* out) { *out << c.width << "x" << c.height << " " << c.manager->name; }

INSTANTIATE_TEST_SUITE_P(Screens, DisplayTest,
                         ::testing::Values(Case{1024, 768, &BARE}, Case{1920, 1080, &BARE}, Case{3840, 2160, &BARE},
                                           Case{1024, 768, &OPENBOX}, Case{1920, 1080, &OPENBOX},
                                           Case{3840, 2160, &OPENBOX}, Case{1024, 768, &TWM}, Case{1920, 1080, &TWM},
                                           Case{1024, 768, &JWM}, Case{1920, 1080, &JWM}, Case{1024, 768, &XFWM4},
                                           Case{1024, 768, &ICEWM}, Case{1024, 768, &FLUXBOX},
                                           Case{1024, 768, &METACITY}, Case{1024, 768, &I3}),
                         CaseName);

}  // namespace
