// The roller: options and selection, the wheel's position and its animation, input, and drawing of the
// band and the selected option.
#include "hmi/wid/lv_wid/lv_wid_roller.h"

// Shows a text of one option per line as a wheel: a label child holds the text and slides
// vertically behind a fixed band in the middle. Setters, keys and releases change sel_opt_id, and
// _roller_refr_position moves the label to match, at once or animated. sel_opt_id_ori keeps the
// last confirmed choice, to which unconfirmed key steps fall back. An endless wheel is several
// copies of the text, and it jumps back to the middle copy when a move ends. The label paints the
// text outside the band, the roller the band and the text in it.
#define LOG_TAG "lv_wid_roller"
#include "log/elog.h"

#define MY_CLASS &lv_wid_roller_class
#define MY_CLASS_LABEL &lv_wid_roller_label_class

/** Height in pixels the copies of an infinite wheel should fill together. */
#define ROLLER_INF_EXTENT 1000
#define ROLLER_INF_COPIES_MIN 3u
#define ROLLER_INF_COPIES_MAX 15u
#define ROLLER_ANIM_TIME 200

static const char s_default_options[] = "Option 1\nOption 2\nOption 3\nOption 4\nOption 5";

static void lv_wid_roller_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_wid_roller_event(const lv_obj_class_t *class_p, lv_event_t *e);
static void lv_wid_roller_label_event(const lv_obj_class_t *class_p, lv_event_t *e);
static void _roller_release(lv_obj_t *obj);
static void _roller_refr_position(lv_obj_t *obj, lv_anim_enable_t anim);
static void _roller_inf_normalize(lv_obj_t *obj);
static void _roller_draw(lv_event_t *e);
static void _roller_label_draw(lv_event_t *e);

const lv_obj_class_t lv_wid_roller_class = {
    .base_class = &lv_obj_class,
    .constructor_cb = lv_wid_roller_constructor,
    .destructor_cb = NULL,
    .user_data = NULL,
    .event_cb = lv_wid_roller_event,
    .width_def = LV_SIZE_CONTENT,
    .height_def = LV_DPI_DEF,
    .editable = LV_OBJ_CLASS_EDITABLE_FALSE,
    .group_def = LV_OBJ_CLASS_GROUP_DEF_FALSE,
    .instance_size = sizeof(lv_wid_roller_t),
};

// Zero sizes make LVGL take the label class's defaults, so the label is as large as its text. The
// position arithmetic relies on that: the label's top is the top of option 0.
const lv_obj_class_t lv_wid_roller_label_class = {
    .base_class = &lv_label_class,
    .constructor_cb = NULL,
    .destructor_cb = NULL,
    .user_data = NULL,
    .event_cb = lv_wid_roller_label_event,
    .width_def = 0,
    .height_def = 0,
    .editable = LV_OBJ_CLASS_EDITABLE_INHERIT,
    .group_def = LV_OBJ_CLASS_GROUP_DEF_INHERIT,
    .instance_size = sizeof(lv_label_t),
};

static lv_wid_roller_t *_roller_of(const lv_obj_t *obj)
{
    return (obj != NULL && lv_obj_check_type(obj, MY_CLASS)) ? (lv_wid_roller_t *)obj : NULL;
}

// The label child holding the options; null when it could not be made.
static lv_obj_t *_roller_label(const lv_obj_t *obj)
{
    lv_obj_t *label = lv_obj_get_child(obj, 0);
    return (label != NULL && lv_obj_check_type(label, MY_CLASS_LABEL)) ? label : NULL;
}

// Options in one copy; never 0, also when a huge text wrapped the 16-bit count.
static u16 _roller_opts_per_copy(const lv_wid_roller_t *r)
{
    // The mode is tested first because repeat_cnt keeps its old value when a wheel turns finite
    // again. Callers divide by the result, so it must not be 0.
    u32 n = r->mode == LV_ROLLER_MODE_INFINITE && r->repeat_cnt != 0 ? r->option_cnt / r->repeat_cnt : r->option_cnt;
    return n != 0 ? (u16)n : 1;
}

