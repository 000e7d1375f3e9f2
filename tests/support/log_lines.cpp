// Test support: log lines through the log sink.
#include "support/log_lines.h"

#include "log/dll_debug_log.h"
#include "log/elog.h"

namespace log_lines {

namespace {

std::string s_text;

void sink(const char *line, int len)
{
    s_text.append(line, (size_t)len);
}

} // namespace

capture::capture()
{
    static bool started = [] {
        elog_init();
        elog_start();
        return true;
    }();
    (void)started;
    s_text.clear();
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

} // namespace log_lines
