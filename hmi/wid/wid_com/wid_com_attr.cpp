/**
 * @file wid_com_attr.cpp
 * The widget attribute model: field access by type, range correction, name resolution through
 * descriptor and group tables, and the common groups' find and apply functions.
 */
#include "hmi/wid/wid_com/wid_com_attr.h"

#include <cstring>

#include "hmi/core/hmi_var_find.h"
#include "hmi/wid/wid_com/wid_com_util.h"

/** Off-screen place of a widget waiting for its entrance effect. */
#define WID_COORD_OFF_SCREEN (-32768)

/* clang-format off */
const wid_attr_dsc_t wid_com_base_tab[4] = {
    {1, WID_ATTR_ADDR, "name", offsetof(wid_base_attr_t, name), 0, 0, 0},
    {1, WID_ATTR_U8, "id", offsetof(wid_base_attr_t, id), 0, 0, 0},
    {0, WID_ATTR_U8, "opa", offsetof(wid_base_attr_t, opa), 255, 0, 255},
    {0, WID_ATTR_U8, "touch", offsetof(wid_base_attr_t, touch), 1, 0, 1},
};
// These offsets count bytes in the record that hmi_var_find_wid_seq returns, not in the base
// group; wid_com_base_find pairs the two.
const wid_attr_dsc_t wid_com_type_pub_tab[2] = {
    {1, WID_ATTR_U8, "type", 0, 0, 0, 0},
    {1, WID_ATTR_U8, "pub", 1, 0, 0, 0},
};
// Position is writable and size read-only. Minimum and maximum are both 0, which switches the
// range check off, so negative positions pass.
const wid_attr_dsc_t wid_com_coord_tab[4] = {
    {0, WID_ATTR_I16, "x", offsetof(wid_coord_t, x), 0, 0, 0},
    {0, WID_ATTR_I16, "y", offsetof(wid_coord_t, y), 0, 0, 0},
    {1, WID_ATTR_I16, "w", offsetof(wid_coord_t, w), 0, 0, 0},
    {1, WID_ATTR_I16, "h", offsetof(wid_coord_t, h), 0, 0, 0},
};
// The same layout as wid_com_coord_tab with x and y read-only too, for widgets whose place may be
// read but not changed by name.
const wid_attr_dsc_t wid_com_coord_fixed_tab[4] = {
    {1, WID_ATTR_I16, "x", offsetof(wid_coord_t, x), 0, 0, 0},
    {1, WID_ATTR_I16, "y", offsetof(wid_coord_t, y), 0, 0, 0},
    {1, WID_ATTR_I16, "w", offsetof(wid_coord_t, w), 0, 0, 0},
    {1, WID_ATTR_I16, "h", offsetof(wid_coord_t, h), 0, 0, 0},
};
const wid_attr_dsc_t wid_com_bg_color_tab[2] = {
    {1, WID_ATTR_U8, "type", offsetof(wid_bg_t, type), 0, 0, 3},
    {0, WID_ATTR_U16, "color", offsetof(wid_bg_t, color), 0, 0, 65535},
};
// "pic" names the same two bytes that "color" names in the table above; the background's type
// decides which name resolves.
const wid_attr_dsc_t wid_com_bg_pic_tab[2] = {
    {1, WID_ATTR_U8, "type", offsetof(wid_bg_t, type), 0, 0, 3},
    {0, WID_ATTR_U16, "pic", offsetof(wid_bg_t, color), 0, 0, 65535},
};
// With neither colour nor picture, just the type can be found; "color" and "pic" both fail.
const wid_attr_dsc_t wid_com_bg_none_tab[1] = {
    {1, WID_ATTR_U8, "type", offsetof(wid_bg_t, type), 0, 0, 3},
};
// "color" serves the default state and "color2" the pressed state, see wid_com_bg2_apply.
const wid_attr_dsc_t wid_com_bg2_color_tab[3] = {
    {1, WID_ATTR_U8, "type", offsetof(wid_bg2_t, type), 0, 0, 3},
    {0, WID_ATTR_U16, "color", offsetof(wid_bg2_t, color), 0, 0, 65535},
    {0, WID_ATTR_U16, "color2", offsetof(wid_bg2_t, color2), 0, 0, 65535},
};
const wid_attr_dsc_t wid_com_bg2_pic_tab[3] = {
    {1, WID_ATTR_U8, "type", offsetof(wid_bg2_t, type), 0, 0, 3},
    {0, WID_ATTR_U16, "pic", offsetof(wid_bg2_t, color), 0, 0, 65535},
    {0, WID_ATTR_U16, "pic2", offsetof(wid_bg2_t, color2), 0, 0, 65535},
};
const wid_attr_dsc_t wid_com_bg2_none_tab[1] = {
    {1, WID_ATTR_U8, "type", offsetof(wid_bg2_t, type), 0, 0, 3},
};
// A type above 12 or a mode above 5 falls back to 0. Any u16 is a valid time, so clamping never
// brings in the 200, and a time of 0 stays 0.
const wid_attr_dsc_t wid_com_load_tab[3] = {
    {0, WID_ATTR_U8, "type", offsetof(wid_load_t, type), 0, 0, 12},
    {0, WID_ATTR_U16, "time", offsetof(wid_load_t, time), 200, 0, 65535},
    {0, WID_ATTR_U8, "mode", offsetof(wid_load_t, mode), 0, 0, 5},
};
// Read-only for name access, yet wid_com_attr_clamp still corrects the fields, as it ignores that
// flag. "val" has no range and may be negative.
const wid_attr_dsc_t wid_com_anim_tab[4] = {
    {1, WID_ATTR_U8, "type", offsetof(wid_anim_t, type), 0, 0, 8},
    {1, WID_ATTR_U16, "time", offsetof(wid_anim_t, time), 200, 0, 65535},
    {1, WID_ATTR_U8, "mode", offsetof(wid_anim_t, mode), 0, 0, 5},
    {1, WID_ATTR_I32, "val", offsetof(wid_anim_t, val), 0, 0, 0},
};
/* clang-format on */

