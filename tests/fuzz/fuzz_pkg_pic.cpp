// Fuzz target: package pictures drawn through LVGL. Each input describes one or two picture records
// (type, width, height) and their data (head, colour data, alpha runs); they are placed in an otherwise
// valid package served from memory, opened through the decoder list and the image cache and drawn onto a
// small display buffer. After the reader is torn down and the cache and the drawing scratch buffers are
// emptied, the pool's free figure must be what it was before.
#include <cstdint>
#include <cstring>
#include <vector>

#include "components/utilities/mem/qel_mem.h"
#include "components/utilities/pic_decode/jpg/qel_jpg_decode.h"
#include "hmi/core/hmi_file.h"
#include "hmi/port/hmi_mem.h"
#include "hmi/port/pc/pc_drv_pic.h"
#include "log/elog.h"
#include "lv_driver/lvgl_port_img_decoder.h"
#include "lvgl.h"
#include "support/fakes.h"
#include "support/pkg_writer.h"

namespace {

constexpr u32 kMaxBlock = 16u << 20; // larger requests are refused, as the pool would
constexpr lv_coord_t kScrW = 48;
constexpr lv_coord_t kScrH = 32;
constexpr i16 kMaxPic = 96; // pictures larger than this are refused by the decoder


// A source naming a package picture. LVGL reads every variable source as an image descriptor (its data
// pointer at bytes 8 to 15) before asking a decoder; the slot keeps that read in bounds and non-null.
struct alignas(8) src_slot {
    wid_pic_src_t src;
    uint32_t pad;
    const void *data;
};
static_assert(sizeof(src_slot) == 16);

// The display being refreshed, whose one draw buffer the pictures are drawn onto.
struct screen {
    lv_disp_drv_t drv{};
    lv_disp_draw_buf_t draw_buf{};
    lv_disp_t disp{};
    std::vector<lv_color_t> px = std::vector<lv_color_t>((size_t)kScrW * kScrH);
    screen()
    {
        drv.hor_res = kScrW;
        drv.ver_res = kScrH;
        drv.draw_buf = &draw_buf;
        draw_buf.buf1 = px.data();
        draw_buf.buf_act = px.data();
        draw_buf.size = (uint32_t)px.size();
        lv_area_set(&draw_buf.area, 0, 0, kScrW - 1, kScrH - 1);
        disp.driver = &drv;
    }
};

// Reads fields from the front of the input; zero once it runs out.
struct reader {
    const uint8_t *p;
    size_t left;
    uint8_t u8()
    {
        if (left == 0) {
            return 0;
        }
        left--;
        return *p++;
    }
    uint16_t u16()
    {
        uint16_t lo = u8();
        return (uint16_t)(lo | u8() << 8);
    }
    pkgw::bytes take(size_t n)
    {
        n = n < left ? n : left;
        pkgw::bytes out(p, p + n);
        p += n;
        left -= n;
        return out;
    }
};

// Input: flags (bit 0: a second picture), then per picture type, width, height (u16), data length (u16),
// placement x and y (i8 each) and the data bytes. The last picture takes the rest of the input.
void run(reader in)
{
    const uint8_t flags = in.u8();
    const int n = (flags & 1) ? 2 : 1;
    pkgw::package p = pkgw::minimal();
    int8_t pos[2][2] = {};
    for (int i = 0; i < n; i++) {
        pkgw::res r;
        r.id = (int16_t)(i + 1);
        r.type = in.u8();
        r.width = in.u16();
        r.height = in.u16();
        const uint16_t len = in.u16();
        pos[i][0] = (int8_t)in.u8();
        pos[i][1] = (int8_t)in.u8();
        r.data = in.take(i + 1 == n ? in.left : len);
        p.pictures.push_back(r);
    }

    const u32 free_before = qel_mem_get_remain_size();
    fakes::mem_flash_install(p.build());
    if (hmi_file_init("fuzz.zq") == 0) {
        src_slot src[2];
        for (int i = 0; i < n; i++) {
            src[i] = {{WID_PIC_SRC_MARK, (i16)(i + 1)}, 0, &src[i]};
        }
        for (int i = 0; i < n; i++) {
            lv_img_decoder_dsc_t dsc;
            if (lv_img_decoder_open(&dsc, &src[i].src, lv_color_black(), 0) == LV_RES_OK) {
                lv_img_decoder_close(&dsc);
            }
        }
        static screen scr;
        _lv_refr_set_disp_refreshing(&scr.disp);
        lv_draw_img_dsc_t d;
        lv_draw_img_dsc_init(&d);
        d.opa = (flags & 2) ? LV_OPA_50 : LV_OPA_COVER;
        for (int i = 0; i < n; i++) {
            lv_img_header_t h;
            if (lv_img_decoder_get_info(&src[i].src, &h) != LV_RES_OK) {
                continue;
            }
            lv_area_t area;
            lv_area_set(&area, pos[i][0], pos[i][1], (lv_coord_t)(pos[i][0] + (lv_coord_t)h.w - 1),
                        (lv_coord_t)(pos[i][1] + (lv_coord_t)h.h - 1));
            lv_area_t clip;
            lv_area_set(&clip, 0, 0, kScrW - 1, kScrH - 1);
            lv_draw_img(&area, &clip, &src[i].src, &d);
        }
        _lv_refr_set_disp_refreshing(nullptr);
        lv_img_cache_invalidate_src(nullptr);
    }
    hmi_file_deinit();
    // Drawing keeps its scratch buffers between calls; every one must have been given back.
    for (const lv_mem_buf_t &b : _lv_mem_buf) {
        if (b.used) {
            __builtin_trap();
        }
    }
    _lv_mem_buf_free_all();
    if (qel_mem_get_remain_size() != free_before || fakes::mem_flash_is_open()) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = [] {
        fakes::use_pc_bindings();
        elog_set_output_enabled(false);
        fakes::use_bounded_alloc(kMaxBlock);
        pc_drv_pic_init();
        qel_jpg_decode_register();
        lv_init();
        return lvgl_port_img_decoder_init(kMaxPic, kMaxPic) != nullptr && lvgl_port_img_decoder_get_buf() != nullptr;
    }();
    if (!ready) {
        __builtin_trap();
    }
    run({data, size});
    return 0;
}