static lv_coord_t _roller_line_height(const lv_obj_t *obj, lv_part_t part)
{
    const lv_font_t *font = lv_obj_get_style_text_font(obj, part);
    return font != NULL ? lv_font_get_line_height(font) : 0;
}

// Distance between two options: the main font's line height and line space.
static lv_coord_t _roller_unit(const lv_obj_t *obj)
{
    return (lv_coord_t)(_roller_line_height(obj, LV_PART_MAIN) + lv_obj_get_style_text_line_space(obj, LV_PART_MAIN));
}

lv_obj_t *lv_wid_roller_create(lv_obj_t *parent)
{
    lv_obj_t *obj = lv_obj_class_create_obj(MY_CLASS, parent);
    if (obj == NULL) {
        return NULL;
    }
    lv_obj_class_init_obj(obj);
    return obj;
}

static void lv_wid_roller_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_wid_roller_t *r = (lv_wid_roller_t *)obj;
    // The theme was applied before: the roller keeps none of it.
    lv_obj_remove_style_all(obj);
    lv_obj_set_style_bg_opa(obj, LV_OPA_COVER, LV_PART_MAIN);
    lv_obj_set_style_text_opa(obj, LV_OPA_COVER, LV_PART_MAIN);
    lv_obj_set_style_text_align(obj, LV_TEXT_ALIGN_CENTER, LV_PART_MAIN);
    lv_obj_set_style_anim_time(obj, ROLLER_ANIM_TIME, LV_PART_MAIN);
    // Set on the selected part itself: text opacity is inherited, so a main-part opacity set later
    // would otherwise dim the selected option too.
    lv_obj_set_style_text_opa(obj, LV_OPA_COVER, LV_PART_SELECTED);
    r->mode = LV_ROLLER_MODE_NORMAL;
    r->option_cnt = 0;
    r->sel_opt_id = 0;
    r->sel_opt_id_ori = 0;
    r->repeat_cnt = 0;
    // A drag spins the wheel, never the page under it.
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLL_CHAIN);
    // _roller_label expects this label as child 0. If it cannot be made, the roller stays without
    // options, and the functions that move or draw the label test for that.
    lv_obj_t *label = lv_obj_class_create_obj(MY_CLASS_LABEL, obj);
    if (label == NULL) {
        log_w("no memory for the options label");
        return;
    }
    lv_obj_class_init_obj(label);
    lv_wid_roller_set_options(obj, s_default_options, LV_ROLLER_MODE_NORMAL);
}

// Copies of the options for about ROLLER_INF_EXTENT pixels: the product taken in 16 bits as the wheel
// has always taken it, so a product above 32767 gives the fewest copies.
static u32 _roller_repeat_count(const lv_obj_t *obj, u32 n)
{
    // 5 options 20 pixels apart take 100 pixels and give 1000 / 100 = 10 copies; 50 options give
    // 1, raised to 3; a single one gives 50, lowered to 15. Three copies leave one on each side of
    // the middle. The count is worked out when options are set, so a later change of font or line
    // space does not alter it.
    i16 p = (i16)(n * (u32)_roller_unit(obj));
    if (p <= 0) {
        return ROLLER_INF_COPIES_MIN;
    }
    u32 cnt = ROLLER_INF_EXTENT / (u32)p;
    return cnt < ROLLER_INF_COPIES_MIN ? ROLLER_INF_COPIES_MIN
                                       : (cnt > ROLLER_INF_COPIES_MAX ? ROLLER_INF_COPIES_MAX : cnt);
}

// The label text of an infinite wheel: cnt copies, each but the last followed by a line feed. False
// without memory.
static bool _roller_set_copies(lv_obj_t *label, const char *options, u32 cnt)
{
    // len includes the terminator, whose place takes the line feed between copies. "A\nB" in 3
    // copies needs 4 * 3 = 12 bytes: line feeds at 3 and 7, and the terminator written over the
    // last one at 11.
    size_t len = strlen(options) + 1;
    if (len * cnt > UINT32_MAX) {
        return false;
    }
    char *text = (char *)_lv_mem_buf_get((u32)(len * cnt));
    if (text == NULL) {
        return false;
    }
    for (u32 i = 0; i < cnt; i++) {
        lv_memcpy(&text[len * i], options, len - 1);
        text[len * (i + 1) - 1] = '\n';
    }
    text[len * cnt - 1] = '\0';
    lv_label_set_text(label, text);
    _lv_mem_buf_release(text);
    return true;
}

