/**
 * @file lv_label.cpp
 * Labels: text storage, measuring for the self size, the long modes and the letter geometry.
 */
#include "lv_label.h"

#include <stdio.h>
#include <string.h>
#include "../core/lv_disp.h"
#include "../misc/lv_anim.h"
#include "../misc/lv_mem.h"

// Keeps a label's text in a heap copy or as a pointer to the caller's string, and measures,
// scrolls, shortens or draws it. Changes to text, mode, style or size end in label_refr_text,
// which measures the text, has the self size refreshed, and starts or stops scroll animations or
// writes dots over the end of the text. Those dots sit in the text buffer itself while the hidden
// tail is saved aside, so code that edits or measures the full text calls label_revert_dots first.
// Drawing reads the offsets that the animations write. The letter queries break lines with the
// same flags as drawing, so that positions match the screen.
#define MY_CLASS &lv_label_class

/* Pause at the ends of a back-and-forth scroll. */
static constexpr uint32_t LABEL_SCROLL_DELAY = 300;

static void lv_label_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_label_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_label_event(const lv_obj_class_t *class_p, lv_event_t *e);

// Both default sizes are LV_SIZE_CONTENT, so a new label takes the size reported in the
// LV_EVENT_GET_SELF_SIZE branch of lv_label_event. instance_size has to be that of lv_label_t,
// because the handlers cast the object to it.
const lv_obj_class_t lv_label_class = {
    .base_class = &lv_obj_class,
    .constructor_cb = lv_label_constructor,
    .destructor_cb = lv_label_destructor,
    .user_data = NULL,
    .event_cb = lv_label_event,
    .width_def = LV_SIZE_CONTENT,
    .height_def = LV_SIZE_CONTENT,
    .editable = LV_OBJ_CLASS_EDITABLE_INHERIT,
    .group_def = LV_OBJ_CLASS_GROUP_DEF_INHERIT,
    .instance_size = sizeof(lv_label_t),
};

static void label_refr_text(lv_obj_t *obj);
static void label_revert_dots(lv_obj_t *obj);
static void label_dot_tmp_free(lv_obj_t *obj);

/* The text flags the label measures and draws with. */
static lv_text_flag_t label_text_flag(const lv_obj_t *obj)
{
    const lv_label_t *label = (const lv_label_t *)obj;
    lv_text_flag_t flag = LV_TEXT_FLAG_NONE;
    if (label->recolor)
        flag |= LV_TEXT_FLAG_RECOLOR;
    if (label->expand)
        flag |= LV_TEXT_FLAG_EXPAND;
    // With a content width that no layout overrides, the label is as wide as its longest line, so
    // lines need no breaking at the width.
    if (lv_obj_get_style_width(obj, LV_PART_MAIN) == LV_SIZE_CONTENT && !obj->w_layout)
        flag |= LV_TEXT_FLAG_FIT;
    return flag;
}

lv_obj_t *lv_label_create(lv_obj_t *parent)
{
    // Creation has two steps: the object is allocated here, then lv_obj_class_init_obj runs the
    // constructors. Null is returned when the allocation fails.
    lv_obj_t *obj = lv_obj_class_create_obj(MY_CLASS, parent);
    if (obj == NULL)
        return NULL;
    lv_obj_class_init_obj(obj);
    return obj;
}

/* Text setters */

void lv_label_set_text(lv_obj_t *obj, const char *text)
{
    lv_label_t *label = (lv_label_t *)obj;
    // Marks the area of the old text before anything changes; a shorter new text would otherwise
    // leave remains of the old one on screen.
    lv_obj_invalidate(obj);

    // Null and the label's own pointer both mean that the buffer was edited in place.
    // lv_label_ins_text and lv_label_cut_text use this path to finish their work.
    if (text == NULL || text == label->text) {
        /* Refresh with the current text: bring back what the dots hid first. */
        label_revert_dots(obj);
        if (label->text == NULL)
            return;
        // Fits an owned buffer to the current length, for example after a cut. A static text
        // belongs to the caller and must not be reallocated.
        if (!label->static_txt) {
            char *p = (char *)lv_mem_realloc(label->text, strlen(label->text) + 1);
            if (p == NULL)
                return;
            label->text = p;
        }
    } else {
        /* Copy first: text may point into the old buffer. */
        size_t len = strlen(text) + 1;
        char *copy = (char *)lv_mem_alloc(len);
        // When memory runs out the old text stays in place, still owned and still shown.
        if (copy == NULL)
            return;
        memcpy(copy, text, len);
        // The saved tail belongs to the text being replaced, so it is dropped and not put back.
        label_dot_tmp_free(obj);
        if (label->text && !label->static_txt)
            lv_mem_free(label->text);
        label->text = copy;
        // From here the label owns the buffer, and the next setter or the destructor frees it.
        label->static_txt = 0;
    }
    label_refr_text(obj);
}

