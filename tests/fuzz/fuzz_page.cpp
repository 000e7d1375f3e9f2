// Fuzz target: page display over arbitrary package bytes, served from memory, with the checksums made to
// match. The runtime's modules start on it; its first pages are shown in turn, names from the input are
// resolved and assigned, the display is clicked, and everything is torn down again. The pool must hold
// as many blocks afterwards as before.
//
// An input that begins with "WREC" is one widget record instead: byte 4 picks the type among the built
// rows of the type table, bytes 5..8 are the value scripts write, the next bytes are XORed over the
// type's default record (after its name), and the rest are its texts (codes, strings), split at NULs.
// The page holding it is built, shown, written through scripts, dragged across and freed.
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
#include "support/pkg_writer_btn.h"
#include "support/pkg_writer_kb.h"
#include "support/pkg_writer_list.h"
#include "support/pkg_writer_media.h"
#include "support/pkg_writer_misc.h"
#include "support/pkg_writer_txt.h"
#include "support/pkg_writer_value.h"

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

// ---- One record of a chosen type ----

constexpr char kMagic[4] = {'W', 'R', 'E', 'C'};
constexpr size_t kTypeAt = 4, kValueAt = 5, kMaskAt = 9, kMaskLen = 96, kTextsAt = kMaskAt + kMaskLen;
constexpr size_t kTexts = 6;
constexpr size_t kNameEnd = 15; // the base name's bytes stay the builder's, so scripts find "w"

using texts = std::vector<std::string>;

// The widget's box on the fuzz display.
constexpr int16_t BX = 4, BY = 4, BW = 48, BH = 36;

template <class R> void box(R &r)
{
    r.name = "w";
    r.x = BX, r.y = BY, r.w = BW, r.h = BH;
}
void box_txt(pkgw::txt_box &b, const texts &t)
{
    box(b);
    b.click_code = t[1], b.press_code = t[2];
}
void box_btn(pkgw::btn_com &c, const texts &t)
{
    box(c);
    c.txt.str = t[0];
}

// A picture keyboard with a text area and three keys: a character, delete and enter.
pkgw::widget kb_pic(uint8_t type)
{
    pkgw::kb_pic_rec r;
    r.type = type, r.name = "w", r.w = W, r.h = H;
    r.ta = {.x = 0, .y = 0, .w = W, .h = 12};
    r.pinyin = {.x = 0, .y = 12, .w = W, .h = 8};
    r.cand = {.x = 0, .y = 20, .w = W, .h = 8};
    r.keys = {{.x = 0, .y = 30, .w = 20, .h = 18, .code = 'a', .caps = 'A', .set1 = '1'},
              {.x = 20, .y = 30, .w = 20, .h = 18, .code = 8},
              {.x = 40, .y = 30, .w = 24, .h = 18, .code = 13}};
    return pkgw::kb_pic_record(r);
}

struct rec_maker {
    uint8_t type;
    bool page_level; // widget 0 of its page
    pkgw::widget (*make)(const texts &t);
};