void lv_wid_roller_set_options(lv_obj_t *obj, const char *options, lv_roller_mode_t mode)
{
    lv_wid_roller_t *r = _roller_of(obj);
    lv_obj_t *label = _roller_label(obj);
    if (r == NULL || label == NULL) {
        return;
    }
    if (options == NULL) {
        options = "";
    }
    u32 n = 1;
    for (const char *p = options; *p != '\0'; p++) {
        if (*p == '\n') {
            n++;
        }
    }
    r->sel_opt_id = 0;
    r->sel_opt_id_ori = 0;
    u32 copies = mode == LV_ROLLER_MODE_INFINITE ? _roller_repeat_count(obj, n) : 1;
    if (copies > 1 && _roller_set_copies(label, options, copies)) {
        r->mode = LV_ROLLER_MODE_INFINITE;
        r->repeat_cnt = copies;
        r->sel_opt_id = (u16)((copies / 2) * n);
        r->option_cnt = (u16)(n * copies);
        _roller_inf_normalize(obj);
    } else {
        if (copies > 1) {
            log_w("no memory for %u copies of the options: the wheel ends", (unsigned)copies);
        }
        // Also reached when the copies could not be built: the options then appear once and the
        // wheel has two ends.
        r->mode = LV_ROLLER_MODE_NORMAL;
        r->option_cnt = (u16)n;
        lv_label_set_text(label, options);
    }
    r->sel_opt_id_ori = r->sel_opt_id;
    // A larger selected font needs room beside the label.
    lv_obj_refresh_ext_draw_size(label);
}

void lv_wid_roller_set_selected(lv_obj_t *obj, u16 sel, lv_anim_enable_t anim)
{
    lv_wid_roller_t *r = _roller_of(obj);
    if (r == NULL) {
        return;
    }
    if (r->mode == LV_ROLLER_MODE_INFINITE) {
        u16 k = _roller_opts_per_copy(r);
        u16 page = (u16)(r->sel_opt_id / k);
        if (sel < k) {
            // An option of one copy, seen from the copy shown: round the shorter way.
            i32 act = (i32)r->sel_opt_id - (i32)page * k;
            i32 s = sel;
            if (LV_ABS(act - s) > k / 2) {
                s += act > s ? k : -(i32)k;
            }
            sel = (u16)(s + (i32)page * k);
        }
    }
    // A number past the end selects the last line. The choice counts as confirmed at once, which
    // is why _roller_key restores sel_opt_id_ori after calling this function.
    r->sel_opt_id = sel < r->option_cnt ? sel : (u16)(r->option_cnt - 1);
    r->sel_opt_id_ori = r->sel_opt_id;
    _roller_refr_position(obj, anim);
}

u16 lv_wid_roller_get_selected(const lv_obj_t *obj)
{
    const lv_wid_roller_t *r = _roller_of(obj);
    if (r == NULL) {
        return 0;
    }
    return r->mode == LV_ROLLER_MODE_INFINITE ? (u16)(r->sel_opt_id % _roller_opts_per_copy(r)) : r->sel_opt_id;
}

// The selected line of the label text: its start and length.
static const char *_roller_selected_line(const lv_obj_t *obj, u32 *len)
{
    const lv_wid_roller_t *r = _roller_of(obj);
    lv_obj_t *label = _roller_label(obj);
    const char *text = label != NULL ? lv_label_get_text(label) : NULL;
    *len = 0;
    if (r == NULL || text == NULL) {
        return NULL;
    }
    const char *p = text;
    // Stops just behind the line feed that precedes the selected line: for "A\nBC\nD" and
    // sel_opt_id 1 that is index 2, with length 2. If the text ends earlier, the line is empty.
    for (u16 line = 0; line != r->sel_opt_id && *p != '\0'; p++) {
        if (*p == '\n') {
            line++;
        }
    }
    const char *end = strchr(p, '\n');
    *len = end != NULL ? (u32)(end - p) : (u32)strlen(p);
    return p;
}

