/**
 * @file lv_obj_scroll.cpp
 * Scrolling: the scroll position lives in spec_attr; scrolling moves the children.
 */
#include "lv_obj.h"

#include "lv_disp.h"
#include "lv_indev.h"

// Scrolls an object by shifting its children and recording the shift in spec_attr->scroll, which
// holds the negated scroll position. The public scroll calls reduce to lv_obj_scroll_by, which
// either jumps through _lv_obj_scroll_by_raw or starts one animation per axis whose steps end in
// that same function. Bounds, readjustment and scrollbar geometry are measured from the children's
// current coordinates, so layout has to be up to date before they are asked. A positive delta
// moves the content right or down and so lowers the scroll position. Handlers run during a scroll
// may delete the object, hence the checks on event results.
#define SCROLL_ANIM_TIME_MIN 200 /* ms */
#define SCROLL_ANIM_TIME_MAX 400 /* ms */
// LV_DPX scales the value with the display's density, so a thumb for very long content stays
// visible on dense screens too.
#define SCROLLBAR_MIN_SIZE (LV_DPX(10))

// These two callbacks also serve as keys: an animation is found or deleted by the pair of object
// and callback, so each axis needs its own function for one to be stopped without the other.
static void scroll_x_anim(void *obj, int32_t v);
static void scroll_y_anim(void *obj, int32_t v);
static void scroll_anim_ready_cb(lv_anim_t *a);
static void scroll_area_into_view(const lv_area_t *area, lv_obj_t *child, lv_point_t *scroll_value,
                                  lv_anim_enable_t anim_en);

void lv_obj_set_scrollbar_mode(lv_obj_t *obj, lv_scrollbar_mode_t mode)
{
    lv_obj_allocate_spec_attr(obj);
    // The attributes may still be null if the allocation failed, and then the mode is dropped. An
    // unchanged mode returns early to avoid a needless redraw.
    if (obj->spec_attr == NULL || obj->spec_attr->scrollbar_mode == mode)
        return;
    obj->spec_attr->scrollbar_mode = mode;
    // The whole object is redrawn because the bars may appear or vanish with the mode.
    lv_obj_invalidate(obj);
}

void lv_obj_set_scroll_dir(lv_obj_t *obj, lv_dir_t dir)
{
    lv_obj_allocate_spec_attr(obj);
    if (obj->spec_attr)
        obj->spec_attr->scroll_dir = dir;
}

void lv_obj_set_scroll_snap_x(lv_obj_t *obj, lv_scroll_snap_t align)
{
    lv_obj_allocate_spec_attr(obj);
    if (obj->spec_attr)
        obj->spec_attr->scroll_snap_x = align;
}

void lv_obj_set_scroll_snap_y(lv_obj_t *obj, lv_scroll_snap_t align)
{
    lv_obj_allocate_spec_attr(obj);
    if (obj->spec_attr)
        obj->spec_attr->scroll_snap_y = align;
}

lv_scrollbar_mode_t lv_obj_get_scrollbar_mode(const lv_obj_t *obj)
{
    // An object without spec_attr reports the default mode; reading does not allocate anything.
    return obj->spec_attr ? (lv_scrollbar_mode_t)obj->spec_attr->scrollbar_mode
                          : (lv_scrollbar_mode_t)LV_SCROLLBAR_MODE_AUTO;
}

lv_dir_t lv_obj_get_scroll_dir(const lv_obj_t *obj)
{
    return obj->spec_attr ? (lv_dir_t)obj->spec_attr->scroll_dir : (lv_dir_t)LV_DIR_ALL;
}

lv_scroll_snap_t lv_obj_get_scroll_snap_x(const lv_obj_t *obj)
{
    return obj->spec_attr ? (lv_scroll_snap_t)obj->spec_attr->scroll_snap_x : (lv_scroll_snap_t)LV_SCROLL_SNAP_NONE;
}