void lv_label_set_text_fmt(lv_obj_t *obj, const char *fmt, ...)
{
    if (fmt == NULL)
        return;
    va_list args;
    va_start(args, fmt);
    va_list args2;
    // The first vsnprintf uses up args, so the second pass needs its own copy. Each return path
    // below ends args2.
    va_copy(args2, args);
    // This pass writes nothing and returns the length without the terminator: "%d%%" with 42 gives
    // 3, so 4 bytes are allocated below.
    int len = vsnprintf(NULL, 0, fmt, args);
    va_end(args);
    if (len < 0) {
        va_end(args2);
        return;
    }
    char *buf = (char *)lv_mem_alloc((size_t)len + 1);
    if (buf == NULL) {
        va_end(args2);
        return;
    }
    vsnprintf(buf, (size_t)len + 1, fmt, args2);
    va_end(args2);
    // lv_label_set_text makes its own copy, so the temporary buffer is freed right after. As
    // formatting is finished before the old text is released, an argument may be the label's
    // current text.
    lv_label_set_text(obj, buf);
    lv_mem_free(buf);
}

void lv_label_set_text_static(lv_obj_t *obj, const char *text)
{
    lv_label_t *label = (lv_label_t *)obj;
    // Null or the same pointer keeps the text and its ownership as they are and leads just to a
    // refresh.
    if (text != NULL && text != label->text) {
        label_dot_tmp_free(obj);
        if (label->text && !label->static_txt)
            lv_mem_free(label->text);
        // The pointer is kept without copying, so the string must stay valid as long as the label
        // shows it. The const is cast away, but static_txt keeps inserting, cutting and the dots
        // from writing to it.
        label->text = (char *)text;
        label->static_txt = 1;
    }
    label_refr_text(obj);
}

static void set_ofs_x_anim(void *obj, int32_t v)
{
    lv_label_t *label = (lv_label_t *)obj;
    // Runs at each animation step. The offset affects drawing alone, so a redraw is enough and the
    // text isn't measured again. The function's address, together with the object, also identifies
    // the animation in lv_anim_get and lv_anim_del.
    label->offset.x = (lv_coord_t)v;
    lv_obj_invalidate((lv_obj_t *)obj);
}

static void set_ofs_y_anim(void *obj, int32_t v)
{
    lv_label_t *label = (lv_label_t *)obj;
    label->offset.y = (lv_coord_t)v;
    lv_obj_invalidate((lv_obj_t *)obj);
}

void lv_label_set_long_mode(lv_obj_t *obj, lv_label_long_mode_t long_mode)
{
    lv_label_t *label = (lv_label_t *)obj;
    // Both scrolls are deleted before the refresh because start_scroll_anim carries over the phase
    // of a running one; this way the new mode begins at its start.
    lv_anim_del(obj, set_ofs_x_anim);
    lv_anim_del(obj, set_ofs_y_anim);
    label->offset.x = 0;
    label->offset.y = 0;
    // In these modes a line ends at its line breaks and not at the label's width, which lets the
    // text grow wider than the label and scroll or be clipped.
    label->expand = (long_mode == LV_LABEL_LONG_SCROLL || long_mode == LV_LABEL_LONG_SCROLL_CIRCULAR ||
                     long_mode == LV_LABEL_LONG_CLIP)
                        ? 1
                        : 0;
    // The full text has to be back before the mode changes, since label_refr_text can add dots but
    // doesn't remove them.
    label_revert_dots(obj);
    label->long_mode = long_mode;
    label_refr_text(obj);
}

void lv_label_set_recolor(lv_obj_t *obj, bool en)
{
    lv_label_t *label = (lv_label_t *)obj;
    if ((bool)label->recolor == en)
        return;
    label->recolor = en ? 1 : 0;
    // Colour commands take no width while recolor is on, so switching it changes the measured size
    // and a redraw alone would not do.
    label_refr_text(obj);
}

void lv_label_set_text_sel_start(lv_obj_t *obj, uint32_t index)
{
    ((lv_label_t *)obj)->sel_start = index;
    // A selection changes colours and not sizes, so a redraw is enough. draw_main sets the
    // selection colours once both ends are set.
    lv_obj_invalidate(obj);
}

void lv_label_set_text_sel_end(lv_obj_t *obj, uint32_t index)
{
    ((lv_label_t *)obj)->sel_end = index;
    lv_obj_invalidate(obj);
}

/* Getters */

char *lv_label_get_text(const lv_obj_t *obj)
{
    // This is the label's buffer and not a copy. While dots are shown it holds the shortened text,
    // and a later text change may free or move it.
    return ((const lv_label_t *)obj)->text;
}

lv_label_long_mode_t lv_label_get_long_mode(const lv_obj_t *obj)
{
    return ((const lv_label_t *)obj)->long_mode;
}

bool lv_label_get_recolor(const lv_obj_t *obj)
{
    return ((const lv_label_t *)obj)->recolor;
}

uint32_t lv_label_get_text_selection_start(const lv_obj_t *obj)
{
    // Equals LV_DRAW_LABEL_NO_TXT_SEL until a start has been set.
    return ((const lv_label_t *)obj)->sel_start;
}

