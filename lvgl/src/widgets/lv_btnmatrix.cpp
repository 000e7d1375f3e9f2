/**
 * @file lv_btnmatrix.cpp
 * Button matrix: layout of the map into button areas, input handling by button, and drawing by part events.
 */
#include "lv_btnmatrix.h"
#include "lv_btnmatrix_keys.h"

#include <string.h>
#include "../core/lv_group.h"
#include "../core/lv_indev.h"
#include "../draw/lv_draw.h"
#include "../misc/lv_mem.h"
#include "../misc/lv_txt.h"

// Turns a map of strings into a grid of buttons within one object, and handles their input and
// drawing. lv_btnmatrix_set_map counts the buttons, sizes the area and control arrays and lays the
// buttons out; areas are relative to the object and are moved by its coordinates for drawing,
// redrawing and hit tests. The _lv_btnmatrix_keys functions work on a small view of such arrays,
// which keys_of fills from the matrix. A button's index counts map entries without the row breaks,
// and LV_BTNMATRIX_BTN_NONE means no button.
#define MY_CLASS &lv_btnmatrix_class

/* How far the touch area of a button reaches into the gaps and paddings at most. */
static constexpr lv_coord_t BTN_EXTRA_CLICK_AREA_MAX = LV_DPI_DEF / 10;

static void lv_btnmatrix_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_btnmatrix_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_btnmatrix_event(const lv_obj_class_t *class_p, lv_event_t *e);

// Being editable lets an encoder enter the matrix and move between its buttons, and joining the
// default group on creation lets it receive keys.
const lv_obj_class_t lv_btnmatrix_class = {
    .base_class = &lv_obj_class,
    .constructor_cb = lv_btnmatrix_constructor,
    .destructor_cb = lv_btnmatrix_destructor,
    .user_data = NULL,
    .event_cb = lv_btnmatrix_event,
    .width_def = LV_DPI_DEF * 2,
    .height_def = LV_DPI_DEF,
    .editable = LV_OBJ_CLASS_EDITABLE_TRUE,
    .group_def = LV_OBJ_CLASS_GROUP_DEF_TRUE,
    .instance_size = sizeof(lv_btnmatrix_t),
};

// Five buttons in two rows. It is static because the matrix keeps the pointer and does not copy
// the map.
static const char *default_map[] = {"Btn1", "Btn2", "Btn3", "\n", "Btn4", "Btn5", ""};

// Either a null entry or an empty string ends a map. A map needs one of them, since the loops over
// it have no other limit.
static bool is_map_end(const char *s)
{
    return s == NULL || s[0] == '\0';
}

// The whole string has to be the line break, so a label such as "A\nB" is still one button, with
// two lines of text.
static bool is_row_break(const char *s)
{
    return s != NULL && strcmp(s, "\n") == 0;
}

// A width of 0 counts as 1. Freshly zeroed control bits thus give equal buttons, and the unit sum
// of a row with buttons can't be 0, which layout_buttons divides by.
static uint8_t btn_units(lv_btnmatrix_ctrl_t ctrl)
{
    uint8_t w = ctrl & _LV_BTNMATRIX_WIDTH;
    return w != 0 ? w : 1;
}

static bool btn_hidden(lv_btnmatrix_ctrl_t c)
{
    return c & LV_BTNMATRIX_CTRL_HIDDEN;
}
static bool btn_inactive(lv_btnmatrix_ctrl_t c)
{
    return c & LV_BTNMATRIX_CTRL_DISABLED;
}
static bool btn_click_trig(lv_btnmatrix_ctrl_t c)
{
    return c & LV_BTNMATRIX_CTRL_CLICK_TRIG;
}
static bool btn_popover(lv_btnmatrix_ctrl_t c)
{
    return c & LV_BTNMATRIX_CTRL_POPOVER;
}
static bool btn_no_repeat(lv_btnmatrix_ctrl_t c)
{
    return c & LV_BTNMATRIX_CTRL_NO_REPEAT;
}
static bool btn_checkable(lv_btnmatrix_ctrl_t c)
{
    return c & LV_BTNMATRIX_CTRL_CHECKABLE;
}
static bool btn_checked(lv_btnmatrix_ctrl_t c)
{
    return c & LV_BTNMATRIX_CTRL_CHECKED;
}

/* The matrix's own buttons as keys. */
static _lv_btnmatrix_keys_t keys_of(lv_obj_t *obj)
{
    // The view borrows the arrays and points to btn_id_sel itself, so the key functions change the
    // matrix directly. It is built anew for each use, because setting a map can replace the arrays
    // and the count.
    lv_btnmatrix_t *btnm = (lv_btnmatrix_t *)obj;
    return {obj, btnm->button_areas, sizeof(lv_area_t), btnm->ctrl_bits, btnm->btn_cnt, &btnm->btn_id_sel,
            btnm->one_check != 0};
}

lv_obj_t *lv_btnmatrix_create(lv_obj_t *parent)
{
    lv_obj_t *obj = lv_obj_class_create_obj(MY_CLASS, parent);
    if (obj == NULL)
        return NULL;
    lv_obj_class_init_obj(obj);
    return obj;
}

// Ignores LV_BTNMATRIX_BTN_NONE and indexes past the end, so callers can pass the current
// selection unchecked.
void _lv_btnmatrix_keys_invalidate(const _lv_btnmatrix_keys_t *k, uint16_t id)
{
    if (id == LV_BTNMATRIX_BTN_NONE || id >= k->btn_cnt)
        return;
    // Works on a copy, since the stored area must stay relative to the object.
    lv_area_t a = *_lv_btnmatrix_keys_area(k, id);
    lv_area_move(&a, k->obj->coords.x1, k->obj->coords.y1);
    // Widened for popover buttons whether pressed or not, so the raised picture is also erased
    // after release. A button from y 100 to 139 is 40 high and is redrawn from 60.
    if (btn_popover(k->ctrl_bits[id])) {
        /* The raised copy is drawn above the button. */
        a.y1 = (lv_coord_t)(a.y1 - lv_area_get_height(&a));
    }
    lv_obj_invalidate_area(k->obj, &a);
}

static void invalidate_button_area(lv_obj_t *obj, uint16_t btn_idx)
{
    _lv_btnmatrix_keys_t k = keys_of(obj);
    _lv_btnmatrix_keys_invalidate(&k, btn_idx);
}

