/**
 * @file lv_textarea.cpp
 * Text areas: editing at the cursor, the cursor's area and blinking, password hiding and click placement.
 */
#include "lv_textarea.h"

#include <string.h>
#include "../core/lv_group.h"
#include "../core/lv_indev.h"
#include "../draw/lv_draw.h"
#include "../misc/lv_anim.h"
#include "../misc/lv_mem.h"
#include "../misc/lv_txt.h"

// A text area whose text is shown by a child label, while the text area itself keeps the cursor,
// the filters and, in password mode, the real text. Keys and the add functions pass through the
// acceptance checks to insert_at_cursor, which sends LV_EVENT_INSERT, changes the label and moves
// the cursor. Moving the cursor scrolls it into view, restarts its blinking and recalculates its
// area, which the draw events then use. In password mode the label holds bullets and pwd_tmp the
// real characters, and both must have equal character counts because one cursor position indexes
// both. The file-wide ta_insert_replace carries a handler's answer back to the function that sent
// the insert event.
#define MY_CLASS &lv_textarea_class

static void lv_textarea_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_textarea_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_textarea_event(const lv_obj_class_t *class_p, lv_event_t *e);

// The core allocates instance_size bytes for each object. The casts from lv_obj_t to lv_textarea_t
// rely on this size and on obj being the first member of the struct. The group default puts new
// text areas into the default group, so keys can reach them without extra setup.
const lv_obj_class_t lv_textarea_class = {
    .base_class = &lv_obj_class,
    .constructor_cb = lv_textarea_constructor,
    .destructor_cb = lv_textarea_destructor,
    .user_data = NULL,
    .event_cb = lv_textarea_event,
    .width_def = LV_DPI_DEF * 2,
    .height_def = LV_DPI_DEF,
    .editable = LV_OBJ_CLASS_EDITABLE_TRUE,
    .group_def = LV_OBJ_CLASS_GROUP_DEF_TRUE,
    .instance_size = sizeof(lv_textarea_t),
};

/* The replacement an LV_EVENT_INSERT handler set for the text being inserted. */
static const char *ta_insert_replace = NULL;

static void refr_cursor_area(lv_obj_t *obj);
static void start_cursor_blink(lv_obj_t *obj);
static void pwd_char_hider(lv_obj_t *obj);
static bool char_is_accepted(lv_obj_t *obj, uint32_t c);

lv_obj_t *lv_textarea_create(lv_obj_t *parent)
{
    lv_obj_t *obj = lv_obj_class_create_obj(MY_CLASS, parent);
    if (obj == NULL)
        return NULL;
    // Initialising runs the constructor, which creates the label, so the label can only be tested
    // after this call.
    lv_obj_class_init_obj(obj);
    /* Every function of the text area works on its label: without one there is no text area. */
    if (((lv_textarea_t *)obj)->label == NULL) {
        lv_obj_del(obj);
        return NULL;
    }
    return obj;
}

/* Password mode: the last typed character is shown for a while, then hidden too. */
static void pwd_show_anim_exec(void *, int32_t) {}

// The exec callback does nothing: the animation is used as a one-shot timer, and the hiding
// happens here when it ends. The empty callback still matters as the key by which lv_anim_del
// finds this animation.
static void pwd_show_anim_ready(lv_anim_t *a)
{
    pwd_char_hider((lv_obj_t *)a->var);
}

static void schedule_pwd_hide(lv_obj_t *obj)
{
    lv_textarea_t *ta = (lv_textarea_t *)obj;
    // With no show time the characters are hidden at once and no animation is started.
    if (ta->pwd_show_time == 0) {
        pwd_char_hider(obj);
        return;
    }
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, obj);
    lv_anim_set_exec_cb(&a, pwd_show_anim_exec);
    lv_anim_set_time(&a, ta->pwd_show_time);
    lv_anim_set_values(&a, 0, 1);
    lv_anim_set_path_cb(&a, lv_anim_path_step);
    lv_anim_set_ready_cb(&a, pwd_show_anim_ready);
    // Starting an animation with the same variable and exec callback replaces the running one, so
    // each typed character restarts the full show time.
    lv_anim_start(&a);
}

