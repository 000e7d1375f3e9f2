// The clock and counter widget type on an LVGL label.
#include "hmi/wid/hmi_wid/wid_rtc.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "hmi/core/hmi_font.h"
#include "hmi/core/hmi_rtc.h"
#include "hmi/core/hmi_system_config.h"
#include "hmi/port/hmi_mem.h"
#include "hmi/wid/wid_com/wid_com_load.h"
#include "hmi/wid/wid_com/wid_com_txt.h"
#include "hmi/wid/wid_com/wid_com_util.h"

#define LOG_TAG "wid_rtc"
#include "log/elog.h"

/** Entries of the weekday texts: English names, the word "week" by encoding, day characters by encoding. */
#define RTC_WEEK_WORD 7
#define RTC_DAY_CHAR 10

typedef struct {
    struct tm now; /**< the last reading, shown by every clock */
} wid_rtc_state_t;

static wid_rtc_state_t s_rtc;

static void __wid_rtc_coord_var_set(lv_obj_t *obj, void *group, void *changed_field);
static i32 __wid_rtc_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
static void __wid_rtc_pri_var_set(lv_obj_t *obj, void *group, void *changed_field);
static void __label_show(lv_obj_t *rtc);

// English names Sunday first; "week" in UTF-8, GBK, BIG5; the day characters Sunday to Saturday in each.
static const char *const s_rtc_week_tab[31] = {
    "Sun", "Mon", "Tues", "Wed", "Thur", "Fri", "Sat",
    "\xE6\x98\x9F\xE6\x9C\x9F", "\xD0\xC7\xC6\xDA", "\xAC\x50\xB4\xC1",
    "\xE6\x97\xA5", "\xE4\xB8\x80", "\xE4\xBA\x8C", "\xE4\xB8\x89", "\xE5\x9B\x9B", "\xE4\xBA\x94", "\xE5\x85\xAD",
    "\xC8\xD5", "\xD2\xBB", "\xB6\xFE", "\xC8\xFD", "\xCB\xC4", "\xCE\xE5", "\xC1\xF9",
    "\xA4\xE9", "\xA4\x40", "\xA4\x47", "\xA4\x54", "\xA5\x7C", "\xA4\xAD", "\xA4\xBB",
};

#define RTC_PRI(f) (offsetof(wid_rtc_t, f) - offsetof(wid_rtc_t, fmt))
static const wid_attr_dsc_t s_rtc_pri_tab[] = {
    {0, WID_ATTR_U8, "fmt", RTC_PRI(fmt), 0, 0, 7},      {0, WID_ATTR_U16, "font", RTC_PRI(font), 0, 0, 0},
    {0, WID_ATTR_U16, "color", RTC_PRI(color), 0, 0, 0}, {1, WID_ATTR_U32, "str", RTC_PRI(str), 0, 0, 0},
    {0, WID_ATTR_U32, "sec", RTC_PRI(sec), 0, 0, 0},     {0, WID_ATTR_U8, "mode", RTC_PRI(mode), 0, 0, 1},
    {0, WID_ATTR_U8, "state", RTC_PRI(state), 0, 0, 1},  {0, WID_ATTR_U32, "cmp", RTC_PRI(cmp), 0, 0, 0},
};

static const wid_attr_group_t s_rtc_groups[] = {
    {"", offsetof(wid_rtc_t, base), wid_com_base_find, wid_com_base_apply},
    {"", offsetof(wid_rtc_t, coord), wid_com_coord_find, __wid_rtc_coord_var_set},
    {"load", offsetof(wid_rtc_t, load), wid_com_load_find, wid_com_load_var_set},
    {"", offsetof(wid_rtc_t, fmt), __wid_rtc_pri_find, __wid_rtc_pri_var_set},
};

static wid_rtc_t *rtc_of(lv_obj_t *obj)
{
    return obj != nullptr ? static_cast<wid_rtc_t *>(lv_obj_get_user_data(obj)) : nullptr;
}

// The user format's text; null when it has none.
static char *rtc_user_format(const wid_rtc_t *r)
{
    const wid_str_t s = {r->str, r->len, 0};
    return wid_com_str_get(&s);
}

// 0 UTF-8, 1 GBK (GB2312 and GBK), 2 BIG5.
static u8 rtc_enc_class(void)
{
    const u8 code = hmi_system_config_get_code();
    return code == 1 || code == 3 ? 1 : code == 2 ? 2 : 0;
}

// The day of the week 0..6, whatever the reading holds.
static u32 rtc_wday(const struct tm *now)
{
    return (u32)(((now->tm_wday % 7) + 7) % 7);
}

static const char *rtc_week_word(u8 enc)
{
    return s_rtc_week_tab[RTC_WEEK_WORD + enc % 3];
}

static const char *rtc_day_char(const struct tm *now, u8 enc)
{
    return s_rtc_week_tab[RTC_DAY_CHAR + 7 * (enc % 3) + rtc_wday(now)];
}

// The label fits its text: the coordinates place it and leave its size alone.
static void __wid_rtc_coord_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    if (obj == nullptr || group == nullptr) {
        return;
    }
    const wid_coord_t *c = static_cast<const wid_coord_t *>(group);
    lv_obj_set_pos(obj, c->x, c->y);
}

