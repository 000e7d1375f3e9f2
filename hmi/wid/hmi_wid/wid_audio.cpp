// The sound widget type on the sound class.
#define LOG_TAG "wid_audio"

#include "hmi/wid/hmi_wid/wid_audio.h"

#include <cstddef>

#include "hmi/core/hmi_file.h"
#include "hmi/port/hmi_audio.h"
#include "hmi/wid/hmi_wid/wid_media_com.h"
#include "hmi/wid/lv_wid/lv_wid_audio.h"

#define AUDIO_PRI(f) (u16)(offsetof(wid_audio_t, f) - offsetof(wid_audio_t, from))

static i32 _wid_audio_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
static void __wid_audio_pri_var_set(lv_obj_t *obj, void *group, void *changed_field);

static const wid_attr_dsc_t s_audio_num_tab[] = {
    {0, WID_ATTR_U32, "num", AUDIO_PRI(src), 0, 0, 0},
};
static const wid_attr_dsc_t s_audio_path_tab[] = {
    {0, WID_ATTR_STR, "path", AUDIO_PRI(src), 0, 0, 0},
};
static const wid_attr_dsc_t s_audio_pri_tab[] = {
    {1, WID_ATTR_U8, "from", AUDIO_PRI(from), 0, 0, 1},    {0, WID_ATTR_U8, "play", AUDIO_PRI(play), 0, 0, 2},
    {0, WID_ATTR_U8, "loop", AUDIO_PRI(loop), 0, 0, 1},    {0, WID_ATTR_U16, "time", AUDIO_PRI(time), 0, 0, 65535},
    {1, WID_ATTR_U16, "atime", AUDIO_PRI(atime), 0, 0, 65535},
};

static const wid_attr_group_t s_audio_groups[] = {
    {"", offsetof(wid_audio_t, base), wid_com_base_find, wid_com_base_apply},
    {"", offsetof(wid_audio_t, from), _wid_audio_pri_find, __wid_audio_pri_var_set},
};

static i64 _audio_res_size(i16 id)
{
    const hmi_file_audio_t *rec = hmi_file_audio_get(id);
    return rec != nullptr ? (i64)rec->size : -1;
}

static const wid_media_kind_t s_audio_kind = {
    "/QEL_HMI/AUDIO/", LOG_TAG, __FILE__, "__wid_audio_pri_var_set", 208, "audio open path error",
    hmi_audio_stop,    _audio_res_size, hmi_file_audio_read,
};

static const wid_media_obj_ops_t s_audio_obj_ops = {lv_wid_audio_get_state, lv_wid_audio_get_cur_time,
                                                    lv_wid_audio_get_src};

static wid_audio_t *_audio_of_pri(void *group)
{
    return (wid_audio_t *)((u8 *)group - offsetof(wid_audio_t, from));
}

static i32 _wid_audio_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    wid_audio_t *a = _audio_of_pri(group);
    const bool file = a->from == 1;
    if (wid_com_attr_find(file ? s_audio_path_tab : s_audio_num_tab, 1, group, name, ref) == 0) {
        return 0;
    }
    if (wid_com_attr_find(s_audio_pri_tab, WID_TAB_LEN(s_audio_pri_tab), group, name, ref) != 0) {
        return -1;
    }
    wid_media_refresh(obj, &s_audio_obj_ops, &a->play, &a->time);
    return 0;
}

