/**
 * @file lv_img.h
 * Images: an object that shows an image source (variable, file/package name or symbol),
 * tiled over its size, with offset, rotation and zoom about a pivot.
 */
#pragma once

#include <stdbool.h>
#include <stdint.h>
#include "lv_conf.h"
#include "../core/lv_obj.h"
#include "../draw/lv_draw_img.h"
#include "../draw/lv_img_decoder.h"

#define LV_IMG_ZOOM_NONE 256

/** How the object's self size follows a rotated or zoomed image. */
enum {
    LV_IMG_SIZE_MODE_VIRTUAL = 0, /**< the untransformed image size */
    LV_IMG_SIZE_MODE_REAL,        /**< the transformed image size */
};
typedef uint8_t lv_img_size_mode_t;

typedef struct {
    lv_obj_t obj;
    const void *src; /**< the source; file and symbol texts are copies owned by the object */
    lv_point_t offset;
    lv_coord_t w; /**< width of the image (from its header) */
    lv_coord_t h;
    uint16_t angle;   /**< 0.1 degree */
    lv_point_t pivot; /**< rotation centre, relative to the object */
    uint16_t zoom;    /**< 256: none */
    uint8_t src_type : 2;
    uint8_t cf : 5;
    uint8_t antialias : 1;
    uint8_t obj_size_mode : 2;
} lv_img_t;

extern const lv_obj_class_t lv_img_class;

lv_obj_t *lv_img_create(lv_obj_t *parent);

/** Set the source: an lv_img_dsc_t, a file or package name, or a symbol text; null clears it. */
void lv_img_set_src(lv_obj_t *obj, const void *src);
void lv_img_set_offset_x(lv_obj_t *obj, lv_coord_t x);
void lv_img_set_offset_y(lv_obj_t *obj, lv_coord_t y);
/** Rotation in 0.1 degree, kept in 0..3599. */
void lv_img_set_angle(lv_obj_t *obj, int16_t angle);
void lv_img_set_pivot(lv_obj_t *obj, lv_coord_t x, lv_coord_t y);
/** Zoom, 256 = 100 %; 0 is taken as 1. */
void lv_img_set_zoom(lv_obj_t *obj, uint16_t zoom);
void lv_img_set_antialias(lv_obj_t *obj, bool antialias);
void lv_img_set_size_mode(lv_obj_t *obj, lv_img_size_mode_t mode);

const void *lv_img_get_src(lv_obj_t *obj);
lv_coord_t lv_img_get_offset_x(lv_obj_t *obj);
lv_coord_t lv_img_get_offset_y(lv_obj_t *obj);
uint16_t lv_img_get_angle(lv_obj_t *obj);
void lv_img_get_pivot(lv_obj_t *obj, lv_point_t *pivot);
uint16_t lv_img_get_zoom(lv_obj_t *obj);
bool lv_img_get_antialias(lv_obj_t *obj);
lv_img_size_mode_t lv_img_get_size_mode(lv_obj_t *obj);