static i32 __wid_rtc_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    return wid_com_attr_find(s_rtc_pri_tab, WID_TAB_LEN(s_rtc_pri_tab), group, name, ref);
}

// Font, colour and text again at once; the counter takes no step. Without the font the text is hidden.
static void __wid_rtc_pri_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    wid_rtc_t *r = rtc_of(obj);
    if (r == nullptr || group == nullptr) {
        return;
    }
    wid_com_attr_clamp(s_rtc_pri_tab, WID_TAB_LEN(s_rtc_pri_tab), group);
    const lv_font_t *font = hmi_font_get((i16)r->font);
    if (font != nullptr) {
        lv_obj_set_style_text_font(obj, font, LV_PART_MAIN);
        lv_obj_set_style_text_opa(obj, LV_OPA_COVER, LV_PART_MAIN);
    } else {
        lv_obj_set_style_text_opa(obj, LV_OPA_TRANSP, LV_PART_MAIN);
    }
    lv_color_t c;
    c.full = r->color;
    lv_obj_set_style_text_color(obj, c, LV_PART_MAIN);
    __label_show(obj);
}

// Formatted output at the write position, limited to the room left.
typedef struct {
    char *out;
    u32 pos;
    u32 room;
} rtc_writer_t;

static void rtc_put_token(rtc_writer_t *w, u32 advance, const char *fmt, ...) __attribute__((format(printf, 3, 4)));

// Written only when the room is larger than the advance; the position then moves by the advance.
static void rtc_put_token(rtc_writer_t *w, u32 advance, const char *fmt, ...)
{
    if (w->room <= advance) {
        return;
    }
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(w->out + w->pos, w->room, fmt, ap);
    va_end(ap);
    w->pos += advance;
    w->room -= advance;
}

static void rtc_put_char(rtc_writer_t *w, char ch)
{
    if (w->room == 0) {
        return;
    }
    w->out[w->pos++] = ch;
    w->room--;
}

// The two-digit field a token letter names; false for other letters.
static bool rtc_two_digit_field(char letter, const struct tm *now, unsigned *value)
{
    switch (letter) {
        case 'n':
            *value = (unsigned)(now->tm_mon + 1);
            return true;
        case 'd':
            *value = (unsigned)now->tm_mday;
            return true;
        case 'h':
            *value = (unsigned)now->tm_hour;
            return true;
        case 'm':
            *value = (unsigned)now->tm_min;
            return true;
        case 's':
            *value = (unsigned)now->tm_sec;
            return true;
        default:
            return false;
    }
}

// One token letter; false when the letter names no token.
static bool rtc_format_token(rtc_writer_t *w, char letter, const struct tm *now, u8 enc)
{
    unsigned field;
    if (rtc_two_digit_field(letter, now, &field)) {
        rtc_put_token(w, 2, "%02u", field);
        return true;
    }
    if (letter == 'y') {
        rtc_put_token(w, 4, "%4u", (unsigned)(now->tm_year + 1900));
    } else if (letter == 'w') {
        const char *name = s_rtc_week_tab[rtc_wday(now)];
        rtc_put_token(w, (u32)std::strlen(name) + 1, "%s.", name);
    } else if (letter == 'c') {
        const char *word = rtc_week_word(enc), *day = rtc_day_char(now, enc);
        rtc_put_token(w, (u32)(std::strlen(word) + std::strlen(day)), "%s%s", word, day);
    } else {
        return false;
    }
    return true;
}

void wid_rtc_format(const char *fmt, const struct tm *now, u8 enc, char *out)
{
    rtc_writer_t w = {out, 0, WID_RTC_TEXT_MAX};
    for (const char *p = fmt != nullptr ? fmt : ""; *p != '\0'; p++) {
        if (p[0] == '%' && p[1] != '\0' && rtc_format_token(&w, p[1], now, enc)) {
            p++;
            continue;
        }
        rtc_put_char(&w, *p);
    }
    // A full buffer loses its last byte to the terminator.
    out[w.room != 0 ? w.pos : w.pos - 1] = '\0';
}

// The text of the record's form from the module's reading.
static void rtc_text_build(const wid_rtc_t *r, char *out)
{
    const struct tm *t = &s_rtc.now;
    const u8 enc = rtc_enc_class();
    switch (r->fmt) {
        case 0:
            std::snprintf(out, WID_RTC_TEXT_MAX, "%02u:%02u:%02u", (unsigned)t->tm_hour, (unsigned)t->tm_min,
                          (unsigned)t->tm_sec);
            break;
        case 1:
            std::snprintf(out, WID_RTC_TEXT_MAX, "%4u-%02d-%02d", (unsigned)(t->tm_year + 1900), t->tm_mon + 1,
                          t->tm_mday);
            break;
        case 2:
            std::snprintf(out, WID_RTC_TEXT_MAX, "%s%s", rtc_week_word(enc), rtc_day_char(t, enc));
            log_i("str=%s", out);
            break;
        case 3:
            std::snprintf(out, WID_RTC_TEXT_MAX, "%s.", s_rtc_week_tab[rtc_wday(t)]);
            break;
        case 4:
            std::snprintf(out, WID_RTC_TEXT_MAX, "%02u:%02u:%02u", (unsigned)(r->sec / 3600),
                          (unsigned)(r->sec % 3600 / 60), (unsigned)(r->sec % 60));
            break;
        case 5:
            std::snprintf(out, WID_RTC_TEXT_MAX, "%02u:%02u", (unsigned)(r->sec % 3600 / 60), (unsigned)(r->sec % 60));
            break;
        case 6:
            std::snprintf(out, WID_RTC_TEXT_MAX, "%u", (unsigned)r->sec);
            break;
        default:
            wid_rtc_format(rtc_user_format(r), t, enc, out);
            break;
    }
}

