// One 10 ms refresh of the frame-buffer device at common screen sizes on SDL's dummy video driver: copy,
// overlay, blit, dim and show, with and without the video overlay.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "soc/pc/driver/src/drv_pc_fb.h"
#include "support/fb_timer_stub.h"

namespace {

const drv_fb_param_t g_param = {16, 2};

void bm_refresh(benchmark::State &state)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    pc_fb_timer_register(fb_timer_stub_ops());
    const u16 w = (u16)state.range(0), h = (u16)state.range(1);
    std::vector<u16> buf0((size_t)w * h), buf1((size_t)w * h);
    drv_fb_t fb{};
    if (pc_fb_init(&fb, &g_param, w, h, buf0.data(), buf1.data(), 0) == nullptr) {
        state.SkipWithError("no window");
        return;
    }
    for (size_t i = 0; i < buf0.size(); i++) {
        buf0[i] = (u16)(i * 2654435761u >> 16);
    }
    fb.ops->set_backlight(&fb, 80);
    if (state.range(2)) {
        fb.ops->layer_enable(&fb, 1, 1);
        fb.ops->set_layer_window(&fb, 1, (i16)(w / 4), (i16)(h / 4), (u16)(w / 2), (u16)(h / 2));
    }
    for (auto _ : state) {
        pc_fb_refresh(&fb);
    }
    state.SetItemsProcessed((int64_t)state.iterations() * w * h);
    pc_fb_deinit(&fb);
}

} // namespace

BENCHMARK(bm_refresh)->Args({480, 272, 0})->Args({800, 480, 0})->Args({800, 480, 1})->Args({1024, 600, 0});
