// The host's log sink, read atomically: the host may replace it while any thread logs.
#include "log/dll_debug_log.h"

#include <atomic>

static std::atomic<dll_debug_log_out_t> s_log_sink{nullptr};

void dll_debug_log_out_set(dll_debug_log_out_t sink)
{
    s_log_sink.store(sink, std::memory_order_release);
}

bool dll_debug_log_out_is_set(void)
{
    return s_log_sink.load(std::memory_order_acquire) != nullptr;
}

int dll_debug_log_out(const char *line, int len)
{
    // One load, so a sink cleared between the check and the call is never called through null.
    dll_debug_log_out_t sink = s_log_sink.load(std::memory_order_acquire);
    if (sink == nullptr) {
        return 0;
    }
    sink(line, len);
    return 1;
}
