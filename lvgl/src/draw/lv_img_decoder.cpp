/**
 * @file lv_img_decoder.cpp
 * The decoder list (newest first) and the built-in decoder of images in memory (lv_img_dsc_t).
 */
#include "lv_img_decoder.h"

#include <stddef.h>
#include <string.h>

#include "lv_draw_img.h"
#include "lv_img_cache.h"
#include "../misc/lv_ll.h"
#include "../misc/lv_mem.h"

// Holds the registered decoders in a linked list and sends each image request through it. Opening
// asks a decoder's info callback first and its open callback second, and the first one to succeed
// is stored in the descriptor, which then routes line reads and closing to it. New decoders go in
// at the head, so they are asked before the built-in one. The descriptor owns a copy of a file
// name but only borrows other sources, which must outlive it. Deleting a decoder first drops the
// cached images it opened.
static lv_ll_t decoder_ll;
static bool decoder_ll_ready;

static void ll_ready(void)
{
    // The list is set up on first use, whichever function comes first. Initialising it again would
    // reset its head and lose the registered nodes.
    if (!decoder_ll_ready) {
        _lv_ll_init(&decoder_ll, sizeof(lv_img_decoder_t));
        decoder_ll_ready = true;
    }
}

// Deletes every decoder registered so far, so others must be added after this call.
void _lv_img_decoder_init(void)
{
    ll_ready();
    /* Start again with only the built-in decoder. */
    lv_img_decoder_t *old;
    // The head is fetched anew each round because the delete frees the node just read.
    while ((old = (lv_img_decoder_t *)_lv_ll_get_head(&decoder_ll)) != NULL)
        lv_img_decoder_delete(old);
    lv_img_decoder_t *d = lv_img_decoder_create();
    if (d == NULL)
        return;
    lv_img_decoder_set_info_cb(d, lv_img_decoder_built_in_info);
    lv_img_decoder_set_open_cb(d, lv_img_decoder_built_in_open);
    lv_img_decoder_set_read_line_cb(d, lv_img_decoder_built_in_read_line);
    lv_img_decoder_set_close_cb(d, lv_img_decoder_built_in_close);
}

lv_res_t lv_img_decoder_get_info(const void *src, lv_img_header_t *header)
{
    lv_memset_00(header, sizeof(lv_img_header_t));
    if (src == NULL)
        return LV_RES_INV;
    /* A variable source is only known to be an lv_img_dsc_t once a decoder claims it (other decoders take
     * shorter records), so its fields are checked by the built-in decoder, never here. */
    ll_ready();
    lv_img_decoder_t *d;
    for (d = (lv_img_decoder_t *)_lv_ll_get_head(&decoder_ll); d;
         d = (lv_img_decoder_t *)_lv_ll_get_next(&decoder_ll, d)) {
        // A decoder without an open callback can still answer here, though lv_img_decoder_open
        // skips it.
        if (d->info_cb && d->info_cb(d, src, header) == LV_RES_OK)
            return LV_RES_OK;
    }
    return LV_RES_INV;
}

// On failure both src and decoder end up null, so closing the descriptor afterwards does nothing.
lv_res_t lv_img_decoder_open(lv_img_decoder_dsc_t *dsc, const void *src, lv_color_t color, int32_t frame_id)
{
    lv_memset_00(dsc, sizeof(lv_img_decoder_dsc_t));
    if (src == NULL)
        return LV_RES_INV;
    lv_img_src_t src_type = lv_img_src_get_type(src);

    dsc->color = color;
    dsc->src_type = src_type;
    dsc->frame_id = frame_id;
    if (src_type == LV_IMG_SRC_FILE) {
        // The caller's file name may be temporary, while a cached descriptor is compared by name
        // much later. The extra byte holds the terminator.
        size_t fnlen = strlen((const char *)src);
        char *copy = (char *)lv_mem_alloc(fnlen + 1);
        if (copy == NULL)
            return LV_RES_INV;
        memcpy(copy, src, fnlen + 1);
        dsc->src = copy;
    } else {
        dsc->src = src;
    }

    ll_ready();
    lv_res_t res = LV_RES_INV;
    lv_img_decoder_t *d;
    for (d = (lv_img_decoder_t *)_lv_ll_get_head(&decoder_ll); d;
         d = (lv_img_decoder_t *)_lv_ll_get_next(&decoder_ll, d)) {
        if (d->info_cb == NULL || d->open_cb == NULL)
            continue;
        res = d->info_cb(d, src, &dsc->header);
        if (res != LV_RES_OK)
            continue;
        // Set before the open callback runs, so the callback already finds its decoder in the
        // descriptor.
        dsc->decoder = d;
        res = d->open_cb(d, dsc);
        if (res == LV_RES_OK)
            return res;
        /* Try the next decoder from a clean state. */
        lv_memset_00(&dsc->header, sizeof(lv_img_header_t));
        // The close callback is not run for a failed open, and these pointers are dropped, so an
        // open callback must free its own allocations before it returns an error. The source,
        // colour and frame stay, being the same for the next decoder.
        dsc->error_msg = NULL;
        dsc->img_data = NULL;
        dsc->user_data = NULL;
        dsc->time_to_open = 0;
        dsc->decoder = NULL;
    }
    if (src_type == LV_IMG_SRC_FILE)
        lv_mem_free((void *)dsc->src);
    dsc->src = NULL;
    return LV_RES_INV;
}

