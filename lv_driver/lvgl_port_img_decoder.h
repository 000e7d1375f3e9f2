/**
 * @file lvgl_port_img_decoder.h
 * The image decoder of package pictures: LVGL asks it about sources that name a package picture
 * (`wid_pic_src_t`); it reads the picture's data from the package, decodes the JPEG colour data to
 * RGB565 and, for pictures with alpha runs, merges them into LVGL's 3-byte colour-and-alpha pixels.
 * Decoded pictures live in LVGL's image cache; when the pool runs short while a picture is opened, the
 * least-lived cached pictures are closed to make room.
 *
 * Every callback runs on the refresh thread under the global HMI lock; the work buffer is shared with
 * the animation frame reader, which runs on the same thread.
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "lvgl.h"

/** First 16-bit word of every package-picture source: an image header of colour format 31. */
#define WID_PIC_SRC_MARK 0x001Fu

/** An image source naming a package picture. */
typedef struct __attribute__((packed)) {
    u16 mark; /**< WID_PIC_SRC_MARK */
    i16 id;   /**< the picture's id */
} wid_pic_src_t;
static_assert(sizeof(wid_pic_src_t) == 4, "picture source");

/** Size of the work buffer into which compressed colour data is read whole. */
#define LVGL_PORT_IMG_BUF_SIZE 819200u
#define LVGL_PORT_IMG_BUF_ALIGN 1024u

/** The head in front of every picture's data and every animation frame (offsets from the head's start). */
typedef struct __attribute__((packed)) {
    u8 reserved0[3];
    u8 type;      /**< 0, 1 or 2 for a picture; 5 for an animation frame */
    u8 has_alpha; /**< 0: colour only; else alpha runs follow */
    u8 cont;      /**< animation frames: 0 = last frame of its animation */
    u32 color_ofs;
    u32 color_len; /**< at most LVGL_PORT_IMG_BUF_SIZE */
    u32 alpha_ofs;
    u32 alpha_len;
    u32 delay; /**< animation frames: ms at speed 100 */
    u8 reserved1[6];
} hmi_img_head_t;
static_assert(sizeof(hmi_img_head_t) == 32, "picture head");

/** The decoder's state: one static record, the LVGL decoder's user data. */
typedef struct {
    i16 max_w; /**< widest picture served */
    i16 max_h; /**< tallest picture served */
    u8 *buf;   /**< work buffer, or null when the pool had no room */
    lv_img_decoder_t *decoder;
} lvgl_port_img_ctx_t;

/**
 * Tear down a previous decoder, register a new one at the head of LVGL's decoder list and allocate the
 * work buffer. Pictures wider or taller than the maximum size are refused.
 * @return the decoder, or null when LVGL has no room for it (a missing work buffer only makes every open
 *         fail)
 */
lv_img_decoder_t *lvgl_port_img_decoder_init(i16 max_w, i16 max_h);
/** Close every cached image, remove the decoder and free the work buffer. */
void lvgl_port_img_decoder_deinit(void);
/** The work buffer (LVGL_PORT_IMG_BUF_SIZE bytes); null before set-up. */
u8 *lvgl_port_img_decoder_get_buf(void);
/**
 * Merge RGB565 pixels with alpha runs into `count` 3-byte pixels (the two colour bytes, then the alpha).
 * Runs are {count, alpha} pairs read only within `runs_len` bytes; a count of 0 covers one pixel. Pixels
 * past the last run are transparent. Shared by package pictures and animation frames.
 */
void lvgl_port_img_merge_alpha(u8 *dst, const u8 *color, u32 count, const u8 *runs, u32 runs_len);
