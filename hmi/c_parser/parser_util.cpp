/**
 * @file parser_util.cpp
 * The script lexer, escape processing, hexadecimal byte lists and line functions.
 */
#include "hmi/c_parser/parser_util.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// The order is part of the token codes: keyword() adds the index to TK_INT, so "while" at index 3
// gives 147 + 3 = TK_WHILE. A new word has to sit at the position that matches its code.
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

// Reading as signed makes bytes from 0x80 up negative whether or not plain char is signed. Such a
// byte therefore cannot pass as a letter or digit, nor equal a token code from 128 upward when it
// is stored in tk.
signed char at(const char *p)
{
    return static_cast<signed char>(*p);
}

/** Keyword code of the word, or 0. */
i32 keyword(const char *start, size_t len)
{
    std::string_view word(start, len);
    // The comparison covers the whole word including its length, so "iffy" does not match "if".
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
        // Tested at the end of each part, but against the text from the first character, so only
        // an undotted first word can match: "if.x" gives TK_IF with the cursor on the dot, while
        // "a.if" stays one dotted name.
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
    // The bracket is only peeked at and becomes the next token. It must follow the name directly:
    // "foo(" is TK_API, but "foo (" is TK_SYM. A dotted name has already returned, whatever
    // follows it.
    if (*lx->cur == '[')
        return TK_ARRAY;
    if (*lx->cur == '(')
        return TK_API;
    return TK_SYM;
}

/** A number whose first digit `first` is already consumed. */
i32 scan_number(parser_lex_t *lx, signed char first)
{
    // Cleared first because TK_NUM_BIG, TK_NUM_ZERO and a plain 0 return without storing a number.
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
            // The cursor moves on even after the limit is passed, so an oversized number is
            // consumed as one token and its remaining digits do not become a second one.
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
        // The 32 bits are reinterpreted as signed, so 0xFFFFFFFF becomes -1. The decimal limit
        // does not apply to this form.
        lx->tk_val = static_cast<i32>(v);
        return TK_NUM;
    }
    // A zero followed by more digits, such as 012, is swallowed whole and reported with its own
    // code, not read as octal or decimal.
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
        // Looking one character back is valid even at the first character, since the opening quote
        // stands there.
        if (*lx->cur == '"' && lx->cur[-1] != '\\')
            break;
        lx->cur++;
    }
    lx->tk_str = s;
    lx->tk_len = static_cast<i32>(lx->cur - s);
    // The cursor stays on the NUL, so the next scan yields TK_END.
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
            // A line end is a token of its own, as parser_lex_next skips only blanks, tabs and CR.
            // A single dot arrives here when it does not continue a name, as in b[1].val after the
            // closing bracket.
            return c;
        default:
            return TK_UNKNOWN;
    }
    // tk differs from c only when a two-character operator matched, and only then is the second
    // character consumed. For "<=" the cursor moves once more; for a lone "|" it stays, so the
    // following character is scanned on its own.
    if (tk != c && tk != TK_UNKNOWN)
        lx->cur++;
    return tk;
}

/** Token text: up to 30 characters of [start, start + len); a longer token that is no string
 *  (closed or not) becomes TK_TOO_LONG. */
void set_text(parser_lex_t *lx, const char *start, i32 len)
{
    // Keeps the full source length even when the text below is cut, so string users can work from
    // tk_str and tk_len.
    lx->tk_len = len;
    size_t n = len > PARSER_TOKEN_MAX ? PARSER_TOKEN_MAX : static_cast<size_t>(len);
    memcpy(lx->text_buf, start, n);
    lx->text_buf[n] = 0;
    // Reads lx->tk, so the token code must be set before this call. A name of 31 characters turns
    // into TK_TOO_LONG; strings are exempt because their full content stays reachable in the
    // source.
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
    // Points into the same record, so a plain copy of the lexer state would still refer to the
    // original's buffer.
    lx->tk_text = lx->text_buf;
    lx->text_buf[0] = 0;
}

