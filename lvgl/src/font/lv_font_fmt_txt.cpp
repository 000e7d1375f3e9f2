/**
 * @file lv_font_fmt_txt.cpp
 * Glyph lookup in the built-in font format: letter to glyph id through the character maps, then kerning
 * against the next letter through the kerning classes (or sorted pairs).
 */
#include "lv_font_fmt_txt.h"

#include <stddef.h>

/* Index of key in a sorted uint16_t list, or -1. */
static int32_t find_u16(const uint16_t *list, uint32_t len, uint32_t key)
{
    // The search range is half-open: hi is never read, and a length of 0 falls straight through to
    // -1. With the list 2, 5, 9 and key 9, mid is 1, lo becomes 2, and the next probe returns 2.
    uint32_t lo = 0, hi = len;
    while (lo < hi) {
        uint32_t mid = (lo + hi) / 2;
        if (list[mid] < key)
            lo = mid + 1;
        else if (list[mid] > key)
            hi = mid;
        else
            return (int32_t)mid;
    }
    return -1;
}

// Glyph id 0 means that the font lacks the letter. Maps are tried in table order and the first one
// that yields a non-zero id wins, so overlapping ranges depend on their order.
static uint32_t get_glyph_id(const lv_font_t *font, uint32_t letter)
{
    const lv_font_fmt_txt_dsc_t *fdsc = (const lv_font_fmt_txt_dsc_t *)font->dsc;
    if (letter == '\0')
        return 0;
    // The cache is written even though the font is const, and all users of the font share it.
    if (fdsc->cache && fdsc->cache->last_letter == letter && letter != 0)
        return fdsc->cache->last_glyph_id;

    uint32_t glyph_id = 0;
    for (uint16_t i = 0; i < fdsc->cmap_num; i++) {
        const lv_font_fmt_txt_cmap_t *cm = &fdsc->cmaps[i];
        if (letter < cm->range_start)
            continue;
        // Offset of the letter within the range. The comparison above keeps this unsigned
        // subtraction from wrapping. For range_start 32 and letter 65 it is 33, which is accepted
        // only if range_length is at least 34.
        uint32_t rcp = letter - cm->range_start;
        if (rcp >= cm->range_length)
            continue;
        switch (cm->type) {
            case LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY:
                glyph_id = cm->glyph_id_start + rcp;
                break;
            case LV_FONT_FMT_TXT_CMAP_FORMAT0_FULL:
                glyph_id = cm->glyph_id_start + ((const uint8_t *)cm->glyph_id_ofs_list)[rcp];
                break;
            // The sparse list holds offsets from range_start, so rcp is searched for and not the
            // letter. With glyph_id_start 10, a match at position 2 gives id 12.
            case LV_FONT_FMT_TXT_CMAP_SPARSE_TINY: {
                int32_t k = find_u16(cm->unicode_list, cm->list_length, rcp);
                if (k >= 0)
                    glyph_id = cm->glyph_id_start + (uint32_t)k;
                break;
            }
            case LV_FONT_FMT_TXT_CMAP_SPARSE_FULL: {
                int32_t k = find_u16(cm->unicode_list, cm->list_length, rcp);
                if (k >= 0)
                    glyph_id = cm->glyph_id_start + ((const uint16_t *)cm->glyph_id_ofs_list)[k];
                break;
            }
            default:
                break;
        }
        // A letter can fall inside a sparse range without being listed there; the id then stays 0
        // and later maps still get their turn.
        if (glyph_id)
            break;
    }
    // Misses are stored too, so asking again for an absent letter skips the maps.
    if (fdsc->cache) {
        fdsc->cache->last_letter = letter;
        fdsc->cache->last_glyph_id = glyph_id;
    }
    return glyph_id;
}