void lv_wid_roller_get_selected_str(const lv_obj_t *obj, char *buf, u32 size)
{
    if (buf == NULL || size == 0) {
        return;
    }
    u32 len;
    const char *line = _roller_selected_line(obj, &len);
    // One byte is reserved for the terminator: size 4 turns "Option" into "Opt". The cut counts
    // bytes and may split a multi-byte character.
    if (len > size - 1) {
        log_w("the buffer was too small for the selected option");
        len = size - 1;
    }
    lv_memcpy(buf, line, len);
    buf[len] = '\0';
}

u16 lv_wid_roller_get_selected_len(const lv_obj_t *obj)
{
    u32 len;
    _roller_selected_line(obj, &len);
    return (u16)len;
}

// Gives the label's own text: an endless wheel returns all its copies, and the pointer lasts only
// until the options are set again.
const char *lv_wid_roller_get_options(const lv_obj_t *obj)
{
    lv_obj_t *label = _roller_of(obj) != NULL ? _roller_label(obj) : NULL;
    return label != NULL ? lv_label_get_text(label) : "";
}

u16 lv_wid_roller_get_option_cnt(const lv_obj_t *obj)
{
    const lv_wid_roller_t *r = _roller_of(obj);
    if (r == NULL) {
        return 0;
    }
    return r->mode == LV_ROLLER_MODE_INFINITE ? _roller_opts_per_copy(r) : r->option_cnt;
}

// Width of the options in the selected style.
static lv_coord_t _roller_selected_label_width(const lv_obj_t *obj)
{
    lv_obj_t *label = _roller_label(obj);
    const lv_font_t *font = lv_obj_get_style_text_font(obj, LV_PART_SELECTED);
    if (label == NULL || font == NULL) {
        return 0;
    }
    lv_point_t size;
    // The whole text is measured, not just the selected option, so the width stays the same while
    // the wheel turns. Line space is 0 because only the width is used.
    lv_txt_get_size(&size, lv_label_get_text(label), font, lv_obj_get_style_text_letter_space(obj, LV_PART_SELECTED), 0,
                    LV_COORD_MAX, LV_TEXT_FLAG_NONE);
    return size.x;
}

// The band of the selected option: centred, as high as the mean of both line heights plus the line space.
static void _roller_sel_area(const lv_obj_t *obj, lv_area_t *area)
{
    // Line heights of 30 and 20 with a line space of 10 give d = 35; in a roller 200 high with its
    // top at 0 the band runs from 100 - 17 = 83 to 118. Label and roller both draw by this area,
    // so their parts of the text meet.
    lv_coord_t d =
        (lv_coord_t)((_roller_line_height(obj, LV_PART_SELECTED) + _roller_line_height(obj, LV_PART_MAIN)) / 2 +
                     lv_obj_get_style_text_line_space(obj, LV_PART_MAIN));
    area->y1 = (lv_coord_t)(obj->coords.y1 + lv_obj_get_height(obj) / 2 - d / 2);
    area->y2 = (lv_coord_t)(area->y1 + d);
    area->x1 = obj->coords.x1;
    area->x2 = obj->coords.x2;
}

// Besides moving the label, this function identifies the wheel's animation: lv_anim_del finds it
// by label and callback.
static void _roller_set_y_anim(void *label, int32_t v)
{
    lv_obj_set_y((lv_obj_t *)label, (lv_coord_t)v);
}

// Runs when the animation finishes, not when lv_anim_del stops it; after such a stop the wheel may
// stand in another copy until a later move ends.
static void _roller_scroll_anim_ready(lv_anim_t *a)
{
    _roller_inf_normalize(lv_obj_get_parent((lv_obj_t *)a->var));
}

