/**
 * @file drv_fb.h
 * The frame-buffer (LCD) device record: two RGB565 layers, layer 0 the LVGL frame and layer 1 the video
 * overlay, and the simulated backlight. Every operation does nothing, or returns 0 or null, for a null
 * device.
 */
#pragma once

#include "components/utilities/qel_def.h"

struct SDL_Window;
struct SDL_Surface;
struct _lv_timer_t;

typedef struct drv_fb drv_fb_t;

/** The board's frame-buffer parameters. */
typedef struct {
    u8 bits_per_pixel; /**< 16 */
    u8 layers;         /**< 2 */
} drv_fb_param_t;

/** The device's operations. The layer setters take the global HMI lock; a task being stopped is refused it,
 * and they then change nothing and return -1. */
typedef struct {
    /** Level clamped to 0..100 and stored. */
    int (*set_backlight)(drv_fb_t *fb, int level);
    u8 (*get_backlight)(drv_fb_t *fb);
    /** Layer 1 only: shown when on is not 0; the layer-1 buffer is cleared in both cases. */
    int (*layer_enable)(drv_fb_t *fb, u8 layer, int on);
    /** For a layer below the layer count. */
    int (*set_layer_buf)(drv_fb_t *fb, u8 layer, void *buf);
    /** Buffer of layer 0 or 1; null for other layers. */
    void *(*get_layer_buf)(drv_fb_t *fb, u8 layer);
    int (*reserved)(drv_fb_t *fb);
    /** Layer 1 only: where it lies on the screen. */
    int (*set_layer_window)(drv_fb_t *fb, u8 layer, i16 x, i16 y, u16 w, u16 h);
} drv_fb_ops_t;

struct drv_fb {
    const drv_fb_ops_t *ops;
    u32 width;
    u32 height;
    u8 bits_per_pixel;
    u8 draw_layer; /**< the layer the LCD binding's show sets (0) */
    const drv_fb_param_t *param;
    struct SDL_Window *window;
    struct SDL_Surface *win_surface;
    struct SDL_Surface *layer0_surface;
    void *layer0_buf;
    u8 layer1_en;
    void *layer1_buf;
    i16 layer1_x;
    i16 layer1_y;
    u16 layer1_w;
    u16 layer1_h;
    u8 backlight; /**< 0..100 */
    struct _lv_timer_t *refresh_timer;
};
