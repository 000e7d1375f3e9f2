// Fuzz target: key sequences into the soft and the picture keyboard, in every mode and both encodings,
// with the real pinyin dictionary. The first bytes choose the keyboard, its encoding and setting (and, for
// the picture keyboard, its key table); every further byte presses a key, picks a candidate or toggles the
// candidate list. After each input the edited text is valid in its encoding, the keyboard is deleted and
// the pool's free figure is what it was before.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "components/utilities/mem/qel_mem.h"
#include "hmi/wid/lv_wid/lv_wid_keyboard.h"
#include "hmi/wid/lv_wid/lv_wid_pic_kb.h"
#include "lv_driver/lvgl_port_txt_enc.h"
#include "lvgl.h"
#include "fuzz_reader.h"

namespace {

constexpr lv_coord_t kW = 320;
constexpr lv_coord_t kH = 240;

bool valid_utf8(const char *s)
{
    const auto *u = reinterpret_cast<const unsigned char *>(s);
    while (*u) {
        int n = *u < 0x80 ? 1 : (*u >> 5) == 0x6 ? 2 : (*u >> 4) == 0xE ? 3 : (*u >> 3) == 0x1E ? 4 : 0;
        if (n == 0)
            return false;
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
        if (n == 1 && (unsigned char)s[i] >= 0x80)
            return false;
        i += n;
    }
    return true;
}

void check_text(lv_obj_t *ta, u8 encoding)
{
    if (ta == NULL)
        return;
    const char *t = lv_textarea_get_text(ta);
    if (!(encoding == 1 ? valid_dbcs(t) : valid_utf8(t)))
        abort();
}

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
    while (r.left > 0 && lv_wid_keyboard_get_state() != NULL) {
        uint8_t b = r.next();
        const lv_wid_keyboard_state_t *st = lv_wid_keyboard_get_state();
        lv_btnmatrix_t *m = (lv_btnmatrix_t *)kb;
        if (b >= 0xF0) {
            pick(st->cand_ta, r.next());
        } else if (b == 0xEF && st->toggle_label) {
            lv_event_send(lv_obj_get_parent(st->toggle_label), LV_EVENT_CLICKED, nullptr);
        } else if (m->btn_cnt > 0) {
            uint16_t id = (uint16_t)(b % m->btn_cnt);
            m->btn_id_sel = id;
            uint32_t v = id;
            lv_event_send(kb, LV_EVENT_VALUE_CHANGED, &v);
        }
        check_text(ta, encoding);
    }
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
    u16 n = (u16)(r.next() % 17);
    for (u16 i = 0; i < n; i++) {
        keys[i] = {(i16)(r.next() * 2), (i16)(r.next() * 2), (i16)(r.next() % 64), (i16)(r.next() % 64), r.next(),
                   r.next(), r.next()};
    }
    lv_wid_pic_kb_set_keys(kb, keys, n);
    lv_wid_pic_kb_set_pinyin(kb, r.next() & 1, encoding);
    static const uint8_t pic_px[4] = {0};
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
    lv_obj_del(kb);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static lv_disp_draw_buf_t draw_buf;
    static lv_color_t buf[kW * 20];
    static lv_disp_drv_t drv;
    static lv_obj_t *scr = [] {
        lv_init();
        lv_disp_draw_buf_init(&draw_buf, buf, nullptr, kW * 20);
        lv_disp_drv_init(&drv);
        drv.hor_res = kW;
        drv.ver_res = kH;
        drv.flush_cb = [](lv_disp_drv_t *d, const lv_area_t *, lv_color_t *) { lv_disp_flush_ready(d); };
        drv.draw_buf = &draw_buf;
        lv_disp_t *disp = lv_disp_drv_register(&drv);
        lv_disp_set_theme(disp, lv_theme_default_init(disp, lv_palette_main(LV_PALETTE_BLUE),
                                                      lv_palette_main(LV_PALETTE_RED), false, LV_FONT_DEFAULT));
        lv_obj_t *s = lv_obj_create(NULL);
        lv_disp_load_scr(s);
        lv_obj_del(lv_obj_create(s)); /* the screen's child list stays once made */
        return s;
    }();
    if (size > 2048)
        return 0;
    Reader r{data, size};
    uint8_t head = r.next();
    u8 encoding = (head >> 1) & 1;
    if (encoding == 1)
        lvgl_port_txt_enc_dbcs_install();
    else
        lv_txt_enc_utf8_install();
    u32 before = qel_mem_get_remain_size();
    if (head & 1)
        run_pic(scr, r, encoding);
    else
        run_soft(scr, r, encoding);
    if (qel_mem_get_remain_size() != before)
        abort();
    return 0;
}
