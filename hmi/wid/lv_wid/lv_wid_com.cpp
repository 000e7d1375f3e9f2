// What the library's own widget classes share.
#include "hmi/wid/lv_wid/lv_wid_com.h"

// Creates widget objects and draws styled part rectangles for the widget classes. Creation takes
// two steps: the object is allocated under its parent, then initialised, which runs the
// constructors; a failed allocation ends before the second.
lv_obj_t *lv_wid_class_create(const lv_obj_class_t *class_p, lv_obj_t *parent)
{
    lv_obj_t *obj = lv_obj_class_create_obj(class_p, parent);
    if (obj == NULL) {
        return NULL;
    }
    lv_obj_class_init_obj(obj);
    return obj;
}

void lv_wid_draw_part_rect(lv_obj_t *obj, const lv_obj_class_t *class_p, lv_part_t part, uint32_t type, lv_area_t *area,
                           const lv_area_t *clip_area)
{
    lv_draw_rect_dsc_t dsc;
    lv_draw_rect_dsc_init(&dsc);
    lv_obj_init_draw_rect_dsc(obj, part, &dsc);
    lv_obj_draw_part_dsc_t part_dsc;
    lv_obj_draw_dsc_init(&part_dsc, clip_area);
    part_dsc.class_p = class_p;
    part_dsc.part = part;
    part_dsc.type = type;
    part_dsc.draw_area = area;
    part_dsc.rect_dsc = &dsc;
    // Both events carry pointers to the same dsc and area that lv_draw_rect reads, so what a
    // handler changes in the begin event shows in this drawing.
    lv_event_send(obj, LV_EVENT_DRAW_PART_BEGIN, &part_dsc);
    lv_draw_rect(area, clip_area, &dsc);
    lv_event_send(obj, LV_EVENT_DRAW_PART_END, &part_dsc);
}

lv_coord_t lv_wid_pad_max(const lv_obj_t *obj, lv_part_t part)
{
    return LV_MAX(LV_MAX(lv_obj_get_style_pad_left(obj, part), lv_obj_get_style_pad_right(obj, part)),
                  LV_MAX(lv_obj_get_style_pad_top(obj, part), lv_obj_get_style_pad_bottom(obj, part)));
}
