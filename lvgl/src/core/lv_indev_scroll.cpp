/**
 * @file lv_indev_scroll.cpp
 * Scrolling by a pointer: finding the object to scroll, dragging it, and the throw and snap after release.
 */
#include "lv_indev.h"

#include "lv_obj.h"

// Also sets the rounding in elastic_diff, which adds half of this factor before dividing. With 4,
// a movement of 2 still gives 1, but a movement of 1 gives 0.
#define ELASTIC_SLOWNESS_FACTOR 4 /* beyond the ends the content follows 1/4 of the movement */

static lv_obj_t *find_scroll_obj(_lv_indev_proc_t *proc);
static void init_scroll_limits(_lv_indev_proc_t *proc);
static lv_coord_t find_snap_point(const lv_obj_t *obj, bool hor, lv_coord_t min, lv_coord_t max, lv_coord_t ofs);
static void scroll_limit_diff(_lv_indev_proc_t *proc, lv_coord_t *diff_x, lv_coord_t *diff_y);
static lv_coord_t elastic_diff(lv_obj_t *scroll_obj, lv_coord_t diff, lv_coord_t scroll_start, lv_coord_t scroll_end,
                               lv_dir_t dir);

// Drags the content by the movement of one read. scroll_sum has two meanings: until an object
// takes the scroll it is the raw movement of the pointer, and find_scroll_obj compares it with the
// scroll limit; after that it is the distance really scrolled, which scroll_limit_diff keeps
// inside scroll_area. scroll_obj and scroll_dir stay set afterwards for
// _lv_indev_scroll_throw_handler.
void _lv_indev_scroll_handler(_lv_indev_proc_t *proc)
{
    lv_obj_t *scroll_obj = proc->types.pointer.scroll_obj;
    if (scroll_obj == NULL) {
        /* The movement adds up until an object takes the scroll. */
        proc->types.pointer.scroll_sum.x = (lv_coord_t)(proc->types.pointer.scroll_sum.x + proc->types.pointer.vect.x);
        proc->types.pointer.scroll_sum.y = (lv_coord_t)(proc->types.pointer.scroll_sum.y + proc->types.pointer.vect.y);
        scroll_obj = find_scroll_obj(proc);
        if (scroll_obj == NULL)
            return;
        // Must come before SCROLL_BEGIN and the first move: the limits are distances from the
        // position where the scroll starts.
        init_scroll_limits(proc);
        lv_event_send(scroll_obj, LV_EVENT_SCROLL_BEGIN, NULL);
        // The event handler may have reset the device or deleted the object, so scroll_obj must
        // not be used any more. The same holds for the other reset_query checks.
        if (proc->reset_query)
            return;
    }
    // Only the movement of this read is applied, not what was collected while waiting for the
    // limit. With a limit of 10 and three reads of 4, the third read takes the scroll at 12, but
    // the content moves by 4.
    if (proc->types.pointer.vect.x == 0 && proc->types.pointer.vect.y == 0)
        return;
    lv_coord_t diff_x = 0;
    lv_coord_t diff_y = 0;
    if (proc->types.pointer.scroll_dir == LV_DIR_HOR) {
        lv_coord_t sr = lv_obj_get_scroll_right(scroll_obj);
        lv_coord_t sl = lv_obj_get_scroll_left(scroll_obj);
        diff_x = elastic_diff(scroll_obj, proc->types.pointer.vect.x, sl, sr, LV_DIR_HOR);
    } else {
        lv_coord_t st = lv_obj_get_scroll_top(scroll_obj);
        lv_coord_t sb = lv_obj_get_scroll_bottom(scroll_obj);
        diff_y = elastic_diff(scroll_obj, proc->types.pointer.vect.y, st, sb, LV_DIR_VER);
    }
    // A positive diff moves the content right or down and so shows what is hidden at the left or
    // top. That is why LEFT and TOP permit the positive values, RIGHT and BOTTOM the negative
    // ones.
    lv_dir_t scroll_dir = lv_obj_get_scroll_dir(scroll_obj);
    if ((scroll_dir & LV_DIR_LEFT) == 0 && diff_x > 0)
        diff_x = 0;
    if ((scroll_dir & LV_DIR_RIGHT) == 0 && diff_x < 0)
        diff_x = 0;
    if ((scroll_dir & LV_DIR_TOP) == 0 && diff_y > 0)
        diff_y = 0;
    if ((scroll_dir & LV_DIR_BOTTOM) == 0 && diff_y < 0)
        diff_y = 0;
    // Runs last because the limits apply to the distance really scrolled, after the elastic
    // slowing and the direction filter.
    scroll_limit_diff(proc, &diff_x, &diff_y);
    _lv_obj_scroll_by_raw(scroll_obj, diff_x, diff_y);
    if (proc->reset_query)
        return;
    // Adds the limited diff rather than the pointer's movement, otherwise the sum would leave
    // scroll_area while the content stands still.
    proc->types.pointer.scroll_sum.x = (lv_coord_t)(proc->types.pointer.scroll_sum.x + diff_x);
    proc->types.pointer.scroll_sum.y = (lv_coord_t)(proc->types.pointer.scroll_sum.y + diff_y);
}

