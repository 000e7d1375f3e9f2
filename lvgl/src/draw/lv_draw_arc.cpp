/**
 * @file lv_draw_arc.cpp
 * Arc descriptor defaults, the arc draw call and the area an arc covers.
 */
#include "lv_draw_arc.h"

#include "sw/lv_draw_sw.h"
#include "../misc/lv_math.h"
#include "../misc/lv_mem.h"

// Fills arc descriptors with defaults, passes arcs on to the software renderer and computes the
// box an arc occupies. Angles are in degrees, and an arc may run through 0.
void lv_draw_arc_dsc_init(lv_draw_arc_dsc_t *dsc)
{
    lv_memset_00(dsc, sizeof(lv_draw_arc_dsc_t));
    dsc->width = 1;
    dsc->opa = LV_OPA_COVER;
    dsc->color = lv_color_black();
}

void lv_draw_arc(lv_coord_t center_x, lv_coord_t center_y, uint16_t radius, uint16_t start_angle, uint16_t end_angle,
                 const lv_area_t *clip_area, const lv_draw_arc_dsc_t *dsc)
{
    if (clip_area == NULL || dsc == NULL)
        return;
    lv_draw_sw_arc(center_x, center_y, radius, start_angle, end_angle, clip_area, dsc);
}

// Measures both angles from start, modulo 360. From 350 to 20 the span is 30, so 0 (offset 10) is
// inside and 90 (offset 100) is not.
static bool angle_in(int32_t a, int32_t start, int32_t end)
{
    int32_t span = ((end - start) % 360 + 360) % 360;
    int32_t off = ((a - start) % 360 + 360) % 360;
    return off <= span;
}

void lv_draw_arc_get_area(lv_coord_t x, lv_coord_t y, uint16_t radius, uint16_t start_angle, uint16_t end_angle,
                          lv_coord_t w, bool rounded, lv_area_t *area)
{
    int32_t rout = radius;
    int32_t rin = radius - w;
    if (rin < 0)
        rin = 0;
    // Angles such as 0 and 360 mean a full circle, whereas equal angles go on below as a single
    // direction.
    if (((end_angle - start_angle) % 360 + 360) % 360 == 0 && start_angle != end_angle) {
        lv_area_set(area, (lv_coord_t)(x - rout), (lv_coord_t)(y - rout), (lv_coord_t)(x + rout - 1),
                    (lv_coord_t)(y + rout - 1));
        return;
    }
    int32_t x1 = INT16_MAX, y1 = INT16_MAX, x2 = INT16_MIN, y2 = INT16_MIN;
    // The box is bounded by the arc's two ends and by the axis directions it passes, taken at both
    // radii.
    int32_t angles[6] = {start_angle, end_angle, 0, 90, 180, 270};
    for (int k = 0; k < 6; k++) {
        if (k >= 2 && !angle_in(angles[k], start_angle, end_angle))
            continue;
        int32_t c = lv_trigo_cos((int16_t)angles[k]), s = lv_trigo_sin((int16_t)angles[k]);
        int32_t radii[2] = {rout, rin};
        for (int j = 0; j < 2; j++) {
            int32_t px = x + ((c * radii[j]) >> LV_TRIGO_SHIFT);
            int32_t py = y + ((s * radii[j]) >> LV_TRIGO_SHIFT);
            x1 = LV_MIN(x1, px);
            y1 = LV_MIN(y1, py);
            x2 = LV_MAX(x2, px);
            y2 = LV_MAX(y2, py);
        }
    }
    // The margin, 7 for a rounded width of 10, is cut back to the full circle's box.
    int32_t ext = rounded ? w / 2 + 2 : 2;
    x1 = LV_MAX(x1 - ext, x - rout);
    y1 = LV_MAX(y1 - ext, y - rout);
    x2 = LV_MIN(x2 + ext, x + rout - 1);
    y2 = LV_MIN(y2 + ext, y + rout - 1);
    lv_area_set(area, (lv_coord_t)x1, (lv_coord_t)y1, (lv_coord_t)x2, (lv_coord_t)y2);
}