// The label's y that puts option id in the middle of the content.
static lv_coord_t _roller_label_y(const lv_obj_t *obj, u16 id)
{
    // With content height 200, line height 20 and a unit of 30, option 25 needs y = 90 - 750 =
    // -660. y counts from the content's top while the band is centred on the whole object, so
    // equal top and bottom padding keeps them in line.
    lv_coord_t sel_y1 = (lv_coord_t)(id * _roller_unit(obj));
    lv_coord_t mid_y1 = (lv_coord_t)(lv_obj_get_content_height(obj) / 2 - _roller_line_height(obj, LV_PART_MAIN) / 2);
    return (lv_coord_t)(mid_y1 - sel_y1);
}

// An infinite wheel moves to the same option of its middle copy.
static void _roller_inf_normalize(lv_obj_t *obj)
{
    lv_wid_roller_t *r = _roller_of(obj);
    lv_obj_t *label = _roller_label(obj);
    if (r == NULL || label == NULL || r->mode != LV_ROLLER_MODE_INFINITE) {
        return;
    }
    u16 k = _roller_opts_per_copy(r);
    u16 middle = (u16)((r->repeat_cnt / 2) * k);
    r->sel_opt_id = (u16)(r->sel_opt_id % k + middle);
    r->sel_opt_id_ori = (u16)(r->sel_opt_id_ori % k + middle);
    lv_obj_set_y(label, _roller_label_y(obj, r->sel_opt_id));
}

static void _roller_refr_position(lv_obj_t *obj, lv_anim_enable_t anim)
{
    lv_wid_roller_t *r = _roller_of(obj);
    lv_obj_t *label = _roller_label(obj);
    if (r == NULL || label == NULL) {
        return;
    }
    // The label resolves automatic alignment from its text. Content 100 and label 60 wide give x
    // 20 centred or 40 at the right; a label wider than the content gets a negative x.
    switch (lv_obj_calculate_style_text_align(label, LV_PART_MAIN, lv_label_get_text(label))) {
        case LV_TEXT_ALIGN_CENTER:
            lv_obj_set_x(label, (lv_coord_t)((lv_obj_get_content_width(obj) - lv_obj_get_width(label)) / 2));
            break;
        case LV_TEXT_ALIGN_RIGHT:
            lv_obj_set_x(label, (lv_coord_t)(lv_obj_get_content_width(obj) - lv_obj_get_width(label)));
            break;
        default:
            lv_obj_set_x(label, 0);
            break;
    }
    u32 anim_time = lv_obj_get_style_anim_time(obj, LV_PART_MAIN);
    bool now = anim == LV_ANIM_OFF || anim_time == 0;
    // Without an animation no end callback normalises the wheel: it is done here.
    if (now) {
        _roller_inf_normalize(obj);
    }
    lv_coord_t new_y = _roller_label_y(obj, r->sel_opt_id);
    if (now) {
        // A running animation would overwrite the new position at its next step, so it is removed
        // first.
        lv_anim_del(label, _roller_set_y_anim);
        lv_obj_set_y(label, new_y);
        return;
    }
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, label);
    lv_anim_set_exec_cb(&a, _roller_set_y_anim);
    // Starting from the label's present y lets a new target during a turn, or after a drag,
    // continue without a jump. lv_anim_start replaces a running animation of the same label and
    // callback.
    lv_anim_set_values(&a, lv_obj_get_y(label), new_y);
    lv_anim_set_time(&a, anim_time);
    lv_anim_set_ready_cb(&a, _roller_scroll_anim_ready);
    lv_anim_set_path_cb(&a, lv_anim_path_ease_out);
    lv_anim_start(&a);
}

