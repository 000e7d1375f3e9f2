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
