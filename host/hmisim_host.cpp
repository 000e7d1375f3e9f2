// The host program: a stand-in for the designer. It opens a window of the project's screen size, loads
// the library as the designer does, shows the project, feeds typed lines to the serial line and can save
// a screenshot.
//
//   hmisim_host --root DIR [--lib PATH] [--send LINE]... [--screenshot FILE [--shot-after MS] [--shot-on TEXT]]
//               [--exit-after MS] [--no-window]
#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "board/pc/dll_api/dll_main.h"
#include "host/host_package.h"
#include "host/host_window.h"

namespace {

struct options {
    std::string root;
    std::string lib = HMISIM_DEFAULT_LIB;
    std::vector<std::string> send;
    std::string screenshot;
    // Negative means that no time is set; parse may still put in a default.
    long shot_after_ms = -1;
    std::string shot_on;
    long exit_after_ms = -1;
    bool window = true;
};

// Entry points of the loaded library. Their types come from the declarations in dll_main.h, while
// load() fills in the addresses by name.
struct api {
    decltype(&::dll_main_init) main_init;
    decltype(&::dll_main_destroy) main_destroy;
    decltype(&::dll_page_dis_start) page_dis_start;
    decltype(&::dll_uart_recv) uart_recv;
    decltype(&::dll_uart_send_register) uart_send_register;
    decltype(&::dll_uart2_send_register) uart2_send_register;
    decltype(&::dll_debug_log_out_register) debug_log_out_register;
};

std::atomic<bool> g_stop{false};
std::mutex g_reply_mx;
std::string g_replies;
// Written once in main before the callbacks are registered and only read afterwards, so it needs
// no lock.
std::string g_shot_on;
// Carries the match from on_uart to main's loop, which takes the screenshot itself.
std::atomic<bool> g_shot_due{false};

void on_signal(int)
{
    // Just a flag is set, because a signal handler must not do stdio or shut the library down;
    // main's loop sees it on its next pass.
    g_stop.store(true);
}

void on_log(const char *line, int len)
{
    fwrite(line, 1, (size_t)len, stderr);
}

void on_uart(const char *data, int len)
{
    fwrite(data, 1, (size_t)len, stdout);
    // Flushed at once so that a program reading through a pipe gets each reply without delay.
    fflush(stdout);
    if (!g_shot_on.empty()) {
        std::lock_guard<std::mutex> lk(g_reply_mx);
        // Replies are gathered because the awaited text may arrive in pieces: "rea" and "dy" match
        // "ready" only when joined.
        g_replies.append(data, (size_t)len);
        if (g_replies.find(g_shot_on) != std::string::npos) {
            g_shot_due.store(true);
        }
    }
}

void on_uart2(const void *data, int len)
{
    // The precision bounds the read to len bytes, so the data needs no terminator.
    fprintf(stderr, "%.*s", len, (const char *)data);
}

void usage(const char *prog)
{
    fprintf(stderr,
            "usage: %s --root DIR [--lib PATH] [--send LINE]... [--screenshot FILE [--shot-after MS] "
            "[--shot-on TEXT]] [--exit-after MS] [--no-window]\n",
            prog);
}

bool parse(int argc, char **argv, options *o)
{
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        // Takes the following argument and moves i past it; fails when the option is the last
        // argument.
        auto value = [&](std::string *out) {
            if (i + 1 >= argc) {
                return false;
            }
            *out = argv[++i];
            return true;
        };
        std::string v;
        // A missing value makes the condition false, no later option matches either, and the final
        // else rejects the command line. The empty branches have nothing left to do, as value()
        // has already stored the text.
        if (a == "--root" && value(&o->root)) {
        } else if (a == "--lib" && value(&o->lib)) {
        } else if (a == "--send" && value(&v)) {
            o->send.push_back(v);
        } else if (a == "--screenshot" && value(&o->screenshot)) {
        } else if (a == "--shot-after" && value(&v)) {
            o->shot_after_ms = atol(v.c_str());
        } else if (a == "--shot-on" && value(&o->shot_on)) {
        } else if (a == "--exit-after" && value(&v)) {
            o->exit_after_ms = atol(v.c_str());
        } else if (a == "--no-window") {
            o->window = false;
        } else {
            return false;
        }
    }
    // A screenshot with neither a time nor a text to wait for is taken after one second.
    if (!o->screenshot.empty() && o->shot_after_ms < 0 && o->shot_on.empty()) {
        o->shot_after_ms = 1000;
    }
    // Pixels are read from the window, so a screenshot together with --no-window is refused.
    // main's loop relies on this when it uses win without a check.
    return !o->root.empty() && (o->screenshot.empty() || o->window);
}

template <typename T> bool bind(void *h, T &fn, const char *name)
{
    fn = reinterpret_cast<T>(dlsym(h, name));
    if (fn == nullptr) {
        fprintf(stderr, "hmisim_host: the library has no %s\n", name);
    }
    return fn != nullptr;
}

