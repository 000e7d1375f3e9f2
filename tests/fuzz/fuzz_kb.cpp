// Fuzz target: key sequences into the soft and the picture keyboard, in every mode and both encodings,
// with the real pinyin dictionary. The first bytes choose the keyboard, its encoding and setting (and, for
// the picture keyboard, its key table); every further byte presses a key, picks a candidate or toggles the
// candidate list. After each input the edited text is valid in its encoding, the keyboard is deleted and
// the pool's free figure is what it was before.
// A first byte from 0xF8 on makes a picture keyboard page instead: its record, key count, keys and areas
// from the input, in a package opened by the pop-up loader, touched at points from the input and closed;
// the text stays valid and the pool holds as many blocks as before.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "components/utilities/mem/qel_mem.h"
#include "hmi/core/hmi_file.h"
#include "hmi/core/hmi_system_config.h"
#include "hmi/wid/wid_com/wid_com_keyboard.h"
#include "log/elog.h"
#include "hmi/wid/lv_wid/lv_wid_keyboard.h"
#include "hmi/wid/lv_wid/lv_wid_pic_kb.h"
#include "lv_driver/lvgl_port_txt_enc.h"
#include "lvgl.h"
#include "support/fakes.h"
#include "support/pkg_writer_kb.h"
#include "fuzz_reader.h"