lv_scroll_snap_t lv_obj_get_scroll_snap_y(const lv_obj_t *obj)
{
    return obj->spec_attr ? (lv_scroll_snap_t)obj->spec_attr->scroll_snap_y : (lv_scroll_snap_t)LV_SCROLL_SNAP_NONE;
}

lv_coord_t lv_obj_get_scroll_x(const lv_obj_t *obj)
{
    // The stored offset is how far the children were shifted, so the sign is flipped: children
    // shifted left by 30 are stored as -30 and reported as position 30. Without attributes nothing
    // was ever scrolled, so the position is 0.
    return obj->spec_attr ? (lv_coord_t)-obj->spec_attr->scroll.x : 0;
}

lv_coord_t lv_obj_get_scroll_y(const lv_obj_t *obj)
{
    return obj->spec_attr ? (lv_coord_t)-obj->spec_attr->scroll.y : 0;
}

lv_coord_t lv_obj_get_scroll_top(lv_obj_t *obj)
{
    return lv_obj_get_scroll_y(obj);
}

/* How far the content reaches beyond the far (bottom or right) edge of the content box on one axis: the
 * children, or the object's own content. */
static lv_coord_t scroll_end_axis(lv_obj_t *obj, bool hor)
{
    // INT32_MIN marks that no child counted. It survives to the final LV_MAX, where the object's
    // own content then wins.
    int32_t child_res = INT32_MIN;
    uint32_t cnt = lv_obj_get_child_cnt(obj);
    for (uint32_t i = 0; i < cnt; i++) {
        lv_obj_t *child = obj->spec_attr->children[i];
        // Hidden children take no room, and floating ones do not move with the scroll, so neither
        // may extend the scrollable range.
        if (lv_obj_has_flag_any(child, LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_FLOATING))
            continue;
        child_res = LV_MAX(child_res, (int32_t)_lv_area_get_axis_end(&child->coords, hor));
    }
    int32_t pad_start = _lv_obj_get_pad_start(obj, hor);
    int32_t pad_end = _lv_obj_get_pad_end(obj, hor);
    int32_t bw = lv_obj_get_style_border_width(obj, LV_PART_MAIN);
    if (child_res != INT32_MIN)
        child_res -= (_lv_area_get_axis_end(&obj->coords, hor) - pad_end - bw);
    int32_t self = hor ? lv_obj_get_self_width(obj) : lv_obj_get_self_height(obj);
    // Own content has no coordinates, so the part that does not fit is found from its size, and
    // what is already scrolled past is then taken off. Own height 120 in an 80 high box at scroll
    // position 15 leaves 25.
    self = self - (_lv_area_get_axis_len(&obj->coords, hor) - pad_start - pad_end - 2 * bw);
    self -= hor ? lv_obj_get_scroll_x(obj) : lv_obj_get_scroll_y(obj);
    return (lv_coord_t)LV_MAX(child_res, self);
}

lv_coord_t lv_obj_get_scroll_bottom(lv_obj_t *obj)
{
    return scroll_end_axis(obj, false);
}

lv_coord_t lv_obj_get_scroll_left(lv_obj_t *obj)
{
    // In other base directions the distance to the left is simply the scroll position, so no
    // children need measuring.
    if (lv_obj_get_style_base_dir(obj, LV_PART_MAIN) != LV_BASE_DIR_RTL)
        return lv_obj_get_scroll_x(obj);
    /* Right-to-left: the content may reach out on the left. */
    int32_t pad_left = lv_obj_get_style_pad_left(obj, LV_PART_MAIN);
    int32_t bw = lv_obj_get_style_border_width(obj, LV_PART_MAIN);
    int32_t x1 = INT32_MAX;
    uint32_t cnt = lv_obj_get_child_cnt(obj);
    for (uint32_t i = 0; i < cnt; i++) {
        lv_obj_t *child = obj->spec_attr->children[i];
        if (lv_obj_has_flag_any(child, LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_FLOATING))
            continue;
        x1 = LV_MIN(x1, (int32_t)child->coords.x1);
    }
    // With no child that counts there is nothing on the left to reach.
    if (x1 == INT32_MAX)
        return 0;
    // Distance from the left edge of the content box to the leftmost child; negative when that
    // child starts to the right of the edge.
    return (lv_coord_t)(obj->coords.x1 + pad_left + bw - x1);
}

