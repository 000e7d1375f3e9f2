// Fuzz target: an animation section made from the input. Bytes 0-3 are the animation's width and height,
// the rest its data (frame heads, JPEG streams, alpha runs). The frame reader opens it and steps through
// at most 64 frames, decoding each; then an animation object plays it on the fake clock. The pool must
// hold as many blocks afterwards as before.
#include <cstdint>
#include <vector>

#include "components/utilities/mem/qel_mem.h"
#include "components/utilities/pic_decode/jpg/qel_jpg_decode.h"
#include "components/utilities/pic_decode/pic_decode.h"
#include "hmi/core/hmi_file.h"
#include "hmi/port/hmi_mem.h"
#include "hmi/port/hmi_pic.h"
#include "hmi/wid/lv_wid/lv_hmi_gif_decode.h"
#include "hmi/wid/lv_wid/lv_wid_gif.h"
#include "log/elog.h"
#include "lv_driver/lvgl_port_disp.h"
#include "lv_driver/lvgl_port_img_decoder.h"
#include "lvgl.h"
#include "support/fakes.h"
#include "support/pkg_writer.h"
#include "support/pkg_writer_media.h"

namespace {

constexpr u32 kMaxBlock = 16u << 20;
constexpr lv_coord_t W = 64, H = 48;
constexpr int kMaxFrames = 64;

const hmi_pic_ops_t s_pic_ops = {pic_decode_image};
const hmi_pic_t s_pic = {&s_pic_ops};

u32 s_ms = 0;
u32 tick(void)
{
    return s_ms;
}

void reader_walk(void)
{
    lv_hmi_gif_decode_t h;
    if (lv_hmi_gif_decode_open(1, &h) != 0) {
        return;
    }
    std::vector<u8> dst((size_t)h.width * h.height * 3);
    for (int i = 0; i < kMaxFrames && lv_hmi_gif_decode_next(&h) == 0; i++) {
        lv_hmi_gif_decode_read(&h, dst.data());
    }
}

void class_play(void)
{
    lv_obj_t *obj = lv_wid_gif_create(lv_scr_act());
    const lv_wid_gif_src_t src = {LV_WID_GIF_SRC_MARK, 1};
    lv_wid_gif_set_src(obj, &src);
    lv_wid_gif_set_loop(obj, 1);
    lv_wid_gif_set_speed(obj, 1000);
    lv_wid_gif_ctrl(obj, LV_WID_GIF_PLAY);
    for (int t = 0; t < 40; t++) {
        s_ms += 10;
        lv_timer_handler();
    }
    lv_refr_now(nullptr);
    lv_obj_del(obj);
    lv_img_cache_invalidate_src(nullptr);
    _lv_mem_buf_free_all();
}

void run_once(const uint8_t *data, size_t size)
{
    pkgw::package p = pkgw::minimal();
    const uint16_t w = (uint16_t)(data[0] | data[1] << 8);
    const uint16_t h = (uint16_t)(data[2] | data[3] << 8);
    p.gifs.push_back({.id = 1, .type = 0, .width = w, .height = h, .data = pkgw::bytes(data + 4, data + size)});
    fakes::mem_flash_install(p.build());
    if (hmi_file_init("fuzz.zq") == 0) {
        reader_walk();
        // Large animations stay with the reader: the object's buffer is w x h x 3 bytes.
        if ((u32)w * h <= 256u * 256u) {
            class_play();
        }
    }
    hmi_file_deinit();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = [] {
        fakes::use_pc_bindings();
        elog_set_output_enabled(false);
        fakes::use_bounded_alloc(kMaxBlock);
        hmi_pic_register(&s_pic);
        qel_jpg_decode_register();
        lv_tick_set_source(tick);
        lv_init();
        lvgl_port_img_decoder_init(W, H);
        lvgl_port_disp_init(W, H);
        return true;
    }();
    (void)ready;
    if (size < 4) {
        return 0;
    }
    // What LVGL makes once (the image cache, the theme's first use) stays out of the figures: the warm-up
    // plays a good frame, with and without alpha, and a damaged one through the object, whatever the first
    // input is.
    static bool warm = [&] {
        const pkgw::bytes rgb = pkgw::rgb_fill(16, 16, 200, 40, 40);
        const pkgw::bytes alpha(16 * 16, 0x80);
        for (const pkgw::bytes &frame : {pkgw::gif_frame_bytes(16, 16, {.rgb = rgb, .cont = 0}),
                                         pkgw::gif_frame_bytes(16, 16, {.rgb = rgb, .alpha = alpha, .cont = 0}),
                                         pkgw::bytes{0x00, 0x22, 0x20}}) {
            pkgw::bytes in = {16, 0, 16, 0};
            in.insert(in.end(), frame.begin(), frame.end());
            run_once(in.data(), in.size());
        }
        run_once(data, size);
        return true;
    }();
    (void)warm;
    const u32 blocks_before = qel_mem_get_block_count();
    run_once(data, size);
    if (qel_mem_get_block_count() != blocks_before) {
        __builtin_trap();
    }
    return 0;
}
