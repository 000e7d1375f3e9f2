// The roller widget type on the roller class.
#include "hmi/wid/hmi_wid/wid_roller.h"

#include <cstddef>

#include "hmi/core/hmi_font.h"
#include "hmi/wid/lv_wid/lv_wid_roller.h"
#include "hmi/wid/wid_com/wid_com_load.h"

// Drives an option wheel from a packed record: the setters push options, font and colours to the
// object, and the selection comes back into the record as val and str. That way back runs on the
// value-changed event and on a successful lookup of a private attribute, so scripts read the live
// selection. The setters for base, text and private fields find the record through the object's
// user data, which must therefore be set before they are called. The option text and the
// selection's copy are prepared in wid_roller_attr_init and released in wid_roller_attr_free.
#define WID_ROLLER_PRI_OFS offsetof(wid_roller_t, val)
// Offset of a field from val, the start of the private group: val is 0, str 1, show 5, color 6,
// space 8 and mode 9.
#define PRI(field) (u16)(offsetof(wid_roller_t, field) - WID_ROLLER_PRI_OFS)

static i32 __wid_roller_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
static void __wid_roller_base_var_set(lv_obj_t *obj, void *group, void *changed_field);
static void __wid_roller_txt_var_set(lv_obj_t *obj, void *group, void *changed_field);
static void __wid_roller_pri_var_set(lv_obj_t *obj, void *group, void *changed_field);

// The first column is 1 for str, which scripts can only read; _roller_sel_read fills it.
static const wid_attr_dsc_t s_roller_pri_tab[] = {
    {0, WID_ATTR_U8, "val", PRI(val), 0, 0, 255},
    {1, WID_ATTR_STR, "str", PRI(str), 0, 0, 0},
    {0, WID_ATTR_U8, "show", PRI(show), 1, 0, 1},
    {0, WID_ATTR_U16, "color", PRI(color), 0, 0, 65535},
    {0, WID_ATTR_U8, "space", PRI(space), 0, 0, 255},
    {0, WID_ATTR_U8, "mode", PRI(mode), 0, 0, 1},
};
static_assert(WID_TAB_LEN(s_roller_pri_tab) == 6, "private rows");

// A row's offset must be the address its finder and setter count from; for the private pair that
// is val, not the start of the record.
static const wid_attr_group_t s_roller_groups[] = {
    {"", offsetof(wid_roller_t, base), wid_com_base_find, __wid_roller_base_var_set},
    {"", offsetof(wid_roller_t, coord), wid_com_coord_find, wid_com_coord_apply},
    {"bg", offsetof(wid_roller_t, bg), wid_com_bg_find, wid_com_bg_apply},
    {"load", offsetof(wid_roller_t, load), wid_com_load_find, wid_com_load_var_set},
    {"txt", offsetof(wid_roller_t, txt), wid_list_opts_find, __wid_roller_txt_var_set},
    {"", WID_ROLLER_PRI_OFS, __wid_roller_pri_find, __wid_roller_pri_var_set},
};

static wid_roller_t *_roller_rec(lv_obj_t *obj)
{
    return obj != nullptr ? static_cast<wid_roller_t *>(lv_obj_get_user_data(obj)) : nullptr;
}

// The selection text's word, reached by offset.
static void *_roller_str(wid_roller_t *rec)
{
    // In the packed record this 4-byte word follows a single byte and may be unaligned, so its
    // address is built from bytes instead of being taken as a u32 pointer.
    return reinterpret_cast<u8 *>(rec) + offsetof(wid_roller_t, str);
}

// Copy the object's selection into the record: "val" its option, "str" a copy of its text.
static void _roller_sel_read(lv_obj_t *obj, wid_roller_t *rec)
{
    rec->val = (u8)lv_wid_roller_get_selected(obj);
    const u16 n = lv_wid_roller_get_selected_len(obj);
    char *buf = wid_list_str_renew(_roller_str(rec), n);
    // Without a buffer the text is not copied, but val has already been updated.
    if (buf != nullptr) {
        // The size passed counts the terminator: a text of 5 characters needs 6.
        lv_wid_roller_get_selected_str(obj, buf, (u32)n + 1);
    }
}

