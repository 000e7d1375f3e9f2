// One frame holding a 300 px QR object showing a 1000-byte text, as a ratio to one encoding of the same
// text with the same settings, measured side by side. The counter "ratio" has the goal <= 2.
#include <benchmark/benchmark.h>

#include <chrono>
#include <qrcodegen.h>

#include <string>
#include <vector>

#include "hmi/wid/lv_wid/lv_wid_qrencode.h"
#include "lvgl.h"

namespace {

// Sets up an LVGL display in memory with one QR object on it, then times a forced redraw and a
// direct qrcodegen call in turn and divides the two sums. The display driver, draw buffer and
// pixels are locals that LVGL points to, so they must live until the library is shut down at the
// end.
constexpr lv_coord_t W = 320, H = 320;

void flush_cb(lv_disp_drv_t *d, const lv_area_t *, lv_color_t *)
{
    // Drops the pixels and reports completion at once; otherwise LVGL would wait for the flush to
    // end.
    lv_disp_flush_ready(d);
}

std::string text_of(size_t len)
{
    std::string s;
    for (size_t i = 0; i < len; i++)
        s += (char)('!' + (i * 7) % 90);
    return s;
}

void BM_QrFrameRatioToEncode(benchmark::State &state)
{
    lv_init();
    std::vector<lv_color_t> buf((size_t)W * H);
    lv_disp_draw_buf_t draw_buf;
    lv_disp_draw_buf_init(&draw_buf, buf.data(), nullptr, (uint32_t)buf.size());
    lv_disp_drv_t drv;
    lv_disp_drv_init(&drv);
    drv.hor_res = W;
    drv.ver_res = H;
    drv.flush_cb = flush_cb;
    drv.draw_buf = &draw_buf;
    drv.full_refresh = 1;
    lv_disp_t *disp = lv_disp_drv_register(&drv);
    // Leaves drawing to the explicit refresh in the loop.
    lv_timer_pause(disp->refr_timer);
    const std::string text = text_of(1000);
    lv_obj_t *q = lv_wid_qrencode_create(lv_scr_act());
    lv_obj_set_pos(q, 10, 10);
    lv_obj_set_size(q, 300, 300);
    lv_obj_set_style_bg_color(q, lv_color_white(), 0);
    lv_wid_qrencode_set_capacity(q, 1000);
    lv_wid_qrencode_set_data(q, (const uint8_t *)text.data(), (uint16_t)text.size());
    lv_obj_update_layout(q);

    std::vector<uint8_t> work(qrcodegen_BUFFER_LEN_MAX), qr(qrcodegen_BUFFER_LEN_MAX);
    using clock = std::chrono::steady_clock;
    double frame_ns = 0, encode_ns = 0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        // Without a dirty area the refresh would have nothing to draw.
        lv_obj_invalidate(q);
        lv_refr_now(disp);
        benchmark::ClobberMemory();
        const auto t1 = clock::now();
        // The encoder uses its input buffer as scratch space, so the text is copied in again for
        // each call.
        memcpy(work.data(), text.data(), text.size());
        benchmark::DoNotOptimize(qrcodegen_encodeBinary(work.data(), text.size(), qr.data(), qrcodegen_Ecc_QUARTILE,
                                                        qrcodegen_VERSION_MIN, qrcodegen_VERSION_MAX,
                                                        qrcodegen_Mask_AUTO, true));
        const auto t2 = clock::now();
        frame_ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
        encode_ns += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    state.counters["ratio"] = encode_ns > 0 ? frame_ns / encode_ns : 0; // goal <= 2
    lv_deinit();
}

BENCHMARK(BM_QrFrameRatioToEncode)->Unit(benchmark::kMillisecond);

} // namespace