uint32_t lv_label_get_text_selection_end(const lv_obj_t *obj)
{
    return ((const lv_label_t *)obj)->sel_end;
}

/* Text geometry shared by the letter queries: the font, spacing and width the lines break at. */
struct label_geom_t {
    const lv_font_t *font;
    lv_coord_t letter_space;
    lv_coord_t line_space;
    lv_coord_t letter_h;
    lv_coord_t max_w;
    lv_text_align_t align;
    lv_text_flag_t flag;
};

static label_geom_t label_geom(const lv_obj_t *obj)
{
    label_geom_t g;
    g.font = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
    g.letter_space = lv_obj_get_style_text_letter_space(obj, LV_PART_MAIN);
    g.line_space = lv_obj_get_style_text_line_space(obj, LV_PART_MAIN);
    // Without a font the line height is 0; the letter queries return before they get here in that
    // case.
    g.letter_h = g.font ? lv_font_get_line_height(g.font) : 0;
    g.max_w = lv_obj_get_content_width(obj);
    g.align = lv_obj_get_style_text_align(obj, LV_PART_MAIN);
    g.flag = label_text_flag(obj);
    return g;
}

/* x where a line of width line_w starts under the alignment. */
static lv_coord_t line_x_ofs(const label_geom_t &g, lv_coord_t line_w)
{
    // In a width of 100, a line of 40 starts at 30 when centred and at 60 when right aligned. A
    // line wider than the label gets a negative start.
    if (g.align == LV_TEXT_ALIGN_CENTER)
        return (lv_coord_t)(g.max_w / 2 - line_w / 2);
    if (g.align == LV_TEXT_ALIGN_RIGHT)
        return (lv_coord_t)(g.max_w - line_w);
    return 0;
}

/* Width of a line without its trailing line break. */
static lv_coord_t line_width(const char *line, uint32_t len, const label_geom_t &g)
{
    // The break characters would otherwise be measured as letters and shift centred or
    // right-aligned lines: "ab\n" counts as "ab".
    while (len > 0 && (line[len - 1] == '\n' || line[len - 1] == '\r'))
        len--;
    return lv_txt_get_width(line, len, g.font, g.letter_space, g.flag);
}

void lv_label_get_letter_pos(const lv_obj_t *obj, uint32_t char_id, lv_point_t *pos)
{
    const lv_label_t *label = (const lv_label_t *)obj;
    pos->x = 0;
    pos->y = 0;
    const char *txt = label->text;
    if (txt == NULL || (lv_obj_get_style_text_font(obj, LV_PART_MAIN) == NULL))
        return;
    label_geom_t g = label_geom(obj);
    // An empty text still has a place for a cursor: the left edge, the middle or the right edge,
    // depending on the alignment.
    if (txt[0] == '\0') {
        pos->x = line_x_ofs(g, 0);
        return;
    }

    // char_id counts letters while the line walk counts bytes, and the two differ once a letter
    // takes several bytes. An index past the end is clamped to the terminator, the position after
    // the last letter.
    uint32_t byte_id = _lv_txt_encoded_get_byte_id(txt, char_id);
    size_t txt_len = strlen(txt);
    if (byte_id > txt_len)
        byte_id = (uint32_t)txt_len;

    uint32_t line_start = 0;
    uint32_t new_line_start = 0;
    lv_coord_t y = 0;
    while (txt[new_line_start] != '\0') {
        uint32_t n = _lv_txt_get_next_line(&txt[line_start], g.font, g.letter_space, g.max_w, g.flag);
        if (n == 0)
            break;
        new_line_start += n;
        // A letter at a line's start belongs to that line: in "ab\ncd", byte 3 isn't below the
        // first line's end of 3, so the walk moves down one line. The second test keeps the end
        // position on the last line.
        if (byte_id < new_line_start || txt[new_line_start] == '\0')
            break;
        y = (lv_coord_t)(y + g.letter_h + g.line_space);
        line_start = new_line_start;
    }

    /* After a closing line break the position is at the start of the next, empty line. */
    if (byte_id > 0 && (txt[byte_id - 1] == '\n' || txt[byte_id - 1] == '\r') && txt[byte_id] == '\0') {
        // For "ab\n" and byte 3 the loop stopped on the first line. The position moves down one
        // line with an empty range, so x comes from the alignment alone.
        y = (lv_coord_t)(y + g.letter_h + g.line_space);
        line_start = byte_id;
        new_line_start = byte_id;
    }

    // Measures from the line's start up to the letter; the shift of the aligned line is added
    // afterwards.
    lv_coord_t x = lv_txt_get_width(&txt[line_start], byte_id - line_start, g.font, g.letter_space, g.flag);
    /* The measured width drops the last letter's space; the letter starts after it. */
    if (byte_id != line_start)
        x = (lv_coord_t)(x + g.letter_space);
    x = (lv_coord_t)(x + line_x_ofs(g, line_width(&txt[line_start], new_line_start - line_start, g)));
    pos->x = x;
    pos->y = y;
}

