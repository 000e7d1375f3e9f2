// The sound-playback interface: registry and checked wrappers.
#include "hmi/port/hmi_audio.h"

#include <atomic>

// Forwards playback calls to the operations record registered last. The shared state is this one
// atomic pointer: registration stores it with release order and a wrapper loads it with acquire
// order, so a caller on another task sees the record's fields as they were filled in before
// registration. The record itself is not copied, so it must outlive the calls made through it.
static std::atomic<const hmi_audio_ops_t *> s_audio_ops{nullptr};

int hmi_media_src_is_id(const hmi_media_src_t *src)
{
    // Plain char may be signed, and then the byte 0xFF reads as -1 and would never equal 255. The
    // cast makes the test hold either way.
    return (src == nullptr || (u8)src[0] == 0xFF) ? 1 : 0;
}

int hmi_audio_register(const hmi_audio_ops_t *ops)
{
    if (ops == nullptr) {
        return -1;
    }
    // A later registration replaces the earlier one. Since null is refused, a record cannot be
    // taken out again.
    s_audio_ops.store(ops, std::memory_order_release);
    return 0;
}

// Calls slot `op` of the registered record, or gives `none` when there is none.
#define AUDIO_CALL(none, op, ...)                                                                                      \
    do {                                                                                                               \
        const hmi_audio_ops_t *ops = s_audio_ops.load(std::memory_order_acquire);                                      \
        return (ops != nullptr && ops->op != nullptr) ? ops->op(__VA_ARGS__) : none;                                   \
    } while (0)

// For slots without a result. The pointer is loaded once, so the check and the call use the same
// record even if another is registered in between.
#define AUDIO_DO(op, ...)                                                                                              \
    do {                                                                                                               \
        const hmi_audio_ops_t *ops = s_audio_ops.load(std::memory_order_acquire);                                      \
        if (ops != nullptr && ops->op != nullptr) {                                                                    \
            ops->op(__VA_ARGS__);                                                                                      \
        }                                                                                                              \
    } while (0)

int hmi_audio_play(const hmi_media_src_t *src)
{
    AUDIO_CALL(-1, play, src);
}

int hmi_audio_stop(const hmi_media_src_t *src)
{
    AUDIO_CALL(-1, stop, src);
}

int hmi_audio_pause(const hmi_media_src_t *src)
{
    AUDIO_CALL(-1, pause, src);
}

void hmi_audio_set_end_cb(hmi_media_end_cb_t cb, void *arg)
{
    AUDIO_DO(set_end_cb, cb, arg);
}

void hmi_audio_set_volume(u8 volume)
{
    AUDIO_DO(set_volume, volume);
}

void hmi_audio_set_loop(const hmi_media_src_t *src, u8 on)
{
    AUDIO_DO(set_loop, src, on);
}

int hmi_audio_seek(const hmi_media_src_t *src, u32 seconds)
{
    AUDIO_CALL(-1, seek, src, seconds);
}

u8 hmi_audio_get_volume(void)
{
    AUDIO_CALL(0, get_volume);
}

u8 hmi_audio_get_loop(void)
{
    AUDIO_CALL(0, get_loop);
}

u8 hmi_audio_get_state(const hmi_media_src_t *src)
{
    // The fallback 0 equals HMI_MEDIA_STATE_STOP, so without a player a source reads as stopped.
    AUDIO_CALL(0, get_state, src);
}

u32 hmi_audio_get_total_time(const hmi_media_src_t *src)
{
    AUDIO_CALL(0, get_total_time, src);
}

u32 hmi_audio_get_cur_time(const hmi_media_src_t *src)
{
    AUDIO_CALL(0, get_cur_time, src);
}
