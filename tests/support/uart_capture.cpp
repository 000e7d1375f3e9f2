// Test support: the host's side of both serial channels.
#include "support/uart_capture.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "board/pc/dll_api/dll_main.h"
#include "support/wait.h"

namespace uart_capture {

namespace {

// Records what the link sends on its two channels and plays the host that writes to it. The
// callbacks append to calls under the mutex while the test's thread polls the same lists through
// text(). The delay and the overlap counters are atomics outside the mutex, so ch1 can sleep and
// notice a second caller without blocking readers. reply() sends a marker after its line to learn
// when the answer is complete.
struct {
    std::mutex mx;
    std::vector<std::string> calls[2];
    std::atomic<int> delay_us{0};
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
} s_cap;

// Channels count from 1, so only 1 and 2 are valid. A len of zero or less is still recorded, as an
// empty call.
void record(int channel, const void *data, int len)
{
    std::lock_guard<std::mutex> lk(s_cap.mx);
    s_cap.calls[channel - 1].emplace_back(static_cast<const char *>(data), len > 0 ? (size_t)len : 0);
}

} // namespace

void ch1(const char *data, int len)
{
    // A second caller arriving while the first one sleeps gets 1 back instead of 0 and is counted.
    if (s_cap.inside.fetch_add(1) != 0) {
        s_cap.overlaps.fetch_add(1);
    }
    if (const int us = s_cap.delay_us.load(); us > 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(us));
    }
    record(1, data, len);
    s_cap.inside.fetch_sub(1);
}

void ch2(const void *data, int len)
{
    record(2, data, len);
}

// inside stays as it is: a call in progress would otherwise take it down to -1.
void clear()
{
    std::lock_guard<std::mutex> lk(s_cap.mx);
    s_cap.calls[0].clear();
    s_cap.calls[1].clear();
    s_cap.overlaps.store(0);
}

std::string text(int channel)
{
    std::lock_guard<std::mutex> lk(s_cap.mx);
    std::string all;
    for (const std::string &c : s_cap.calls[channel - 1]) {
        all += c;
    }
    return all;
}

std::vector<std::string> calls(int channel)
{
    std::lock_guard<std::mutex> lk(s_cap.mx);
    return s_cap.calls[channel - 1];
}

bool wait_for(const std::string &needle, int channel)
{
    return wait_until([&] { return text(channel).find(needle) != std::string::npos; }, 60, 1);
}

bool wait_end(const std::string &suffix, int channel)
{
    if (!wait_until([&] { return text(channel).ends_with(suffix); }, 60, 1)) {
        return false;
    }
    // The suffix may have matched in the middle of a longer output, such as "a" while "ab" is
    // still arriving, so it is checked again after a pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return text(channel).ends_with(suffix);
}

void send(const std::string &line)
{
    const std::string bytes = line + "\r\n";
    dll_uart_recv(reinterpret_cast<const uint8_t *>(bytes.data()), (uint32_t)bytes.size());
}

std::string reply(const std::string &line)
{
    static const std::string marker = "get(987654);", marker_reply = "-getn:987654;\r\n";
    clear();
    send(line);
    send(marker);
    const bool came = wait_for(marker_reply);
    const std::string all = text();
    return came ? all.substr(0, all.find(marker_reply)) : "no marker reply: " + all;
}

void set_delay_us(int us)
{
    s_cap.delay_us.store(us);
}

int overlaps()
{
    return s_cap.overlaps.load();
}

} // namespace uart_capture
