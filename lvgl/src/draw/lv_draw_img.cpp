/**
 * @file lv_draw_img.cpp
 * Drawing images: opened through the cache, then drawn whole (with rotation and zoom) or line by line;
 * a source that cannot be drawn shows "No\ndata".
 */
#include "lv_draw_img.h"

#include <stddef.h>

#include "lv_draw_label.h"
#include "lv_draw_rect.h"
#include "lv_img_cache.h"
#include "lvgl_port_draw.h"
#include "sw/lv_draw_sw.h"
#include "../misc/lv_math.h"
#include "../misc/lv_mem.h"

// Draws an image source in one of two ways, depending on what the cache hands back. If the decoded
// picture is in memory, the renderer gets it in one call and applies rotation and zoom; otherwise
// each visible row is decoded into a scratch buffer and drawn as an image one row high. An image
// that is clipped away counts as success, while a failed open, allocation or row read makes the
// public entry draw a white box with a text.
void lv_draw_img_dsc_init(lv_draw_img_dsc_t *dsc)
{
    lv_memset_00(dsc, sizeof(lv_draw_img_dsc_t));
    dsc->recolor = lv_color_black();
    dsc->opa = LV_OPA_COVER;
    dsc->zoom = LV_IMG_ZOOM_NONE;
    dsc->antialias = 1;
}

lv_img_src_t lv_img_src_get_type(const void *src)
{
    if (src == NULL)
        return LV_IMG_SRC_UNKNOWN;
    const uint8_t *u8 = (const uint8_t *)src;
    // One byte decides: 'S' (0x53) at the start of a path gives a file, 0xEF at the start of a
    // UTF-8 symbol gives a symbol. A descriptor is recognised by a first byte below 0x20, so its
    // layout must keep that.
    if (u8[0] >= 0x20 && u8[0] <= 0x7F)
        return LV_IMG_SRC_FILE;
    if (u8[0] >= 0x80)
        return LV_IMG_SRC_SYMBOL;
    return LV_IMG_SRC_VARIABLE;
}

void _lv_img_trigo(int32_t angle, int32_t *sin_out, int32_t *cos_out)
{
    angle %= 3600;
    // The remainder keeps the sign of the angle, so -900 needs the shift to become 2700.
    if (angle < 0)
        angle += 3600;
    if (angle % 900 == 0) {
        static const int32_t s[4] = {0, 32768, 0, -32768};
        // The cosine is the sine a quarter turn on, hence the next entry: 2700 gives q = 3, sine
        // -32768 and cosine s[0] = 0.
        int q = angle / 900;
        *sin_out = s[q];
        *cos_out = s[(q + 1) % 4];
        return;
    }
    // Linear between whole degrees: 305 takes the value at 30 and adds 5/10 of the step to 31.
    int32_t deg = angle / 10, frac = angle % 10;
    int32_t s0 = lv_trigo_sin((int16_t)deg), s1 = lv_trigo_sin((int16_t)(deg + 1));
    int32_t c0 = lv_trigo_cos((int16_t)deg), c1 = lv_trigo_cos((int16_t)(deg + 1));
    *sin_out = s0 + ((s1 - s0) * frac) / 10;
    *cos_out = c0 + ((c1 - c0) * frac) / 10;
}

static void show_error(const lv_area_t *coords, const lv_area_t *clip_area, const char *msg)
{
    lv_draw_rect_dsc_t rect_dsc;
    lv_draw_rect_dsc_init(&rect_dsc);
    rect_dsc.bg_color = lv_color_white();
    lv_draw_rect(coords, clip_area, &rect_dsc);

    lv_draw_label_dsc_t label_dsc;
    lv_draw_label_dsc_init(&label_dsc);
    lv_draw_label(coords, clip_area, &label_dsc, msg, NULL);
}