/* Find the line under y: its start and end byte indexes; false when y is below the last line. */
static bool find_line(const char *txt, const label_geom_t &g, lv_coord_t pos_y, uint32_t *start, uint32_t *end)
{
    uint32_t line_start = 0;
    uint32_t new_line_start = 0;
    lv_coord_t y = 0;
    while (txt[line_start] != '\0') {
        uint32_t n = _lv_txt_get_next_line(&txt[line_start], g.font, g.letter_space, g.max_w, g.flag);
        // A step of zero bytes would repeat forever, so the search ends here.
        if (n == 0)
            break;
        new_line_start += n;
        // The space between two lines counts to the lower one. With a line height of 16 and a
        // spacing of 4, y = 16 is on the first line and y = 17 on the second. A negative y gives
        // the first line.
        if (pos_y <= y + g.letter_h) {
            *start = line_start;
            *end = new_line_start;
            return true;
        }
        y = (lv_coord_t)(y + g.letter_h + g.line_space);
        line_start = new_line_start;
    }
    *start = line_start;
    *end = line_start;
    return false;
}

/*
 * Walk the letters of the line [start, end): the byte index (relative to start) of the letter whose box holds x,
 * or of the last letter before the line break / text end. *hit tells whether a letter box holds x.
 */
static uint32_t letter_in_line(const char *txt, uint32_t start, uint32_t end, const label_geom_t &g, lv_coord_t pos_x,
                               bool *hit)
{
    const char *line = &txt[start];
    uint32_t len = end - start;
    lv_coord_t x = line_x_ofs(g, line_width(line, len, g));
    *hit = false;
    // Left of an aligned line the answer is its first letter, without a hit.
    if (pos_x < x)
        return 0;
    lv_text_cmd_state_t cmd_state = LV_TEXT_CMD_STATE_WAIT;
    uint32_t i = 0;
    while (i < len) {
        // _lv_txt_encoded_next moves i past the letter, so its start is kept for the result.
        uint32_t i_act = i;
        uint32_t letter = _lv_txt_encoded_next(line, &i);
        // A click right of a line's end gives the index of the break itself, which puts a cursor
        // before the break and so still on this line.
        if (letter == '\n' || letter == '\r' || letter == 0)
            return i_act;
        // Characters of a colour command aren't drawn, so they add no width and can't be hit.
        // cmd_state carries the command from one letter to the next.
        if ((g.flag & LV_TEXT_FLAG_RECOLOR) && _lv_txt_is_cmd(&cmd_state, letter))
            continue;
        // Looks at the following letter without moving on, because a glyph's width may depend on
        // its neighbour through kerning.
        uint32_t letter_next = (i < len) ? _lv_txt_encoded_next(&line[i], NULL) : 0;
        lv_coord_t gw = (lv_coord_t)lv_font_get_glyph_width(g.font, letter, letter_next);
        // The space after a letter counts to the next letter: with glyphs of 8 and a spacing of 2,
        // x = 9 falls to the second one.
        if (pos_x < x + gw) {
            *hit = true;
            return i_act;
        }
        x = (lv_coord_t)(x + gw + g.letter_space);
        // On a wrapped line, i would already be the first letter of the line below, so the last
        // letter is returned to stay on this line.
        if (i >= len) {
            /* Past the last letter: a wrapped line ends before its break character's successor,
             * the last line ends after its last letter. */
            return txt[end] == '\0' ? i : i_act;
        }
    }
    return i;
}

uint32_t lv_label_get_letter_on(const lv_obj_t *obj, lv_point_t *pos_in)
{
    const lv_label_t *label = (const lv_label_t *)obj;
    const char *txt = label->text;
    if (txt == NULL || txt[0] == '\0' || (lv_obj_get_style_text_font(obj, LV_PART_MAIN) == NULL))
        return 0;
    label_geom_t g = label_geom(obj);
    uint32_t start, end;
    // Below the last line the result is the number of letters, the position after the text. That
    // also covers the empty line after a closing line break, matching lv_label_get_letter_pos.
    if (!find_line(txt, g, pos_in->y, &start, &end))
        return _lv_txt_get_encoded_length(txt);
    bool hit;
    uint32_t i = letter_in_line(txt, start, end, g, pos_in->x, &hit);
    // The walk works in bytes from the line's start; callers get a letter index counted from the
    // start of the text.
    return _lv_txt_encoded_get_char_id(txt, start + i);
}

bool lv_label_is_char_under_pos(const lv_obj_t *obj, lv_point_t *pos)
{
    const lv_label_t *label = (const lv_label_t *)obj;
    const char *txt = label->text;
    if (txt == NULL || txt[0] == '\0' || (lv_obj_get_style_text_font(obj, LV_PART_MAIN) == NULL))
        return false;
    label_geom_t g = label_geom(obj);
    uint32_t start, end;
    if (!find_line(txt, g, pos->y, &start, &end))
        return false;
    bool hit;
    // The index is ignored. A point beside an aligned line or behind its last letter gives false
    // here, although lv_label_get_letter_on returns a nearby letter for it.
    letter_in_line(txt, start, end, g, pos->x, &hit);
    return hit;
}

/* Editing */