namespace {

constexpr lv_coord_t kW = 320;
constexpr lv_coord_t kH = 240;

// Checks form only: the lead byte gives the length and the bytes after it must be continuations.
// Overlong forms and surrogates pass.
bool valid_utf8(const char *s)
{
    const auto *u = reinterpret_cast<const unsigned char *>(s);
    while (*u) {
        // Example: 0xE4 >> 4 is 0xE, so three bytes; 0x80 to 0xBF match no case and give 0, a
        // stray continuation byte.
        int n = *u < 0x80 ? 1 : (*u >> 5) == 0x6 ? 2 : (*u >> 4) == 0xE ? 3 : (*u >> 3) == 0x1E ? 4 : 0;
        if (n == 0)
            return false;
        // A terminator inside a character fails this test too, as 0 & 0xC0 is not 0x80, so the
        // scan stops before reading past the string.
        for (int i = 1; i < n; i++)
            if ((u[i] & 0xC0) != 0x80)
                return false;
        u += n;
    }
    return true;
}

/* Double-byte text: every lead byte has its trail byte (symbols are whole 3-byte characters). */
bool valid_dbcs(const char *s)
{
    size_t len = strlen(s);
    for (size_t i = 0; i < len;) {
        u8 n = _txt_dbcs_size(s + i);
        if (i + n > len || (n > 1 && (unsigned char)s[i] >= 0x80 && s[i + 1] == '\0'))
            return false;
        // A single byte from 0x80 up is a lead byte left without its trail, for instance after a
        // delete that took half a character.
        if (n == 1 && (unsigned char)s[i] >= 0x80)
            return false;
        i += n;
    }
    return true;
}

// A null text area passes, since a keyboard may have closed or have none. Encoding 1 means
// double-byte text, any other value UTF-8.
void check_text(lv_obj_t *ta, u8 encoding)
{
    if (ta == NULL)
        return;
    const char *t = lv_textarea_get_text(ta);
    if (!(encoding == 1 ? valid_dbcs(t) : valid_utf8(t)))
        abort();
}

// Stands in for a tap on a candidate: the cursor carries the choice, so it is set before the click
// is sent. LVGL clamps a position beyond the text to its end.
void pick(lv_obj_t *cand, uint8_t pos)
{
    if (cand == NULL)
        return;
    lv_textarea_set_cursor_pos(cand, pos);
    lv_event_send(cand, LV_EVENT_CLICKED, nullptr);
}

void run_soft(lv_obj_t *scr, Reader &r, u8 encoding)
{
    lv_obj_t *kb = lv_wid_keyboard_create(scr, encoding, &lv_font_montserrat_14);
    if (kb == NULL)
        abort();
    lv_obj_t *ta = lv_textarea_create(scr);
    if (r.next() & 1)
        lv_textarea_set_one_line(ta, true);
    lv_wid_keyboard_set_mode(r.next() % 3);
    lv_wid_keyboard_set_textarea(kb, ta);
    // A key may close the keyboard, so the state is tested and fetched again each round instead of
    // being kept across events.
    while (r.left > 0 && lv_wid_keyboard_get_state() != NULL) {
        uint8_t b = r.next();
        const lv_wid_keyboard_state_t *st = lv_wid_keyboard_get_state();
        lv_btnmatrix_t *m = (lv_btnmatrix_t *)kb;
        // From 0xF0 on a second byte gives the candidate position. 0xEF without a toggle label
        // falls through to a key press: with 40 buttons, 239 % 40 presses button 39.
        if (b >= 0xF0) {
            pick(st->cand_ta, r.next());
        } else if (b == 0xEF && st->toggle_label) {
            lv_event_send(lv_obj_get_parent(st->toggle_label), LV_EVENT_CLICKED, nullptr);
        } else if (m->btn_cnt > 0) {
            uint16_t id = (uint16_t)(b % m->btn_cnt);
            // The selected button is set by hand because no pointer touches the matrix; the id
            // also goes along as the event parameter, as LVGL's own button matrix does.
            m->btn_id_sel = id;
            uint32_t v = id;
            lv_event_send(kb, LV_EVENT_VALUE_CHANGED, &v);
        }
        check_text(ta, encoding);
    }
    // The keyboard goes first, so it is not left holding a deleted text area.
    lv_obj_del(kb);
    lv_obj_del(ta);
}

void run_pic(lv_obj_t *scr, Reader &r, u8 encoding)
{
    lv_obj_t *kb = lv_wid_pic_kb_create(scr);
    if (kb == NULL)
        abort();
    lv_obj_set_pos(kb, (lv_coord_t)(r.next() % 64), (lv_coord_t)(r.next() % 64));
    lv_wid_pic_kb_key_t keys[16];
    // 0 to 16 keys, which must stay within the array above; change both together.
    u16 n = (u16)(r.next() % 17);
    for (u16 i = 0; i < n; i++) {
        // Braced initialisers run left to right, so the bytes fill the fields in order. Positions
        // reach 510, beyond the 320 by 240 display, and sizes may be 0.
        keys[i] = {(i16)(r.next() * 2), (i16)(r.next() * 2), (i16)(r.next() % 64), (i16)(r.next() % 64), r.next(),
                   r.next(), r.next()};
    }
    lv_wid_pic_kb_set_keys(kb, keys, n);
    lv_wid_pic_kb_set_pinyin(kb, r.next() & 1, encoding);
    static const uint8_t pic_px[4] = {0};
    // Static, because the keyboard is handed pointers to it; four bytes hold the single pixel at
    // any LVGL colour depth.
    static lv_img_dsc_t pic = {{LV_IMG_CF_TRUE_COLOR, 0, 0, 1, 1}, sizeof(pic_px), pic_px};
    if (r.next() & 1)
        lv_wid_pic_kb_set_pics2(kb, &pic, &pic);
    lv_wid_pic_kb_t *pk = (lv_wid_pic_kb_t *)kb;
    while (r.left > 0) {
        uint8_t b = r.next();
        if (b >= 0xF0) {
            pick(pk->cand_ta, r.next());
        } else if (pk->btn_cnt > 0) {
            pk->btn_id_sel = (uint16_t)(b % pk->btn_cnt);
            lv_event_send(kb, LV_EVENT_VALUE_CHANGED, nullptr);
        }
        check_text(pk->ta, encoding);
    }
    // The text area belongs to the keyboard, so nothing else is deleted here; one left behind
    // would show in the caller's pool check.
    lv_obj_del(kb);
}


struct {
    bool pressed = false;
    lv_coord_t x = 0, y = 0;
} s_touch;

void touch_read(lv_indev_drv_t *, lv_indev_data_t *data)
{
    data->state = s_touch.pressed ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
    data->point = {s_touch.x, s_touch.y};
}

// Simulated milliseconds, moved on only by the loops in run_page, so timing does not depend on the
// host. It carries on from one input to the next.
u32 s_ms = 0;
u32 tick(void)
{
    return s_ms;
}

// Kept here because the callback below receives no encoding.
u8 s_page_encoding = 0;

void done_cb(lv_obj_t *, const char *text)
{
    if (!(s_page_encoding == 1 ? valid_dbcs(text) : valid_utf8(text)))
        abort();
}

// Signed steps of 4 from -512 (byte 0x80) to 508 (byte 0x7F), so areas can lie off the display and
// have negative sizes.
int16_t coord(Reader &r)
{
    return (int16_t)((int8_t)r.next() * 4);
}

pkgw::kb_area area(Reader &r)
{
    return {.x = coord(r), .y = coord(r), .w = coord(r), .h = coord(r), .font = 0xFFFF, .align = r.next(),
            .color = (uint16_t)(r.next() << 8)};
}

// A picture keyboard page from the input, opened over a plain page 0, touched, closed.
void run_page(lv_obj_t *scr, Reader &r, u8 encoding)
{
    s_page_encoding = encoding;
    pkgw::package p = pkgw::minimal();
    p.width = kW;
    p.height = kH;
    p.cfg.code = encoding == 1 ? 3 : 5;
    p.pages[0].widgets[0] = pkgw::page_widget(kW, kH);
    pkgw::kb_pic_rec k{.type = (uint8_t)(30 + r.next() % 3), .x = coord(r), .y = coord(r), .w = coord(r),
                       .h = coord(r)};
    k.ta = area(r);
    k.pinyin = area(r);
    k.cand = area(r);
    for (uint8_t n = r.next() % 12; n > 0; n--) {
        k.keys.push_back({.x = coord(r), .y = coord(r), .w = coord(r), .h = coord(r), .code = r.next(),
                          .caps = r.next(), .set1 = r.next()});
    }
    // Lets the record announce up to two more keys than it holds: with 5 keys, a count of 5, 6 or
    // 7.
    if (r.next() & 1)
        k.key_count = (uint16_t)(k.keys.size() + r.next() % 3);
    p.pages.push_back({.widgets = {pkgw::kb_pic_record(k)}});
    // Counted before the package is opened; everything taken from here on must be back by the
    // comparison at the end.
    const u32 blocks = qel_mem_get_block_count();
    fakes::mem_flash_install(p.build());
    if (hmi_file_init("fuzz.zq") == 0 && hmi_system_config_init() == 0) {
        lv_obj_t *target = lv_obj_create(scr);
        wid_kb_req_t req{"a", 8, (u8)(r.next() & 1), target, done_cb};
        if (wid_com_kb2_load(1, &req) == 0) {
            while (r.left > 1 && wid_com_kb_root(WID_KB_STYLE_PIC) != NULL) {
                // Scales a byte to the display: 128 gives x 160, and 255 gives x 318 and y 239, so
                // points stay inside it.
                s_touch = {true, (lv_coord_t)(r.next() * kW / 256), (lv_coord_t)(r.next() * kH / 256)};
                for (int i = 0; i < 8; i++, s_ms += 10)
                    lv_timer_handler();
                // One value in four keeps the pointer down, which turns the next point into a drag
                // instead of a new press.
                s_touch.pressed = (r.next() & 3) == 0;
                for (int i = 0; i < 8; i++, s_ms += 10)
                    lv_timer_handler();
                check_text(wid_com_kb_textarea(WID_KB_STYLE_PIC), encoding);
            }
        }
        // Let go and run the timers, so that no held touch reaches the next input through the
        // shared pointer device.
        s_touch.pressed = false;
        for (int i = 0; i < 8; i++, s_ms += 10)
            lv_timer_handler();
        // Still open if the input ran out first. It is deleted before the target its request
        // points to.
        if (wid_com_kb_root(WID_KB_STYLE_PIC) != NULL)
            lv_obj_del(wid_com_kb_root(WID_KB_STYLE_PIC));
        lv_obj_del(target);
    }
    // Also reached when the package was refused. LVGL's temporary buffers are freed as well, or
    // they would count as leaked blocks.
    hmi_file_deinit();
    _lv_mem_buf_free_all();
    if (qel_mem_get_block_count() != blocks)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static lv_disp_draw_buf_t draw_buf;
    static lv_color_t buf[kW * 20];
    static lv_disp_drv_t drv;
    // LVGL is set up once per process. The driver structures are static because LVGL keeps
    // pointers to them.
    static lv_obj_t *scr = [] {
        lv_init();
        lv_disp_draw_buf_init(&draw_buf, buf, nullptr, kW * 20);
        lv_disp_drv_init(&drv);
        drv.hor_res = kW;
        drv.ver_res = kH;
        // Nothing is shown, but the flush must be reported as done or LVGL would wait for it.
        drv.flush_cb = [](lv_disp_drv_t *d, const lv_area_t *, lv_color_t *) { lv_disp_flush_ready(d); };
        drv.draw_buf = &draw_buf;
        lv_disp_t *disp = lv_disp_drv_register(&drv);
        lv_disp_set_theme(disp, lv_theme_default_init(disp, lv_palette_main(LV_PALETTE_BLUE),
                                                      lv_palette_main(LV_PALETTE_RED), false, LV_FONT_DEFAULT));
        fakes::use_pc_bindings();
        elog_set_output_enabled(false);
        lv_tick_set_source(tick);
        static lv_indev_drv_t indev;
        lv_indev_drv_init(&indev);
        indev.type = LV_INDEV_TYPE_POINTER;
        indev.read_cb = touch_read;
        lv_indev_drv_register(&indev);
        lv_obj_t *s = lv_obj_create(NULL);
        lv_disp_load_scr(s);
        lv_obj_del(lv_obj_create(s)); /* the screen's child list stays once made */
        return s;
    }();
    if (size > 2048)
        return 0;
    Reader r{data, size};
    // Bit 0 picks the picture keyboard over the soft one and bit 1 the double-byte encoding: 0x03
    // is a picture keyboard with double-byte text, 0xFA a page with it.
    uint8_t head = r.next();
    u8 encoding = (head >> 1) & 1;
    // The encoding is global to LVGL and outlasts an input, so both branches install theirs.
    if (encoding == 1)
        lvgl_port_txt_enc_dbcs_install();
    else
        lv_txt_enc_utf8_install();
    // Returns before the byte comparison below, as run_page does its own check by block count.
    if (head >= 0xF8) {
        run_page(scr, r, encoding);
        return 0;
    }
    u32 before = qel_mem_get_remain_size();
    if (head & 1)
        run_pic(scr, r, encoding);
    else
        run_soft(scr, r, encoding);
    if (qel_mem_get_remain_size() != before)
        abort();
    return 0;
}
