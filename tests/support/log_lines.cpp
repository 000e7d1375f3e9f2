// Test support: log lines through the log sink.
#include "support/log_lines.h"

#include <mutex>

#include "log/dll_debug_log.h"
#include "log/elog.h"

namespace log_lines {

namespace {

// Held for each append, clear, copy and search of s_text, since lines may arrive from other
// threads.
std::mutex s_mx;
std::string s_text;

void sink(const char *line, int len)
{
    std::lock_guard<std::mutex> lk(s_mx);
    s_text.append(line, (size_t)len);
}

} // namespace

capture::capture()
{
    // The static's initialiser runs elog's start-up once per process, at the first capture; later
    // captures skip it.
    static bool started = [] {
        elog_init();
        elog_start();
        return true;
    }();
    (void)started;
    {
        std::lock_guard<std::mutex> lk(s_mx);
        s_text.clear();
    }
    // Set only after the clear, so the capture starts from empty text.
    dll_debug_log_out_set(sink);
}

capture::~capture()
{
    dll_debug_log_out_set(nullptr);
}

const std::string &capture::text() const
{
    return s_text;
}

std::string capture::copy() const
{
    std::lock_guard<std::mutex> lk(s_mx);
    return s_text;
}

bool capture::has(const std::string &part) const
{
    std::lock_guard<std::mutex> lk(s_mx);
    return s_text.find(part) != std::string::npos;
}

} // namespace log_lines
