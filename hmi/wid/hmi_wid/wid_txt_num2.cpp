// The combined number field on the number types' shared pieces.
#include "hmi/wid/hmi_wid/wid_txt_num2.h"

#include <cstddef>

#include "hmi/wid/wid_com/wid_com_load.h"
#include "hmi/wid/wid_com/wid_com_util.h"

// Shows one stored integer as a decimal fraction, zero-padded digits, thousands or hexadecimal,
// and edits it through a picture keyboard page. The private setter is the centre: creation, a
// variable change and a keyboard result all end in it, and it clamps the record, picks the
// formatter by fmt and updates the label. Head creation, the click test, the label update and the
// keyboard request come from the integer field's shared functions. A keyboard result also runs the
// record's event code, which the other two paths do not.
static i32 __wid_txt_num2_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
static void __wid_txt_num2_pri_var_set(lv_obj_t *obj, void *group, void *changed_field);
static void __wid_txt_num2_clicked(lv_event_t *e);
static void __wid_txt_num2_kb_done(lv_obj_t *obj, const char *text);

// Offsets count from val, the first field of the private group, and the last row of the group
// table starts there too: val is 0, fmt 4, il 5, fl 6 and kb 7.
#define PRI_OFS(f) (offsetof(wid_txt_num2_t, f) - offsetof(wid_txt_num2_t, val))

static const wid_attr_dsc_t s_num2_pri_tab[] = {
    {0, WID_ATTR_I32, "val", PRI_OFS(val), 0, 0, 0}, {0, WID_ATTR_U8, "fmt", PRI_OFS(fmt), 0, 0, 3},
    {0, WID_ATTR_U8, "il", PRI_OFS(il), 11, 0, 11},  {0, WID_ATTR_U8, "fl", PRI_OFS(fl), 8, 0, 8},
    {1, WID_ATTR_U8, "kb", PRI_OFS(kb), 0, 0, 255},
};

static const wid_attr_group_t s_num2_groups[] = {
    {"", offsetof(wid_txt_num2_t, head.head.base), wid_com_base_find, wid_txt_head_base_set},
    {"", offsetof(wid_txt_num2_t, head.head.coord), wid_com_coord_find, wid_com_coord_apply},
    {"bg", offsetof(wid_txt_num2_t, head.head.bg), wid_com_bg_find, wid_com_bg_apply},
    {"load", offsetof(wid_txt_num2_t, head.head.load), wid_com_load_find, wid_com_load_var_set},
    {"txt", offsetof(wid_txt_num2_t, head.txt), wid_com_txt3_find, wid_com_txt3_set},
    {"", offsetof(wid_txt_num2_t, val), __wid_txt_num2_pri_find, __wid_txt_num2_pri_var_set},
};

u8 wid_txt_num2_thousands(char *out, i32 value)
{
    return wid_txt_num_thousands(out, value);
}

static i32 __wid_txt_num2_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    return wid_com_attr_find(s_num2_pri_tab, WID_TAB_LEN(s_num2_pri_tab), group, name, ref);
}

static void __wid_txt_num2_pri_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    void *attr = nullptr;
    lv_obj_t *label = nullptr;
    if (group == nullptr || !wid_txt_obj_parts(obj, &attr, &label)) {
        return;
    }
    // Must come before the formatting, which takes fmt, il and fl from the same record.
    wid_com_attr_clamp(s_num2_pri_tab, WID_TAB_LEN(s_num2_pri_tab), group);
    const wid_txt_num2_t *m = static_cast<const wid_txt_num2_t *>(attr);
    char text[WID_TXT_NUM_TEXT_MAX];
    // Only format 0 uses il and fl. The others print the raw integer: val 12345 with fl 2 and fmt
    // 1 shows 12,345.
    if (m->fmt == 0) {
        wid_com_num_to_str(m->val, m->il, m->fl, text, sizeof(text));
    } else {
        wid_txt_num_format(text, m->fmt, m->val);
    }
    wid_txt_num_label_set(obj, label, &m->head.txt, text);
}

static void __wid_txt_num2_clicked(lv_event_t *e)
{
    const wid_txt_num2_t *m = static_cast<const wid_txt_num2_t *>(wid_txt_num_clicked_attr(e));
    // Page 255 ends the click here, before any request is made.
    if (m == nullptr || m->kb == 255) {
        return;
    }
    lv_obj_t *obj = lv_event_get_target(e);
    char text[WID_TXT_NUM_TEXT_MAX];
    if (m->fmt != 0) {
        wid_txt_num_format(text, 0, m->val);
    }
    // In format 0 the label, child 0 of the object, already holds the text with its decimals, so
    // text stays unset and unused. The pointer then belongs to the label and holds only until its
    // text is next set.
    const char *shown = m->fmt != 0 ? text : lv_label_get_text(lv_obj_get_child(obj, 0));
    wid_txt_num_kb_ask(obj, WID_TXT_KB_PIC, m->kb, shown, __wid_txt_num2_kb_done);
}

static void __wid_txt_num2_kb_done(lv_obj_t *obj, const char *text)
{
    void *attr = nullptr;
    lv_obj_t *label = nullptr;
    if (!wid_txt_obj_parts(obj, &attr, &label)) {
        return;
    }
    wid_txt_num2_t *m = static_cast<wid_txt_num2_t *>(attr);
    // The parser gets fl because val counts in units of 10^-fl.
    m->val = wid_com_str_to_num(text, m->fl);
    __wid_txt_num2_pri_var_set(obj, &m->val, nullptr);
    // Runs last, so the code finds the new value in the record and on the label; nothing here
    // touches the object afterwards.
    wid_com_event_exec(obj, &m->kb_evnt, WID_EVENT_ID_KB_DONE);
}

void *wid_txt_num2_attr_init(void *attr, int flag)
{
    (void)flag;
    return attr;
}

lv_obj_t *wid_txt_num2_create(lv_obj_t *parent, void *attr)
{
    wid_txt_num2_t *m = static_cast<wid_txt_num2_t *>(attr);
    lv_obj_t *obj = wid_txt_num_head_create(parent, m != nullptr ? &m->head : nullptr, __wid_txt_num2_clicked);
    if (obj != nullptr) {
        // Draws the first text through the setter, without running the keyboard-done code.
        __wid_txt_num2_pri_var_set(obj, &m->val, nullptr);
    }
    return obj;
}

void wid_txt_num2_attr_free(void *attr, lv_obj_t *obj)
{
    (void)attr;
    (void)obj;
}

i32 wid_txt_num2_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    return wid_com_attr_group_find(s_num2_groups, WID_TAB_LEN(s_num2_groups), attr, obj, name, ref);
}

void wid_txt_num2_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref)
{
    wid_com_attr_group_set(s_num2_groups, WID_TAB_LEN(s_num2_groups), attr, obj, ref);
}

void wid_txt_num2_start(void *attr, lv_obj_t *obj)
{
    wid_txt_head_start(attr, obj);
}

void wid_txt_num2_pic_cache(void *attr, u8 flag)
{
    wid_txt_head_pic_cache(attr, flag);
}