/* Count buttons and rows of the map; reallocate the per-button arrays when the count changes. */
static bool allocate_btn_areas_and_controls(lv_obj_t *obj, const char **map)
{
    lv_btnmatrix_t *btnm = (lv_btnmatrix_t *)obj;
    uint16_t btn_cnt = 0;
    // Breaks separate rows, so there is one row more than there are breaks: the default map has
    // one break and two rows.
    uint16_t row_cnt = 1;
    for (uint32_t i = 0; !is_map_end(map[i]); i++) {
        if (is_row_break(map[i]))
            row_cnt++;
        else
            btn_cnt++;
    }

    // With the same count the arrays stay, and so do the control bits. The repeated set_map calls
    // after style, size, width and control changes depend on this.
    if (btn_cnt == btnm->btn_cnt && btnm->button_areas && btnm->ctrl_bits) {
        btnm->row_cnt = row_cnt;
        return true;
    }

    lv_area_t *areas = NULL;
    lv_btnmatrix_ctrl_t *ctrl = NULL;
    if (btn_cnt > 0) {
        areas = (lv_area_t *)lv_mem_alloc(sizeof(lv_area_t) * btn_cnt);
        ctrl = (lv_btnmatrix_ctrl_t *)lv_mem_alloc(sizeof(lv_btnmatrix_ctrl_t) * btn_cnt);
        // Both blocks are obtained before the old ones are released, so on failure the matrix
        // keeps its old map and arrays intact.
        if (areas == NULL || ctrl == NULL) {
            lv_mem_free(areas);
            lv_mem_free(ctrl);
            return false;
        }
        // A change of count discards the old flags: each button starts visible, enabled, unchecked
        // and one unit wide.
        lv_memset_00(areas, sizeof(lv_area_t) * btn_cnt);
        lv_memset_00(ctrl, sizeof(lv_btnmatrix_ctrl_t) * btn_cnt);
    }
    lv_mem_free(btnm->button_areas);
    lv_mem_free(btnm->ctrl_bits);
    btnm->button_areas = areas;
    btnm->ctrl_bits = ctrl;
    btnm->btn_cnt = btn_cnt;
    btnm->row_cnt = row_cnt;
    // Drops a selection that lies beyond the new end, as it would index past the new arrays.
    if (btnm->btn_id_sel != LV_BTNMATRIX_BTN_NONE && btnm->btn_id_sel >= btn_cnt)
        btnm->btn_id_sel = LV_BTNMATRIX_BTN_NONE;
    return true;
}

/* Lay the buttons out in the content area: rows share the height, buttons share a row by their units. */
static void layout_buttons(lv_obj_t *obj)
{
    lv_btnmatrix_t *btnm = (lv_btnmatrix_t *)obj;
    if (btnm->map_p == NULL || btnm->btn_cnt == 0)
        return;

    // Positions are measured from the object's outer edge, so the border is added to the paddings.
    lv_coord_t border = lv_obj_get_style_border_width(obj, LV_PART_MAIN);
    lv_coord_t pleft = (lv_coord_t)(lv_obj_get_style_pad_left(obj, LV_PART_MAIN) + border);
    lv_coord_t ptop = (lv_coord_t)(lv_obj_get_style_pad_top(obj, LV_PART_MAIN) + border);
    lv_coord_t prow = lv_obj_get_style_pad_row(obj, LV_PART_MAIN);
    lv_coord_t pcol = lv_obj_get_style_pad_column(obj, LV_PART_MAIN);
    lv_coord_t max_w = lv_obj_get_content_width(obj);
    lv_coord_t max_h = lv_obj_get_content_height(obj);
    bool rtl = lv_obj_get_style_base_dir(obj, LV_PART_MAIN) == LV_BASE_DIR_RTL;

    // The gaps are taken off first and the rest is shared: height 100 with a gap of 10 and two
    // rows leaves 90.
    int32_t max_h_no_gap = max_h - (int32_t)prow * (btnm->row_cnt - 1);
    // If the gaps alone exceed the height, rows shrink to nothing instead of getting negative
    // sizes; the same is done for the widths below.
    if (max_h_no_gap < 0)
        max_h_no_gap = 0;

    const char **row_map = btnm->map_p;
    uint32_t btn_tot = 0;
    for (uint32_t row = 0; row < btnm->row_cnt; row++) {
        uint32_t units = 0;
        uint32_t in_row = 0;
        while (!is_map_end(row_map[in_row]) && !is_row_break(row_map[in_row])) {
            units += btn_units(btnm->ctrl_bits[btn_tot + in_row]);
            in_row++;
        }
        // An empty row writes no areas but still takes its share of the height.
        if (in_row > 0) {
            // Edges come from the running share of the total rather than from adding up rounded
            // heights, so rounding errors don't build up. With 90 to share, a gap of 10 and ptop
            // 10, row 0 spans 10 to 54 and row 1 spans 65 to 109, the last content pixel.
            lv_coord_t y1 = (lv_coord_t)(ptop + (max_h_no_gap * (int32_t)row) / btnm->row_cnt + (int32_t)row * prow);
            lv_coord_t y2 =
                (lv_coord_t)(ptop + (max_h_no_gap * (int32_t)(row + 1)) / btnm->row_cnt + (int32_t)row * prow - 1);
            int32_t max_w_no_gap = max_w - (int32_t)pcol * ((int32_t)in_row - 1);
            if (max_w_no_gap < 0)
                max_w_no_gap = 0;
            uint32_t unit_pos = 0;
            for (uint32_t b = 0; b < in_row; b++) {
                uint32_t u = btn_units(btnm->ctrl_bits[btn_tot + b]);
                // The same scheme with units. For a width of 100, a gap of 10 and buttons of 1 and
                // 2 units, 90 is shared: the first spans 0 to 29, the second 40 to 99.
                int32_t x1 = (max_w_no_gap * (int32_t)unit_pos) / (int32_t)units + (int32_t)b * pcol;
                int32_t x2 = (max_w_no_gap * (int32_t)(unit_pos + u)) / (int32_t)units + (int32_t)b * pcol - 1;
                // Mirrors the button within the content width: 0 to 29 of 100 becomes 70 to 99.
                // The old x1 is saved because it is overwritten before x2 is computed.
                if (rtl) {
                    int32_t t = x1;
                    x1 = max_w - x2 - 1;
                    x2 = max_w - t - 1;
                }
                lv_area_set(&btnm->button_areas[btn_tot + b], (lv_coord_t)(x1 + pleft), y1, (lv_coord_t)(x2 + pleft),
                            y2);
                unit_pos += u;
            }
        }
        btn_tot += in_row;
        // Stops on the terminator, so the step past a row break below never leaves the map.
        if (is_map_end(row_map[in_row]))
            break;
        row_map = &row_map[in_row + 1];
    }
    lv_obj_invalidate(obj);
}

