// The selection table: rows, selection by the pointer, and drawing of the rows.
#include "hmi/wid/lv_wid/lv_wid_table.h"

// Keeps a heap copy of one line of the option text per row, lets a pointer move the selection, and
// paints the rows. The option text itself stays a borrowed pointer, from which
// lv_wid_table_set_row_count fills added rows later, while lv_wid_table_set_options replaces the
// whole set of copies. Both finish new copies before they raise the count or swap the array, so a
// failed allocation leaves the old rows in use. A press maps the point to a row through
// _lv_wid_table_row_at and changes the selection, the release reports it, and drawing reads the
// same rows and selection.
#define MY_CLASS &lv_wid_table_class

/** Options shown before the first set: one row, since only line feeds separate options. */
static const char s_default_options[] = "Option 1;Option 2;Option 3";
// Three slots for a text with one line: the first row gets the whole text, the other two stay null
// and are drawn without text.
static const u16 s_default_rows = 3;

static void lv_wid_table_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_wid_table_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_wid_table_event(const lv_obj_class_t *class_p, lv_event_t *e);
static void _table_rows_free(char **rows, u16 from, u16 to);
static i32 _table_rows_fill(char **rows, const char *options, u16 from, u16 to);
static void _table_press(lv_obj_t *obj);
static void _table_draw(lv_event_t *e);
static void _table_draw_text(const lv_area_t *row, lv_coord_t h, const lv_area_t *clip, lv_draw_label_dsc_t *label,
                             const lv_font_t *font, const char *text, const lv_coord_t pad[2]);

const lv_obj_class_t lv_wid_table_class = {
    .base_class = &lv_obj_class,
    .constructor_cb = lv_wid_table_constructor,
    .destructor_cb = lv_wid_table_destructor,
    .user_data = NULL,
    .event_cb = lv_wid_table_event,
    .width_def = 80,
    .height_def = 200,
    .editable = LV_OBJ_CLASS_EDITABLE_FALSE,
    .group_def = LV_OBJ_CLASS_GROUP_DEF_FALSE,
    .instance_size = sizeof(lv_wid_table_t),
};

// lv_obj_check_type compares the exact class, so an object of a derived class gives null as well.
static lv_wid_table_t *_table_of(const lv_obj_t *obj)
{
    return (obj != NULL && lv_obj_check_type(obj, MY_CLASS)) ? (lv_wid_table_t *)obj : NULL;
}

lv_obj_t *lv_wid_table_create(lv_obj_t *parent)
{
    lv_obj_t *obj = lv_obj_class_create_obj(MY_CLASS, parent);
    if (obj == NULL) {
        return NULL;
    }
    lv_obj_class_init_obj(obj);
    return obj;
}

static void lv_wid_table_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_wid_table_t *t = (lv_wid_table_t *)obj;
    // Must precede the style calls below, since it removes local styles as well.
    lv_obj_remove_style_all(obj);
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_set_style_bg_opa(obj, LV_OPA_COVER, LV_PART_MAIN);
    lv_obj_set_style_bg_opa(obj, LV_OPA_TRANSP, LV_PART_ITEMS);
    lv_obj_set_style_bg_opa(obj, LV_OPA_COVER, LV_PART_ITEMS | LV_STATE_PRESSED);
    lv_obj_set_style_bg_color(obj, lv_theme_get_color_secondary(NULL), LV_PART_ITEMS | LV_STATE_PRESSED);
    lv_coord_t line = lv_dpx(1);
    lv_obj_set_style_border_width(obj, line > 0 ? line : 1, LV_PART_ITEMS);
    lv_obj_set_style_border_side(obj, LV_BORDER_SIDE_BOTTOM, LV_PART_ITEMS);
    lv_obj_set_style_text_opa(obj, LV_OPA_COVER, LV_PART_ITEMS);
    lv_obj_set_style_text_color(obj, lv_color_black(), LV_PART_ITEMS);
    lv_obj_set_style_text_align(obj, LV_TEXT_ALIGN_CENTER, LV_PART_ITEMS);
    lv_obj_set_style_text_align(obj, LV_TEXT_ALIGN_CENTER, LV_PART_ITEMS | LV_STATE_PRESSED);
    // Set before the rows, which are filled from it. LVGL hands over a zeroed instance, so the
    // count is 0 and the array null, and the call below allocates the first array. If that fails
    // the table stays at 0 rows, which drawing and the row search check for.
    t->options = s_default_options;
    lv_wid_table_set_row_count(obj, s_default_rows);
}

