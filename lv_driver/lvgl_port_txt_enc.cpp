/**
 * @file lvgl_port_txt_enc.cpp
 * The double-byte text family and its installer.
 */
#include "lv_driver/lvgl_port_txt_enc.h"

#include <array>
#include <cstdint>

#include "lvgl.h"

namespace {

// Lets LVGL measure and walk double-byte text in which its own symbols still appear as UTF-8. The
// size function alone decides how long a character is, and stepping forward, stepping back and
// both index conversions build on it, so they agree on where characters start. The symbol strings
// it compares against are computed at compile time from this table. Installing replaces LVGL's
// global function pointers, so the change covers all text and not a single label.
constexpr u16 kSymbolPoints[60] = {
    0xF001, 0xF008, 0xF00B, 0xF00C, 0xF00D, 0xF011, 0xF013, 0xF015, 0xF019, 0xF01C, 0xF021, 0xF026,
    0xF027, 0xF028, 0xF03E, 0xF043, 0xF048, 0xF04B, 0xF04C, 0xF04D, 0xF051, 0xF052, 0xF053, 0xF054,
    0xF067, 0xF068, 0xF06E, 0xF070, 0xF071, 0xF074, 0xF077, 0xF078, 0xF079, 0xF07B, 0xF093, 0xF095,
    0xF0C4, 0xF0C5, 0xF0C7, 0xF0C9, 0xF0E0, 0xF0E7, 0xF0EA, 0xF0F3, 0xF11C, 0xF124, 0xF15B, 0xF1EB,
    0xF240, 0xF241, 0xF242, 0xF243, 0xF244, 0xF287, 0xF293, 0xF2ED, 0xF304, 0xF55A, 0xF7C2, 0xF8A2,
};

/** The zero-terminated 3-byte UTF-8 form of every symbol, in table order. */
constexpr std::array<std::array<char, 4>, 60> make_symbols()
{
    std::array<std::array<char, 4>, 60> t{};
    for (size_t i = 0; i < t.size(); i++) {
        u32 cp = kSymbolPoints[i];
        // The table's values all lie between 0x0800 and 0xFFFF, the range of the three-byte form.
        // For 0xF001 the bytes are 0xEF, 0x80, 0x81.
        t[i] = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                static_cast<char>(0x80 | (cp & 0x3F)), 0};
    }
    return t;
}

constexpr auto kSymbols = make_symbols();

u8 byte_at(const char *txt, u32 i)
{
    return static_cast<u8>(txt[i]);
}

bool is_cont(u8 b)
{
    return b >= 0x80 && b <= 0xBF;
}

/** 0xEF and two continuation bytes that form a table symbol. */
bool symbol_at(const char *txt)
{
    // The order matters: a continuation byte is never zero, so the third byte is read only once
    // the second is known not to be the terminator.
    return static_cast<u8>(txt[0]) == 0xEF && is_cont(static_cast<u8>(txt[1])) && is_cont(static_cast<u8>(txt[2])) &&
           _txt_dbcs_is_symbol(txt);
}

} // namespace

bool _txt_dbcs_is_symbol(const char *txt)
{
    for (const auto &sym : kSymbols) {
        // Compared byte by byte so that a shorter text is never read past its terminator.
        size_t k = 0;
        while (k < 3 && txt[k] == sym[k])
            k++;
        if (k == 3)
            return true;
    }
    return false;
}

u8 _txt_dbcs_size(const char *txt)
{
    u8 b0 = byte_at(txt, 0);
    if (b0 < 0x80 || byte_at(txt, 1) == 0)
        return 1;
    // Without the symbol test, EF 80 81 would be split into the pair EF 80 and a stray 81.
    return symbol_at(txt) ? 3 : 2;
}

u32 _txt_dbcs_unicode_to_encoded(u32 letter)
{
    if (letter < 0x80)
        return letter;
    // Swaps the two low bytes: letter 0xB0A1 becomes 0xA1B0, whose lowest byte is the lead byte
    // 0xB0.
    return ((letter >> 8) & 0xFF) | ((letter & 0xFF) << 8);
}