// Keeps the pointer, so the array and its strings must outlive their use by the matrix. Null is
// ignored, which also covers events that come before a map is set.
void lv_btnmatrix_set_map(lv_obj_t *obj, const char *map[])
{
    lv_btnmatrix_t *btnm = (lv_btnmatrix_t *)obj;
    if (map == NULL)
        return;
    if (!allocate_btn_areas_and_controls(obj, map))
        return;
    // Stored only once the arrays fit the new map; layout and drawing rely on the map and btn_cnt
    // agreeing.
    btnm->map_p = map;
    layout_buttons(obj);
}

void lv_btnmatrix_set_ctrl_map(lv_obj_t *obj, const lv_btnmatrix_ctrl_t ctrl_map[])
{
    lv_btnmatrix_t *btnm = (lv_btnmatrix_t *)obj;
    if (ctrl_map == NULL || btnm->ctrl_bits == NULL)
        return;
    // Reads btn_cnt entries, so ctrl_map needs one for each button and none for the row breaks.
    lv_memcpy(btnm->ctrl_bits, ctrl_map, sizeof(lv_btnmatrix_ctrl_t) * btnm->btn_cnt);
    // Sets the same map again to lay the buttons out with the new widths; the count is unchanged,
    // so the bits just copied survive.
    lv_btnmatrix_set_map(obj, btnm->map_p);
}

void lv_btnmatrix_set_selected_btn(lv_obj_t *obj, uint16_t btn_id)
{
    _lv_btnmatrix_keys_t k = keys_of(obj);
    _lv_btnmatrix_keys_set_selected(&k, btn_id);
}

// Adds bits and leaves the others as they are. Indexes past the end, including
// LV_BTNMATRIX_BTN_NONE, are ignored.
void _lv_btnmatrix_keys_set_ctrl(const _lv_btnmatrix_keys_t *k, uint16_t id, lv_btnmatrix_ctrl_t ctrl)
{
    if (id >= k->btn_cnt)
        return;
    // In one-checked mode the other checks are cleared first, so that the button set next is the
    // only one checked.
    if (k->one_check && (ctrl & LV_BTNMATRIX_CTRL_CHECKED))
        _lv_btnmatrix_keys_clear_ctrl_all(k, LV_BTNMATRIX_CTRL_CHECKED);
    k->ctrl_bits[id] |= ctrl;
    _lv_btnmatrix_keys_invalidate(k, id);
    // A popover button is drawn above its own area, so the room needed outside the object may have
    // changed.
    if (ctrl & LV_BTNMATRIX_CTRL_POPOVER)
        lv_obj_refresh_ext_draw_size(k->obj);
}

void _lv_btnmatrix_keys_clear_ctrl(const _lv_btnmatrix_keys_t *k, uint16_t id, lv_btnmatrix_ctrl_t ctrl)
{
    if (id >= k->btn_cnt)
        return;
    k->ctrl_bits[id] &= (lv_btnmatrix_ctrl_t)~ctrl;
    _lv_btnmatrix_keys_invalidate(k, id);
    if (ctrl & LV_BTNMATRIX_CTRL_POPOVER)
        lv_obj_refresh_ext_draw_size(k->obj);
}

void _lv_btnmatrix_keys_clear_ctrl_all(const _lv_btnmatrix_keys_t *k, lv_btnmatrix_ctrl_t ctrl)
{
    for (uint16_t i = 0; i < k->btn_cnt; i++)
        _lv_btnmatrix_keys_clear_ctrl(k, i, ctrl);
}

void _lv_btnmatrix_keys_set_selected(const _lv_btnmatrix_keys_t *k, uint16_t id)
{
    // LV_BTNMATRIX_BTN_NONE is let through to clear the selection; other indexes out of range
    // leave it as it was.
    if (id >= k->btn_cnt && id != LV_BTNMATRIX_BTN_NONE)
        return;
    // The old button has to be marked before the index is overwritten, otherwise it would keep its
    // selected look on screen.
    _lv_btnmatrix_keys_invalidate(k, *k->btn_id_sel);
    *k->btn_id_sel = id;
    _lv_btnmatrix_keys_invalidate(k, id);
}

void lv_btnmatrix_set_btn_ctrl(lv_obj_t *obj, uint16_t btn_id, lv_btnmatrix_ctrl_t ctrl)
{
    _lv_btnmatrix_keys_t k = keys_of(obj);
    _lv_btnmatrix_keys_set_ctrl(&k, btn_id, ctrl);
}

void lv_btnmatrix_clear_btn_ctrl(lv_obj_t *obj, uint16_t btn_id, lv_btnmatrix_ctrl_t ctrl)
{
    _lv_btnmatrix_keys_t k = keys_of(obj);
    _lv_btnmatrix_keys_clear_ctrl(&k, btn_id, ctrl);
}

// Goes through the single-button function, so in one-checked mode setting the checked bit ends
// with just the last button checked.
void _lv_btnmatrix_keys_set_ctrl_all(const _lv_btnmatrix_keys_t *k, lv_btnmatrix_ctrl_t ctrl)
{
    for (uint16_t i = 0; i < k->btn_cnt; i++)
        _lv_btnmatrix_keys_set_ctrl(k, i, ctrl);
}

void lv_btnmatrix_set_btn_ctrl_all(lv_obj_t *obj, lv_btnmatrix_ctrl_t ctrl)
{
    _lv_btnmatrix_keys_t k = keys_of(obj);
    _lv_btnmatrix_keys_set_ctrl_all(&k, ctrl);
}