void lv_label_ins_text(lv_obj_t *obj, uint32_t pos, const char *txt)
{
    lv_label_t *label = (lv_label_t *)obj;
    if (label->static_txt || txt == NULL || label->text == NULL)
        return;
    // Length and position must refer to the full text, so the hidden tail comes back before
    // anything is measured.
    label_revert_dots(obj);
    lv_obj_invalidate(obj);
    size_t old_len = strlen(label->text);
    size_t ins_len = strlen(txt);
    // The buffer may move, so txt must not point into the label's own text.
    char *p = (char *)lv_mem_realloc(label->text, old_len + ins_len + 1);
    if (p == NULL)
        return;
    label->text = p;
    uint32_t len = _lv_txt_get_encoded_length(label->text);
    // pos counts letters, not bytes. LV_LABEL_POS_LAST and positions past the end both append.
    if (pos == LV_LABEL_POS_LAST || pos > len)
        pos = len;
    _lv_txt_ins(label->text, pos, txt);
    lv_label_set_text(obj, NULL);
}

void lv_label_cut_text(lv_obj_t *obj, uint32_t pos, uint32_t cnt)
{
    lv_label_t *label = (lv_label_t *)obj;
    if (label->static_txt || label->text == NULL)
        return;
    label_revert_dots(obj);
    lv_obj_invalidate(obj);
    uint32_t len = _lv_txt_get_encoded_length(label->text);
    if (pos >= len)
        return;
    // Comparing with the remaining length avoids the overflow that pos + cnt could cause. With 5
    // letters, pos 3 and cnt 10, 2 letters are cut.
    if (cnt > len - pos)
        cnt = len - pos;
    _lv_txt_cut(label->text, pos, cnt);
    lv_label_set_text(obj, NULL);
}

/* Class */

static void lv_label_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_label_t *label = (lv_label_t *)obj;
    label->text = NULL;
    label->static_txt = 0;
    label->recolor = 0;
    // Must be set before lv_label_set_long_mode below, which calls label_revert_dots; this value
    // tells it that there is no saved tail.
    label->dot_end = LV_LABEL_DOT_END_INV;
    label->dot_tmp_alloc = 0;
    label->dot.tmp_ptr = NULL;
    label->long_mode = LV_LABEL_LONG_WRAP;
    label->expand = 0;
    label->offset.x = 0;
    label->offset.y = 0;
    label->hint.line_start = -1;
    label->hint.y = 0;
    label->hint.coord_y = 0;
    label->sel_start = LV_DRAW_LABEL_NO_TXT_SEL;
    label->sel_end = LV_DRAW_LABEL_NO_TXT_SEL;

    lv_obj_clear_flag(obj, LV_OBJ_FLAG_CLICKABLE);
    // The text is still null here, so the refresh inside returns early. The first measuring
    // happens when the default text is set.
    lv_label_set_long_mode(obj, LV_LABEL_LONG_WRAP);
    lv_label_set_text(obj, LV_LABEL_DEFAULT_TEXT);
}

static void lv_label_destructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_label_t *label = (lv_label_t *)obj;
    // The animations hold a pointer to this object, so they have to go before it does.
    lv_anim_del(obj, set_ofs_x_anim);
    lv_anim_del(obj, set_ofs_y_anim);
    label_dot_tmp_free(obj);
    // A static text stays with the caller.
    if (!label->static_txt)
        lv_mem_free(label->text);
    label->text = NULL;
}

