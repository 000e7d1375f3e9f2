/**
 * @file lv_wid_com.h
 * What the library's own widget classes share: creating an object of a class, and the largest pad of a
 * part (knobs are sized and redrawn by it).
 */
#pragma once

#include "lvgl.h"

/** An object of class_p on parent (null: a screen), constructed and initialised; null without memory. */
lv_obj_t *lv_wid_class_create(const lv_obj_class_t *class_p, lv_obj_t *parent);
/**
 * Draw area with the part's rectangle style, framed by LV_EVENT_DRAW_PART_BEGIN and _END whose descriptor
 * names class_p, the part, type, the area and the rectangle descriptor (which the events may change).
 */
void lv_wid_draw_part_rect(lv_obj_t *obj, const lv_obj_class_t *class_p, lv_part_t part, uint32_t type, lv_area_t *area,
                           const lv_area_t *clip_area);
/** The largest of the part's four pad styles. */
lv_coord_t lv_wid_pad_max(const lv_obj_t *obj, lv_part_t part);
