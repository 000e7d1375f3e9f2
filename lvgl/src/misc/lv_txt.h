/**
 * @file lv_txt.h
 * Text: measuring, line breaking, and the switchable character-encoding functions.
 */
#pragma once

#include <stdbool.h>
#include <stdint.h>
#include "lv_conf.h"
#include "lv_area.h"
#include "../font/lv_font.h"

#define LV_TXT_ENC_UTF8 1
#define LV_TXT_ENC_ASCII 2

#ifndef LV_TXT_COLOR_CMD
#define LV_TXT_COLOR_CMD "#"
#endif

#define LV_TXT_ENC_UTF8_MAX_LEN 4

/** The largest text width that a label measures against. */
#define LV_TXT_MAX_WIDTH 8191 /* the highest plain coordinate (LV_COORD_MAX) */

enum {
    LV_TEXT_FLAG_NONE = 0x00,
    LV_TEXT_FLAG_RECOLOR = 0x01, /**< "#RRGGBB text#" changes the colour */
    LV_TEXT_FLAG_EXPAND = 0x02,  /**< ignore the maximum width: no wrapping */
    LV_TEXT_FLAG_FIT = 0x04,     /**< the width is given by the text, no trailing letter space */
};
typedef uint8_t lv_text_flag_t;

enum {
    LV_TEXT_CMD_STATE_WAIT, /**< waiting for a command character */
    LV_TEXT_CMD_STATE_PAR,  /**< reading the parameter */
    LV_TEXT_CMD_STATE_IN,   /**< inside the recoloured text */
};
typedef uint8_t lv_text_cmd_state_t;

enum {
    LV_TEXT_ALIGN_AUTO,
    LV_TEXT_ALIGN_LEFT,
    LV_TEXT_ALIGN_CENTER,
    LV_TEXT_ALIGN_RIGHT,
};
typedef uint8_t lv_text_align_t;

/* Layout (measuring and breaking) */

/**
 * Size of a text drawn with the font.
 * @param size_res     receives width and height
 * @param letter_space space between letters
 * @param line_space   space between lines
 * @param max_width    where lines wrap (LV_COORD_MAX or the flag EXPAND for no wrapping)
 */
void lv_txt_get_size(lv_point_t *size_res, const char *text, const lv_font_t *font, lv_coord_t letter_space,
                     lv_coord_t line_space, lv_coord_t max_width, lv_text_flag_t flag);

/** Byte length of the first line of txt that fits into max_width (the break character included). */
uint32_t _lv_txt_get_next_line(const char *txt, const lv_font_t *font, lv_coord_t letter_space, lv_coord_t max_width,
                               lv_text_flag_t flag);

/** Width of the first `length` bytes of txt. */
lv_coord_t lv_txt_get_width(const char *txt, uint32_t length, const lv_font_t *font, lv_coord_t letter_space,
                            lv_text_flag_t flag);

/** Feed one letter through the recolouring command parser; true when the letter is part of a command. */
bool _lv_txt_is_cmd(lv_text_cmd_state_t *state, uint32_t c);

/* Editing */

/** Insert ins_txt at character position pos of txt_buf (the buffer must have room). */
void _lv_txt_ins(char *txt_buf, uint32_t pos, const char *ins_txt);
/** Remove len characters from character position pos. */
void _lv_txt_cut(char *txt, uint32_t pos, uint32_t len);

/* The encoding functions: every walk over text goes through these eight pointers. */

/** Byte length of the character that starts at the text. */
extern uint8_t (*_lv_txt_encoded_size)(const char *);
/** A letter value to its bytes packed into a 32-bit value, first byte lowest. */
extern uint32_t (*_lv_txt_unicode_to_encoded)(uint32_t);
/** Packed bytes to a letter value. */
extern uint32_t (*_lv_txt_encoded_conv_wc)(uint32_t c);
/** Letter at byte index *i; *i moves past it (null i: index 0). */
extern uint32_t (*_lv_txt_encoded_next)(const char *, uint32_t *);
/** Letter before byte index *i; *i moves to its start. */
extern uint32_t (*_lv_txt_encoded_prev)(const char *, uint32_t *);
/** Byte index of a character index. */
extern uint32_t (*_lv_txt_encoded_get_byte_id)(const char *, uint32_t);
/** Character index of a byte index. */
extern uint32_t (*_lv_txt_encoded_get_char_id)(const char *, uint32_t);
/** Number of characters of a zero-terminated text. */
extern uint32_t (*_lv_txt_get_encoded_length)(const char *);

/** Point the eight pointers at the UTF-8 family (the default). */
void lv_txt_enc_utf8_install(void);
/** Point the eight pointers at the one-byte ISO-8859-1 family. */
void lv_txt_enc_iso8859_1_install(void);

/* The UTF-8 family. Truncated sequences stop at the terminating zero. */
uint8_t lv_txt_utf8_size(const char *str);
uint32_t lv_txt_unicode_to_utf8(uint32_t letter_uni);
uint32_t lv_txt_utf8_conv_wc(uint32_t c);
uint32_t lv_txt_utf8_next(const char *txt, uint32_t *i);
uint32_t lv_txt_utf8_prev(const char *txt, uint32_t *i_start);
uint32_t lv_txt_utf8_get_byte_id(const char *txt, uint32_t utf8_id);
uint32_t lv_txt_utf8_get_char_id(const char *txt, uint32_t byte_id);
uint32_t lv_txt_utf8_get_length(const char *txt);

/* The ISO-8859-1 family: one byte per character. */
uint8_t lv_txt_iso8859_1_size(const char *str);
uint32_t lv_txt_unicode_to_iso8859_1(uint32_t letter_uni);
uint32_t lv_txt_iso8859_1_conv_wc(uint32_t c);
uint32_t lv_txt_iso8859_1_next(const char *txt, uint32_t *i);
uint32_t lv_txt_iso8859_1_prev(const char *txt, uint32_t *i_start);
uint32_t lv_txt_iso8859_1_get_byte_id(const char *txt, uint32_t utf8_id);
uint32_t lv_txt_iso8859_1_get_char_id(const char *txt, uint32_t byte_id);
uint32_t lv_txt_iso8859_1_get_length(const char *txt);

/** Whether the letter is one of the break characters (LV_TXT_BREAK_CHARS). */
static inline bool _lv_txt_is_break_char(uint32_t letter)
{
    const char *p = LV_TXT_BREAK_CHARS;
    for (; *p; p++)
        if (letter == (uint32_t)(uint8_t)*p)
            return true;
    return false;
}
