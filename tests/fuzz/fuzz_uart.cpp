// Fuzz target: arbitrary bytes into the serial link's receive step, on the running library with probe
// widgets. A 0 byte is the end of a quiet wait (a time-out), every other byte a received one; the
// receive task is stopped and the steps run on the fuzz thread, the transmit task keeps sending. Loops
// end after one pass. After each input the link is back in command mode on the start page, `get(1);`
// gives exactly its reply and the pool holds as many blocks as before.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "board/pc/dll_api/dll_main.h"
#include "components/utilities/mem/qel_mem.h"
#include "hmi/c_parser/c_parser.h"
#include "hmi/core/hmi_core.h"
#include "hmi/core/hmi_page_dis.h"
#include "hmi/core/hmi_uart.h"
#include "hmi/port/hmi_os.h"
#include "lvgl.h"
#include "support/fake_devs.h"
#include "support/page_wait.h"
#include "support/pkg_writer.h"
#include "support/probe_wid.h"
#include "support/temp_root.h"
#include "support/uart_capture.h"

namespace {

pkgw::package fuzz_package()
{
    pkgw::package p = pkgw::minimal();
    p.sounds.push_back({.id = 3, .type = 0, .data = pkgw::bytes(64, 0)});
    p.pages[0].widgets.push_back(
        probe::record({.name = "p1", .id = 1, .txt = "12", .click_code = "p1.val++; click(p2, 0);"}));
    p.pages[0].widgets.push_back(probe::record({.name = "p2", .id = 2, .click_code = "prints(\"%d\", p1.val);"}));
    p.pages[0].widgets.push_back(probe::record({.name = "ch", .id = 4, .row = 8}));
    pkgw::page_rec page1;
    page1.name = "page1";
    p.pages.push_back({.widgets = {pkgw::page_record(page1), probe::record({.name = "g1", .id = 1, .global = true})}});
    pkgw::screen_rec sleep;
    sleep.time = 65535;
    p.pages.push_back({.widgets = {pkgw::screen_record(sleep)}});
    return p;
}

void step_bytes(const std::string &bytes)
{
    for (char c : bytes) {
        const u8 b = (u8)c;
        hmi_uart_rx_step(&b);
    }
}

// Run LVGL steps until the start page is shown, no switch is pending and the screen it replaced is gone.
void show_start_page()
{
    hmi_os_thread_lock();
    hmi_page_request(0);
    hmi_os_thread_unlock();
    for (int i = 0; i < 2000; i++) {
        hmi_task_handler();
        if (page_settled(0)) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    fprintf(stderr, "the start page is not shown\n");
    abort();
}

// Wait for the output to hold `text`; abort when it never does.
void wait_out(const std::string &text)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (uart_capture::text().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > until) {
            fprintf(stderr, "no \"%s\" in \"%s\"\n", text.c_str(), uart_capture::text().c_str());
            abort();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

uint32_t g_pool = 0;

void setup()
{
    static probe::row_scope *rows[] = {new probe::row_scope(probe::kRow), new probe::row_scope(8)};
    (void)rows;
    const std::string root = temp_lib_root("hmisim-fuzz-uart");
    if (!fuzz_package().write(root + "/Debug/pack.zq")) {
        abort();
    }
    dll_uart_send_register(uart_capture::ch1);
    if (dll_main_init(root.c_str(), 0) != 0) {
        abort();
    }
    fake_devs::install();
    dll_page_dis_start(0);
    dll_stop_ref();
    hmi_uart_rx_task_stop();
}

// The state every input ends in: command mode, the start page, nothing left to send.
void settle()
{
    hmi_uart_rx_step(nullptr);
    hmi_uart_rx_step(nullptr);
    hmi_uart_mode_reset();
    // A partial line from before a mode change (update, chart data) waits in the line buffer; the pause
    // of command mode drops it.
    hmi_uart_rx_step(nullptr);
    show_start_page();
    step_bytes("get(987654321);\r\n");
    wait_out("-getn:987654321;\r\n");
    uart_capture::clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first rounds fill what the runtime keeps once made (caches, the first page switch's blocks).
    static bool ready = (setup(), settle(), settle(), g_pool = qel_mem_get_block_count(), true);
    (void)ready;
    if (size > 4096) {
        return 0;
    }
    c_parser_abort();
    for (size_t i = 0; i < size; i++) {
        hmi_uart_rx_step(data[i] != 0 ? &data[i] : nullptr);
    }
    settle();
    step_bytes("get(1);\r\n");
    wait_out("-getn:1;\r\n");
    // Blocks, not bytes: a grown block stays grown where it is reused.
    if (uart_capture::text() != "-getn:1;\r\n" || qel_mem_get_block_count() != g_pool) {
        fprintf(stderr, "after the input: output \"%s\", %u blocks in use, %u before\n", uart_capture::text().c_str(),
                qel_mem_get_block_count(), g_pool);
        abort();
    }
    uart_capture::clear();
    return 0;
}
