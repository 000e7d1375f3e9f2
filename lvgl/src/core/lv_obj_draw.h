/**
 * @file lv_obj_draw.h
 * Filling draw descriptors from an object's styles, and the descriptor of a part being drawn.
 */
#pragma once

#include <stdint.h>
#include "lv_conf.h"
#include "../draw/lv_draw.h"

struct _lv_obj_t;
struct _lv_obj_class_t;

/** Result of a cover check: whether the object fully covers an area. */
typedef enum {
    LV_COVER_RES_COVER = 0,
    LV_COVER_RES_NOT_COVER = 1,
    LV_COVER_RES_MASKED = 2,
} lv_cover_res_t;
typedef lv_cover_res_t lv_cover_check_res_t;

/** Sent with LV_EVENT_DRAW_PART_BEGIN/END: what is being drawn, with the descriptors it is drawn with. */
typedef struct {
    const lv_area_t *clip_area;
    const struct _lv_obj_class_t *class_p; /**< the class that sends the event */
    uint32_t type;                         /**< the class's own part type */
    lv_area_t *draw_area;
    lv_draw_rect_dsc_t *rect_dsc;
    lv_draw_label_dsc_t *label_dsc;
    lv_draw_line_dsc_t *line_dsc;
    lv_draw_img_dsc_t *img_dsc;
    lv_draw_arc_dsc_t *arc_dsc;
    const lv_point_t *p1;
    const lv_point_t *p2;
    char *text;
    uint32_t text_length;
    uint32_t part;
    uint32_t id; /**< index of the item (cell, button, series point) */
    lv_coord_t radius;
    int32_t value;
    const void *sub_part_ptr; /**< e.g. the chart series */
} lv_obj_draw_part_dsc_t;

/** Fill a rectangle descriptor from the part's styles (skipping what is invisible, e.g. a border of width 0). */
void lv_obj_init_draw_rect_dsc(struct _lv_obj_t *obj, uint32_t part, lv_draw_rect_dsc_t *draw_dsc);
/** Fill a label descriptor from the part's styles. */
void lv_obj_init_draw_label_dsc(struct _lv_obj_t *obj, uint32_t part, lv_draw_label_dsc_t *draw_dsc);
/** Fill an image descriptor from the part's styles. */
void lv_obj_init_draw_img_dsc(struct _lv_obj_t *obj, uint32_t part, lv_draw_img_dsc_t *draw_dsc);
/** Fill a line descriptor from the part's styles. */
void lv_obj_init_draw_line_dsc(struct _lv_obj_t *obj, uint32_t part, lv_draw_line_dsc_t *draw_dsc);
/** Fill an arc descriptor from the part's styles. */
void lv_obj_init_draw_arc_dsc(struct _lv_obj_t *obj, uint32_t part, lv_draw_arc_dsc_t *draw_dsc);
/** How far the part draws outside the object (shadow, outline, transform). */
lv_coord_t lv_obj_calculate_ext_draw_size(struct _lv_obj_t *obj, uint32_t part);
/** Zero a part descriptor and set its clip area. */
void lv_obj_draw_dsc_init(lv_obj_draw_part_dsc_t *dsc, const lv_area_t *clip_area);
/** Whether the descriptor is of the class and type (type 0xFFFFFFFF: any). */
bool lv_obj_draw_part_check_type(lv_obj_draw_part_dsc_t *dsc, const struct _lv_obj_class_t *class_p, uint32_t type);

/* Defined with the object core (lv_obj.cpp): they work on the object's own record. */

/** Ask the object again (LV_EVENT_REFR_EXT_DRAW_SIZE) how far it draws outside, invalidating both areas. */
void lv_obj_refresh_ext_draw_size(struct _lv_obj_t *obj);
/** The stored extra draw size. */
lv_coord_t _lv_obj_get_ext_draw_size(const struct _lv_obj_t *obj);
