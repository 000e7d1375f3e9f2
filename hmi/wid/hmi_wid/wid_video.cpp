// The video widget type on the video class.
#define LOG_TAG "wid_video"

#include "hmi/wid/hmi_wid/wid_video.h"

#include <cstddef>

#include "hmi/core/hmi_file.h"
#include "hmi/port/hmi_video.h"
#include "hmi/wid/hmi_wid/wid_media_com.h"
#include "hmi/wid/lv_wid/lv_wid_video.h"

// Ties a video record to an LVGL video object. Create builds the object, hangs the record on it
// and attaches the three event codes; start then applies the media attributes, which resolves the
// source and may play it. Later attribute writes arrive through the group table at the same
// setter, which clamps the values first and then handles either a new source or one changed field.
// Free stops playback before it releases the path.
#define MEDIA_PRI(f) (u16) offsetof(wid_media_pri_t, f)
/** The path's capacity, inside the source field. */
#define VIDEO_PRI_SIZE (u16)(MEDIA_PRI(src) + offsetof(wid_str_t, size))

static i32 _wid_video_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
static void __wid_video_pri_var_set(lv_obj_t *obj, void *group, void *changed_field);

/** The source: `num` with from 0, `path` with from 1. */
static const wid_attr_dsc_t s_video_src_tab[] = {
    {0, WID_ATTR_U32, "num", MEDIA_PRI(src), 0, 0, 0},
    {0, WID_ATTR_STR, "path", MEDIA_PRI(src), 0, 0, 0},
};
static const wid_attr_dsc_t s_video_pri_tab[] = {
    {1, WID_ATTR_U8, "from", MEDIA_PRI(from), 0, 0, 1},      {1, WID_ATTR_U16, "size", VIDEO_PRI_SIZE, 0, 0, 65535},
    {0, WID_ATTR_U8, "play", MEDIA_PRI(play), 0, 0, 2},      {0, WID_ATTR_U8, "loop", MEDIA_PRI(loop), 0, 0, 1},
    {0, WID_ATTR_U16, "time", MEDIA_PRI(time), 0, 0, 65535}, {1, WID_ATTR_U16, "atime", MEDIA_PRI(atime), 0, 0, 65535},
};

// Each offset leads from the record to the part that its two functions work on; _video_of_pri
// relies on the last one to step back to the record.
static const wid_attr_group_t s_video_groups[] = {
    {"", offsetof(wid_video_t, base), wid_com_base_find, wid_com_base_apply},
    {"", offsetof(wid_video_t, coord), wid_com_coord_find, wid_com_coord_apply},
    {"", offsetof(wid_video_t, pri), _wid_video_pri_find, __wid_video_pri_var_set},
};

static i64 _video_res_size(i16 id)
{
    const hmi_file_res_t *rec = hmi_file_video_get(id);
    // The signed 64-bit result leaves room for -1, so a missing video differs from one of length
    // 0.
    return rec != nullptr ? (i64)rec->size : -1;
}

static const wid_media_kind_t s_video_kind = {
    "/QEL_HMI/VIDEO/",       LOG_TAG,        __FILE__,        "__wid_video_pri_var_set", 215,
    "video open path error", hmi_video_stop, _video_res_size, hmi_file_video_read,
};

static const wid_media_obj_ops_t s_video_obj_ops = {
    lv_wid_video_get_state, lv_wid_video_get_cur_time, lv_wid_video_get_src,
    lv_wid_video_play,      lv_wid_video_seek,         lv_wid_video_set_loop,
};

static wid_video_t *_video_of_pri(void *group)
{
    // Valid only for a group that is the pri member of a wid_video_t; the source code needs the
    // whole record because the position and size live in coord.
    return (wid_video_t *)((u8 *)group - offsetof(wid_video_t, pri));
}

static i32 _wid_video_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    return wid_media_pri_find(s_video_src_tab, s_video_pri_tab, WID_TAB_LEN(s_video_pri_tab), &s_video_obj_ops,
                              (wid_media_pri_t *)group, obj, name, ref);
}