void lv_btnmatrix_clear_btn_ctrl_all(lv_obj_t *obj, lv_btnmatrix_ctrl_t ctrl)
{
    _lv_btnmatrix_keys_t k = keys_of(obj);
    _lv_btnmatrix_keys_clear_ctrl_all(&k, ctrl);
}

void lv_btnmatrix_set_btn_width(lv_obj_t *obj, uint16_t btn_id, uint8_t width)
{
    lv_btnmatrix_t *btnm = (lv_btnmatrix_t *)obj;
    if (btn_id >= btnm->btn_cnt)
        return;
    // The old units are masked out before the new ones are put in. Bits of width outside the mask
    // are dropped, and 0 is laid out as one unit.
    btnm->ctrl_bits[btn_id] &= (lv_btnmatrix_ctrl_t)~_LV_BTNMATRIX_WIDTH;
    btnm->ctrl_bits[btn_id] |= (lv_btnmatrix_ctrl_t)(width & _LV_BTNMATRIX_WIDTH);
    lv_btnmatrix_set_map(obj, btnm->map_p);
}

// Keeps the check of button id if it has one and removes all others. It never adds a check: if id
// was unchecked, no button is checked afterwards.
void _lv_btnmatrix_keys_make_one_checked(const _lv_btnmatrix_keys_t *k, uint16_t id)
{
    if (id >= k->btn_cnt)
        return;
    // Read before the clearing below, which wipes this button's bit too.
    bool was_checked = btn_checked(k->ctrl_bits[id]);
    _lv_btnmatrix_keys_clear_ctrl_all(k, LV_BTNMATRIX_CTRL_CHECKED);
    if (was_checked)
        _lv_btnmatrix_keys_set_ctrl(k, id, LV_BTNMATRIX_CTRL_CHECKED);
}

static void make_one_button_checked(lv_obj_t *obj, uint16_t btn_idx)
{
    _lv_btnmatrix_keys_t k = keys_of(obj);
    _lv_btnmatrix_keys_make_one_checked(&k, btn_idx);
}

void lv_btnmatrix_set_one_check(lv_obj_t *obj, bool en)
{
    lv_btnmatrix_t *btnm = (lv_btnmatrix_t *)obj;
    btnm->one_check = en ? 1 : 0;
    // Runs for both values of en, so a change of mode leaves at most button 0 checked.
    make_one_button_checked(obj, 0);
}

const char **lv_btnmatrix_get_map(const lv_obj_t *obj)
{
    return ((const lv_btnmatrix_t *)obj)->map_p;
}

uint16_t lv_btnmatrix_get_selected_btn(const lv_obj_t *obj)
{
    return ((const lv_btnmatrix_t *)obj)->btn_id_sel;
}

// Walks the map and skips the breaks, because indexes don't count them: in the default map button
// 3 is entry 4, "Btn4".
const char *lv_btnmatrix_get_btn_text(const lv_obj_t *obj, uint16_t btn_id)
{
    const lv_btnmatrix_t *btnm = (const lv_btnmatrix_t *)obj;
    if (btn_id == LV_BTNMATRIX_BTN_NONE || btn_id >= btnm->btn_cnt || btnm->map_p == NULL)
        return NULL;
    uint16_t b = 0;
    for (uint32_t i = 0; !is_map_end(btnm->map_p[i]); i++) {
        if (is_row_break(btnm->map_p[i]))
            continue;
        if (b == btn_id)
            return btnm->map_p[i];
        b++;
    }
    return NULL;
}

bool lv_btnmatrix_has_btn_ctrl(lv_obj_t *obj, uint16_t btn_id, lv_btnmatrix_ctrl_t ctrl)
{
    lv_btnmatrix_t *btnm = (lv_btnmatrix_t *)obj;
    if (btn_id >= btnm->btn_cnt)
        return false;
    // True only if all the bits in ctrl are set, not just some of them.
    return (btnm->ctrl_bits[btn_id] & ctrl) == ctrl;
}

bool lv_btnmatrix_get_one_check(const lv_obj_t *obj)
{
    return ((const lv_btnmatrix_t *)obj)->one_check;
}

// Takes a point in screen coordinates and returns the first button whose enlarged area holds it.
// Hidden and disabled buttons are found as well, so callers have to check the flags.
uint16_t _lv_btnmatrix_keys_at(const _lv_btnmatrix_keys_t *k, const lv_point_t *p)
{
    lv_obj_t *obj = k->obj;
    lv_coord_t w = lv_obj_get_width(obj);
    lv_coord_t h = lv_obj_get_height(obj);
    lv_coord_t border = lv_obj_get_style_border_width(obj, LV_PART_MAIN);
    lv_coord_t pleft = (lv_coord_t)(lv_obj_get_style_pad_left(obj, LV_PART_MAIN) + border);
    lv_coord_t pright = (lv_coord_t)(lv_obj_get_style_pad_right(obj, LV_PART_MAIN) + border);
    lv_coord_t ptop = (lv_coord_t)(lv_obj_get_style_pad_top(obj, LV_PART_MAIN) + border);
    lv_coord_t pbottom = (lv_coord_t)(lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN) + border);
    lv_coord_t prow = lv_obj_get_style_pad_row(obj, LV_PART_MAIN);
    lv_coord_t pcol = lv_obj_get_style_pad_column(obj, LV_PART_MAIN);

    /* Buttons reach half way into the gaps (rounded up, +1) and into the paddings at the edges. */
    prow = (lv_coord_t)LV_MIN((prow / 2) + 1 + (prow & 1), BTN_EXTRA_CLICK_AREA_MAX);
    // A gap of 10 gives 6 and a gap of 5 gives 4, so the enlarged areas of neighbours overlap a
    // little and leave no dead pixel between them; in the overlap the lower index wins. The cap
    // leaves a dead zone in the middle of very wide gaps.
    pcol = (lv_coord_t)LV_MIN((pcol / 2) + 1 + (pcol & 1), BTN_EXTRA_CLICK_AREA_MAX);
    lv_coord_t eleft = (lv_coord_t)LV_MIN(LV_MAX(pleft, 0), BTN_EXTRA_CLICK_AREA_MAX);
    lv_coord_t eright = (lv_coord_t)LV_MIN(LV_MAX(pright, 0), BTN_EXTRA_CLICK_AREA_MAX);
    lv_coord_t etop = (lv_coord_t)LV_MIN(LV_MAX(ptop, 0), BTN_EXTRA_CLICK_AREA_MAX);
    lv_coord_t ebottom = (lv_coord_t)LV_MIN(LV_MAX(pbottom, 0), BTN_EXTRA_CLICK_AREA_MAX);

    for (uint16_t i = 0; i < k->btn_cnt; i++) {
        lv_area_t a = *_lv_btnmatrix_keys_area(k, i);
        // A button at the content's left edge grows into the padding, the others into half of the
        // gap.
        a.x1 = (lv_coord_t)(a.x1 <= pleft ? a.x1 - eleft : a.x1 - pcol);
        a.y1 = (lv_coord_t)(a.y1 <= ptop ? a.y1 - etop : a.y1 - prow);
        // The last button of a row ends at w - pright - 1; the test also accepts one pixel less.
        a.x2 = (lv_coord_t)(a.x2 >= w - pright - 2 ? a.x2 + eright : a.x2 + pcol);
        a.y2 = (lv_coord_t)(a.y2 >= h - pbottom - 2 ? a.y2 + ebottom : a.y2 + prow);
        lv_area_move(&a, obj->coords.x1, obj->coords.y1);
        if (_lv_area_is_point_on(&a, p, 0))
            return i;
    }
    return LV_BTNMATRIX_BTN_NONE;
}

