// Fuzz target: page display over arbitrary package bytes, served from memory, with the checksums made to
// match. The runtime's modules start on it; its first pages are shown in turn, names from the input are
// resolved and assigned, the display is clicked, and everything is torn down again. The pool must hold
// as many blocks afterwards as before.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "components/utilities/mem/qel_mem.h"
#include "components/utilities/pic_decode/jpg/qel_jpg_decode.h"
#include "components/utilities/pic_decode/pic_decode.h"
#include "hmi/c_parser/c_parser.h"
#include "hmi/core/hmi_file.h"
#include "hmi/core/hmi_page_dis.h"
#include "hmi/core/hmi_var_find.h"
#include "hmi/port/hmi_mem.h"
#include "hmi/port/hmi_pic.h"
#include "lvgl.h"
#include "support/fakes.h"
#include "support/page_rig.h"
#include "support/pkg_writer.h"

namespace {

constexpr u32 kMaxBlock = 16u << 20; // larger requests are refused, as a short pool would
constexpr lv_coord_t W = 64, H = 48;

const hmi_pic_ops_t s_pic_ops = {pic_decode_image};
const hmi_pic_t s_pic = {&s_pic_ops};

// One plain screen in place of every screen the pages made.
void screens_reset(void)
{
    lv_disp_t *d = lv_disp_get_default();
    lv_anim_del(nullptr, nullptr);
    lv_obj_t *keep = lv_obj_create(nullptr);
    d->act_scr = keep;
    d->prev_scr = nullptr;
    d->scr_to_load = nullptr;
    for (uint32_t i = d->screen_cnt; i-- > 0;) {
        lv_obj_t *scr = d->screens[i];
        if (scr != keep && scr != d->top_layer && scr != d->sys_layer) {
            lv_obj_del(scr);
        }
    }
    lv_obj_clean(lv_layer_top());
    lv_img_cache_invalidate_src(nullptr);
    _lv_mem_buf_free_all();
}

// Names to resolve: the input's last bytes, split at NULs, plus a few fixed ones.
std::vector<std::string> names_of(const uint8_t *data, size_t size)
{
    std::vector<std::string> out = {"page0", "page0.bg.color", "page0.x", "p.q.r", "wid"};
    const size_t tail = size < 64 ? size : 64;
    std::string cur;
    for (size_t i = size - tail; i < size; i++) {
        if (data[i] == 0 || cur.size() == 30) {
            if (!cur.empty()) {
                out.push_back(cur);
            }
            cur.clear();
        } else if (data[i] >= 0x20 && data[i] < 0x7F) {
            cur.push_back((char)data[i]);
        }
    }
    return out;
}

void exercise(const uint8_t *data, size_t size)
{
    const hmi_file_sec_t *sec = hmi_file_get_sec(HMI_FILE_SEC_PAGE);
    const u16 pages = sec != nullptr ? (u16)(sec->num & 0xFFFFu) : 0;
    const std::vector<std::string> names = names_of(data, size);
    for (u16 id = 0; id < pages && id < 4; id++) {
        hmi_page_request(id);
        page_rig::run(40);
        for (const std::string &n : names) {
            c_parser_val_t v{};
            if (c_parser_find_var(HMI_VAR_FIND_ID, n.c_str(), -1, &v) == 0 && v.cookie != nullptr &&
                v.cookie_len <= C_PARSER_COOKIE_MAX) {
                u8 cookie[C_PARSER_COOKIE_MAX];
                std::memcpy(cookie, v.cookie, v.cookie_len);
                c_parser_set_var(HMI_VAR_FIND_ID, (i32)size, cookie);
            }
            c_parser_find_var(HMI_VAR_FIND_ID, n.c_str(), 1, &v);
        }
        page_rig::touch = {true, (lv_coord_t)(id * 13 % W), (lv_coord_t)(id * 7 % H)};
        page_rig::run(60);
        page_rig::touch.pressed = false;
        page_rig::run(60);
    }
}

void load_once(const std::vector<uint8_t> &file, const uint8_t *data, size_t size)
{
    const u32 blocks_before = qel_mem_get_block_count();
    if (page_rig::modules_up(file, "fuzz.zq") == 0) {
        exercise(data, size);
    }
    page_rig::modules_down();
    screens_reset();
    if (qel_mem_get_block_count() != blocks_before || fakes::mem_flash_is_open()) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = [] {
        page_rig::lvgl_up(W, H, [] {
            fakes::use_bounded_alloc(kMaxBlock);
            hmi_pic_register(&s_pic);
            qel_jpg_decode_register();
        });
        // One round on a plain package first: what LVGL makes once stays out of the figures.
        pkgw::package p = pkgw::minimal();
        const pkgw::bytes warm = p.build();
        screens_reset();
        load_once(warm, warm.data(), warm.size());
        return true;
    }();
    (void)ready;
    std::vector<uint8_t> bytes(data, data + size);
    pkgw::fix_checksums(bytes);
    load_once(bytes, data, size);
    return 0;
}