static void draw_main(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    lv_label_t *label = (lv_label_t *)obj;
    const lv_area_t *clip_area = lv_event_get_clip_area(e);
    if (label->text == NULL || clip_area == NULL)
        return;

    lv_area_t txt_coords;
    lv_obj_get_content_coords(obj, &txt_coords);

    lv_draw_label_dsc_t dsc;
    lv_draw_label_dsc_init(&dsc);
    lv_obj_init_draw_label_dsc(obj, LV_PART_MAIN, &dsc);
    dsc.flag = label_text_flag(obj);
    dsc.ofs_x = label->offset.x;
    dsc.ofs_y = label->offset.y;
    dsc.sel_start = label->sel_start;
    dsc.sel_end = label->sel_end;
    if (dsc.sel_start != LV_DRAW_LABEL_NO_TXT_SEL && dsc.sel_end != LV_DRAW_LABEL_NO_TXT_SEL) {
        dsc.sel_color = lv_obj_get_style_text_color(obj, LV_PART_SELECTED);
        dsc.sel_bg_color = lv_obj_get_style_bg_color(obj, LV_PART_SELECTED);
    }

    // A scrolling text wider than the label scrolls from its start: centring or right alignment would
    // move it out of the label on the left.
    if ((label->long_mode == LV_LABEL_LONG_SCROLL || label->long_mode == LV_LABEL_LONG_SCROLL_CIRCULAR) &&
        dsc.font != NULL && (dsc.align == LV_TEXT_ALIGN_CENTER || dsc.align == LV_TEXT_ALIGN_RIGHT)) {
        lv_point_t size;
        lv_txt_get_size(&size, label->text, dsc.font, dsc.letter_space, dsc.line_space, LV_COORD_MAX, dsc.flag);
        if (size.x > lv_area_get_width(&txt_coords))
            dsc.align = LV_TEXT_ALIGN_LEFT;
    }

    // Text is clipped to the content area, so scrolled letters don't run over the padding. Nothing
    // is drawn when that area lies outside the region being redrawn.
    lv_area_t txt_clip;
    if (!_lv_area_intersect(&txt_clip, &txt_coords, clip_area))
        return;

    if (label->long_mode == LV_LABEL_LONG_WRAP) {
        // A wrapped text follows the object's own scroll position. The clip was computed before
        // this shift, so it stays in place while the text moves under it.
        lv_coord_t s = lv_obj_get_scroll_top(obj);
        lv_area_move(&txt_coords, 0, (lv_coord_t)-s);
        txt_coords.y2 = obj->coords.y2;
    }

    lv_draw_label(&txt_coords, &txt_clip, &dsc, label->text, &label->hint);

    if (label->long_mode == LV_LABEL_LONG_SCROLL_CIRCULAR) {
        /* The second copy follows the first after a gap of a few spaces. */
        lv_point_t size;
        lv_txt_get_size(&size, label->text, dsc.font, dsc.letter_space, dsc.line_space, LV_COORD_MAX, dsc.flag);
        if (size.x > lv_area_get_width(&txt_coords)) {
            // The gap must equal the one in label_refr_text. With a text of 200 and a gap of 12
            // the second copy starts at 212 and the scroll ends at -212, where that copy stands
            // exactly where the first began, so the restart isn't visible.
            lv_coord_t gap = (lv_coord_t)(lv_font_get_glyph_width(dsc.font, ' ', ' ') * LV_LABEL_WAIT_CHAR_COUNT);
            dsc.ofs_x = (lv_coord_t)(dsc.ofs_x + size.x + gap);
            dsc.ofs_y = label->offset.y;
            lv_draw_label(&txt_coords, &txt_clip, &dsc, label->text, &label->hint);
        }
        if (size.y > lv_area_get_height(&txt_coords)) {
            dsc.ofs_x = label->offset.x;
            // Vertically the gap is one line height, again the same distance as the animation's
            // end value.
            dsc.ofs_y = (lv_coord_t)(label->offset.y + size.y + lv_font_get_line_height(dsc.font));
            lv_draw_label(&txt_coords, &txt_clip, &dsc, label->text, &label->hint);
        }
    }
}

static void lv_label_event(const lv_obj_class_t *, lv_event_t *e)
{
    // Any other result means the base handler left the object unusable, for example deleted, so it
    // must not be touched afterwards.
    if (lv_obj_event_base(MY_CLASS, e) != LV_RES_OK)
        return;
    lv_event_code_t code = lv_event_get_code(e);
    lv_obj_t *obj = lv_event_get_target(e);
    lv_label_t *label = (lv_label_t *)obj;

    if (code == LV_EVENT_STYLE_CHANGED || code == LV_EVENT_SIZE_CHANGED) {
        // The place of the dots depends on size and font, so they are taken out and worked out
        // again from the full text.
        label_revert_dots(obj);
        label_refr_text(obj);
    } else if (code == LV_EVENT_REFR_EXT_DRAW_SIZE) {
        /* Glyphs may reach out of their advance box (italics): a quarter line of room. */
        const lv_font_t *font = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
        if (font)
            lv_event_set_ext_draw_size(e, (lv_coord_t)(lv_font_get_line_height(font) / 4));
    } else if (code == LV_EVENT_GET_SELF_SIZE) {
        lv_point_t *self = lv_event_get_self_size_info(e);
        if (self == NULL || label->text == NULL)
            return;
        const lv_font_t *font = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
        if (font == NULL)
            return;
        lv_coord_t letter_space = lv_obj_get_style_text_letter_space(obj, LV_PART_MAIN);
        lv_coord_t line_space = lv_obj_get_style_text_line_space(obj, LV_PART_MAIN);
        // Built without LV_TEXT_FLAG_FIT, unlike label_text_flag, because the width is what is
        // being measured here.
        lv_text_flag_t flag = LV_TEXT_FLAG_NONE;
        if (label->recolor)
            flag |= LV_TEXT_FLAG_RECOLOR;
        if (label->expand)
            flag |= LV_TEXT_FLAG_EXPAND;
        lv_coord_t w;
        // A content-sized label is measured without a width limit. Otherwise the text wraps at the
        // current width and its height follows from that.
        if (lv_obj_get_style_width(obj, LV_PART_MAIN) == LV_SIZE_CONTENT && !obj->w_layout)
            w = LV_COORD_MAX;
        else
            w = lv_obj_get_content_width(obj);
        lv_point_t size;
        lv_txt_get_size(&size, label->text, font, letter_space, line_space, w, flag);
        // The size is only raised, so a larger value set by an earlier handler remains.
        if (size.x > self->x)
            self->x = size.x;
        if (size.y > self->y)
            self->y = size.y;
    } else if (code == LV_EVENT_DRAW_MAIN) {
        draw_main(e);
    }
}

