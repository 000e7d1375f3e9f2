/**
 * @file lv_txt.cpp
 * Text encodings and editing. Every walk over text goes through the eight encoding pointers, so that one
 * installer switches the whole library to another encoding.
 */
#include "lv_txt.h"

#include <string.h>

#include "lv_mem.h"

uint8_t (*_lv_txt_encoded_size)(const char *) = lv_txt_utf8_size;
uint32_t (*_lv_txt_unicode_to_encoded)(uint32_t) = lv_txt_unicode_to_utf8;
uint32_t (*_lv_txt_encoded_conv_wc)(uint32_t) = lv_txt_utf8_conv_wc;
uint32_t (*_lv_txt_encoded_next)(const char *, uint32_t *) = lv_txt_utf8_next;
uint32_t (*_lv_txt_encoded_prev)(const char *, uint32_t *) = lv_txt_utf8_prev;
uint32_t (*_lv_txt_encoded_get_byte_id)(const char *, uint32_t) = lv_txt_utf8_get_byte_id;
uint32_t (*_lv_txt_encoded_get_char_id)(const char *, uint32_t) = lv_txt_utf8_get_char_id;
uint32_t (*_lv_txt_get_encoded_length)(const char *) = lv_txt_utf8_get_length;

void lv_txt_enc_utf8_install(void)
{
    _lv_txt_encoded_size = lv_txt_utf8_size;
    _lv_txt_unicode_to_encoded = lv_txt_unicode_to_utf8;
    _lv_txt_encoded_conv_wc = lv_txt_utf8_conv_wc;
    _lv_txt_encoded_next = lv_txt_utf8_next;
    _lv_txt_encoded_prev = lv_txt_utf8_prev;
    _lv_txt_encoded_get_byte_id = lv_txt_utf8_get_byte_id;
    _lv_txt_encoded_get_char_id = lv_txt_utf8_get_char_id;
    _lv_txt_get_encoded_length = lv_txt_utf8_get_length;
}

void lv_txt_enc_iso8859_1_install(void)
{
    _lv_txt_encoded_size = lv_txt_iso8859_1_size;
    _lv_txt_unicode_to_encoded = lv_txt_unicode_to_iso8859_1;
    _lv_txt_encoded_conv_wc = lv_txt_iso8859_1_conv_wc;
    _lv_txt_encoded_next = lv_txt_iso8859_1_next;
    _lv_txt_encoded_prev = lv_txt_iso8859_1_prev;
    _lv_txt_encoded_get_byte_id = lv_txt_iso8859_1_get_byte_id;
    _lv_txt_encoded_get_char_id = lv_txt_iso8859_1_get_char_id;
    _lv_txt_get_encoded_length = lv_txt_iso8859_1_get_length;
}

void _lv_txt_ins(char *txt_buf, uint32_t pos, const char *ins_txt)
{
    if (txt_buf == NULL || ins_txt == NULL)
        return;
    size_t old_len = strlen(txt_buf);
    size_t ins_len = strlen(ins_txt);
    if (ins_len == 0)
        return;
    uint32_t byte_pos = _lv_txt_encoded_get_byte_id(txt_buf, pos);
    if (byte_pos > old_len)
        byte_pos = (uint32_t)old_len;
    memmove(txt_buf + byte_pos + ins_len, txt_buf + byte_pos, old_len - byte_pos + 1);
    memcpy(txt_buf + byte_pos, ins_txt, ins_len);
}

void _lv_txt_cut(char *txt, uint32_t pos, uint32_t len)
{
    if (txt == NULL)
        return;
    size_t old_len = strlen(txt);
    uint32_t start = _lv_txt_encoded_get_byte_id(txt, pos);
    uint32_t end = _lv_txt_encoded_get_byte_id(txt, pos + len);
    if (start > old_len)
        start = (uint32_t)old_len;
    if (end > old_len)
        end = (uint32_t)old_len;
    if (end <= start)
        return;
    memmove(txt + start, txt + end, old_len - end + 1);
}

/* UTF-8 */

/* Byte length a lead byte announces (1 for a byte that cannot lead a sequence). */
static uint8_t utf8_lead_len(uint8_t c)
{
    if ((c & 0x80) == 0)
        return 1;
    if ((c & 0xE0) == 0xC0)
        return 2;
    if ((c & 0xF0) == 0xE0)
        return 3;
    if ((c & 0xF8) == 0xF0)
        return 4;
    return 1;
}

/* Length of the sequence at txt if all its continuation bytes are there, else 1 (the terminator stops it). */
static uint8_t utf8_valid_len(const char *txt)
{
    uint8_t len = utf8_lead_len((uint8_t)txt[0]);
    for (uint8_t k = 1; k < len; k++)
        if (((uint8_t)txt[k] & 0xC0) != 0x80)
            return 1;
    return len;
}

uint8_t lv_txt_utf8_size(const char *str)
{
    return utf8_valid_len(str);
}

