/**
 * @file lv_draw_sw_arc.cpp
 * Arcs in software: a rounded rectangle of the arc's disk (colour, or the arc image as its background
 * picture) drawn through an inner radius mask and an angle mask; rounded ends are the disk again, seen through
 * a circle at each end.
 */
#include "lv_draw_sw.h"

#include "../lvgl_port_draw.h"
#include "../../misc/lv_math.h"

/* The area of the round cap at angle (degrees) of a ring of outer radius r and width w about (cx, cy). */
static void get_rounded_area(lv_coord_t cx, lv_coord_t cy, int16_t angle, lv_coord_t radius, lv_coord_t width,
                             lv_area_t *res)
{
    /* The cap's centre lies on the ring's middle circle, in doubled coordinates. */
    int32_t rm2 = 2 * radius - width;
    int32_t ccx2 = 2 * cx + ((lv_trigo_cos(angle) * rm2) >> LV_TRIGO_SHIFT);
    int32_t ccy2 = 2 * cy + ((lv_trigo_sin(angle) * rm2) >> LV_TRIGO_SHIFT);
    /* The square of side width centred there, on whole pixels. */
    res->x1 = (lv_coord_t)((ccx2 - width + 1) >> 1);
    res->y1 = (lv_coord_t)((ccy2 - width + 1) >> 1);
    res->x2 = (lv_coord_t)(res->x1 + width - 1);
    res->y2 = (lv_coord_t)(res->y1 + width - 1);
}

/* A circle mask on area; an image arc on a turned panel builds it in panel coordinates, where its image is
 * drawn. */
static int16_t add_circle_mask(lv_draw_mask_radius_param_t *param, const lv_area_t *area, bool inv, int turn)
{
    lv_area_t a = *area;
    lv_area_rotate_disp(&a, turn);
    lv_draw_mask_radius_init(param, &a, LV_RADIUS_CIRCLE, inv);
    return lv_draw_mask_add(param, NULL);
}

void lv_draw_sw_arc(lv_coord_t center_x, lv_coord_t center_y, uint16_t radius, uint16_t start_angle, uint16_t end_angle,
                    const lv_area_t *clip_area, const lv_draw_arc_dsc_t *dsc)
{
    if (dsc->opa <= LV_OPA_MIN || dsc->width == 0 || start_angle == end_angle || radius == 0)
        return;
    lv_coord_t width = dsc->width;
    if (width > radius)
        width = (lv_coord_t)radius;

    lv_area_t area_out;
    lv_area_set(&area_out, (lv_coord_t)(center_x - radius), (lv_coord_t)(center_y - radius),
                (lv_coord_t)(center_x + radius - 1), (lv_coord_t)(center_y + radius - 1));
    lv_area_t clip_arc;
    if (!_lv_area_intersect(&clip_arc, &area_out, clip_area))
        return;

    lv_draw_rect_dsc_t cir_dsc;
    lv_draw_rect_dsc_init(&cir_dsc);
    cir_dsc.blend_mode = dsc->blend_mode;
    cir_dsc.radius = LV_RADIUS_CIRCLE;
    if (dsc->img_src) {
        cir_dsc.bg_opa = LV_OPA_TRANSP;
        cir_dsc.bg_img_src = dsc->img_src;
        cir_dsc.bg_img_opa = dsc->opa;
    } else {
        cir_dsc.bg_opa = dsc->opa;
        cir_dsc.bg_color = dsc->color;
    }

    /* Only an image arc has masks in panel coordinates: a colour arc's rows are turned by the fills. */
    int turn = dsc->img_src ? lvgl_port_draw_turn() : 0;

    /* An image has no rounding of its own: the outer circle is a mask too. */
    lv_draw_mask_radius_param_t mask_out_param;
    int16_t mask_out_id = LV_MASK_ID_INV;
    if (dsc->img_src)
        mask_out_id = add_circle_mask(&mask_out_param, &area_out, false, turn);

    lv_area_t area_in = area_out;
    lv_area_increase(&area_in, (lv_coord_t)-width, (lv_coord_t)-width);
    lv_draw_mask_radius_param_t mask_in_param;
    int16_t mask_in_id = LV_MASK_ID_INV;
    if (area_in.x1 <= area_in.x2 && area_in.y1 <= area_in.y2)
        mask_in_id = add_circle_mask(&mask_in_param, &area_in, true, turn);

    bool full = (start_angle + 360 == end_angle) || (start_angle == end_angle + 360);
    while (start_angle >= 360)
        start_angle = (uint16_t)(start_angle - 360);
    while (end_angle >= 360)
        end_angle = (uint16_t)(end_angle - 360);
    if (start_angle == end_angle)
        full = true;

    lv_draw_mask_angle_param_t mask_angle_param;
    int16_t mask_angle_id = LV_MASK_ID_INV;
    if (!full) {
        lv_point_t c = {center_x, center_y};
        lv_point_rotate_disp(&c, turn);
        lv_draw_mask_angle_init(&mask_angle_param, c.x, c.y,
                                (lv_coord_t)lvgl_port_draw_arc_angle_turn(start_angle, turn),
                                (lv_coord_t)lvgl_port_draw_arc_angle_turn(end_angle, turn));
        mask_angle_id = lv_draw_mask_add(&mask_angle_param, NULL);
    }

    lv_draw_rect(&area_out, &clip_arc, &cir_dsc);

    if (mask_angle_id != LV_MASK_ID_INV)
        lv_draw_mask_remove_id(mask_angle_id);

    if (dsc->rounded && !full) {
        uint16_t ends[2] = {start_angle, end_angle};
        for (int k = 0; k < 2; k++) {
            lv_area_t round_area, clip_cap;
            get_rounded_area(center_x, center_y, (int16_t)ends[k], (lv_coord_t)radius, width, &round_area);
            if (!_lv_area_intersect(&clip_cap, &round_area, &clip_arc))
                continue;
            lv_draw_mask_radius_param_t mask_end_param;
            int16_t mask_end_id = add_circle_mask(&mask_end_param, &round_area, false, turn);
            lv_draw_rect(&area_out, &clip_cap, &cir_dsc);
            lv_draw_mask_remove_id(mask_end_id);
            lv_draw_mask_free_param(&mask_end_param);
        }
    }

    if (mask_in_id != LV_MASK_ID_INV) {
        lv_draw_mask_remove_id(mask_in_id);
        lv_draw_mask_free_param(&mask_in_param);
    }
    if (mask_out_id != LV_MASK_ID_INV) {
        lv_draw_mask_remove_id(mask_out_id);
        lv_draw_mask_free_param(&mask_out_param);
    }
}
