/**
 * @file lv_disp.h
 * Screens and layers of a display.
 */
#pragma once

#include <stdbool.h>
#include <stdint.h>
#include "lv_conf.h"
#include "../hal/lv_hal_disp.h"
#include "../misc/lv_color.h"
#include "../misc/lv_math.h"
#include <stddef.h>

struct _lv_obj_t;
typedef struct _lv_obj_t lv_obj_t;

typedef enum {
    LV_SCR_LOAD_ANIM_NONE,
    LV_SCR_LOAD_ANIM_OVER_LEFT,
    LV_SCR_LOAD_ANIM_OVER_RIGHT,
    LV_SCR_LOAD_ANIM_OVER_TOP,
    LV_SCR_LOAD_ANIM_OVER_BOTTOM,
    LV_SCR_LOAD_ANIM_MOVE_LEFT,
    LV_SCR_LOAD_ANIM_MOVE_RIGHT,
    LV_SCR_LOAD_ANIM_MOVE_TOP,
    LV_SCR_LOAD_ANIM_MOVE_BOTTOM,
    LV_SCR_LOAD_ANIM_FADE_ON,
} lv_scr_load_anim_t;

/** The active screen of disp (null: the default display). */
lv_obj_t *lv_disp_get_scr_act(lv_disp_t *disp);
/** The screen being replaced during a screen-load animation. */
lv_obj_t *lv_disp_get_scr_prev(lv_disp_t *disp);
/** Make scr the active screen: UNLOAD_START to the old one, LOAD_START then LOADED to the new one. */
void lv_disp_load_scr(lv_obj_t *scr);
lv_obj_t *lv_disp_get_layer_top(lv_disp_t *disp);
lv_obj_t *lv_disp_get_layer_sys(lv_disp_t *disp);
void lv_disp_set_theme(lv_disp_t *disp, struct _lv_theme_t *th);
struct _lv_theme_t *lv_disp_get_theme(lv_disp_t *disp);
void lv_disp_set_bg_color(lv_disp_t *disp, lv_color_t color);
void lv_disp_set_bg_image(lv_disp_t *disp, const void *img_src);
void lv_disp_set_bg_opa(lv_disp_t *disp, lv_opa_t opa);
/** Load a screen with an animation; auto_del deletes the old screen when done. */
void lv_scr_load_anim(lv_obj_t *scr, lv_scr_load_anim_t anim_type, uint32_t time, uint32_t delay, bool auto_del);
/** ms since the last input activity on disp (null: on any display). */
uint32_t lv_disp_get_inactive_time(const lv_disp_t *disp);
void lv_disp_trig_activity(lv_disp_t *disp);
void lv_disp_clean_dcache(lv_disp_t *disp);

static inline lv_obj_t *lv_scr_act(void)
{
    return lv_disp_get_scr_act(lv_disp_get_default());
}
static inline lv_obj_t *lv_layer_top(void)
{
    return lv_disp_get_layer_top(lv_disp_get_default());
}
static inline lv_obj_t *lv_layer_sys(void)
{
    return lv_disp_get_layer_sys(lv_disp_get_default());
}
static inline void lv_scr_load(lv_obj_t *scr)
{
    lv_disp_load_scr(scr);
}

/** n pixels at 160 DPI scaled to dpi (at least 1 for n > 0). */
#define _LV_DPX_CALC(dpi, n) ((n) == 0 ? 0 : LV_MAX((((dpi) * (n) + 80) / 160), 1))
#define LV_DPX(n) _LV_DPX_CALC(lv_disp_get_dpi(NULL), n)

/** n scaled to the default display's DPI. */
static inline lv_coord_t lv_dpx(lv_coord_t n)
{
    return (lv_coord_t)LV_DPX(n);
}
