// The integer field, and what the number types share.
#include "hmi/wid/hmi_wid/wid_txt_num.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "hmi/core/hmi_api.h"
#include "hmi/wid/wid_com/wid_com_load.h"

// Turns a record's 32-bit integer into label text and takes a new value back from a keyboard; the
// formatting, label and keyboard steps are plain functions that the combined number field calls
// too. Creation builds the head, then runs the private setter, which clamps the record's own
// fields, formats the value and updates the label. A variable change reaches that setter through
// the group table and a keyboard result reaches it through the done callback, so the text is
// always rebuilt from the record. Without the object's record and label, the setter, click handler
// and callback return without acting.
static i32 __wid_txt_num_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
static void __wid_txt_num_pri_var_set(lv_obj_t *obj, void *group, void *changed_field);
static void __wid_txt_num_clicked(lv_event_t *e);
static void __wid_txt_num_kb_done(lv_obj_t *obj, const char *text);

/** Longest text of "len". */
#define WID_TXT_NUM_LEN_MAX 15

// Offsets count from kb, not from the record's start, because the private finder and setter
// receive a pointer to kb as their group: kb is 0, val 1, len 5 and fmt 6.
#define PRI_OFS(f) (offsetof(wid_txt_num_t, f) - offsetof(wid_txt_num_t, kb))

static const wid_attr_dsc_t s_num_pri_tab[] = {
    {1, WID_ATTR_U8, "kb", PRI_OFS(kb), 0, 0, 255},
    {0, WID_ATTR_I32, "val", PRI_OFS(val), 0, 0, 0},
    {0, WID_ATTR_U8, "len", PRI_OFS(len), 0, 0, WID_TXT_NUM_LEN_MAX},
    {0, WID_ATTR_U8, "fmt", PRI_OFS(fmt), 0, 0, 3},
};

// The last row must start at the field PRI_OFS counts from; any other start would make the private
// table address the wrong bytes.
static const wid_attr_group_t s_num_groups[] = {
    {"", offsetof(wid_txt_num_t, head.head.base), wid_com_base_find, wid_com_base_apply},
    {"", offsetof(wid_txt_num_t, head.head.coord), wid_com_coord_find, wid_com_coord_apply},
    {"bg", offsetof(wid_txt_num_t, head.head.bg), wid_com_bg_find, wid_com_bg_apply},
    {"load", offsetof(wid_txt_num_t, head.head.load), wid_com_load_find, wid_com_load_var_set},
    {"txt", offsetof(wid_txt_num_t, head.txt), wid_com_txt3_find, wid_com_txt3_set},
    {"", offsetof(wid_txt_num_t, kb), __wid_txt_num_pri_find, __wid_txt_num_pri_var_set},
};

/* ---- shared by the number types ---- */

u8 wid_txt_num_thousands(char *out, i32 value)
{
    // Digits come out lowest first, so the text is built backwards from the end of the buffer. The
    // longest, -2,147,483,648, takes 14 characters and a terminator, 15 of the 24 bytes.
    char scratch[WID_TXT_NUM_TEXT_MAX];
    char *p = &scratch[sizeof(scratch) - 1];
    *p = '\0';
    // The magnitude in 64 bits: -2147483648 has none in 32.
    u64 mag = value < 0 ? (u64)(-(i64)value) : (u64)value;
    u32 digits = 0;
    // The body runs once even for 0, which therefore prints one digit.
    do {
        *--p = (char)('0' + mag % 10);
        mag /= 10;
        digits++;
        // A comma is written only while digits remain: 1234567 gives 7, 6, 5, comma, 4, 3, 2,
        // comma, 1, but 123 gets no leading comma.
        if (mag != 0 && digits % 3 == 0) {
            *--p = ',';
        }
    } while (mag != 0);
    if (value < 0) {
        *--p = '-';
    }
    const size_t n = (size_t)(&scratch[sizeof(scratch)] - p);
    std::memcpy(out, p, n);
    return (u8)n;
}

void wid_txt_num_format(char *out, u8 fmt, i32 value)
{
    // Leaves an empty string, not an unset buffer, for a format outside 0 to 3.
    out[0] = '\0';
    switch (fmt) {
        case 0:
            snprintf(out, WID_TXT_NUM_TEXT_MAX, "%d", (int)value);
            break;
        case 1:
            wid_txt_num_thousands(out, value);
            break;
        case 2:
            // The cast prints the two's complement bits, so -1 gives FFFFFFFF and no minus sign.
            snprintf(out, WID_TXT_NUM_TEXT_MAX, "%X", (unsigned)(u32)value);
            break;
        case 3:
            snprintf(out, WID_TXT_NUM_TEXT_MAX, "0x%X", (unsigned)(u32)value);
            break;
        default:
            break;
    }
}

void wid_txt_num_text(char *out, i32 value, u8 fmt, u8 len)
{
    wid_txt_num_format(out, fmt, value);
    if (len == 0 || len > WID_TXT_NUM_LEN_MAX) {
        return;
    }
    const size_t l = std::strlen(out);
    // The cut keeps the front and counts sign and commas as characters: -1234 with len 3 shows
    // -12.
    if (l > len) {
        out[len] = '\0';
        return;
    }
    if (fmt > 1) {
        return;
    }
    // The sign stays in front; len characters follow it (one zero even when the text is len long).
    const size_t sign = out[0] == '-' ? 1 : 0;
    // For -42 with len 5, l is 3 and sign is 1, so zeros is 3 and the text becomes -00042. The
    // longest result, a sign and 15 characters, needs 17 bytes.
    const size_t zeros = len - l + sign;
    // Source and target can overlap, hence memmove; the + 1 carries the terminator along.
    std::memmove(out + sign + zeros, out + sign, l - sign + 1);
    std::memset(out + sign, '0', zeros);
}