static void lv_wid_table_destructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_wid_table_t *t = (lv_wid_table_t *)obj;
    // The array is null when the constructor got no memory. The option text belongs to the caller
    // and is not freed.
    if (t->rows != NULL) {
        _table_rows_free(t->rows, 0, t->row_cnt);
        lv_mem_free(t->rows);
    }
    t->rows = NULL;
    t->row_cnt = 0;
}

// Option index modulo 256 of the text: its start and length; false when the text has fewer options.
static bool _table_option_find(const char *options, u16 index, const char **start, size_t *len)
{
    if (options == NULL) {
        return false;
    }
    const char *p = options;
    // The u8 counter makes the index wrap: 256 gives option 0 and 257 option 1. For the lines A,
    // B, C index 1 skips one line feed and stops at the next, giving B with length 1. A text
    // ending in a line feed has one more, empty option, which counts as found.
    for (u8 skip = (u8)index; skip > 0; skip--) {
        p = strchr(p, '\n');
        if (p == NULL) {
            return false;
        }
        p++;
    }
    const char *end = strchr(p, '\n');
    *start = p;
    *len = end != NULL ? (size_t)(end - p) : strlen(p);
    return true;
}

static char *_table_copy(const char *start, size_t len)
{
    char *copy = (char *)lv_mem_alloc(len + 1);
    if (copy != NULL) {
        lv_memcpy(copy, start, len);
        copy[len] = '\0';
    }
    return copy;
}

char *_lv_wid_table_option_dup(const char *options, u16 index)
{
    const char *start;
    size_t len;
    return _table_option_find(options, index, &start, &len) ? _table_copy(start, len) : NULL;
}

// Free the rows from..to-1 and clear their slots.
static void _table_rows_free(char **rows, u16 from, u16 to)
{
    for (u32 i = from; i < to; i++) {
        lv_mem_free(rows[i]);
        rows[i] = NULL;
    }
}

// Rows from..to-1 := copies of their options (null where an option is missing). -1 without memory, with
// the copies made so far freed again.
static i32 _table_rows_fill(char **rows, const char *options, u16 from, u16 to)
{
    for (u32 i = from; i < to; i++) {
        const char *start;
        size_t len;
        // The array may come straight from lv_mem_alloc or lv_mem_realloc with undefined contents,
        // so the slot needs a defined value before the lookup can skip it.
        rows[i] = NULL;
        if (!_table_option_find(options, (u16)i, &start, &len)) {
            continue;
        }
        rows[i] = _table_copy(start, len);
        if (rows[i] == NULL) {
            // Slot i is null already and the slots after it are still undefined, so after -1 a
            // caller must not count these slots as rows.
            _table_rows_free(rows, from, (u16)i);
            return -1;
        }
    }
    return 0;
}

void lv_wid_table_set_row_count(lv_obj_t *obj, u16 n)
{
    lv_wid_table_t *t = _table_of(obj);
    if (t == NULL || n == 0 || n == t->row_cnt) {
        return;
    }
    if (n < t->row_cnt) {
        _table_rows_free(t->rows, n, t->row_cnt);
        t->row_cnt = n;
        // A smaller array is only a saving: without one the larger stays.
        char **rows = (char **)lv_mem_realloc(t->rows, (size_t)n * sizeof(char *));
        if (rows != NULL) {
            t->rows = rows;
        }
    } else {
        // Grow and fill first; the count follows only when every new row is in place.
        char **rows = (char **)lv_mem_realloc(t->rows, (size_t)n * sizeof(char *));
        if (rows == NULL) {
            return;
        }
        // lv_mem_realloc may have moved the block and released the old one, so the new address is
        // stored even if the fill then fails.
        t->rows = rows;
        if (_table_rows_fill(rows, t->options, t->row_cnt, n) != 0) {
            return;
        }
        t->row_cnt = n;
    }
    // With 5 rows and row 4 selected, a cut to 3 rows moves the selection to row 2, without an
    // event.
    if (t->selected >= t->row_cnt) {
        t->selected = (u16)(t->row_cnt - 1);
    }
    lv_obj_invalidate(obj);
}

