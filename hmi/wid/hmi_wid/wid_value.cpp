// The variable widget type: a record on a holder object, read and written only through the finder.
#include "hmi/wid/hmi_wid/wid_value.h"

#include <cstddef>

#include "hmi/wid/lv_wid/lv_wid_holder.h"
#include "hmi/wid/wid_com/wid_com_txt.h"
#include "hmi/wid/wid_com/wid_com_util.h"

// Keeps a number and a string in a record attached to a holder object, with no label or drawing of
// its own. The attribute init gives the string its working buffer, creation ties the record to the
// object, and the finder and setter then work on the record through the group table. The setter
// only clamps, as there is nothing to redraw. The attribute free releases the buffer but neither
// the record nor the object.
static i32 __wid_value_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
static void __wid_value_pri_var_set(lv_obj_t *obj, void *group, void *changed_field);

// The offsets are written out from type as a packed layout: one byte of type, four of val, then
// the string at 5. Moving a field in the record means changing them here.
static const wid_attr_dsc_t s_value_pri_tab[] = {
    {1, WID_ATTR_U8, "type", 0, 0, 0, 1},
    {0, WID_ATTR_I32, "val", 1, 0, 0, 0},
    {0, WID_ATTR_STR, "str", 5, 0, 0, 0},
    {1, WID_ATTR_U16, "size", 5 + offsetof(wid_str_t, size), 0, 0, 0},
};

// The base group can be found by name but has no setter.
static const wid_attr_group_t s_value_groups[] = {
    {"", offsetof(wid_value_t, base), wid_com_base_find, nullptr},
    {"", offsetof(wid_value_t, type), __wid_value_pri_find, __wid_value_pri_var_set},
};

static i32 __wid_value_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    return wid_com_attr_find(s_value_pri_tab, WID_TAB_LEN(s_value_pri_tab), group, name, ref);
}

static void __wid_value_pri_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    if (obj != nullptr && group != nullptr) {
        wid_com_attr_clamp(s_value_pri_tab, WID_TAB_LEN(s_value_pri_tab), group);
    }
}

void wid_value_str_init(wid_str_t *s, const i32 *size_range)
{
    // A size of 0 means just the given text: with len 12 the size becomes 12. It must be settled
    // before the read below, which takes it.
    if (s->size == 0) {
        s->size = s->len;
    }
    if (size_range != nullptr) {
        // Clamped in a local because the packed field may lie at an unaligned address.
        u16 size = s->size;
        wid_com_attr_clamp_u16(&size, size_range);
        s->size = size;
    }
    char *buf = wid_com_txt_read(s->str, s->len, s->size);
    // On success the record owns the buffer; on failure it is freed here, or nothing would point
    // to it any more.
    if (wid_com_str_put(s, buf) != 0) {
        wid_com_txt_free(buf);
    }
}

void wid_value_str_free(wid_str_t *s)
{
    wid_com_txt_free(wid_com_str_get(s));
    // Clears the stored pointer so that a later get does not return the freed buffer.
    wid_com_str_put(s, nullptr);
}

void *wid_value_attr_init(void *attr, int flag)
{
    (void)flag;
    if (attr != nullptr) {
        wid_value_str_init(&static_cast<wid_value_t *>(attr)->str, nullptr);
    }
    return attr;
}

lv_obj_t *wid_value_create(lv_obj_t *parent, void *attr)
{
    if (parent == nullptr || attr == nullptr) {
        return nullptr;
    }
    lv_obj_t *obj = lv_wid_holder_create(parent);
    if (obj != nullptr) {
        // The object borrows the record without copying it, so the record must outlive the
        // object's use of it.
        lv_obj_set_user_data(obj, attr);
    }
    return obj;
}

void wid_value_attr_free(void *attr, lv_obj_t *obj)
{
    (void)obj;
    if (attr != nullptr) {
        wid_value_str_free(&static_cast<wid_value_t *>(attr)->str);
    }
}

i32 wid_value_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    return wid_com_attr_group_find(s_value_groups, WID_TAB_LEN(s_value_groups), attr, obj, name, ref);
}

void wid_value_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref)
{
    wid_com_attr_group_set(s_value_groups, WID_TAB_LEN(s_value_groups), attr, obj, ref);
}

void wid_value_start(void *attr, lv_obj_t *obj)
{
    (void)attr;
    (void)obj;
}

void wid_value_pic_cache(void *attr, u8 flag)
{
    (void)attr;
    (void)flag;
}
