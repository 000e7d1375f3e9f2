/**
 * @file thread_count.h
 * Test support: the threads of the process, as /proc lists them. A thread just joined may stay listed
 * for a moment after its join returned, so the count is taken once two readings 2 ms apart agree.
 */
#pragma once

#include <dirent.h>

#include <chrono>
#include <cstddef>
#include <thread>

inline size_t thread_entries()
{
    size_t n = 0;
    DIR *d = opendir("/proc/self/task");
    while (d != nullptr && readdir(d) != nullptr) {
        n++;
    }
    if (d != nullptr) {
        closedir(d);
    }
    return n >= 2 ? n - 2 : 0; // "." and ".."
}

inline size_t settled_thread_count()
{
    size_t n = thread_entries();
    for (int i = 0; i < 500; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const size_t again = thread_entries();
        if (again == n) {
            break;
        }
        n = again;
    }
    return n;
}

/** The thread count once it equals `expected`, or after 3 s the last reading: a thread that was joined
 *  leaves the list within that time, a leaked one never does. */
inline size_t thread_count_awaiting(size_t expected)
{
    size_t n = thread_entries();
    for (int i = 0; i < 1500 && n != expected; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        n = thread_entries();
    }
    return n;
}
