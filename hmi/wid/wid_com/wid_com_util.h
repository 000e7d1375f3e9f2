/**
 * @file wid_com_util.h
 * Widget utilities: the picture-source table through which LVGL finds package pictures, the string
 * buffers of string attributes, and the number/text conversions of the number widgets.
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "hmi/wid/wid_com/wid_com_attr.h"
#include "lv_driver/lvgl_port_img_decoder.h"

/** Build the table: one source per package picture, in package order. 0 (also without pictures: no
 *  table), or -1 when the pool has no room. */
i32 wid_com_pic_src_init(void);
/** The source of a picture id; null for -1 and for ids no picture has. Valid until the deinit. */
const wid_pic_src_t *wid_com_pic_src(i16 id);
/** Free the table. */
void wid_com_pic_src_deinit(void);

/** The text buffer of a string attribute (null when it has none). */
char *wid_com_str_get(const wid_str_t *s);
/** Store a pool buffer (or null) as the string attribute's text. 0, or -1 for an address above 4 GiB
 *  (no pool block): null is stored instead and the caller keeps the buffer. */
i32 wid_com_str_put(wid_str_t *s, char *buf);

/**
 * Print a value with `decimals` digits after a point (12.34, 0.05, -0.05), or with decimals 0 in a field
 * of `width` zero-padded digits (at most `width` characters: the leading ones), else plainly. The text
 * is cut to fit `out_size` bytes with its NUL; nothing is written for out_size 0.
 * @return the length of the text written
 */
u32 wid_com_num_to_str(i32 value, u8 width, u8 decimals, char *out, u32 out_size);
/**
 * Read a number with up to `decimals` (at most 8) fraction digits as a scaled integer: "12.345" with 2
 * gives 1234. Leading blanks and a sign are taken; saturates at the i32 limits; null or no digits
 * give 0.
 */
i32 wid_com_str_to_num(const char *text, u8 decimals);

/** The longest prefix of at most `max` bytes of the text that ends on a character boundary of the
 *  installed encoding. Reads nothing behind the text's terminator (a shorter text gives `max`). */
u32 wid_com_txt_fit(const char *src, u32 max);
/** Copy src into dst (room for `capacity` bytes and the terminator), keeping only whole characters. */
void wid_com_txt_copy(char *dst, u32 capacity, const char *src);