uint16_t lv_btnmatrix_get_btn_at(lv_obj_t *obj, const lv_point_t *p)
{
    _lv_btnmatrix_keys_t k = keys_of(obj);
    return _lv_btnmatrix_keys_at(&k, p);
}

/* Class */

static void lv_btnmatrix_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    // The fields have to be cleared before lv_btnmatrix_set_map, which compares the count and
    // releases whatever the array pointers hold.
    lv_btnmatrix_t *btnm = (lv_btnmatrix_t *)obj;
    btnm->btn_cnt = 0;
    btnm->row_cnt = 0;
    btnm->btn_id_sel = LV_BTNMATRIX_BTN_NONE;
    btnm->button_areas = NULL;
    btnm->ctrl_bits = NULL;
    btnm->map_p = NULL;
    btnm->one_check = 0;
    lv_btnmatrix_set_map(obj, default_map);
}

static void lv_btnmatrix_destructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_btnmatrix_t *btnm = (lv_btnmatrix_t *)obj;
    // The map itself is not freed: it belongs to the caller.
    lv_mem_free(btnm->button_areas);
    lv_mem_free(btnm->ctrl_bits);
    btnm->button_areas = NULL;
    btnm->ctrl_bits = NULL;
}

// Passes the index as a uint32_t that lives on the stack, so handlers must not keep the pointer. A
// result other than LV_RES_OK means a handler may have deleted the object, and callers return
// without touching it again.
static lv_res_t send_value_changed(lv_obj_t *obj, uint16_t btn)
{
    uint32_t b = btn;
    return lv_event_send(obj, LV_EVENT_VALUE_CHANGED, &b);
}

// Prepares one button for drawing. The part descriptor points to the caller's area and rectangle
// descriptor, so a handler of the begin event can change both before anything is drawn.
void _lv_btnmatrix_keys_draw_begin(const _lv_btnmatrix_keys_t *k, uint16_t id, lv_state_t state, lv_area_t *area,
                                   lv_draw_rect_dsc_t *rect, lv_obj_draw_part_dsc_t *part)
{
    lv_obj_t *obj = k->obj;
    part->part = LV_PART_ITEMS;
    part->id = id;
    part->draw_area = area;
    part->rect_dsc = rect;

    /* Internal borders only: no border on the sides that touch the object's edges. */
    if (rect->border_side & LV_BORDER_SIDE_INTERNAL) {
        lv_coord_t border = lv_obj_get_style_border_width(obj, LV_PART_MAIN);
        lv_coord_t pleft = (lv_coord_t)(lv_obj_get_style_pad_left(obj, LV_PART_MAIN) + border);
        lv_coord_t pright = (lv_coord_t)(lv_obj_get_style_pad_right(obj, LV_PART_MAIN) + border);
        lv_coord_t ptop = (lv_coord_t)(lv_obj_get_style_pad_top(obj, LV_PART_MAIN) + border);
        lv_coord_t pbottom = (lv_coord_t)(lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN) + border);
        // Starts from all four sides and removes those lying on the content edge, which leaves
        // lines between buttons but not around the whole.
        uint8_t side = LV_BORDER_SIDE_FULL;
        if (area->x1 == obj->coords.x1 + pleft)
            side &= (uint8_t)~LV_BORDER_SIDE_LEFT;
        if (area->x2 == obj->coords.x2 - pright)
            side &= (uint8_t)~LV_BORDER_SIDE_RIGHT;
        if (area->y1 == obj->coords.y1 + ptop)
            side &= (uint8_t)~LV_BORDER_SIDE_TOP;
        if (area->y2 == obj->coords.y2 - pbottom)
            side &= (uint8_t)~LV_BORDER_SIDE_BOTTOM;
        rect->border_side = side;
    }
    // Doubles the area upwards: 100 to 139 becomes 60 to 139. It has to follow the border test,
    // which compares the button's original edges.
    if ((state & LV_STATE_PRESSED) && id < k->btn_cnt && btn_popover(k->ctrl_bits[id]))
        area->y1 = (lv_coord_t)(area->y1 - lv_area_get_height(area));
    lv_event_send(obj, LV_EVENT_DRAW_PART_BEGIN, part);
}

void _lv_btnmatrix_keys_draw_end(const _lv_btnmatrix_keys_t *k, lv_obj_draw_part_dsc_t *part)
{
    lv_event_send(k->obj, LV_EVENT_DRAW_PART_END, part);
}