// One builder per built row of the type table, in type order; every text field takes one of the input's.
const rec_maker s_makers[] = {
    {0, true, [](const texts &t) {
         pkgw::page_rec r;
         r.name = "w", r.w = W, r.h = H;
         r.load_code = t[0], r.loaded_code = t[1], r.leave_code = t[2], r.click_code = t[3], r.press_code = t[4];
         return pkgw::page_record(r);
     }},
    {1, false, [](const texts &t) {
         pkgw::btn_rec r;
         box_btn(r.com, t);
         r.click_code = t[1], r.press_code = t[2], r.lp_code = t[3];
         return pkgw::btn_record(r);
     }},
    {2, false, [](const texts &t) {
         pkgw::btn_lock_rec r;
         box_btn(r.com, t);
         r.off_code = t[1], r.on_code = t[2];
         return pkgw::btn_lock_record(r);
     }},
    {3, false, [](const texts &t) {
         pkgw::checkbox_rec r;
         box(r);
         r.off_code = t[1], r.on_code = t[2];
         return pkgw::widget(pkgw::checkbox_record(r));
     }},
    {4, false, [](const texts &t) {
         pkgw::switch_rec r;
         box(r);
         r.off_code = t[1], r.on_code = t[2];
         return pkgw::widget(pkgw::switch_record(r));
     }},
    {5, false, [](const texts &t) {
         pkgw::slider_rec r;
         box(r);
         r.click_code = t[1], r.press_code = t[2], r.value_code = t[3];
         return pkgw::widget(pkgw::slider_record(r));
     }},
    {6, false, [](const texts &t) {
         pkgw::bar_rec r;
         box(r);
         r.click_code = t[1], r.press_code = t[2];
         return pkgw::widget(pkgw::bar_record(r));
     }},
    {7, false, [](const texts &t) {
         pkgw::guage_rec r;
         box(r);
         r.click_code = t[1], r.press_code = t[2];
         return pkgw::widget(pkgw::guage_record(r));
     }},
    {8, false, [](const texts &t) {
         pkgw::chart_rec r;
         box(r);
         r.click_code = t[1], r.press_code = t[2];
         return pkgw::chart_record(r);
     }},
    {9, false, [](const texts &t) {
         pkgw::qrcode_rec r;
         box(r);
         r.str = t[0], r.click_code = t[1], r.press_code = t[2];
         return pkgw::qrcode_record(r);
     }},
    {10, false, [](const texts &t) {
         pkgw::audio_rec r;
         r.name = "w";
         r.path = t[0], r.end_code = t[1];
         return pkgw::audio_record(r);
     }},
    {11, false, [](const texts &t) {
         pkgw::video_rec r;
         box(r);
         r.path = t[0], r.click_code = t[1], r.press_code = t[2], r.end_code = t[3];
         return pkgw::video_record(r);
     }},
    {12, false, [](const texts &t) {
         pkgw::txt_rec r;
         box_txt(r.box, t);
         r.text = t[0], r.kb_code = t[3];
         return pkgw::txt_record(r);
     }},
    {13, false, [](const texts &t) {
         pkgw::txt_scroll_rec r;
         box_txt(r.box, t);
         r.text = t[0], r.kb_code = t[3];
         return pkgw::txt_scroll_record(r);
     }},
    {14, false, [](const texts &t) {
         pkgw::txt_num_rec r;
         box_txt(r.box, t);
         return pkgw::txt_num_record(r);
     }},
    {15, false, [](const texts &t) {
         pkgw::txt_float_rec r;
         box_txt(r.box, t);
         return pkgw::txt_float_record(r);
     }},
    {16, false, [](const texts &t) {
         pkgw::arc_rec r;
         box(r);
         r.click_code = t[1], r.press_code = t[2], r.value_code = t[3];
         return pkgw::widget(pkgw::arc_record(r));
     }},
    {17, false, [](const texts &t) {
         pkgw::list_rec r;
         box(r);
         r.options = t[0], r.click_code = t[1], r.press_code = t[2];
         return pkgw::list_record(r);
     }},
    {18, false, [](const texts &t) {
         pkgw::img_num_rec r;
         box(r);
         r.click_code = t[1], r.press_code = t[2], r.kb_code = t[3];
         return pkgw::img_num_record(r);
     }},
    {19, false, [](const texts &t) {
         pkgw::img_rec r;
         box(r);
         r.click_code = t[1], r.press_code = t[2];
         return pkgw::img_record(r);
     }},
    {20, false, [](const texts &t) {
         pkgw::roller_rec r;
         box(r);
         r.options = t[0], r.click_code = t[1], r.press_code = t[2];
         return pkgw::roller_record(r);
     }},
    {21, false, [](const texts &t) {
         pkgw::timer_rec r;
         r.name = "w";
         r.time = 50, r.en = 1, r.code = t[1];
         return pkgw::timer_record(r);
     }},
    {22, false, [](const texts &t) {
         pkgw::value_rec r;
         r.name = "w";
         r.str = t[0];
         return pkgw::value_record(r);
     }},
    {25, false, [](const texts &t) {
         pkgw::touch_rec r;
         box(r);
         r.click_code = t[1], r.press_code = t[2];
         return pkgw::touch_record(r);
     }},
    {26, false, [](const texts &t) {
         pkgw::screen_rec r;
         r.name = "w", r.w = W, r.h = H, r.time = 1;
         r.enter_code = t[1], r.exit_code = t[2];
         return pkgw::screen_record(r);
     }},
    {27, true, [](const texts &) { return pkgw::kb_soft_record({.type = 27, .name = "w", .w = W, .h = H}); }},
    {28, true, [](const texts &) { return pkgw::kb_soft_record({.type = 28, .name = "w", .w = W, .h = H}); }},
    {29, false, [](const texts &t) {
         pkgw::txt_num2_rec r;
         box_txt(r.box, t);
         r.kb_code = t[3];
         return pkgw::txt_num2_record(r);
     }},
    {30, true, [](const texts &) { return kb_pic(30); }},
    {31, true, [](const texts &) { return kb_pic(31); }},
    {32, true, [](const texts &) { return kb_pic(32); }},
    {34, false, [](const texts &t) {
         pkgw::rtc_rec r;
         box(r);
         r.str = t[0], r.click_code = t[1], r.press_code = t[2], r.cmp_code = t[3];
         return pkgw::widget(pkgw::rtc_record(r));
     }},
    {35, false, [](const texts &t) {
         pkgw::gif_rec r;
         box(r);
         r.click_code = t[1], r.press_code = t[2], r.end_code = t[3];
         return pkgw::gif_record(r);
     }},
    {36, true, [](const texts &) { return pkgw::kb_soft_record({.type = 36, .name = "w", .w = W, .h = H}); }},
};
constexpr size_t kMakers = sizeof(s_makers) / sizeof(s_makers[0]);

