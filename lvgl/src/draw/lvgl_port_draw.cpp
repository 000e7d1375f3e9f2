/**
 * @file lvgl_port_draw.cpp
 * Background-picture placement for the rectangle renderer, and the small helpers around it.
 */
#include "lvgl_port_draw.h"

#include <stddef.h>

#include "lv_draw.h"
#include "../hal/lv_hal_disp.h"
#include "../misc/lv_txt.h"

/* The draw-rotated flag behind the default display driver's user data; null when there is none. */
static int32_t *rotated_flag(void)
{
    lv_disp_t *disp = lv_disp_get_default();
    if (disp == NULL || disp->driver == NULL)
        return NULL;
    // The driver's user_data is read as a pointer to an int32_t, so whoever registers the driver
    // must store exactly that or null.
    return (int32_t *)disp->driver->user_data;
}

// Gives the driver's rotation only while the flag is non-zero; otherwise 0, as if the display were
// not rotated.
int lvgl_port_draw_rotation(void)
{
    lv_disp_t *disp = lv_disp_get_default();
    if (disp == NULL || disp->driver == NULL || disp->driver->rotated == LV_DISP_ROT_NONE)
        return 0;
    const int32_t *flag = rotated_flag();
    return flag != NULL && *flag != 0 ? (int)disp->driver->rotated : 0;
}

int lvgl_port_draw_turn(void)
{
    int rot = lvgl_port_draw_rotation();
    // Only the quarter turns, 1 and 3, swap width and height. A half turn (2) is reported as 0.
    return rot == 1 || rot == 3 ? rot : 0;
}

int32_t lvgl_port_draw_get_rotated(void)
{
    const int32_t *flag = rotated_flag();
    return flag != NULL ? *flag : 0;
}

void lvgl_port_draw_set_rotated(int32_t value)
{
    int32_t *flag = rotated_flag();
    // Without a default display or a flag the value is dropped, and the getter keeps returning 0.
    if (flag != NULL)
        *flag = value;
}

// Wraps once, so the angle should lie within 0 to 360. Turn 1 maps 30 to -60 and then 300; turn 3
// maps 300 to 390 and then 30. A result of exactly 360 is kept.
int32_t lvgl_port_draw_arc_angle_turn(int32_t angle, int turn)
{
    if (turn == 1) {
        angle -= 90;
        if (angle < 0)
            angle += 360;
    } else if (turn == 3) {
        angle += 90;
        if (angle > 360)
            angle -= 360;
    }
    return angle;
}

void lvgl_port_mask_line_reverse(lv_opa_t *mask, lv_coord_t len)
{
    if (mask == NULL || len < 2)
        return;
    // Swaps from both ends towards the middle; with an odd length the centre value stays where it
    // is.
    for (lv_coord_t i = 0; i < len / 2; i++) {
        lv_opa_t t = mask[i];
        mask[i] = mask[len - 1 - i];
        mask[len - 1 - i] = t;
    }
}

