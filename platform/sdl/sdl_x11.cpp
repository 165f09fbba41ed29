// The X server beneath an SDL window: whether a window manager runs and what it follows, the size
// and place the server really gives the window and its frame, the work area beside the panels,
// full screen that no window manager frames, and the title in the text types the X conventions
// name. SDL keeps its own idea of a window's size and place, which is not always what the server
// shows (on a bare X server nobody acts on a full-screen request; a manager that reads none of the
// desktop conventions frames a borderless window anyway).
#include <string.h>
#include <unistd.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include "sdl_internal.h"

namespace {
int xErrorSeen;  // the code of the first X error while errors are caught, 0 for none

int NoteXError(Display*, XErrorEvent* e)
{
    if (!xErrorSeen) xErrorSeen = e->error_code;
    return 0;
}

// X errors of the requests between Catch and Release are noted instead of ending the process.
struct CaughtErrors {
    Display* d;
    int (*previous)(Display*, XErrorEvent*);
    explicit CaughtErrors(Display* display) : d(display)
    {
        XSync(d, False);
        xErrorSeen = 0;
        previous = XSetErrorHandler(NoteXError);
    }
    int Release()
    {
        XSync(d, False);
        XSetErrorHandler(previous);
        previous = nullptr;
        return xErrorSeen;
    }
    ~CaughtErrors()
    {
        if (previous) Release();
    }
};

// Up to count 32-bit items of a property, from item first on; the number read.
int CardinalsProperty(Display* d, Window w, Atom property, Atom wantType, long* out, int count, long first = 0)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    int got = 0;
    if (XGetWindowProperty(d, w, property, first, count, False, wantType, &type, &format, &items, &after, &data) ==
            Success &&
        type == wantType && format == 32 && data) {
        got = (int)items < count ? (int)items : count;
        for (int i = 0; i < got; i++) out[i] = ((long*)data)[i];
    }
    if (data) XFree(data);
    return got;
}

// The window a property of type WINDOW names, or 0.
Window WindowProperty(Display* d, Window w, Atom property)
{
    long named = 0;
    return CardinalsProperty(d, w, property, XA_WINDOW, &named, 1) == 1 ? (Window)named : 0;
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

// Whether another client redirects the root window's substructure, which is what makes a window
// manager one: the server grants it to one client only and refuses a second with BadAccess. With
// the server held no client can map a window in the moment the redirection is ours.
int RootRedirected(Display* d)
{
    Window root = DefaultRootWindow(d);
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, root, &a)) return 0;
    XGrabServer(d);
    CaughtErrors caught(d);
    XSelectInput(d, root, a.your_event_mask | SubstructureRedirectMask);
    XSync(d, False);
    int refused = xErrorSeen == BadAccess;
    if (!refused) XSelectInput(d, root, a.your_event_mask);
    caught.Release();
    XUngrabServer(d);
    XFlush(d);
    return refused;
}

// A window manager that follows the desktop conventions names a check window on the root, and that
// window names itself. A stale name (the manager has gone) points to no window at all.
int FollowsConventions(Display* d)
{
    Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Window named = WindowProperty(d, DefaultRootWindow(d), check);
    if (!named) return 0;
    CaughtErrors caught(d);
    Window self = WindowProperty(d, named, check);
    return !caught.Release() && self == named;
}

// The window's ancestor that is a child of the root (the manager's frame, or the window itself);
// 0 while the manager is taking its frame away.
Window TopLevel(Display* d, Window w)
{
    CaughtErrors caught(d);
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d, w, &root, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        if (!parent || parent == root) return caught.Release() ? 0 : w;
        w = parent;
    }
}

int Mapped(Display* d, Window w)
{
    XWindowAttributes a;
    return XGetWindowAttributes(d, w, &a) && a.map_state != IsUnmapped;
}
}  // namespace

