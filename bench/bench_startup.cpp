// Start-up of the library to its first flushed frame, and one full-frame refresh of the demo screen.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "board/pc/dll_api/dll_main.h"
#include "hmi/port/hmi_os.h"
#include "lvgl.h"
#include "support/pkg_writer.h"
#include "support/temp_root.h"

namespace {

// A root with the demo's screen: one white page at 480 x 272.
struct demo_root {
    demo_root()
    {
        path = temp_lib_root("hmisim-bench");
        pkgw::package p = pkgw::minimal();
        p.width = 480;
        p.height = 272;
        p.write(path + "/Debug/pack.zq");
    }
    ~demo_root()
    {
        std::filesystem::remove_all(path);
    }
    std::string path;
};

// Draw and flush the whole screen now, between two steps of the refresh thread.
void refresh_now()
{
    hmi_os_thread_lock();
    lv_obj_invalidate(lv_scr_act());
    lv_refr_now(nullptr);
    hmi_os_thread_unlock();
}

void BM_StartupToFirstFrame(benchmark::State &state)
{
    demo_root root;
    for (auto _ : state) {
        if (dll_main_init(root.path.c_str(), 0) != 0) {
            state.SkipWithError("dll_main_init failed");
            break;
        }
        dll_page_dis_start(0);
        refresh_now();
    }
    dll_main_destroy();
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_FullFrameRefresh(benchmark::State &state)
{
    demo_root root;
    if (dll_main_init(root.path.c_str(), 0) != 0) {
        state.SkipWithError("dll_main_init failed");
        return;
    }
    // The refresh thread stays off: only the measured refreshes draw.
    dll_stop_ref();
    for (auto _ : state) {
        refresh_now();
    }
    state.SetItemsProcessed(state.iterations() * 480 * 272);
    dll_main_destroy();
}
BENCHMARK(BM_FullFrameRefresh)->Unit(benchmark::kMicrosecond);

} // namespace
