// Fuzz target: the package reader over arbitrary package bytes, served from memory. Each input is
// loaded as it is and once more with its header and section-table checksums made to match, so that the
// record tables behind them are reached too. After a load every lookup and read runs with bounded
// buffers; the pool's free figure must be the same after the reader is torn down.
#include <cstdint>
#include <cstring>
#include <vector>

#include "components/utilities/mem/qel_mem.h"
#include "hmi/core/hmi_file.h"
#include "hmi/port/hmi_mem.h"
#include "log/elog.h"
#include "support/fakes.h"
#include "support/pkg_writer.h"

namespace {

constexpr u32 kMaxBlock = 64u << 20; // larger requests are refused, as the pool would
constexpr u32 kMaxRead = 1u << 20;

void *bounded_malloc(u32 size)
{
    return size <= kMaxBlock ? qel_malloc(size) : nullptr;
}

void *bounded_realloc(void *p, u32 size)
{
    return size <= kMaxBlock ? qel_realloc(p, size) : nullptr;
}

void pool_free(void *p, const char *file, u16 line)
{
    qel_free(p, file, line);
}

const hmi_mem_ops_t s_mem = {bounded_malloc, bounded_realloc, pool_free};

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

void load_once(const std::vector<uint8_t> &data)
{
    u32 free_before = qel_mem_get_remain_size();
    fakes::mem_flash_install(data);
    if (hmi_file_init("fuzz.zq") == 0) {
        exercise_loaded();
    }
    hmi_file_deinit();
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
        hmi_mem_register(&s_mem);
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
