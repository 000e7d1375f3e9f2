/**
 * @file lv_obj_pos.cpp
 * Position and size. Setters write local styles and mark the layout dirty; lv_obj_update_layout (also run by
 * the refresher) applies them, children before their parent so that content sizes can be measured.
 */
#include "lv_obj.h"

#include "lv_disp.h"
#include "lv_refr.h"

// Turns the size, position and alignment styles into the absolute rectangle each object keeps in
// coords, and answers geometry questions from it. Marking a layout dirty flags the object and its
// screen; lv_obj_update_layout then walks that screen's tree, where a flagged object is sized,
// then placed, then handed to its layout callback. Size getters read coords, so they give the last
// applied result, not a style just set. Moves and resizes send events whose handlers may delete
// objects, which is why deletion counts are compared around them.
#define LAYOUT_MAX 8

static struct {
    lv_layout_dsc_t layouts[LAYOUT_MAX];
    // Doubles as the highest valid layout id; entries are only appended, so an id once given out
    // stays valid.
    uint32_t layout_cnt;
    bool updating; /* lv_obj_update_layout runs: do not recurse */
} pos_state;

static lv_coord_t calc_content_size(lv_obj_t *obj, bool hor);
/* Update the layout of obj's tree; true when a handler deleted objects (the walk must start over). */
static bool layout_update_core(lv_obj_t *obj);
// Takes 32-bit distances, unlike the public lv_obj_move_children_by, because a move between two
// extreme positions may not fit lv_coord_t.
static void move_tree(lv_obj_t *obj, int32_t dx, int32_t dy, bool ignore_floating);

/* Set a local coordinate style unless it already has the value. */
static void set_coord_style(lv_obj_t *obj, lv_style_prop_t prop, lv_coord_t v)
{
    lv_style_value_t cur;
    lv_res_t res = lv_obj_get_local_style_prop(obj, prop, &cur, 0);
    // Only the object's local style is compared. Without this shortcut, setting the same value
    // repeatedly would write the style each time.
    if (res == LV_RES_OK && cur.num == v)
        return;
    lv_style_value_t nv;
    // The members share storage, so the pointer is cleared first to leave no undefined bytes where
    // num is narrower; in the other order it would wipe the number.
    nv.ptr = NULL;
    nv.num = v;
    lv_obj_set_local_style_prop(obj, prop, nv, 0);
}

void lv_obj_set_pos(lv_obj_t *obj, lv_coord_t x, lv_coord_t y)
{
    lv_obj_set_x(obj, x);
    lv_obj_set_y(obj, y);
}

void lv_obj_set_x(lv_obj_t *obj, lv_coord_t x)
{
    set_coord_style(obj, LV_STYLE_X, x);
}

void lv_obj_set_y(lv_obj_t *obj, lv_coord_t y)
{
    set_coord_style(obj, LV_STYLE_Y, y);
}

void lv_obj_set_size(lv_obj_t *obj, lv_coord_t w, lv_coord_t h)
{
    lv_obj_set_width(obj, w);
    lv_obj_set_height(obj, h);
}

// The value may also be a percentage or LV_SIZE_CONTENT: it is stored as given and resolved by
// calc_size during the layout pass.
void lv_obj_set_width(lv_obj_t *obj, lv_coord_t w)
{
    set_coord_style(obj, LV_STYLE_WIDTH, w);
}

void lv_obj_set_height(lv_obj_t *obj, lv_coord_t h)
{
    set_coord_style(obj, LV_STYLE_HEIGHT, h);
}

// The inverse of lv_obj_get_content_width: 100 with paddings of 10 and 10 and a border of 2 stores
// 124. The width must be in plain pixels, as a percentage or LV_SIZE_CONTENT would be corrupted by
// the sum. Later changes of padding or border are not followed.
void lv_obj_set_content_width(lv_obj_t *obj, lv_coord_t w)
{
    lv_coord_t pl = lv_obj_get_style_pad_left(obj, LV_PART_MAIN);
    lv_coord_t pr = lv_obj_get_style_pad_right(obj, LV_PART_MAIN);
    lv_coord_t bw = lv_obj_get_style_border_width(obj, LV_PART_MAIN);
    lv_obj_set_width(obj, (lv_coord_t)(w + pl + pr + 2 * bw));
}

void lv_obj_set_content_height(lv_obj_t *obj, lv_coord_t h)
{
    lv_coord_t pt = lv_obj_get_style_pad_top(obj, LV_PART_MAIN);
    lv_coord_t pb = lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN);
    lv_coord_t bw = lv_obj_get_style_border_width(obj, LV_PART_MAIN);
    lv_obj_set_height(obj, (lv_coord_t)(h + pt + pb + 2 * bw));
}

uint32_t lv_layout_register(lv_layout_update_cb_t cb, void *user_data)
{
    // A full table gives 0, the same id as "no layout", so a caller should check the result before
    // using it.
    if (pos_state.layout_cnt >= LAYOUT_MAX)
        return 0;
    pos_state.layouts[pos_state.layout_cnt].cb = cb;
    // Only the pointer is kept, and entries are never removed, so the data must stay valid as long
    // as the layout may run.
    pos_state.layouts[pos_state.layout_cnt].user_data = user_data;
    pos_state.layout_cnt++;
    return pos_state.layout_cnt; /* ids start at 1: 0 is "no layout" */
}

