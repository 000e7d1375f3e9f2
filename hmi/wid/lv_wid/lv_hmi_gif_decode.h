/**
 * @file lv_hmi_gif_decode.h
 * The frame reader of package animations: walks the frames of one animation (a 32-byte head, a JPEG
 * stream of the animation's full size, optional alpha runs) and decodes the current frame into a
 * destination buffer: RGB565 (2 bytes per pixel) or, when the animation's first frame has alpha,
 * colour and alpha (3 bytes per pixel).
 *
 * Every read stays inside the animation's data; the colour data goes through the picture decoder's
 * shared work buffer, so the reader runs only under the global HMI lock.
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "lv_driver/lvgl_port_img_decoder.h"

/** Widest and tallest animation: an image header holds 11 bits of each. */
#define LV_HMI_GIF_SIZE_MAX 2047u

/** Head type of an animation frame. */
#define LV_HMI_GIF_FRAME_TYPE 5

/** Alpha kind of a handle before its first frame head was read. */
#define LV_HMI_GIF_KIND_UNKNOWN 0xFFu

/** A reader handle. */
typedef struct {
    u16 id;
    u16 width;
    u16 height;
    u32 ofs;             /**< read offset into the animation's data */
    hmi_img_head_t head; /**< the current frame's head; its `cont` is the continue flag */
    u32 size;            /**< length of the animation's data: no read goes past it */
    u8 kind;             /**< has_alpha (0 or 1) of the first frame; LV_HMI_GIF_KIND_UNKNOWN before it */
} lv_hmi_gif_decode_t;

/** Bytes per pixel of a destination for the handle's first frame (3 with alpha, else 2). */
u32 lv_hmi_gif_decode_px_size(const lv_hmi_gif_decode_t *h);

/** Open animation `id`: 0, or -1 (no such animation, or a width or height of 0 or above 2047). */
int lv_hmi_gif_decode_open(u16 id, lv_hmi_gif_decode_t *h);
/** Read the next frame head: 0; -1 the read failed; -2 the bytes are no frame head; -3 the sequence has
 *  ended (continue flag 0, or no room for another head in the animation's data). */
int lv_hmi_gif_decode_next(lv_hmi_gif_decode_t *h);
/**
 * Decode the current frame into dst (width x height x lv_hmi_gif_decode_px_size bytes). The read offset
 * moves past the frame's data whatever the result.
 * @return 0; -1 the frame is refused or its read or decode failed (colour data beyond the work buffer,
 *         alpha data beyond width x height, data beyond the animation, a JPEG of another size, a frame of
 *         the other alpha kind than the first); -2 no memory
 */
int lv_hmi_gif_decode_read(lv_hmi_gif_decode_t *h, u8 *dst);
/** Back to the first frame. */
void lv_hmi_gif_decode_rewind(lv_hmi_gif_decode_t *h);