static void draw_main(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    lv_btnmatrix_t *btnm = (lv_btnmatrix_t *)obj;
    if (btnm->btn_cnt == 0 || btnm->map_p == NULL)
        return;
    const lv_area_t *clip_area = lv_event_get_clip_area(e);
    if (clip_area == NULL)
        return;

    /* The descriptors of a button in the default state are made once. */
    lv_state_t state_ori = obj->state;
    // While set, style lookups leave running transitions out, so the temporary state below gives
    // the plain values of that state.
    obj->skip_trans = 1;
    // The state is written directly rather than through the state functions, so that the swap
    // causes no events or redraws; it must be put back right after the lookups.
    obj->state = LV_STATE_DEFAULT;
    lv_draw_rect_dsc_t rect_def;
    lv_draw_label_dsc_t label_def;
    lv_draw_rect_dsc_init(&rect_def);
    lv_draw_label_dsc_init(&label_def);
    lv_obj_init_draw_rect_dsc(obj, LV_PART_ITEMS, &rect_def);
    lv_obj_init_draw_label_dsc(obj, LV_PART_ITEMS, &label_def);
    obj->state = state_ori;
    obj->skip_trans = 0;

    lv_draw_rect_dsc_t rect_act;
    lv_draw_label_dsc_t label_act;
    lv_obj_draw_part_dsc_t part;
    lv_obj_draw_dsc_init(&part, clip_area);
    part.class_p = MY_CLASS;
    part.type = LV_BTNMATRIX_DRAW_PART_BTN;
    // One descriptor serves all buttons. It points to label_act, whose contents are replaced for
    // each button.
    part.label_dsc = &label_act;
    _lv_btnmatrix_keys_t keys = keys_of(obj);

    uint32_t txt_i = 0;
    // Both indexes advance together, also on continue; the inner loop then moves txt_i alone past
    // the row breaks, so that text and button stay matched.
    for (uint16_t btn_i = 0; btn_i < btnm->btn_cnt; btn_i++, txt_i++) {
        while (is_row_break(btnm->map_p[txt_i]))
            txt_i++;
        lv_btnmatrix_ctrl_t ctrl = btnm->ctrl_bits[btn_i];
        // A hidden button is not drawn but keeps its place, since the layout gave it an area like
        // the others.
        if (btn_hidden(ctrl))
            continue;

        lv_state_t btn_state = LV_STATE_DEFAULT;
        if (btn_checked(ctrl))
            btn_state |= LV_STATE_CHECKED;
        // Disabled comes first, so such a button never shows the pressed or focused look, even
        // when selected.
        if (btn_inactive(ctrl)) {
            btn_state |= LV_STATE_DISABLED;
        } else if (btn_i == btnm->btn_id_sel) {
            // The pressed, focused and edited states belong to the whole object; only the selected
            // button takes them over.
            btn_state |=
                (lv_state_t)(state_ori & (LV_STATE_PRESSED | LV_STATE_FOCUSED | LV_STATE_FOCUS_KEY | LV_STATE_EDITED));
        }

        lv_area_t btn_area = btnm->button_areas[btn_i];
        lv_area_move(&btn_area, obj->coords.x1, obj->coords.y1);

        // Most lookups are saved here by copying the prepared descriptors. A copy is needed
        // because the recolour flag and event handlers may alter it.
        if (btn_state == LV_STATE_DEFAULT) {
            rect_act = rect_def;
            label_act = label_def;
        } else {
            // Lends the button's state to the object so that the style selectors for the items
            // part match it, then restores the real state.
            obj->state = btn_state;
            obj->skip_trans = 1;
            lv_draw_rect_dsc_init(&rect_act);
            lv_draw_label_dsc_init(&label_act);
            lv_obj_init_draw_rect_dsc(obj, LV_PART_ITEMS, &rect_act);
            lv_obj_init_draw_label_dsc(obj, LV_PART_ITEMS, &label_act);
            obj->state = state_ori;
            obj->skip_trans = 0;
        }
        if (ctrl & LV_BTNMATRIX_CTRL_RECOLOR)
            label_act.flag |= LV_TEXT_FLAG_RECOLOR;
        else
            label_act.flag &= (lv_text_flag_t)~LV_TEXT_FLAG_RECOLOR;

        // Taken before _lv_btnmatrix_keys_draw_begin, which doubles the height of a raised button.
        lv_coord_t btn_h = lv_area_get_height(&btn_area);
        bool raised = (btn_state & LV_STATE_PRESSED) && btn_popover(ctrl);
        _lv_btnmatrix_keys_draw_begin(&keys, btn_i, btn_state, &btn_area, &rect_act, &part);
        lv_draw_rect(&btn_area, clip_area, &rect_act);

        const char *txt = btnm->map_p[txt_i];
        if (txt && label_act.font) {
            lv_point_t ts;
            // The limit for wrapping is the width of the whole matrix, not of the button, so a
            // long label can run past its button.
            lv_txt_get_size(&ts, txt, label_act.font, label_act.letter_space, label_act.line_space,
                            lv_area_get_width(&obj->coords), label_act.flag);
            lv_area_t ta;
            ta.x1 = (lv_coord_t)(btn_area.x1 + (lv_area_get_width(&btn_area) - ts.x) / 2);
            ta.y1 = (lv_coord_t)(btn_area.y1 + (lv_area_get_height(&btn_area) - ts.y) / 2);
            // Centres the text in the upper half of the raised area, clear of the finger: with y1
            // 60, height 40 and text 16 high it starts at 72.
            if (raised)
                ta.y1 = (lv_coord_t)(btn_area.y1 + (btn_h - ts.y) / 2);
            ta.x2 = (lv_coord_t)(ta.x1 + ts.x);
            ta.y2 = (lv_coord_t)(ta.y1 + ts.y);
            lv_draw_label(&ta, clip_area, &label_act, txt, NULL);
        }
        _lv_btnmatrix_keys_draw_end(&keys, &part);
    }
    obj->skip_trans = 0;
}