/* Long modes */

static void start_scroll_anim(lv_obj_t *obj, lv_anim_exec_xcb_t exec_cb, int32_t start, int32_t end, bool playback)
{
    uint32_t speed = lv_obj_get_style_anim_speed(obj, LV_PART_MAIN);
    // Without a style speed the scroll covers a third of the display's dpi in pixels per second:
    // 130 dpi gives 43.
    if (speed == 0)
        speed = (uint32_t)lv_disp_get_dpi(lv_obj_get_disp(obj)) / 3;
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, obj);
    lv_anim_set_exec_cb(&a, exec_cb);
    lv_anim_set_values(&a, start, end);
    lv_anim_set_repeat_count(&a, LV_ANIM_REPEAT_INFINITE);
    // The duration follows from the distance, so long and short texts move at the same pace: 100
    // pixels at 50 per second take 2000 ms.
    lv_anim_set_time(&a, lv_anim_speed_to_time(speed, start, end));
    if (playback) {
        lv_anim_set_playback_delay(&a, LABEL_SCROLL_DELAY);
        lv_anim_set_repeat_delay(&a, LABEL_SCROLL_DELAY);
        lv_anim_set_playback_time(&a, (uint32_t)a.time);
    }
    // The elapsed time has to be read before lv_anim_start, which replaces the running animation
    // of the same object and callback.
    lv_anim_t *cur = lv_anim_get(obj, exec_cb);
    int32_t act_time = cur ? cur->act_time : 0;
    lv_anim_start(&a);
    /* Keep the running scroll's phase when the text is refreshed. */
    lv_anim_t *now = lv_anim_get(obj, exec_cb);
    // A phase beyond the new duration, as after a change to a shorter text, is not carried over
    // and the scroll begins again.
    if (now && act_time > 0 && act_time < now->time) {
        now->act_time = act_time;
        now->early_apply = 0;
    }
}

