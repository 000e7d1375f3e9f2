/**
 * @file lv_img_cache.h
 * The cache of opened images: a fixed array of entries, the least-life one replaced.
 */
#pragma once

#include <stdint.h>
#include "lv_img_decoder.h"

/** One cached image. */
typedef struct {
    lv_img_decoder_dsc_t dec_dsc; /**< the opened image */
    int32_t life;                 /**< grows with use and opening time; the lowest is replaced */
} _lv_img_cache_entry_t;

/** Open an image through the cache; null when no decoder can open it. */
_lv_img_cache_entry_t *_lv_img_cache_open(const void *src, lv_color_t color, int32_t frame_id);
/** Resize the cache (closing every cached image). */
void lv_img_cache_set_size(uint16_t new_slot_num);
/** Close the cached images of src (null: all of them). */
void lv_img_cache_invalidate_src(const void *src);
/** The cache array and its size, so that a decoder can evict its own entries. */
_lv_img_cache_entry_t *_lv_img_cache_get_entries(uint16_t *entry_cnt);
/** Close the cached images a decoder opened (before the decoder goes away). */
void _lv_img_cache_invalidate_decoder(const lv_img_decoder_t *decoder);
