/**
 * @file wait.h
 * Test support: waiting for a condition that another thread or process makes true.
 */
#pragma once

#include <chrono>
#include <thread>

/** Poll f every poll_ms until it holds; false when it still does not after `seconds`. The limit is
 * generous: the condition is expected to come true long before it. */
template <typename F> bool wait_until(F f, int seconds, int poll_ms = 5)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!f()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(poll_ms));
    }
    return true;
}
