// Fuzz target: the package reader over arbitrary package bytes, served from memory. Each input is
// loaded as it is and once more with its header and section-table checksums made to match, so that the
// record tables behind them are reached too. After a load every lookup and read runs with bounded
// buffers, the project fonts are loaded and asked for glyphs (every bitmap byte a descriptor promises
// is read, and a label is drawn); the pool's free figure must be the same after everything is torn
// down.
#include <cstdint>
#include <cstring>
#include <vector>

#include "components/utilities/mem/qel_mem.h"
#include "hmi/core/hmi_file.h"
#include "hmi/core/hmi_font.h"
#include "hmi/port/hmi_mem.h"
#include "log/elog.h"
#include "lvgl_draw/draw_canvas.h"
#include "support/fakes.h"
#include "support/pkg_writer.h"

namespace {

constexpr u32 kMaxBlock = 64u << 20; // larger requests are refused, as the pool would
constexpr u32 kMaxRead = 1u << 20;


void exercise_loaded(void)
{
    std::vector<uint8_t> buf(kMaxRead);
    hmi_file_res_t rec;
    for (u16 i = 0; hmi_file_pic_get_by_index(i, &rec) == 0; i++) {
        hmi_file_pic_get(rec.id, &rec);
        if (rec.size <= kMaxRead) {
            hmi_file_pic_read(rec.id, buf.data());
        }
        hmi_file_pic_read_part(rec.id, 32, rec.size / 2, buf.data());
        hmi_file_audio_read(rec.id, 0, 32, buf.data());
        hmi_file_video_read(rec.id, 0, 32, buf.data());
        hmi_file_gif_read(rec.id, 32, 0, buf.data());
        hmi_file_gif_get_addr(rec.id);
    }
    for (i16 id = -1; id < 8; id++) {
        const hmi_file_audio_t *a = hmi_file_audio_get(id);
        if (a != nullptr) {
            hmi_file_audio_read(id, a->size > 32 ? a->size - 32 : 0, 32, buf.data());
        }
        const hmi_file_res_t *v = hmi_file_video_get(id);
        if (v != nullptr) {
            hmi_file_video_read(id, 0, v->size < kMaxRead ? v->size : kMaxRead, buf.data());
        }
        const hmi_file_res_t *g = hmi_file_gif_get(id);
        if (g != nullptr) {
            hmi_file_gif_read(id, g->size < kMaxRead ? g->size : kMaxRead, 0, buf.data());
        }
    }
    for (u16 i = 0; hmi_file_font_get(i) != nullptr; i++) {
        const hmi_file_font_t *f = hmi_file_font_get(i);
        hmi_file_font_read(f->glyph_tab_ofs, 64, buf.data());
        hmi_file_font_read(f->bitmap_ofs, f->bitmap_size < kMaxRead ? f->bitmap_size : kMaxRead, buf.data());
    }
    for (u16 i = 0; hmi_file_page_get(i) != nullptr; i++) {
        const hmi_file_page_t *p = hmi_file_page_get(i);
        hmi_file_page_read(p->seq_ofs, 2u * p->wid_num, buf.data());
        hmi_file_page_read(p->pri_ofs, p->pri_size < kMaxRead ? p->pri_size : kMaxRead, buf.data());
        const u8 *pub = (const u8 *)hmi_file_page_get_pub(i);
        if (pub != nullptr && p->pub_size != 0) {
            std::memcpy(buf.data(), pub, p->pub_size < kMaxRead ? p->pub_size : kMaxRead);
        }
    }
    for (u32 s = 0; s <= HMI_FILE_SEC_NUM; s++) {
        hmi_file_get_sec(s);
    }
    hmi_file_cfg_read(buf.data(), 64);
}

// Ask for a letter's descriptor and bitmap, and read every byte that the descriptor says the bitmap has.
void glyph_request(const lv_font_t *font, u32 letter)
{
    lv_font_glyph_dsc_t d;
    if (!lv_font_get_glyph_dsc(font, &d, letter, 0)) {
        return;
    }
    const u8 *bm = lv_font_get_glyph_bitmap(font, letter);
    if (bm == nullptr || (d.bpp != 1 && d.bpp != 2 && d.bpp != 4 && d.bpp != 8)) {
        return;
    }
    const u32 len = ((u32)d.box_w * d.box_h * d.bpp + 7) / 8;
    volatile u8 sum = 0;
    for (u32 i = 0; i < len; i++) {
        sum = (u8)(sum + bm[i]);
    }
}

// The project fonts of a loaded package, under each text encoding: letters at the fonts' edges, in
// each encoding's ranges and taken from the input, then a label of the input's printable bytes.
void exercise_fonts(const std::vector<uint8_t> &data)
{
    if (hmi_font_init() != 0) {
        return;
    }
    std::vector<u32> letters = {0, 0x20, 0x41, 0x7E, 0x7F, 0xFF, 0x8140, 0x81FC, 0xA1A1, 0xA17E, 0xE040, 0xFFFF};
    for (size_t at = 0; at + 1 < data.size() && letters.size() < 40; at += 97) {
        letters.push_back((u32)data[at] << 8 | data[at + 1]);
    }
    char text[33] = {};
    for (size_t i = 0, n = 0; i < data.size() && n + 1 < sizeof(text); i += 13) {
        if (data[i] >= 0x20 && data[i] < 0x7F) {
            text[n++] = (char)data[i];
        }
    }
    DrawCanvas cv(96, 32);
    for (u16 i = 0; hmi_file_font_get(i) != nullptr && i < 8; i++) {
        const hmi_file_font_t *rec = hmi_file_font_get(i);
        const lv_font_t *font = hmi_font_get(rec->id);
        if (font == nullptr) {
            continue;
        }
        for (u8 code = 0; code <= 6; code++) {
            hmi_font_set_code(code);
            for (u32 letter : letters) {
                glyph_request(font, letter);
            }
            for (u32 letter : {(u32)rec->first, (u32)rec->first + 1, (u32)rec->last, (u32)rec->last - 1}) {
                glyph_request(font, letter);
            }
        }
        hmi_font_set_code(5);
        lv_draw_label_dsc_t d;
        lv_draw_label_dsc_init(&d);
        d.font = font;
        lv_draw_label(&cv.area, &cv.area, &d, text, nullptr);
    }
    hmi_font_deinit();
}

void load_once(const std::vector<uint8_t> &data)
{
    _lv_mem_buf_free_all();
    u32 free_before = qel_mem_get_remain_size();
    fakes::mem_flash_install(data);
    if (hmi_file_init("fuzz.zq") == 0) {
        exercise_loaded();
        exercise_fonts(data);
    }
    hmi_file_deinit();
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
        lv_draw_init();
        return true;
    }();
    (void)ready;
    std::vector<uint8_t> bytes(data, data + size);
    load_once(bytes);
    if (bytes.size() >= 128) {
        pkgw::fix_checksums(bytes);
        load_once(bytes);
    }
    return 0;
}
