// The video player.
#include "components/utilities/vplayer/qel_vplayer.h"

static struct {
    drv_video_t *video;
    drv_audio_t *audio;
    const drv_codec_ops_t *codec;
    const qel_vplayer_jpeg_ops_t *jpeg;
    qel_vplayer_disp_cb_t disp;
} s_vplayer;

int qel_vplayer_init(drv_video_t *video, drv_audio_t *audio, const drv_codec_ops_t *codec,
                     const qel_vplayer_jpeg_ops_t *jpeg, qel_vplayer_disp_cb_t disp)
{
    s_vplayer.video = video;
    s_vplayer.audio = audio;
    s_vplayer.codec = codec;
    s_vplayer.jpeg = jpeg;
    s_vplayer.disp = disp;
    return 0;
}

// Stand-ins until the AVI player lands: nothing can be started, so nothing plays.
int qel_vplayer_start(u8, i32, i32, u16, u16, const char *)
{
    return -1;
}

int qel_vplayer_stop(void)
{
    return 0;
}

int qel_vplayer_task(void)
{
    return -1;
}

void qel_vplayer_seek(u32) {}

void qel_vplayer_set_area(i32, i32, u16, u16) {}

u32 qel_vplayer_get_total_time(void)
{
    return 0;
}

u32 qel_vplayer_get_cur_time(void)
{
    return 0;
}
