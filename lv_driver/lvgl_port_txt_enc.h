/**
 * @file lvgl_port_txt_enc.h
 * The double-byte text family: any byte from 0x80 up starts a two-byte character, except the
 * 3-byte UTF-8 forms of LVGL's 60 built-in symbols, which stay 3-byte characters so that symbols
 * can be mixed into double-byte text. A lead byte directly followed by the terminator is a
 * one-byte character, so no walk ever steps over the end of a text.
 */
#pragma once

#include "components/utilities/qel_def.h"

/** Point LVGL's eight text-encoding functions at the double-byte family. */
void lvgl_port_txt_enc_dbcs_install(void);

/** Whether the text begins with one of the 60 symbol strings. */
bool _txt_dbcs_is_symbol(const char *txt);
/** Byte length of the character at txt: 1, 2 or 3 (never 0). */
u8 _txt_dbcs_size(const char *txt);
/** Letter value to its bytes packed into 32 bits, first byte lowest (low 16 bits only). */
u32 _txt_dbcs_unicode_to_encoded(u32 letter);
/** Packed bytes (first byte lowest) to the letter value. */
u32 _txt_dbcs_conv_wc(u32 c);
/** Letter at byte index *i (0 when i is null); *i moves past it. */
u32 _txt_dbcs_next(const char *txt, u32 *i);
/** Letter of the character before byte index *i; *i moves to its start. 0 at index 0. */
u32 _txt_dbcs_prev(const char *txt, u32 *i);
/** Byte index of character `char_id` (stops at the terminator). */
u32 _txt_dbcs_get_byte_id(const char *txt, u32 char_id);
/** Characters before byte index `byte_id` (stops at the terminator). */
u32 _txt_dbcs_get_char_id(const char *txt, u32 byte_id);
/** Characters before the terminator. */
u32 _txt_dbcs_get_length(const char *txt);
/** Byte copy. */
void _txt_dbcs_memcpy(void *dst, const void *src, u32 n);