bool load(const std::string &path, api *a)
{
    // RTLD_NOW makes unresolved symbols fail here instead of in the middle of a run. The handle
    // stays open, as the bound pointers are used until the end.
    void *h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) {
        fprintf(stderr, "hmisim_host: %s\n", dlerror());
        return false;
    }
    // The chain stops at the first missing function, so one name is reported at a time.
    return bind(h, a->main_init, "dll_main_init") && bind(h, a->main_destroy, "dll_main_destroy") &&
           bind(h, a->page_dis_start, "dll_page_dis_start") && bind(h, a->uart_recv, "dll_uart_recv") &&
           bind(h, a->uart_send_register, "dll_uart_send_register") &&
           bind(h, a->uart2_send_register, "dll_uart2_send_register") &&
           bind(h, a->debug_log_out_register, "dll_debug_log_out_register");
}

void send_line(const api &a, std::string line)
{
    // Any line end is replaced by exactly one CR LF: "abc\r" and "abc" are both sent as "abc\r\n".
    // An empty line is sent as a bare CR LF.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    line += "\r\n";
    a.uart_recv(reinterpret_cast<const uint8_t *>(line.data()), (uint32_t)line.size());
}

} // namespace

int main(int argc, char **argv)
{
    options o;
    if (!parse(argc, argv, &o)) {
        usage(argv[0]);
        return 2;
    }
    // The package comes first because the window needs its size, and the window must exist before
    // main_init receives its id.
    host::screen scr;
    if (!host::read_screen(o.root + "/Debug/pack.zq", &scr)) {
        fprintf(stderr, "hmisim_host: no package at %s/Debug/pack.zq\n", o.root.c_str());
        return 1;
    }
    unsigned w = 0, h = 0;
    host::window_size(scr, &w, &h);
    std::unique_ptr<host::window> win;
    if (o.window) {
        win = std::make_unique<host::window>(w, h, "hmisim");
        if (!win->ok()) {
            fprintf(stderr, "hmisim_host: cannot open an X11 window (is DISPLAY set?)\n");
            return 1;
        }
    }
    api a{};
    if (!load(o.lib, &a)) {
        return 1;
    }
    signal(SIGINT, on_signal);
    signal(SIGTERM, on_signal);
    g_shot_on = o.shot_on;

    // Registered by address, so the variable has to outlive the library's use of it; it lives
    // until main returns, after main_destroy.
    dll_log_out_t sink = on_log;
    // The receivers are registered before main_init so that output during start-up is not lost.
    a.debug_log_out_register(&sink);
    a.uart_send_register(on_uart);
    a.uart2_send_register(on_uart2);
    const int r = a.main_init(o.root.c_str(), win ? (int)win->id() : 0);
    if (r != 0) {
        fprintf(stderr, "hmisim_host: dll_main_init returned %d\n", r);
        a.main_destroy();
        return 1;
    }
    a.page_dis_start(0);
    for (const std::string &line : o.send) {
        send_line(a, line);
    }

    // Both time options count from here, after the start-up and the --send lines.
    const auto start = std::chrono::steady_clock::now();
    auto elapsed_ms = [&] {
        return (long)std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    };
    bool stdin_open = true;
    std::string pending;
    int status = 0;
    while (!g_stop.load()) {
        // poll skips negative descriptors, which is how a closed stdin and an absent window are
        // left out. The 20 ms limit keeps the time checks below running when no input arrives.
        pollfd fds[2] = {{stdin_open ? STDIN_FILENO : -1, POLLIN, 0}, {win ? win->fd() : -1, POLLIN, 0}};
        poll(fds, 2, 20);
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char buf[512];
            const ssize_t n = read(STDIN_FILENO, buf, sizeof(buf));
            // End of input or an error stops the watching of stdin, otherwise poll would return at
            // once on each pass. The host itself runs on.
            if (n <= 0) {
                stdin_open = false;
            } else {
                pending.append(buf, (size_t)n);
                // One read may hold several lines or part of one: "a\nb" sends a and keeps b for
                // the next read.
                for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
                    send_line(a, pending.substr(0, nl));
                    pending.erase(0, nl + 1);
                }
            }
        }
        if (win && !win->pump()) {
            break;
        }
        const bool shot_time = o.shot_after_ms >= 0 && elapsed_ms() >= o.shot_after_ms;
        if (!o.screenshot.empty() && (shot_time || g_shot_due.load())) {
            if (!win->screenshot(o.screenshot)) {
                fprintf(stderr, "hmisim_host: screenshot failed\n");
                status = 1;
            }
            // The emptied path marks the screenshot as done, whether it worked or not, so it is
            // tried once.
            o.screenshot.clear();
        }
        // Checked after the screenshot, so with equal times the picture is still taken before the
        // exit.
        if (o.exit_after_ms >= 0 && elapsed_ms() >= o.exit_after_ms) {
            break;
        }
    }
    // The library is shut down while the window still exists; win is destroyed when main returns.
    a.main_destroy();
    return status;
}