void lv_obj_set_layout(lv_obj_t *obj, uint32_t layout)
{
    lv_obj_set_style_layout(obj, (uint16_t)layout, 0);
    // Flags the object itself, since its callback runs only for an object whose own layout_inv is
    // set.
    lv_obj_mark_layout_as_dirty(obj);
}

bool lv_obj_is_layout_positioned(const lv_obj_t *obj)
{
    // Any one of these flags takes the object out of its parent's layout, and it is then placed by
    // its own x, y and alignment.
    if (lv_obj_has_flag_any(obj, LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_IGNORE_LAYOUT | LV_OBJ_FLAG_FLOATING))
        return false;
    lv_obj_t *parent = lv_obj_get_parent(obj);
    if (parent == NULL)
        return false;
    // It is the parent's layout that counts; the object's own one arranges its children.
    return lv_obj_get_style_layout(parent, LV_PART_MAIN) != 0;
}

void lv_obj_mark_layout_as_dirty(lv_obj_t *obj)
{
    if (obj == NULL)
        return;
    // Both flags are needed: the screen's makes lv_obj_update_layout start a walk, and the
    // object's makes the walk stop and work here.
    obj->layout_inv = 1;
    lv_obj_t *scr = lv_obj_get_screen(obj);
    scr->scr_layout_inv = 1;
    lv_disp_t *disp = lv_obj_get_disp(scr);
    // The refresh timer may be paused while there is nothing to draw; without resuming it the
    // flags would wait for an explicit update.
    if (disp && disp->refr_timer)
        lv_timer_resume(disp->refr_timer);
}

// Updates the whole screen that holds obj, not only its subtree, because sizes depend on both
// children and parents.
void lv_obj_update_layout(const lv_obj_t *obj)
{
    // Handlers and layout callbacks run inside the pass and may call this again; such calls return
    // at once and see coordinates that are still being worked out.
    if (obj == NULL || pos_state.updating)
        return;
    pos_state.updating = true;
    lv_obj_t *scr = lv_obj_get_screen(obj);
    /* A layout change may invalidate the layout again: repeat until it settles. */
    for (int round = 0; scr->scr_layout_inv && round < 64; round++) {
        // Cleared before the walk, so that a handler which marks something dirty meanwhile sets it
        // again and causes another round. The limit of 64 rounds stops layouts that keep
        // invalidating each other.
        scr->scr_layout_inv = 0;
        if (layout_update_core(scr)) {
            // The screen itself may have been deleted; leaving the loop here keeps its flag from
            // being read or written afterwards.
            if (!lv_obj_is_valid(scr))
                break;
            // The walk was cut short, so another round is forced for the objects it did not reach.
            scr->scr_layout_inv = 1;
        }
    }
    pos_state.updating = false;
}

void lv_obj_set_align(lv_obj_t *obj, lv_align_t align)
{
    lv_obj_set_style_align(obj, align, 0);
}

// Stores alignment and offsets as styles, so the object is aligned anew in later layout passes,
// unlike with lv_obj_align_to.
void lv_obj_align(lv_obj_t *obj, lv_align_t align, lv_coord_t x_ofs, lv_coord_t y_ofs)
{
    lv_obj_set_style_align(obj, align, 0);
    lv_obj_set_pos(obj, x_ofs, y_ofs);
}