static void scroll_by_axis(lv_obj_t *obj, bool hor, lv_coord_t d, lv_anim_enable_t anim_en)
{
    // The other axis gets 0, so a throw or a bounce-back on one axis leaves the other one where it
    // is.
    lv_obj_scroll_by(obj, hor ? d : 0, hor ? 0 : d, anim_en);
}

/* The throw goes on along one axis (the other one stops): without snapping the content moves on, slowing down
 * at each read; with snapping it animates to the snap point nearest to where the throw would end. */
static void throw_axis(_lv_indev_proc_t *proc, lv_indev_t *indev_act, lv_scroll_snap_t align, bool hor)
{
    lv_obj_t *scroll_obj = proc->types.pointer.scroll_obj;
    lv_point_t *vect = &proc->types.pointer.scroll_throw_vect;
    lv_coord_t *v = hor ? &vect->x : &vect->y;
    *(hor ? &vect->y : &vect->x) = 0;
    if (align == LV_SCROLL_SNAP_NONE) {
        *v = (lv_coord_t)(*v * (100 - indev_act->driver->scroll_throw) / 100);
        // The distances are read again at each call because the previous step moved the content.
        // The result of elastic_diff is stored back as the speed: beyond an end it drops to about
        // a quarter per read, and without elasticity it becomes 0 at the end, which finishes the
        // throw.
        lv_coord_t s_start = hor ? lv_obj_get_scroll_left(scroll_obj) : lv_obj_get_scroll_top(scroll_obj);
        lv_coord_t s_end = hor ? lv_obj_get_scroll_right(scroll_obj) : lv_obj_get_scroll_bottom(scroll_obj);
        *v = elastic_diff(scroll_obj, *v, s_start, s_end, hor ? LV_DIR_HOR : LV_DIR_VER);
        scroll_by_axis(scroll_obj, hor, *v, LV_ANIM_OFF);
    } else {
        // The whole throw is predicted at once and handed to one animation. Zeroing the speed lets
        // the caller finish in this same read.
        lv_coord_t diff = lv_indev_scroll_throw_predict(indev_act, hor ? LV_DIR_HOR : LV_DIR_VER);
        *v = 0;
        // The limit comes before the search for the snap point, so that with
        // LV_OBJ_FLAG_SCROLL_ONE a strong throw can't aim further than the neighbouring item. The
        // null pointer leaves the other axis out.
        scroll_limit_diff(proc, hor ? &diff : NULL, hor ? NULL : &diff);
        lv_coord_t snap = find_snap_point(scroll_obj, hor, LV_COORD_MIN, LV_COORD_MAX, diff);
        // snap is the correction still needed after moving by diff. If the throw would go 55 and
        // leave the nearest child 12 past the snap position, snap is -12 and the animation covers
        // 43.
        scroll_by_axis(scroll_obj, hor, (lv_coord_t)(diff + snap), LV_ANIM_ON);
    }
}

