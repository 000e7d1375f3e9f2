/**
 * @file lv_img_cache.cpp
 * The cache of opened images: every open ages all entries; a hit gains life by its opening time; a miss
 * replaces the entry with the least life.
 */
#include "lv_img_cache.h"

#include <stddef.h>
#include <string.h>

#include "lv_draw_img.h"
#include "../misc/lv_mem.h"

// Keeps opened images in one heap array that is allocated at its default size on first use, so
// repeated draws skip the decoders. An entry counts as occupied while its descriptor has a source,
// and matching, eviction and invalidation all test that. Lookups return pointers into the array
// itself, so a later miss may refill the entry and a resize frees it. The invalidation functions
// close entries through their decoders, which therefore must still exist at that point.
#define LV_IMG_CACHE_AGING 1
#define LV_IMG_CACHE_LIFE_GAIN 1
#define LV_IMG_CACHE_LIFE_LIMIT 1000

static _lv_img_cache_entry_t *cache_arr;
static uint16_t entry_cnt;

static void cache_ready(void)
{
    if (cache_arr == NULL)
        lv_img_cache_set_size(LV_IMG_CACHE_DEF_SIZE);
}

// File names are compared by text because the descriptor holds its own copy. Other sources match
// by address alone, so an image changed in place still hits until it is invalidated.
static bool src_match(const void *src, const lv_img_decoder_dsc_t *d)
{
    if (d->src == NULL || src == NULL)
        return false;
    if (lv_img_src_get_type(src) == LV_IMG_SRC_FILE)
        return d->src_type == LV_IMG_SRC_FILE && strcmp((const char *)src, (const char *)d->src) == 0;
    return d->src == src;
}

_lv_img_cache_entry_t *_lv_img_cache_open(const void *src, lv_color_t color, int32_t frame_id)
{
    cache_ready();
    if (entry_cnt == 0 || src == NULL)
        return NULL;

    // The guard stops the subtraction before it could pass INT32_MIN and overflow.
    for (uint16_t i = 0; i < entry_cnt; i++)
        if (cache_arr[i].life > INT32_MIN + LV_IMG_CACHE_AGING)
            cache_arr[i].life -= LV_IMG_CACHE_AGING;

    _lv_img_cache_entry_t *cached = NULL;
    for (uint16_t i = 0; i < entry_cnt; i++) {
        lv_img_decoder_dsc_t *d = &cache_arr[i].dec_dsc;
        // The frame and colour are part of the key, so one alpha-only image drawn in two colours
        // takes two entries.
        if (src_match(src, d) && d->frame_id == frame_id && d->color.full == color.full) {
            cached = &cache_arr[i];
            // An image that took 30 ms to open goes from life 0 to -1 by ageing, then to 29 on a
            // hit. One weighing 1 merely regains what ageing took.
            cached->life += (int32_t)d->time_to_open * LV_IMG_CACHE_LIFE_GAIN;
            if (cached->life > LV_IMG_CACHE_LIFE_LIMIT)
                cached->life = LV_IMG_CACHE_LIFE_LIMIT;
            break;
        }
    }
    if (cached)
        return cached;

    cached = &cache_arr[0];
    // The strict comparison lets the lowest index win a tie: lives 5, -2, -2 select entry 1.
    for (uint16_t i = 1; i < entry_cnt; i++)
        if (cache_arr[i].life < cached->life)
            cached = &cache_arr[i];
    if (cached->dec_dsc.src)
        lv_img_decoder_close(&cached->dec_dsc);

    if (lv_img_decoder_open(&cached->dec_dsc, src, color, frame_id) != LV_RES_OK) {
        lv_memset_00(cached, sizeof(_lv_img_cache_entry_t));
        cached->life = INT32_MIN; /* a free entry is taken first */
        return NULL;
    }
    // Opening clears only the descriptor, so the evicted image's life has to be reset here.
    cached->life = 0;
    /* Decoders report their opening time in ms; one that does not weighs 1. */
    if (cached->dec_dsc.time_to_open == 0)
        cached->dec_dsc.time_to_open = 1;
    return cached;
}

void lv_img_cache_set_size(uint16_t new_entry_cnt)
{
    if (cache_arr != NULL) {
        // Closing needs both the array and the old count, so it comes before the free and the
        // reset.
        lv_img_cache_invalidate_src(NULL);
        lv_mem_free(cache_arr);
        cache_arr = NULL;
        entry_cnt = 0;
    }
    if (new_entry_cnt == 0)
        return;
    cache_arr = (_lv_img_cache_entry_t *)lv_mem_alloc(sizeof(_lv_img_cache_entry_t) * new_entry_cnt);
    if (cache_arr == NULL)
        return;
    entry_cnt = new_entry_cnt;
    for (uint16_t i = 0; i < entry_cnt; i++) {
        lv_memset_00(&cache_arr[i], sizeof(_lv_img_cache_entry_t));
        cache_arr[i].life = 0;
    }
}

void lv_img_cache_invalidate_src(const void *src)
{
    for (uint16_t i = 0; i < entry_cnt; i++) {
        lv_img_decoder_dsc_t *d = &cache_arr[i].dec_dsc;
        if (src == NULL || src_match(src, d)) {
            if (d->src)
                lv_img_decoder_close(d);
            lv_memset_00(&cache_arr[i], sizeof(_lv_img_cache_entry_t));
        }
    }
}

void _lv_img_cache_invalidate_decoder(const lv_img_decoder_t *decoder)
{
    for (uint16_t i = 0; i < entry_cnt; i++) {
        if (cache_arr[i].dec_dsc.decoder == decoder) {
            lv_img_decoder_close(&cache_arr[i].dec_dsc);
            lv_memset_00(&cache_arr[i], sizeof(_lv_img_cache_entry_t));
        }
    }
}

_lv_img_cache_entry_t *_lv_img_cache_get_entries(uint16_t *cnt)
{
    cache_ready();
    if (cnt)
        *cnt = entry_cnt;
    return cache_arr;
}
