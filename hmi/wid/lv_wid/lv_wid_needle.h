/**
 * @file lv_wid_needle.h
 * The needle: one gauge needle over the object's background, pointing at the angle its value maps to
 * (0 degrees right, clockwise). A line needle runs outwards from a distance off the centre; a picture needle
 * is turned about its pivot, placed on the centre. The centre is that of the content's width on both axes.
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "lvgl.h"

/** Needle kinds. */
#define LV_WID_NEEDLE_KIND_PIC 0
#define LV_WID_NEEDLE_KIND_LINE 1

typedef struct {
    lv_obj_t obj;
    i32 min;         /**< value at the rotation angle */
    i32 max;         /**< value at rotation + angle_range */
    i16 angle_range; /**< degrees covered by min..max */
    i16 rotation;    /**< angle of min */
    u8 kind;         /**< LV_WID_NEEDLE_KIND_* */
    u8 opa;          /**< the needle's opacity */
    i32 value;
    i16 width;        /**< line: width */
    const void *src;  /**< picture: source */
    i16 r_mod;        /**< line: distance from the centre at which it starts */
    u16 length;       /**< line: length */
    i16 pivot_x;      /**< picture: pivot */
    lv_color_t color; /**< line: colour */
    i16 pivot_y;      /**< picture: pivot */
} lv_wid_needle_t;

extern const lv_obj_class_t lv_wid_needle_class;

/** A needle object on parent: no styles, range 0..360 over 360 degrees, no needle yet; null without memory. */
lv_obj_t *lv_wid_needle_create(lv_obj_t *parent);
/** The value range and the degrees it covers; invalidates. */
void lv_wid_needle_set_range(lv_obj_t *obj, i32 min, i32 max, i16 angle_range);
/** The angle of the minimum; invalidates. */
void lv_wid_needle_set_rotation(lv_obj_t *obj, i16 rotation);
/** The line's distance from the centre; stored only. */
void lv_wid_needle_set_r_mod(lv_obj_t *obj, i16 r);
/** The line's length; stored only. */
void lv_wid_needle_set_length(lv_obj_t *obj, u16 length);
/** A line needle of width and colour, from the centre, 100 pixels long; invalidates. */
void lv_wid_needle_set_line(lv_obj_t *obj, i16 width, lv_color_t color);
/** A picture needle turned about (pivot_x, pivot_y) of the picture; invalidates. */
void lv_wid_needle_set_pic(lv_obj_t *obj, const void *src, i16 pivot_x, i16 pivot_y);
/** Set the value; the needle's old and new areas are invalidated. */
void lv_wid_needle_set_value(lv_obj_t *obj, i32 value);
i32 lv_wid_needle_get_value(const lv_obj_t *obj);

/** The needle's angle for a value: the value mapped onto rotation .. rotation + angle range. */
i32 lv_wid_needle_get_angle(const lv_obj_t *obj, i32 value);
/** The centre the needle turns about. */
void lv_wid_needle_get_center(const lv_obj_t *obj, lv_point_t *center);
/** A line needle's two ends at angle (degrees). */
void lv_wid_needle_get_line_points(const lv_obj_t *obj, i32 angle, lv_point_t *p1, lv_point_t *p2);
/** A picture needle's angle in tenths of a degree for angle (degrees), 3600 taken off once above 3600. */
u16 lv_wid_needle_pic_angle(i32 angle);
/**
 * For a renderer rotation of 1 (90 degrees) or 3 (270 degrees): area and center turned into panel
 * coordinates and pivot := the turned centre minus the turned area's top-left. Other rotations change nothing.
 */
void lv_wid_needle_pic_turn(lv_area_t *area, lv_point_t *center, lv_point_t *pivot, int rotation);
