// The QR-code widget type on the QR class.
#include "hmi/wid/hmi_wid/wid_qrcode.h"

#include <cstddef>
#include <cstring>

#include "hmi/wid/hmi_wid/wid_value.h"
#include "hmi/wid/lv_wid/lv_wid_qrencode.h"
#include "hmi/wid/wid_com/wid_com_load.h"
#include "hmi/wid/wid_com/wid_com_util.h"

// Ties a QR-code record to the object that draws it: creation applies the record group by group,
// and later script writes reach the same setters through the group table. The text lives twice, in
// a buffer owned by the record and in the object's own copy, and the private setter carries it
// from the first to the second. wid_qrcode_attr_init has to run before creation, as it prepares
// the buffer that wid_qrcode_attr_free releases. The two sides are made equal at creation and
// again on a write of either.
static void __wid_qrcode_bg_var_set(lv_obj_t *obj, void *group, void *changed_field);
static i32 __wid_qrcode_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
static void __wid_qrcode_pri_var_set(lv_obj_t *obj, void *group, void *changed_field);

/** The private group: str, size, show, pic (offsets from "str"). */
typedef struct __attribute__((packed)) {
    wid_str_t str;
    u8 show;
    u16 pic;
} wid_qrcode_pri_t;
// 8 bytes of wid_str_t, 1 of show and 2 of pic. The layout must match the tail of wid_qrcode_t,
// because the setter casts the address of the record's str to this type.
static_assert(sizeof(wid_qrcode_pri_t) == 11, "QR private group");

// The first column is 1 for size, which scripts can only read. wid_qrcode_attr_init takes the size
// row by its index 1, so the rows cannot be reordered without changing it.
static const wid_attr_dsc_t s_qrcode_pri_tab[] = {
    {0, WID_ATTR_STR, "str", offsetof(wid_qrcode_pri_t, str), 0, 0, 0},
    {1, WID_ATTR_U16, "size", offsetof(wid_qrcode_pri_t, str) + offsetof(wid_str_t, size), 10, 10, 65535},
    {0, WID_ATTR_U8, "show", offsetof(wid_qrcode_pri_t, show), 0, 0, 1},
    {0, WID_ATTR_U16, "pic", offsetof(wid_qrcode_pri_t, pic), 0, 0, 0},
};

static const wid_attr_group_t s_qrcode_groups[] = {
    {"", offsetof(wid_qrcode_t, base), wid_com_base_find, wid_com_base_apply},
    {"", offsetof(wid_qrcode_t, coord), wid_com_coord_find, wid_com_coord_apply},
    {"bg", offsetof(wid_qrcode_t, bg), wid_color2_find, __wid_qrcode_bg_var_set},
    {"load", offsetof(wid_qrcode_t, load), wid_com_load_find, wid_com_load_var_set},
    {"", offsetof(wid_qrcode_t, str), __wid_qrcode_pri_find, __wid_qrcode_pri_var_set},
};

static void __wid_qrcode_bg_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    if (obj == nullptr || group == nullptr) {
        return;
    }
    const wid_color2_t *bg = static_cast<const wid_color2_t *>(group);
    lv_color_t c;
    c.full = bg->color;
    lv_obj_set_style_bg_color(obj, c, LV_PART_MAIN);
    c.full = bg->color2;
    lv_wid_qrencode_set_dark_color(obj, c);
}

static i32 __wid_qrcode_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    return wid_com_attr_find(s_qrcode_pri_tab, WID_TAB_LEN(s_qrcode_pri_tab), group, name, ref);
}

// The object's text renewed from the record: a new buffer of the capacity, then the record's text.
static void __wid_qrcode_pri_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    if (obj == nullptr || group == nullptr) {
        return;
    }
    // Clamped before anything is read, so that the capacity below comes from a size in range.
    wid_com_attr_clamp(s_qrcode_pri_tab, WID_TAB_LEN(s_qrcode_pri_tab), group);
    wid_qrcode_pri_t *pri = static_cast<wid_qrcode_pri_t *>(group);
    // Renewing the buffer means the text must be set again after it, even when only show or pic
    // was written.
    lv_wid_qrencode_set_capacity(obj, pri->str.size);
    const char *text = wid_com_str_get(&pri->str);
    const size_t len = text != nullptr ? std::strlen(text) : 0;
    // The length is passed in 16 bits, so it is capped at 65535; a plain cast would turn 65536
    // into 0. A null text goes out with length 0.
    lv_wid_qrencode_set_data(obj, reinterpret_cast<const u8 *>(text), (u16)(len > 0xFFFFu ? 0xFFFFu : len));
    lv_wid_qrencode_set_logo_show(obj, pri->show != 0 ? 1 : 0);
    lv_wid_qrencode_set_logo_id(obj, (i16)pri->pic);
}