// Computes a position once from the current rectangles and stores it as plain x and y. The object
// does not follow when base moves or is resized later.
void lv_obj_align_to(lv_obj_t *obj, const lv_obj_t *base, lv_align_t align, lv_coord_t x_ofs, lv_coord_t y_ofs)
{
    // The sums below use the coords of obj, base and parent, so pending style changes must be
    // applied first.
    lv_obj_update_layout(obj);
    if (base == NULL)
        base = lv_obj_get_parent(obj);
    lv_obj_t *parent = lv_obj_get_parent(obj);
    // A screen has no parent to be placed in, so nothing is changed for it.
    if (base == NULL || parent == NULL)
        return;
    int32_t pborder = lv_obj_get_style_border_width(parent, LV_PART_MAIN);
    // The distance from the parent's outer edge to its content box, which is where stored
    // positions start.
    int32_t pleft = lv_obj_get_style_pad_left(parent, LV_PART_MAIN) + pborder;
    int32_t ptop = lv_obj_get_style_pad_top(parent, LV_PART_MAIN) + pborder;
    int32_t bborder = lv_obj_get_style_border_width(base, LV_PART_MAIN);
    int32_t bleft = lv_obj_get_style_pad_left(base, LV_PART_MAIN) + bborder;
    int32_t btop = lv_obj_get_style_pad_top(base, LV_PART_MAIN) + bborder;
    int32_t cw = lv_obj_get_content_width(base);
    int32_t ch = lv_obj_get_content_height(base);
    int32_t bw = lv_obj_get_width(base);
    int32_t bh = lv_obj_get_height(base);
    int32_t w = lv_obj_get_width(obj);
    int32_t h = lv_obj_get_height(obj);
    if (align == LV_ALIGN_DEFAULT)
        align =
            lv_obj_get_style_base_dir(parent, LV_PART_MAIN) == LV_BASE_DIR_RTL ? LV_ALIGN_TOP_RIGHT : LV_ALIGN_TOP_LEFT;
    int32_t x = _lv_align_axis_pos(align, true, cw, bleft, bw, w);
    int32_t y = _lv_align_axis_pos(align, false, ch, btop, bh, h);
    int32_t xo = x_ofs;
    int32_t yo = y_ofs;
    // Percentage offsets refer to the base's outer size, not to the parent's as in
    // lv_obj_refr_pos: 10% with a base 200 wide is 20.
    if (LV_COORD_IS_PCT(x_ofs))
        xo = (bw * LV_COORD_GET_PCT(x_ofs)) / 100;
    if (LV_COORD_IS_PCT(y_ofs))
        yo = (bh * LV_COORD_GET_PCT(y_ofs)) / 100;
    if (lv_obj_get_style_base_dir(parent, LV_PART_MAIN) == LV_BASE_DIR_RTL)
        x += xo + base->coords.x1 - parent->coords.x1 + lv_obj_get_scroll_right(parent) - pleft;
    else
        x += xo + base->coords.x1 - parent->coords.x1 + lv_obj_get_scroll_left(parent) - pleft;
    // Converts from the base's frame to the parent's scrolled content box. With y = 5, no offset,
    // base at 150, parent at 100, scroll 20 and ptop 10 the result is 5 + 50 + 20 - 10 = 65.
    y += yo + base->coords.y1 - parent->coords.y1 + lv_obj_get_scroll_top(parent) - ptop;
    // The computed position counts from the top left of the content box, so any other alignment
    // would shift it a second time.
    lv_obj_set_style_align(obj, LV_ALIGN_TOP_LEFT, 0);
    lv_obj_set_pos(obj, (lv_coord_t)x, (lv_coord_t)y);
}

void lv_obj_get_coords(const lv_obj_t *obj, lv_area_t *coords)
{
    lv_area_copy(coords, &obj->coords);
}

/* The position on one axis relative to the parent's content box (scrolling included); a screen's own. */
static lv_coord_t pos_in_parent(const lv_obj_t *obj, bool hor)
{
    lv_obj_t *parent = lv_obj_get_parent(obj);
    if (parent == NULL)
        return _lv_area_get_axis_start(&obj->coords, hor);
    // Undoes the conversion made by lv_obj_move_to for an object that scrolls with its parent:
    // start 155, parent 100, scroll 20, padding 8 and border 2 give 55 + 20 - 8 - 2 = 65.
    int32_t rel = _lv_area_get_axis_start(&obj->coords, hor) - _lv_area_get_axis_start(&parent->coords, hor);
    rel += hor ? lv_obj_get_scroll_x(parent) : lv_obj_get_scroll_y(parent);
    rel -= _lv_obj_get_pad_start(parent, hor);
    rel -= lv_obj_get_style_border_width(parent, LV_PART_MAIN);
    return (lv_coord_t)rel;
}

lv_coord_t lv_obj_get_x(const lv_obj_t *obj)
{
    return pos_in_parent(obj, true);
}

lv_coord_t lv_obj_get_x2(const lv_obj_t *obj)
{
    // One past the last pixel, unlike coords.x2, which is inclusive: x 10 and width 20 give 30.
    return (lv_coord_t)(lv_obj_get_x(obj) + lv_obj_get_width(obj));
}

lv_coord_t lv_obj_get_y(const lv_obj_t *obj)
{
    return pos_in_parent(obj, false);
}

lv_coord_t lv_obj_get_y2(const lv_obj_t *obj)
{
    return (lv_coord_t)(lv_obj_get_y(obj) + lv_obj_get_height(obj));
}

lv_coord_t lv_obj_get_x_aligned(const lv_obj_t *obj)
{
    // The style value as set, possibly a percentage and relative to the alignment, whereas
    // lv_obj_get_x gives the place that resulted.
    return lv_obj_get_style_x(obj, LV_PART_MAIN);
}

lv_coord_t lv_obj_get_y_aligned(const lv_obj_t *obj)
{
    return lv_obj_get_style_y(obj, LV_PART_MAIN);
}

lv_coord_t lv_obj_get_width(const lv_obj_t *obj)
{
    return lv_area_get_width(&obj->coords);
}

lv_coord_t lv_obj_get_height(const lv_obj_t *obj)
{
    return lv_area_get_height(&obj->coords);
}

lv_coord_t lv_obj_get_content_width(const lv_obj_t *obj)
{
    lv_coord_t left = lv_obj_get_style_pad_left(obj, LV_PART_MAIN);
    lv_coord_t right = lv_obj_get_style_pad_right(obj, LV_PART_MAIN);
    lv_coord_t bw = lv_obj_get_style_border_width(obj, LV_PART_MAIN);
    // Can become negative when paddings and borders exceed the width.
    return (lv_coord_t)(lv_obj_get_width(obj) - left - right - 2 * bw);
}

lv_coord_t lv_obj_get_content_height(const lv_obj_t *obj)
{
    lv_coord_t top = lv_obj_get_style_pad_top(obj, LV_PART_MAIN);
    lv_coord_t bottom = lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN);
    lv_coord_t bw = lv_obj_get_style_border_width(obj, LV_PART_MAIN);
    return (lv_coord_t)(lv_obj_get_height(obj) - top - bottom - 2 * bw);
}