// Every attribute name of the types, bare and in their groups.
const char *const s_attr_names[] = {
    "alx", "aly", "angle", "atime", "barw", "bgbl", "bgw", "bid", "bl", "btnid", "ch", "close", "cmp",
    "col", "color", "color0", "color1", "color2", "color3", "dir", "en", "fl", "fmt", "font", "from",
    "gcolor", "gopa", "gtype", "h", "hid", "hig", "hor", "id", "il", "kb", "kbw", "len", "lid", "loop",
    "lptime", "max", "min", "mode", "name", "num", "opa", "path", "pic", "pic1", "pic2", "play", "pub",
    "pw", "px", "py", "rad", "repeat", "rid", "rofs", "row", "rptime", "rtc", "sec", "shape", "show",
    "size", "space", "speed", "start", "state", "str", "style", "tid", "time", "touch", "trig", "txtid",
    "type", "val", "ver", "w", "wid", "wrap", "x", "xnum", "xzoom", "y", "yzoom", "bg.type", "bg.color",
    "bg.color2", "bg.pic", "bg.pic2", "txt.str", "txt.font", "txt.color", "txt.color2", "txt.size",
    "load.type", "load.time", "load.mode", "trans.type", "trans.time", "trans.val",
};

bool is_record_input(const uint8_t *data, size_t size)
{
    return size > kTypeAt && std::memcmp(data, kMagic, sizeof kMagic) == 0;
}

// The record's texts: the bytes after the mask split at NULs, printable ones and line feeds kept.
texts texts_of(const uint8_t *data, size_t size)
{
    texts out(kTexts);
    size_t k = 0;
    for (size_t i = kTextsAt; i < size && k < kTexts; i++) {
        if (data[i] == 0) {
            k++;
        } else if ((data[i] >= 0x20 && data[i] < 0x7F) || data[i] == '\n') {
            out[k].push_back((char)data[i]);
        }
    }
    return out;
}