/* Insert txt (one or more characters) at the cursor after the checks; advances the cursor by its length. */
static void insert_at_cursor(lv_obj_t *obj, const char *txt)
{
    lv_textarea_t *ta = (lv_textarea_t *)obj;

    // Clear what an earlier call may have left, so that only a replacement set during this event
    // counts.
    ta_insert_replace = NULL;
    // A result other than LV_RES_OK means the object was deleted by a handler, so nothing of it
    // may be touched after this.
    if (lv_event_send(obj, LV_EVENT_INSERT, (void *)txt) != LV_RES_OK)
        return;
    if (ta_insert_replace) {
        // An empty replacement means that the handler refuses the insertion: text, cursor and
        // selection stay as they are and no LV_EVENT_VALUE_CHANGED is sent.
        if (ta_insert_replace[0] == '\0') {
            ta_insert_replace = NULL;
            return;
        }
        txt = ta_insert_replace;
    }

    // Hide the previously typed character first, so that only the newest stays readable. With the
    // label at "*b", typing c gives "**" here and "**c" after the insertion.
    if (ta->pwd_mode)
        pwd_char_hider(obj);

    // Counted in characters and after the replacement was chosen: if a handler turns "x" into
    // "ab", the cursor must advance by 2.
    uint32_t ins_chars = _lv_txt_get_encoded_length(txt);
    lv_label_ins_text(ta->label, ta->cursor.pos, txt);
    lv_textarea_clear_selection(obj);

    // The real text gets the same insertion at the same character position as the label. The
    // buffer needs the old bytes, the new bytes and the terminator: 3 old bytes and 1 new one take
    // 5.
    if (ta->pwd_mode) {
        size_t old = ta->pwd_tmp ? strlen(ta->pwd_tmp) : 0;
        char *p = (char *)lv_mem_realloc(ta->pwd_tmp, old + strlen(txt) + 1);
        if (p) {
            // A first allocation has undefined content, and _lv_txt_ins needs a terminated string
            // to insert into.
            if (old == 0)
                p[0] = '\0';
            ta->pwd_tmp = p;
            _lv_txt_ins(ta->pwd_tmp, ta->cursor.pos, txt);
        }
        schedule_pwd_hide(obj);
    }
    ta_insert_replace = NULL;

    // The cursor may move only after the label has grown, because lv_textarea_set_cursor_pos
    // clamps to the label's current length. The change event comes last, so its handlers see the
    // new text and the new cursor together.
    lv_textarea_set_cursor_pos(obj, (int32_t)(ta->cursor.pos + ins_chars));
    lv_event_send(obj, LV_EVENT_VALUE_CHANGED, NULL);
}

// Unpacks the character, checks it and hands it to insert_at_cursor. A rejected character is
// dropped silently, before any event is sent.
void lv_textarea_add_char(lv_obj_t *obj, uint32_t c)
{
    lv_textarea_t *ta = (lv_textarea_t *)obj;
    if (ta->one_line && (c == '\n' || c == '\r'))
        return;

    /* The packed bytes of one character, zero-terminated. */
    char letter_buf[8];
    // Four bytes are filled at most, so the zeroed rest ends the string. For example 0xA9C3
    // unpacks to C3 A9 00 00, the UTF-8 form of U+00E9.
    lv_memset_00(letter_buf, sizeof(letter_buf));
    for (int i = 0; i < 4; i++)
        letter_buf[i] = (char)((c >> (8 * i)) & 0xFF);
    if (letter_buf[0] == '\0')
        return;
    // The filter compares Unicode code points, not packed bytes, so the character is decoded again
    // before the check.
    uint32_t c_uni = _lv_txt_encoded_next(letter_buf, NULL);
    if (!char_is_accepted(obj, c_uni))
        return;
    insert_at_cursor(obj, letter_buf);
}

void lv_textarea_add_text(lv_obj_t *obj, const char *txt)
{
    lv_textarea_t *ta = (lv_textarea_t *)obj;
    if (txt == NULL || txt[0] == '\0')
        return;
    // Going character by character lets the allowed ones through and drops the rest: with a limit
    // of 5 and 3 characters present, adding "abc" inserts "ab". Each accepted character sends its
    // own insert and change events. Without limit or filter the whole text is inserted with one
    // pair of events.
    if (ta->accepted_chars || ta->max_length) {
        /* Every character is checked on its own. */
        uint32_t i = 0;
        while (txt[i] != '\0') {
            uint32_t c = _lv_txt_encoded_next(txt, &i);
            lv_textarea_add_char(obj, _lv_txt_unicode_to_encoded(c));
        }
        return;
    }
    insert_at_cursor(obj, txt);
}

void lv_textarea_del_char(lv_obj_t *obj)
{
    lv_textarea_t *ta = (lv_textarea_t *)obj;
    uint32_t cur_pos = ta->cursor.pos;
    if (cur_pos == 0)
        return;

    // The handler receives the backspace code as a one-character string, which lets it tell a
    // deletion from an insertion.
    char del_buf[2] = {LV_KEY_BACKSPACE, '\0'};
    ta_insert_replace = NULL;
    if (lv_event_send(obj, LV_EVENT_INSERT, del_buf) != LV_RES_OK)
        return;
    // There is nothing to insert in place of a deletion, so any replacement, empty or not, cancels
    // it.
    if (ta_insert_replace) {
        ta_insert_replace = NULL;
        return;
    }

    // The character left of the cursor has index cur_pos - 1. In password mode the same index is
    // cut from the real text, which keeps it in step with the bullets.
    lv_label_cut_text(ta->label, cur_pos - 1, 1);
    if (ta->pwd_mode && ta->pwd_tmp) {
        _lv_txt_cut(ta->pwd_tmp, cur_pos - 1, 1);
        // Shrinking the buffer only saves memory; if it fails, the old and larger buffer stays in
        // use.
        char *p = (char *)lv_mem_realloc(ta->pwd_tmp, strlen(ta->pwd_tmp) + 1);
        if (p)
            ta->pwd_tmp = p;
    }
    lv_textarea_set_cursor_pos(obj, (int32_t)(cur_pos - 1));
    lv_event_send(obj, LV_EVENT_VALUE_CHANGED, NULL);
}

// Steps over the character and then deletes it backwards. In "abc" with the cursor at 1, it moves
// to 2, deletes "b" and ends at 1 again. At the end of the text the position is clamped and does
// not change, so nothing is deleted.
void lv_textarea_del_char_forward(lv_obj_t *obj)
{
    uint32_t cp = lv_textarea_get_cursor_pos(obj);
    lv_textarea_set_cursor_pos(obj, (int32_t)(cp + 1));
    if (cp != lv_textarea_get_cursor_pos(obj))
        lv_textarea_del_char(obj);
}