const i32 wid_com_scale_tab[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

static bool attr_in_range(i32 value, const i32 range[3]);
static bool bg_is_pic(u8 type);
static const wid_attr_dsc_t *bg_tab(u8 type, bool second, u16 *count);
static void bg_clamp(void *group, u8 type, bool second);
static u8 base_opa(lv_obj_t *obj);

/* ---- field access and correction ---- */

i32 wid_com_attr_val_get(const void *field, u8 type)
{
    const u8 *p = static_cast<const u8 *>(field);
    switch (type) {
        case WID_ATTR_I8:
            // The cast keeps the sign: the byte 0xFF reads as -1 here and as 255 for WID_ATTR_U8.
            return (i8)p[0];
        case WID_ATTR_U8:
            return p[0];
        case WID_ATTR_I16:
            return (i16)wid_rd_u16(p);
        case WID_ATTR_U16:
            return wid_rd_u16(p);
        case WID_ATTR_I32:
        case WID_ATTR_U32:
        case WID_ATTR_STR:
            // The 32 bits come back unchanged, so a u32 above 0x7FFFFFFF appears negative to the
            // caller.
            return (i32)wid_rd_u32(p);
        case WID_ATTR_ADDR:
            // The result is the address of the field itself, cut to 32 bits, not anything stored
            // there.
            return (i32)(u32) reinterpret_cast<uintptr_t>(field);
        default:
            return 0;
    }
}

void wid_com_attr_val_set(void *field, u8 type, i32 value)
{
    u8 *p = static_cast<u8 *>(field);
    switch (type) {
        case WID_ATTR_I8:
        case WID_ATTR_U8:
            // Higher bits are dropped: 300 is stored as 44. Range checks therefore have to happen
            // on the i32 before this call.
            p[0] = (u8)value;
            break;
        case WID_ATTR_I16:
        case WID_ATTR_U16:
            wid_wr_u16(p, (u16)value);
            break;
        case WID_ATTR_I32:
        case WID_ATTR_U32:
            wid_wr_u32(p, (u32)value);
            break;
        // String and address fields end up here and stay untouched. wid_com_attr_clamp relies on
        // it when it passes over "name".
        default:
            break;
    }
}

void wid_com_attr_clamp_val(i32 *value, const i32 range[3])
{
    // A value out of range takes the default, not the nearest limit: with {1, 0, 1} both -3 and 5
    // become 1.
    if (!attr_in_range(*value, range)) {
        *value = range[0];
    }
}

void wid_com_attr_clamp_u8(u8 *value, const i32 range[3])
{
    if (!attr_in_range(*value, range)) {
        *value = (u8)range[0];
    }
}

void wid_com_attr_clamp_u16(void *value, const i32 range[3])
{
    // The field is compared as unsigned, so 0xFFFF counts as 65535 and not as -1.
    if (!attr_in_range(wid_rd_u16(value), range)) {
        wid_wr_u16(value, (u16)range[0]);
    }
}

// Corrects the record in place, row by row. Fields outside the table are not touched, so the table
// must match the group's layout.
void wid_com_attr_clamp(const wid_attr_dsc_t *table, u16 count, void *group)
{
    for (u16 i = 0; i < count; i++) {
        const wid_attr_dsc_t *d = &table[i];
        void *field = static_cast<u8 *>(group) + d->offset;
        i32 v = wid_com_attr_val_get(field, (u8)d->type);
        const i32 range[3] = {d->def, d->min, d->max};
        wid_com_attr_clamp_val(&v, range);
        wid_com_attr_val_set(field, (u8)d->type, v);
    }
}

/* ---- name resolution ---- */

i32 wid_com_attr_find(const wid_attr_dsc_t *table, u16 count, void *group, const char *name, wid_var_ref_t *ref)
{
    if (table == nullptr || group == nullptr || name == nullptr || ref == nullptr) {
        return -1;
    }
    // The first row with the exact name wins. When nothing matches, ref is left as the caller
    // passed it.
    for (u16 i = 0; i < count; i++) {
        if (std::strcmp(table[i].name, name) != 0) {
            continue;
        }
        ref->dsc = &table[i];
        ref->field = static_cast<u8 *>(group) + table[i].offset;
        // Fields with these two names are wid_str_t records, whose own size member is handed on.
        // For other names ref->size is not written, so it means nothing there.
        if (std::strcmp(name, "str") == 0 || std::strcmp(name, "path") == 0) {
            ref->size = wid_rd_u16(static_cast<u8 *>(ref->field) + offsetof(wid_str_t, size));
        }
        return 0;
    }
    return -1;
}

i32 wid_com_attr_group_find(const wid_attr_group_t *groups, u16 count, void *attr, lv_obj_t *obj, const char *name,
                            wid_var_ref_t *ref)
{
    if (groups == nullptr || attr == nullptr || name == nullptr || ref == nullptr) {
        return -1;
    }
    // Cleared first so that a failed lookup leaves a reference that wid_com_attr_group_set
    // ignores, even if ref was used before.
    ref->dsc = nullptr;
    ref->group = nullptr;
    for (u16 i = 0; i < count; i++) {
        const wid_attr_group_t *g = &groups[i];
        const char *rest = name;
        size_t plen = g->prefix != nullptr ? std::strlen(g->prefix) : 0;
        if (plen > 0) {
            // The prefix must be followed by a dot: "trans.val" matches the prefix "trans" and
            // leaves "val", while "transit.val" is skipped.
            if (std::strncmp(name, g->prefix, plen) != 0 || name[plen] != '.') {
                continue;
            }
            rest = name + plen + 1;
        }
        // A group that does not know the name passes the search on, so several groups can share a
        // prefix or have none. On a name known to two of them, the earlier group wins.
        if (g->find != nullptr && g->find(static_cast<u8 *>(attr) + g->offset, obj, rest, ref) == 0) {
            ref->group = g;
            return 0;
        }
    }
    return -1;
}

void wid_com_attr_group_set(const wid_attr_group_t *groups, u16 count, void *attr, lv_obj_t *obj,
                            const wid_var_ref_t *ref)
{
    (void)groups;
    (void)count;
    // Nothing is stored here: the function brings the group's present contents onto the object, so
    // a new value has to be in the field beforehand.
    if (attr == nullptr || obj == nullptr || ref == nullptr || ref->dsc == nullptr || ref->group == nullptr) {
        return;
    }
    if (ref->dsc->ro != 0 || ref->group->apply == nullptr) {
        return;
    }
    // attr must be the record that ref was resolved against: the group's address is worked out
    // again from attr, while ref->field is still the old pointer.
    ref->group->apply(obj, static_cast<u8 *>(attr) + ref->group->offset, ref->field);
}

u8 wid_com_attr_get_id(const void *attr)
{
    // Works for any record that begins with a wid_base_attr_t; attr must not be null.
    return static_cast<const wid_base_attr_t *>(attr)->id;
}

/* ---- base and coordinates ---- */

i32 wid_com_base_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    // "type" and "pub" live outside the attribute record, so they are looked up through the
    // object. If it has no such entry the name counts as not found.
    if (std::strcmp(name, "type") == 0 || std::strcmp(name, "pub") == 0) {
        u16 *seq = hmi_var_find_wid_seq(obj);
        if (seq == nullptr) {
            return -1;
        }
        return wid_com_attr_find(wid_com_type_pub_tab, WID_TAB_LEN(wid_com_type_pub_tab), seq, name, ref);
    }
    return wid_com_attr_find(wid_com_base_tab, WID_TAB_LEN(wid_com_base_tab), group, name, ref);
}