/* After the throw: back inside the ends on one axis if scrolled beyond them. */
static void back_inside_axis(lv_obj_t *scroll_obj, bool hor)
{
    lv_coord_t s_start = hor ? lv_obj_get_scroll_left(scroll_obj) : lv_obj_get_scroll_top(scroll_obj);
    lv_coord_t s_end = hor ? lv_obj_get_scroll_right(scroll_obj) : lv_obj_get_scroll_bottom(scroll_obj);
    // If nothing is hidden on either side, the content stays where it is. Otherwise a negative
    // distance tells how far it was pulled past that end: -20 at the start scrolls by -20, -15 at
    // the end scrolls by +15.
    if (s_start > 0 || s_end > 0) {
        if (s_start < 0)
            scroll_by_axis(scroll_obj, hor, s_start, LV_ANIM_ON);
        else if (s_end < 0)
            scroll_by_axis(scroll_obj, hor, (lv_coord_t)-s_end, LV_ANIM_ON);
    }
}

// Makes one step of the throw per call. scroll_obj and scroll_dir are the state that keeps it
// going: they stay set while speed is left and are cleared when the throw is over, after which
// further calls return at once.
void _lv_indev_scroll_throw_handler(_lv_indev_proc_t *proc)
{
    lv_obj_t *scroll_obj = proc->types.pointer.scroll_obj;
    if (scroll_obj == NULL || proc->types.pointer.scroll_dir == LV_DIR_NONE)
        return;
    lv_indev_t *indev_act = lv_indev_get_act();
    // With the speed at 0, an axis without snapping doesn't move on, and the bounce-back below can
    // start in this read.
    if (!lv_obj_has_flag(scroll_obj, LV_OBJ_FLAG_SCROLL_MOMENTUM)) {
        proc->types.pointer.scroll_throw_vect.y = 0;
        proc->types.pointer.scroll_throw_vect.x = 0;
    }
    lv_scroll_snap_t align_x = lv_obj_get_scroll_snap_x(scroll_obj);
    lv_scroll_snap_t align_y = lv_obj_get_scroll_snap_y(scroll_obj);
    if (proc->types.pointer.scroll_dir == LV_DIR_VER)
        throw_axis(proc, indev_act, align_y, false);
    else if (proc->types.pointer.scroll_dir == LV_DIR_HOR)
        throw_axis(proc, indev_act, align_x, true);
    if (proc->reset_query)
        return;
    // Speed is left, so the scroll state is kept and the next read continues from the lowered
    // vector.
    if (proc->types.pointer.scroll_throw_vect.x != 0 || proc->types.pointer.scroll_throw_vect.y != 0)
        return;
    /* The throw is over: go back inside the ends if scrolled beyond them. */
    if (align_y == LV_SCROLL_SNAP_NONE)
        back_inside_axis(scroll_obj, false);
    // Both axes are checked, whichever was thrown. An axis with snapping is left out because its
    // animation already leads to a snap point, and a second scroll would compete with it.
    if (align_x == LV_SCROLL_SNAP_NONE)
        back_inside_axis(scroll_obj, true);
    if (proc->reset_query)
        return;
    // Cleared before SCROLL_END is sent, so a handler already finds the device not scrolling. The
    // local scroll_obj keeps the object for the event.
    proc->types.pointer.scroll_dir = LV_DIR_NONE;
    proc->types.pointer.scroll_obj = NULL;
    /* A snap or bounce-back animation sends SCROLL_END when it ends. */
    if (!_lv_obj_scroll_anim_running(scroll_obj))
        lv_event_send(scroll_obj, LV_EVENT_SCROLL_END, indev_act);
}

