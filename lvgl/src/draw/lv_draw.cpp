/**
 * @file lv_draw.cpp
 * Start-up of the renderer: the decoder list and the image cache.
 */
#include "lv_draw.h"

void lv_draw_init(void)
{
    _lv_img_decoder_init();
    lv_img_cache_set_size(LV_IMG_CACHE_DEF_SIZE);
}