static lv_res_t lv_img_draw_core(const lv_area_t *coords, const lv_area_t *clip_area, const void *src,
                                 const lv_draw_img_dsc_t *draw_dsc)
{
    if (draw_dsc->opa <= LV_OPA_MIN)
        return LV_RES_OK;
    _lv_img_cache_entry_t *cdsc = _lv_img_cache_open(src, draw_dsc->recolor, draw_dsc->frame_id);
    if (cdsc == NULL)
        return LV_RES_INV;

    lv_img_cf_t cf = (lv_img_cf_t)cdsc->dec_dsc.header.cf;
    bool chroma_keyed = lv_img_cf_is_chroma_keyed(cf);
    bool alpha_byte = lv_img_cf_has_alpha(cf);

    // The decoder's own message counts as success, so the caller does not draw its text over it.
    if (cdsc->dec_dsc.error_msg != NULL) {
        show_error(coords, clip_area, cdsc->dec_dsc.error_msg);
        return LV_RES_OK;
    }
    if (cdsc->dec_dsc.img_data) {
        lv_area_t map_area_rot;
        lv_area_copy(&map_area_rot, coords);
        if (draw_dsc->angle || draw_dsc->zoom != LV_IMG_ZOOM_NONE) {
            int32_t w = lv_area_get_width(coords), h = lv_area_get_height(coords);
            _lv_img_buf_get_transformed_area(&map_area_rot, (lv_coord_t)w, (lv_coord_t)h, (int16_t)draw_dsc->angle,
                                             draw_dsc->zoom, &draw_dsc->pivot);
            // The transformed box is relative to the image's corner: -5 to 20 with coords->x1 =
            // 100 becomes 95 to 120.
            map_area_rot.x1 = (lv_coord_t)(map_area_rot.x1 + coords->x1);
            map_area_rot.y1 = (lv_coord_t)(map_area_rot.y1 + coords->y1);
            map_area_rot.x2 = (lv_coord_t)(map_area_rot.x2 + coords->x1);
            map_area_rot.y2 = (lv_coord_t)(map_area_rot.y2 + coords->y1);
        }
        lv_area_t mask_com;
        if (!_lv_area_intersect(&mask_com, clip_area, &map_area_rot))
            return LV_RES_OK;
        lv_draw_sw_img_decoded(coords, &mask_com, cdsc->dec_dsc.img_data, draw_dsc, chroma_keyed, alpha_byte);
        return LV_RES_OK;
    }

    /* Line by line: no rotation or zoom here. */
    lv_area_t mask_com;
    if (!_lv_area_intersect(&mask_com, clip_area, coords))
        return LV_RES_OK;
    int32_t width = lv_area_get_width(&mask_com);
    // Holds one row of the visible width; each way out from here on has to release it.
    uint8_t *buf = (uint8_t *)_lv_mem_buf_get((uint32_t)(width * LV_IMG_PX_SIZE_ALPHA_BYTE));
    if (buf == NULL)
        return LV_RES_INV;
    lv_draw_img_dsc_t line_dsc = *draw_dsc;
    line_dsc.angle = 0;
    line_dsc.zoom = LV_IMG_ZOOM_NONE;
    lv_area_t line;
    lv_area_copy(&line, &mask_com);
    // Column inside the image, not on the screen: an image at x 10 clipped from x 25 is read from
    // column 15.
    lv_coord_t x = (lv_coord_t)(mask_com.x1 - coords->x1);
    for (lv_coord_t row = mask_com.y1; row <= mask_com.y2; row++) {
        line.y1 = row;
        line.y2 = row;
        lv_coord_t y = (lv_coord_t)(row - coords->y1);
        if (lv_img_decoder_read_line(&cdsc->dec_dsc, x, y, (lv_coord_t)width, buf) != LV_RES_OK) {
            _lv_mem_buf_release(buf);
            lv_img_decoder_close(&cdsc->dec_dsc);
            return LV_RES_INV;
        }
        // The buffer begins at the visible part, so the row serves as both area and clip.
        lv_draw_sw_img_decoded(&line, &line, buf, &line_dsc, false, true);
    }
    _lv_mem_buf_release(buf);
    return LV_RES_OK;
}

void lv_draw_img(const lv_area_t *coords, const lv_area_t *mask, const void *src, const lv_draw_img_dsc_t *dsc)
{
    if (coords == NULL || mask == NULL || dsc == NULL)
        return;
    // Tested before the opacity, so a null source shows its text even with a transparent
    // descriptor.
    if (src == NULL) {
        show_error(coords, mask, "No\ndata");
        return;
    }
    if (dsc->opa <= LV_OPA_MIN)
        return;
    /* On a turned panel the image's pixels are placed by the renderer (it samples every panel pixel at its
     * logical place); a failed draw shows its text on the turned areas. */
    lv_area_t coords_turned = *coords, mask_turned = *mask;
    int turn = lvgl_port_draw_turn();
    lv_area_rotate_disp(&coords_turned, turn);
    lv_area_rotate_disp(&mask_turned, turn);
    if (lv_img_draw_core(coords, mask, src, dsc) == LV_RES_INV)
        show_error(&coords_turned, &mask_turned, "No\ndata");
}
