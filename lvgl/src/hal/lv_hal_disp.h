/**
 * @file lv_hal_disp.h
 * Display drivers: draw buffers, the driver record and the display record.
 */
#pragma once

#include <stdbool.h>
#include <stdint.h>
#include "lv_conf.h"
#include "../misc/lv_area.h"
#include "../misc/lv_color.h"
#include "../misc/lv_timer.h"

struct _lv_obj_t;
struct _lv_disp_t;
struct _lv_disp_drv_t;
struct _lv_theme_t;

/** The buffers the renderer draws into. */
typedef struct _lv_disp_draw_buf_t {
    void *buf1;
    void *buf2;                 /**< null: one buffer */
    void *buf_act;              /**< the buffer being drawn */
    uint32_t size;              /**< in pixels */
    lv_area_t area;             /**< the area buf_act holds now */
    volatile int flushing;      /**< a flush is running (until lv_disp_flush_ready) */
    volatile int flushing_last; /**< the running flush is the last one of the refresh */
    volatile uint32_t last_area : 1;
    volatile uint32_t last_part : 1;
} lv_disp_draw_buf_t;

typedef enum {
    LV_DISP_ROT_NONE = 0,
    LV_DISP_ROT_90,
    LV_DISP_ROT_180,
    LV_DISP_ROT_270,
} lv_disp_rot_t;

typedef struct _lv_disp_drv_t {
    lv_coord_t hor_res; /**< horizontal resolution, unrotated */
    lv_coord_t ver_res;
    lv_coord_t physical_hor_res; /**< -1: as hor_res */
    lv_coord_t physical_ver_res;
    lv_coord_t offset_x; /**< of the display inside the physical one */
    lv_coord_t offset_y;
    lv_disp_draw_buf_t *draw_buf;
    uint32_t direct_mode : 1;  /**< the buffers are screen-sized and drawn in place */
    uint32_t full_refresh : 1; /**< redraw the whole screen every time (buffers are screen-sized) */
    uint32_t sw_rotate : 1;
    uint32_t antialiasing : 1;
    uint32_t rotated : 2; /**< an lv_disp_rot_t */
    uint32_t screen_transp : 1;
    uint32_t dpi : 10;
    /** Write the area's pixels to the display, then call lv_disp_flush_ready. */
    void (*flush_cb)(struct _lv_disp_drv_t *disp_drv, const lv_area_t *area, lv_color_t *color_p);
    void (*rounder_cb)(struct _lv_disp_drv_t *disp_drv, lv_area_t *area);
    void (*set_px_cb)(struct _lv_disp_drv_t *disp_drv, uint8_t *buf, lv_coord_t buf_w, lv_coord_t x, lv_coord_t y,
                      lv_color_t color, lv_opa_t opa);
    void (*monitor_cb)(struct _lv_disp_drv_t *disp_drv, uint32_t time, uint32_t px);
    /** Called while waiting for a flush to finish. */
    void (*wait_cb)(struct _lv_disp_drv_t *disp_drv);
    void (*clean_dcache_cb)(struct _lv_disp_drv_t *disp_drv);
    void (*gpu_wait_cb)(struct _lv_disp_drv_t *disp_drv);
    void (*drv_update_cb)(struct _lv_disp_drv_t *disp_drv);
    void (*gpu_fill_cb)(struct _lv_disp_drv_t *disp_drv, lv_color_t *dest_buf, lv_coord_t dest_width,
                        const lv_area_t *fill_area, lv_color_t color);
    lv_color_t color_chroma_key;
    void *user_data;
} lv_disp_drv_t;

typedef struct _lv_disp_t {
    struct _lv_disp_drv_t *driver;
    lv_timer_t *refr_timer;
    struct _lv_theme_t *theme;
    struct _lv_obj_t **screens;
    struct _lv_obj_t *act_scr;
    struct _lv_obj_t *prev_scr;    /**< the screen being left during a load animation */
    struct _lv_obj_t *scr_to_load; /**< the screen a load animation is bringing in */
    struct _lv_obj_t *top_layer;
    struct _lv_obj_t *sys_layer;
    uint32_t screen_cnt;
    uint8_t del_prev : 1; /**< delete prev_scr when the load animation ends */
    lv_opa_t bg_opa;
    lv_color_t bg_color;
    const void *bg_img;
    void (*bg_fn)(lv_area_t *area);
    lv_area_t inv_areas[LV_INV_BUF_SIZE];
    uint8_t inv_area_joined[LV_INV_BUF_SIZE];
    uint16_t inv_p;
    uint32_t last_activity_time;
} lv_disp_t;

/** Default driver values: 320 x 240, no buffers, LV_DPI_DEF. */
void lv_disp_drv_init(lv_disp_drv_t *driver);
/** Set up a draw buffer of size_in_px_cnt pixels per buffer (buf2 may be null). */
void lv_disp_draw_buf_init(lv_disp_draw_buf_t *draw_buf, void *buf1, void *buf2, uint32_t size_in_px_cnt);
/** Register a display (the driver record must stay alive); the first becomes the default. Null on failure. */
lv_disp_t *lv_disp_drv_register(lv_disp_drv_t *driver);
/** Switch the display to a new driver record, re-laying out its screens. */
void lv_disp_drv_update(lv_disp_t *disp, lv_disp_drv_t *new_drv);
/** Remove a display and delete its screens. */
void lv_disp_remove(lv_disp_t *disp);
void lv_disp_set_default(lv_disp_t *disp);
lv_disp_t *lv_disp_get_default(void);
/** The logical width: swapped with the height at rotation 90 and 270. */
lv_coord_t lv_disp_get_hor_res(lv_disp_t *disp);
lv_coord_t lv_disp_get_ver_res(lv_disp_t *disp);
lv_coord_t lv_disp_get_physical_hor_res(lv_disp_t *disp);
lv_coord_t lv_disp_get_physical_ver_res(lv_disp_t *disp);
lv_coord_t lv_disp_get_offset_x(lv_disp_t *disp);
lv_coord_t lv_disp_get_offset_y(lv_disp_t *disp);
bool lv_disp_get_antialiasing(lv_disp_t *disp);
lv_coord_t lv_disp_get_dpi(const lv_disp_t *disp);
void lv_disp_set_rotation(lv_disp_t *disp, lv_disp_rot_t rotation);
lv_disp_rot_t lv_disp_get_rotation(lv_disp_t *disp);
/** The driver calls this when a flush has been written. */
void lv_disp_flush_ready(lv_disp_drv_t *disp_drv);
/** Whether the running flush is the last of the refresh. */
bool lv_disp_flush_is_last(lv_disp_drv_t *disp_drv);
/** Iterate the displays (null: the first). */
lv_disp_t *lv_disp_get_next(lv_disp_t *disp);
lv_disp_draw_buf_t *lv_disp_get_draw_buf(lv_disp_t *disp);