void lv_wid_table_set_options(lv_obj_t *obj, const char *options)
{
    lv_wid_table_t *t = _table_of(obj);
    if (t == NULL || options == NULL) {
        return;
    }
    // The new rows are made before the old ones go, so a failure leaves the table as it was.
    char **rows = (char **)lv_mem_alloc((size_t)t->row_cnt * sizeof(char *));
    if (rows == NULL) {
        return;
    }
    // The row count is kept: extra lines of the text are not shown and missing lines leave null
    // rows. The text must not point into this table's own rows, such as the result of
    // lv_wid_table_get_selected_str, as those are freed below.
    if (_table_rows_fill(rows, options, 0, t->row_cnt) != 0) {
        lv_mem_free(rows);
        return;
    }
    if (t->rows != NULL) {
        _table_rows_free(t->rows, 0, t->row_cnt);
        lv_mem_free(t->rows);
    }
    t->rows = rows;
    t->options = options;
    t->selected = 0;
    // A handler may delete the table, and then obj must not be touched any more.
    if (lv_event_send(obj, LV_EVENT_VALUE_CHANGED, NULL) != LV_RES_OK) {
        return;
    }
    lv_obj_invalidate(obj);
}

void lv_wid_table_set_selected(lv_obj_t *obj, u8 index)
{
    lv_wid_table_t *t = _table_of(obj);
    if (t == NULL || index == t->selected || index >= t->row_cnt) {
        return;
    }
    t->selected = index;
    lv_obj_invalidate(obj);
}

u16 lv_wid_table_get_row_count(const lv_obj_t *obj)
{
    const lv_wid_table_t *t = _table_of(obj);
    return t != NULL ? t->row_cnt : 0;
}

const char *lv_wid_table_get_options(const lv_obj_t *obj)
{
    const lv_wid_table_t *t = _table_of(obj);
    return t != NULL ? t->options : NULL;
}

u16 lv_wid_table_get_selected(const lv_obj_t *obj)
{
    const lv_wid_table_t *t = _table_of(obj);
    return t != NULL ? t->selected : 0;
}

char *lv_wid_table_get_selected_str(const lv_obj_t *obj)
{
    const lv_wid_table_t *t = _table_of(obj);
    if (t == NULL || t->rows == NULL || t->selected >= t->row_cnt) {
        return NULL;
    }
    // The string still belongs to the table and lasts until new options, a smaller row count or
    // the table's deletion free it.
    return t->rows[t->selected];
}

static void lv_wid_table_event(const lv_obj_class_t *, lv_event_t *e)
{
    if (lv_obj_event_base(MY_CLASS, e) != LV_RES_OK) {
        return;
    }
    lv_event_code_t code = lv_event_get_code(e);
    lv_obj_t *obj = lv_event_get_target(e);
    if (code == LV_EVENT_GET_SELF_SIZE) {
        lv_point_t *p = lv_event_get_self_size_info(e);
        // Reporting the object's own size as its content leaves nothing to scroll.
        p->x = lv_obj_get_width(obj);
        p->y = lv_obj_get_height(obj);
    } else if (code == LV_EVENT_PRESSED || code == LV_EVENT_PRESSING) {
        _table_press(obj);
    } else if (code == LV_EVENT_RELEASED) {
        lv_obj_invalidate(obj);
        // Sent on a release even when the row is unchanged, and last, since a handler may delete
        // the table.
        lv_event_send(obj, LV_EVENT_VALUE_CHANGED, NULL);
    } else if (code == LV_EVENT_FOCUSED) {
        lv_obj_invalidate(obj);
    } else if (code == LV_EVENT_DRAW_MAIN) {
        _table_draw(e);
    }
}