// Reads of the private attributes see the live selection.
static i32 __wid_roller_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    // An unknown name leaves before the selection is read, so it does not cost a renewed text
    // buffer.
    if (wid_com_attr_find(s_roller_pri_tab, WID_TAB_LEN(s_roller_pri_tab), group, name, ref) != 0) {
        return -1;
    }
    wid_roller_t *rec = _roller_rec(obj);
    // The selection is taken over only when the searched group belongs to this object's record;
    // without an object the stored values are reported as they are.
    if (rec != nullptr && static_cast<u8 *>(group) == &rec->val) {
        _roller_sel_read(obj, rec);
    }
    // Comes after the read above, so that it works on the renewed text.
    wid_list_str_find_size(static_cast<u8 *>(group) + PRI(str), name, ref);
    return 0;
}

static void __wid_roller_base_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    // Taken from the user data because the background applied below lies outside the base group.
    wid_roller_t *rec = _roller_rec(obj);
    if (rec == nullptr || group == nullptr) {
        return;
    }
    wid_com_base_apply(obj, group, changed_field);
    wid_com_bg_apply(obj, &rec->bg, nullptr);
}

// The options in the record's mode, "val" selected without animation.
static void _roller_options_set(lv_obj_t *obj, const wid_roller_t *rec)
{
    // The options go first, since val is an index into the new list.
    lv_wid_roller_set_options(obj, wid_list_opts_text(&rec->txt), rec->mode);
    lv_wid_roller_set_selected(obj, rec->val, LV_ANIM_OFF);
}

static void __wid_roller_txt_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    wid_roller_t *rec = _roller_rec(obj);
    if (rec == nullptr || group == nullptr) {
        return;
    }
    wid_com_attr_clamp(wid_list_opts_tab, WID_TAB_LEN(wid_list_opts_tab), &rec->txt);
    _roller_options_set(obj, rec);
    const lv_font_t *font = hmi_font_get((i16)rec->txt.font);
    // When the id has no font, the text is made transparent and the font style is left as it is,
    // so a null font is never set.
    const lv_opa_t opa = font != nullptr ? LV_OPA_COVER : LV_OPA_TRANSP;
    static const lv_style_selector_t parts[] = {LV_PART_MAIN, LV_PART_SELECTED};
    // Both parts get the same font and opacity; they differ in colour, color for the wheel and
    // color2 for the selected option.
    for (lv_style_selector_t part : parts) {
        if (font != nullptr) {
            lv_obj_set_style_text_font(obj, font, part);
        }
        lv_obj_set_style_text_opa(obj, opa, part);
    }
    lv_color_t c;
    c.full = rec->txt.color;
    lv_obj_set_style_text_color(obj, c, LV_PART_MAIN);
    c.full = rec->txt.color2;
    lv_obj_set_style_text_color(obj, c, LV_PART_SELECTED);
}

static void __wid_roller_pri_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    wid_roller_t *rec = _roller_rec(obj);
    if (rec == nullptr || group == nullptr) {
        return;
    }
    // Passes the address of val because the table's offsets count from it.
    wid_com_attr_clamp(s_roller_pri_tab, WID_TAB_LEN(s_roller_pri_tab), &rec->val);
    const lv_coord_t line = lv_dpx(1);
    // show switches the opacity alone. Width, sides and colour are set in either case, so the
    // lines are complete as soon as it becomes 1.
    lv_obj_set_style_border_opa(obj, rec->show == 1 ? LV_OPA_COVER : LV_OPA_TRANSP, LV_PART_SELECTED);
    // Scaled to the display's density but at least 1 px, so that the lines cannot vanish.
    lv_obj_set_style_border_width(obj, line > 0 ? line : 1, LV_PART_SELECTED);
    lv_obj_set_style_border_side(obj, (lv_border_side_t)(LV_BORDER_SIDE_TOP | LV_BORDER_SIDE_BOTTOM),
                                 LV_PART_SELECTED);
    lv_color_t c;
    c.full = rec->color;
    lv_obj_set_style_border_color(obj, c, LV_PART_SELECTED);
    // The same spacing goes to both parts, as a difference would put their rows at different
    // heights.
    lv_obj_set_style_text_line_space(obj, rec->space, LV_PART_MAIN);
    lv_obj_set_style_text_line_space(obj, rec->space, LV_PART_SELECTED);
    // Again, so that the copies of an endless wheel follow the final font and line space.
    _roller_options_set(obj, rec);
}

