/**
 * @file lv_draw_line.cpp
 * Line descriptor defaults and the line draw call.
 */
#include "lv_draw_line.h"

#include "sw/lv_draw_sw.h"
#include "../misc/lv_mem.h"

// Sets up line descriptors and passes line draws to the software renderer; lv_draw_line_dsc_init
// clears the whole struct first, so dashes, rounded ends and raw_end start at zero.
void lv_draw_line_dsc_init(lv_draw_line_dsc_t *dsc)
{
    lv_memset_00(dsc, sizeof(lv_draw_line_dsc_t));
    dsc->width = 1;
    dsc->opa = LV_OPA_COVER;
    dsc->color = lv_color_black();
}

void lv_draw_line(const lv_point_t *point1, const lv_point_t *point2, const lv_area_t *clip,
                  const lv_draw_line_dsc_t *dsc)
{
    if (point1 == NULL || point2 == NULL || clip == NULL || dsc == NULL)
        return;
    lv_draw_sw_line(point1, point2, clip, dsc);
}
