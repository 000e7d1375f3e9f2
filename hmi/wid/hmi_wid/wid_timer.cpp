// The timer widget type on the timer class.
#include "hmi/wid/hmi_wid/wid_timer.h"

#include <cstddef>

#include "hmi/wid/lv_wid/lv_wid_timer.h"

// Runs script code on a period by tying a packed record to an object that owns an LVGL timer.
// Create leaves the timer paused; start and later writes of "time" or "en" go through one apply
// function, which sets the period and then resumes or pauses. Each tick finds the record again
// through the object's user data, so the record has to outlive the object.
static void __wid_timer_tick(lv_timer_t *t);
static i32 __wid_timer_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
static void __wid_timer_pri_var_set(lv_obj_t *obj, void *group, void *changed_field);

// Offsets count from the "time" field, where the group begins: four bytes of period, then "mode"
// at 4 and "en" at 5.
static const wid_attr_dsc_t s_timer_pri_tab[] = {
    {0, WID_ATTR_U32, "time", 0, 500, 50, 65535},
    {1, WID_ATTR_U8, "mode", 4, 0, 0, 1},
    {0, WID_ATTR_U8, "en", 5, 0, 0, 1},
};

static const wid_attr_group_t s_timer_groups[] = {
    {"", offsetof(wid_timer_t, base), wid_com_base_find, nullptr},
    {"", offsetof(wid_timer_t, time), __wid_timer_pri_find, __wid_timer_pri_var_set},
};

static i32 __wid_timer_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    return wid_com_attr_find(s_timer_pri_tab, WID_TAB_LEN(s_timer_pri_tab), group, name, ref);
}

// Every run restarts the period: a write of "time" or "en", also from the tick code itself.
static void __wid_timer_pri_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    if (obj == nullptr || group == nullptr) {
        return;
    }
    // Limits come first, so a written period of 20, below the minimum of 50, never reaches the
    // timer as it stands.
    wid_com_attr_clamp(s_timer_pri_tab, WID_TAB_LEN(s_timer_pri_tab), group);
    const u8 *pri = static_cast<const u8 *>(group);
    // The record is packed and "time" lies at offset 19, so it is read bytewise rather than
    // through an aligned u32 pointer.
    lv_wid_timer_set_period(obj, wid_rd_u32(pri));
    if (pri[5] == 1) {
        lv_wid_timer_resume(obj);
    } else {
        lv_wid_timer_pause(obj);
    }
}

// A "once" timer stops and reads "en" 0 before its code runs, so the code may start it again.
static void __wid_timer_tick(lv_timer_t *t)
{
    lv_obj_t *obj = static_cast<lv_obj_t *>(t->user_data);
    wid_timer_t *rec = obj != nullptr ? static_cast<wid_timer_t *>(lv_obj_get_user_data(obj)) : nullptr;
    if (rec == nullptr) {
        return;
    }
    if (rec->mode == 0) {
        lv_wid_timer_pause(obj);
        rec->en = 0;
    }
    // Running the code comes last; nothing of the record is touched afterwards.
    wid_com_event_exec(obj, &rec->evnt, WID_EVENT_ID_TIMER);
}

void *wid_timer_attr_init(void *attr, int flag)
{
    (void)flag;
    return attr;
}

lv_obj_t *wid_timer_create(lv_obj_t *parent, void *attr)
{
    if (parent == nullptr || attr == nullptr) {
        return nullptr;
    }
    lv_obj_t *obj = lv_wid_timer_create(parent);
    if (obj == nullptr) {
        return nullptr;
    }
    lv_obj_set_user_data(obj, attr);
    // The tick callback gets only the LVGL timer, so the object is handed over as its user data.
    lv_wid_timer_set_user_data(obj, obj);
    lv_wid_timer_set_cb(obj, __wid_timer_tick);
    lv_wid_timer_pause(obj);
    return obj;
}

void wid_timer_attr_free(void *attr, lv_obj_t *obj)
{
    (void)attr;
    if (obj != nullptr) {
        lv_wid_timer_del(obj);
    }
}

i32 wid_timer_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    return wid_com_attr_group_find(s_timer_groups, WID_TAB_LEN(s_timer_groups), attr, obj, name, ref);
}

void wid_timer_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref)
{
    wid_com_attr_group_set(s_timer_groups, WID_TAB_LEN(s_timer_groups), attr, obj, ref);
}

void wid_timer_start(void *attr, lv_obj_t *obj)
{
    if (attr == nullptr || obj == nullptr || lv_obj_get_user_data(obj) == nullptr) {
        return;
    }
    // The "en" stored in the record decides here whether the timer begins to run.
    __wid_timer_pri_var_set(obj, &static_cast<wid_timer_t *>(attr)->time, nullptr);
}

void wid_timer_pic_cache(void *attr, u8 flag)
{
    (void)attr;
    (void)flag;
}
