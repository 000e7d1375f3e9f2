/**
 * @file lv_txt.cpp
 * Text encodings and editing. Every walk over text goes through the eight encoding pointers, so that one
 * installer switches the whole library to another encoding.
 */
#include "lv_txt.h"

#include <string.h>

#include "lv_mem.h"

// Edits, walks and measures zero-terminated text, turning character positions into byte offsets
// with the encoding in force. Editing shifts bytes inside the caller's buffer. For layout,
// lv_txt_get_size asks _lv_txt_get_next_line for the length of one line after another and measures
// each with lv_txt_get_width; the line itself is built from words found by txt_get_next_word.
// _lv_txt_is_cmd keeps recolour commands out of the widths, with its state held by the caller. The
// pointers start at the UTF-8 family, so text works before an installer has run.
uint8_t (*_lv_txt_encoded_size)(const char *) = lv_txt_utf8_size;
uint32_t (*_lv_txt_unicode_to_encoded)(uint32_t) = lv_txt_unicode_to_utf8;
uint32_t (*_lv_txt_encoded_conv_wc)(uint32_t) = lv_txt_utf8_conv_wc;
uint32_t (*_lv_txt_encoded_next)(const char *, uint32_t *) = lv_txt_utf8_next;
uint32_t (*_lv_txt_encoded_prev)(const char *, uint32_t *) = lv_txt_utf8_prev;
uint32_t (*_lv_txt_encoded_get_byte_id)(const char *, uint32_t) = lv_txt_utf8_get_byte_id;
uint32_t (*_lv_txt_encoded_get_char_id)(const char *, uint32_t) = lv_txt_utf8_get_char_id;
uint32_t (*_lv_txt_get_encoded_length)(const char *) = lv_txt_utf8_get_length;

// All eight pointers change together because their results are combined: an offset found through
// one is stepped through another. Stored text is not converted, only read by the new rules.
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

// From here on a character index equals a byte index, so a UTF-8 "é" counts as two characters.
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

// The buffer needs room for both lengths plus the terminator, and ins_txt must not point into it,
// since the shift would move it. Inserting "bc" at 1 into "ad" moves "d" and the terminator from
// offset 1 to 3, giving "abcd".
void _lv_txt_ins(char *txt_buf, uint32_t pos, const char *ins_txt)
{
    if (txt_buf == NULL || ins_txt == NULL)
        return;
    size_t old_len = strlen(txt_buf);
    size_t ins_len = strlen(ins_txt);
    if (ins_len == 0)
        return;
    uint32_t byte_pos = _lv_txt_encoded_get_byte_id(txt_buf, pos);
    // A position past the end appends. The one-byte family returns the index unchanged, so without
    // this limit the size given to memmove would wrap around.
    if (byte_pos > old_len)
        byte_pos = (uint32_t)old_len;
    memmove(txt_buf + byte_pos + ins_len, txt_buf + byte_pos, old_len - byte_pos + 1);
    memcpy(txt_buf + byte_pos, ins_txt, ins_len);
}

// Both ends are looked up before any byte moves. Cutting one character at 1 from the UTF-8 text
// "aéb" gives start 1 and end 3, so two bytes go and "ab" is left.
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
    // A broken sequence counts as one byte, so a walk resumes at the very next byte. 0xE2 0x82
    // followed by 'a' is read as three one-byte characters.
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

// Spreads the value over 6-bit groups behind a lead byte: U+20AC gives 0xE2, 0x82, 0xAC, packed as
// 0x00AC82E2. Unused high bytes stay 0, and lv_txt_utf8_conv_wc relies on that to strip them.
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

// Puts the first byte at the top and shifts out the zero bytes below. On a little-endian machine
// the packed 0xA9C3 of "é" becomes 0xC3A90000 and then 0xC3A9, which still holds the encoded
// bytes.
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

// Joins the payload bits: 0xE2 0x82 0xAC gives 2 << 12 | 2 << 6 | 0x2C = 0x20AC. The continuation
// bytes are checked first, so no case reads past the terminator. At the terminator it returns 0
// and still advances by one, so callers must test for the end themselves.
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
    // A lead byte is accepted only when its sequence ends exactly at *i. In "aé" with *i = 3, one
    // step back finds 0xA9 and two steps find 0xC3 with length 2, so start becomes 1. Otherwise
    // the single byte before *i is the letter.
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

// An index past the end gives the byte length of the text.
uint32_t lv_txt_utf8_get_byte_id(const char *txt, uint32_t utf8_id)
{
    uint32_t byte_cnt = 0;
    for (uint32_t i = 0; i < utf8_id && txt[byte_cnt] != '\0'; i++)
        byte_cnt += utf8_valid_len(txt + byte_cnt);
    return byte_cnt;
}