// A changed source: the previous one stops first (so another widget's sound plays on), the new one
// waits for `play`.
static void _audio_src_apply(lv_obj_t *obj, wid_audio_t *a, bool start)
{
    u8 head[WID_MEDIA_HEAD_LEN];
    char rec[4];
    const hmi_media_src_t *src = nullptr;
    const int r = wid_media_src_resolve(&s_audio_kind, a->from, &a->src, head, rec, &src);
    if (r == WID_MEDIA_SRC_KEEP) {
        return;
    }
    if (!start) {
        lv_wid_audio_play(obj, HMI_MEDIA_STATE_STOP);
    }
    if (r != WID_MEDIA_SRC_HEAD) {
        a->atime = 0;
        lv_wid_audio_set_src(obj, r == WID_MEDIA_SRC_MISSING ? src : nullptr);
        return;
    }
    a->atime = wid_media_head_seconds(head);
    lv_wid_audio_set_src(obj, src);
    if (start) {
        lv_wid_audio_play(obj, a->play);
        lv_wid_audio_seek(obj, a->time);
    } else {
        a->time = 0;
        lv_wid_audio_seek(obj, 0);
    }
    lv_wid_audio_set_loop(obj, a->loop);
}

// `play` written: a play of a source that was stopped starts at 0, else at `time` (after a pause the
// service resumes where it stopped).
static void _audio_play_apply(lv_obj_t *obj, wid_audio_t *a)
{
    const u8 before = lv_wid_audio_get_state(obj);
    lv_wid_audio_play(obj, a->play);
    if (a->play != HMI_MEDIA_STATE_PLAY) {
        return;
    }
    if (before == HMI_MEDIA_STATE_STOP) {
        a->time = 0;
    }
    lv_wid_audio_seek(obj, a->time);
    lv_wid_audio_set_loop(obj, a->loop);
}

static void __wid_audio_pri_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    if (group == nullptr) {
        return;
    }
    wid_audio_t *a = _audio_of_pri(group);
    wid_com_attr_clamp(s_audio_pri_tab, WID_TAB_LEN(s_audio_pri_tab), group);
    if (obj == nullptr) {
        return;
    }
    if (changed_field == nullptr || changed_field == &a->src) {
        _audio_src_apply(obj, a, changed_field == nullptr);
    } else if (changed_field == &a->play) {
        _audio_play_apply(obj, a);
    } else if (changed_field == &a->time) {
        lv_wid_audio_seek(obj, a->time);
    } else if (changed_field == &a->loop) {
        lv_wid_audio_set_loop(obj, a->loop);
    }
}

void *wid_audio_attr_init(void *attr, int flag)
{
    (void)flag;
    wid_audio_t *a = static_cast<wid_audio_t *>(attr);
    if (a != nullptr) {
        wid_media_path_init(a->from, &a->src);
    }
    return attr;
}

lv_obj_t *wid_audio_create(lv_obj_t *parent, void *attr)
{
    wid_audio_t *a = static_cast<wid_audio_t *>(attr);
    if (parent == nullptr || a == nullptr) {
        return nullptr;
    }
    lv_obj_t *obj = lv_wid_audio_create(parent);
    if (obj == nullptr) {
        return nullptr;
    }
    lv_obj_set_user_data(obj, attr);
    wid_com_base_apply(obj, &a->base, nullptr);
    wid_com_event_attach(obj, &a->end_evnt, WID_EVENT_KIND_END);
    return obj;
}

void wid_audio_attr_free(void *attr, lv_obj_t *obj)
{
    wid_audio_t *a = static_cast<wid_audio_t *>(attr);
    if (obj != nullptr) {
        lv_wid_audio_play(obj, HMI_MEDIA_STATE_STOP);
    }
    if (a != nullptr) {
        wid_media_path_free(a->from, &a->src);
    }
}

i32 wid_audio_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    return wid_com_attr_group_find(s_audio_groups, WID_TAB_LEN(s_audio_groups), attr, obj, name, ref);
}

void wid_audio_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref)
{
    wid_com_attr_group_set(s_audio_groups, WID_TAB_LEN(s_audio_groups), attr, obj, ref);
}

void wid_audio_start(void *attr, lv_obj_t *obj)
{
    wid_audio_t *a = static_cast<wid_audio_t *>(attr);
    if (a != nullptr) {
        __wid_audio_pri_var_set(obj, &a->from, nullptr);
    }
}

void wid_audio_pic_cache(void *attr, u8 flag)
{
    (void)attr;
    (void)flag;
}