// Without memory for the text the label keeps the one it shows.
static void __label_show(lv_obj_t *rtc)
{
    const wid_rtc_t *r = rtc_of(rtc);
    if (r == nullptr) {
        return;
    }
    char *buf = static_cast<char *>(hmi_malloc(WID_RTC_TEXT_MAX));
    if (buf == nullptr) {
        return;
    }
    rtc_text_build(r, buf);
    lv_label_set_text(rtc, buf);
    hmi_free(buf, __FILE__, __LINE__);
}

// One second of a running counter (forms 4 to 6) that has not reached its target; reaching it runs the
// target code. True when it was reached now.
static bool rtc_count_step(wid_rtc_t *r)
{
    if (r->state != 1 || r->sec == r->cmp || r->fmt < 4 || r->fmt > 6) {
        return false;
    }
    if (r->mode == 0) {
        const u32 next = r->sec + 1;
        r->sec = r->fmt == 5 ? next % 3600 : r->fmt == 6 ? next % 1000 : next;
    } else if (r->sec != 0) {
        r->sec = r->sec - 1;
    }
    return r->sec == r->cmp;
}

void wid_rtc_update(lv_obj_t *obj, const struct tm *time)
{
    wid_rtc_t *r = rtc_of(obj);
    if (r == nullptr || time == nullptr) {
        return;
    }
    s_rtc.now = *time;
    if (rtc_count_step(r)) {
        wid_com_event_exec(obj, &r->cmp_evnt, WID_EVENT_ID_TARGET);
    }
    // The code may have released the page: its objects are inert then.
    __label_show(obj);
}

void *wid_rtc_attr_init(void *attr, int flag)
{
    (void)flag;
    wid_rtc_t *r = static_cast<wid_rtc_t *>(attr);
    if (r == nullptr) {
        return attr;
    }
    // 0 stands for an empty text when the pool has no room.
    wid_str_t s = {0, r->len, 0};
    char *buf = wid_com_txt_read(r->str, r->len, 0);
    if (buf != nullptr && wid_com_str_put(&s, buf) != 0) {
        wid_com_txt_free(buf);
    }
    r->str = s.str;
    return attr;
}

lv_obj_t *wid_rtc_create(lv_obj_t *parent, void *attr)
{
    if (parent == nullptr || attr == nullptr) {
        return nullptr;
    }
    wid_rtc_t *r = static_cast<wid_rtc_t *>(attr);
    lv_obj_t *obj = lv_label_create(parent);
    if (obj == nullptr) {
        return nullptr;
    }
    lv_obj_set_user_data(obj, attr);
    lv_obj_add_flag(obj, LV_OBJ_FLAG_CLICKABLE);
    wid_com_base_apply(obj, &r->base, nullptr);
    wid_com_coord_apply_load(obj, &r->coord, &r->load);
    lv_obj_set_size(obj, LV_SIZE_CONTENT, LV_SIZE_CONTENT);
    wid_com_event_attach(obj, &r->click_evnt, WID_EVENT_KIND_CLICK);
    wid_com_event_attach(obj, &r->press_evnt, WID_EVENT_KIND_PRESS);
    __wid_rtc_pri_var_set(obj, &r->fmt, nullptr);
    const struct tm now = hmi_rtc_get_time();
    wid_rtc_update(obj, &now);
    return obj;
}

void wid_rtc_attr_free(void *attr, lv_obj_t *obj)
{
    (void)obj;
    wid_rtc_t *r = static_cast<wid_rtc_t *>(attr);
    if (r == nullptr) {
        return;
    }
    wid_com_txt_free(rtc_user_format(r));
    r->str = 0;
}

i32 wid_rtc_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    return wid_com_attr_group_find(s_rtc_groups, WID_TAB_LEN(s_rtc_groups), attr, obj, name, ref);
}

void wid_rtc_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref)
{
    wid_com_attr_group_set(s_rtc_groups, WID_TAB_LEN(s_rtc_groups), attr, obj, ref);
}

void wid_rtc_start(void *attr, lv_obj_t *obj)
{
    const wid_rtc_t *r = static_cast<const wid_rtc_t *>(attr);
    if (r != nullptr) {
        wid_com_load_start(obj, &r->coord, r->base.opa, &r->load);
    }
}

void wid_rtc_pic_cache(void *attr, u8 flag)
{
    (void)attr;
    (void)flag;
}