static int8_t get_kern_value(const lv_font_t *font, uint32_t gid_left, uint32_t gid_right)
{
    const lv_font_fmt_txt_dsc_t *fdsc = (const lv_font_fmt_txt_dsc_t *)font->dsc;
    if (fdsc->kern_dsc == NULL)
        return 0;
    if (fdsc->kern_classes) {
        const lv_font_fmt_txt_kern_classes_t *kc = (const lv_font_fmt_txt_kern_classes_t *)fdsc->kern_dsc;
        // Class 0 means no kerning on that side, so real classes count from 1 and are lowered by
        // one to index the table.
        uint8_t left = kc->left_class_mapping[gid_left];
        uint8_t right = kc->right_class_mapping[gid_right];
        if (left == 0 || right == 0)
            return 0;
        // The table is stored row by row, one row for each left class. With left 2, right 3 and 10
        // right classes the index is 1 * 10 + 2 = 12.
        return kc->class_pair_values[(left - 1) * kc->right_class_cnt + (right - 1)];
    }
    const lv_font_fmt_txt_kern_pair_t *kp = (const lv_font_fmt_txt_kern_pair_t *)fdsc->kern_dsc;
    uint32_t lo = 0, hi = kp->pair_cnt;
    while (lo < hi) {
        uint32_t mid = (lo + hi) / 2;
        uint32_t l, r;
        if (kp->glyph_ids_size == 0) {
            l = ((const uint8_t *)kp->glyph_ids)[mid * 2];
            r = ((const uint8_t *)kp->glyph_ids)[mid * 2 + 1];
        } else {
            l = ((const uint16_t *)kp->glyph_ids)[mid * 2];
            r = ((const uint16_t *)kp->glyph_ids)[mid * 2 + 1];
        }
        // The left id fills the upper half, so pairs compare by left id first and then by right
        // id. The table must be sorted in that order, and ids must fit in 16 bits. Pair (2, 5)
        // becomes 0x20005.
        uint32_t key = (l << 16) | r, want = (gid_left << 16) | gid_right;
        if (key < want)
            lo = mid + 1;
        else if (key > want)
            hi = mid;
        else
            return kp->values[mid];
    }
    return 0;
}

const uint8_t *lv_font_get_bitmap_fmt_txt(const lv_font_t *font, uint32_t letter)
{
    if (letter == '\t')
        letter = ' ';
    const lv_font_fmt_txt_dsc_t *fdsc = (const lv_font_fmt_txt_dsc_t *)font->dsc;
    uint32_t gid = get_glyph_id(font, letter);
    if (gid == 0)
        return NULL;
    const lv_font_fmt_txt_glyph_dsc_t *g = &fdsc->glyph_dsc[gid];
    if (fdsc->bitmap_format != LV_FONT_FMT_TXT_PLAIN)
        return NULL; /* compressed bitmaps are not built in */
    // The result points into the font's own table at a byte offset and is not for the caller to
    // free.
    return &fdsc->glyph_bitmap[g->bitmap_index];
}

bool lv_font_get_glyph_dsc_fmt_txt(const lv_font_t *font, lv_font_glyph_dsc_t *dsc_out, uint32_t unicode_letter,
                                   uint32_t unicode_letter_next)
{
    bool is_tab = false;
    // A tab borrows the glyph of the space and is widened further down.
    if (unicode_letter == '\t') {
        unicode_letter = ' ';
        is_tab = true;
    }
    const lv_font_fmt_txt_dsc_t *fdsc = (const lv_font_fmt_txt_dsc_t *)font->dsc;
    uint32_t gid = get_glyph_id(font, unicode_letter);
    if (gid == 0)
        return false;

    int32_t kvalue = 0;
    if (fdsc->kern_dsc && unicode_letter_next != 0) {
        uint32_t gid_next = get_glyph_id(font, unicode_letter_next);
        if (gid_next)
            kvalue = get_kern_value(font, gid, gid_next);
        /* the next lookup must not see the cache of the neighbour */
        if (fdsc->cache) {
            fdsc->cache->last_letter = unicode_letter;
            fdsc->cache->last_glyph_id = gid;
        }
    }
    // The scale has 4 fractional bits, so 16 leaves a value unchanged. A kerning of -20 with scale
    // 24 gives -480 >> 4 = -30, still in 1/16 pixel.
    kvalue = (kvalue * (int32_t)fdsc->kern_scale) >> 4;

    const lv_font_fmt_txt_glyph_dsc_t *g = &fdsc->glyph_dsc[gid];
    int32_t adv_w = g->adv_w;
    if (is_tab)
        adv_w *= 2;
    adv_w += kvalue;
    // Adding 8 before the shift rounds to the nearest pixel. An advance of 137 gives 145 >> 4 = 9;
    // kerned by -8 it is 129, which gives 137 >> 4 = 8.
    adv_w = (adv_w + (1 << 3)) >> 4;
    // Strong negative kerning could go below zero, which would wrap to a huge advance in the
    // unsigned field.
    if (adv_w < 0)
        adv_w = 0;

    dsc_out->adv_w = (uint16_t)adv_w;
    dsc_out->box_h = g->box_h;
    dsc_out->box_w = g->box_w;
    dsc_out->ofs_x = g->ofs_x;
    dsc_out->ofs_y = g->ofs_y;
    dsc_out->bpp = (uint8_t)fdsc->bpp;
    if (is_tab)
        dsc_out->box_w = (uint16_t)(dsc_out->box_w * 2);
    return true;
}
