/**
 * @file parser_util.h
 * The script lexer: turns script text into tokens with one token of look-ahead. It works in
 * place on the caller's NUL-terminated text and never allocates. Also the escape processing of
 * string literals, the reading of hexadecimal byte lists and the line functions of error reports.
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "hmi/c_parser/c_parser.h"

/** Token codes; a single-character token (`(` `)` `{` `}` `[` `]` `,` `;` `.` `=` `+` `-` `*`
 *  `/` `%` `<` `>` `!` and the line end 10) uses the character's own code. */
inline constexpr i32 TK_END = 0;
inline constexpr i32 TK_NUM = 128;
inline constexpr i32 TK_STR = 129;
inline constexpr i32 TK_SYM = 130;
inline constexpr i32 TK_API = 131;
inline constexpr i32 TK_DOTTED = 132;
inline constexpr i32 TK_ARRAY = 133;
inline constexpr i32 TK_INC = 134;
inline constexpr i32 TK_DEC = 135;
inline constexpr i32 TK_LE = 136;
inline constexpr i32 TK_GE = 137;
inline constexpr i32 TK_EQ = 138;
inline constexpr i32 TK_NE = 139;
inline constexpr i32 TK_AND = 140;
inline constexpr i32 TK_OR = 141;
inline constexpr i32 TK_ADD_SET = 142;
inline constexpr i32 TK_SUB_SET = 143;
inline constexpr i32 TK_MUL_SET = 144;
inline constexpr i32 TK_DIV_SET = 145;
inline constexpr i32 TK_MOD_SET = 146;
inline constexpr i32 TK_INT = 147;
inline constexpr i32 TK_IF = 148;
inline constexpr i32 TK_ELSE = 149;
inline constexpr i32 TK_WHILE = 150;
inline constexpr i32 TK_FOR = 151;
inline constexpr i32 TK_UNKNOWN = 152;
inline constexpr i32 TK_TOO_LONG = 153;
inline constexpr i32 TK_NUM_BIG = 154;
inline constexpr i32 TK_NUM_ZERO = 155;
inline constexpr i32 TK_STR_OPEN = 156;

/** Longest token text kept, without its NUL. */
#define PARSER_TOKEN_MAX 30

/** Lexer state: the current token and the scan position. */
typedef struct {
    i32 tk;                              /**< current token code */
    i32 tk_val;                          /**< the number of a number token */
    const char *tk_str;                  /**< string token: first character after the opening quote */
    i32 tk_len;                          /**< source characters of the token (string: of its raw content) */
    char *tk_text;                       /**< the token text buffer below */
    const char *src;                     /**< first character of the script text */
    const char *cur;                     /**< next character to scan, just behind the current token */
    char text_buf[PARSER_TOKEN_MAX + 1]; /**< the token's source text, cut to 30 characters */
} parser_lex_t;

/** Start scanning `text` (NUL-terminated, unchanged while in use); reads no token. */
void parser_lex_init(parser_lex_t *lx, const char *text);
/** Scan the next token and make it current; at the end the code stays TK_END. */
void parser_lex_next(parser_lex_t *lx);
/** Line number (from 1) of the current token. */
u16 parser_lex_line(const parser_lex_t *lx);
/** First character of the current token's line. */
const char *parser_lex_line_start(const parser_lex_t *lx);
/** Characters of the current token's line before its first CR, LF or the end of the text. */
u16 parser_lex_line_len(const parser_lex_t *lx);
/**
 * Read hexadecimal byte pairs directly from the cursor up to `terminator` (consumed) or the end of
 * the text (not consumed). Pairs beyond `max` are read but dropped.
 * @return the number of bytes stored, or -1 for a malformed list
 */
i32 parser_lex_hex_bytes(parser_lex_t *lx, u8 terminator, u8 *buf, u32 max);
/** Copy exactly `len` source characters to `dst` replacing the pairs \" \\ \n \r; `dst` gets a NUL
 *  and needs room for `len` + 1 bytes. */
void parser_str_unescape(char *dst, const char *src, u32 len);
/** The same, appending at the end of the NUL-terminated text in `dst`. */
void parser_str_unescape_cat(char *dst, const char *src, u32 len);

/**
 * The check of a "prints" format against its values, conversion by conversion in order (flags among
 * blank # + - 0, a width of digits or *, a precision of . and digits or *, a length modifier ll h l L Z):
 * a * takes a value that must be a number; e E f p clear their value; d i o u x X clear a value that is
 * not a number; s clears one that is not a string; c takes its value unchanged; n takes one; %% none.
 * The check ends when the `count` values are used up. A cleared value is a zeroed record (a number 0).
 */
void parser_fmt_check(const char *fmt, c_parser_val_t *vals, u32 count);
/**
 * Format `fmt` with `vals` into `out` (`cap` bytes, at least 1; always NUL-terminated, the text cut to
 * cap - 1 characters), one conversion at a time with a value of the conversion's own type: e E f print
 * 0.0, p a null pointer, s of a value that is not a string "(null)", integers widened from 32 bits (h
 * keeps 16); n takes its value and writes nothing; unknown conversions are copied as text; widths and
 * precisions are clamped to the room left; conversions past the `count` values print a zeroed record.
 * @return the characters written, without the NUL
 */
u32 parser_fmt_format(char *out, u32 cap, const char *fmt, const c_parser_val_t *vals, u32 count);
