// Command lines through the serial link: `get(1);` fed with dll_uart_recv, its reply counted in the send
// callback, at most 1024 bytes outstanding. Reported beside the line rate of a 921600-baud line.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "board/pc/dll_api/dll_main.h"
#include "support/pkg_writer.h"
#include "support/temp_root.h"

namespace {

constexpr char kLine[] = "get(1);\r\n";
constexpr char kReply[] = "-getn:1;\r\n";
constexpr size_t kLineLen = sizeof(kLine) - 1;
constexpr size_t kReplyLen = sizeof(kReply) - 1;
constexpr size_t kOutstandingMax = 1024;
// 921600 baud, 10 bits a byte, in lines of kLineLen bytes a second.
constexpr double kWireLinesPerSec = 921600.0 / 10.0 / kLineLen;

std::atomic<size_t> g_reply_bytes{0};
std::atomic<bool> g_wrong{false};

void on_send(const char *data, int len)
{
    const size_t at = g_reply_bytes.fetch_add((size_t)len);
    for (int i = 0; i < len; i++) {
        if (data[i] != kReply[(at + (size_t)i) % kReplyLen]) {
            g_wrong.store(true);
        }
    }
}

// Wait until the replies of `lines` lines are in; false when they do not come.
bool replies_in(size_t lines, std::chrono::steady_clock::time_point until)
{
    while (g_reply_bytes.load() < lines * kReplyLen) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

void BM_UartGetLines(benchmark::State &state)
{
    const std::string root = temp_lib_root("hmisim-bench-uart");
    pkgw::minimal().write(root + "/Debug/pack.zq");
    dll_uart_send_register(on_send);
    if (dll_main_init(root.c_str(), 0) != 0) {
        state.SkipWithError("dll_main_init failed");
        return;
    }
    dll_page_dis_start(0);
    g_reply_bytes.store(0);
    g_wrong.store(false);
    size_t sent = 0;
    bool ok = true;
    for (auto _ : state) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Room for one more line: at most kOutstandingMax bytes whose reply is not in.
        constexpr size_t kInFlight = kOutstandingMax / kLineLen;
        if (sent >= kInFlight && !replies_in(sent + 1 - kInFlight, until)) {
            ok = false;
            break;
        }
        dll_uart_recv(reinterpret_cast<const uint8_t *>(kLine), (uint32_t)kLineLen);
        sent++;
    }
    ok = ok && replies_in(sent, std::chrono::steady_clock::now() + std::chrono::seconds(10));
    if (!ok || g_wrong.load()) {
        state.SkipWithError("a reply is missing or wrong");
    }
    state.SetItemsProcessed((int64_t)sent);
    state.counters["lines_per_s"] = benchmark::Counter((double)sent, benchmark::Counter::kIsRate);
    state.counters["wire_ratio"] = benchmark::Counter((double)sent / kWireLinesPerSec, benchmark::Counter::kIsRate);
    dll_main_destroy();
    dll_uart_send_register(nullptr);
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_UartGetLines)->UseRealTime()->MinTime(1.0);

} // namespace
