// The sound binding of the PC onto the media-player service.
#include "hmi/port/pc/pc_drv_audio.h"

#include "hmi/port/hmi_audio.h"
#include "hmi/port/player/hmi_player.h"

// Adapts the sound interface to the media-player service, which also needs to know which player is
// meant. Calls about a source or the end callback add HMI_PLAYER_AUDIO and pass the rest on
// unchanged; volume and the loop query name no player. No state is kept here: pc_drv_audio_init
// registers the table, and from then on control runs from the sound interface through these
// functions into the service.
static int _pc_audio_play(const hmi_media_src_t *src)
{
    return hmi_player_play(HMI_PLAYER_AUDIO, src);
}

static int _pc_audio_stop(const hmi_media_src_t *src)
{
    return hmi_player_stop(HMI_PLAYER_AUDIO, src);
}

static int _pc_audio_pause(const hmi_media_src_t *src)
{
    return hmi_player_pause(HMI_PLAYER_AUDIO, src);
}

static void _pc_audio_set_end_cb(hmi_media_end_cb_t cb, void *arg)
{
    hmi_player_set_end_cb(HMI_PLAYER_AUDIO, cb, arg);
}

static void _pc_audio_set_volume(u8 volume)
{
    hmi_player_set_volume(volume);
}

static void _pc_audio_set_loop(const hmi_media_src_t *src, u8 on)
{
    hmi_player_set_loop(HMI_PLAYER_AUDIO, src, on);
}

static int _pc_audio_seek(const hmi_media_src_t *src, u32 seconds)
{
    return hmi_player_seek(HMI_PLAYER_AUDIO, src, seconds);
}

static u8 _pc_audio_get_volume(void)
{
    return hmi_player_get_volume();
}

static u8 _pc_audio_get_loop(void)
{
    // The query takes neither player nor source, although setting the loop takes both.
    return hmi_player_get_loop();
}

static u8 _pc_audio_get_state(const hmi_media_src_t *src)
{
    return hmi_player_get_state(HMI_PLAYER_AUDIO, src);
}

static u32 _pc_audio_get_total_time(const hmi_media_src_t *src)
{
    return hmi_player_get_total_time(HMI_PLAYER_AUDIO, src);
}

static u32 _pc_audio_get_cur_time(const hmi_media_src_t *src)
{
    return hmi_player_get_cur_time(HMI_PLAYER_AUDIO, src);
}

// Filled by position, so the order must follow hmi_audio_ops_t. Play, stop and pause share one
// signature, and swapping them would still compile. Static storage keeps the table valid after
// init returns.
static constexpr hmi_audio_ops_t s_pc_audio_ops = {
    _pc_audio_play,       _pc_audio_stop,     _pc_audio_pause,     _pc_audio_set_end_cb,
    _pc_audio_set_volume, _pc_audio_set_loop, _pc_audio_seek,      _pc_audio_get_volume,
    _pc_audio_get_loop,   _pc_audio_get_state, _pc_audio_get_total_time, _pc_audio_get_cur_time,
};

int pc_drv_audio_init(void)
{
    return hmi_audio_register(&s_pc_audio_ops);
}