/* Setters */

void lv_textarea_set_text(lv_obj_t *obj, const char *txt)
{
    lv_textarea_t *ta = (lv_textarea_t *)obj;
    if (txt == NULL)
        return;
    lv_textarea_clear_selection(obj);

    if (ta->accepted_chars || ta->max_length) {
        /* Filtered: start empty and add what passes; the password copy is built the same way. */
        lv_label_set_text(ta->label, "");
        if (ta->pwd_mode && ta->pwd_tmp)
            ta->pwd_tmp[0] = '\0';
        // The label is already empty, so this puts the cursor at 0 and the characters are added in
        // order from there.
        lv_textarea_set_cursor_pos(obj, LV_TEXTAREA_CURSOR_LAST);
        uint32_t i = 0;
        while (txt[i] != '\0') {
            uint32_t c = _lv_txt_encoded_next(txt, &i);
            lv_textarea_add_char(obj, _lv_txt_unicode_to_encoded(c));
        }
    } else {
        lv_label_set_text(ta->label, txt);
        if (ta->pwd_mode) {
            size_t len = strlen(txt) + 1;
            char *p = (char *)lv_mem_realloc(ta->pwd_tmp, len);
            if (p) {
                memcpy(p, txt, len);
                ta->pwd_tmp = p;
            }
            // The whole new text stays readable for the show time before bullets replace it, just
            // like a typed character.
            schedule_pwd_hide(obj);
        }
        lv_textarea_set_cursor_pos(obj, LV_TEXTAREA_CURSOR_LAST);
    }
    lv_obj_invalidate(obj);
    lv_event_send(obj, LV_EVENT_VALUE_CHANGED, NULL);
}

// Null and an empty text both remove the placeholder. If no memory is available, the previous
// placeholder is kept.
void lv_textarea_set_placeholder_text(lv_obj_t *obj, const char *txt)
{
    lv_textarea_t *ta = (lv_textarea_t *)obj;
    if (txt == NULL)
        txt = "";
    size_t len = strlen(txt);
    if (len == 0) {
        lv_mem_free(ta->placeholder_txt);
        ta->placeholder_txt = NULL;
    } else {
        char *p = (char *)lv_mem_realloc(ta->placeholder_txt, len + 1);
        if (p == NULL)
            return;
        memcpy(p, txt, len + 1);
        ta->placeholder_txt = p;
    }
    lv_obj_invalidate(obj);
}

// The central cursor function: insertion, deletion, keys and clicks all end here. It clamps the
// position to the text, scrolls, stores the column for moving up and down, and refreshes blinking
// and area.
void lv_textarea_set_cursor_pos(lv_obj_t *obj, int32_t pos)
{
    lv_textarea_t *ta = (lv_textarea_t *)obj;
    uint32_t len = _lv_txt_get_encoded_length(lv_label_get_text(ta->label));
    // Negative positions count back from the end: with 5 characters, -1 gives 4 and -9 is raised
    // to 0.
    if (pos < 0)
        pos = (int32_t)len + pos;
    if (pos < 0)
        pos = 0;
    if (pos > (int32_t)len || pos == LV_TEXTAREA_CURSOR_LAST)
        pos = (int32_t)len;
    ta->cursor.pos = (uint32_t)pos;

    /* Scroll the cursor into view. */
    lv_obj_update_layout(obj);
    const lv_font_t *font = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
    lv_coord_t font_h = font ? lv_font_get_line_height(font) : 0;
    lv_point_t cur;
    lv_label_get_letter_pos(ta->label, (uint32_t)pos, &cur);
    lv_coord_t h = lv_obj_get_content_height(obj);
    lv_coord_t w = lv_obj_get_content_width(obj);
    // Scroll only as far as needed. With a content height of 40, a line height of 16 and the
    // cursor at y 60, 76 exceeds 40, so the view scrolls to 36 and the line ends exactly at its
    // bottom edge.
    if (cur.y < lv_obj_get_scroll_top(obj))
        lv_obj_scroll_to_y(obj, cur.y, LV_ANIM_ON);
    else if (cur.y + font_h - lv_obj_get_scroll_top(obj) > h)
        lv_obj_scroll_to_y(obj, (lv_coord_t)(cur.y - h + font_h), LV_ANIM_ON);
    // Horizontally the line height serves as an estimate of the room the cursor needs.
    if (cur.x < lv_obj_get_scroll_left(obj))
        lv_obj_scroll_to_x(obj, cur.x, LV_ANIM_ON);
    else if (cur.x + font_h - lv_obj_get_scroll_left(obj) > w)
        lv_obj_scroll_to_x(obj, (lv_coord_t)(cur.x - w + font_h), LV_ANIM_ON);

    // Every ordinary move sets a new column; lv_textarea_cursor_up and lv_textarea_cursor_down put
    // the old one back afterwards.
    ta->cursor.valid_x = cur.x;
    start_cursor_blink(obj);
    refr_cursor_area(obj);
}

void lv_textarea_set_cursor_click_pos(lv_obj_t *obj, bool en)
{
    ((lv_textarea_t *)obj)->cursor.click_pos = en ? 1 : 0;
}

