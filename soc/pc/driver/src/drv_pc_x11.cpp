// Pointer input on a host's X11 window.
#define LOG_TAG "pc_video"

#include "soc/pc/driver/src/drv_pc_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include "log/elog.h"

#if defined(SDL_VIDEO_DRIVER_X11)

// Xlib is reached the way SDL reaches it, at run time, so the library needs no X11 at link time.
typedef int (*x_select_input_t)(Display *, Window, long);
typedef Status (*x_get_window_attributes_t)(Display *, Window, XWindowAttributes *);
typedef int (*x_flush_t)(Display *);

static void *_pc_x11_lib(void)
{
    void *lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    return lib != nullptr ? lib : dlopen("libX11.so.6", RTLD_LAZY);
}

int pc_x11_select_pointer(SDL_Window *win)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (win == nullptr || !SDL_GetWindowWMInfo(win, &info) || info.subsystem != SDL_SYSWM_X11) {
        return -1;
    }
    void *lib = _pc_x11_lib();
    if (lib == nullptr) {
        return -1;
    }
    auto select_input = (x_select_input_t)dlsym(lib, "XSelectInput");
    auto get_attributes = (x_get_window_attributes_t)dlsym(lib, "XGetWindowAttributes");
    auto flush = (x_flush_t)dlsym(lib, "XFlush");
    if (select_input == nullptr || get_attributes == nullptr || flush == nullptr) {
        return -1;
    }
    Display *dpy = info.info.x11.display;
    const Window w = info.info.x11.window;
    XWindowAttributes attr;
    if (get_attributes(dpy, w, &attr) == 0) {
        return -1;
    }
    long mask = attr.your_event_mask | PointerMotionMask | ButtonReleaseMask | ExposureMask | StructureNotifyMask;
    // A second client asking for presses would be refused by the server, which ends the process.
    if ((attr.all_event_masks & ~attr.your_event_mask & ButtonPressMask) == 0) {
        mask |= ButtonPressMask;
    } else {
        log_w("host window takes button presses: no touches from it");
    }
    select_input(dpy, w, mask);
    flush(dpy);
    return 0;
}

#else

int pc_x11_select_pointer(SDL_Window *)
{
    return -1;
}

#endif
