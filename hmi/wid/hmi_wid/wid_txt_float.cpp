// The fixed-point field on the number types' shared pieces.
#include "hmi/wid/hmi_wid/wid_txt_float.h"

#include <cstddef>

#include "hmi/wid/wid_com/wid_com_load.h"
#include "hmi/wid/wid_com/wid_com_util.h"

// Shows an integer as a decimal number and turns keyboard input back into that integer. The record
// keeps the scaled value and the number of decimals, and the label text is derived from them:
// create, script writes and keyboard results all end in the same private setter, which limits the
// fields, formats the value and fills the label. A click offers the text shown to a keyboard,
// whose result comes back through the done callback.
static i32 __wid_txt_float_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
static void __wid_txt_float_pri_var_set(lv_obj_t *obj, void *group, void *changed_field);
static void __wid_txt_float_clicked(lv_event_t *e);
static void __wid_txt_float_kb_done(lv_obj_t *obj, const char *text);

/** Most decimals. */
#define WID_TXT_FLOAT_LEN_MAX 8

// Offset from kb, because the private group's pointer is the address of that field.
#define PRI_OFS(f) (offsetof(wid_txt_float_t, f) - offsetof(wid_txt_float_t, kb))

static const wid_attr_dsc_t s_float_pri_tab[] = {
    {0, WID_ATTR_I32, "val", PRI_OFS(val), 0, 0, 0},
    {0, WID_ATTR_U8, "len", PRI_OFS(len), WID_TXT_FLOAT_LEN_MAX, 0, WID_TXT_FLOAT_LEN_MAX},
    {1, WID_ATTR_U8, "kb", PRI_OFS(kb), 0, 0, 255},
};

// Base writes use the common apply directly, unlike the text type, which also sets the text
// opacity.
static const wid_attr_group_t s_float_groups[] = {
    {"", offsetof(wid_txt_float_t, head.head.base), wid_com_base_find, wid_com_base_apply},
    {"", offsetof(wid_txt_float_t, head.head.coord), wid_com_coord_find, wid_com_coord_apply},
    {"bg", offsetof(wid_txt_float_t, head.head.bg), wid_com_bg_find, wid_com_bg_apply},
    {"load", offsetof(wid_txt_float_t, head.head.load), wid_com_load_find, wid_com_load_var_set},
    {"txt", offsetof(wid_txt_float_t, head.txt), wid_com_txt3_find, wid_com_txt3_set},
    {"", offsetof(wid_txt_float_t, kb), __wid_txt_float_pri_find, __wid_txt_float_pri_var_set},
};

static i32 __wid_txt_float_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    return wid_com_attr_find(s_float_pri_tab, WID_TAB_LEN(s_float_pri_tab), group, name, ref);
}

static void __wid_txt_float_pri_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    void *attr = nullptr;
    lv_obj_t *label = nullptr;
    if (group == nullptr || !wid_txt_obj_parts(obj, &attr, &label)) {
        return;
    }
    wid_txt_float_t *f = static_cast<wid_txt_float_t *>(attr);
    // Too many decimals, say 12, become 8 before the table's limits are applied, so the number
    // formatting below never sees more than 8.
    if (f->len > WID_TXT_FLOAT_LEN_MAX) {
        f->len = WID_TXT_FLOAT_LEN_MAX;
    }
    wid_com_attr_clamp(s_float_pri_tab, WID_TAB_LEN(s_float_pri_tab), group);
    char text[WID_TXT_NUM_TEXT_MAX];
    // The value is not rescaled when len changes: 1234 shows as 12.34 with len 2 and as 1.234 with
    // len 3.
    wid_com_num_to_str(f->val, 0, f->len, text, sizeof(text));
    wid_txt_num_label_set(obj, label, &f->head.txt, text);
}

static void __wid_txt_float_clicked(lv_event_t *e)
{
    const wid_txt_float_t *f = static_cast<const wid_txt_float_t *>(wid_txt_num_clicked_attr(e));
    // Null means this event needs no keyboard.
    if (f == nullptr) {
        return;
    }
    lv_obj_t *obj = lv_event_get_target(e);
    // Editing starts from the label's text, so the user sees the number with its decimal point
    // rather than the raw integer.
    const char *text = lv_label_get_text(lv_obj_get_child(obj, 0));
    wid_txt_num_kb_ask(obj, wid_txt_num_kb_loader(f->kb), 0, text, __wid_txt_float_kb_done);
}

static void __wid_txt_float_kb_done(lv_obj_t *obj, const char *text)
{
    void *attr = nullptr;
    lv_obj_t *label = nullptr;
    if (!wid_txt_obj_parts(obj, &attr, &label)) {
        return;
    }
    wid_txt_float_t *f = static_cast<wid_txt_float_t *>(attr);
    // This reverses the formatting with the same len: "12.34" with len 2 is stored as 1234.
    f->val = wid_com_str_to_num(text, f->len);
    // The label is built from the stored value, not from the typed text, so it shows what was
    // actually kept.
    __wid_txt_float_pri_var_set(obj, &f->kb, nullptr);
}

void *wid_txt_float_attr_init(void *attr, int flag)
{
    (void)flag;
    // There is no text to load: the label's content is computed from val.
    return attr;
}

lv_obj_t *wid_txt_float_create(lv_obj_t *parent, void *attr)
{
    wid_txt_float_t *f = static_cast<wid_txt_float_t *>(attr);
    lv_obj_t *obj = wid_txt_num_head_create(parent, f != nullptr ? &f->head : nullptr, __wid_txt_float_clicked);
    if (obj != nullptr) {
        // Gives the label its first number; until here it has not been formatted from val.
        __wid_txt_float_pri_var_set(obj, &f->kb, nullptr);
    }
    return obj;
}

void wid_txt_float_attr_free(void *attr, lv_obj_t *obj)
{
    (void)attr;
    (void)obj;
}

i32 wid_txt_float_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    return wid_com_attr_group_find(s_float_groups, WID_TAB_LEN(s_float_groups), attr, obj, name, ref);
}

void wid_txt_float_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref)
{
    wid_com_attr_group_set(s_float_groups, WID_TAB_LEN(s_float_groups), attr, obj, ref);
}

void wid_txt_float_start(void *attr, lv_obj_t *obj)
{
    // The shared start casts the record to wid_txt_head_t, so that head must stay at the record's
    // very beginning; the picture-cache slot depends on this too.
    wid_txt_head_start(attr, obj);
}

void wid_txt_float_pic_cache(void *attr, u8 flag)
{
    wid_txt_head_pic_cache(attr, flag);
}
