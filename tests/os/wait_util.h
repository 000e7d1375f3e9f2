// Waiting helpers for thread tests: a condition is awaited with a generous limit, never a fixed sleep.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

namespace test_wait {

// Poll `cond` until it holds or `limit` has passed; the result of the last check.
template <typename F> bool until(F cond, std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    auto end = std::chrono::steady_clock::now() + limit;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace test_wait