// Returns LV_RES_INV for a descriptor that is not open or whose decoder has no line reader.
lv_res_t lv_img_decoder_read_line(lv_img_decoder_dsc_t *dsc, lv_coord_t x, lv_coord_t y, lv_coord_t len, uint8_t *buf)
{
    if (dsc->decoder && dsc->decoder->read_line_cb)
        return dsc->decoder->read_line_cb(dsc->decoder, dsc, x, y, len, buf);
    return LV_RES_INV;
}

void lv_img_decoder_close(lv_img_decoder_dsc_t *dsc)
{
    if (dsc->decoder) {
        // The callback runs while src is still valid, since it may need it; the name copy is freed
        // afterwards. Clearing decoder makes a second close harmless.
        if (dsc->decoder->close_cb)
            dsc->decoder->close_cb(dsc->decoder, dsc);
        if (dsc->src_type == LV_IMG_SRC_FILE && dsc->src)
            lv_mem_free((void *)dsc->src);
        dsc->src = NULL;
        dsc->decoder = NULL;
    }
}

lv_img_decoder_t *lv_img_decoder_create(void)
{
    ll_ready();
    lv_img_decoder_t *d = (lv_img_decoder_t *)_lv_ll_ins_head(&decoder_ll);
    if (d == NULL)
        return NULL;
    // Cleared callbacks are what the list walks test for, so a decoder is passed over until its
    // info callback is set.
    lv_memset_00(d, sizeof(lv_img_decoder_t));
    return d;
}

void lv_img_decoder_delete(lv_img_decoder_t *decoder)
{
    if (decoder == NULL)
        return;
    ll_ready();
    /* Images it opened must not be closed through it later. */
    _lv_img_cache_invalidate_decoder(decoder);
    // Unlinking must precede the free because the list reads the neighbour links stored with the
    // node.
    _lv_ll_remove(&decoder_ll, decoder);
    lv_mem_free(decoder);
}

void lv_img_decoder_set_info_cb(lv_img_decoder_t *decoder, lv_img_decoder_info_f_t info_cb)
{
    decoder->info_cb = info_cb;
}

void lv_img_decoder_set_open_cb(lv_img_decoder_t *decoder, lv_img_decoder_open_f_t open_cb)
{
    decoder->open_cb = open_cb;
}

void lv_img_decoder_set_read_line_cb(lv_img_decoder_t *decoder, lv_img_decoder_read_line_f_t read_line_cb)
{
    decoder->read_line_cb = read_line_cb;
}

void lv_img_decoder_set_close_cb(lv_img_decoder_t *decoder, lv_img_decoder_close_f_t close_cb)
{
    decoder->close_cb = close_cb;
}

/* The built-in decoder */