u16 _lv_wid_table_row_at(const lv_obj_t *obj, lv_coord_t y)
{
    const lv_wid_table_t *t = _table_of(obj);
    if (t == NULL || t->row_cnt == 0) {
        return LV_WID_TABLE_ROW_NONE;
    }
    // With a content height of 200 and 3 rows r is 200 / 3 = 66, so an offset of 140 gives row 2;
    // offset 199 gives 3, which the last line limits to 2.
    u16 r = (u16)(lv_obj_get_content_height(obj) / t->row_cnt);
    if (r == 0) {
        return LV_WID_TABLE_ROW_NONE;
    }
    // Signed 16-bit steps as the device reports them; a point far enough above wraps past the rows.
    u16 row = (u16)(i16)((i16)(y - obj->coords.y1) / (i16)r);
    return row < t->row_cnt ? row : (u16)(t->row_cnt - 1);
}

// The row under a pointer or button device follows the finger.
static void _table_press(lv_obj_t *obj)
{
    lv_wid_table_t *t = (lv_wid_table_t *)obj;
    lv_indev_t *indev = lv_indev_get_act();
    if (indev == NULL) {
        return;
    }
    lv_indev_type_t type = lv_indev_get_type(indev);
    // Keypads and encoders have no point to map to a row.
    if (type != LV_INDEV_TYPE_POINTER && type != LV_INDEV_TYPE_BUTTON) {
        return;
    }
    lv_point_t p;
    lv_indev_get_point(indev, &p);
    u16 row = _lv_wid_table_row_at(obj, p.y);
    if (row != LV_WID_TABLE_ROW_NONE && row != t->selected) {
        t->selected = row;
        lv_obj_invalidate(obj);
    }
}

// Descriptors of the rows in the given object state, without transitions.
static void _table_row_dsc(lv_obj_t *obj, lv_state_t state, lv_draw_rect_dsc_t *rect, lv_draw_label_dsc_t *label)
{
    // The style getters read obj->state, so it is swapped directly, with no event or transition
    // started. An early return before the restore would leave the table in a false state.
    lv_state_t ori = obj->state;
    obj->state = state;
    obj->skip_trans = 1;
    lv_draw_rect_dsc_init(rect);
    lv_draw_label_dsc_init(label);
    lv_obj_init_draw_rect_dsc(obj, LV_PART_ITEMS, rect);
    lv_obj_init_draw_label_dsc(obj, LV_PART_ITEMS, label);
    obj->state = ori;
    obj->skip_trans = 0;
}

// The selected row's state: pressed unless scrolled, with the object's focus and edit states.
static lv_state_t _table_selected_state(const lv_obj_t *obj)
{
    // A scrolled table without focus or edit states yields LV_STATE_DEFAULT, and the selected row
    // is then drawn like the others.
    lv_state_t s = (obj->state & LV_STATE_SCROLLED) ? LV_STATE_DEFAULT : LV_STATE_PRESSED;
    return (lv_state_t)(s | (obj->state & (LV_STATE_FOCUSED | LV_STATE_FOCUS_KEY | LV_STATE_EDITED)));
}

// The row's text centred vertically on the row, inside the item pads, clipped to the row.
static void _table_draw_text(const lv_area_t *row, lv_coord_t h, const lv_area_t *clip, lv_draw_label_dsc_t *label,
                             const lv_font_t *font, const char *text, const lv_coord_t pad[2])
{
    lv_area_t txt;
    txt.x1 = (lv_coord_t)(row->x1 + pad[0]);
    txt.x2 = (lv_coord_t)(row->x2 - pad[1]);
    lv_point_t size;
    // LV_TEXT_FLAG_EXPAND keeps lines from wrapping at the width, so a long text runs out of the
    // row and is cut by row_clip.
    lv_txt_get_size(&size, text, font, label->letter_space, label->line_space, lv_area_get_width(&txt),
                    LV_TEXT_FLAG_EXPAND);
    txt.y1 = (lv_coord_t)(row->y1 + h / 2 - size.y / 2);
    txt.y2 = (lv_coord_t)(row->y1 + h / 2 + size.y / 2);
    label->flag = LV_TEXT_FLAG_EXPAND;
    lv_area_t row_clip;
    if (_lv_area_intersect(&row_clip, row, clip)) {
        lv_draw_label(&txt, &row_clip, label, text, NULL);
    }
}

