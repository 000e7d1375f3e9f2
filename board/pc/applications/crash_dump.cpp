// The crash dump: a fatal-signal handler that writes a text report with async-signal-safe calls only.
#include "board/pc/applications/crash_dump.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "components/utilities/qel_def.h"
#include "hmi/port/pc/pc_drv_os.h"

#define CRASH_DUMP_DEFAULT_PATH "./dump.dmp"
#define CRASH_DUMP_FRAMES 64

typedef struct {
    int sig;
    const char *name;
} crash_dump_sig_t;

static constexpr crash_dump_sig_t s_crash_sigs[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGILL, "SIGILL"}, {SIGFPE, "SIGFPE"}, {SIGABRT, "SIGABRT"},
};
#define CRASH_DUMP_SIG_NUM (sizeof(s_crash_sigs) / sizeof(s_crash_sigs[0]))

// The kept path (a private copy from the standard heap, null until installed) and the handlers that
// were installed before ours, one per signal of s_crash_sigs.
typedef struct {
    std::atomic<char *> path;
    struct sigaction prev[CRASH_DUMP_SIG_NUM];
} crash_dump_t;

static crash_dump_t s_crash_dump;

static void _crash_dump_handler(int sig, siginfo_t *info, void *uctx);

void crash_dump_init(const char *path)
{
    char *copy = strdup(path != nullptr ? path : CRASH_DUMP_DEFAULT_PATH);
    if (copy == nullptr) {
        return;
    }
    char *none = nullptr;
    if (!s_crash_dump.path.compare_exchange_strong(none, copy)) {
        free(copy);
        return;
    }
    // The first backtrace loads the unwinder; the handler must never be the one to load it.
    void *frames[2];
    backtrace(frames, 2);
    pc_drv_os_altstack_install();

    struct sigaction sa = {};
    sa.sa_sigaction = _crash_dump_handler;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (size_t i = 0; i < CRASH_DUMP_SIG_NUM; i++) {
        sigaction(s_crash_sigs[i].sig, &sa, &s_crash_dump.prev[i]);
    }
}

// --- report writing: only write(2) on a stack buffer ---

static void _crash_dump_put(int fd, const char *text)
{
    size_t len = strlen(text);
    while (len > 0) {
        ssize_t n = write(fd, text, len);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        text += n;
        len -= (size_t)n;
    }
}

static void _crash_dump_put_num(int fd, u64 v, unsigned base, int min_digits)
{
    char buf[24];
    int pos = (int)sizeof(buf) - 1;
    buf[pos] = '\0';
    do {
        buf[--pos] = "0123456789abcdef"[v % base];
        v /= base;
        min_digits--;
    } while ((v != 0 || min_digits > 0) && pos > 0);
    _crash_dump_put(fd, buf + pos);
}

static void _crash_dump_write_report(int fd, int sig, const char *name, const siginfo_t *info)
{
    _crash_dump_put(fd, "crash report\nsignal: ");
    _crash_dump_put_num(fd, (u64)sig, 10, 1);
    _crash_dump_put(fd, " (");
    _crash_dump_put(fd, name);
    _crash_dump_put(fd, ")\ncode: ");
    int code = info != nullptr ? info->si_code : 0;
    if (code < 0) {
        _crash_dump_put(fd, "-");
        code = -code;
    }
    _crash_dump_put_num(fd, (u64)code, 10, 1);
    _crash_dump_put(fd, "\naddress: 0x");
    _crash_dump_put_num(fd, info != nullptr ? (u64)(uintptr_t)info->si_addr : 0, 16, 16);
    _crash_dump_put(fd, "\nbacktrace:\n");
    void *frames[CRASH_DUMP_FRAMES];
    int n = backtrace(frames, CRASH_DUMP_FRAMES);
    backtrace_symbols_fd(frames, n, fd);
    _crash_dump_put(fd, "end of report\n");
}

static void _crash_dump_handler(int sig, siginfo_t *info, void *uctx)
{
    (void)uctx;
    int saved_errno = errno;
    size_t idx = 0;
    while (idx < CRASH_DUMP_SIG_NUM && s_crash_sigs[idx].sig != sig) {
        idx++;
    }
    const char *path = s_crash_dump.path.load();
    if (path != nullptr && idx < CRASH_DUMP_SIG_NUM) {
        int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            _crash_dump_write_report(fd, sig, s_crash_sigs[idx].name, info);
            close(fd);
        }
    }
    // Hand the signal on: the previous handler takes over. A fault raised by the processor happens
    // again when the instruction is retried and reaches that handler with its own details; a signal that
    // was sent is sent again.
    if (idx < CRASH_DUMP_SIG_NUM) {
        sigaction(sig, &s_crash_dump.prev[idx], nullptr);
    } else {
        signal(sig, SIG_DFL);
    }
    if (info == nullptr || info->si_code <= 0) {
        raise(sig);
    }
    errno = saved_errno;
}