// Keypad and encoder keys step by one option, animated; the selection kept at focus stays.
static void _roller_key(lv_obj_t *obj, u32 c)
{
    lv_wid_roller_t *r = (lv_wid_roller_t *)obj;
    // lv_wid_roller_set_selected would confirm the step, so the old value is saved and put back:
    // until a release confirms it, leaving the roller undoes it. Stepping stops at the first and
    // last line and sends no LV_EVENT_VALUE_CHANGED.
    u16 ori = r->sel_opt_id_ori;
    if (c == LV_KEY_RIGHT || c == LV_KEY_DOWN) {
        if (r->sel_opt_id + 1 < r->option_cnt) {
            lv_wid_roller_set_selected(obj, (u16)(r->sel_opt_id + 1), LV_ANIM_ON);
            r->sel_opt_id_ori = ori;
        }
    } else if (c == LV_KEY_LEFT || c == LV_KEY_UP) {
        if (r->sel_opt_id > 0) {
            lv_wid_roller_set_selected(obj, (u16)(r->sel_opt_id - 1), LV_ANIM_ON);
            r->sel_opt_id_ori = ori;
        }
    }
}

static void _roller_focused(lv_obj_t *obj)
{
    lv_wid_roller_t *r = (lv_wid_roller_t *)obj;
    lv_indev_t *indev = lv_indev_get_act();
    if (indev != NULL && lv_indev_get_type(indev) == LV_INDEV_TYPE_ENCODER) {
        lv_group_t *g = lv_obj_get_group(obj);
        if (g != NULL && lv_group_get_editing(g)) {
            r->sel_opt_id_ori = r->sel_opt_id;
        } else if (r->sel_opt_id != r->sel_opt_id_ori) {
            // Navigating, not editing: back to the value kept.
            r->sel_opt_id = r->sel_opt_id_ori;
            _roller_refr_position(obj, LV_ANIM_ON);
        }
        return;
    }
    r->sel_opt_id_ori = r->sel_opt_id;
}

static void lv_wid_roller_event(const lv_obj_class_t *, lv_event_t *e)
{
    // The base class paints the background before the band is drawn. A result other than LV_RES_OK
    // means the object may be gone, so nothing of it is touched.
    if (lv_obj_event_base(MY_CLASS, e) != LV_RES_OK) {
        return;
    }
    lv_event_code_t code = lv_event_get_code(e);
    lv_obj_t *obj = lv_event_get_target(e);
    lv_wid_roller_t *r = (lv_wid_roller_t *)obj;
    lv_obj_t *label = _roller_label(obj);
    if (code == LV_EVENT_GET_SELF_SIZE) {
        lv_point_t *p = lv_event_get_self_size_info(e);
        p->x = _roller_selected_label_width(obj);
    } else if (code == LV_EVENT_STYLE_CHANGED) {
        // The label's style first: the position depends on it.
        if (label != NULL) {
            lv_event_send(label, LV_EVENT_STYLE_CHANGED, NULL);
        }
        lv_obj_refresh_self_size(obj);
        _roller_refr_position(obj, LV_ANIM_OFF);
    } else if (code == LV_EVENT_SIZE_CHANGED) {
        _roller_refr_position(obj, LV_ANIM_OFF);
    } else if (code == LV_EVENT_PRESSED) {
        r->moved = 0;
        if (label != NULL) {
            // Halts the wheel where it is, or the animation would pull against the finger.
            lv_anim_del(label, _roller_set_y_anim);
        }
    } else if (code == LV_EVENT_PRESSING) {
        lv_point_t v;
        lv_indev_get_vect(lv_indev_get_act(), &v);
        // One pixel of vertical travel already makes the press a drag, and the release then goes
        // by position instead of by the letter touched. The label may leave its range here; the
        // release brings it back.
        if (v.y != 0 && label != NULL) {
            lv_obj_set_y(label, (lv_coord_t)(lv_obj_get_y(label) + v.y));
            r->moved = 1;
        }
    } else if (code == LV_EVENT_RELEASED || code == LV_EVENT_PRESS_LOST) {
        // A lost press ends like a release, so a dragged wheel still settles on an option.
        _roller_release(obj);
    } else if (code == LV_EVENT_FOCUSED) {
        _roller_focused(obj);
    } else if (code == LV_EVENT_DEFOCUSED) {
        if (r->sel_opt_id != r->sel_opt_id_ori) {
            r->sel_opt_id = r->sel_opt_id_ori;
            _roller_refr_position(obj, LV_ANIM_ON);
        }
    } else if (code == LV_EVENT_KEY) {
        _roller_key(obj, lv_event_get_key(e));
    } else if (code == LV_EVENT_REFR_EXT_DRAW_SIZE) {
        if (label != NULL) {
            lv_obj_refresh_ext_draw_size(label);
        }
    } else if (code == LV_EVENT_DRAW_MAIN || code == LV_EVENT_DRAW_POST) {
        _roller_draw(e);
    }
}

