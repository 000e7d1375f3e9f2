// The scrolling-text type on the text field's shared pieces.
#include "hmi/wid/hmi_wid/wid_txt_scroll.h"

#include <cstddef>

#include "hmi/wid/wid_com/wid_com_load.h"

// Moves a label across its box with an endless LVGL animation whose path and duration are worked
// out from the record and the measured sizes. One function, the run step, stops the old animation
// and starts the new one; page start, a variable change and a keyboard result all go through it.
// The text lives in a buffer that the attribute init sets up and the attribute free releases, so
// init has to come before a keyboard result can be copied in. Creation builds the object and its
// label but leaves the label still.
static void __wid_txt_scroll_run(lv_obj_t *obj, lv_obj_t *label, const wid_txt_scroll_t *attr);
static i32 __wid_txt_scroll_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
static void __wid_txt_scroll_pri_var_set(lv_obj_t *obj, void *group, void *changed_field);
static void __wid_txt_scroll_clicked(lv_event_t *e);
static void __wid_txt_scroll_kb_done(lv_obj_t *obj, const char *text);
static void __wid_txt_scroll_x(void *var, int32_t v);
static void __wid_txt_scroll_y(void *var, int32_t v);

// Counted from kb, where the last row of the group table starts: kb is 0, dir 1, speed 2 and en 4.
#define PRI_OFS(f) (offsetof(wid_txt_scroll_t, f) - offsetof(wid_txt_scroll_t, kb))

static const wid_attr_dsc_t s_scroll_pri_tab[] = {
    {1, WID_ATTR_U8, "kb", PRI_OFS(kb), 0, 0, 255},
    {0, WID_ATTR_U8, "dir", PRI_OFS(dir), 0, 0, 3},
    {0, WID_ATTR_U16, "speed", PRI_OFS(speed), 50, 0, 65535},
    {0, WID_ATTR_U8, "en", PRI_OFS(en), 0, 0, 1},
};

static const wid_attr_group_t s_scroll_groups[] = {
    {"", offsetof(wid_txt_scroll_t, head.head.base), wid_com_base_find, wid_txt_head_base_set},
    {"", offsetof(wid_txt_scroll_t, head.head.coord), wid_com_coord_find, wid_com_coord_apply},
    {"bg", offsetof(wid_txt_scroll_t, head.head.bg), wid_com_bg_find, wid_com_bg_apply},
    {"load", offsetof(wid_txt_scroll_t, head.head.load), wid_com_load_find, wid_com_load_var_set},
    {"txt", offsetof(wid_txt_scroll_t, head.txt), wid_com_txt2_find, wid_com_txt2_set},
    {"", offsetof(wid_txt_scroll_t, kb), __wid_txt_scroll_pri_find, __wid_txt_scroll_pri_var_set},
};

/** One pass across the box: (box + label) x 1000 / speed ms, at least 1. */
static u32 __wid_txt_scroll_time(lv_coord_t box, lv_coord_t label, u16 speed)
{
    // The distance is box plus label because the text starts fully outside one edge and ends fully
    // outside the other: box 200, label 100 and speed 50 give 6000 ms. The speed must not be 0;
    // the run step returns before calling with that.
    const i64 d = (i64)box + label;
    const i64 t = d > 0 ? d * 1000 / speed : 0;
    return t < 1 ? 1u : (u32)(t > UINT32_MAX ? UINT32_MAX : t);
}

// (Re)start the label's scroll by the record, or stop it and align the label when "en" or "speed" is 0.
static void __wid_txt_scroll_run(lv_obj_t *obj, lv_obj_t *label, const wid_txt_scroll_t *attr)
{
    if (obj == nullptr || label == nullptr || attr == nullptr) {
        return;
    }
    // A null callback removes every animation of this label, x and y alike. Otherwise a change of
    // dir from 0 to 2 would leave the old sideways movement running beside the new one.
    lv_anim_del(label, nullptr);
    if (attr->en == 0 || attr->speed == 0) {
        // Puts the label back to its aligned place, since the deleted animation leaves it wherever
        // it had got to.
        wid_com_txt_align(label, attr->head.txt.alx, attr->head.txt.aly);
        return;
    }
    if (attr->head.txt.wrap == 1) {
        // Comes before the measuring below, so that the sizes include the effect of the width
        // rule.
        wid_com_txt_width_rule(obj, label, 1);
    }
    // LVGL works out sizes lazily; without this, the reads below could return those from before
    // the last text or style change.
    lv_obj_update_layout(label);
    const lv_coord_t lw = lv_obj_get_width(label), lh = lv_obj_get_height(label);
    const lv_coord_t cw = lv_obj_get_width(obj), ch = lv_obj_get_height(obj);
    // Across (dir 0, 1: x from the left edge) or down (dir 2, 3: y from the top edge), entering at one
    // edge and leaving at the other; the text centred in its label.
    const bool across = attr->dir <= 1;
    // Even directions run from the negative side towards the far edge, odd ones back.
    const bool forward = attr->dir == 0 || attr->dir == 2;
    const lv_coord_t box = across ? cw : ch, len = across ? lw : lh;
    wid_com_txt_align(label, across ? 0 : attr->head.txt.alx, across ? attr->head.txt.aly : 0);
    lv_obj_set_style_text_align(label, LV_TEXT_ALIGN_CENTER, 0);
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, label);
    lv_anim_set_repeat_count(&a, LV_ANIM_REPEAT_INFINITE);
    lv_anim_set_exec_cb(&a, across ? __wid_txt_scroll_x : __wid_txt_scroll_y);
    // With a box of 200 and a label of 80, dir 0 runs from -80 to 200 and dir 1 from 200 to -80,
    // 280 px either way, which is the distance the time is computed from.
    lv_anim_set_values(&a, forward ? -len : box, forward ? box : -len);
    lv_anim_set_time(&a, __wid_txt_scroll_time(box, len, attr->speed));
    // LVGL copies the descriptor, so the local one may go out of scope.
    lv_anim_start(&a);
}