lv_coord_t lv_obj_get_scroll_right(lv_obj_t *obj)
{
    return scroll_end_axis(obj, true);
}

void lv_obj_get_scroll_end(lv_obj_t *obj, lv_point_t *end)
{
    // A running animation's end value is in stored-offset terms, so it is negated to give the
    // position where the scroll will come to rest. An axis without an animation reports its
    // current position.
    lv_anim_t *a = lv_anim_get(obj, scroll_x_anim);
    end->x = a ? (lv_coord_t)-a->end_value : lv_obj_get_scroll_x(obj);
    a = lv_anim_get(obj, scroll_y_anim);
    end->y = a ? (lv_coord_t)-a->end_value : lv_obj_get_scroll_y(obj);
}

void lv_obj_scroll_by(lv_obj_t *obj, lv_coord_t dx, lv_coord_t dy, lv_anim_enable_t anim_en)
{
    // With both deltas zero nothing happens at all: running animations are kept and no event is
    // sent.
    if (dx == 0 && dy == 0)
        return;
    if (anim_en == LV_ANIM_ON) {
        lv_disp_t *d = lv_obj_get_disp(obj);
        lv_anim_t a;
        lv_anim_init(&a);
        lv_anim_set_var(&a, obj);
        lv_anim_set_ready_cb(&a, scroll_anim_ready_cb);
        lv_anim_set_path_cb(&a, lv_anim_path_ease_out);
        if (dx) {
            // The speed works out at half the display's resolution per second. On a 320 pixel wide
            // display that is 160 px/s: 40 pixels take 250 ms, while 10 pixels would take 62 ms
            // and are raised to 200, and 100 pixels would take 625 ms and are cut to 400.
            uint32_t t = lv_anim_speed_to_time((uint32_t)(lv_disp_get_hor_res(d) * 2) >> 2, 0, dx);
            t = LV_CLAMP(SCROLL_ANIM_TIME_MIN, t, SCROLL_ANIM_TIME_MAX);
            lv_anim_set_time(&a, t);
            lv_coord_t sx = lv_obj_get_scroll_x(obj);
            // Start and end are stored offsets, hence -sx, which is the form scroll_x_anim
            // expects.
            lv_anim_set_values(&a, -sx, -sx + dx);
            lv_anim_set_exec_cb(&a, scroll_x_anim);
            // The handler receives the animation before it starts and can still adjust it. Any
            // result but LV_RES_OK means the object may be gone, so it must not be touched again.
            if (lv_event_send(obj, LV_EVENT_SCROLL_BEGIN, &a) != LV_RES_OK)
                return;
            lv_anim_start(&a);
        }
        // The same descriptor is reused with its time, values and callback replaced. A diagonal
        // scroll thus sends SCROLL_BEGIN once for each axis, and SCROLL_END as each animation
        // finishes.
        if (dy) {
            uint32_t t = lv_anim_speed_to_time((uint32_t)(lv_disp_get_ver_res(d) * 2) >> 2, 0, dy);
            t = LV_CLAMP(SCROLL_ANIM_TIME_MIN, t, SCROLL_ANIM_TIME_MAX);
            lv_anim_set_time(&a, t);
            lv_coord_t sy = lv_obj_get_scroll_y(obj);
            lv_anim_set_values(&a, -sy, -sy + dy);
            lv_anim_set_exec_cb(&a, scroll_y_anim);
            if (lv_event_send(obj, LV_EVENT_SCROLL_BEGIN, &a) != LV_RES_OK)
                return;
            lv_anim_start(&a);
        }
    } else {
        // Both animations go before the jump, even for an axis with no delta; otherwise their next
        // step would pull the content back to their own path.
        bool y_del = lv_anim_del(obj, scroll_y_anim);
        bool x_del = lv_anim_del(obj, scroll_x_anim);
        _lv_obj_scroll_by_raw(obj, dx, dy);
        // A deleted animation does not call its ready callback, so the SCROLL_END owed for its
        // SCROLL_BEGIN is sent here. A plain jump sends neither.
        if (y_del || x_del)
            lv_event_send(obj, LV_EVENT_SCROLL_END, NULL);
    }
}