// The option under a click: line feeds counted up to the letter under the point.
static u16 _roller_option_at(lv_obj_t *label, lv_point_t p)
{
    p.x = (lv_coord_t)(p.x - label->coords.x1);
    p.y = (lv_coord_t)(p.y - label->coords.y1);
    // The letter index counts characters while i counts bytes, hence the walk with
    // _lv_txt_encoded_next. In "A\nBC\nD" a touch on C is letter 3; one line feed lies before it,
    // so it is option 1.
    u32 letter = lv_label_get_letter_on(label, &p);
    const char *text = lv_label_get_text(label);
    u32 i = 0;
    u16 opt = 0;
    for (u32 cnt = 0; cnt < letter && text[i] != '\0'; cnt++) {
        if (_lv_txt_encoded_next(text, &i) == '\n') {
            opt++;
        }
    }
    return opt;
}

// The option nearest the middle once a drag's throw has run out.
static u16 _roller_option_after_drag(lv_obj_t *obj, lv_obj_t *label, lv_indev_t *indev)
{
    const lv_wid_roller_t *r = (const lv_wid_roller_t *)obj;
    lv_coord_t unit = _roller_unit(obj);
    lv_coord_t mid = (lv_coord_t)(obj->coords.y1 + (obj->coords.y2 - obj->coords.y1) / 2);
    lv_coord_t label_y1 = (lv_coord_t)(label->coords.y1 + lv_indev_scroll_throw_predict(indev, LV_DIR_VER));
    // With the middle at 200, the label's top at 20, a predicted throw of -40 and a unit of 30,
    // the label would end at -20 and (200 + 20) / 30 gives option 7. A drag past either end is
    // held to the first or last line.
    i32 id = unit > 0 ? (mid - label_y1) / unit : 0;
    if (id < 0) {
        id = 0;
    }
    if (id >= r->option_cnt) {
        id = r->option_cnt - 1;
    }
    return (u16)(id < 0 ? 0 : id);
}

static void _roller_release(lv_obj_t *obj)
{
    lv_wid_roller_t *r = (lv_wid_roller_t *)obj;
    lv_obj_t *label = _roller_label(obj);
    lv_indev_t *indev = lv_indev_get_act();
    if (label == NULL) {
        return;
    }
    lv_indev_type_t type = indev != NULL ? lv_indev_get_type(indev) : LV_INDEV_TYPE_NONE;
    if (type == LV_INDEV_TYPE_ENCODER || type == LV_INDEV_TYPE_KEYPAD) {
        // A chosen option leaves edit mode.
        r->sel_opt_id_ori = r->sel_opt_id;
        lv_group_t *g = lv_obj_get_group(obj);
        if (type == LV_INDEV_TYPE_ENCODER && g != NULL && lv_group_get_editing(g)) {
            // LVGL sends LV_EVENT_FOCUSED when edit mode ends, and _roller_focused then returns to
            // sel_opt_id_ori; the choice has to be stored there first.
            lv_group_set_editing(g, false);
        }
    }
    if (type == LV_INDEV_TYPE_POINTER || type == LV_INDEV_TYPE_BUTTON) {
        u16 id;
        if (r->moved == 0) {
            lv_point_t p;
            lv_indev_get_point(indev, &p);
            id = _roller_option_at(label, p);
        } else {
            id = _roller_option_after_drag(obj, label, indev);
        }
        lv_wid_roller_set_selected(obj, id, LV_ANIM_ON);
    }
    // Sent even when the choice is unchanged, and without waiting for the animation. For an
    // endless wheel id is the line among all copies; lv_wid_roller_get_selected reduces it to the
    // option. The pointer is valid only during the event.
    u32 id = r->sel_opt_id;
    lv_event_send(obj, LV_EVENT_VALUE_CHANGED, &id);
}