void wid_com_base_apply(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    if (obj == nullptr || group == nullptr) {
        return;
    }
    // Corrects the record itself before use, so a touch value of 7 becomes 1 and makes the object
    // clickable.
    wid_com_attr_clamp(wid_com_base_tab, WID_TAB_LEN(wid_com_base_tab), group);
    const wid_base_attr_t *base = static_cast<const wid_base_attr_t *>(group);
    // wid_com_bg_set writes this same style, setting it to opaque, so whichever of the two runs
    // last decides it.
    lv_obj_set_style_opa(obj, base->opa, LV_PART_MAIN | LV_STATE_DEFAULT);
    if (base->touch == 1) {
        lv_obj_add_flag(obj, LV_OBJ_FLAG_CLICKABLE);
    } else {
        lv_obj_clear_flag(obj, LV_OBJ_FLAG_CLICKABLE);
    }
}

i32 wid_com_coord_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    return wid_com_attr_find(wid_com_coord_tab, WID_TAB_LEN(wid_com_coord_tab), group, name, ref);
}

i32 wid_com_coord_fixed_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    return wid_com_attr_find(wid_com_coord_fixed_tab, WID_TAB_LEN(wid_com_coord_fixed_tab), group, name, ref);
}

void wid_com_coord_apply(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    if (obj == nullptr || group == nullptr) {
        return;
    }
    // No clamping is needed, as the coordinate tables set no ranges.
    const wid_coord_t *c = static_cast<const wid_coord_t *>(group);
    lv_obj_set_pos(obj, c->x, c->y);
    lv_obj_set_size(obj, c->w, c->h);
}