// Moves the selection by arrow keys and marks both the button left and the one reached for
// redrawing. Hidden and disabled buttons are passed over.
static void handle_key(lv_obj_t *obj, uint32_t c)
{
    lv_btnmatrix_t *btnm = (lv_btnmatrix_t *)obj;
    if (btnm->btn_cnt == 0)
        return;
    invalidate_button_area(obj, btnm->btn_id_sel);
    auto usable = [&](uint16_t i) { return !btn_hidden(btnm->ctrl_bits[i]) && !btn_inactive(btnm->ctrl_bits[i]); };
    uint16_t cnt = btnm->btn_cnt;
    if (c == LV_KEY_RIGHT || c == LV_KEY_LEFT) {
        int step = (c == LV_KEY_RIGHT) ? 1 : -1;
        // With no selection the start lies just outside: right steps from -1 to 0, left steps from
        // 0 to -1 and wraps to the last button.
        int32_t sel = btnm->btn_id_sel == LV_BTNMATRIX_BTN_NONE ? (step > 0 ? -1 : 0) : btnm->btn_id_sel;
        // Wraps at both ends and takes at most cnt steps, so the loop ends even if no button is
        // usable.
        for (uint16_t n = 0; n < cnt; n++) {
            sel += step;
            if (sel >= cnt)
                sel = 0;
            if (sel < 0)
                sel = cnt - 1;
            if (usable((uint16_t)sel))
                break;
        }
        btnm->btn_id_sel = (uint16_t)sel;
    } else if (c == LV_KEY_DOWN || c == LV_KEY_UP) {
        if (btnm->btn_id_sel == LV_BTNMATRIX_BTN_NONE) {
            // Without a selection, up and down both begin at the first usable button.
            uint16_t b = 0;
            while (b < cnt && !usable(b))
                b++;
            btnm->btn_id_sel = b < cnt ? b : LV_BTNMATRIX_BTN_NONE;
        } else {
            /* The next button in a lower (upper) row whose extent holds the current button's centre. */
            lv_coord_t col_gap = lv_obj_get_style_pad_column(obj, LV_PART_MAIN);
            const lv_area_t cur = btnm->button_areas[btnm->btn_id_sel];
            lv_coord_t cx = (lv_coord_t)(cur.x1 + lv_area_get_width(&cur) / 2);
            int32_t i = btnm->btn_id_sel;
            int step = (c == LV_KEY_DOWN) ? 1 : -1;
            for (i += step; i >= 0 && i < cnt; i += step) {
                const lv_area_t *a = &btnm->button_areas[i];
                bool other_row = step > 0 ? a->y1 > cur.y1 : a->y1 < cur.y1;
                // The left edge is extended by the column gap, so a centre that falls into a gap
                // matches the button to its right: with a gap of 10, a button starting at 40
                // accepts a centre of 35. If a row has no match, the walk goes on to the next one.
                if (other_row && cx >= a->x1 - col_gap && cx <= a->x2 && usable((uint16_t)i))
                    break;
            }
            // If nothing matches up to the end of the matrix, the selection stays where it was.
            if (i >= 0 && i < cnt)
                btnm->btn_id_sel = (uint16_t)i;
        }
    }
    invalidate_button_area(obj, btnm->btn_id_sel);
}