// The field whose click opens a keyboard of the type: a text field names a picture keyboard's page, an
// integer field the soft keyboard's kind.
pkgw::widget kb_opener(uint8_t type)
{
    pkgw::txt_box b;
    box(b);
    b.name = "f";
    if (type >= 30 && type <= 32) {
        return pkgw::txt_record({.box = b, .text = "ab", .size = 8, .kb = 1});
    }
    return pkgw::txt_num_record({.box = b, .kb = (uint8_t)(type == 27 ? 1 : type == 28 ? 2 : 3)});
}

pkgw::bytes record_package(const uint8_t *data, size_t size)
{
    const rec_maker &m = s_makers[data[kTypeAt] % kMakers];
    pkgw::widget w = m.make(texts_of(data, size));
    for (size_t i = 0; i < kMaskLen && kMaskAt + i < size && kNameEnd + i < w.attr.size(); i++) {
        w.attr[kNameEnd + i] ^= data[kMaskAt + i];
    }
    pkgw::package p = pkgw::minimal();
    p.width = W, p.height = H;
    p.pages[0].widgets[0] = pkgw::page_record({.name = "page0", .w = W, .h = H});
    if (m.type == 0) {
        p.pages[0].widgets[0] = w;
        p.pages.push_back(pkgw::page{.widgets = {pkgw::page_record({.name = "page1", .w = W, .h = H})}});
    } else if (m.page_level) {
        // A keyboard is page 1, opened by a click on a field of page 0.
        p.pages[0].widgets.push_back(kb_opener(m.type));
        p.pages.push_back(pkgw::page{.widgets = {w}});
    } else {
        p.pages[0].widgets.push_back(w);
    }
    return p.build();
}

// Scripts write every attribute name of "w" with the input's value and text, then the pointer presses
// the widget, drags across it and lets go.
void exercise_record(const uint8_t *data, size_t size)
{
    i32 value = 0;
    if (size >= kValueAt + 4) {
        std::memcpy(&value, data + kValueAt, 4);
    }
    const texts t = texts_of(data, size);
    hmi_page_request(0);
    page_rig::run(40);
    for (const char *n : s_attr_names) {
        std::string num = std::string("w.") + n + "=" + std::to_string(value) + ";";
        std::string str = std::string("w.") + n + "=\"" + t[5] + "\";";
        c_parser_run_cmd(num.data());
        c_parser_run_cmd(str.data());
        c_parser_val_t v{};
        c_parser_find_var(HMI_VAR_FIND_ID, (std::string("w.") + n).c_str(), -1, &v);
    }
    page_rig::run(20);
    page_rig::touch = {true, BX + 2, BY + 2};
    page_rig::run(60);
    page_rig::touch = {true, BX + BW / 2, BY + BH - 2};
    page_rig::run(60);
    page_rig::touch.pressed = false;
    page_rig::run(300);
    // A tap low on the screen, where a keyboard opened by the drag has its keys.
    page_rig::touch = {true, 8, H - 6};
    page_rig::run(60);
    page_rig::touch.pressed = false;
    page_rig::run(60);
    hmi_page_request(1);
    page_rig::run(40);
}

void load_once(const std::vector<uint8_t> &file, const uint8_t *data, size_t size)
{
    const u32 blocks_before = qel_mem_get_block_count();
    if (page_rig::modules_up(file, "fuzz.zq") == 0) {
        if (is_record_input(data, size)) {
            exercise_record(data, size);
        } else {
            exercise(data, size);
        }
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
        // Every built row of the type table has its builder here.
        size_t k = 0;
        for (size_t i = 0; i < HMI_WID_TYPE_NUM; i++) {
            if (hmi_wid_type_tab[i].create != nullptr && (k == kMakers || s_makers[k++].type != i)) {
                __builtin_trap();
            }
        }
        if (k != kMakers) {
            __builtin_trap();
        }
        return true;
    }();
    (void)ready;
    if (is_record_input(data, size)) {
        const pkgw::bytes file = record_package(data, size);
        load_once(file, data, size);
        return 0;
    }
    std::vector<uint8_t> bytes(data, data + size);
    pkgw::fix_checksums(bytes);
    load_once(bytes, data, size);
    return 0;
}
