// The sound widget type on the sound class.
#define LOG_TAG "wid_audio"

#include "hmi/wid/hmi_wid/wid_audio.h"

#include <cstddef>

#include "hmi/core/hmi_file.h"
#include "hmi/port/hmi_audio.h"
#include "hmi/wid/hmi_wid/wid_media_com.h"
#include "hmi/wid/lv_wid/lv_wid_audio.h"

// Offsets here count from the start of the private group, not of the whole record. The group's own
// place in the record is added through s_audio_groups, so one table serves wherever the group
// sits.
#define MEDIA_PRI(f) (u16) offsetof(wid_media_pri_t, f)

static i32 _wid_audio_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
static void __wid_audio_pri_var_set(lv_obj_t *obj, void *group, void *changed_field);

/** The source: `num` with from 0, `path` with from 1. */
static const wid_attr_dsc_t s_audio_src_tab[] = {
    {0, WID_ATTR_U32, "num", MEDIA_PRI(src), 0, 0, 0},
    {0, WID_ATTR_STR, "path", MEDIA_PRI(src), 0, 0, 0},
};
// A leading 1 marks the fields scripts may read but not write: `from` is fixed by the package and
// `atime` is worked out from the media head.
static const wid_attr_dsc_t s_audio_pri_tab[] = {
    {1, WID_ATTR_U8, "from", MEDIA_PRI(from), 0, 0, 1},        {0, WID_ATTR_U8, "play", MEDIA_PRI(play), 0, 0, 2},
    {0, WID_ATTR_U8, "loop", MEDIA_PRI(loop), 0, 0, 1},        {0, WID_ATTR_U16, "time", MEDIA_PRI(time), 0, 0, 65535},
    {1, WID_ATTR_U16, "atime", MEDIA_PRI(atime), 0, 0, 65535},
};

static const wid_attr_group_t s_audio_groups[] = {
    {"", offsetof(wid_audio_t, base), wid_com_base_find, wid_com_base_apply},
    {"", offsetof(wid_audio_t, pri), _wid_audio_pri_find, __wid_audio_pri_var_set},
};

// An unknown id gives -1 and not 0, so that a missing record can be told from an empty one.
static i64 _audio_res_size(i16 id)
{
    const hmi_file_audio_t *rec = hmi_file_audio_get(id);
    return rec != nullptr ? (i64)rec->size : -1;
}

// Filled by position, so the entries must keep the member order of wid_media_kind_t. The shared
// media code gets the sound directory and the stop, size and read functions from here.
static const wid_media_kind_t s_audio_kind = {
    "/QEL_HMI/AUDIO/",       LOG_TAG,        __FILE__,        "__wid_audio_pri_var_set", 208,
    "audio open path error", hmi_audio_stop, _audio_res_size, hmi_file_audio_read,
};

// Also filled by position: three getters, then three setters. Two functions of the same signature
// put in the wrong order would still compile.
static const wid_media_obj_ops_t s_audio_obj_ops = {
    lv_wid_audio_get_state, lv_wid_audio_get_cur_time, lv_wid_audio_get_src,
    lv_wid_audio_play,      lv_wid_audio_seek,         lv_wid_audio_set_loop,
};

static i32 _wid_audio_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    return wid_media_pri_find(s_audio_src_tab, s_audio_pri_tab, WID_TAB_LEN(s_audio_pri_tab), &s_audio_obj_ops,
                              (wid_media_pri_t *)group, obj, name, ref);
}

// A changed source: the previous one stops first (so another widget's sound plays on), the new one
// waits for `play`.
static void _audio_src_apply(lv_obj_t *obj, wid_media_pri_t *pri, bool start)
{
    u8 head[WID_MEDIA_HEAD_LEN];
    char rec[4];
    const hmi_media_src_t *src = nullptr;
    const int r = wid_media_src_resolve(&s_audio_kind, pri->from, &pri->src, head, rec, &src);
    // Returning before the stop below leaves the running playback, the length and the object's
    // source untouched.
    if (r == WID_MEDIA_SRC_KEEP) {
        return;
    }
    if (!start) {
        lv_wid_audio_play(obj, HMI_MEDIA_STATE_STOP);
    }
    // No head was read, so the length becomes 0 and `play` is not acted on. A missing source is
    // still handed to the object; in the other cases its source is cleared.
    if (r != WID_MEDIA_SRC_HEAD) {
        pri->atime = 0;
        lv_wid_audio_set_src(obj, r == WID_MEDIA_SRC_MISSING ? src : nullptr);
        return;
    }
    pri->atime = wid_media_head_seconds(head);
    lv_wid_audio_set_src(obj, src);
    wid_media_src_play(obj, &s_audio_obj_ops, pri, start, false);
}

// A null changed_field means "apply everything" and comes from wid_audio_start. Otherwise the
// field's address tells which attribute was written.
static void __wid_audio_pri_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    if (group == nullptr) {
        return;
    }
    wid_media_pri_t *pri = (wid_media_pri_t *)group;
    // Clamping comes before the object check, so the record is brought into range even while no
    // object exists.
    wid_com_attr_clamp(s_audio_pri_tab, WID_TAB_LEN(s_audio_pri_tab), group);
    if (obj == nullptr) {
        return;
    }
    // `num` and `path` share the offset of the union, so this one comparison catches a write to
    // either. Only the null case passes start as true, which skips the stop of a previous source.
    if (changed_field == nullptr || changed_field == &pri->src) {
        _audio_src_apply(obj, pri, changed_field == nullptr);
    } else {
        wid_media_field_apply(obj, &s_audio_obj_ops, pri, changed_field);
    }
}

void *wid_audio_attr_init(void *attr, int flag)
{
    (void)flag;
    wid_audio_t *a = static_cast<wid_audio_t *>(attr);
    if (a != nullptr) {
        // The source is a union, so `from` has to go along: with 0 the bytes are a resource number
        // and must not be taken for a string.
        wid_media_path_init(a->pri.from, &a->pri.src);
    }
    return attr;
}

// Creation applies the base group and attaches the end code only. The source is left to
// wid_audio_start, so creating the widget starts no sound.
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
        // Playback stops before the path is released below, so the file name is not freed under a
        // running sound.
        lv_wid_audio_play(obj, HMI_MEDIA_STATE_STOP);
    }
    if (a != nullptr) {
        wid_media_path_free(a->pri.from, &a->pri.src);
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
        __wid_audio_pri_var_set(obj, &a->pri, nullptr);
    }
}

// A sound widget has no pictures to prepare; the function only fills its place in the common set
// of widget functions.
void wid_audio_pic_cache(void *attr, u8 flag)
{
    (void)attr;
    (void)flag;
}