uint32_t lv_txt_unicode_to_utf8(uint32_t letter_uni)
{
    uint8_t bytes[4];
    if (letter_uni < 0x80)
        return letter_uni;
    if (letter_uni < 0x800) {
        bytes[0] = (uint8_t)(0xC0 | (letter_uni >> 6));
        bytes[1] = (uint8_t)(0x80 | (letter_uni & 0x3F));
        bytes[2] = 0;
        bytes[3] = 0;
    } else if (letter_uni < 0x10000) {
        bytes[0] = (uint8_t)(0xE0 | (letter_uni >> 12));
        bytes[1] = (uint8_t)(0x80 | ((letter_uni >> 6) & 0x3F));
        bytes[2] = (uint8_t)(0x80 | (letter_uni & 0x3F));
        bytes[3] = 0;
    } else {
        bytes[0] = (uint8_t)(0xF0 | ((letter_uni >> 18) & 0x07));
        bytes[1] = (uint8_t)(0x80 | ((letter_uni >> 12) & 0x3F));
        bytes[2] = (uint8_t)(0x80 | ((letter_uni >> 6) & 0x3F));
        bytes[3] = (uint8_t)(0x80 | (letter_uni & 0x3F));
    }
    return (uint32_t)bytes[0] | ((uint32_t)bytes[1] << 8) | ((uint32_t)bytes[2] << 16) | ((uint32_t)bytes[3] << 24);
}

uint32_t lv_txt_utf8_conv_wc(uint32_t c)
{
    if ((c & 0x80) == 0)
        return c;
    uint8_t c8[4];
    memcpy(c8, &c, 4);
    uint32_t swapped = ((uint32_t)c8[0] << 24) | ((uint32_t)c8[1] << 16) | ((uint32_t)c8[2] << 8) | c8[3];
    for (int i = 0; i < 4; i++)
        if ((swapped & 0xFF) == 0)
            swapped >>= 8;
    return swapped;
}

uint32_t lv_txt_utf8_next(const char *txt, uint32_t *i)
{
    uint32_t i_tmp = 0;
    if (i == NULL)
        i = &i_tmp;
    const uint8_t *s = (const uint8_t *)txt + *i;
    uint8_t len = utf8_valid_len((const char *)s);
    uint32_t result;
    switch (len) {
        case 2:
            result = ((uint32_t)(s[0] & 0x1F) << 6) | (s[1] & 0x3F);
            break;
        case 3:
            result = ((uint32_t)(s[0] & 0x0F) << 12) | ((uint32_t)(s[1] & 0x3F) << 6) | (s[2] & 0x3F);
            break;
        case 4:
            result = ((uint32_t)(s[0] & 0x07) << 18) | ((uint32_t)(s[1] & 0x3F) << 12) |
                     ((uint32_t)(s[2] & 0x3F) << 6) | (s[3] & 0x3F);
            break;
        default:
            result = s[0];
            break;
    }
    *i += len;
    return result;
}

uint32_t lv_txt_utf8_prev(const char *txt, uint32_t *i)
{
    if (*i == 0)
        return 0;
    /* Step back over continuation bytes to the lead byte whose sequence ends at *i. */
    uint32_t start = *i - 1;
    for (uint32_t back = 1; back <= 4 && back <= *i; back++) {
        uint32_t cand = *i - back;
        uint8_t c = (uint8_t)txt[cand];
        if ((c & 0xC0) != 0x80) {
            if (utf8_valid_len(txt + cand) == back)
                start = cand;
            break;
        }
    }
    uint32_t tmp = start;
    uint32_t letter = lv_txt_utf8_next(txt, &tmp);
    *i = start;
    return letter;
}

uint32_t lv_txt_utf8_get_byte_id(const char *txt, uint32_t utf8_id)
{
    uint32_t byte_cnt = 0;
    for (uint32_t i = 0; i < utf8_id && txt[byte_cnt] != '\0'; i++)
        byte_cnt += utf8_valid_len(txt + byte_cnt);
    return byte_cnt;
}

uint32_t lv_txt_utf8_get_char_id(const char *txt, uint32_t byte_id)
{
    uint32_t i = 0;
    uint32_t char_cnt = 0;
    while (i < byte_id && txt[i] != '\0') {
        lv_txt_utf8_next(txt, &i);
        char_cnt++;
    }
    return char_cnt;
}

uint32_t lv_txt_utf8_get_length(const char *txt)
{
    uint32_t len = 0;
    uint32_t i = 0;
    while (txt[i] != '\0') {
        lv_txt_utf8_next(txt, &i);
        len++;
    }
    return len;
}

/* ISO-8859-1: one byte, one character. */

uint8_t lv_txt_iso8859_1_size(const char *str)
{
    (void)str;
    return 1;
}

uint32_t lv_txt_unicode_to_iso8859_1(uint32_t letter_uni)
{
    return letter_uni < 256 ? letter_uni : ' ';
}

uint32_t lv_txt_iso8859_1_conv_wc(uint32_t c)
{
    return c;
}

uint32_t lv_txt_iso8859_1_next(const char *txt, uint32_t *i)
{
    uint32_t i_tmp = 0;
    if (i == NULL)
        i = &i_tmp;
    uint8_t c = (uint8_t)txt[*i];
    (*i)++;
    return c;
}

uint32_t lv_txt_iso8859_1_prev(const char *txt, uint32_t *i)
{
    if (*i == 0)
        return 0;
    (*i)--;
    return (uint8_t)txt[*i];
}

uint32_t lv_txt_iso8859_1_get_byte_id(const char *txt, uint32_t utf8_id)
{
    (void)txt;
    return utf8_id;
}

uint32_t lv_txt_iso8859_1_get_char_id(const char *txt, uint32_t byte_id)
{
    (void)txt;
    return byte_id;
}

uint32_t lv_txt_iso8859_1_get_length(const char *txt)
{
    return (uint32_t)strlen(txt);
}
