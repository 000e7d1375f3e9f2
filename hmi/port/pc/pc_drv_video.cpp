// The video binding of the PC onto the media-player service.
#include "hmi/port/pc/pc_drv_video.h"

#include "hmi/port/hmi_video.h"
#include "hmi/port/player/hmi_player.h"

// Forwards the HMI's video operations to the media-player service, naming the video type wherever
// the service's call takes one. Play, stop, pause and seek only queue commands for the player's
// task, so their results tell whether a request was accepted, not whether it has finished. Volume
// and the loop flag are held once for audio and video alike.
static int _pc_video_play(i16 x, i16 y, u16 w, u16 h, const hmi_media_src_t *src)
{
    // Set before the play is queued, because the task reads the area when it starts the file.
    hmi_player_set_area(x, y, w, h);
    return hmi_player_play(HMI_PLAYER_VIDEO, src);
}

static int _pc_video_stop(const hmi_media_src_t *src)
{
    // A source that is not the current request yields 0 and stops nothing; null stops whatever
    // plays.
    return hmi_player_stop(HMI_PLAYER_VIDEO, src);
}

static int _pc_video_pause(const hmi_media_src_t *src)
{
    return hmi_player_pause(HMI_PLAYER_VIDEO, src);
}

static void _pc_video_set_end_cb(hmi_media_end_cb_t cb, void *arg)
{
    hmi_player_set_end_cb(HMI_PLAYER_VIDEO, cb, arg);
}

static void _pc_video_set_area(int x, int y, u16 w, u16 h)
{
    hmi_player_set_area((i16)x, (i16)y, w, h);
}

static void _pc_video_set_loop(const hmi_media_src_t *src, u8 on)
{
    hmi_player_set_loop(HMI_PLAYER_VIDEO, src, on);
}

static int _pc_video_seek(const hmi_media_src_t *src, u32 seconds)
{
    return hmi_player_seek(HMI_PLAYER_VIDEO, src, seconds);
}

static void _pc_video_set_volume(u8 volume)
{
    hmi_player_set_volume(volume);
}

static u8 _pc_video_get_volume(void)
{
    return hmi_player_get_volume();
}

static u8 _pc_video_get_loop(void)
{
    return hmi_player_get_loop();
}

static u8 _pc_video_get_state(const hmi_media_src_t *src)
{
    return hmi_player_get_state(HMI_PLAYER_VIDEO, src);
}

static u32 _pc_video_get_total_time(const hmi_media_src_t *src)
{
    return hmi_player_get_total_time(HMI_PLAYER_VIDEO, src);
}

static u32 _pc_video_get_cur_time(const hmi_media_src_t *src)
{
    // Matched against the file that plays, while the total time is matched against the latest
    // request; a mismatch gives 0.
    return hmi_player_get_cur_time(HMI_PLAYER_VIDEO, src);
}

static constexpr hmi_video_ops_t s_pc_video_ops = {
    _pc_video_play,       _pc_video_stop,       _pc_video_pause,          _pc_video_set_end_cb,
    _pc_video_set_area,   _pc_video_set_loop,   _pc_video_seek,           _pc_video_set_volume,
    _pc_video_get_volume, _pc_video_get_loop,   _pc_video_get_state,      _pc_video_get_total_time,
    _pc_video_get_cur_time,
};

int pc_drv_video_init(void)
{
    hmi_video_register(&s_pc_video_ops);
    return 0;
}
