// The animation widget type on the animation class.
#include "hmi/wid/hmi_wid/wid_gif.h"

#include <cstddef>

#include "hmi/core/hmi_file.h"
#include "hmi/wid/lv_wid/lv_wid_gif.h"
#include "hmi/wid/wid_com/wid_com_load.h"

// Offset from the animation number, where the private group starts, because the functions below
// receive the group's address.
#define GIF_PRI(f) (u16)(offsetof(wid_gif_t, f) - offsetof(wid_gif_t, num))

static i32 _wid_gif_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
static void _wid_gif_pri_apply(lv_obj_t *obj, void *group, void *changed_field);

static const wid_attr_dsc_t s_gif_pri_tab[] = {
    {0, WID_ATTR_U16, "num", GIF_PRI(num), 0, 0, 65535},
    {0, WID_ATTR_U8, "play", GIF_PRI(play), 0, 0, 2},
    {0, WID_ATTR_U8, "loop", GIF_PRI(loop), 0, 0, 1},
    {0, WID_ATTR_U16, "speed", GIF_PRI(speed), LV_WID_GIF_SPEED_DEF, LV_WID_GIF_SPEED_MIN, LV_WID_GIF_SPEED_MAX},
};

// The private group comes last and begins at the number; its setter is told which field changed
// and acts on that field alone.
static const wid_attr_group_t s_gif_groups[] = {
    {"", offsetof(wid_gif_t, base), wid_com_base_find, wid_com_base_apply},
    {"", offsetof(wid_gif_t, coord), wid_com_coord_find, wid_com_coord_apply},
    {"load", offsetof(wid_gif_t, load), wid_com_load_find, wid_com_load_var_set},
    {"", offsetof(wid_gif_t, num), _wid_gif_pri_find, _wid_gif_pri_apply},
};

static wid_gif_t *_gif_of_pri(void *group)
{
    // Works only for the address of the number field inside a whole record.
    return (wid_gif_t *)((u8 *)group - offsetof(wid_gif_t, num));
}

static i32 _wid_gif_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    return wid_com_attr_find(s_gif_pri_tab, WID_TAB_LEN(s_gif_pri_tab), group, name, ref);
}

// The animation `num`, in the state the record asks for.
static void _gif_open(lv_obj_t *obj, const wid_gif_t *g)
{
    // The mark identifies the structure as an animation id rather than another kind of image
    // source.
    const lv_wid_gif_src_t src = {LV_WID_GIF_SRC_MARK, g->num};
    lv_wid_gif_set_src(obj, &src);
    // State, loop and speed follow the source, so a newly opened animation takes over the record's
    // settings instead of starting with its own.
    lv_wid_gif_ctrl(obj, g->play);
    lv_wid_gif_set_loop(obj, g->loop != 0 ? 1 : 0);
    lv_wid_gif_set_speed(obj, g->speed);
}

static void _wid_gif_pri_apply(lv_obj_t *obj, void *group, void *changed_field)
{
    if (group == nullptr) {
        return;
    }
    wid_gif_t *g = _gif_of_pri(group);
    // Done before the object is checked, so the record of a widget not on screen is also brought
    // into range; a "play" of 5 becomes 2.
    wid_com_attr_clamp(s_gif_pri_tab, WID_TAB_LEN(s_gif_pri_tab), group);
    if (obj == nullptr) {
        return;
    }
    // Null means the whole group, as at creation; otherwise the field's address tells which
    // setting to pass on. Reopening for each change would restart the animation when only its
    // speed was altered.
    if (changed_field == nullptr) {
        _gif_open(obj, g);
    } else if (changed_field == &g->num) {
        // No such animation: the one in place stops on its first frame.
        if (hmi_file_gif_get((i16)g->num) == nullptr) {
            // The record keeps the requested number and its play state; only the object is
            // stopped.
            lv_wid_gif_ctrl(obj, LV_WID_GIF_STOP);
        } else {
            _gif_open(obj, g);
        }
    } else if (changed_field == &g->play) {
        lv_wid_gif_ctrl(obj, g->play);
    } else if (changed_field == &g->loop) {
        lv_wid_gif_set_loop(obj, g->loop != 0 ? 1 : 0);
    } else if (changed_field == &g->speed) {
        lv_wid_gif_set_speed(obj, g->speed);
    }
}

// The record's w and h follow the object's size.
static void _wid_gif_size_cb(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    wid_gif_t *g = (wid_gif_t *)lv_obj_get_user_data(obj);
    if (g == nullptr) {
        return;
    }
    // LVGL puts off layout work, so it is brought up to date before the size is read.
    lv_obj_update_layout(obj);
    // Stored as 16-bit values in the record, where scripts read the width and height.
    g->coord.w = (i16)lv_obj_get_width(obj);
    g->coord.h = (i16)lv_obj_get_height(obj);
}

void *wid_gif_attr_init(void *attr, int flag)
{
    (void)flag;
    return attr;
}

lv_obj_t *wid_gif_create(lv_obj_t *parent, void *attr)
{
    wid_gif_t *g = static_cast<wid_gif_t *>(attr);
    if (parent == nullptr || g == nullptr) {
        return nullptr;
    }
    lv_obj_t *obj = lv_wid_gif_create(parent);
    if (obj == nullptr) {
        return nullptr;
    }
    lv_obj_set_user_data(obj, attr);
    // LVGL images ignore touches by default; without this flag the click and press codes would not
    // run.
    lv_obj_add_flag(obj, LV_OBJ_FLAG_CLICKABLE);
    wid_com_base_apply(obj, &g->base, nullptr);
    wid_com_coord_apply_load(obj, &g->coord, &g->load);
    wid_com_event_attach(obj, &g->click_evnt, WID_EVENT_KIND_CLICK);
    wid_com_event_attach(obj, &g->press_evnt, WID_EVENT_KIND_PRESS);
    wid_com_event_attach(obj, &g->end_evnt, WID_EVENT_KIND_END);
    // Attached before the animation is opened, so a size change that the opening causes already
    // reaches the record.
    lv_obj_add_event_cb(obj, _wid_gif_size_cb, LV_EVENT_SIZE_CHANGED, nullptr);
    // The null field selects the full opening of the animation.
    _wid_gif_pri_apply(obj, &g->num, nullptr);
    return obj;
}

void wid_gif_attr_free(void *attr, lv_obj_t *obj)
{
    (void)attr;
    (void)obj;
}

i32 wid_gif_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    return wid_com_attr_group_find(s_gif_groups, WID_TAB_LEN(s_gif_groups), attr, obj, name, ref);
}

void wid_gif_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref)
{
    wid_com_attr_group_set(s_gif_groups, WID_TAB_LEN(s_gif_groups), attr, obj, ref);
}

void wid_gif_start(void *attr, lv_obj_t *obj)
{
    wid_gif_t *g = static_cast<wid_gif_t *>(attr);
    // The object is checked as well, since the page may hold a record whose object could not be
    // created.
    if (g != nullptr && obj != nullptr) {
        wid_com_load_start(obj, &g->coord, g->base.opa, &g->load);
    }
}

void wid_gif_pic_cache(void *attr, u8 flag)
{
    (void)attr;
    (void)flag;
}