// A byte index inside a character counts that character as passed: for "é", byte 1 gives 1.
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
    // Not limited to the text length, so _lv_txt_ins and _lv_txt_cut clamp the result.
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

/* Layout: measuring and line breaking. Every walk goes through the encoding pointers, and every width
 * through the font with the next letter, so that kerning applies. */

#define NO_BREAK_FOUND UINT32_MAX

// The letters must be fed in order with the same state. In "#ff0000 red#" the first mark, the
// parameter and the space are commands, "red" is drawn and the last mark ends the colour. In "##"
// only the second mark is drawn.
bool _lv_txt_is_cmd(lv_text_cmd_state_t *state, uint32_t c)
{
    bool ret = false;
    if (c == (uint32_t)LV_TXT_COLOR_CMD[0]) {
        if (*state == LV_TEXT_CMD_STATE_WAIT) {
            *state = LV_TEXT_CMD_STATE_PAR;
            ret = true;
        } else if (*state == LV_TEXT_CMD_STATE_PAR) {
            /* a second command character is an escaped, drawn one */
            *state = LV_TEXT_CMD_STATE_WAIT;
        } else if (*state == LV_TEXT_CMD_STATE_IN) {
            *state = LV_TEXT_CMD_STATE_WAIT;
            ret = true;
        }
    }
    /* The parameter runs up to the space after it. */
    if (*state == LV_TEXT_CMD_STATE_PAR) {
        if (c == ' ')
            *state = LV_TEXT_CMD_STATE_IN;
        ret = true;
    }
    return ret;
}

/*
 * Byte length of the next word of txt that fits into max_width: the letters up to (not including) a break
 * character or a line end; a break character alone is a word of its own. A word that does not fit gives 0,
 * unless force is set (the first word of a line), which cuts it at the first letter that does not fit.
 */
static uint32_t txt_get_next_word(const char *txt, const lv_font_t *font, lv_coord_t letter_space, lv_coord_t max_width,
                                  lv_text_flag_t flag, uint32_t *word_w_ptr, lv_text_cmd_state_t *cmd_state, bool force)
{
    if (txt == NULL || txt[0] == '\0')
        return 0;
    // Offsets of the current letter, the next one and the one after that. They advance together so
    // that each glyph is measured with its right neighbour.
    uint32_t i = 0, i_next = 0, i_next_next = 0;
    uint32_t break_index = NO_BREAK_FOUND;
    int32_t cur_w = 0;
    uint32_t word_len = 0;
    uint32_t letter = _lv_txt_encoded_next(txt, &i_next);
    uint32_t letter_next = 0;
    i_next_next = i_next;

    while (txt[i] != '\0') {
        letter_next = _lv_txt_encoded_next(txt, &i_next_next);
        word_len++;

        if ((flag & LV_TEXT_FLAG_RECOLOR) && _lv_txt_is_cmd(cmd_state, letter)) {
            i = i_next;
            i_next = i_next_next;
            letter = letter_next;
            continue;
        }

        int32_t letter_w = lv_font_get_glyph_width(font, letter, letter_next);
        cur_w += letter_w;
        if (letter_w > 0)
            cur_w += letter_space;

        // The letter space after the last letter does not count against the limit. Only the first
        // overflowing letter is recorded, and from then on the reported width stays as it is.
        if (break_index == NO_BREAK_FOUND && (cur_w - letter_space) > max_width)
            break_index = i;

        if (letter == '\n' || letter == '\r' || _lv_txt_is_break_char(letter)) {
            /* A break character at the start is the whole word (when it fits). */
            if (i == 0 && break_index == NO_BREAK_FOUND && word_w_ptr != NULL)
                *word_w_ptr = (uint32_t)cur_w;
            word_len--;
            break;
        }

        if (word_w_ptr != NULL && break_index == NO_BREAK_FOUND)
            *word_w_ptr = (uint32_t)cur_w;

        i = i_next;
        i_next = i_next_next;
        letter = letter_next;
    }

    if (break_index == NO_BREAK_FOUND) {
        // A break character on its own must give a length, or the caller would take it for a word
        // that does not fit.
        if (word_len == 0 || (letter == '\r' && letter_next == '\n'))
            i = i_next;
        return i;
    }
    if (force)
        return break_index;
    if (word_w_ptr != NULL)
        *word_w_ptr = 0;
    return 0;
}