void lv_obj_scroll_to(lv_obj_t *obj, lv_coord_t x, lv_coord_t y, lv_anim_enable_t anim_en)
{
    lv_obj_scroll_to_x(obj, x, anim_en);
    lv_obj_scroll_to_y(obj, y, anim_en);
}

/* Scroll to a position on one axis, kept within what the content allows. */
static void scroll_to_axis(lv_obj_t *obj, lv_coord_t pos, bool hor, lv_anim_enable_t anim_en)
{
    // The old animation is stopped first so that the difference below is taken from a position
    // that no longer changes.
    lv_anim_del(obj, hor ? scroll_x_anim : scroll_y_anim);
    if (pos < 0)
        pos = 0;
    if (pos > 0) {
        // What lies before plus what lies after the visible part is the highest reachable
        // position. At position 30 with 50 left below, the limit is 80: a request for 100 becomes
        // 80 and the delta is -50.
        int32_t scroll_max = hor ? lv_obj_get_scroll_left(obj) + lv_obj_get_scroll_right(obj)
                                 : lv_obj_get_scroll_top(obj) + lv_obj_get_scroll_bottom(obj);
        // Content shorter than the box can make the sum negative; the only position left is then
        // 0.
        if (scroll_max < 0)
            scroll_max = 0;
        if (pos > scroll_max)
            pos = (lv_coord_t)scroll_max;
    }
    lv_coord_t diff = (lv_coord_t)(-pos + (hor ? lv_obj_get_scroll_x(obj) : lv_obj_get_scroll_y(obj)));
    lv_obj_scroll_by(obj, hor ? diff : 0, hor ? 0 : diff, anim_en);
}

void lv_obj_scroll_to_x(lv_obj_t *obj, lv_coord_t x, lv_anim_enable_t anim_en)
{
    scroll_to_axis(obj, x, true, anim_en);
}

void lv_obj_scroll_to_y(lv_obj_t *obj, lv_coord_t y, lv_anim_enable_t anim_en)
{
    scroll_to_axis(obj, y, false, anim_en);
}

void lv_obj_scroll_to_view(lv_obj_t *obj, lv_anim_enable_t anim_en)
{
    // Positions still pending would make the measured coordinates stale, so they are applied
    // first. Only the direct parent is scrolled here.
    lv_obj_update_layout(obj);
    lv_point_t p = {0, 0};
    scroll_area_into_view(&obj->coords, obj, &p, anim_en);
}

void lv_obj_scroll_to_view_recursive(lv_obj_t *obj, lv_anim_enable_t anim_en)
{
    // Carries the distance that animated scrolls of inner parents have yet to cover. Their
    // coordinates have not moved when the next ancestor is measured, so it has to be added to the
    // area's position.
    lv_point_t p = {0, 0};
    for (lv_obj_t *child = obj; child;) {
        lv_obj_t *parent = lv_obj_get_parent(child);
        /* A scroll on the way may let a handler delete objects, the chain walked among them: stop. */
        const uint32_t dels = _lv_obj_get_del_count();
        // The target area stays that of obj at each level, while child climbs the tree and
        // supplies the area used when its parent snaps.
        scroll_area_into_view(&obj->coords, child, &p, anim_en);
        if (_lv_obj_get_del_count() != dels)
            return;
        child = parent;
    }
}