// Adds up the steps of a throw from the speed saved in scroll_throw_vect_ori, without moving
// anything or changing the device. Speed 10 with scroll_throw 10 goes 10, 9, 8 and so on down to
// 1, which gives 55. A null device, or a dir other than plain HOR or VER, gives 0.
lv_coord_t lv_indev_scroll_throw_predict(lv_indev_t *indev, lv_dir_t dir)
{
    if (indev == NULL)
        return 0;
    int32_t v;
    switch (dir) {
        case LV_DIR_VER:
            v = indev->proc.types.pointer.scroll_throw_vect_ori.y;
            break;
        case LV_DIR_HOR:
            v = indev->proc.types.pointer.scroll_throw_vect_ori.x;
            break;
        default:
            return 0;
    }
    int32_t scroll_throw = indev->driver->scroll_throw;
    // With 0 the speed would never drop and the loop below would not end.
    if (scroll_throw <= 0)
        scroll_throw = 1;
    int32_t sum = 0;
    while (v) {
        sum += v;
        // The integer division rounds towards zero, so small speeds of either sign still reach 0:
        // 1 * 90 / 100 is 0.
        v = v * (100 - scroll_throw) / 100;
    }
    return (lv_coord_t)sum;
}

void lv_indev_scroll_get_snap_dist(lv_obj_t *obj, lv_point_t *p)
{
    // Only children whose snap edge or middle lies within the object's own area now are
    // considered. An axis without snapping or without such a child gets 0.
    p->x = find_snap_point(obj, true, obj->coords.x1, obj->coords.x2, 0);
    p->y = find_snap_point(obj, false, obj->coords.y1, obj->coords.y2, 0);
}

/* The pressed object or the nearest ancestor that can scroll in the direction moved. */
static lv_obj_t *find_scroll_obj(_lv_indev_proc_t *proc)
{
    // The last object that could scroll on the axis but has nothing left in the direction moved.
    // It is used when no ancestor can really move, so that the elastic effect still shows. A list
    // at its top that is dragged down passes the scroll to a parent with 30 hidden above, but
    // keeps it if the parent can't scroll.
    lv_obj_t *obj_candidate = NULL;
    lv_dir_t dir_candidate = LV_DIR_NONE;
    lv_indev_t *indev_act = lv_indev_get_act();
    lv_coord_t scroll_limit = indev_act->driver->scroll_limit;
    lv_point_t sum = proc->types.pointer.scroll_sum;
    for (lv_obj_t *obj_act = proc->types.pointer.act_obj; obj_act; obj_act = lv_obj_get_parent(obj_act)) {
        // An object that isn't scrollable is passed over only if it has the chain flag; without it
        // the search ends here, and its ancestors don't scroll.
        if (!lv_obj_has_flag(obj_act, LV_OBJ_FLAG_SCROLLABLE)) {
            if (!lv_obj_has_flag(obj_act, LV_OBJ_FLAG_SCROLL_CHAIN))
                break;
            continue;
        }
        // Only the axis with the larger movement counts, so a scroll never runs diagonally. Equal
        // movements count as vertical.
        bool hor_en = LV_ABS(sum.x) > LV_ABS(sum.y);
        bool ver_en = !hor_en;
        bool up_en = ver_en, down_en = ver_en, left_en = hor_en, right_en = hor_en;
        lv_dir_t scroll_dir = lv_obj_get_scroll_dir(obj_act);
        if ((scroll_dir & LV_DIR_LEFT) == 0)
            left_en = false;
        if ((scroll_dir & LV_DIR_RIGHT) == 0)
            right_en = false;
        if ((scroll_dir & LV_DIR_TOP) == 0)
            up_en = false;
        if ((scroll_dir & LV_DIR_BOTTOM) == 0)
            down_en = false;
        lv_coord_t st = lv_obj_get_scroll_top(obj_act);
        lv_coord_t sb = lv_obj_get_scroll_bottom(obj_act);
        lv_coord_t sl = lv_obj_get_scroll_left(obj_act);
        lv_coord_t sr = lv_obj_get_scroll_right(obj_act);
        /* Scrollable on the axis: a candidate (at least an elastic effect is possible). */
        if ((st > 0 || sb > 0) && ((up_en && sum.y >= scroll_limit) || (down_en && sum.y <= -scroll_limit))) {
            obj_candidate = obj_act;
            dir_candidate = LV_DIR_VER;
        }
        if ((sl > 0 || sr > 0) && ((left_en && sum.x >= scroll_limit) || (right_en && sum.x <= -scroll_limit))) {
            obj_candidate = obj_act;
            dir_candidate = LV_DIR_HOR;
        }
        // From here the flags also require hidden content on the side that would be shown. This
        // must follow the candidate checks, which accept hidden content on either side of the
        // axis.
        if (st <= 0)
            up_en = false;
        if (sb <= 0)
            down_en = false;
        if (sl <= 0)
            left_en = false;
        if (sr <= 0)
            right_en = false;
        /* Really scrollable in the direction moved: take it. */
        if ((left_en && sum.x >= scroll_limit) || (right_en && sum.x <= -scroll_limit) ||
            (up_en && sum.y >= scroll_limit) || (down_en && sum.y <= -scroll_limit)) {
            proc->types.pointer.scroll_dir = hor_en ? LV_DIR_HOR : LV_DIR_VER;
            break;
        }
        if (!lv_obj_has_flag(obj_act, LV_OBJ_FLAG_SCROLL_CHAIN))
            break;
    }
    // Without a candidate nothing is changed, so scroll_sum goes on growing and the next read
    // searches again.
    if (obj_candidate) {
        proc->types.pointer.scroll_dir = dir_candidate;
        proc->types.pointer.scroll_obj = obj_candidate;
        // From now on the sum counts the distance scrolled since this moment, so the movement
        // collected so far must not stay in it.
        proc->types.pointer.scroll_sum.x = 0;
        proc->types.pointer.scroll_sum.y = 0;
    }
    return obj_candidate;
}