void lv_obj_get_content_coords(const lv_obj_t *obj, lv_area_t *area)
{
    lv_coord_t bw = lv_obj_get_style_border_width(obj, LV_PART_MAIN);
    lv_obj_get_coords(obj, area);
    // A negative increase shrinks the area by the border on all sides; the paddings, which may
    // differ per side, follow. The result is in absolute coordinates.
    lv_area_increase(area, (lv_coord_t)-bw, (lv_coord_t)-bw);
    area->x1 = (lv_coord_t)(area->x1 + lv_obj_get_style_pad_left(obj, LV_PART_MAIN));
    area->x2 = (lv_coord_t)(area->x2 - lv_obj_get_style_pad_right(obj, LV_PART_MAIN));
    area->y1 = (lv_coord_t)(area->y1 + lv_obj_get_style_pad_top(obj, LV_PART_MAIN));
    area->y2 = (lv_coord_t)(area->y2 - lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN));
}

lv_coord_t lv_obj_get_self_width(const lv_obj_t *obj)
{
    // Handlers write their size into this point; if none does, the answer is 0. The event asks for
    // both axes at once and this getter uses just one.
    lv_point_t p = {0, 0};
    lv_event_send((lv_obj_t *)obj, LV_EVENT_GET_SELF_SIZE, &p);
    return p.x;
}

lv_coord_t lv_obj_get_self_height(const lv_obj_t *obj)
{
    lv_point_t p = {0, 0};
    lv_event_send((lv_obj_t *)obj, LV_EVENT_GET_SELF_SIZE, &p);
    return p.y;
}

bool lv_obj_refresh_self_size(lv_obj_t *obj)
{
    lv_coord_t w_set = lv_obj_get_style_width(obj, LV_PART_MAIN);
    lv_coord_t h_set = lv_obj_get_style_height(obj, LV_PART_MAIN);
    // With both dimensions fixed or in percent, new content cannot change the size, so no layout
    // pass is requested.
    if (w_set != LV_SIZE_CONTENT && h_set != LV_SIZE_CONTENT)
        return false;
    lv_obj_mark_layout_as_dirty(obj);
    return true;
}

/* Resolve one dimension from its style: content, percentage of the parent, clamped to min/max. */
static lv_coord_t calc_size(lv_obj_t *obj, lv_obj_t *parent, bool hor, bool *is_content)
{
    lv_coord_t v = hor ? lv_obj_get_style_width(obj, LV_PART_MAIN) : lv_obj_get_style_height(obj, LV_PART_MAIN);
    *is_content = v == LV_SIZE_CONTENT;
    // The parent's size comes from its current coords; as children are handled first, a parent
    // that is dirty too has not been resized yet in this walk.
    lv_coord_t parent_v = hor ? lv_obj_get_content_width(parent) : lv_obj_get_content_height(parent);
    int32_t r = v;
    if (*is_content) {
        // This scrolls the object to 0 on the axis, which lv_obj_refr_size undoes afterwards.
        r = calc_content_size(obj, hor);
    } else if (LV_COORD_IS_PCT(v)) {
        lv_coord_t pset = hor ? lv_obj_get_style_width(parent, 0) : lv_obj_get_style_height(parent, 0);
        // When a layout has fixed the parent's dimension it no longer follows from the content, so
        // a percentage of it can be resolved even if the style says LV_SIZE_CONTENT.
        bool parent_layout = hor ? parent->w_layout : parent->h_layout;
        /* A percentage of a content-sized parent would depend on itself: keep only the paddings. */
        if (!parent_layout && pset == LV_SIZE_CONTENT) {
            lv_coord_t bw = lv_obj_get_style_border_width(obj, 0);
            r = hor ? lv_obj_get_style_pad_left(obj, 0) + lv_obj_get_style_pad_right(obj, 0)
                    : lv_obj_get_style_pad_top(obj, 0) + lv_obj_get_style_pad_bottom(obj, 0);
            r += 2 * bw;
        } else {
            // The 32-bit product keeps large parents from overflowing: 50% of 240 is 12000 / 100 =
            // 120.
            r = ((int32_t)LV_COORD_GET_PCT(v) * parent_v) / 100;
        }
    }
    // The limits hold for fixed, percentage and content sizes alike, and may be percentages of the
    // parent's content size themselves.
    lv_coord_t mn =
        hor ? lv_obj_get_style_min_width(obj, LV_PART_MAIN) : lv_obj_get_style_min_height(obj, LV_PART_MAIN);
    lv_coord_t mx =
        hor ? lv_obj_get_style_max_width(obj, LV_PART_MAIN) : lv_obj_get_style_max_height(obj, LV_PART_MAIN);
    return hor ? lv_clamp_width((lv_coord_t)r, mn, mx, parent_v) : lv_clamp_height((lv_coord_t)r, mn, mx, parent_v);
}