bool lv_obj_is_scrolling(const lv_obj_t *obj)
{
    // A drag or throw is known to the input device, not to an animation, so both sources are
    // asked.
    for (lv_indev_t *indev = lv_indev_get_next(NULL); indev; indev = lv_indev_get_next(indev))
        if (lv_indev_get_scroll_obj(indev) == obj)
            return true;
    return lv_anim_get((void *)obj, scroll_x_anim) != NULL || lv_anim_get((void *)obj, scroll_y_anim) != NULL;
}

void lv_obj_update_snap(lv_obj_t *obj, lv_anim_enable_t anim_en)
{
    lv_obj_update_layout(obj);
    lv_point_t p;
    // Yields the delta to the snap point on each axis, which fits lv_obj_scroll_by directly.
    lv_indev_scroll_get_snap_dist(obj, &p);
    lv_obj_scroll_by(obj, p.x, p.y, anim_en);
}

/* Whether the bar of one axis is shown in the mode. */
static bool bar_shown(lv_obj_t *obj, lv_scrollbar_mode_t mode, bool overflow, bool scrolling, lv_dir_t dir)
{
    // The direction is tested before the mode, so even LV_SCROLLBAR_MODE_ON shows no bar on an
    // axis that cannot scroll.
    if ((lv_obj_get_scroll_dir(obj) & dir) == 0)
        return false;
    switch (mode) {
        case LV_SCROLLBAR_MODE_ON:
            return true;
        case LV_SCROLLBAR_MODE_AUTO:
            return overflow;
        case LV_SCROLLBAR_MODE_ACTIVE:
            return overflow && scrolling;
        default:
            return false;
    }
}

/* The scrollbar's thumb on one axis: its length and its offset in the track, for an object of size size whose
 * content reaches before and after beyond it. */
static void scrollbar_thumb(int32_t size, int32_t end_space, int32_t min_size, int32_t before, int32_t after,
                            int32_t *len, int32_t *pos)
{
    int32_t content = size + before + after;
    int32_t track = size - 2 * end_space;
    // The thumb takes the same share of the track as the visible part takes of the content. Size
    // 100 with 50 before and 50 after is content 200; an end space of 5 gives a track of 90 and a
    // thumb of 45, placed at 45 * 50 / 100 = 22. The products are taken in 64 bits so they cannot
    // overflow.
    int32_t l = content > 0 ? (int32_t)(((int64_t)size * track) / content) : track;
    l = LV_CLAMP(min_size, l, track);
    // With nothing to scroll the thumb sits at the start, which also avoids dividing by zero.
    int32_t range = before + after;
    *len = l;
    *pos = range > 0 ? (int32_t)(((int64_t)(track - l) * before) / range) : 0;
}