/* The snap points before and after the current position on one axis, as the scroll limits of that axis. */
static void scroll_limits_one_axis(lv_obj_t *obj, lv_area_t *a, bool hor)
{
    // A child after the snap position needs a negative scroll to get there, so it gives the lower
    // limit, and a child before it gives the upper one. With no padding, START snapping at 100 and
    // children at 20, 100 and 180, the limits are -80 and 80. The +1 and -1 leave out the child
    // already resting at 100.
    lv_coord_t *lo = _lv_area_axis_start(a, hor);
    lv_coord_t *hi = _lv_area_axis_end(a, hor);
    lv_coord_t start = _lv_area_get_axis_start(&obj->coords, hor);
    lv_coord_t end = _lv_area_get_axis_end(&obj->coords, hor);
    switch (hor ? lv_obj_get_scroll_snap_x(obj) : lv_obj_get_scroll_snap_y(obj)) {
        case LV_SCROLL_SNAP_START:
            *lo = find_snap_point(obj, hor, (lv_coord_t)(start + 1), LV_COORD_MAX, 0);
            *hi = find_snap_point(obj, hor, LV_COORD_MIN, (lv_coord_t)(start - 1), 0);
            break;
        case LV_SCROLL_SNAP_END:
            *lo = find_snap_point(obj, hor, end, LV_COORD_MAX, 0);
            *hi = find_snap_point(obj, hor, LV_COORD_MIN, end, 0);
            break;
        case LV_SCROLL_SNAP_CENTER: {
            lv_coord_t mid = (lv_coord_t)(start + _lv_area_get_axis_len(&obj->coords, hor) / 2);
            *lo = find_snap_point(obj, hor, (lv_coord_t)(mid + 1), LV_COORD_MAX, 0);
            *hi = find_snap_point(obj, hor, LV_COORD_MIN, (lv_coord_t)(mid - 1), 0);
            break;
        }
        default:
            *lo = LV_COORD_MIN;
            *hi = LV_COORD_MAX;
            break;
    }
}

