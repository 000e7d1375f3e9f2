/**
 * @file xvfb.h
 * A private Xvfb server for the tests that need a real X11 window: started on a display it picks itself,
 * opened, and a mapped window on it. Include it after every other header: Xlib's macros (None, Bool,
 * Status) would clash with them.
 */
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "support/wait.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace xvfb {

/**
 * Start Xvfb with one screen (`screen` as "WxHxD"), no TCP. The server picks a free display itself and
 * reports its number through a pipe. Returns the server's process id (-1 when none could be started);
 * `display` gets ":N", empty when the server reported no number.
 */
inline pid_t start(const char *screen, std::string &display)
{
    display.clear();
    int fds[2];
    if (pipe(fds) != 0) {
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
              (char *)nullptr);
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return -1;
    }
    char num[32] = {};
    ssize_t n = 0, r;
    while (n < (ssize_t)sizeof(num) - 1 && (r = read(fds[0], num + n, sizeof(num) - 1 - n)) > 0 &&
           std::memchr(num, '\n', (size_t)(n + r)) == nullptr) {
        n += r;
    }
    close(fds[0]);
    if (num[0] != 0) {
        display = ":" + std::to_string(std::atoi(num));
    }
    return pid;
}

/** Stop a server that start() returned and wait for it; pid becomes -1. */
inline void stop(pid_t &pid)
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    pid = -1;
}

/** Open the display, trying until the server takes connections; nullptr when it never does. */
inline Display *open(const std::string &display)
{
    Display *dpy = nullptr;
    wait_until([&] { return (dpy = XOpenDisplay(display.c_str())) != nullptr; }, 30);
    return dpy;
}

/** Make a w x h window at the root's corner and map it; true once the server shows it. */
inline bool map_window(Display *dpy, unsigned w, unsigned h, Window &win)
{
    win = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, w, h, 0, 0, 0);
    XMapWindow(dpy, win);
    XSync(dpy, False);
    return wait_until(
        [&] {
            XWindowAttributes a;
            XGetWindowAttributes(dpy, win, &a);
            return a.map_state == IsViewable;
        },
        30);
}

} // namespace xvfb
