/**
 * @file lv_theme.h
 * Themes: a callback that adds styles to every new object, chained to a parent theme.
 */
#pragma once

#include <stdint.h>
#include "lv_conf.h"
#include "../misc/lv_color.h"
#include "../font/lv_font.h"

struct _lv_obj_t;
typedef struct _lv_obj_t lv_obj_t;
struct _lv_theme_t;
struct _lv_disp_t;

typedef void (*lv_theme_apply_cb_t)(struct _lv_theme_t *, lv_obj_t *);

typedef struct _lv_theme_t {
    lv_theme_apply_cb_t apply_cb;
    struct _lv_theme_t *parent; /**< applied before this theme */
    void *user_data;
    struct _lv_disp_t *disp;
    lv_color_t color_primary;
    lv_color_t color_secondary;
    const lv_font_t *font_small;
    const lv_font_t *font_normal;
    const lv_font_t *font_large;
    uint32_t flags;
} lv_theme_t;

/** The theme of the object's display. */
lv_theme_t *lv_theme_get_from_obj(lv_obj_t *obj);
/** Apply the object's theme (parent theme first) to obj. */
void lv_theme_apply(lv_obj_t *obj);
void lv_theme_set_parent(lv_theme_t *new_theme, lv_theme_t *parent);
void lv_theme_set_apply_cb(lv_theme_t *theme, lv_theme_apply_cb_t apply_cb);
const lv_font_t *lv_theme_get_font_small(lv_obj_t *obj);
const lv_font_t *lv_theme_get_font_normal(lv_obj_t *obj);
const lv_font_t *lv_theme_get_font_large(lv_obj_t *obj);
lv_color_t lv_theme_get_color_primary(lv_obj_t *obj);
lv_color_t lv_theme_get_color_secondary(lv_obj_t *obj);