// Returns true when the size changed, also when a handler then deleted objects. After a true
// result the object may be gone, so callers compare the deletion count before touching it.
bool lv_obj_refr_size(lv_obj_t *obj)
{
    // A dimension set by a layout is left alone; with both set there is nothing to resolve.
    if (obj->w_layout && obj->h_layout)
        return false;
    lv_obj_t *parent = lv_obj_get_parent(obj);
    if (parent == NULL)
        return false;
    // Saved before calc_size, because measuring the content scrolls to 0 and would otherwise lose
    // the user's position.
    lv_coord_t sl_ori = lv_obj_get_scroll_left(obj);
    lv_coord_t st_ori = lv_obj_get_scroll_top(obj);
    bool w_content = false;
    bool h_content = false;
    lv_coord_t w = obj->w_layout ? lv_obj_get_width(obj) : calc_size(obj, parent, true, &w_content);
    lv_coord_t h = obj->h_layout ? lv_obj_get_height(obj) : calc_size(obj, parent, false, &h_content);
    // Restored before the size comparison, so the early return below leaves the scroll as it was
    // too.
    if (w_content || h_content)
        lv_obj_scroll_to(obj, sl_ori, st_ori, LV_ANIM_OFF);
    if (lv_obj_get_width(obj) == w && lv_obj_get_height(obj) == h)
        return false;
    // Has to come before coords change: it marks the old area, which would otherwise keep stale
    // pixels when the object shrinks.
    lv_obj_invalidate(obj);
    lv_area_t ori;
    lv_obj_get_coords(obj, &ori);
    lv_area_t parent_fit_area;
    lv_obj_get_content_coords(parent, &parent_fit_area);
    // An object reaching out of the parent's content box affects the parent's scrollbars, so its
    // state before the change is remembered.
    bool on1 = _lv_area_is_in(&ori, &parent_fit_area, 0);
    if (!on1)
        lv_obj_scrollbar_invalidate(parent);
    // Ends are inclusive: y1 = 10 and h = 20 give y2 = 29.
    obj->coords.y2 = (lv_coord_t)(obj->coords.y1 + h - 1);
    // In right-to-left direction the right edge stays fixed and the object grows to the left: x2 =
    // 99 and w = 50 give x1 = 50.
    if (lv_obj_get_style_base_dir(obj, LV_PART_MAIN) == LV_BASE_DIR_RTL)
        obj->coords.x1 = (lv_coord_t)(obj->coords.x2 - w + 1);
    else
        obj->coords.x2 = (lv_coord_t)(obj->coords.x1 + w - 1);
    uint32_t dels = _lv_obj_get_del_count();
    // The old rectangle goes along for handlers to compare with; it lives on this stack frame, so
    // it is valid only during the event. A result other than LV_RES_OK means obj must not be
    // touched any more.
    if (lv_event_send(obj, LV_EVENT_SIZE_CHANGED, &ori) != LV_RES_OK)
        return true;
    lv_event_send(parent, LV_EVENT_CHILD_CHANGED, obj);
    /* A handler deleted objects: obj may be among them, the caller starts over. */
    if (dels != _lv_obj_get_del_count())
        return true;
    lv_obj_invalidate(obj);
    // A bigger object may have less left to scroll, so the old offset can lie beyond the new end.
    lv_obj_readjust_scroll(obj, LV_ANIM_OFF);
    bool on2 = _lv_area_is_in(&obj->coords, &parent_fit_area, 0);
    // Amounts to on1 or on2: the object was inside the content box or has just come in.
    if (on1 || (!on1 && on2))
        lv_obj_scrollbar_invalidate(parent);
    lv_obj_refresh_ext_draw_size(obj);
    return true;
}

