/*
 * Opens a fixed-size X11 window, notices when the user closes it and saves its pixels as a PNG.
 * The constructor connects, creates and maps the window and returns once it is on screen; without
 * a connection it returns early and ok() is false. Callers check ok() before pump() or
 * screenshot(), as both use the display directly. The caller waits on fd() and lets pump() empty
 * the event queue.
 */
#include "host/host_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <lodepng.h>

#include <cstdint>
#include <vector>

namespace host {

struct window::impl {
    Display *dpy = nullptr;
    Window win = 0;
    Atom wm_delete = 0;
    unsigned w = 0, h = 0;
};

window::window(unsigned w, unsigned h, const std::string &title) : p_(new impl)
{
    p_->w = w;
    p_->h = h;
    p_->dpy = XOpenDisplay(nullptr);
    if (p_->dpy == nullptr) {
        return;
    }
    const int scr = DefaultScreen(p_->dpy);
    p_->win = XCreateSimpleWindow(p_->dpy, RootWindow(p_->dpy, scr), 0, 0, w, h, 0, BlackPixel(p_->dpy, scr),
                                  BlackPixel(p_->dpy, scr));
    XStoreName(p_->dpy, p_->win, title.c_str());
    // A fixed size: the screen does not scale.
    XSizeHints *hints = XAllocSizeHints();
    hints->flags = PMinSize | PMaxSize;
    hints->min_width = hints->max_width = (int)w;
    hints->min_height = hints->max_height = (int)h;
    XSetWMNormalHints(p_->dpy, p_->win, hints);
    XFree(hints);
    p_->wm_delete = XInternAtom(p_->dpy, "WM_DELETE_WINDOW", False);
    // With this protocol a close request arrives as a ClientMessage for pump(); otherwise the
    // window manager would cut the connection.
    XSetWMProtocols(p_->dpy, p_->win, &p_->wm_delete, 1);
    // Selected before mapping, or the MapNotify awaited below would never arrive.
    XSelectInput(p_->dpy, p_->win, StructureNotifyMask);
    XMapWindow(p_->dpy, p_->win);
    // Wait until the window is on screen, so that the library finds it mapped.
    for (;;) {
        XEvent ev;
        XNextEvent(p_->dpy, &ev);
        if (ev.type == MapNotify && ev.xmap.window == p_->win) {
            break;
        }
    }
    XSync(p_->dpy, False);
}

window::~window()
{
    if (p_->dpy != nullptr) {
        if (p_->win != 0) {
            XDestroyWindow(p_->dpy, p_->win);
        }
        XCloseDisplay(p_->dpy);
    }
    delete p_;
}

bool window::ok() const
{
    return p_->dpy != nullptr && p_->win != 0;
}

unsigned long window::id() const
{
    return p_->win;
}

int window::fd() const
{
    return p_->dpy != nullptr ? ConnectionNumber(p_->dpy) : -1;
}

bool window::pump()
{
    bool open = true;
    // Drains the whole queue even after a close request, since events Xlib has already read no
    // longer wake a poll on fd().
    while (XPending(p_->dpy) > 0) {
        XEvent ev;
        XNextEvent(p_->dpy, &ev);
        if (ev.type == ClientMessage && (Atom)ev.xclient.data.l[0] == p_->wm_delete) {
            open = false;
        }
    }
    return open;
}

// Spread a channel mask of the visual into 8 bits.
static uint8_t channel(unsigned long pixel, unsigned long mask)
{
    // A zero mask would keep the loop below from ending.
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1) == 0) {
        shift++;
    }
    // Mask 0xF800 gives shift 11 and max 31, so a field of 31 becomes 255 and 16 becomes 131.
    const unsigned long max = mask >> shift;
    return (uint8_t)(((pixel & mask) >> shift) * 255 / max);
}

bool window::screenshot(const std::string &path) const
{
    XImage *img = XGetImage(p_->dpy, p_->win, 0, 0, p_->w, p_->h, AllPlanes, ZPixmap);
    if (img == nullptr) {
        return false;
    }
    std::vector<uint8_t> rgba((size_t)p_->w * p_->h * 4);
    for (unsigned y = 0; y < p_->h; y++) {
        for (unsigned x = 0; x < p_->w; x++) {
            const unsigned long px = XGetPixel(img, (int)x, (int)y);
            uint8_t *o = &rgba[((size_t)y * p_->w + x) * 4];
            o[0] = channel(px, img->red_mask);
            o[1] = channel(px, img->green_mask);
            o[2] = channel(px, img->blue_mask);
            o[3] = 255;
        }
    }
    XDestroyImage(img);
    // lodepng returns 0 for success.
    return lodepng_encode32_file(path.c_str(), rgba.data(), p_->w, p_->h) == 0;
}

} // namespace host