// Keeps the record in step without a lookup, so code that reads val straight from the record sees
// the option the user settled on.
static void __wid_roller_value_changed(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    wid_roller_t *rec = _roller_rec(obj);
    if (rec != nullptr) {
        _roller_sel_read(obj, rec);
    }
}

void *wid_roller_attr_init(void *attr, int flag)
{
    (void)flag;
    wid_roller_t *rec = static_cast<wid_roller_t *>(attr);
    if (rec != nullptr) {
        wid_list_opts_init(&rec->txt);
        // Zeroed before the copy, so that whatever the package stored in this word is not taken
        // for the address of an earlier buffer.
        rec->str = 0;
        wid_list_str_copy(_roller_str(rec), nullptr, 0);
    }
    return attr;
}

lv_obj_t *wid_roller_create(lv_obj_t *parent, void *attr)
{
    wid_roller_t *rec = static_cast<wid_roller_t *>(attr);
    if (parent == nullptr || rec == nullptr) {
        return nullptr;
    }
    lv_obj_t *obj = lv_wid_roller_create(parent);
    if (obj == nullptr) {
        return nullptr;
    }
    // Must precede the setters below: the text and private ones return without doing anything
    // while the user data is null.
    lv_obj_set_user_data(obj, attr);
    wid_com_base_apply(obj, &rec->base, nullptr);
    wid_com_coord_apply_load(obj, &rec->coord, &rec->load);
    wid_com_bg_apply(obj, &rec->bg, nullptr);
    wid_com_event_attach(obj, &rec->click_evnt, WID_EVENT_KIND_CLICK);
    wid_com_event_attach(obj, &rec->press_evnt, WID_EVENT_KIND_PRESS);
    __wid_roller_txt_var_set(obj, &rec->txt, nullptr);
    __wid_roller_pri_var_set(obj, &rec->val, nullptr);
    // Attached after the setup, so that a change event sent while the options are loaded cannot
    // write back into the record.
    lv_obj_add_event_cb(obj, __wid_roller_value_changed, LV_EVENT_VALUE_CHANGED, nullptr);
    return obj;
}

void wid_roller_attr_free(void *attr, lv_obj_t *obj)
{
    (void)obj;
    wid_roller_t *rec = static_cast<wid_roller_t *>(attr);
    if (rec != nullptr) {
        // Both texts belong to the record and not to the object, so they are released whether or
        // not there is an object.
        wid_list_opts_free(&rec->txt);
        wid_list_str_free(_roller_str(rec));
    }
}

i32 wid_roller_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    return wid_com_attr_group_find(s_roller_groups, WID_TAB_LEN(s_roller_groups), attr, obj, name, ref);
}

void wid_roller_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref)
{
    wid_com_attr_group_set(s_roller_groups, WID_TAB_LEN(s_roller_groups), attr, obj, ref);
}

void wid_roller_start(void *attr, lv_obj_t *obj)
{
    const wid_roller_t *rec = static_cast<const wid_roller_t *>(attr);
    // An object whose user data is null no longer has a record, so no effect is started on it.
    if (rec != nullptr && obj != nullptr && lv_obj_get_user_data(obj) != nullptr) {
        wid_com_load_start(obj, &rec->coord, rec->base.opa, &rec->load);
    }
}

void wid_roller_pic_cache(void *attr, u8 flag)
{
    const wid_roller_t *rec = static_cast<const wid_roller_t *>(attr);
    if (rec != nullptr) {
        wid_list_bg_pic_open(rec->bg.type, rec->bg.color, &rec->load, flag);
    }
}
