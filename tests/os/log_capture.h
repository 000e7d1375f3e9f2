// Capture of log lines written to standard output (no sink is registered in these tests).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "log/elog.h"

// Weak references: the logger is silent until started, and is started here when the program's
// logger has a start-up.
ElogErrCode elog_init(void) __attribute__((weak));
void elog_start(void) __attribute__((weak));

namespace log_capture {

inline void start_logger()
{
    static bool started = false;
    if (!started && elog_init != nullptr && elog_start != nullptr) {
        elog_init();
        elog_start();
    }
    started = true;
}

// Everything `fn` writes to standard output.
template <typename F> std::string of(F fn)
{
    start_logger();
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    fn();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

} // namespace log_capture