static void _roller_draw(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    const lv_area_t *clip = lv_event_get_clip_area(e);
    if (clip == NULL) {
        return;
    }
    lv_area_t band;
    _roller_sel_area(obj, &band);
    if (lv_event_get_code(e) == LV_EVENT_DRAW_MAIN) {
        lv_draw_rect_dsc_t rect;
        lv_draw_rect_dsc_init(&rect);
        lv_obj_init_draw_rect_dsc(obj, LV_PART_SELECTED, &rect);
        lv_draw_rect(&band, clip, &rect);
        return;
    }
    // After the children: the selected option again in the selected style, over the normal text, at the
    // label's own place.
    lv_obj_t *label = _roller_label(obj);
    lv_area_t mask;
    if (label == NULL || !_lv_area_intersect(&mask, clip, &band)) {
        return;
    }
    lv_draw_label_dsc_t dsc;
    lv_draw_label_dsc_init(&dsc);
    lv_obj_init_draw_label_dsc(obj, LV_PART_SELECTED, &dsc);
    // The whole text is drawn from the label's top and the mask lets just the band through. The
    // selected line meets the band when both styles have the same line pitch: main 20 + 20 and
    // selected 30 + 10 both step by 40.
    lv_draw_label(&label->coords, &mask, &dsc, lv_label_get_text(label), NULL);
}

static void lv_wid_roller_label_event(const lv_obj_class_t *, lv_event_t *e)
{
    lv_event_code_t code = lv_event_get_code(e);
    // The label's own drawing is replaced by the two parts around the band.
    if (code != LV_EVENT_DRAW_MAIN && lv_obj_event_base(MY_CLASS_LABEL, e) != LV_RES_OK) {
        return;
    }
    lv_obj_t *label = lv_event_get_target(e);
    lv_obj_t *obj = lv_obj_get_parent(label);
    if (code == LV_EVENT_REFR_EXT_DRAW_SIZE) {
        // A wider selected font draws beside the label.
        lv_coord_t *s = (lv_coord_t *)lv_event_get_param(e);
        // Selected text 130 wide on a label of 100 needs 30 pixels beside it, enough for left,
        // right and centred text. Narrower text gives a negative extra, and the value already
        // there stands.
        lv_coord_t extra = (lv_coord_t)(_roller_selected_label_width(obj) - lv_obj_get_width(label));
        *s = LV_MAX(*s, extra);
    } else if (code == LV_EVENT_SIZE_CHANGED) {
        _roller_refr_position(obj, LV_ANIM_OFF);
    } else if (code == LV_EVENT_DRAW_MAIN) {
        _roller_label_draw(e);
    }
}

// The options above and below the band in the roller's main style.
static void _roller_label_draw(lv_event_t *e)
{
    lv_obj_t *label = lv_event_get_target(e);
    lv_obj_t *obj = lv_obj_get_parent(label);
    const lv_area_t *clip = lv_event_get_clip_area(e);
    if (clip == NULL || _roller_of(obj) == NULL) {
        return;
    }
    lv_draw_label_dsc_t dsc;
    lv_draw_label_dsc_init(&dsc);
    lv_obj_init_draw_label_dsc(obj, LV_PART_MAIN, &dsc);
    lv_area_t band;
    _roller_sel_area(obj, &band);
    const char *text = lv_label_get_text(label);
    lv_area_t part = label->coords;
    // The full text is drawn twice, clipped to the rows above the band and then to those below.
    // With option 0 in a roller 200 high the label starts at 90 and the band at 83: the upper part
    // is empty, the intersection fails and that pass is skipped.
    part.y2 = band.y1;
    if (_lv_area_intersect(&part, clip, &part)) {
        lv_draw_label(&label->coords, &part, &dsc, text, NULL);
    }
    part = label->coords;
    part.y1 = band.y2;
    if (_lv_area_intersect(&part, clip, &part)) {
        lv_draw_label(&label->coords, &part, &dsc, text, NULL);
    }
}