void lv_textarea_set_password_mode(lv_obj_t *obj, bool en)
{
    lv_textarea_t *ta = (lv_textarea_t *)obj;
    if ((bool)ta->pwd_mode == en)
        return;
    if (en) {
        /* Keep the real text and show bullets. */
        const char *txt = lv_label_get_text(ta->label);
        size_t len = strlen(txt) + 1;
        // The copy is made before anything changes, so without memory the text area simply stays
        // in normal mode.
        char *p = (char *)lv_mem_alloc(len);
        if (p == NULL)
            return;
        memcpy(p, txt, len);
        lv_mem_free(ta->pwd_tmp);
        ta->pwd_tmp = p;
        // pwd_char_hider does nothing while the mode is off, so the flag must be set before the
        // call. The real text must be saved by then too, as the label loses it there.
        ta->pwd_mode = 1;
        pwd_char_hider(obj);
        lv_textarea_clear_selection(obj);
    } else {
        // Stop the pending hide first; leaving the mode puts the real text back into the label,
        // which makes its own copy, so pwd_tmp can be freed afterwards. The cursor position stays
        // valid because both texts have the same number of characters.
        lv_anim_del(obj, pwd_show_anim_exec);
        ta->pwd_mode = 0;
        lv_textarea_clear_selection(obj);
        if (ta->pwd_tmp)
            lv_label_set_text(ta->label, ta->pwd_tmp);
        lv_mem_free(ta->pwd_tmp);
        ta->pwd_tmp = NULL;
    }
    // The position is unchanged, but bullets and real characters can differ in width.
    refr_cursor_area(obj);
}

void lv_textarea_set_one_line(lv_obj_t *obj, bool en)
{
    lv_textarea_t *ta = (lv_textarea_t *)obj;
    if ((bool)ta->one_line == en)
        return;
    ta->one_line = en ? 1 : 0;
    // In one-line mode the label grows with its text instead of wrapping, and the text area
    // scrolls it sideways. The minimum width keeps a short text as wide as the content area, so
    // alignment still has room to work.
    lv_obj_set_width(ta->label, en ? LV_SIZE_CONTENT : LV_PCT(100));
    lv_obj_set_style_min_width(ta->label, en ? LV_PCT(100) : 0, 0);
    if (en)
        lv_obj_set_height(obj, LV_SIZE_CONTENT);
    else
        lv_obj_remove_local_style_prop(obj, LV_STYLE_HEIGHT, LV_PART_MAIN);
    lv_obj_scroll_to(obj, 0, 0, LV_ANIM_OFF);
}

// Only the pointer is stored, so the list must stay alive while it is set. Text already present is
// not checked again.
void lv_textarea_set_accepted_chars(lv_obj_t *obj, const char *list)
{
    ((lv_textarea_t *)obj)->accepted_chars = list;
}

// The limit applies to later insertions; a longer text already present is not shortened.
void lv_textarea_set_max_length(lv_obj_t *obj, uint32_t num)
{
    ((lv_textarea_t *)obj)->max_length = num;
}

// Meant to be called from an LV_EVENT_INSERT handler, since the pointer is cleared before that
// event is sent. The text is not copied and must stay valid until the insertion is done. The
// acceptance checks ran before the event, so the replacement is inserted as given.
void lv_textarea_set_insert_replace(lv_obj_t *, const char *txt)
{
    ta_insert_replace = txt;
}

void lv_textarea_set_text_selection(lv_obj_t *obj, bool en)
{
    lv_textarea_t *ta = (lv_textarea_t *)obj;
    ta->text_sel_en = en ? 1 : 0;
    if (!en)
        lv_textarea_clear_selection(obj);
}

void lv_textarea_set_password_show_time(lv_obj_t *obj, uint16_t time)
{
    ((lv_textarea_t *)obj)->pwd_show_time = time;
}

// The label inherits the alignment from the text area, and it needs the full width for the
// alignment to show. The characters move, so the cursor's area is recalculated.
void lv_textarea_set_align(lv_obj_t *obj, lv_text_align_t align)
{
    lv_obj_set_style_text_align(obj, align, 0);
    lv_textarea_t *ta = (lv_textarea_t *)obj;
    lv_obj_set_width(ta->label, LV_PCT(100));
    refr_cursor_area(obj);
}

/* Getters */

const char *lv_textarea_get_text(const lv_obj_t *obj)
{
    const lv_textarea_t *ta = (const lv_textarea_t *)obj;
    if (ta->pwd_mode)
        return ta->pwd_tmp ? ta->pwd_tmp : "";
    return lv_label_get_text(ta->label);
}

const char *lv_textarea_get_placeholder_text(lv_obj_t *obj)
{
    lv_textarea_t *ta = (lv_textarea_t *)obj;
    return ta->placeholder_txt ? ta->placeholder_txt : "";
}

lv_obj_t *lv_textarea_get_label(const lv_obj_t *obj)
{
    return ((const lv_textarea_t *)obj)->label;
}

uint32_t lv_textarea_get_cursor_pos(const lv_obj_t *obj)
{
    return ((const lv_textarea_t *)obj)->cursor.pos;
}

bool lv_textarea_get_cursor_click_pos(lv_obj_t *obj)
{
    return ((lv_textarea_t *)obj)->cursor.click_pos;
}