void lv_obj_refr_pos(lv_obj_t *obj)
{
    // The parent's layout callback places such an object; moving it here as well would make the
    // two fight over the position.
    if (lv_obj_is_layout_positioned(obj))
        return;
    lv_obj_t *parent = lv_obj_get_parent(obj);
    int32_t x = lv_obj_get_style_x(obj, LV_PART_MAIN);
    int32_t y = lv_obj_get_style_y(obj, LV_PART_MAIN);
    // A screen has no content box to refer to, so its x and y are taken as they are, without
    // percentage, translation or alignment.
    if (parent == NULL) {
        lv_obj_move_to(obj, (lv_coord_t)x, (lv_coord_t)y);
        return;
    }
    int32_t pw = lv_obj_get_content_width(parent);
    int32_t ph = lv_obj_get_content_height(parent);
    if (LV_COORD_IS_PCT(x))
        x = (pw * LV_COORD_GET_PCT(x)) / 100;
    if (LV_COORD_IS_PCT(y))
        y = (ph * LV_COORD_GET_PCT(y)) / 100;
    int32_t tr_x = lv_obj_get_style_translate_x(obj, LV_PART_MAIN);
    int32_t tr_y = lv_obj_get_style_translate_y(obj, LV_PART_MAIN);
    int32_t w = lv_obj_get_width(obj);
    int32_t h = lv_obj_get_height(obj);
    // Translation percentages refer to the object's own size, while those of x and y refer to the
    // parent. x 50% and translation -50% thus centre it: content width 200 and width 40 give 100 -
    // 20 = 80.
    if (LV_COORD_IS_PCT(tr_x))
        tr_x = (w * LV_COORD_GET_PCT(tr_x)) / 100;
    if (LV_COORD_IS_PCT(tr_y))
        tr_y = (h * LV_COORD_GET_PCT(tr_y)) / 100;
    x += tr_x;
    y += tr_y;
    lv_align_t align = lv_obj_get_style_align(obj, LV_PART_MAIN);
    if (align == LV_ALIGN_DEFAULT)
        align =
            lv_obj_get_style_base_dir(parent, LV_PART_MAIN) == LV_BASE_DIR_RTL ? LV_ALIGN_TOP_RIGHT : LV_ALIGN_TOP_LEFT;
    // The alignment adds to the offset already in x and y: centred with offset 5, content width
    // 200 and width 50, x becomes 5 + 100 - 25 = 80. The object's size enters here, so it has to
    // be refreshed first.
    switch (align) {
        case LV_ALIGN_TOP_MID:
            x += pw / 2 - w / 2;
            break;
        case LV_ALIGN_TOP_RIGHT:
            x += pw - w;
            break;
        case LV_ALIGN_LEFT_MID:
            y += ph / 2 - h / 2;
            break;
        case LV_ALIGN_BOTTOM_LEFT:
            y += ph - h;
            break;
        case LV_ALIGN_BOTTOM_MID:
            x += pw / 2 - w / 2;
            y += ph - h;
            break;
        case LV_ALIGN_BOTTOM_RIGHT:
            x += pw - w;
            y += ph - h;
            break;
        case LV_ALIGN_RIGHT_MID:
            x += pw - w;
            y += ph / 2 - h / 2;
            break;
        case LV_ALIGN_CENTER:
            x += pw / 2 - w / 2;
            y += ph / 2 - h / 2;
            break;
        // LV_ALIGN_TOP_LEFT lands here and needs no shift, as positions already count from that
        // corner.
        default:
            break;
    }
    lv_obj_move_to(obj, (lv_coord_t)x, (lv_coord_t)y);
}

// Takes a position relative to the parent's content box and turns it into absolute coordinates;
// for a screen the input is already absolute.
void lv_obj_move_to(lv_obj_t *obj, lv_coord_t x_in, lv_coord_t y_in)
{
    int32_t x = x_in;
    int32_t y = y_in;
    lv_obj_t *parent = obj->parent;
    if (parent) {
        x += lv_obj_get_style_pad_left(parent, LV_PART_MAIN) + parent->coords.x1;
        y += lv_obj_get_style_pad_top(parent, LV_PART_MAIN) + parent->coords.y1;
        // A floating object ignores the parent's scroll and stays in place while its siblings
        // move.
        if (!lv_obj_has_flag(obj, LV_OBJ_FLAG_FLOATING)) {
            x -= lv_obj_get_scroll_x(parent);
            y -= lv_obj_get_scroll_y(parent);
        }
        lv_coord_t bw = lv_obj_get_style_border_width(parent, LV_PART_MAIN);
        x += bw;
        y += bw;
    }
    int32_t dx = x - obj->coords.x1;
    int32_t dy = y - obj->coords.y1;
    // An unmoved object sends no event and redraws nothing, which also helps repeated layout
    // rounds to settle.
    if (dx == 0 && dy == 0)
        return;
    // Marks the area being left, so it must run before coords change; the call near the end marks
    // the new place.
    lv_obj_invalidate(obj);
    lv_area_t parent_fit_area;
    bool on1 = false;
    if (parent) {
        lv_obj_get_content_coords(parent, &parent_fit_area);
        on1 = _lv_area_is_in(&obj->coords, &parent_fit_area, 0);
        if (!on1)
            lv_obj_scrollbar_invalidate(parent);
    }
    /* The distance may exceed the coordinate range (parking far off screen): move in 32 bits. */
    obj->coords.x1 = (lv_coord_t)(obj->coords.x1 + dx);
    obj->coords.x2 = (lv_coord_t)(obj->coords.x2 + dx);
    obj->coords.y1 = (lv_coord_t)(obj->coords.y1 + dy);
    obj->coords.y2 = (lv_coord_t)(obj->coords.y2 + dy);
    // Descendants keep absolute coordinates too, so they shift by the same distance; floating ones
    // are included because their parent itself moves.
    move_tree(obj, dx, dy, false);
    if (parent) {
        uint32_t dels = _lv_obj_get_del_count();
        lv_event_send(parent, LV_EVENT_CHILD_CHANGED, obj);
        // The handler deleted something, possibly obj or its parent, so neither may be used from
        // here on.
        if (dels != _lv_obj_get_del_count())
            return;
    }
    lv_obj_invalidate(obj);
    if (parent) {
        bool on2 = _lv_area_is_in(&obj->coords, &parent_fit_area, 0);
        if (on1 || (!on1 && on2))
            lv_obj_scrollbar_invalidate(parent);
    }
}

void lv_obj_move_children_by(lv_obj_t *obj, lv_coord_t x_diff, lv_coord_t y_diff, bool ignore_floating)
{
    // Shifts the descendants alone: the object stays, nothing is invalidated and no event is sent,
    // all of which is left to the caller.
    move_tree(obj, x_diff, y_diff, ignore_floating);
}