static void __wid_txt_scroll_x(void *var, int32_t v)
{
    lv_obj_set_x(static_cast<lv_obj_t *>(var), (lv_coord_t)v);
}

static void __wid_txt_scroll_y(void *var, int32_t v)
{
    lv_obj_set_y(static_cast<lv_obj_t *>(var), (lv_coord_t)v);
}

static i32 __wid_txt_scroll_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    return wid_com_attr_find(s_scroll_pri_tab, WID_TAB_LEN(s_scroll_pri_tab), group, name, ref);
}

static void __wid_txt_scroll_pri_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    void *attr = nullptr;
    lv_obj_t *label = nullptr;
    if (group == nullptr || !wid_txt_obj_parts(obj, &attr, &label)) {
        return;
    }
    // The clamp comes first because the run step divides by speed and chooses by dir and en.
    // Setting any field of this group restarts the pass from its edge.
    wid_com_attr_clamp(s_scroll_pri_tab, WID_TAB_LEN(s_scroll_pri_tab), group);
    __wid_txt_scroll_run(obj, label, static_cast<const wid_txt_scroll_t *>(attr));
}

static void __wid_txt_scroll_clicked(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    void *attr = nullptr;
    lv_obj_t *label = nullptr;
    if (lv_event_get_code(e) != LV_EVENT_CLICKED || !wid_txt_obj_parts(obj, &attr, &label)) {
        return;
    }
    const wid_txt_scroll_t *s = static_cast<const wid_txt_scroll_t *>(attr);
    // The page number is handed on as it stands, 255 included.
    wid_txt_kb_ask(obj, &s->head.txt.str, s->kb, 0, __wid_txt_scroll_kb_done);
}

static void __wid_txt_scroll_kb_done(lv_obj_t *obj, const char *text)
{
    void *attr = nullptr;
    lv_obj_t *label = nullptr;
    if (!wid_txt_obj_parts(obj, &attr, &label)) {
        return;
    }
    wid_txt_scroll_t *s = static_cast<wid_txt_scroll_t *>(attr);
    // The buffer's size goes with the copy as its bound, as a keyboard text can be longer than the
    // field allows.
    wid_com_kb_text_copy(wid_txt_buf(&s->head.txt.str), s->head.txt.str.size, text);
    wid_txt_label_show(label, &s->head.txt.str, 0);
    // A new text can have another width or height, so both travel and duration are worked out
    // again; this must follow the label update.
    __wid_txt_scroll_run(obj, label, s);
    // Last, so the code sees the new text already stored and shown.
    wid_com_event_exec(obj, &s->kb_evnt, WID_EVENT_ID_KB_DONE);
}

void *wid_txt_scroll_attr_init(void *attr, int flag)
{
    (void)flag;
    wid_txt_scroll_t *s = static_cast<wid_txt_scroll_t *>(attr);
    if (s != nullptr) {
        // Prepares the text buffer in the record; wid_txt_scroll_attr_free is its counterpart.
        wid_txt_str_init(&s->head.txt.str, s->head.head.base.name);
    }
    return attr;
}

lv_obj_t *wid_txt_scroll_create(lv_obj_t *parent, void *attr)
{
    wid_txt_scroll_t *s = static_cast<wid_txt_scroll_t *>(attr);
    // A null record is passed down as null. No animation starts here.
    return wid_txt2_head_create(parent, s != nullptr ? &s->head : nullptr, __wid_txt_scroll_clicked);
}

void wid_txt_scroll_attr_free(void *attr, lv_obj_t *obj)
{
    (void)obj;
    if (attr != nullptr) {
        wid_txt_str_free(&static_cast<wid_txt_scroll_t *>(attr)->head.txt.str);
    }
}

i32 wid_txt_scroll_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    return wid_com_attr_group_find(s_scroll_groups, WID_TAB_LEN(s_scroll_groups), attr, obj, name, ref);
}

void wid_txt_scroll_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref)
{
    wid_com_attr_group_set(s_scroll_groups, WID_TAB_LEN(s_scroll_groups), attr, obj, ref);
}

void wid_txt_scroll_start(void *attr, lv_obj_t *obj)
{
    wid_txt_head_start(attr, obj);
    if (attr != nullptr) {
        // Passing kb, the group's first field, makes the setter clamp the record and begin the
        // scroll.
        __wid_txt_scroll_pri_var_set(obj, &static_cast<wid_txt_scroll_t *>(attr)->kb, nullptr);
    }
}

void wid_txt_scroll_pic_cache(void *attr, u8 flag)
{
    wid_txt_head_pic_cache(attr, flag);
}