bool lv_textarea_get_password_mode(const lv_obj_t *obj)
{
    return ((const lv_textarea_t *)obj)->pwd_mode;
}

bool lv_textarea_get_one_line(const lv_obj_t *obj)
{
    return ((const lv_textarea_t *)obj)->one_line;
}

const char *lv_textarea_get_accepted_chars(lv_obj_t *obj)
{
    return ((lv_textarea_t *)obj)->accepted_chars;
}

uint32_t lv_textarea_get_max_length(lv_obj_t *obj)
{
    return ((lv_textarea_t *)obj)->max_length;
}

// The selection is stored in the label. Both ends must be set and differ; equal ends count as no
// selection.
bool lv_textarea_text_is_selected(const lv_obj_t *obj)
{
    const lv_textarea_t *ta = (const lv_textarea_t *)obj;
    uint32_t s = lv_label_get_text_selection_start(ta->label);
    uint32_t e = lv_label_get_text_selection_end(ta->label);
    return s != LV_DRAW_LABEL_NO_TXT_SEL && e != LV_DRAW_LABEL_NO_TXT_SEL && s != e;
}

bool lv_textarea_get_text_selection(lv_obj_t *obj)
{
    return ((lv_textarea_t *)obj)->text_sel_en;
}

uint16_t lv_textarea_get_password_show_time(lv_obj_t *obj)
{
    return ((lv_textarea_t *)obj)->pwd_show_time;
}

void lv_textarea_clear_selection(lv_obj_t *obj)
{
    lv_textarea_t *ta = (lv_textarea_t *)obj;
    // The label is null while the constructor is creating it, and stays null if that fails.
    if (ta->label == NULL)
        return;
    if (lv_label_get_text_selection_start(ta->label) != LV_DRAW_LABEL_NO_TXT_SEL ||
        lv_label_get_text_selection_end(ta->label) != LV_DRAW_LABEL_NO_TXT_SEL) {
        lv_label_set_text_sel_start(ta->label, LV_DRAW_LABEL_NO_TXT_SEL);
        lv_label_set_text_sel_end(ta->label, LV_DRAW_LABEL_NO_TXT_SEL);
    }
}

void lv_textarea_cursor_right(lv_obj_t *obj)
{
    // At the end of the text the new position is clamped back, so no check is needed here.
    lv_textarea_set_cursor_pos(obj, (int32_t)(lv_textarea_get_cursor_pos(obj) + 1));
}

void lv_textarea_cursor_left(lv_obj_t *obj)
{
    uint32_t cp = lv_textarea_get_cursor_pos(obj);
    // Without this check position 0 would give -1, which lv_textarea_set_cursor_pos counts from
    // the end, and the cursor would jump there.
    if (cp > 0)
        lv_textarea_set_cursor_pos(obj, (int32_t)(cp - 1));
}

void lv_textarea_cursor_down(lv_obj_t *obj)
{
    lv_textarea_t *ta = (lv_textarea_t *)obj;
    lv_point_t pos;
    lv_label_get_letter_pos(ta->label, ta->cursor.pos, &pos);
    const lv_font_t *font = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
    lv_coord_t font_h = font ? lv_font_get_line_height(font) : 0;
    lv_coord_t line_space = lv_obj_get_style_text_line_space(obj, LV_PART_MAIN);
    // The extra pixel puts the point just inside the next line. With a line height of 16 and a
    // spacing of 2, a cursor at y 0 looks at y 19, while the next line starts at 18.
    pos.y = (lv_coord_t)(pos.y + font_h + line_space + 1);
    pos.x = ta->cursor.valid_x;
    // On the last line the point falls below the label, and the cursor stays where it is.
    if (pos.y < lv_obj_get_height(ta->label)) {
        uint32_t new_pos = lv_label_get_letter_on(ta->label, &pos);
        // Setting the position overwrites valid_x with the new character's x. Restoring it lets
        // the cursor pass through a short line and return to its old column: from x 80 through a
        // line ending at 30, the next long line is entered near 80 again.
        lv_coord_t keep_x = ta->cursor.valid_x;
        lv_textarea_set_cursor_pos(obj, (int32_t)new_pos);
        ta->cursor.valid_x = keep_x;
    }
}

void lv_textarea_cursor_up(lv_obj_t *obj)
{
    lv_textarea_t *ta = (lv_textarea_t *)obj;
    lv_point_t pos;
    lv_label_get_letter_pos(ta->label, ta->cursor.pos, &pos);
    const lv_font_t *font = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
    lv_coord_t font_h = font ? lv_font_get_line_height(font) : 0;
    lv_coord_t line_space = lv_obj_get_style_text_line_space(obj, LV_PART_MAIN);
    if (pos.y <= 0)
        return;
    // The mirror of moving down: from y 18 with a line height of 16 and a spacing of 2 the point
    // is at y 1, inside the line above. The clamp below keeps it from leaving the label at the
    // top.
    pos.y = (lv_coord_t)(pos.y - font_h - line_space + 1);
    if (pos.y < 0)
        pos.y = 0;
    pos.x = ta->cursor.valid_x;
    uint32_t new_pos = lv_label_get_letter_on(ta->label, &pos);
    lv_coord_t keep_x = ta->cursor.valid_x;
    lv_textarea_set_cursor_pos(obj, (int32_t)new_pos);
    ta->cursor.valid_x = keep_x;
}

/* Internals */

