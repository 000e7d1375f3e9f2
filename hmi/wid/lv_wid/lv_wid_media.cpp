// What the sound and the video classes share.
#include "hmi/wid/lv_wid/lv_wid_media.h"

#include <cstring>

/** A resource record's length. */
#define LV_WID_MEDIA_ID_LEN 4u

// Copies the 4 bytes of an id record, or a string with its terminator: "a.mp3" takes 6 bytes. The
// caller owns the copy and frees it with lv_mem_free.
hmi_media_src_t *lv_wid_media_src_dup(const hmi_media_src_t *src)
{
    if (src == nullptr) {
        return nullptr;
    }
    const size_t len = hmi_media_src_is_id(src) ? LV_WID_MEDIA_ID_LEN : std::strlen(src) + 1;
    hmi_media_src_t *copy = (hmi_media_src_t *)lv_mem_alloc(len);
    if (copy != nullptr) {
        std::memcpy(copy, src, len);
    }
    return copy;
}

// The old copy is freed first, so src must not point into it. Null or lack of memory leaves no
// source, which turns the calls below into no-ops.
void lv_wid_media_set_src(lv_wid_media_t *m, const hmi_media_src_t *src)
{
    lv_mem_free(m->src);
    m->src = lv_wid_media_src_dup(src);
}

// Must run before the first lv_wid_media_set_src, which frees whatever src holds. The object is
// parked off the screen, at (-800, -480) on an 800 x 480 display.
void lv_wid_media_obj_init(lv_wid_media_t *m)
{
    lv_obj_remove_style(&m->obj, NULL, LV_PART_ANY | LV_STATE_ANY);
    lv_obj_set_pos(&m->obj, (lv_coord_t)-lv_disp_get_hor_res(NULL), (lv_coord_t)-lv_disp_get_ver_res(NULL));
    m->src = nullptr;
}

// Shared guard: a missing object and a missing source count the same, and the getters then answer
// 0.
static const hmi_media_src_t *_media_src(const lv_wid_media_t *m)
{
    return m != nullptr ? m->src : nullptr;
}

void lv_wid_media_set_loop(const lv_wid_media_t *m, const lv_wid_media_ops_t *ops, u8 on)
{
    if (_media_src(m) != nullptr) {
        ops->set_loop(m->src, on);
    }
}

void lv_wid_media_seek(const lv_wid_media_t *m, const lv_wid_media_ops_t *ops, u32 seconds)
{
    if (_media_src(m) != nullptr) {
        ops->seek(m->src, seconds);
    }
}

u8 lv_wid_media_get_state(const lv_wid_media_t *m, const lv_wid_media_ops_t *ops)
{
    return _media_src(m) != nullptr ? ops->get_state(m->src) : 0;
}

u32 lv_wid_media_get_total_time(const lv_wid_media_t *m, const lv_wid_media_ops_t *ops)
{
    return _media_src(m) != nullptr ? ops->get_total_time(m->src) : 0;
}

u32 lv_wid_media_get_cur_time(const lv_wid_media_t *m, const lv_wid_media_ops_t *ops)
{
    return _media_src(m) != nullptr ? ops->get_cur_time(m->src) : 0;
}

// Any mode other than pause stops.
void lv_wid_media_pause_stop(const lv_wid_media_t *m, const lv_wid_media_ops_t *ops, u8 mode)
{
    if (_media_src(m) == nullptr) {
        return;
    }
    if (mode == HMI_MEDIA_STATE_PAUSE) {
        ops->pause(m->src);
    } else {
        ops->stop(m->src);
    }
}