void wid_com_coord_apply_load(lv_obj_t *obj, wid_coord_t *coord, const wid_load_t *load)
{
    if (obj == nullptr || coord == nullptr) {
        return;
    }
    // In these cases the widget goes straight to its final place.
    if (load == nullptr || load->time == 0 || load->type == 0 || load->type == WID_LOAD_FADE) {
        wid_com_coord_apply(obj, coord, nullptr);
        return;
    }
    // Only the object is moved away; coord still holds the real target. The size is final already,
    // so the entrance has just the position left to change.
    lv_obj_set_pos(obj, WID_COORD_OFF_SCREEN, WID_COORD_OFF_SCREEN);
    lv_obj_set_size(obj, coord->w, coord->h);
}

void wid_com_coord_square(wid_coord_t *coord)
{
    // The smaller side wins: 120 x 80 becomes 80 x 80. x and y stay, so the square keeps the top
    // left corner, and the record itself is changed.
    i16 side = coord->w < coord->h ? coord->w : coord->h;
    coord->w = side;
    coord->h = side;
}

/* ---- backgrounds ---- */

i32 wid_com_bg_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    u16 count = 0;
    // The table follows the type at the time of the call, so a name that resolves for one type can
    // fail for another.
    const wid_attr_dsc_t *tab = bg_tab(static_cast<wid_bg_t *>(group)->type, false, &count);
    return wid_com_attr_find(tab, count, group, name, ref);
}

void wid_com_bg_apply(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    if (obj == nullptr || group == nullptr) {
        return;
    }
    wid_bg_t *bg = static_cast<wid_bg_t *>(group);
    bg_clamp(group, bg->type, false);
    // For the picture types bg->color holds the picture number.
    wid_com_bg_set(obj, bg->type, bg->color, LV_PART_MAIN | LV_STATE_DEFAULT);
}

i32 wid_com_bg2_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    u16 count = 0;
    const wid_attr_dsc_t *tab = bg_tab(static_cast<wid_bg2_t *>(group)->type, true, &count);
    return wid_com_attr_find(tab, count, group, name, ref);
}

void wid_com_bg2_apply(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    if (obj == nullptr || group == nullptr) {
        return;
    }
    wid_bg2_t *bg = static_cast<wid_bg2_t *>(group);
    bg_clamp(group, bg->type, true);
    // Both states share one type, so the default and the pressed look are both colours or both
    // pictures.
    wid_com_bg_set(obj, bg->type, bg->color, LV_PART_MAIN | LV_STATE_DEFAULT);
    wid_com_bg_set(obj, bg->type, bg->color2, LV_PART_MAIN | LV_STATE_PRESSED);
}

