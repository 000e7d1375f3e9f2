/**
 * @file lv_img_decoder.h
 * Image decoders: a list of decoders, each asked in turn to read the header of and open an image source.
 */
#pragma once

#include <stdint.h>
#include "lv_conf.h"
#include "../misc/lv_types.h"
#include "../misc/lv_area.h"
#include "../misc/lv_color.h"
#include "lv_img_buf.h"

enum {
    LV_IMG_SRC_VARIABLE, /**< an lv_img_dsc_t in memory */
    LV_IMG_SRC_FILE,     /**< a file name */
    LV_IMG_SRC_SYMBOL,   /**< a symbol text */
    LV_IMG_SRC_UNKNOWN,
};
typedef uint8_t lv_img_src_t;

struct _lv_img_decoder_t;
struct _lv_img_decoder_dsc_t;

/** Read the header of src; LV_RES_OK when this decoder handles it. */
typedef lv_res_t (*lv_img_decoder_info_f_t)(struct _lv_img_decoder_t *decoder, const void *src,
                                            lv_img_header_t *header);
/** Open the image: set dsc->img_data to the whole decoded image (or leave it null for line reading). */
typedef lv_res_t (*lv_img_decoder_open_f_t)(struct _lv_img_decoder_t *decoder, struct _lv_img_decoder_dsc_t *dsc);
/** Decode len pixels from (x, y) into buf. */
typedef lv_res_t (*lv_img_decoder_read_line_f_t)(struct _lv_img_decoder_t *decoder, struct _lv_img_decoder_dsc_t *dsc,
                                                 lv_coord_t x, lv_coord_t y, lv_coord_t len, uint8_t *buf);
/** Free what open allocated. */
typedef void (*lv_img_decoder_close_f_t)(struct _lv_img_decoder_t *decoder, struct _lv_img_decoder_dsc_t *dsc);

typedef struct _lv_img_decoder_t {
    lv_img_decoder_info_f_t info_cb;
    lv_img_decoder_open_f_t open_cb;
    lv_img_decoder_read_line_f_t read_line_cb;
    lv_img_decoder_close_f_t close_cb;
    void *user_data;
} lv_img_decoder_t;

/** An opened image. */
typedef struct _lv_img_decoder_dsc_t {
    lv_img_decoder_t *decoder; /**< the decoder that opened it */
    const void *src;
    lv_color_t color; /**< colour of alpha-only images */
    int32_t frame_id;
    lv_img_src_t src_type;
    lv_img_header_t header;
    const uint8_t *img_data; /**< the decoded image, or null */
    uint32_t time_to_open;   /**< ms spent opening: weighs the cache entry */
    const char *error_msg;
    void *user_data;
} lv_img_decoder_dsc_t;

/** Start the decoder list with the built-in decoder. */
void _lv_img_decoder_init(void);
/** Header of an image source, asking each decoder in turn. */
lv_res_t lv_img_decoder_get_info(const void *src, lv_img_header_t *header);
/** Open an image: each decoder is probed with info, then open; on failure the next decoder is tried. */
lv_res_t lv_img_decoder_open(lv_img_decoder_dsc_t *dsc, const void *src, lv_color_t color, int32_t frame_id);
/** Read a line of an opened image. */
lv_res_t lv_img_decoder_read_line(lv_img_decoder_dsc_t *dsc, lv_coord_t x, lv_coord_t y, lv_coord_t len, uint8_t *buf);
/** Close an opened image. */
void lv_img_decoder_close(lv_img_decoder_dsc_t *dsc);
/** A new decoder at the head of the list; null when out of memory. */
lv_img_decoder_t *lv_img_decoder_create(void);
/** Remove and free a decoder. */
void lv_img_decoder_delete(lv_img_decoder_t *decoder);
void lv_img_decoder_set_info_cb(lv_img_decoder_t *decoder, lv_img_decoder_info_f_t info_cb);
void lv_img_decoder_set_open_cb(lv_img_decoder_t *decoder, lv_img_decoder_open_f_t open_cb);
void lv_img_decoder_set_read_line_cb(lv_img_decoder_t *decoder, lv_img_decoder_read_line_f_t read_line_cb);
void lv_img_decoder_set_close_cb(lv_img_decoder_t *decoder, lv_img_decoder_close_f_t close_cb);

/* The built-in decoder of variable (lv_img_dsc_t) sources. */
lv_res_t lv_img_decoder_built_in_info(lv_img_decoder_t *decoder, const void *src, lv_img_header_t *header);
lv_res_t lv_img_decoder_built_in_open(lv_img_decoder_t *decoder, lv_img_decoder_dsc_t *dsc);
lv_res_t lv_img_decoder_built_in_read_line(lv_img_decoder_t *decoder, lv_img_decoder_dsc_t *dsc, lv_coord_t x,
                                           lv_coord_t y, lv_coord_t len, uint8_t *buf);
void lv_img_decoder_built_in_close(lv_img_decoder_t *decoder, lv_img_decoder_dsc_t *dsc);