static void init_scroll_limits(_lv_indev_proc_t *proc)
{
    lv_obj_t *obj = proc->types.pointer.scroll_obj;
    // Not an area on the screen: x1 and x2 are the smallest and largest scroll_sum.x allowed in
    // this drag, y1 and y2 the same for y.
    lv_area_t *a = &proc->types.pointer.scroll_area;
    if (!lv_obj_has_flag(obj, LV_OBJ_FLAG_SCROLL_ONE)) {
        lv_area_set(a, LV_COORD_MIN, LV_COORD_MIN, LV_COORD_MAX, LV_COORD_MAX);
    } else {
        /* Scroll at most to the previous or next snap point. */
        scroll_limits_one_axis(obj, a, false);
        scroll_limits_one_axis(obj, a, true);
    }
    /* At the edges scrolling stays free: the snap brings it back anyway. */
    if (a->x1 == 0)
        a->x1 = LV_COORD_MIN;
    // 0 is what find_snap_point returns when there is no child on that side. Left as it is, it
    // would block the movement in that direction completely.
    if (a->x2 == 0)
        a->x2 = LV_COORD_MAX;
    if (a->y1 == 0)
        a->y1 = LV_COORD_MIN;
    if (a->y2 == 0)
        a->y2 = LV_COORD_MAX;
}

/* On one axis: where obj snaps its children (the start, middle or end of its content box) and the matching point
 * of child. */
static void snap_points(const lv_obj_t *obj, const lv_obj_t *child, lv_scroll_snap_t align, bool hor,
                        int32_t *obj_point, int32_t *child_point)
{
    int32_t pad_start = _lv_obj_get_pad_start(obj, hor);
    int32_t pad_end = _lv_obj_get_pad_end(obj, hor);
    const lv_area_t *oc = &obj->coords;
    const lv_area_t *cc = &child->coords;
    switch (align) {
        case LV_SCROLL_SNAP_START:
            *obj_point = _lv_area_get_axis_start(oc, hor) + pad_start;
            *child_point = _lv_area_get_axis_start(cc, hor);
            break;
        case LV_SCROLL_SNAP_END:
            *obj_point = _lv_area_get_axis_end(oc, hor) - pad_end;
            *child_point = _lv_area_get_axis_end(cc, hor);
            break;
        // The middle is that of the content box, so unequal paddings shift it. An object starting
        // at 0, 200 long, with paddings 20 and 40, snaps at 20 + 140 / 2 = 90.
        case LV_SCROLL_SNAP_CENTER:
            *obj_point = _lv_area_get_axis_start(oc, hor) + pad_start +
                         (_lv_area_get_axis_len(oc, hor) - pad_start - pad_end) / 2;
            *child_point = _lv_area_get_axis_start(cc, hor) + _lv_area_get_axis_len(cc, hor) / 2;
            break;
        default:
            *obj_point = 0;
            *child_point = 0;
            break;
    }
}

/* Distance to scroll on one axis so that the snappable child nearest to the snap position (within [min, max]
 * after ofs) gets there; 0 when there is none. */
static lv_coord_t find_snap_point(const lv_obj_t *obj, bool hor, lv_coord_t min, lv_coord_t max, lv_coord_t ofs)
{
    lv_scroll_snap_t align = hor ? lv_obj_get_scroll_snap_x(obj) : lv_obj_get_scroll_snap_y(obj);
    if (align == LV_SCROLL_SNAP_NONE)
        return 0;
    // INT32_MAX means that no child was found yet; it also lets the first match win the comparison
    // below.
    int32_t dist = INT32_MAX;
    uint32_t cnt = lv_obj_get_child_cnt(obj);
    for (uint32_t i = 0; i < cnt; i++) {
        // spec_attr is read only inside the loop, so an object without children never reaches it.
        lv_obj_t *child = obj->spec_attr->children[i];
        if (lv_obj_has_flag_any(child, LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_FLOATING))
            continue;
        if (!lv_obj_has_flag(child, LV_OBJ_FLAG_SNAPPABLE))
            continue;
        int32_t pos_parent, pos_child;
        snap_points(obj, child, align, hor, &pos_parent, &pos_child);
        // Moves the child's point as if the content were already scrolled by ofs, while the
        // object's own snap position stays fixed.
        pos_child += ofs;
        // The range limits the child's position, not its distance, and includes both ends. Of two
        // children equally far away the first one stays chosen.
        if (pos_child >= min && pos_child <= max) {
            int32_t d = pos_child - pos_parent;
            if (LV_ABS(d) < LV_ABS(dist))
                dist = d;
        }
    }
    // The sign turns because the content must move against the offset: a child 12 past the snap
    // position needs a scroll of -12.
    return dist == INT32_MAX ? 0 : (lv_coord_t)-dist;
}