int X11WindowManager(SDL_Window* window)
{
    Display* d;
    Window w;
    if (!WindowOnX(window, &d, &w)) return -1;
    if (!RootRedirected(d)) return X11_NO_MANAGER;
    return FollowsConventions(d) ? X11_MANAGER_WITH_CONVENTIONS : X11_MANAGER_WITHOUT_CONVENTIONS;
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

int X11WindowFrame(SDL_Window* window, X11Frame* frame)
{
    Display* d;
    Window w;
    if (!WindowOnX(window, &d, &w)) return -1;
    Window root = DefaultRootWindow(d), child;
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return -1;
    int x = 0, y = 0;
    XTranslateCoordinates(d, w, root, 0, 0, &x, &y, &child);
    frame->client = {x, y, a.width, a.height};
    // What the manager draws around the window: its own word where it gives one, else the frame
    // window it put the window in.
    long extents[4] = {0, 0, 0, 0};
    Atom frameExtents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    if (CardinalsProperty(d, w, frameExtents, XA_CARDINAL, extents, 4) == 4) {
        frame->outer = {x - (int)extents[0], y - (int)extents[2], a.width + (int)(extents[0] + extents[1]),
                        a.height + (int)(extents[2] + extents[3])};
        return 0;
    }
    Window top = TopLevel(d, w);
    XWindowAttributes t;
    if (!top) return -1;
    CaughtErrors caught(d);
    if (top == w || !XGetWindowAttributes(d, top, &t) || caught.Release()) {
        frame->outer = frame->client;
        return 0;
    }
    frame->outer = {t.x, t.y, t.width + 2 * t.border_width, t.height + 2 * t.border_width};
    return 0;
}

int X11WorkArea(SDL_Window* window, WindowRect* area)
{
    Display* d;
    Window w;
    if (!WindowOnX(window, &d, &w)) return -1;
    Window root = DefaultRootWindow(d);
    long desktop = 0, box[4];
    CardinalsProperty(d, root, XInternAtom(d, "_NET_CURRENT_DESKTOP", False), XA_CARDINAL, &desktop, 1);
    // one x, y, width, height for each desktop
    if (desktop < 0 || desktop >= 64 ||
        CardinalsProperty(d, root, XInternAtom(d, "_NET_WORKAREA", False), XA_CARDINAL, box, 4, desktop * 4) != 4)
        return -1;
    *area = {(int)box[0], (int)box[1], (int)box[2], (int)box[3]};
    return area->w > 0 && area->h > 0 ? 0 : -1;
}

void X11PlaceWindow(SDL_Window* window, WindowRect place)
{
    Display* d;
    Window w;
    if (!WindowOnX(window, &d, &w)) return;
    if (place.w > 0 && place.h > 0)
        XMoveResizeWindow(d, w, place.x, place.y, (unsigned)place.w, (unsigned)place.h);
    else
        XMoveWindow(d, w, place.x, place.y);
    XFlush(d);
}

int X11SetUnmanaged(SDL_Window* window, int on, WindowRect place)
{
    Display* d;
    Window w;
    if (!WindowOnX(window, &d, &w)) return -1;
    int shown = (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0;
    if (shown) {
        SDL_HideWindow(window);
        // A manager gives a withdrawn window back to the root; one mapped again while still in the
        // manager's frame would stay inside a frame that is gone.
        for (int i = 0; i < 100 && TopLevel(d, w) != w; i++) {
            XSync(d, False);
            usleep(5000);
        }
    }
    XSetWindowAttributes set;
    set.override_redirect = on ? True : False;
    XChangeWindowAttributes(d, w, CWOverrideRedirect, &set);
    XMoveResizeWindow(d, w, place.x, place.y, (unsigned)place.w, (unsigned)place.h);
    if (!on) {
        // The manager takes the window back where it is asked to be, without asking the player, and
        // with its minimum size.
        XSizeHints hints;
        long supplied = 0;
        memset(&hints, 0, sizeof hints);
        XGetWMNormalHints(d, w, &hints, &supplied);
        hints.flags |= USPosition | USSize | PMinSize;
        SDL_GetWindowMinimumSize(window, &hints.min_width, &hints.min_height);
        hints.x = place.x;
        hints.y = place.y;
        hints.width = place.w;
        hints.height = place.h;
        XSetWMNormalHints(d, w, &hints);
    }
    XSync(d, False);
    if (shown) SDL_ShowWindow(window);
    if (on) X11TakeFocus(window);
    return 0;
}

void X11TakeFocus(SDL_Window* window)
{
    Display* d;
    Window w;
    if (!WindowOnX(window, &d, &w) || !Mapped(d, w)) return;
    // No manager hands the keyboard to a window it does not manage: the window takes it.
    CaughtErrors caught(d);
    XRaiseWindow(d, w);
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    caught.Release();
}

void X11SetTitle(SDL_Window* window, const char* utf8)
{
    Display* d;
    Window w;
    if (!WindowOnX(window, &d, &w)) return;
    // WM_NAME of type STRING is Latin-1: a title beyond it goes as compound text, as the X
    // conventions say (SDL writes the UTF-8 bytes there); _NET_WM_NAME keeps SDL's UTF-8.
    char* list[1] = {(char*)utf8};
    XTextProperty text;
    if (Xutf8TextListToTextProperty(d, list, 1, XStdICCTextStyle, &text) < Success) return;
    XSetWMName(d, w, &text);
    XSetWMIconName(d, w, &text);
    XFree(text.value);
    XFlush(d);
}