// Keeps the selection and checks in step with input and sends LV_EVENT_VALUE_CHANGED. Ordinary
// buttons send it on press, click-trigger and popover buttons on release. If a handler's result is
// not LV_RES_OK, that result is returned at once and nothing in k is used afterwards.
lv_res_t _lv_btnmatrix_keys_event(const _lv_btnmatrix_keys_t *k, lv_event_t *e)
{
    lv_event_code_t code = lv_event_get_code(e);
    lv_obj_t *obj = k->obj;
    if (code == LV_EVENT_PRESSED) {
        _lv_btnmatrix_keys_invalidate(k, *k->btn_id_sel);
        lv_indev_t *indev = lv_indev_get_act();
        lv_indev_type_t type = lv_indev_get_type(indev);
        // Pointers and hardware buttons select by position; for keypads and encoders the button
        // chosen earlier by keys stays selected.
        if (indev && (type == LV_INDEV_TYPE_POINTER || type == LV_INDEV_TYPE_BUTTON)) {
            lv_point_t p;
            lv_indev_get_point(indev, &p);
            uint16_t btn = _lv_btnmatrix_keys_at(k, &p);
            // A press on a hidden or disabled button counts as a press on none.
            if (btn != LV_BTNMATRIX_BTN_NONE &&
                (btn_inactive(k->ctrl_bits[btn]) || btn_hidden(k->ctrl_bits[btn])))
                btn = LV_BTNMATRIX_BTN_NONE;
            *k->btn_id_sel = btn;
            _lv_btnmatrix_keys_invalidate(k, btn);
        }
        uint16_t sel = *k->btn_id_sel;
        if (sel != LV_BTNMATRIX_BTN_NONE && sel < k->btn_cnt) {
            lv_btnmatrix_ctrl_t c = k->ctrl_bits[sel];
            if (!btn_click_trig(c) && !btn_popover(c) && !btn_inactive(c) && !btn_hidden(c))
                return send_value_changed(obj, sel);
        }
    } else if (code == LV_EVENT_PRESSING) {
        lv_indev_t *indev = lv_indev_get_act();
        lv_indev_type_t type = lv_indev_get_type(indev);
        // These devices have no position to follow while held.
        if (indev == NULL || type == LV_INDEV_TYPE_ENCODER || type == LV_INDEV_TYPE_KEYPAD)
            return LV_RES_OK;
        lv_point_t p;
        lv_indev_get_point(indev, &p);
        uint16_t btn = _lv_btnmatrix_keys_at(k, &p);
        // Acts only when the pointer crosses to another button, so a finger held still does not
        // send the event again from here.
        if (btn != *k->btn_id_sel) {
            _lv_btnmatrix_keys_invalidate(k, *k->btn_id_sel);
            *k->btn_id_sel = btn;
            /* The long-press time starts again on the new button. */
            lv_indev_reset_long_press(indev);
            if (btn != LV_BTNMATRIX_BTN_NONE) {
                lv_btnmatrix_ctrl_t c = k->ctrl_bits[btn];
                if (!btn_inactive(c) && !btn_hidden(c)) {
                    _lv_btnmatrix_keys_invalidate(k, btn);
                    if (!btn_click_trig(c) && !btn_popover(c))
                        return send_value_changed(obj, btn);
                }
            }
        }
    } else if (code == LV_EVENT_RELEASED) {
        uint16_t sel = *k->btn_id_sel;
        if (sel != LV_BTNMATRIX_BTN_NONE && sel < k->btn_cnt) {
            lv_btnmatrix_ctrl_t c = k->ctrl_bits[sel];
            if (btn_checkable(c) && !btn_inactive(c)) {
                // In one-checked mode a checked button is not switched off by a second click; the
                // call below then removes the checks of all others.
                if (btn_checked(c) && !k->one_check)
                    k->ctrl_bits[sel] &= (lv_btnmatrix_ctrl_t)~LV_BTNMATRIX_CTRL_CHECKED;
                else
                    k->ctrl_bits[sel] |= LV_BTNMATRIX_CTRL_CHECKED;
                if (k->one_check)
                    _lv_btnmatrix_keys_make_one_checked(k, sel);
            }
            _lv_btnmatrix_keys_invalidate(k, sel);
            // The check is already changed when the event is sent, so a handler reads the new
            // state.
            c = k->ctrl_bits[sel];
            if ((btn_click_trig(c) || btn_popover(c)) && !btn_inactive(c) && !btn_hidden(c)) {
                // Returns before the group lookup below, since the object may no longer exist.
                if (send_value_changed(obj, sel) != LV_RES_OK)
                    return LV_RES_INV;
            }
        }
        /* A pointer's selection ends with the release unless the matrix is the focused object of its group. */
        lv_group_t *g = lv_obj_get_group(obj);
        if (g == NULL || lv_group_get_focused(g) != obj)
            *k->btn_id_sel = LV_BTNMATRIX_BTN_NONE;
    } else if (code == LV_EVENT_LONG_PRESSED_REPEAT) {
        uint16_t sel = *k->btn_id_sel;
        if (sel != LV_BTNMATRIX_BTN_NONE && sel < k->btn_cnt) {
            lv_btnmatrix_ctrl_t c = k->ctrl_bits[sel];
            // Holding a button repeats its event unless no-repeat is set; click-trigger and
            // popover buttons repeat as well.
            if (!btn_no_repeat(c) && !btn_inactive(c) && !btn_hidden(c))
                return send_value_changed(obj, sel);
        }
    } else if (code == LV_EVENT_PRESS_LOST) {
        _lv_btnmatrix_keys_invalidate(k, *k->btn_id_sel);
        *k->btn_id_sel = LV_BTNMATRIX_BTN_NONE;
    } else if (code == LV_EVENT_FOCUSED) {
        lv_indev_t *indev = (lv_indev_t *)lv_event_get_param(e);
        // Without a device in the event, the first registered one decides how to select.
        if (indev == NULL)
            indev = lv_indev_get_next(NULL);
        lv_indev_type_t type = lv_indev_get_type(indev);
        bool editing = lv_group_get_editing(lv_obj_get_group(obj));
        if (*k->btn_id_sel == LV_BTNMATRIX_BTN_NONE) {
            // An encoder gets a selection only in edit mode, while it turns between buttons rather
            // than between objects. A pointer gets none here, as its press makes the selection.
            if (type == LV_INDEV_TYPE_KEYPAD || (type == LV_INDEV_TYPE_ENCODER && editing)) {
                /* Keys start on the first usable (in one-checked mode: the checked) button. */
                uint16_t b = 0;
                while (b < k->btn_cnt) {
                    lv_btnmatrix_ctrl_t c = k->ctrl_bits[b];
                    if (!btn_hidden(c) && !btn_inactive(c) && (!k->one_check || btn_checked(c)))
                        break;
                    // Running through to btn_cnt means no button qualified, for instance in
                    // one-checked mode with none checked, and the selection stays empty.
                    b++;
                }
                *k->btn_id_sel = b < k->btn_cnt ? b : LV_BTNMATRIX_BTN_NONE;
            }
        }
        _lv_btnmatrix_keys_invalidate(k, *k->btn_id_sel);
    } else if (code == LV_EVENT_DEFOCUSED || code == LV_EVENT_LEAVE) {
        // Marked before the index is cleared, so the button is redrawn without its focused look.
        _lv_btnmatrix_keys_invalidate(k, *k->btn_id_sel);
        *k->btn_id_sel = LV_BTNMATRIX_BTN_NONE;
    }
    return LV_RES_OK;
}

static void lv_btnmatrix_event(const lv_obj_class_t *, lv_event_t *e)
{
    // The base class goes first; if it does not return LV_RES_OK the object may be gone and must
    // not be used.
    if (lv_obj_event_base(MY_CLASS, e) != LV_RES_OK)
        return;
    lv_event_code_t code = lv_event_get_code(e);
    lv_obj_t *obj = lv_event_get_target(e);
    lv_btnmatrix_t *btnm = (lv_btnmatrix_t *)obj;

    if (code == LV_EVENT_REFR_EXT_DRAW_SIZE) {
        lv_coord_t s = lv_obj_calculate_ext_draw_size(obj, LV_PART_ITEMS);
        /* A raised button reaches one button height above the matrix. */
        for (uint16_t i = 0; i < btnm->btn_cnt; i++) {
            if (btn_popover(btnm->ctrl_bits[i])) {
                lv_coord_t h = lv_area_get_height(&btnm->button_areas[i]);
                // Areas are relative to the object, so the raised top lies at y1 - h. With y1 10
                // and height 40 that is -30, and 30 pixels are needed above; buttons further down
                // may need none.
                lv_coord_t above = (lv_coord_t)(h - btnm->button_areas[i].y1);
                if (above > s)
                    s = above;
            }
        }
        lv_event_set_ext_draw_size(e, s);
    } else if (code == LV_EVENT_STYLE_CHANGED || code == LV_EVENT_SIZE_CHANGED) {
        // Paddings, gaps or size may have changed, so the same map is laid out again; the
        // unchanged count preserves the control bits.
        lv_btnmatrix_set_map(obj, btnm->map_p);
    } else if (code == LV_EVENT_PRESSED || code == LV_EVENT_PRESSING || code == LV_EVENT_RELEASED ||
               code == LV_EVENT_LONG_PRESSED_REPEAT || code == LV_EVENT_PRESS_LOST || code == LV_EVENT_FOCUSED ||
               code == LV_EVENT_DEFOCUSED || code == LV_EVENT_LEAVE) {
        _lv_btnmatrix_keys_t k = keys_of(obj);
        // The result can be ignored because nothing here touches the object after this call.
        _lv_btnmatrix_keys_event(&k, e);
    } else if (code == LV_EVENT_KEY) {
        uint32_t c = lv_event_get_key(e);
        handle_key(obj, c);
    } else if (code == LV_EVENT_DRAW_MAIN) {
        draw_main(e);
    }
}