static void move_tree(lv_obj_t *obj, int32_t dx, int32_t dy, bool ignore_floating)
{
    uint32_t cnt = lv_obj_get_child_cnt(obj);
    for (uint32_t i = 0; i < cnt; i++) {
        lv_obj_t *child = obj->spec_attr->children[i];
        // Skips the floating child together with its subtree, which has to stay with it.
        if (ignore_floating && lv_obj_has_flag(child, LV_OBJ_FLAG_FLOATING))
            continue;
        child->coords.x1 = (lv_coord_t)(child->coords.x1 + dx);
        child->coords.x2 = (lv_coord_t)(child->coords.x2 + dx);
        child->coords.y1 = (lv_coord_t)(child->coords.y1 + dy);
        child->coords.y2 = (lv_coord_t)(child->coords.y2 + dy);
        // Floating is relative to the direct parent, and this child has moved, so everything below
        // it follows regardless of the flag.
        move_tree(child, dx, dy, false);
    }
}

void lv_obj_invalidate_area(const lv_obj_t *obj, const lv_area_t *area)
{
    // lv_obj_area_is_visible clips the area in place, so a copy protects the caller's, and only
    // the part that shows is invalidated.
    lv_area_t tmp;
    lv_area_copy(&tmp, area);
    if (lv_obj_area_is_visible(obj, &tmp))
        _lv_inv_area(lv_obj_get_disp(obj), &tmp);
}

void lv_obj_invalidate(const lv_obj_t *obj)
{
    lv_area_t coords;
    lv_area_copy(&coords, &obj->coords);
    // Shadows and outlines reach past coords; without this margin they would leave traces behind.
    lv_coord_t ext = _lv_obj_get_ext_draw_size(obj);
    lv_area_increase(&coords, ext, ext);
    lv_obj_invalidate_area(obj, &coords);
}

// Clips the area to what can show and returns true if anything remains. On false the area may
// already be partly clipped and should not be used.
bool lv_obj_area_is_visible(const lv_obj_t *obj, lv_area_t *area)
{
    if (lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN))
        return false;
    lv_obj_t *scr = lv_obj_get_screen(obj);
    lv_disp_t *disp = lv_obj_get_disp(scr);
    if (disp == NULL)
        return false;
    // Besides the active screen and the two layers, the previous screen counts, as it may still be
    // shown during a screen change.
    if (scr != disp->act_scr && scr != disp->prev_scr && scr != disp->top_layer && scr != disp->sys_layer)
        return false;
    lv_area_t coords;
    lv_area_copy(&coords, &obj->coords);
    lv_coord_t ext = _lv_obj_get_ext_draw_size(obj);
    lv_area_increase(&coords, ext, ext);
    if (!_lv_area_intersect(area, area, &coords))
        return false;
    for (lv_obj_t *par = lv_obj_get_parent(obj); par; par = lv_obj_get_parent(par)) {
        if (lv_obj_has_flag(par, LV_OBJ_FLAG_HIDDEN))
            return false;
        // Ancestors clip by their plain coords, without extra draw size, so a child's shadow is
        // cut at the parent's edge.
        if (!_lv_area_intersect(area, area, &par->coords))
            return false;
    }
    return true;
}

bool lv_obj_is_visible(const lv_obj_t *obj)
{
    lv_area_t a;
    // Starts from the plain rectangle, so an object of which only the shadow would show counts as
    // not visible.
    lv_area_copy(&a, &obj->coords);
    return lv_obj_area_is_visible(obj, &a);
}

void lv_obj_set_ext_click_area(lv_obj_t *obj, lv_coord_t size)
{
    lv_obj_allocate_spec_attr(obj);
    // The allocation may fail, and then the setting is silently dropped.
    if (obj->spec_attr)
        obj->spec_attr->ext_click_pad = size;
}

void lv_obj_get_click_area(const lv_obj_t *obj, lv_area_t *area)
{
    lv_area_copy(area, &obj->coords);
    if (obj->spec_attr)
        lv_area_increase(area, obj->spec_attr->ext_click_pad, obj->spec_attr->ext_click_pad);
}

bool lv_obj_hit_test(lv_obj_t *obj, const lv_point_t *point)
{
    lv_area_t a;
    lv_obj_get_click_area(obj, &a);
    // The cheap rectangle test comes first, so a hit test handler can narrow the click area but
    // not extend it.
    if (!_lv_area_is_point_on(&a, point, 0))
        return false;
    if (lv_obj_has_flag(obj, LV_OBJ_FLAG_ADV_HITTEST)) {
        lv_hit_test_info_t info;
        info.point = point;
        // Preset to a hit, so the object stays clickable if no handler gives an answer.
        info.res = true;
        lv_event_send(obj, LV_EVENT_HIT_TEST, &info);
        return info.res;
    }
    return true;
}

lv_coord_t lv_clamp_width(lv_coord_t width, lv_coord_t min_width, lv_coord_t max_width, lv_coord_t ref_width)
{
    // Percentage limits are resolved against the reference first: with a reference of 200 and a
    // maximum of 50%, a width of 120 is cut to 100.
    int32_t mn = LV_COORD_IS_PCT(min_width) ? (ref_width * LV_COORD_GET_PCT(min_width)) / 100 : min_width;
    int32_t mx = LV_COORD_IS_PCT(max_width) ? (ref_width * LV_COORD_GET_PCT(max_width)) / 100 : max_width;
    return (lv_coord_t)LV_CLAMP(mn, (int32_t)width, mx);
}