lv_res_t lv_img_decoder_built_in_info(lv_img_decoder_t *decoder, const void *src, lv_img_header_t *header)
{
    (void)decoder;
    lv_img_src_t src_type = lv_img_src_get_type(src);
    if (src_type == LV_IMG_SRC_VARIABLE) {
        /* Only the head is read until the colour format says this is a descriptor: other variable sources
         * (the package pictures' 4-byte records) are shorter and less aligned than one. */
        lv_img_header_t head;
        memcpy(&head, src, sizeof(head));
        lv_img_cf_t cf = (lv_img_cf_t)head.cf;
        // Relies on the enum order: the accepted formats run without a gap from 4 (true colour) to
        // 14 (8-bit alpha). Raw and user-encoded formats are left to other decoders.
        if (cf < LV_IMG_CF_TRUE_COLOR || cf > LV_IMG_CF_ALPHA_8BIT)
            return LV_RES_INV;
        const lv_img_dsc_t *img = (const lv_img_dsc_t *)src;
        /* The data must hold the whole image. */
        if (img->data == NULL ||
            img->data_size < lv_img_buf_get_img_size((lv_coord_t)img->header.w, (lv_coord_t)img->header.h, cf))
            return LV_RES_INV;
        *header = img->header;
        return LV_RES_OK;
    }
    if (src_type == LV_IMG_SRC_SYMBOL) {
        /* The size depends on the font, known only where the symbol is drawn. */
        header->w = 1;
        header->h = 1;
        header->cf = LV_IMG_CF_ALPHA_1BIT;
        return LV_RES_OK;
    }
    return LV_RES_INV;
}

lv_res_t lv_img_decoder_built_in_open(lv_img_decoder_t *decoder, lv_img_decoder_dsc_t *dsc)
{
    (void)decoder;
    // Symbols get a header from the info callback but cannot be opened; they have to be drawn as
    // text.
    if (dsc->src_type != LV_IMG_SRC_VARIABLE)
        return LV_RES_INV;
    const lv_img_dsc_t *img = (const lv_img_dsc_t *)dsc->src;
    lv_img_cf_t cf = (lv_img_cf_t)dsc->header.cf;
    if (cf == LV_IMG_CF_TRUE_COLOR || cf == LV_IMG_CF_TRUE_COLOR_ALPHA || cf == LV_IMG_CF_TRUE_COLOR_CHROMA_KEYED) {
        // Points straight at the image's own pixels without a copy, so that data must stay in
        // place while the descriptor is open. It is also why the close callback has nothing to
        // free.
        dsc->img_data = img->data;
        return LV_RES_OK;
    }
    if (cf >= LV_IMG_CF_INDEXED_1BIT && cf <= LV_IMG_CF_ALPHA_8BIT) {
        /* Read line by line (img_data stays null). */
        return LV_RES_OK;
    }
    return LV_RES_INV;
}

lv_res_t lv_img_decoder_built_in_read_line(lv_img_decoder_t *decoder, lv_img_decoder_dsc_t *dsc, lv_coord_t x,
                                           lv_coord_t y, lv_coord_t len, uint8_t *buf)
{
    (void)decoder;
    if (dsc->src_type != LV_IMG_SRC_VARIABLE)
        return LV_RES_INV;
    // The const is cast away only because the pixel getters take a non-const descriptor; this
    // function just reads.
    lv_img_dsc_t *img = (lv_img_dsc_t *)dsc->src;
    lv_img_cf_t cf = (lv_img_cf_t)dsc->header.cf;
    // True-colour images are refused because their pixels are already reachable through img_data.
    if (cf < LV_IMG_CF_INDEXED_1BIT || cf > LV_IMG_CF_ALPHA_8BIT)
        return LV_RES_INV;
    /* Out: colour and alpha, 3 bytes per pixel. */
    for (lv_coord_t i = 0; i < len; i++) {
        // The descriptor's colour is what alpha-only formats return; this is how the colour passed
        // to open reaches the pixels.
        lv_color_t c = lv_img_buf_get_px_color(img, (lv_coord_t)(x + i), y, dsc->color);
        lv_opa_t a = lv_img_buf_get_px_alpha(img, (lv_coord_t)(x + i), y);
        // The low colour byte goes first: 0xF81F with alpha 128 is written as 0x1F, 0xF8, 0x80.
        // The buffer needs len * 3 bytes.
        buf[i * 3] = (uint8_t)(c.full & 0xFF);
        buf[i * 3 + 1] = (uint8_t)(c.full >> 8);
        buf[i * 3 + 2] = a;
    }
    return LV_RES_OK;
}

void lv_img_decoder_built_in_close(lv_img_decoder_t *decoder, lv_img_decoder_dsc_t *dsc)
{
    (void)decoder;
    (void)dsc;
}
