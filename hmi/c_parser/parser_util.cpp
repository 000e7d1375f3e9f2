/**
 * @file parser_util.cpp
 * The script lexer, escape processing, hexadecimal byte lists and line functions.
 */
#include "hmi/c_parser/parser_util.h"

#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kKeywords[] = {"int", "if", "else", "while", "for"};

bool is_alpha(signed char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool is_digit(signed char c)
{
    return c >= '0' && c <= '9';
}

bool is_name_char(signed char c)
{
    return is_alpha(c) || is_digit(c);
}

/** Value of a hexadecimal digit, -1 for any other character. */
int hex_value(signed char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

signed char at(const char *p)
{
    return static_cast<signed char>(*p);
}

/** Keyword code of the word, or 0. */
i32 keyword(const char *start, size_t len)
{
    std::string_view word(start, len);
    for (size_t i = 0; i < std::size(kKeywords); i++) {
        if (word == kKeywords[i])
            return TK_INT + static_cast<i32>(i);
    }
    return 0;
}

/** A name: letters, digits, `_`, with dotted parts; `start` is its first character. */
i32 scan_name(parser_lex_t *lx, const char *start)
{
    bool dotted = false;
    for (;;) {
        while (is_name_char(at(lx->cur)))
            lx->cur++;
        i32 kw = keyword(start, static_cast<size_t>(lx->cur - start));
        if (kw)
            return kw;
        if (*lx->cur != '.')
            break;
        lx->cur++;
        dotted = true;
    }
    if (dotted)
        return TK_DOTTED;
    if (*lx->cur == '[')
        return TK_ARRAY;
    if (*lx->cur == '(')
        return TK_API;
    return TK_SYM;
}

/** A number whose first digit `first` is already consumed. */
i32 scan_number(parser_lex_t *lx, signed char first)
{
    lx->tk_val = 0;
    if (first != '0') {
        // Accumulation stops at the first digit that passes the largest i32, so no length of
        // digits can wrap back into range.
        u64 v = static_cast<u64>(first - '0');
        bool big = false;
        while (is_digit(at(lx->cur))) {
            if (!big) {
                v = v * 10 + static_cast<u64>(at(lx->cur) - '0');
                big = v > 2147483647u;
            }
            lx->cur++;
        }
        if (big)
            return TK_NUM_BIG;
        lx->tk_val = static_cast<i32>(v);
        return TK_NUM;
    }
    if (*lx->cur == 'x' || *lx->cur == 'X') {
        lx->cur++;
        u32 v = 0;
        for (int d; (d = hex_value(at(lx->cur))) >= 0; lx->cur++)
            v = v * 16u + static_cast<u32>(d);
        lx->tk_val = static_cast<i32>(v);
        return TK_NUM;
    }
    if (is_digit(at(lx->cur))) {
        while (is_digit(at(lx->cur)))
            lx->cur++;
        return TK_NUM_ZERO;
    }
    return TK_NUM;
}

/** A string literal; the cursor is just behind the opening quote. */
i32 scan_string(parser_lex_t *lx)
{
    const char *s = lx->cur;
    while (*lx->cur) {
        if (*lx->cur == '"' && lx->cur[-1] != '\\')
            break;
        lx->cur++;
    }
    lx->tk_str = s;
    lx->tk_len = static_cast<i32>(lx->cur - s);
    if (*lx->cur == 0)
        return TK_STR_OPEN;
    lx->cur++;
    return TK_STR;
}

/** An operator starting with `c` (consumed). */
i32 scan_operator(parser_lex_t *lx, signed char c)
{
    signed char n = at(lx->cur);
    i32 tk = c;
    switch (c) {
        case '=':
            tk = n == '=' ? TK_EQ : '=';
            break;
        case '+':
            tk = n == '+' ? TK_INC : n == '=' ? TK_ADD_SET : '+';
            break;
        case '-':
            tk = n == '-' ? TK_DEC : n == '=' ? TK_SUB_SET : '-';
            break;
        case '!':
            tk = n == '=' ? TK_NE : '!';
            break;
        case '<':
            tk = n == '=' ? TK_LE : '<';
            break;
        case '>':
            tk = n == '=' ? TK_GE : '>';
            break;
        case '|':
            tk = n == '|' ? TK_OR : TK_UNKNOWN;
            break;
        case '&':
            tk = n == '&' ? TK_AND : TK_UNKNOWN;
            break;
        case '%':
            tk = n == '=' ? TK_MOD_SET : '%';
            break;
        case '*':
            tk = n == '=' ? TK_MUL_SET : '*';
            break;
        case '/':
            tk = n == '=' ? TK_DIV_SET : '/';
            break;
        case '{':
        case '}':
        case '(':
        case ')':
        case '[':
        case ']':
        case ',':
        case ';':
        case '.':
        case '\n':
            return c;
        default:
            return TK_UNKNOWN;
    }
    if (tk != c && tk != TK_UNKNOWN)
        lx->cur++;
    return tk;
}

/** Token text: up to 30 characters of [start, start + len); a longer token that is no string
 *  (closed or not) becomes TK_TOO_LONG. */
void set_text(parser_lex_t *lx, const char *start, i32 len)
{
    lx->tk_len = len;
    size_t n = len > PARSER_TOKEN_MAX ? PARSER_TOKEN_MAX : static_cast<size_t>(len);
    memcpy(lx->text_buf, start, n);
    lx->text_buf[n] = 0;
    if (len > PARSER_TOKEN_MAX && lx->tk != TK_STR && lx->tk != TK_STR_OPEN)
        lx->tk = TK_TOO_LONG;
}

} // namespace

void parser_lex_init(parser_lex_t *lx, const char *text)
{
    lx->src = text;
    lx->cur = text;
    lx->tk = TK_END;
    lx->tk_val = 0;
    lx->tk_str = text;
    lx->tk_len = 0;
    lx->tk_text = lx->text_buf;
    lx->text_buf[0] = 0;
}

void parser_lex_next(parser_lex_t *lx)
{
    for (;;) {
        signed char c = at(lx->cur);
        if (c == 0) {
            lx->tk = TK_END;
            return;
        }
        const char *start = lx->cur++;
        if (c == ' ' || c == '\r' || c == '\t')
            continue;
        if (c == '/' && *lx->cur == '/') {
            while (*lx->cur && *lx->cur != '\n')
                lx->cur++;
            continue;
        }
        if (is_alpha(c)) {
            lx->tk = scan_name(lx, start);
        } else if (is_digit(c)) {
            lx->tk = scan_number(lx, c);
        } else if (c == '"') {
            lx->tk = scan_string(lx);
            set_text(lx, lx->tk_str, lx->tk_len);
            return;
        } else {
            lx->tk = scan_operator(lx, c);
        }
        set_text(lx, start, static_cast<i32>(lx->cur - start));
        return;
    }
}

u16 parser_lex_line(const parser_lex_t *lx)
{
    u32 line = 1;
    for (const char *p = lx->src; p < lx->cur; p++) {
        if (*p == '\n')
            line++;
    }
    if (lx->cur > lx->src && lx->cur[-1] == '\n' && line > 1)
        line--;
    return line > 0xFFFF ? 0xFFFF : static_cast<u16>(line);
}

const char *parser_lex_line_start(const parser_lex_t *lx)
{
    u32 skip = parser_lex_line(lx) - 1u;
    const char *p = lx->src;
    while (skip && *p) {
        if (*p++ == '\n')
            skip--;
    }
    return p;
}

u16 parser_lex_line_len(const parser_lex_t *lx)
{
    const char *s = parser_lex_line_start(lx);
    const char *p = s;
    while (*p && *p != '\r' && *p != '\n')
        p++;
    size_t n = static_cast<size_t>(p - s);
    return n > 0xFFFF ? 0xFFFF : static_cast<u16>(n);
}

i32 parser_lex_hex_bytes(parser_lex_t *lx, u8 terminator, u8 *buf, u32 max)
{
    u32 stored = 0;
    for (;;) {
        signed char c = at(lx->cur);
        lx->tk = c;
        if (c == 0)
            return static_cast<i32>(stored);
        if (static_cast<u8>(c) == terminator) {
            lx->cur++;
            return static_cast<i32>(stored);
        }
        if (c == ' ') {
            lx->cur++;
            continue;
        }
        int hi = hex_value(c);
        int lo = hex_value(at(lx->cur + 1));
        if (hi < 0 || lo < 0)
            return -1;
        if (stored < max)
            buf[stored++] = static_cast<u8>(hi << 4 | lo);
        lx->cur += 2;
        if (*lx->cur != ' ' && static_cast<u8>(*lx->cur) != terminator)
            return -1;
    }
}

void parser_str_unescape(char *dst, const char *src, u32 len)
{
    u32 i = 0;
    while (i < len) {
        char c = src[i];
        if (c == '\\' && i + 1 < len) {
            char e = src[i + 1];
            char out = e == '"' ? '"' : e == '\\' ? '\\' : e == 'n' ? '\n' : e == 'r' ? '\r' : 0;
            if (out) {
                *dst++ = out;
                i += 2;
                continue;
            }
        }
        *dst++ = c;
        i++;
    }
    *dst = 0;
}

void parser_str_unescape_cat(char *dst, const char *src, u32 len)
{
    parser_str_unescape(dst + strlen(dst), src, len);
}
