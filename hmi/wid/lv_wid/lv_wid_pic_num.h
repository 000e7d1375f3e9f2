/**
 * @file lv_wid_pic_num.h
 * The picture digits: an object that draws a row of package pictures side by side from its top edge,
 * aligned left, centred or right by its text alignment. Nothing else is drawn (no background, border or
 * outline).
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "lvgl.h"

/** An object of the class: lv_obj_t, then the picture ids (LVGL's memory) and their count. */
typedef struct {
    lv_obj_t obj;
    i16 *ids;
    u8 count;
} lv_wid_pic_num_t;

extern const lv_obj_class_t lv_wid_pic_num_class;

/** A picture-digits object on parent; null without memory. */
lv_obj_t *lv_wid_pic_num_create(lv_obj_t *parent);
/**
 * The pictures to draw. Null ids or count 0 forget the list without a redraw; otherwise the ids are
 * copied and the object is redrawn. When no memory is left for the list, it is forgotten too.
 */
void lv_wid_pic_num_set_ids(lv_obj_t *obj, const i16 *ids, u8 count);