static void label_refr_text(lv_obj_t *obj)
{
    lv_label_t *label = (lv_label_t *)obj;
    if (label->text == NULL)
        return;
    // The hint remembers a line position of the previous text, which no longer holds.
    label->hint.line_start = -1;

    lv_area_t txt_coords;
    lv_obj_get_content_coords(obj, &txt_coords);
    lv_coord_t max_w = lv_area_get_width(&txt_coords);
    const lv_font_t *font = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
    if (font == NULL)
        return;
    lv_coord_t line_space = lv_obj_get_style_text_line_space(obj, LV_PART_MAIN);
    lv_coord_t letter_space = lv_obj_get_style_text_letter_space(obj, LV_PART_MAIN);
    lv_text_flag_t flag = label_text_flag(obj);

    lv_point_t size;
    lv_txt_get_size(&size, label->text, font, letter_space, line_space, max_w, flag);
    // Has the self size asked for again through LV_EVENT_GET_SELF_SIZE, so a content-sized label
    // can adapt to the text.
    lv_obj_refresh_self_size(obj);

    if (label->long_mode == LV_LABEL_LONG_SCROLL) {
        bool hor = false;
        if (size.x > lv_area_get_width(&txt_coords)) {
            // The end is negative: a text of 160 in a width of 100 moves to -60, where its right
            // edge meets the label's. Right-to-left text starts from that end.
            int32_t end = lv_area_get_width(&txt_coords) - size.x;
            if (lv_obj_get_style_base_dir(obj, LV_PART_MAIN) == LV_BASE_DIR_RTL)
                start_scroll_anim(obj, set_ofs_x_anim, end, 0, true);
            else
                start_scroll_anim(obj, set_ofs_x_anim, 0, end, true);
            hor = true;
        } else {
            // The text fits now, so an earlier scroll is stopped and its offset cleared; otherwise
            // the text would stay shifted.
            lv_anim_del(obj, set_ofs_x_anim);
            label->offset.x = 0;
        }
        // One direction scrolls at a time, and the horizontal one goes first.
        if (size.y > lv_area_get_height(&txt_coords) && !hor) {
            start_scroll_anim(obj, set_ofs_y_anim, 0, lv_area_get_height(&txt_coords) - size.y - line_space, true);
        } else {
            lv_anim_del(obj, set_ofs_y_anim);
            label->offset.y = 0;
        }
    } else if (label->long_mode == LV_LABEL_LONG_SCROLL_CIRCULAR) {
        bool hor = false;
        if (size.x > lv_area_get_width(&txt_coords)) {
            int32_t gap = lv_font_get_glyph_width(font, ' ', ' ') * LV_LABEL_WAIT_CHAR_COUNT;
            start_scroll_anim(obj, set_ofs_x_anim, 0, -size.x - gap, false);
            hor = true;
        } else {
            lv_anim_del(obj, set_ofs_x_anim);
            label->offset.x = 0;
        }
        if (size.y > lv_area_get_height(&txt_coords) && !hor) {
            start_scroll_anim(obj, set_ofs_y_anim, 0, -size.y - lv_font_get_line_height(font), false);
        } else {
            lv_anim_del(obj, set_ofs_y_anim);
            label->offset.y = 0;
        }
    } else if (label->long_mode == LV_LABEL_LONG_DOT) {
        lv_coord_t letter_h = lv_font_get_line_height(font);
        size_t txt_len = strlen(label->text);
        if (size.y <= lv_area_get_height(&txt_coords) || size.y <= letter_h || label->static_txt ||
            _lv_txt_get_encoded_length(label->text) <= LV_LABEL_DOT_NUM) {
            /* Fits, is one line, has too few letters, or is the caller's (read-only) text: no dots. */
            label->dot_end = LV_LABEL_DOT_END_INV;
        } else {
            /* The dots go at the end of the last line that fits completely. */
            lv_point_t p;
            // Leaves room for the dots: at a width of 100, with three dots 4 wide and a spacing of
            // 1, the cut is looked for at x = 85.
            p.x = (lv_coord_t)(lv_area_get_width(&txt_coords) -
                               (lv_font_get_glyph_width(font, '.', '.') + letter_space) * LV_LABEL_DOT_NUM);
            p.y = lv_area_get_height(&txt_coords);
            lv_coord_t row = (lv_coord_t)(letter_h + line_space);
            // The check avoids a division by zero when a negative line spacing cancels the line
            // height.
            lv_coord_t over = row > 0 ? (lv_coord_t)(p.y % row) : 0;
            // With lines of 16 and a spacing of 4, a height of 57 leaves 17, enough for one more
            // line, and y becomes 56. A height of 50 leaves 10, and y becomes 36, the bottom of
            // the second line.
            if (over >= letter_h)
                p.y = (lv_coord_t)(p.y - over + letter_h);
            else
                p.y = (lv_coord_t)(p.y - over - line_space);
            uint32_t letter_id = lv_label_get_letter_on(obj, &p);
            uint32_t byte_id = _lv_txt_encoded_get_byte_id(label->text, letter_id);
            // The dots overwrite existing bytes and must not run past the buffer: with 10 bytes
            // and three dots, a cut at 9 moves back to 7. Stepping by whole letters keeps a
            // multi-byte letter from being split.
            while (byte_id + LV_LABEL_DOT_NUM > txt_len && byte_id > 0) {
                _lv_txt_encoded_prev(label->text, &byte_id);
                letter_id--;
            }
            /* Keep the rest of the text to put it back when the size or text changes. */
            size_t rest = txt_len - byte_id;
            bool saved = false;
            // A short tail is stored inside the label and a longer one on the heap; dot_tmp_alloc
            // records which. The strict comparison leaves room for the terminator.
            if (rest < sizeof(label->dot.tmp)) {
                memcpy(label->dot.tmp, &label->text[byte_id], rest + 1);
                label->dot_tmp_alloc = 0;
                saved = true;
            } else {
                char *tmp = (char *)lv_mem_alloc(rest + 1);
                if (tmp) {
                    memcpy(tmp, &label->text[byte_id], rest + 1);
                    label->dot.tmp_ptr = tmp;
                    label->dot_tmp_alloc = 1;
                    saved = true;
                }
            }
            // Without a saved tail the text stays whole, since writing the dots would lose its end
            // for good.
            if (saved) {
                for (uint32_t i = 0; i < LV_LABEL_DOT_NUM; i++)
                    label->text[byte_id + i] = '.';
                label->text[byte_id + LV_LABEL_DOT_NUM] = '\0';
                // Stored as a letter index, just behind the dots, from which label_revert_dots
                // finds the cut again.
                label->dot_end = letter_id + LV_LABEL_DOT_NUM;
            }
        }
    }
    lv_obj_invalidate(obj);
}

static void label_revert_dots(lv_obj_t *obj)
{
    lv_label_t *label = (lv_label_t *)obj;
    if (label->dot_end == LV_LABEL_DOT_END_INV || label->text == NULL)
        return;
    uint32_t letter_i = label->dot_end - LV_LABEL_DOT_NUM;
    // The letters before the dots are unchanged, so counting them leads to the same byte where the
    // text was cut. The saved tail ends exactly where the full text did and so fits the buffer.
    uint32_t byte_i = _lv_txt_encoded_get_byte_id(label->text, letter_i);
    const char *saved = label->dot_tmp_alloc ? label->dot.tmp_ptr : label->dot.tmp;
    if (saved)
        strcpy(&label->text[byte_i], saved);
    label_dot_tmp_free(obj);
}

static void label_dot_tmp_free(lv_obj_t *obj)
{
    lv_label_t *label = (lv_label_t *)obj;
    if (label->dot_tmp_alloc && label->dot.tmp_ptr)
        lv_mem_free(label->dot.tmp_ptr);
    label->dot_tmp_alloc = 0;
    label->dot.tmp_ptr = NULL;
    // Marks the text as free of dots without restoring anything, so label_revert_dots copies the
    // tail back before it calls this.
    label->dot_end = LV_LABEL_DOT_END_INV;
}