void lvgl_port_draw_bg_img(const lv_area_t *coords, const lv_area_t *clip, const lv_draw_rect_dsc_t *dsc)
{
    if (dsc->bg_img_src == NULL || dsc->bg_img_opa <= LV_OPA_MIN)
        return;

    if (lv_img_src_get_type(dsc->bg_img_src) == LV_IMG_SRC_SYMBOL) {
        const lv_font_t *font = (const lv_font_t *)dsc->bg_img_symbol_font;
        // A symbol is drawn as text, so it needs a font even when the style gives none.
        if (font == NULL)
            font = LV_FONT_DEFAULT;
        lv_point_t size;
        lv_txt_get_size(&size, (const char *)dsc->bg_img_src, font, 0, 0, LV_TXT_MAX_WIDTH, LV_TEXT_FLAG_NONE);
        lv_area_t a;
        // Centres the text; area edges are inclusive, hence the -1 below. With x1 = 10, width 100
        // and text 31 wide, it spans 10 + 50 - 15 = 45 to 75.
        a.x1 = (lv_coord_t)(coords->x1 + lv_area_get_width(coords) / 2 - size.x / 2);
        a.x2 = (lv_coord_t)(a.x1 + size.x - 1);
        a.y1 = (lv_coord_t)(coords->y1 + lv_area_get_height(coords) / 2 - size.y / 2);
        a.y2 = (lv_coord_t)(a.y1 + size.y - 1);
        lv_draw_label_dsc_t label_dsc;
        lv_draw_label_dsc_init(&label_dsc);
        label_dsc.font = font;
        // For a symbol the recolour value is the text colour itself, and bg_img_recolor_opa is not
        // used.
        label_dsc.color = dsc->bg_img_recolor;
        label_dsc.opa = dsc->bg_img_opa;
        lv_draw_label(&a, clip, &label_dsc, (const char *)dsc->bg_img_src, NULL);
        return;
    }

    lv_img_header_t header;
    if (lv_img_decoder_get_info(dsc->bg_img_src, &header) != LV_RES_OK)
        return;
    lv_coord_t w = (lv_coord_t)header.w, h = (lv_coord_t)header.h;
    /* An empty picture has nothing to show (and would never advance a tiling). */
    if (w <= 0 || h <= 0)
        return;

    lv_draw_img_dsc_t img_dsc;
    lv_draw_img_dsc_init(&img_dsc);
    img_dsc.blend_mode = dsc->blend_mode;
    img_dsc.recolor = dsc->bg_img_recolor;
    img_dsc.recolor_opa = dsc->bg_img_recolor_opa;
    img_dsc.opa = dsc->bg_img_opa;

    // Pictures are clipped to the object, the caller's clip and the screen in turn, and an empty
    // intersection ends the drawing early. Tiles and oversized pictures rely on this to stay
    // inside the object.
    lv_area_t obj_clip, pic_clip, screen;
    if (!_lv_area_intersect(&obj_clip, coords, clip))
        return;
    lv_area_set(&screen, 0, 0, (lv_coord_t)(lv_disp_get_hor_res(NULL) - 1),
                (lv_coord_t)(lv_disp_get_ver_res(NULL) - 1));
    if (!_lv_area_intersect(&pic_clip, &obj_clip, &screen))
        return;

    lv_area_t a;
    // The value is a placement mode: 0 centres, 1 tiles, 3 applies the offsets, and others align
    // to the top left.
    switch (dsc->bg_img_tiled) {
        case 0:
            a.x1 = (lv_coord_t)(coords->x1 + lv_area_get_width(coords) / 2 - w / 2);
            a.y1 = (lv_coord_t)(coords->y1 + lv_area_get_height(coords) / 2 - h / 2);
            break;
        case 1:
            // The counters are 32-bit so that stepping past the last edge cannot wrap a narrower
            // coordinate. An object 100 wide with a picture 40 wide gets tiles at offsets 0, 40
            // and 80, the last one cut by the clip.
            for (int32_t y = coords->y1; y <= coords->y2; y += h) {
                for (int32_t x = coords->x1; x <= coords->x2; x += w) {
                    lv_area_set(&a, (lv_coord_t)x, (lv_coord_t)y, (lv_coord_t)(x + w - 1), (lv_coord_t)(y + h - 1));
                    lv_draw_img(&a, &pic_clip, dsc->bg_img_src, &img_dsc);
                }
            }
            return;
        case 3:
            // Subtracting moves the picture left and up, so an x offset of 20 puts its column 20
            // at the object's left edge.
            a.x1 = (lv_coord_t)(coords->x1 - dsc->bg_img_ofs_x);
            a.y1 = (lv_coord_t)(coords->y1 - dsc->bg_img_ofs_y);
            break;
        default:
            a.x1 = coords->x1;
            a.y1 = coords->y1;
            break;
    }
    a.x2 = (lv_coord_t)(a.x1 + w - 1);
    a.y2 = (lv_coord_t)(a.y1 + h - 1);
    lv_draw_img(&a, &pic_clip, dsc->bg_img_src, &img_dsc);
}