void lv_obj_get_scrollbar_area(lv_obj_t *obj, lv_area_t *hor_area, lv_area_t *ver_area)
{
    // Coordinates are inclusive, so 0..-1 has size zero. Both areas start out empty, and a bar
    // that is not shown is reported that way on every early return.
    lv_area_set(hor_area, 0, 0, -1, -1);
    lv_area_set(ver_area, 0, 0, -1, -1);
    if (!lv_obj_has_flag(obj, LV_OBJ_FLAG_SCROLLABLE))
        return;
    lv_scrollbar_mode_t mode = lv_obj_get_scrollbar_mode(obj);
    if (mode == LV_SCROLLBAR_MODE_OFF)
        return;
    int32_t st = lv_obj_get_scroll_top(obj);
    int32_t sb = lv_obj_get_scroll_bottom(obj);
    int32_t sl = lv_obj_get_scroll_left(obj);
    int32_t sr = lv_obj_get_scroll_right(obj);
    bool scrolling = lv_obj_is_scrolling(obj);
    bool ver = bar_shown(obj, mode, st > 0 || sb > 0, scrolling, LV_DIR_VER);
    bool hor = bar_shown(obj, mode, sl > 0 || sr > 0, scrolling, LV_DIR_HOR);
    if (!ver && !hor)
        return;
    /* The bar keeps pad_top from the ends of its track and pad_right from the object's side. */
    int32_t end_space = lv_obj_get_style_pad_top(obj, LV_PART_SCROLLBAR);
    int32_t side_space = lv_obj_get_style_pad_right(obj, LV_PART_SCROLLBAR);
    int32_t tickness = lv_obj_get_style_width(obj, LV_PART_SCROLLBAR);
    int32_t obj_h = lv_obj_get_height(obj);
    int32_t obj_w = lv_obj_get_width(obj);
    int32_t min_size = SCROLLBAR_MIN_SIZE;
    int32_t len, pos;
    if (ver) {
        scrollbar_thumb(obj_h, end_space, min_size, st, sb, &len, &pos);
        ver_area->x2 = (lv_coord_t)(obj->coords.x2 - side_space);
        // The + 1 follows from inclusive coordinates: with the right edge at 196 and a width of 5,
        // the bar covers 192..196.
        ver_area->x1 = (lv_coord_t)(ver_area->x2 - tickness + 1);
        ver_area->y1 = (lv_coord_t)(obj->coords.y1 + end_space + pos);
        ver_area->y2 = (lv_coord_t)(ver_area->y1 + len - 1);
    }
    if (hor) {
        scrollbar_thumb(obj_w, end_space, min_size, sl, sr, &len, &pos);
        hor_area->y2 = (lv_coord_t)(obj->coords.y2 - side_space);
        hor_area->y1 = (lv_coord_t)(hor_area->y2 - tickness + 1);
        hor_area->x1 = (lv_coord_t)(obj->coords.x1 + end_space + pos);
        hor_area->x2 = (lv_coord_t)(hor_area->x1 + len - 1);
    }
    // Without a width there is no bar to draw, so the areas are made empty again for callers that
    // test their size.
    if (tickness <= 0) {
        lv_area_set(hor_area, 0, 0, -1, -1);
        lv_area_set(ver_area, 0, 0, -1, -1);
    }
}

void lv_obj_scrollbar_invalidate(lv_obj_t *obj)
{
    lv_area_t hor_area, ver_area;
    lv_obj_get_scrollbar_area(obj, &hor_area, &ver_area);
    if (lv_area_get_size(&hor_area) > 0)
        lv_obj_invalidate_area(obj, &hor_area);
    if (lv_area_get_size(&ver_area) > 0)
        lv_obj_invalidate_area(obj, &ver_area);
}

void lv_obj_readjust_scroll(lv_obj_t *obj, lv_anim_enable_t anim_en)
{
    // A snapping axis is left alone, since moving it here would take it off its snap point.
    if (lv_obj_get_scroll_snap_y(obj) == LV_SCROLL_SNAP_NONE) {
        lv_coord_t st = lv_obj_get_scroll_top(obj);
        lv_coord_t sb = lv_obj_get_scroll_bottom(obj);
        // Content that ends before the far edge while it is still scrolled leaves a gap, for
        // example after children shrank or were removed. The move closes the gap but never goes
        // past the start: with 40 above and a gap of 15 it moves 15, with a gap of 60 only 40.
        if (sb < 0 && st > 0) {
            sb = LV_MIN(st, (lv_coord_t)-sb);
            lv_obj_scroll_by(obj, 0, sb, anim_en);
        }
    }
    if (lv_obj_get_scroll_snap_x(obj) == LV_SCROLL_SNAP_NONE) {
        lv_coord_t sl = lv_obj_get_scroll_left(obj);
        lv_coord_t sr = lv_obj_get_scroll_right(obj);
        if (sr < 0 && sl > 0) {
            sr = LV_MIN(sl, (lv_coord_t)-sr);
            lv_obj_scroll_by(obj, sr, 0, anim_en);
        }
    }
}