void wid_com_bg_set(lv_obj_t *obj, u8 type, u16 value, lv_style_selector_t selector)
{
    if (obj == nullptr) {
        return;
    }
    // The record's opacity goes into the background, and the object's own is set to opaque so that
    // it does not count twice: at 128 in both places the background would come out at about a
    // quarter. The object's opacity is written for the default state whatever the selector.
    u8 opa = base_opa(obj);
    lv_obj_set_style_opa(obj, LV_OPA_COVER, LV_PART_MAIN | LV_STATE_DEFAULT);
    switch (type) {
        case WID_BG_COLOR: {
            lv_color_t c;
            // The value is taken as the raw pixel value, without conversion.
            c.full = value;
            // Each type switches the other kind of background off, because an earlier call with
            // another type may have left its styles on this selector.
            lv_obj_set_style_bg_img_opa(obj, LV_OPA_TRANSP, selector);
            lv_obj_set_style_bg_opa(obj, opa, selector);
            lv_obj_set_style_bg_color(obj, c, selector);
            break;
        }
        case WID_BG_PIC:
        case WID_BG_PIC_ALT:
            lv_obj_set_style_bg_opa(obj, LV_OPA_TRANSP, selector);
            lv_obj_set_style_bg_img_opa(obj, opa, selector);
            // The cast makes numbers above 32767 negative: 65535 is passed as -1.
            lv_obj_set_style_bg_img_src(obj, wid_com_pic_src((i16)value), selector);
            lv_obj_set_style_bg_img_tiled(obj, type == WID_BG_PIC ? 2 : 3, selector);
            break;
        // Any other type hides both kinds, so what lies behind the object shows through.
        default:
            lv_obj_set_style_bg_opa(obj, LV_OPA_TRANSP, selector);
            lv_obj_set_style_bg_img_opa(obj, LV_OPA_TRANSP, selector);
            break;
    }
}

void wid_com_radius_set(lv_obj_t *obj, u32 percent, lv_style_selector_t selector)
{
    if (obj == nullptr) {
        return;
    }
    // LVGL applies new sizes late; without this the width and height could be those from before
    // the last change.
    lv_obj_update_layout(obj);
    i32 w = lv_obj_get_width(obj);
    i32 h = lv_obj_get_height(obj);
    i64 side = w < h ? w : h;
    // The percentage is of half the shorter side: 50 on a 100 x 40 object gives 50 * 40 / 200 =
    // 10, and 100 gives 20, fully round ends. The product is taken in 64 bits because percent can
    // be any u32.
    lv_obj_set_style_radius(obj, (lv_coord_t)((i64)percent * side / 200), selector);
}

/* ---- static functions ---- */

static bool attr_in_range(i32 value, const i32 range[3])
{
    // A minimum and maximum of 0 mean no limit, so a table row cannot restrict a field to the
    // single value 0.
    if (range[1] == 0 && range[2] == 0) {
        return true;
    }
    return value >= range[1] && value <= range[2];
}

static bool bg_is_pic(u8 type)
{
    return type == WID_BG_PIC || type == WID_BG_PIC_ALT;
}

/** The (second) background table of a type: colour, picture or none. */
static const wid_attr_dsc_t *bg_tab(u8 type, bool second, u16 *count)
{
    if (type == WID_BG_COLOR) {
        *count = second ? WID_TAB_LEN(wid_com_bg2_color_tab) : WID_TAB_LEN(wid_com_bg_color_tab);
        return second ? wid_com_bg2_color_tab : wid_com_bg_color_tab;
    }
    if (bg_is_pic(type)) {
        *count = second ? WID_TAB_LEN(wid_com_bg2_pic_tab) : WID_TAB_LEN(wid_com_bg_pic_tab);
        return second ? wid_com_bg2_pic_tab : wid_com_bg_pic_tab;
    }
    *count = 1;
    // The caller always gets a usable table: an unknown type is treated as no background, with one
    // row.
    return second ? wid_com_bg2_none_tab : wid_com_bg_none_tab;
}

/** Clamp a background group with its colour or picture table; other types are left as they are. */
static void bg_clamp(void *group, u8 type, bool second)
{
    // The remaining table would check the type alone and turn one above 3 into 0; returning here
    // keeps the stored type.
    if (type != WID_BG_COLOR && !bg_is_pic(type)) {
        return;
    }
    u16 count = 0;
    const wid_attr_dsc_t *tab = bg_tab(type, second, &count);
    wid_com_attr_clamp(tab, count, group);
}

/** The base opacity of the object's record; opaque for an object without one. */
static u8 base_opa(lv_obj_t *obj)
{
    // The object's user data must be null or a record that begins with a wid_base_attr_t, since it
    // is read as one unchecked.
    const wid_base_attr_t *base = static_cast<const wid_base_attr_t *>(lv_obj_get_user_data(obj));
    return base != nullptr ? base->opa : (u8)LV_OPA_COVER;
}