static bool char_is_accepted(lv_obj_t *obj, uint32_t c)
{
    lv_textarea_t *ta = (lv_textarea_t *)obj;
    if (ta->accepted_chars == NULL && ta->max_length == 0)
        return true;
    // The length is taken from the real text, also in password mode. A limit of 4 refuses the
    // fifth character, whatever the filter says.
    if (ta->max_length > 0 && _lv_txt_get_encoded_length(lv_textarea_get_text(obj)) >= ta->max_length)
        return false;
    if (ta->accepted_chars) {
        uint32_t i = 0;
        while (ta->accepted_chars[i] != '\0') {
            uint32_t a = _lv_txt_encoded_next(ta->accepted_chars, &i);
            if (a == c)
                return true;
        }
        return false;
    }
    return true;
}

/* Replace the shown text with one bullet per character of the real text. */
static void pwd_char_hider(lv_obj_t *obj)
{
    lv_textarea_t *ta = (lv_textarea_t *)obj;
    if (!ta->pwd_mode)
        return;
    const char *txt = lv_label_get_text(ta->label);
    uint32_t n = _lv_txt_get_encoded_length(txt);
    size_t blen = strlen(LV_TEXTAREA_PWD_BULLET);
    // Skip the work if only bullets are shown already, which also covers an empty text. "**c" has
    // the right length but differs at its third byte, so it is rewritten to "***".
    bool all_bullets = strlen(txt) == n * blen;
    for (size_t i = 0; all_bullets && i < strlen(txt); i++)
        all_bullets = txt[i] == LV_TEXTAREA_PWD_BULLET[i % blen];
    if (all_bullets)
        return;
    char *buf = (char *)lv_mem_alloc(n * blen + 1);
    if (buf == NULL)
        return;
    for (uint32_t i = 0; i < n; i++)
        memcpy(&buf[i * blen], LV_TEXTAREA_PWD_BULLET, blen);
    buf[n * blen] = '\0';
    // The label takes its own copy, so the buffer can be freed right away.
    lv_label_set_text(ta->label, buf);
    lv_mem_free(buf);
    refr_cursor_area(obj);
}

static void cursor_blink_anim_cb(void *obj, int32_t show)
{
    lv_textarea_t *ta = (lv_textarea_t *)obj;
    // Redraw only when the phase really changes, not at each animation step.
    if ((uint8_t)show == ta->cursor.show)
        return;
    ta->cursor.show = show ? 1 : 0;
    lv_area_t a = ta->cursor.area;
    // The stored area is relative to the label; moving it by the label's corner gives the screen
    // coordinates that invalidation needs.
    lv_area_move(&a, ta->label->coords.x1, ta->label->coords.y1);
    lv_obj_invalidate_area((lv_obj_t *)obj, &a);
}

static void start_cursor_blink(lv_obj_t *obj)
{
    lv_textarea_t *ta = (lv_textarea_t *)obj;
    uint32_t blink_time = lv_obj_get_style_anim_time(obj, LV_PART_CURSOR);
    // A blink time of 0 means a steady cursor. The animation must be removed, or it could leave
    // the cursor in its hidden phase.
    if (blink_time == 0) {
        lv_anim_del(obj, cursor_blink_anim_cb);
        ta->cursor.show = 1;
        return;
    }
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, obj);
    lv_anim_set_exec_cb(&a, cursor_blink_anim_cb);
    lv_anim_set_time(&a, blink_time);
    lv_anim_set_playback_time(&a, blink_time);
    lv_anim_set_values(&a, 1, 0);
    // The step path holds the start value until the time is over, so the cursor is shown for
    // blink_time and then hidden for as long during playback. Each call starts again with the
    // visible phase, which keeps the cursor in sight while typing.
    lv_anim_set_path_cb(&a, lv_anim_path_step);
    lv_anim_set_repeat_count(&a, LV_ANIM_REPEAT_INFINITE);
    lv_anim_start(&a);
}