lv_coord_t lv_clamp_height(lv_coord_t height, lv_coord_t min_height, lv_coord_t max_height, lv_coord_t ref_height)
{
    return lv_clamp_width(height, min_height, max_height, ref_height);
}

/* Whether a child with this alignment counts by its far edge on the axis: aligned to the start (left on x, top
 * on y) or by default. */
static bool align_at_start(lv_align_t align, bool hor)
{
    switch (align) {
        case LV_ALIGN_DEFAULT:
        case LV_ALIGN_TOP_LEFT:
            return true;
        case LV_ALIGN_BOTTOM_LEFT:
        case LV_ALIGN_LEFT_MID:
            return hor;
        case LV_ALIGN_TOP_RIGHT:
        case LV_ALIGN_TOP_MID:
            return !hor;
        default:
            return false;
    }
}

/* Width (hor) or height needed by the children (start-aligned ones by their far edge) and by the object's own
 * content. */
static lv_coord_t calc_content_size(lv_obj_t *obj, bool hor)
{
    // Child coordinates include the parent's scroll, so the edges are measured at offset 0; only
    // the measured axis is reset.
    if (hor)
        lv_obj_scroll_to_x(obj, 0, LV_ANIM_OFF);
    else
        lv_obj_scroll_to_y(obj, 0, LV_ANIM_OFF);
    int32_t bw = lv_obj_get_style_border_width(obj, LV_PART_MAIN);
    int32_t pad_start = _lv_obj_get_pad_start(obj, hor) + bw;
    int32_t pad_end = _lv_obj_get_pad_end(obj, hor) + bw;
    // Even with no own content this includes paddings and borders, and it is the least the
    // function returns.
    int32_t self = (hor ? lv_obj_get_self_width(obj) : lv_obj_get_self_height(obj)) + pad_start + pad_end;
    int32_t obj_start = _lv_area_get_axis_start(&obj->coords, hor);
    // Marks "no child counted", which is different from a child whose edge lies at or below 0.
    int32_t child_res = INT32_MIN;
    uint32_t cnt = lv_obj_get_child_cnt(obj);
    for (uint32_t i = 0; i < cnt; i++) {
        lv_obj_t *child = obj->spec_attr->children[i];
        if (lv_obj_has_flag_any(child, LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_FLOATING))
            continue;
        // The inclusive end needs the + 1: an end of 139 in an object starting at 100 gives 40.
        int32_t far_edge = _lv_area_get_axis_end(&child->coords, hor) - obj_start + 1;
        if (lv_obj_is_layout_positioned(child) || align_at_start(lv_obj_get_style_align(child, 0), hor))
            child_res = LV_MAX(child_res, far_edge);
        /* Other alignments count only at offset 0, by the child's size (else it would depend on itself). */
        else if ((hor ? lv_obj_get_style_x(child, 0) : lv_obj_get_style_y(child, 0)) == 0)
            child_res = LV_MAX(child_res, _lv_area_get_axis_len(&child->coords, hor) + pad_end);
    }
    if (child_res == INT32_MIN)
        return (lv_coord_t)self;
    // A far edge is measured from the object's outer start and so contains the leading padding
    // already; the trailing one is added here: 40 with an end padding of 10 gives 50.
    child_res += pad_end;
    return (lv_coord_t)LV_MAX(child_res, self);
}

static bool layout_update_core(lv_obj_t *obj)
{
    // The count is read anew on each turn because handlers may add children. A deletion below ends
    // the walk at once.
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(obj); i++)
        if (layout_update_core(obj->spec_attr->children[i]))
            return true;
    // Tested after the children, since a dirty child may sit below an object that is not dirty
    // itself.
    if (obj->layout_inv == 0)
        return false;
    // Cleared before the work, so a handler marking this object again is not overridden and it
    // gets another turn.
    obj->layout_inv = 0;
    uint32_t dels = _lv_obj_get_del_count();
    // Size comes before position, because alignment and translation use the new size. The result
    // is ignored: a change of size alone is no reason to stop.
    lv_obj_refr_size(obj);
    if (dels == _lv_obj_get_del_count())
        lv_obj_refr_pos(obj);
    // The layout callback comes last, when children and the object have their sizes. It is skipped
    // without children, and obj is not read at all once the deletion count has changed.
    if (dels == _lv_obj_get_del_count() && lv_obj_get_child_cnt(obj) > 0) {
        uint32_t layout_id = lv_obj_get_style_layout(obj, LV_PART_MAIN);
        // Ids start at 1, so id 1 is slot 0; the upper bound keeps a style with an unregistered id
        // from indexing past the used entries.
        if (layout_id > 0 && layout_id <= pos_state.layout_cnt) {
            lv_layout_dsc_t *l = &pos_state.layouts[layout_id - 1];
            if (l->cb)
                l->cb(obj, l->user_data);
        }
    }
    if (dels == _lv_obj_get_del_count())
        return false;
    /* Objects went away meanwhile: redo this one next time if it is still there. */
    if (lv_obj_is_valid(obj))
        obj->layout_inv = 1;
    // True passes up through all levels of the recursion, because the child lists being walked
    // there may have changed.
    return true;
}
