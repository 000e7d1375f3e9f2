// The video-playback interface: registry and checked wrappers.
#include "hmi/port/hmi_video.h"

#include <atomic>

// Forwards playback control to a registered video table, kept by pointer. Two macros do the
// lookup, one for calls with a result and one for calls without, and each loads the pointer once
// so that the check and the call use the same table. The media source goes through unexamined,
// null included, so its meaning is up to the binding.
static std::atomic<const hmi_video_ops_t *> s_video_ops{nullptr};

int hmi_video_register(const hmi_video_ops_t *ops)
{
    if (ops == nullptr) {
        return -1;
    }
    s_video_ops.store(ops, std::memory_order_release);
    return 0;
}

// Calls slot `op` of the registered record, or gives `none` when there is none.
#define VIDEO_CALL(none, op, ...)                                                                                      \
    do {                                                                                                               \
        const hmi_video_ops_t *ops = s_video_ops.load(std::memory_order_acquire);                                      \
        return (ops != nullptr && ops->op != nullptr) ? ops->op(__VA_ARGS__) : none;                                   \
    } while (0)

// Counterpart of VIDEO_CALL for slots that return nothing: it does not return from the wrapper,
// and a missing slot is skipped silently.
#define VIDEO_DO(op, ...)                                                                                              \
    do {                                                                                                               \
        const hmi_video_ops_t *ops = s_video_ops.load(std::memory_order_acquire);                                      \
        if (ops != nullptr && ops->op != nullptr) {                                                                    \
            ops->op(__VA_ARGS__);                                                                                      \
        }                                                                                                              \
    } while (0)

int hmi_video_play(int x, int y, int w, int h, const hmi_media_src_t *src)
{
    // The casts keep the low 16 bits without a range check: a width of 70000 arrives as 4464, a
    // width of -1 as 65535 and an x of 40000 as -25536. Callers must pass values that fit.
    VIDEO_CALL(-1, play, (i16)x, (i16)y, (u16)w, (u16)h, src);
}

int hmi_video_stop(const hmi_media_src_t *src)
{
    VIDEO_CALL(-1, stop, src);
}

int hmi_video_pause(const hmi_media_src_t *src)
{
    VIDEO_CALL(-1, pause, src);
}

void hmi_video_set_end_cb(hmi_media_end_cb_t cb, void *arg)
{
    VIDEO_DO(set_end_cb, cb, arg);
}

void hmi_video_set_area(int x, int y, u16 w, u16 h)
{
    // Unlike in hmi_video_play, x and y stay full ints here because the slot takes ints.
    VIDEO_DO(set_area, x, y, w, h);
}

void hmi_video_set_loop(const hmi_media_src_t *src, u8 on)
{
    VIDEO_DO(set_loop, src, on);
}

int hmi_video_seek(const hmi_media_src_t *src, u32 seconds)
{
    VIDEO_CALL(-1, seek, src, seconds);
}

void hmi_video_set_volume(u8 volume)
{
    VIDEO_DO(set_volume, volume);
}

u8 hmi_video_get_volume(void)
{
    // A missing binding gives the same 0 as a real volume of 0, so this cannot be used to find out
    // whether one is registered.
    VIDEO_CALL(0, get_volume);
}

u8 hmi_video_get_loop(void)
{
    VIDEO_CALL(0, get_loop);
}

u8 hmi_video_get_state(const hmi_media_src_t *src)
{
    VIDEO_CALL(0, get_state, src);
}

u32 hmi_video_get_total_time(const hmi_media_src_t *src)
{
    VIDEO_CALL(0, get_total_time, src);
}

u32 hmi_video_get_cur_time(const hmi_media_src_t *src)
{
    // Arguments are evaluated only when the slot exists; otherwise the macro returns its first
    // argument.
    VIDEO_CALL(0, get_cur_time, src);
}