// Adds words while width remains. With glyphs 10 wide, no letter space, the space as a break
// character and max_width 35, "ab cd" takes "ab" (15 left) and " " (5 left); "cd" does not fit, so
// the result is 3.
uint32_t _lv_txt_get_next_line(const char *txt, const lv_font_t *font, lv_coord_t letter_space, lv_coord_t max_width,
                               lv_text_flag_t flag)
{
    if (txt == NULL || txt[0] == '\0')
        return 0;
    if (font == NULL)
        return 0;

    /* Without wrapping a line ends only at a line end. */
    if (flag & (LV_TEXT_FLAG_EXPAND | LV_TEXT_FLAG_FIT)) {
        uint32_t i = 0;
        while (txt[i] != '\0') {
            uint32_t prev = i;
            uint32_t letter = _lv_txt_encoded_next(txt, &i);
            if (letter == '\n' || letter == '\r')
                return i;
            if (i == prev)
                break;
        }
        return i;
    }

    lv_text_cmd_state_t cmd_state = LV_TEXT_CMD_STATE_WAIT;
    uint32_t i = 0;
    int32_t remaining = max_width;
    while (txt[i] != '\0' && remaining > 0) {
        uint32_t word_w = 0;
        uint32_t advance =
            txt_get_next_word(&txt[i], font, letter_space, (lv_coord_t)remaining, flag, &word_w, &cmd_state, i == 0);
        remaining -= (int32_t)word_w;
        if (advance == 0) {
            // Not even the first letter fits. It is taken anyway, so that a caller adding up line
            // lengths keeps advancing.
            if (i == 0)
                _lv_txt_encoded_next(txt, &i);
            break;
        }
        i += advance;
        // A leading line end is a line of its own; going on would pull in the text after it.
        if (txt[0] == '\n' || txt[0] == '\r')
            break;
        if (txt[i] == '\n' || txt[i] == '\r') {
            i++;
            break;
        }
    }
    /* Always step at least one letter. */
    if (i == 0) {
        // Reached when max_width is 0 or negative, as the loop then never ran.
        uint32_t tmp = 0;
        _lv_txt_encoded_next(txt, &tmp);
        i = tmp;
    }
    return i;
}

lv_coord_t lv_txt_get_width(const char *txt, uint32_t length, const lv_font_t *font, lv_coord_t letter_space,
                            lv_text_flag_t flag)
{
    if (txt == NULL || font == NULL || txt[0] == '\0')
        return 0;
    uint32_t i = 0;
    int32_t width = 0;
    lv_text_cmd_state_t cmd_state = LV_TEXT_CMD_STATE_WAIT;
    while (i < length && txt[i] != '\0') {
        uint32_t letter, letter_next;
        uint32_t prev = i;
        letter = _lv_txt_encoded_next(txt, &i);
        uint32_t j = i;
        // The look-ahead can read the letter just past length, so the last letter is measured with
        // its real neighbour.
        letter_next = _lv_txt_encoded_next(txt, &j);
        if (i == prev)
            break;
        if ((flag & LV_TEXT_FLAG_RECOLOR) && _lv_txt_is_cmd(&cmd_state, letter))
            continue;
        int32_t char_width = lv_font_get_glyph_width(font, letter, letter_next);
        if (char_width > 0) {
            // A zero-width glyph gets no letter space either. Three letters 10 wide with space 2
            // add up to 36, and 34 is returned.
            width += char_width;
            width += letter_space;
        }
    }
    /* No space after the last letter (matters for centred text). */
    if (width > 0)
        width -= letter_space;
    if (width > LV_COORD_MAX)
        width = LV_COORD_MAX;
    return (lv_coord_t)width;
}

void lv_txt_get_size(lv_point_t *size_res, const char *text, const lv_font_t *font, lv_coord_t letter_space,
                     lv_coord_t line_space, lv_coord_t max_width, lv_text_flag_t flag)
{
    // A null text or font leaves 0 by 0, while an empty text is one line high.
    size_res->x = 0;
    size_res->y = 0;
    if (text == NULL || font == NULL)
        return;
    if (flag & LV_TEXT_FLAG_EXPAND)
        max_width = LV_COORD_MAX;

    int32_t letter_height = lv_font_get_line_height(font);
    int32_t w = 0, h = 0;
    uint32_t line_start = 0;
    while (text[line_start] != '\0') {
        uint32_t len = _lv_txt_get_next_line(&text[line_start], font, letter_space, max_width, flag);
        if (len == 0)
            break;
        // Stops before the height exceeds LV_COORD_MAX; the lines left over are not measured.
        if (h + letter_height + line_space > LV_COORD_MAX)
            break;
        h += letter_height + line_space;
        int32_t lw = lv_txt_get_width(&text[line_start], len, font, letter_space, flag);
        if (lw > w)
            w = lw;
        line_start += len;
    }
    /* A text ending in a line break has an empty last line. */
    if (line_start > 0 && (text[line_start - 1] == '\n' || text[line_start - 1] == '\r'))
        h += letter_height + line_space;
    // Each line added a line space, but none belongs below the last: two lines of 16 with space 4
    // give 20 + 20 - 4 = 36.
    if (h == 0)
        h = letter_height;
    else
        h -= line_space;
    size_res->x = (lv_coord_t)w;
    size_res->y = (lv_coord_t)h;
}