u8 wid_txt_num_kb_loader(u8 kb)
{
    switch (kb) {
        case 1:
            return WID_TXT_KB_NUM;
        case 2:
            return WID_TXT_KB_FULL;
        case 3:
            return WID_TXT_KB_ENG;
        default:
            return WID_TXT_KB_NONE;
    }
}

lv_obj_t *wid_txt_num_head_create(lv_obj_t *parent, wid_txt_num_head_t *head, lv_event_cb_t on_click)
{
    lv_obj_t *obj = wid_txt_head_create(parent, head != nullptr ? &head->head : nullptr);
    // This check also covers a null head, whose fields are used right below.
    if (obj == nullptr) {
        return nullptr;
    }
    wid_com_txt3_create(obj, &head->txt);
    wid_txt_events_attach(obj, &head->click_evnt, &head->press_evnt, on_click);
    return obj;
}

void wid_txt_num_label_set(lv_obj_t *obj, lv_obj_t *label, const wid_txt3_attr_t *txt, const char *text)
{
    lv_label_set_text(label, text);
    if (txt->wrap == 1) {
        wid_com_txt_width_rule(obj, label, 1);
    }
}

void wid_txt_num_kb_ask(lv_obj_t *obj, u8 loader, u8 page_id, const char *text, void (*done)(lv_obj_t *, const char *))
{
    // The request is a stack object, and the integer field's click handler passes a stack buffer
    // as text, so both end soon after this call returns.
    const wid_kb_req_t req = {text, 0, 0, obj, done};
    wid_txt_kb_request(loader, page_id, &req);
}

void *wid_txt_num_clicked_attr(lv_event_t *e)
{
    void *attr = nullptr;
    lv_obj_t *label = nullptr;
    // Callers get one null for both cases, another event code or an object without its parts, and
    // need a single test.
    if (lv_event_get_code(e) != LV_EVENT_CLICKED || !wid_txt_obj_parts(lv_event_get_target(e), &attr, &label)) {
        return nullptr;
    }
    return attr;
}

/* ---- the integer field ---- */

static i32 __wid_txt_num_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    return wid_com_attr_find(s_num_pri_tab, WID_TAB_LEN(s_num_pri_tab), group, name, ref);
}

static void __wid_txt_num_pri_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    void *attr = nullptr;
    lv_obj_t *label = nullptr;
    if (group == nullptr || !wid_txt_obj_parts(obj, &attr, &label)) {
        return;
    }
    // Clamps the record in place before formatting, since val, fmt and len are read from it just
    // below.
    wid_com_attr_clamp(s_num_pri_tab, WID_TAB_LEN(s_num_pri_tab), group);
    const wid_txt_num_t *n = static_cast<const wid_txt_num_t *>(attr);
    char text[WID_TXT_NUM_TEXT_MAX];
    wid_txt_num_text(text, n->val, n->fmt, n->len);
    wid_txt_num_label_set(obj, label, &n->head.txt, text);
}

static void __wid_txt_num_clicked(lv_event_t *e)
{
    const wid_txt_num_t *n = static_cast<const wid_txt_num_t *>(wid_txt_num_clicked_attr(e));
    if (n == nullptr) {
        return;
    }
    char text[WID_TXT_NUM_TEXT_MAX];
    // Format 0 whatever the field shows, so the keyboard opens with plain decimal: a field showing
    // 0xFF starts from 255.
    wid_txt_num_format(text, 0, n->val);
    wid_txt_num_kb_ask(lv_event_get_target(e), wid_txt_num_kb_loader(n->kb), 0, text, __wid_txt_num_kb_done);
}

static void __wid_txt_num_kb_done(lv_obj_t *obj, const char *text)
{
    void *attr = nullptr;
    lv_obj_t *label = nullptr;
    if (!wid_txt_obj_parts(obj, &attr, &label)) {
        return;
    }
    wid_txt_num_t *n = static_cast<wid_txt_num_t *>(attr);
    // Only the value is stored here; the setter below then clamps the group and redraws with the
    // field's own format.
    n->val = hmi_api_text_to_num(text, 0);
    __wid_txt_num_pri_var_set(obj, &n->kb, nullptr);
}

void *wid_txt_num_attr_init(void *attr, int flag)
{
    (void)flag;
    return attr;
}

lv_obj_t *wid_txt_num_create(lv_obj_t *parent, void *attr)
{
    wid_txt_num_t *n = static_cast<wid_txt_num_t *>(attr);
    lv_obj_t *obj = wid_txt_num_head_create(parent, n != nullptr ? &n->head : nullptr, __wid_txt_num_clicked);
    if (obj != nullptr) {
        // Draws the first text. The object exists only for a non-null record, so n can be used
        // here.
        __wid_txt_num_pri_var_set(obj, &n->kb, nullptr);
    }
    return obj;
}

void wid_txt_num_attr_free(void *attr, lv_obj_t *obj)
{
    (void)attr;
    (void)obj;
}

i32 wid_txt_num_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    return wid_com_attr_group_find(s_num_groups, WID_TAB_LEN(s_num_groups), attr, obj, name, ref);
}

void wid_txt_num_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref)
{
    wid_com_attr_group_set(s_num_groups, WID_TAB_LEN(s_num_groups), attr, obj, ref);
}

void wid_txt_num_start(void *attr, lv_obj_t *obj)
{
    wid_txt_head_start(attr, obj);
}

void wid_txt_num_pic_cache(void *attr, u8 flag)
{
    wid_txt_head_pic_cache(attr, flag);
}
