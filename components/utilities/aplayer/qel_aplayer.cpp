// The audio player.
#include "components/utilities/aplayer/qel_aplayer.h"

static struct {
    drv_audio_t *dev;
    const drv_codec_ops_t *codec;
} s_aplayer;

int qel_aplayer_init(drv_audio_t *dev, const drv_codec_ops_t *codec)
{
    if (dev == nullptr) {
        return -1;
    }
    s_aplayer.dev = dev;
    s_aplayer.codec = codec;
    return 0;
}