void _lv_obj_scroll_by_raw(lv_obj_t *obj, lv_coord_t x, lv_coord_t y)
{
    if (x == 0 && y == 0)
        return;
    // An object that was never scrolled may lack the attributes; without room for the offset the
    // children must not move either.
    lv_obj_allocate_spec_attr(obj);
    if (obj->spec_attr == NULL)
        return;
    // The offset and the children change by the same amount. If they ever differed, the reported
    // position would no longer match what is on screen. No limit is applied, so callers that need
    // one must clamp beforehand.
    obj->spec_attr->scroll.x = (lv_coord_t)(obj->spec_attr->scroll.x + x);
    obj->spec_attr->scroll.y = (lv_coord_t)(obj->spec_attr->scroll.y + y);
    // The last argument leaves floating children in place, matching their exclusion from the
    // scroll range.
    lv_obj_move_children_by(obj, x, y, true);
    // A handler may delete the object, in which case there is nothing left to redraw.
    if (lv_event_send(obj, LV_EVENT_SCROLL, NULL) != LV_RES_OK)
        return;
    lv_obj_invalidate(obj);
}

static void scroll_x_anim(void *obj, int32_t v)
{
    lv_obj_t *o = (lv_obj_t *)obj;
    // v is the target offset, not a step. Adding the position, which is the negated offset, gives
    // the remaining delta: offset -20 and target -35 give -35 + 20 = -15. Scrolls made between two
    // steps are thereby absorbed.
    _lv_obj_scroll_by_raw(o, (lv_coord_t)(v + lv_obj_get_scroll_x(o)), 0);
}

static void scroll_y_anim(void *obj, int32_t v)
{
    lv_obj_t *o = (lv_obj_t *)obj;
    _lv_obj_scroll_by_raw(o, 0, (lv_coord_t)(v + lv_obj_get_scroll_y(o)));
}

static void scroll_anim_ready_cb(lv_anim_t *a)
{
    // Runs when one axis finishes, so the other axis may still be moving.
    lv_event_send((lv_obj_t *)a->var, LV_EVENT_SCROLL_END, NULL);
}

/* Scroll distance on one axis that brings the area (the child's when the parent snaps) into the parent's content
 * box, then snaps. */
static int32_t scroll_into_view_axis(lv_obj_t *parent, const lv_area_t *area, const lv_obj_t *child,
                                     int32_t scroll_value, bool hor)
{
    int32_t bw = lv_obj_get_style_border_width(parent, LV_PART_MAIN);
    lv_scroll_snap_t snap = hor ? lv_obj_get_scroll_snap_x(parent) : lv_obj_get_scroll_snap_y(parent);
    // Snapping aligns direct children, so the child itself is measured rather than an area deeper
    // inside it.
    const lv_area_t *at = snap != LV_SCROLL_SNAP_NONE ? &child->coords : area;
    int32_t pad_start = _lv_obj_get_pad_start(parent, hor) + bw;
    int32_t pad_end = _lv_obj_get_pad_end(parent, hor) + bw;
    int32_t p1 = _lv_area_get_axis_start(&parent->coords, hor);
    int32_t p2 = _lv_area_get_axis_end(&parent->coords, hor);
    int32_t a1 = _lv_area_get_axis_start(at, hor);
    int32_t a2 = _lv_area_get_axis_end(at, hor);
    // Both differences are positive when the area sticks out on that side, counted as if the
    // pending scroll had already happened.
    int32_t start_diff = p1 + pad_start - a1 - scroll_value;
    int32_t end_diff = -(p2 - pad_end - a2 - scroll_value);
    int32_t parent_len = _lv_area_get_axis_len(&parent->coords, hor) - pad_start - pad_end;
    int32_t d = 0;
    // An area that covers the whole box already fills it, and moving it would only trade one
    // hidden end for the other.
    if (start_diff >= 0 && end_diff >= 0)
        d = 0;
    else if (start_diff > 0) {
        d = start_diff;
        if ((hor ? lv_obj_get_scroll_left(parent) : lv_obj_get_scroll_top(parent)) - d < 0)
            d = 0;
    } else if (end_diff > 0) {
        // With a content box of 10..89 and an area of 120..139, end_diff is 50 and d is -50, which
        // puts the area at 70..89.
        d = -end_diff;
        // The move is dropped entirely, not shortened, if it would run past the end of the
        // content.
        if ((hor ? lv_obj_get_scroll_right(parent) : lv_obj_get_scroll_bottom(parent)) + d < 0)
            d = 0;
    }
    switch (snap) {
        case LV_SCROLL_SNAP_START:
            // Adding d on both sides cancels out, so snapping replaces the distance found above
            // with the one that puts the child exactly on the snap edge. The end and center cases
            // work the same way.
            d += p1 + pad_start - (a1 + d);
            break;
        case LV_SCROLL_SNAP_END:
            d += p2 - pad_end - (a2 + d);
            break;
        case LV_SCROLL_SNAP_CENTER:
            d += p1 + pad_start + parent_len / 2 - (_lv_area_get_axis_len(at, hor) / 2 + a1 + d);
            break;
        default:
            break;
    }
    return d;
}

