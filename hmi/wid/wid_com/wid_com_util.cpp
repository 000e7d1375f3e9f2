/**
 * @file wid_com_util.cpp
 * Widget utilities: the picture-source table, string-attribute buffers and number/text conversions.
 */
#include "hmi/wid/wid_com/wid_com_util.h"

#include <cctype>
#include <cstring>

#include "hmi/core/hmi_file.h"
#include "hmi/port/hmi_mem.h"

// Defined ahead of elog.h, whose log_e macro puts this tag on the lines logged here.
#define LOG_TAG "wid_com"
#include "log/elog.h"

/** Most fraction digits a conversion reads. */
#define WID_DECIMALS_MAX 8
/** Digits of the largest magnitude, 2147483648. */
#define WID_DIGITS_MAX 10

/** The module's state: the picture-source table. */
typedef struct {
    // Pool block owned by this module. Lookups read only the first pic_num entries, so a count of
    // 0 keeps them off the null pointer.
    wid_pic_src_t *pic_src;
    u16 pic_num;
} wid_com_util_t;

static wid_com_util_t s_wid_com_util;

/** Appends characters to a caller's buffer as far as it has room, keeping it terminated. */
typedef struct {
    char *out;
    u32 cap; /**< characters that fit, without the NUL */
    // Invariant: len never exceeds cap and out[len] is the NUL, so the text is complete after each
    // character.
    u32 len;
} num_writer_t;

static void writer_put(num_writer_t *w, char c);
static void writer_repeat(num_writer_t *w, char c, u32 count);
static void writer_digits(num_writer_t *w, const char *digits, u32 count);
static u32 magnitude_digits(u64 mag, char digits[WID_DIGITS_MAX]);

/* ---- picture sources ---- */

i32 wid_com_pic_src_init(void)
{
    wid_com_util_t *s = &s_wid_com_util;
    // Frees the table of an earlier call; source pointers handed out before become invalid here.
    wid_com_pic_src_deinit();
    const hmi_file_sec_t *sec = hmi_file_get_sec(HMI_FILE_SEC_PIC);
    u16 num = sec != nullptr ? (u16)sec->num : 0;
    if (num == 0) {
        return 0;
    }
    s->pic_src = static_cast<wid_pic_src_t *>(hmi_malloc((u32)num * sizeof(wid_pic_src_t)));
    // pic_num is still 0 at this point, so after a failure each lookup answers null.
    if (s->pic_src == nullptr) {
        log_e("no memory for %u picture sources", num);
        return -1;
    }
    for (u16 i = 0; i < num; i++) {
        hmi_file_res_t rec{};
        s->pic_src[i].mark = WID_PIC_SRC_MARK;
        // An unreadable record keeps its entry with id -1. wid_com_pic_src turns -1 away before
        // searching, so such an entry is never handed out.
        s->pic_src[i].id = hmi_file_pic_get_by_index(i, &rec) == 0 ? rec.id : (i16)-1;
    }
    s->pic_num = num;
    return 0;
}

const wid_pic_src_t *wid_com_pic_src(i16 id)
{
    const wid_com_util_t *s = &s_wid_com_util;
    if (id == -1) {
        return nullptr;
    }
    // If two pictures share an id, the first in package order wins.
    for (u16 i = 0; i < s->pic_num; i++) {
        if (s->pic_src[i].id == id) {
            return &s->pic_src[i];
        }
    }
    return nullptr;
}

void wid_com_pic_src_deinit(void)
{
    wid_com_util_t *s = &s_wid_com_util;
    if (s->pic_src != nullptr) {
        hmi_free(s->pic_src, __FILE__, __LINE__);
    }
    // Cleared so that a second deinit frees nothing and a later lookup finds an empty table.
    s->pic_src = nullptr;
    s->pic_num = 0;
}

/* ---- string attributes ---- */

char *wid_com_str_get(const wid_str_t *s)
{
    // The attribute keeps the address in 32 bits; going through uintptr_t widens it to pointer
    // size.
    return reinterpret_cast<char *>((uintptr_t)s->str);
}

i32 wid_com_str_put(wid_str_t *s, char *buf)
{
    uintptr_t addr = reinterpret_cast<uintptr_t>(buf);
    if (addr > UINT32_MAX) {
        log_e("text buffer %p lies outside the pool", static_cast<void *>(buf));
        s->str = 0;
        return -1;
    }
    s->str = (u32)addr;
    return 0;
}

/* ---- number and text conversions ---- */