// "size" is clamped before the buffer is made, so the capacity the finder reports is the buffer's.
void *wid_qrcode_attr_init(void *attr, int flag)
{
    (void)flag;
    if (attr != nullptr) {
        const wid_attr_dsc_t *size = &s_qrcode_pri_tab[1];
        // Default, minimum and maximum from the table row, here 10, 10 and 65535, so that the
        // buffer and the later clamp follow the same limits.
        const i32 range[3] = {size->def, size->min, size->max};
        wid_value_str_init(&static_cast<wid_qrcode_t *>(attr)->str, range);
    }
    return attr;
}

lv_obj_t *wid_qrcode_create(lv_obj_t *parent, void *attr)
{
    if (parent == nullptr || attr == nullptr) {
        return nullptr;
    }
    wid_qrcode_t *q = static_cast<wid_qrcode_t *>(attr);
    lv_obj_t *obj = lv_wid_qrencode_create(parent);
    if (obj == nullptr) {
        return nullptr;
    }
    // wid_qrcode_start does nothing for an object whose user data is null.
    lv_obj_set_user_data(obj, attr);
    wid_com_base_apply(obj, &q->base, nullptr);
    // Squares the record before the coordinates are applied, so that the object never takes
    // unequal sides from the package.
    wid_com_coord_square(&q->coord);
    wid_com_coord_apply_load(obj, &q->coord, &q->load);
    __wid_qrcode_bg_var_set(obj, &q->bg, nullptr);
    wid_com_event_attach(obj, &q->click_evnt, WID_EVENT_KIND_CLICK);
    wid_com_event_attach(obj, &q->press_evnt, WID_EVENT_KIND_PRESS);
    __wid_qrcode_pri_var_set(obj, &q->str, nullptr);
    return obj;
}

void wid_qrcode_attr_free(void *attr, lv_obj_t *obj)
{
    (void)obj;
    if (attr != nullptr) {
        // Releases the record's buffer only; the object draws from its own copy.
        wid_value_str_free(&static_cast<wid_qrcode_t *>(attr)->str);
    }
}

i32 wid_qrcode_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    return wid_com_attr_group_find(s_qrcode_groups, WID_TAB_LEN(s_qrcode_groups), attr, obj, name, ref);
}

// The widget stays square: a write of one side sets the other (w and h are read-only to scripts, so
// only a caller of its own reaches this).
void wid_qrcode_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref)
{
    if (attr != nullptr && ref != nullptr && ref->dsc != nullptr && ref->dsc->name != nullptr) {
        wid_coord_t *coord = &static_cast<wid_qrcode_t *>(attr)->coord;
        // The written value is already in the record at this point. After a write of 120 to w, h
        // becomes 120 too, and only then does the group's setter apply the coordinates.
        if (std::strcmp(ref->dsc->name, "w") == 0) {
            coord->h = coord->w;
        } else if (std::strcmp(ref->dsc->name, "h") == 0) {
            coord->w = coord->h;
        }
    }
    wid_com_attr_group_set(s_qrcode_groups, WID_TAB_LEN(s_qrcode_groups), attr, obj, ref);
}

void wid_qrcode_start(void *attr, lv_obj_t *obj)
{
    if (attr == nullptr || obj == nullptr || lv_obj_get_user_data(obj) == nullptr) {
        return;
    }
    wid_qrcode_t *q = static_cast<wid_qrcode_t *>(attr);
    wid_com_load_start(obj, &q->coord, q->base.opa, &q->load);
}

void wid_qrcode_pic_cache(void *attr, u8 flag)
{
    const wid_qrcode_t *q = static_cast<const wid_qrcode_t *>(attr);
    // With flag 1 a widget without a load effect is skipped; with another flag the effect does not
    // matter. A logo that is not shown is not opened in either case.
    if (q == nullptr || (flag == 1 && q->load.type == 0) || q->show != 1) {
        return;
    }
    const wid_pic_src_t *src = wid_com_pic_src((i16)q->pic);
    if (src != nullptr) {
        _lv_img_cache_open(src, lv_color_black(), 0);
    }
}