/* The cursor's area: the box of the character at the cursor (a space at a line end), grown by its pads. */
static void refr_cursor_area(lv_obj_t *obj)
{
    lv_textarea_t *ta = (lv_textarea_t *)obj;
    if (ta->label == NULL)
        return;
    const lv_font_t *font = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
    if (font == NULL)
        return;
    lv_coord_t line_h = lv_font_get_line_height(font);
    const char *txt = lv_label_get_text(ta->label);
    uint32_t cur_pos = ta->cursor.pos;
    // The cursor counts characters but the text is read by bytes: after one two-byte character,
    // position 1 is byte 2.
    uint32_t byte_pos = _lv_txt_encoded_get_byte_id(txt, cur_pos);
    size_t txt_len = strlen(txt);
    if (byte_pos > txt_len)
        byte_pos = (uint32_t)txt_len;
    uint32_t i = byte_pos;
    uint32_t letter = txt[byte_pos] != '\0' ? _lv_txt_encoded_next(txt, &i) : 0;
    lv_coord_t letter_w;
    if (letter == 0 || letter == '\n' || letter == '\r')
        letter_w = (lv_coord_t)lv_font_get_glyph_width(font, ' ', 0);
    else {
        // Decoding moved i past the letter, so this reads the following one, which the font needs
        // for kerning.
        uint32_t next = txt[i] != '\0' ? _lv_txt_encoded_next(&txt[i], NULL) : 0;
        letter_w = (lv_coord_t)lv_font_get_glyph_width(font, letter, next);
    }

    lv_point_t pos;
    lv_label_get_letter_pos(ta->label, cur_pos, &pos);

    /* A break character at the end of a wrapped line: the cursor goes to the next line's start. */
    if (letter == '\n' || letter == '\r') {
        lv_point_t next_pos;
        lv_label_get_letter_pos(ta->label, cur_pos + 1, &next_pos);
        if (next_pos.y == pos.y && next_pos.x > pos.x)
            letter_w = (lv_coord_t)(next_pos.x - pos.x);
    }

    lv_coord_t left = lv_obj_get_style_pad_left(obj, LV_PART_CURSOR);
    lv_coord_t top = lv_obj_get_style_pad_top(obj, LV_PART_CURSOR);
    lv_coord_t right = lv_obj_get_style_pad_right(obj, LV_PART_CURSOR);
    lv_coord_t bottom = lv_obj_get_style_pad_bottom(obj, LV_PART_CURSOR);
    lv_coord_t border = lv_obj_get_style_border_width(obj, LV_PART_CURSOR);

    // Keep the old area before overwriting it: both places must be redrawn, or the cursor would
    // remain visible where it was.
    lv_area_t old = ta->cursor.area;
    ta->cursor.txt_byte_pos = byte_pos;
    ta->cursor.area.x1 = (lv_coord_t)(pos.x - left);
    ta->cursor.area.y1 = (lv_coord_t)(pos.y - top);
    // Area coordinates are inclusive, hence the -1. Without pads, a letter 8 wide at x 10 and a
    // border of 1 give x2 = 18; a line height of 16 at y 0 gives y2 = 15.
    ta->cursor.area.x2 = (lv_coord_t)(pos.x + right + letter_w + border - 1);
    ta->cursor.area.y2 = (lv_coord_t)(pos.y + bottom + line_h - 1);

    lv_area_move(&old, ta->label->coords.x1, ta->label->coords.y1);
    lv_obj_invalidate_area(obj, &old);
    lv_area_t now = ta->cursor.area;
    lv_area_move(&now, ta->label->coords.x1, ta->label->coords.y1);
    lv_obj_invalidate_area(obj, &now);
}

static void update_cursor_position_on_click(lv_event_t *e)
{
    lv_indev_t *indev = lv_indev_get_act();
    if (indev == NULL)
        return;
    lv_obj_t *obj = lv_event_get_current_target(e);
    lv_textarea_t *ta = (lv_textarea_t *)obj;
    if (!ta->cursor.click_pos)
        return;
    lv_indev_type_t type = lv_indev_get_type(indev);
    // Keypads and encoders have no point on the screen, so their presses must not move the cursor.
    if (type == LV_INDEV_TYPE_KEYPAD || type == LV_INDEV_TYPE_ENCODER)
        return;
    // The event function forwards the whole press sequence, but only its first event places the
    // cursor.
    if (lv_event_get_code(e) != LV_EVENT_PRESSED)
        return;

    lv_point_t p;
    lv_indev_get_point(indev, &p);
    if (p.x < 0 || p.y < 0)
        return;
    lv_area_t label_coords;
    lv_obj_get_coords(ta->label, &label_coords);
    // The label's coordinates already include the scrolling, so the difference is a position
    // within the text even when it is scrolled.
    lv_point_t rel = {(lv_coord_t)(p.x - label_coords.x1), (lv_coord_t)(p.y - label_coords.y1)};
    lv_coord_t label_w = lv_obj_get_width(ta->label);

    int32_t index;
    // A press left of the label goes to the start of the text and one right of it to the end,
    // whatever its height. Other presses take the nearest character.
    if (rel.x < 0)
        index = 0;
    else if (rel.x >= label_w)
        index = LV_TEXTAREA_CURSOR_LAST;
    else
        index = (int32_t)lv_label_get_letter_on(ta->label, &rel);
    lv_textarea_set_cursor_pos(obj, index);
}

// A new size or style of the label can move its characters without any call to the text area,
// which would leave the cursor's area outdated.
static void label_event_cb(lv_event_t *e)
{
    lv_event_code_t code = lv_event_get_code(e);
    if (code == LV_EVENT_STYLE_CHANGED || code == LV_EVENT_SIZE_CHANGED) {
        lv_obj_t *label = lv_event_get_target(e);
        lv_obj_t *ta = lv_obj_get_parent(label);
        if (ta && ((lv_textarea_t *)ta)->label == label)
            refr_cursor_area(ta);
    }
}

static void lv_textarea_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_textarea_t *ta = (lv_textarea_t *)obj;
    // Creating the label can send events to this object before the pointer is assigned, and
    // refr_cursor_area relies on finding null here until then.
    ta->label = NULL;
    ta->placeholder_txt = NULL;
    ta->pwd_tmp = NULL;
    ta->accepted_chars = NULL;
    ta->max_length = 0;
    ta->pwd_show_time = LV_TEXTAREA_DEF_PWD_SHOW_TIME;
    ta->pwd_mode = 0;
    ta->one_line = 0;
    ta->cursor.show = 1;
    ta->cursor.click_pos = 1;
    ta->cursor.valid_x = 0;
    ta->cursor.pos = 0;
    ta->cursor.txt_byte_pos = 0;
    lv_area_set(&ta->cursor.area, 0, 0, 0, 0);
    ta->sel_start = 0;
    ta->sel_end = 0;
    ta->text_sel_in_prog = 0;
    ta->text_sel_en = 0;

    ta->label = lv_label_create(obj);
    // The null label is the failure signal that lv_textarea_create looks for.
    if (ta->label == NULL)
        return;
    lv_obj_set_width(ta->label, LV_PCT(100));
    lv_label_set_text(ta->label, "");
    lv_obj_add_event_cb(ta->label, label_event_cb, LV_EVENT_ALL, NULL);
    lv_obj_add_flag(obj, LV_OBJ_FLAG_SCROLL_ON_FOCUS);
    lv_textarea_set_cursor_pos(obj, 0);
    start_cursor_blink(obj);
}