void parser_lex_next(parser_lex_t *lx)
{
    for (;;) {
        signed char c = at(lx->cur);
        // The cursor is not moved past the NUL, which makes repeated calls at the end harmless.
        // The text and length of the previous token remain in place.
        if (c == 0) {
            lx->tk = TK_END;
            return;
        }
        const char *start = lx->cur++;
        if (c == ' ' || c == '\r' || c == '\t')
            continue;
        if (c == '/' && *lx->cur == '/') {
            // Stops before the line end, so a statement followed by a comment still gets its line
            // end token.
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
        // Leaves the character that ended the list in tk, so the caller can tell the terminator
        // from the end of the text, which is 0.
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
        // The character at the cursor is not NUL here, so the one after it is at worst the NUL.
        int lo = hex_value(at(lx->cur + 1));
        if (hi < 0 || lo < 0)
            return -1;
        // Pairs beyond the limit are still checked for form, and the result counts only the stored
        // ones.
        if (stored < max)
            buf[stored++] = static_cast<u8>(hi << 4 | lo);
        lx->cur += 2;
        // Pairs must be separated: with ")" as terminator, "1A 2B)" stores 26 and 43, while
        // "1A2B)" fails after the first pair.
        if (*lx->cur != ' ' && static_cast<u8>(*lx->cur) != terminator)
            return -1;
    }
}

void parser_str_unescape(char *dst, const char *src, u32 len)
{
    u32 i = 0;
    while (i < len) {
        char c = src[i];
        // A backslash as the last of the `len` characters is copied as it is, without looking
        // beyond them. Unknown pairs such as \q also keep their backslash, so the result never
        // grows longer than the source.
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
    // `dst` needs room for its present text plus `len` + 1 bytes.
    parser_str_unescape(dst + strlen(dst), src, len);
}

// ---------------------------------------------------------------------------------------------
// "prints" formats

namespace {

/** One conversion of a format: from its '%' up to `end`, just behind the conversion character. */
struct fmt_spec {
    const char *end;
    char flags[6]; /**< the distinct flags, NUL-terminated */
    bool width_star;
    i64 width; /**< -1: none */
    bool prec_star;
    i64 prec;  /**< -1: none */
    char len;  /**< 0, 'h', or 'l' for any of ll l L Z (all 32-bit values here) */
    char conv; /**< the conversion character; 0 at the end of the text */
};

constexpr i64 kFmtNumMax = 1000000000;

/** Digits at `p` as a number that stops growing at kFmtNumMax. */
const char *fmt_digits(const char *p, i64 *out)
{
    i64 v = 0;
    for (; is_digit(*p); p++)
        v = v < kFmtNumMax ? v * 10 + (*p - '0') : kFmtNumMax;
    *out = v;
    return p;
}

/** Read the conversion whose '%' is at `p`. */
void fmt_parse(const char *p, fmt_spec *s)
{
    *s = {};
    s->width = -1;
    s->prec = -1;
    p++;
    size_t nflags = 0;
    // Repeated flags are dropped, so the five possible ones and the NUL fit the field. A leading 0
    // is taken here as a flag: %08d gives flag 0 and width 8.
    for (; *p && strchr(" #+-0", *p); p++)
        if (!memchr(s->flags, *p, nflags) && nflags + 1 < sizeof(s->flags))
            s->flags[nflags++] = *p;
    if (*p == '*') {
        s->width_star = true;
        p++;
    } else if (is_digit(*p)) {
        p = fmt_digits(p, &s->width);
    }
    if (*p == '.') {
        p++;
        if (*p == '*') {
            s->prec_star = true;
            p++;
        } else {
            // A dot without digits yields precision 0, as in printf, not "none".
            p = fmt_digits(p, &s->prec);
        }
    }
    if (p[0] == 'l' && p[1] == 'l') {
        s->len = 'l';
        p += 2;
    } else if (*p == 'h') {
        s->len = 'h';
        p++;
    } else if (*p && strchr("lLZ", *p)) {
        s->len = 'l';
        p++;
    }
    s->conv = *p;
    // At the end of the text `end` stays on the NUL, so the callers' loops stop there.
    s->end = *p ? p + 1 : p;
}

bool fmt_is_num(const c_parser_val_t &v)
{
    return v.type <= C_PARSER_TYPE_U32;
}

bool fmt_is_int_conv(char c)
{
    // The test for 0 is needed because strchr also finds the terminating NUL of its list.
    return c && strchr("diouxX", c);
}

/** A conversion that takes a value; any other (but %%) is copied as text. */
bool fmt_is_known(char c)
{
    return c && strchr("diouxXcsfeEpn", c);
}

/** Takes the values in order; past the last one each value is a zeroed record. */
class fmt_values {
  public:
    fmt_values(const c_parser_val_t *vals, u32 count) : vals_(vals), count_(vals ? count : 0) {}
    c_parser_val_t next()
    {
        // The zeroed record has type 0, a number, so a missing value prints as 0 for %d and
        // "(null)" for %s.
        return used_ < count_ ? vals_[used_++] : c_parser_val_t{};
    }
    i32 next_num()
    {
        c_parser_val_t v = next();
        return fmt_is_num(v) ? v.val : 0;
    }

  private:
    const c_parser_val_t *vals_;
    u32 count_;
    u32 used_ = 0;
};

/** Print one known conversion with its typed value into `out` (`cap` bytes); the characters written. */
u32 fmt_one(char *out, u32 cap, const fmt_spec &s, fmt_values &vals)
{
    bool left = strchr(s.flags, '-') != nullptr;
    i64 width = s.width;
    i64 prec = s.prec;
    if (s.width_star) {
        // Held in 64 bits because negating -2147483648 would overflow an i32. A negative width
        // means left alignment with its absolute value.
        i64 w = vals.next_num();
        left = left || w < 0;
        width = w < 0 ? -w : w;
    }
    if (s.prec_star) {
        i32 p = vals.next_num();
        prec = p < 0 ? -1 : p;
    }
    // Width, precision and value are taken in this order; parser_fmt_check must walk the values
    // the same way.
    c_parser_val_t v = vals.next();
    // The value is consumed, but %n never reaches snprintf, where it would write through a
    // pointer.
    if (s.conv == 'n')
        return 0;
    // The caller guarantees `cap` of at least 2. The clamp leaves the -1 for "none" untouched.
    const i64 room = i64{cap} - 1;
    width = width > room ? room : width;
    prec = prec > room ? room : prec;
    // The longest rebuilt format is %, five flags, ten width digits, a dot with ten precision
    // digits, "ll" and the conversion: 30 characters plus the NUL.
    char f[32];
    int at = snprintf(f, sizeof(f), "%%%s%s", s.flags, left && !strchr(s.flags, '-') ? "-" : "");
    if (width >= 0)
        at += snprintf(f + at, sizeof(f) - at, "%lld", (long long)width);
    if (prec >= 0)
        at += snprintf(f + at, sizeof(f) - at, ".%lld", (long long)prec);
    // The script's own length modifier is replaced by ll to match the 64-bit arguments passed
    // below.
    snprintf(f + at, sizeof(f) - at, "%s%c", fmt_is_int_conv(s.conv) ? "ll" : "", s.conv);
    const i32 num = fmt_is_num(v) ? v.val : 0;
    int n = 0;
    if (s.conv == 'd' || s.conv == 'i')
        n = snprintf(out, cap, f, s.len == 'h' ? (long long)(i16)num : (long long)num);
    else if (fmt_is_int_conv(s.conv))
        n = snprintf(out, cap, f, s.len == 'h' ? (unsigned long long)(u16)num : (unsigned long long)(u32)num);
    else if (s.conv == 'c')
        n = snprintf(out, cap, f, (int)v.val);
    else if (s.conv == 's')
        n = snprintf(out, cap, f, v.type == C_PARSER_TYPE_STR && v.str ? v.str : "(null)");
    else if (s.conv == 'p')
        n = snprintf(out, cap, f, (void *)nullptr);
    else
        n = snprintf(out, cap, f, 0.0);
    if (n < 0)
        return 0;
    // snprintf returns the length it wanted, so a cut result is reduced to the characters really
    // stored.
    return static_cast<u32>(n) < cap ? static_cast<u32>(n) : cap - 1;
}

} // namespace

void parser_fmt_check(const char *fmt, c_parser_val_t *vals, u32 count)
{
    if (!fmt || !vals)
        return;
    u32 used = 0;
    auto clear_if = [&](bool wrong) {
        if (wrong)
            vals[used] = c_parser_val_t{};
        // Advances whether or not the value was cleared, which keeps later conversions paired with
        // their own values.
        used++;
    };
    for (const char *p = fmt; *p && used < count;) {
        if (*p != '%') {
            p++;
            continue;
        }
        fmt_spec s;
        fmt_parse(p, &s);
        p = s.end;
        if (!fmt_is_known(s.conv))
            continue;
        if (s.width_star && used < count)
            clear_if(!fmt_is_num(vals[used]));
        if (s.prec_star && used < count)
            clear_if(!fmt_is_num(vals[used]));
        // The * fields may have used up the last value.
        if (used >= count)
            break;
        const c_parser_val_t &v = vals[used];
        // No value type holds a floating-point number or a printable pointer, so the value is
        // dropped whatever it is.
        if (strchr("eEfp", s.conv))
            clear_if(true);
        else if (fmt_is_int_conv(s.conv))
            clear_if(!fmt_is_num(v));
        else if (s.conv == 's')
            clear_if(v.type != C_PARSER_TYPE_STR);
        else
            clear_if(false);
    }
}

u32 parser_fmt_format(char *out, u32 cap, const char *fmt, const c_parser_val_t *vals, u32 count)
{
    if (!out || cap == 0)
        return 0;
    u32 n = 0;
    fmt_values values(vals, count);
    // One byte is always held back for the NUL. A null `fmt` gives an empty text.
    for (const char *p = fmt; p && *p && n + 1 < cap;) {
        if (*p != '%') {
            out[n++] = *p++;
            continue;
        }
        fmt_spec s;
        fmt_parse(p, &s);
        if (s.conv == '%') {
            out[n++] = '%';
        } else if (fmt_is_known(s.conv)) {
            n += fmt_one(out + n, cap - n, s, values);
        } else {
            // Copies from the % to the conversion character and takes no value, so a single % at
            // the end of the text is printed as it stands.
            for (const char *t = p; t < s.end && n + 1 < cap; t++)
                out[n++] = *t;
        }
        p = s.end;
    }
    out[n] = 0;
    return n;
}