static void _table_draw(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    lv_wid_table_t *t = (lv_wid_table_t *)obj;
    const lv_area_t *clip = lv_event_get_clip_area(e);
    if (clip == NULL || t->row_cnt == 0 || t->rows == NULL) {
        return;
    }
    lv_coord_t b = lv_obj_get_style_border_width(obj, LV_PART_ITEMS);
    const lv_coord_t pad[2] = {lv_obj_get_style_pad_left(obj, LV_PART_ITEMS),
                               lv_obj_get_style_pad_right(obj, LV_PART_ITEMS)};
    lv_draw_rect_dsc_t rect_def, rect_act;
    lv_draw_label_dsc_t label_def, label_act;
    _table_row_dsc(obj, LV_STATE_DEFAULT, &rect_def, &label_def);
    const lv_font_t *font = label_def.font;
    lv_state_t sel_state = _table_selected_state(obj);

    lv_obj_draw_part_dsc_t part;
    lv_obj_draw_dsc_init(&part, clip);
    part.class_p = MY_CLASS;
    part.part = LV_PART_ITEMS;
    // These point at the working descriptors, so a handler of LV_EVENT_DRAW_PART_BEGIN can restyle
    // a row. Both are set anew for the next row, so the change does not carry over.
    part.rect_dsc = &rect_act;
    part.label_dsc = &label_act;

    // One border is added because the last row has no bottom line: height 200, border 1 and 3 rows
    // give 201 / 3 = 67, so two rows of 67 and a last one of 66.
    lv_coord_t h = (lv_coord_t)((lv_obj_get_height(obj) + b) / t->row_cnt);
    lv_area_t row;
    row.x1 = obj->coords.x1;
    row.x2 = obj->coords.x2;
    row.y2 = (lv_coord_t)(obj->coords.y1 - 1);
    for (u32 i = 0; i < t->row_cnt; i++) {
        bool last = i + 1 == t->row_cnt;
        row.y1 = (lv_coord_t)(row.y2 + 1);
        row.y2 = last ? obj->coords.y2 : (lv_coord_t)(row.y1 + h - 1);
        // Rows run from top to bottom, so nothing further down can touch the clip area.
        if (row.y1 > clip->y2) {
            break;
        }
        if (i == t->selected && sel_state != LV_STATE_DEFAULT) {
            _table_row_dsc(obj, sel_state, &rect_act, &label_act);
            // A list-sized picture shows, in the selected row, the slice under that row.
            rect_act.bg_img_tiled = 3;
            rect_act.bg_img_ofs_x = (int16_t)(row.x1 - obj->coords.x1);
            rect_act.bg_img_ofs_y = (int16_t)(row.y1 - obj->coords.y1);
        } else {
            rect_act = rect_def;
            label_act = label_def;
        }
        if (last) {
            rect_act.border_side = (lv_border_side_t)(rect_act.border_side & ~LV_BORDER_SIDE_BOTTOM);
        }
        part.draw_area = &row;
        part.id = i;
        lv_event_send(obj, LV_EVENT_DRAW_PART_BEGIN, &part);
        lv_draw_rect(&row, clip, &rect_act);
        const char *text = t->rows[i];
        if (text != NULL && text[0] != '\0' && font != NULL) {
            _table_draw_text(&row, h, clip, &label_act, font, text, pad);
        }
        lv_event_send(obj, LV_EVENT_DRAW_PART_END, &part);
    }
}