void _txt_dbcs_memcpy(void *dst, const void *src, u32 n)
{
    u8 *d = static_cast<u8 *>(dst);
    const u8 *s = static_cast<const u8 *>(src);
    while (n--)
        *d++ = *s++;
}

u32 _txt_dbcs_conv_wc(u32 c)
{
    if ((c & 0x80) == 0)
        return c;
    u8 in[4];
    u8 out[4];
    _txt_dbcs_memcpy(in, &c, 4);
    // Reversing all four bytes puts the first text byte on top, and the shifts below drop the
    // empty low bytes: 0x0000A1B0 becomes 0xB0A10000, then 0xB0A1.
    for (int k = 0; k < 4; k++)
        out[k] = in[3 - k];
    u32 r;
    _txt_dbcs_memcpy(&r, out, 4);
    for (int k = 0; k < 4 && (r & 0xFF) == 0; k++)
        r >>= 8;
    return r;
}

u32 _txt_dbcs_next(const char *txt, u32 *i)
{
    u32 zero = 0;
    if (!i)
        i = &zero;
    const char *p = txt + *i;
    u8 b0 = byte_at(p, 0);
    // At the terminator the size is 1, so the result is 0 but the index still moves on; the loops
    // in this file therefore test for the terminator first.
    switch (_txt_dbcs_size(p)) {
        case 1:
            *i += 1;
            return b0;
        case 3:
            *i += 3;
            return (u32{b0} & 0x0F) << 12 | (u32{byte_at(p, 1)} & 0x3F) << 6 | (u32{byte_at(p, 2)} & 0x3F);
        default:
            *i += 2;
            return u32{b0} << 8 | byte_at(p, 1);
    }
}

u32 _txt_dbcs_prev(const char *txt, u32 *i)
{
    if (!i || *i == 0)
        return 0;
    // Lead and trail bytes overlap in value, so character starts are only known from the start.
    u32 pos = 0;
    u32 last = 0;
    while (pos < *i) {
        // When the loop ends, this is the start of the last character that begins before *i. Each
        // step back costs a walk from the start of the text.
        last = pos;
        if (txt[pos] == 0)
            break;
        _txt_dbcs_next(txt, &pos);
    }
    *i = last;
    u32 at = last;
    return _txt_dbcs_next(txt, &at);
}

u32 _txt_dbcs_get_byte_id(const char *txt, u32 char_id)
{
    u32 pos = 0;
    for (u32 n = 0; n < char_id && txt[pos]; n++)
        pos += _txt_dbcs_size(txt + pos);
    return pos;
}

u32 _txt_dbcs_get_char_id(const char *txt, u32 byte_id)
{
    u32 pos = 0;
    u32 n = 0;
    // An index inside a character counts that character too: byte 1 of a two-byte character gives
    // 1.
    while (pos < byte_id && txt[pos]) {
        _txt_dbcs_next(txt, &pos);
        n++;
    }
    return n;
}

u32 _txt_dbcs_get_length(const char *txt)
{
    // The limit is out of reach, so only the terminator ends the count.
    return _txt_dbcs_get_char_id(txt, UINT32_MAX);
}

void lvgl_port_txt_enc_dbcs_install(void)
{
    _lv_txt_encoded_size = _txt_dbcs_size;
    _lv_txt_unicode_to_encoded = _txt_dbcs_unicode_to_encoded;
    _lv_txt_encoded_conv_wc = _txt_dbcs_conv_wc;
    _lv_txt_encoded_next = _txt_dbcs_next;
    _lv_txt_encoded_prev = _txt_dbcs_prev;
    _lv_txt_encoded_get_byte_id = _txt_dbcs_get_byte_id;
    _lv_txt_encoded_get_char_id = _txt_dbcs_get_char_id;
    _lv_txt_get_encoded_length = _txt_dbcs_get_length;
}