static void lv_textarea_destructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_textarea_t *ta = (lv_textarea_t *)obj;
    // Both animations hold this object as their variable, so they must be gone before it is, or
    // their callbacks would run on freed memory.
    lv_anim_del(obj, cursor_blink_anim_cb);
    lv_anim_del(obj, pwd_show_anim_exec);
    lv_mem_free(ta->pwd_tmp);
    ta->pwd_tmp = NULL;
    lv_mem_free(ta->placeholder_txt);
    ta->placeholder_txt = NULL;
}

static void draw_placeholder(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    lv_textarea_t *ta = (lv_textarea_t *)obj;
    const lv_area_t *clip_area = lv_event_get_clip_area(e);
    const char *txt = lv_label_get_text(ta->label);
    if (ta->placeholder_txt == NULL || txt[0] != '\0' || clip_area == NULL)
        return;
    lv_draw_label_dsc_t dsc;
    lv_draw_label_dsc_init(&dsc);
    lv_obj_init_draw_label_dsc(obj, LV_PART_TEXTAREA_PLACEHOLDER, &dsc);
    // In one-line mode the placeholder must not wrap either, just like the text it stands in for.
    if (ta->one_line)
        dsc.flag |= LV_TEXT_FLAG_EXPAND;
    lv_area_t a;
    lv_obj_get_coords(ta->label, &a);
    lv_draw_label(&a, clip_area, &dsc, ta->placeholder_txt, NULL);
}

// Runs at LV_EVENT_DRAW_POST, after the children are drawn, so the cursor lies on top of the
// label's text.
static void draw_cursor(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    lv_textarea_t *ta = (lv_textarea_t *)obj;
    const lv_area_t *clip_area = lv_event_get_clip_area(e);
    if (!ta->cursor.show || clip_area == NULL)
        return;
    lv_draw_rect_dsc_t dsc;
    lv_draw_rect_dsc_init(&dsc);
    lv_obj_init_draw_rect_dsc(obj, LV_PART_CURSOR, &dsc);
    lv_area_t a = ta->cursor.area;
    lv_area_move(&a, ta->label->coords.x1, ta->label->coords.y1);
    lv_draw_rect(&a, clip_area, &dsc);
}

static void lv_textarea_event(const lv_obj_class_t *, lv_event_t *e)
{
    // The base class handles the event first; a result other than LV_RES_OK means that the object
    // may no longer exist.
    if (lv_obj_event_base(MY_CLASS, e) != LV_RES_OK)
        return;
    lv_event_code_t code = lv_event_get_code(e);
    lv_obj_t *obj = lv_event_get_target(e);

    if (code == LV_EVENT_FOCUSED) {
        start_cursor_blink(obj);
    } else if (code == LV_EVENT_KEY) {
        // Control keys are sorted out first and everything else is typed as a character. With
        // several lines Enter reaches lv_textarea_add_char too and inserts a line break, as
        // LV_KEY_ENTER has the value of '\n'.
        uint32_t c = lv_event_get_key(e);
        if (c == LV_KEY_RIGHT)
            lv_textarea_cursor_right(obj);
        else if (c == LV_KEY_LEFT)
            lv_textarea_cursor_left(obj);
        else if (c == LV_KEY_UP)
            lv_textarea_cursor_up(obj);
        else if (c == LV_KEY_DOWN)
            lv_textarea_cursor_down(obj);
        else if (c == LV_KEY_BACKSPACE)
            lv_textarea_del_char(obj);
        else if (c == LV_KEY_DEL)
            lv_textarea_del_char_forward(obj);
        else if (c == LV_KEY_HOME)
            lv_textarea_set_cursor_pos(obj, 0);
        else if (c == LV_KEY_END)
            lv_textarea_set_cursor_pos(obj, LV_TEXTAREA_CURSOR_LAST);
        else if (c == LV_KEY_ENTER && lv_textarea_get_one_line(obj))
            lv_event_send(obj, LV_EVENT_READY, NULL);
        else
            lv_textarea_add_char(obj, c);
    } else if (code == LV_EVENT_PRESSED || code == LV_EVENT_PRESSING || code == LV_EVENT_PRESS_LOST ||
               code == LV_EVENT_RELEASED) {
        update_cursor_position_on_click(e);
    } else if (code == LV_EVENT_STYLE_CHANGED || code == LV_EVENT_SIZE_CHANGED) {
        refr_cursor_area(obj);
    } else if (code == LV_EVENT_DRAW_MAIN) {
        draw_placeholder(e);
    } else if (code == LV_EVENT_DRAW_POST) {
        draw_cursor(e);
    }
}