/* Scroll the parent of child so that area comes into view on both axes. */
static void scroll_area_into_view(const lv_area_t *area, lv_obj_t *child, lv_point_t *scroll_value,
                                  lv_anim_enable_t anim_en)
{
    lv_obj_t *parent = lv_obj_get_parent(child);
    if (parent == NULL || !lv_obj_has_flag(parent, LV_OBJ_FLAG_SCROLLABLE))
        return;
    lv_dir_t scroll_dir = lv_obj_get_scroll_dir(parent);
    int32_t y_scroll = scroll_into_view_axis(parent, area, child, scroll_value->y, false);
    int32_t x_scroll = scroll_into_view_axis(parent, area, child, scroll_value->x, true);

    // A running animation would fight the new scroll, so it is ended first and reported as
    // finished.
    bool y_del = lv_anim_del(parent, scroll_y_anim);
    bool x_del = lv_anim_del(parent, scroll_x_anim);
    if ((y_del || x_del) && lv_event_send(parent, LV_EVENT_SCROLL_END, NULL) != LV_RES_OK)
        return;
    // The signs are those of the content's movement: a negative x moves it left and needs
    // LV_DIR_LEFT. Filtering comes before the sum below so that only distances really scrolled are
    // passed on to the outer parents.
    if ((scroll_dir & LV_DIR_LEFT) == 0 && x_scroll < 0)
        x_scroll = 0;
    if ((scroll_dir & LV_DIR_RIGHT) == 0 && x_scroll > 0)
        x_scroll = 0;
    if ((scroll_dir & LV_DIR_TOP) == 0 && y_scroll < 0)
        y_scroll = 0;
    if ((scroll_dir & LV_DIR_BOTTOM) == 0 && y_scroll > 0)
        y_scroll = 0;
    // A jump has already moved the coordinates by the time the next ancestor is measured, so only
    // an animated distance is added.
    scroll_value->x = (lv_coord_t)(scroll_value->x + (anim_en == LV_ANIM_OFF ? 0 : x_scroll));
    scroll_value->y = (lv_coord_t)(scroll_value->y + (anim_en == LV_ANIM_OFF ? 0 : y_scroll));
    lv_obj_scroll_by(parent, (lv_coord_t)x_scroll, (lv_coord_t)y_scroll, anim_en);
}

/* Whether a scroll animation of obj runs (its end sends SCROLL_END). */
bool _lv_obj_scroll_anim_running(lv_obj_t *obj)
{
    // Unlike lv_obj_is_scrolling, this leaves input devices out, so a drag in progress does not
    // count.
    return lv_anim_get(obj, scroll_x_anim) != NULL || lv_anim_get(obj, scroll_y_anim) != NULL;
}