// A video that does not fit the screen at the record's place gets no source. A changed source stops
// the previous one first; the new one plays at once when `play` is 1.
static void _video_src_apply(lv_obj_t *obj, wid_video_t *v, bool start)
{
    wid_media_pri_t *pri = &v->pri;
    u8 head[WID_MEDIA_HEAD_LEN];
    char rec[4];
    const hmi_media_src_t *src = nullptr;
    const int r = wid_media_src_resolve(&s_video_kind, pri->from, &pri->src, head, rec, &src);
    // Nothing is touched here: the playback, atime and the rectangle stay as they were.
    if (r == WID_MEDIA_SRC_KEEP) {
        return;
    }
    const i32 vw = wid_rd_u16(head + 6);
    const i32 vh = wid_rd_u16(head + 8);
    // On a screen 480 wide with x 100, a video up to 380 wide passes and one of 381 is refused.
    // The return comes before the stop below, so a refused video leaves the current playback and
    // atime alone.
    if (r == WID_MEDIA_SRC_HEAD &&
        (lv_disp_get_hor_res(nullptr) - v->coord.x < vw || lv_disp_get_ver_res(nullptr) - v->coord.y < vh)) {
        return;
    }
    if (!start) {
        lv_wid_video_play(obj, HMI_MEDIA_STATE_STOP);
    }
    // Without a media head there is no length and no size, so atime and the rectangle become 0. A
    // missing source is still handed to the object, any other result clears it.
    if (r != WID_MEDIA_SRC_HEAD) {
        pri->atime = 0;
        lv_wid_video_set_src(obj, v->coord.x, v->coord.y, 0, 0, r == WID_MEDIA_SRC_MISSING ? src : nullptr);
        return;
    }
    pri->atime = wid_media_head_seconds(head);
    // The size goes into the record too, so that the w and h attributes report the video's own
    // size.
    v->coord.w = (i16)vw;
    v->coord.h = (i16)vh;
    lv_wid_video_set_src(obj, v->coord.x, v->coord.y, (i16)vw, (i16)vh, src);
    // Playing comes last, as it needs the source and the length set above.
    wid_media_src_play(obj, &s_video_obj_ops, pri, start, true);
}

static void __wid_video_pri_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    if (group == nullptr) {
        return;
    }
    wid_media_pri_t *pri = (wid_media_pri_t *)group;
    // Clamping comes before the object test, so the record holds values in range even while no
    // object exists.
    wid_com_attr_clamp(s_video_pri_tab, WID_TAB_LEN(s_video_pri_tab), group);
    if (obj == nullptr) {
        return;
    }
    // A null field means that everything is applied, as at start. `num` and `path` share one
    // offset, so a write to either ends up here.
    if (changed_field == nullptr || changed_field == &pri->src) {
        _video_src_apply(obj, _video_of_pri(group), changed_field == nullptr);
    } else {
        wid_media_field_apply(obj, &s_video_obj_ops, pri, changed_field);
    }
}

void *wid_video_attr_init(void *attr, int flag)
{
    (void)flag;
    wid_video_t *v = static_cast<wid_video_t *>(attr);
    if (v != nullptr) {
        wid_media_path_init(v->pri.from, &v->pri.src);
    }
    return attr;
}

lv_obj_t *wid_video_create(lv_obj_t *parent, void *attr)
{
    wid_video_t *v = static_cast<wid_video_t *>(attr);
    if (parent == nullptr || v == nullptr) {
        return nullptr;
    }
    lv_obj_t *obj = lv_wid_video_create(parent);
    if (obj == nullptr) {
        return nullptr;
    }
    // The object keeps a pointer to the record, not a copy, so the record has to outlive it.
    lv_obj_set_user_data(obj, attr);
    // A null field applies the whole group. The media attributes are left for wid_video_start.
    wid_com_base_apply(obj, &v->base, nullptr);
    wid_com_coord_apply(obj, &v->coord, nullptr);
    wid_com_event_attach(obj, &v->click_evnt, WID_EVENT_KIND_CLICK);
    wid_com_event_attach(obj, &v->press_evnt, WID_EVENT_KIND_PRESS);
    wid_com_event_attach(obj, &v->end_evnt, WID_EVENT_KIND_END);
    return obj;
}

void wid_video_attr_free(void *attr, lv_obj_t *obj)
{
    wid_video_t *v = static_cast<wid_video_t *>(attr);
    if (obj != nullptr) {
        lv_wid_video_play(obj, HMI_MEDIA_STATE_STOP);
    }
    if (v != nullptr) {
        wid_media_path_free(v->pri.from, &v->pri.src);
    }
}

i32 wid_video_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    return wid_com_attr_group_find(s_video_groups, WID_TAB_LEN(s_video_groups), attr, obj, name, ref);
}

void wid_video_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref)
{
    wid_com_attr_group_set(s_video_groups, WID_TAB_LEN(s_video_groups), attr, obj, ref);
}

void wid_video_start(void *attr, lv_obj_t *obj)
{
    wid_video_t *v = static_cast<wid_video_t *>(attr);
    if (v != nullptr) {
        __wid_video_pri_var_set(obj, &v->pri, nullptr);
    }
}

void wid_video_pic_cache(void *attr, u8 flag)
{
    (void)attr;
    (void)flag;
}