u32 wid_com_num_to_str(i32 value, u8 width, u8 decimals, char *out, u32 out_size)
{
    if (out == nullptr || out_size == 0) {
        return 0;
    }
    // One byte is set aside for the NUL, so out_size 1 yields just an empty text.
    num_writer_t w = {out, out_size - 1, 0};
    out[0] = '\0';
    // Negated in 64 bits, because 2147483648, the magnitude of INT32_MIN, does not fit an i32.
    u64 mag = value < 0 ? (u64)(-(i64)value) : (u64)value;
    char digits[WID_DIGITS_MAX];
    u32 n = magnitude_digits(mag, digits);
    if (value < 0) {
        writer_put(&w, '-');
    }
    if (decimals > 0) {
        // 1234 with 2 decimals has n = 4: it prints 12, the point, then 34.
        if (decimals < n) {
            writer_digits(&w, digits, n - decimals);
            writer_put(&w, '.');
            writer_digits(&w, digits + (n - decimals), decimals);
        } else {
            // 5 with 2 decimals has n = 1: it prints "0.", one filling zero and 5, so 0.05. The
            // value 0 has no digits (n = 0) and prints 0.00.
            writer_put(&w, '0');
            writer_put(&w, '.');
            writer_repeat(&w, '0', decimals - n);
            writer_digits(&w, digits, n);
        }
    } else {
        /* %d prints 0 as one digit */
        const char *d = n > 0 ? digits : "0";
        u32 dn = n > 0 ? n : 1;
        if (width > 0) {
            // Width 5 turns 123 into 00123 (pad 2); width 2 gives pad 0 and keeps the leading
            // digits 12.
            u32 pad = width > dn ? width - dn : 0;
            writer_repeat(&w, '0', pad);
            writer_digits(&w, d, width - pad < dn ? width - pad : dn);
        } else {
            writer_digits(&w, d, dn);
        }
    }
    return w.len;
}

i32 wid_com_str_to_num(const char *text, u8 decimals)
{
    if (text == nullptr) {
        return 0;
    }
    const char *p = text;
    while (std::isspace((unsigned char)*p)) {
        p++;
    }
    bool neg = false;
    if (*p == '+' || *p == '-') {
        neg = *p == '-';
        p++;
    }
    i64 acc = 0;
    for (; std::isdigit((unsigned char)*p); p++) {
        acc = acc * 10 + (*p - '0');
        if (acc > INT32_MAX) {
            // Clamping here keeps the later product with scale inside an i64. The inner loop stops
            // on the last digit and the outer p++ steps past it, so a following point is still
            // seen.
            acc = INT32_MAX;
            while (std::isdigit((unsigned char)p[1])) {
                p++;
            }
        }
    }
    i64 scale = wid_com_scale_tab[decimals < WID_DECIMALS_MAX ? decimals : WID_DECIMALS_MAX];
    acc *= scale;
    if (*p == '.' && scale > 1) {
        p++;
        // 12.345 with scale 100 enters with acc 1200; units 10 and 1 add 30 and 4, then unit 0
        // ends the loop and the 5 is dropped.
        for (i64 unit = scale / 10; unit > 0 && std::isdigit((unsigned char)*p); unit /= 10, p++) {
            acc += (*p - '0') * unit;
        }
    }
    // The sign comes after the fraction, so -0.05 with 2 decimals becomes -5.
    if (neg) {
        acc = -acc;
    }
    if (acc > INT32_MAX) {
        return INT32_MAX;
    }
    if (acc < INT32_MIN) {
        return INT32_MIN;
    }
    return (i32)acc;
}

/* ---- static functions ---- */

static void writer_put(num_writer_t *w, char c)
{
    if (w->len < w->cap) {
        w->out[w->len++] = c;
        w->out[w->len] = '\0';
    }
}

static void writer_repeat(num_writer_t *w, char c, u32 count)
{
    for (u32 i = 0; i < count; i++) {
        writer_put(w, c);
    }
}

static void writer_digits(num_writer_t *w, const char *digits, u32 count)
{
    for (u32 i = 0; i < count; i++) {
        writer_put(w, digits[i]);
    }
}

/** The decimal digits of a magnitude, most significant first; none for 0. */
static u32 magnitude_digits(u64 mag, char digits[WID_DIGITS_MAX])
{
    // Division delivers the lowest digit first, so the digits are collected backwards and then
    // turned round.
    char rev[WID_DIGITS_MAX];
    u32 n = 0;
    for (; mag > 0 && n < WID_DIGITS_MAX; mag /= 10) {
        rev[n++] = (char)('0' + mag % 10);
    }
    for (u32 i = 0; i < n; i++) {
        digits[i] = rev[n - 1 - i];
    }
    return n;
}

u32 wid_com_txt_fit(const char *src, u32 max)
{
    u32 pos = 0;
    while (pos < max) {
        if (src[pos] == 0) {
            return max;
        }
        u32 size = _lv_txt_encoded_size(src + pos);
        // With three-byte characters and max 4, the second one would end at 6, so the answer is 3.
        if (pos + size > max) {
            return pos;
        }
        // A reported size of 0 still advances one byte, or the loop would not end.
        pos += size ? size : 1u;
    }
    return pos;
}

void wid_com_txt_copy(char *dst, u32 capacity, const char *src)
{
    if (dst == nullptr) {
        return;
    }
    u32 n = 0;
    if (src != nullptr) {
        size_t len = strlen(src);
        n = len > capacity ? wid_com_txt_fit(src, capacity) : static_cast<u32>(len);
        memcpy(dst, src, n);
    }
    // Index n can equal capacity, hence the extra byte dst must have. A null src leaves an empty
    // text.
    dst[n] = 0;
}