/* Keep the scrolled sum plus diff within [lo, hi]. */
static void limit_axis_diff(lv_coord_t *diff, lv_coord_t sum, lv_coord_t lo, lv_coord_t hi)
{
    // Null stands for an axis the caller doesn't scroll. Otherwise only the excess is cut: with a
    // sum of 70, a limit of 80 and a diff of 20, 10 remains.
    if (diff == NULL)
        return;
    if (sum + *diff < lo)
        *diff = (lv_coord_t)(lo - sum);
    if (sum + *diff > hi)
        *diff = (lv_coord_t)(hi - sum);
}

static void scroll_limit_diff(_lv_indev_proc_t *proc, lv_coord_t *diff_x, lv_coord_t *diff_y)
{
    const lv_area_t *a = &proc->types.pointer.scroll_area;
    // The sum is only read here; _lv_indev_scroll_handler adds the limited diff after the scroll.
    lv_point_t sum = proc->types.pointer.scroll_sum;
    limit_axis_diff(diff_y, sum.y, a->y1, a->y2);
    limit_axis_diff(diff_x, sum.x, a->x1, a->x2);
}

// Turns a wanted movement into the one the content makes near its ends, for dragging and for
// throws without snapping. scroll_start and scroll_end are the hidden distances before the
// movement, negative when the content is already pulled past that end.
static lv_coord_t elastic_diff(lv_obj_t *scroll_obj, lv_coord_t diff, lv_coord_t scroll_start, lv_coord_t scroll_end,
                               lv_dir_t dir)
{
    if (lv_obj_has_flag(scroll_obj, LV_OBJ_FLAG_SCROLL_ELASTIC)) {
        /* With snapping the first and last items may be pulled in freely: they snap back. */
        lv_scroll_snap_t snap =
            dir == LV_DIR_HOR ? lv_obj_get_scroll_snap_x(scroll_obj) : lv_obj_get_scroll_snap_y(scroll_obj);
        lv_obj_t *act_obj = lv_indev_get_obj_act();
        int32_t snap_point = 0;
        int32_t act_obj_point = 0;
        // Without a pressed object both points stay 0, so neither comparison below is true and the
        // slower movement applies.
        if (act_obj)
            snap_points(scroll_obj, act_obj, snap, dir == LV_DIR_HOR, &snap_point, &act_obj_point);
        /* Beyond an end the content follows slower, unless the pressed item still has to reach the snap point. */
        bool beyond_end = scroll_end < 0;
        // Tests the position before the movement, so the step that crosses an end is still made in
        // full. With 5 hidden at the end, a diff of -20 passes unchanged; at -15 the next -20
        // becomes -5.
        if (beyond_end || scroll_start < 0) {
            if (snap != LV_SCROLL_SNAP_NONE && (beyond_end ? act_obj_point > snap_point : act_obj_point < snap_point))
                return diff;
            // Half the factor is added away from zero, so both directions round alike: 6 gives 2
            // and -6 gives -2.
            int32_t d = diff;
            if (d < 0)
                d -= ELASTIC_SLOWNESS_FACTOR / 2;
            if (d > 0)
                d += ELASTIC_SLOWNESS_FACTOR / 2;
            return (lv_coord_t)(d / ELASTIC_SLOWNESS_FACTOR);
        }
    } else {
        /* Without elasticity the content stops at the ends. */
        if (scroll_end + diff < 0)
            diff = (lv_coord_t)-scroll_end;
        // The start limits positive movements: with 30 hidden there, a diff of 50 becomes 30, and
        // with 0 hidden it becomes 0.
        if (scroll_start - diff < 0)
            diff = scroll_start;
    }
    return diff;
}
