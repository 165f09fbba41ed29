// The X server beneath an SDL window: whether a window manager runs, and the size the server
// really gives the window. SDL keeps its own idea of a window's size, which on a bare X server
// (no window manager to act on a full-screen request) is not what the server shows.
#include <string.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include "sdl_internal.h"

namespace {
int badWindowSeen;

int NoteXError(Display*, XErrorEvent* e)
{
    badWindowSeen = 1;
    return 0;
}

// The window a property of type WINDOW names, or 0.
Window WindowProperty(Display* d, Window w, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window named = 0;
    if (XGetWindowProperty(d, w, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data)
        named = (Window)((unsigned long*)data)[0];
    if (data) XFree(data);
    return named;
}

int WindowOnX(SDL_Window* window, Display** d, Window* w)
{
    if (!window) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    *d = info.info.x11.display;
    *w = info.info.x11.window;
    return *d != nullptr;
}
}  // namespace

int X11HasWindowManager(SDL_Window* window)
{
    Display* d;
    Window w;
    if (!WindowOnX(window, &d, &w)) return -1;
    // A window manager that follows the desktop conventions names a check window on the root, and
    // that window names itself. A stale name (the manager has gone) points to no window at all.
    Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Window named = WindowProperty(d, DefaultRootWindow(d), check);
    if (!named) return 0;
    XSync(d, False);
    badWindowSeen = 0;
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(NoteXError);
    Window self = WindowProperty(d, named, check);
    XSync(d, False);
    XSetErrorHandler(previous);
    return !badWindowSeen && self == named ? 1 : 0;
}

int X11WindowSize(SDL_Window* window, int* width, int* height)
{
    Display* d;
    Window w;
    if (!WindowOnX(window, &d, &w)) return -1;
    XWindowAttributes a;
    memset(&a, 0, sizeof a);
    if (!XGetWindowAttributes(d, w, &a)) return -1;
    *width = a.width;
    *height = a.height;
    return 0;
}
