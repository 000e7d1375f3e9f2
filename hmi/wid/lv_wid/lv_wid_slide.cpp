// The page-slide container: tiles, their layout, and the drag between them.
#include "hmi/wid/lv_wid/lv_wid_slide.h"

#define MY_CLASS &lv_wid_slide_class

static void lv_wid_slide_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void _slide_tiles_make(lv_wid_slide_t *s, u8 flags);
static void _slide_layout(lv_wid_slide_t *s);
static void _slide_scroller_event_cb(lv_event_t *e);
static void _slide_end_if_idle(lv_wid_slide_t *s);
static bool _slide_scrolling(lv_obj_t *scroller);
static bool _slide_drag_cut(lv_obj_t *scroller);
static void _slide_end_cut(lv_wid_slide_t *s, lv_obj_t *scroller);

const lv_obj_class_t lv_wid_slide_class = {
    .base_class = &lv_obj_class,
    .constructor_cb = lv_wid_slide_constructor,
    .destructor_cb = NULL,
    .user_data = NULL,
    .event_cb = NULL,
    .width_def = LV_PCT(100),
    .height_def = LV_PCT(100),
    .editable = LV_OBJ_CLASS_EDITABLE_FALSE,
    .group_def = LV_OBJ_CLASS_GROUP_DEF_FALSE,
    .instance_size = sizeof(lv_wid_slide_t),
};

// The flags of the container being created, for its constructor.
static u8 s_create_flags;

// Tile order of the creation flags, with the direction each one allows.
static constexpr struct {
    u8 tile;
    u8 flag;
    lv_dir_t dir;
    lv_align_t align;
} s_neighbours[] = {
    {LV_WID_SLIDE_TOP, LV_WID_SLIDE_F_TOP, LV_DIR_TOP, LV_ALIGN_OUT_TOP_MID},
    {LV_WID_SLIDE_BOTTOM, LV_WID_SLIDE_F_BOTTOM, LV_DIR_BOTTOM, LV_ALIGN_OUT_BOTTOM_MID},
    {LV_WID_SLIDE_LEFT, LV_WID_SLIDE_F_LEFT, LV_DIR_LEFT, LV_ALIGN_OUT_LEFT_MID},
    {LV_WID_SLIDE_RIGHT, LV_WID_SLIDE_F_RIGHT, LV_DIR_RIGHT, LV_ALIGN_OUT_RIGHT_MID},
};

static lv_wid_slide_t *_slide_of(lv_obj_t *obj)
{
    return (obj != NULL && lv_obj_check_type(obj, MY_CLASS)) ? (lv_wid_slide_t *)obj : NULL;
}

static lv_obj_t *_slide_scroller(lv_wid_slide_t *s)
{
    return lv_obj_get_child(&s->obj, 0);
}

lv_obj_t *lv_wid_slide_create(lv_obj_t *parent, u8 flags)
{
    s_create_flags = flags;
    lv_obj_t *obj = lv_obj_class_create_obj(MY_CLASS, parent);
    if (obj == NULL) {
        return NULL;
    }
    lv_obj_class_init_obj(obj);
    if (_slide_of(obj)->tiles[LV_WID_SLIDE_CENTER] == NULL) {
        lv_obj_del(obj);
        return NULL;
    }
    return obj;
}

static void lv_wid_slide_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_wid_slide_t *s = (lv_wid_slide_t *)obj;
    lv_obj_set_size(obj, lv_disp_get_hor_res(NULL), lv_disp_get_ver_res(NULL));
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
    s->mask_on = 1;
    lv_obj_t *scroller = lv_obj_create(obj);
    if (scroller == NULL) {
        return;
    }
    lv_obj_remove_style_all(scroller);
    lv_obj_set_size(scroller, LV_PCT(100), LV_PCT(100));
    lv_obj_add_event_cb(scroller, _slide_scroller_event_cb, LV_EVENT_ALL, NULL);
    lv_obj_set_scrollbar_mode(scroller, LV_SCROLLBAR_MODE_OFF);
    lv_obj_set_scroll_snap_x(scroller, LV_SCROLL_SNAP_CENTER);
    lv_obj_set_scroll_snap_y(scroller, LV_SCROLL_SNAP_CENTER);
    lv_obj_add_flag(scroller, LV_OBJ_FLAG_SCROLL_ONE);
    lv_obj_clear_flag(scroller, LV_OBJ_FLAG_SCROLL_ON_FOCUS);
    _slide_tiles_make(s, (u8)(s_create_flags | 0x01u));
    s->pending = s->dirs;
}

// A tile: a plain child of the scroller of the scroller's size.
static lv_obj_t *_slide_tile_create(lv_obj_t *scroller)
{
    lv_obj_t *tile = lv_obj_create(scroller);
    if (tile != NULL) {
        lv_obj_remove_style_all(tile);
        lv_obj_set_size(tile, LV_PCT(100), LV_PCT(100));
        lv_obj_clear_flag(tile, LV_OBJ_FLAG_SCROLLABLE);
    }
    return tile;
}

// The centre when missing, then the neighbours the flags ask for; dirs follows the tiles made and is
// where the scroller may scroll.
static void _slide_tiles_make(lv_wid_slide_t *s, u8 flags)
{
    lv_obj_t *scroller = _slide_scroller(s);
    if (scroller == NULL) {
        return;
    }
    if (s->tiles[LV_WID_SLIDE_CENTER] == NULL) {
        s->tiles[LV_WID_SLIDE_CENTER] = _slide_tile_create(scroller);
    }
    s->dirs = 0;
    for (const auto &n : s_neighbours) {
        if ((flags & n.flag) != 0) {
            s->tiles[n.tile] = _slide_tile_create(scroller);
        }
        if (s->tiles[n.tile] != NULL) {
            s->dirs |= n.dir;
        }
    }
    lv_obj_set_scroll_dir(scroller, s->dirs);
    _slide_layout(s);
}

static void _slide_layout(lv_wid_slide_t *s)
{
    lv_obj_t *centre = s->tiles[LV_WID_SLIDE_CENTER];
    lv_obj_t *scroller = _slide_scroller(s);
    if (centre == NULL || scroller == NULL) {
        return;
    }
    const lv_coord_t x = s->tiles[LV_WID_SLIDE_LEFT] != NULL ? lv_disp_get_hor_res(NULL) : 0;
    const lv_coord_t y = s->tiles[LV_WID_SLIDE_TOP] != NULL ? lv_disp_get_ver_res(NULL) : 0;
    lv_obj_set_pos(centre, x, y);
    for (const auto &n : s_neighbours) {
        if (s->tiles[n.tile] != NULL) {
            lv_obj_align_to(s->tiles[n.tile], centre, n.align, 0, 0);
        }
    }
    lv_obj_update_layout(&s->obj);
    lv_obj_scroll_to(scroller, x, y, LV_ANIM_OFF);
}

lv_obj_t *lv_wid_slide_get_tile(lv_obj_t *slide, u8 index)
{
    lv_wid_slide_t *s = _slide_of(slide);
    return (s != NULL && index < LV_WID_SLIDE_TILE_NUM) ? s->tiles[index] : NULL;
}

u8 lv_wid_slide_get_target(lv_obj_t *slide)
{
    lv_wid_slide_t *s = _slide_of(slide);
    return s != NULL ? s->target : 0;
}

void lv_wid_slide_set_tiles(lv_obj_t *slide, u8 flags)
{
    lv_wid_slide_t *s = _slide_of(slide);
    if (s == NULL) {
        return;
    }
    for (const auto &n : s_neighbours) {
        if (s->tiles[n.tile] != NULL) {
            lv_obj_del(s->tiles[n.tile]);
            s->tiles[n.tile] = NULL;
        }
    }
    _slide_tiles_make(s, flags);
    _slide_end_if_idle(s);
}

void lv_wid_slide_set_mask(lv_obj_t *slide, u8 on)
{
    lv_wid_slide_t *s = _slide_of(slide);
    if (s != NULL) {
        s->mask_on = on;
    }
}

void lv_wid_slide_set_cb(lv_obj_t *slide, lv_wid_slide_cb_t cb)
{
    lv_wid_slide_t *s = _slide_of(slide);
    if (s != NULL) {
        s->cb = cb;
    }
}

void _lv_wid_slide_commit(lv_obj_t *slide, u8 target)
{
    lv_wid_slide_t *s = _slide_of(slide);
    if (s == NULL || target == LV_WID_SLIDE_CENTER || target >= LV_WID_SLIDE_TILE_NUM || s->tiles[target] == NULL) {
        return;
    }
    lv_obj_t *keep = s->tiles[target];
    for (u8 i = 0; i < LV_WID_SLIDE_TILE_NUM; i++) {
        if (s->tiles[i] != NULL && s->tiles[i] != keep) {
            lv_obj_del(s->tiles[i]);
        }
        s->tiles[i] = NULL;
    }
    s->tiles[LV_WID_SLIDE_CENTER] = keep;
    s->target = 0;
    s->dirs = 0;
    _slide_layout(s);
}

// The scroll position that shows the centre tile.
static lv_point_t _slide_centre_pos(const lv_wid_slide_t *s)
{
    lv_point_t p;
    p.x = s->tiles[LV_WID_SLIDE_LEFT] != NULL ? lv_disp_get_hor_res(NULL) : 0;
    p.y = s->tiles[LV_WID_SLIDE_TOP] != NULL ? lv_disp_get_ver_res(NULL) : 0;
    return p;
}

// The mask forgets itself wherever it goes (with the centre tile, or the whole container).
static void _slide_mask_del_cb(lv_event_t *e)
{
    lv_wid_slide_t *s = (lv_wid_slide_t *)lv_event_get_user_data(e);
    if (s->mask == lv_event_get_target(e)) {
        s->mask = NULL;
    }
}

// The darkening layer over the centre tile's page.
static void _slide_mask_create(lv_wid_slide_t *s)
{
    lv_obj_t *centre = s->tiles[LV_WID_SLIDE_CENTER];
    if (s->mask_on != 1 || s->mask != NULL || centre == NULL) {
        return;
    }
    lv_obj_t *mask = lv_obj_create(centre);
    if (mask == NULL) {
        return;
    }
    lv_obj_remove_style_all(mask);
    lv_obj_set_size(mask, lv_disp_get_hor_res(NULL), lv_disp_get_ver_res(NULL));
    lv_obj_set_style_bg_color(mask, lv_color_black(), 0);
    lv_obj_set_style_bg_opa(mask, 153, 0);
    // Presses go through to the page: a pressed mask would be focused, scrolled into view, and so end
    // the scroll that deletes it while its own event runs.
    lv_obj_clear_flag(mask, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(mask, _slide_mask_del_cb, LV_EVENT_DELETE, s);
    s->mask = mask;
}

// Clear the direction's pending bit and tell the owner; false when the owner deleted the container. An
// owner that deleted the pressed object ended the gesture, which then sends no scroll end: it ends here.
static bool _slide_notify(lv_wid_slide_t *s, lv_dir_t dir, u8 tile)
{
    s->pending = (u8)(s->pending & ~dir);
    if (s->cb == NULL) {
        return true;
    }
    s->cb(tile);
    if (!lv_obj_is_valid(&s->obj)) {
        return false;
    }
    lv_obj_t *scroller = _slide_scroller(s);
    if (scroller != NULL && _slide_drag_cut(scroller)) {
        _slide_end_cut(s, scroller);
    }
    return true;
}

static void _slide_scroll_begin(lv_wid_slide_t *s, lv_obj_t *scroller, const lv_anim_t *anim)
{
    s->start_x = (i16)lv_obj_get_scroll_x(scroller);
    s->start_y = (i16)lv_obj_get_scroll_y(scroller);
    s->begun = 1;
    s->active = 1;
    _slide_mask_create(s);
    // A scroll started by code has no device to read the drag from; nor has an animated one (a snap, or a
    // pressed widget brought into view) that begins while a device is being read.
    lv_indev_t *indev = lv_indev_get_act();
    if (indev == NULL || anim != NULL) {
        return;
    }
    const lv_point_t sum = indev->proc.types.pointer.scroll_sum;
    if (sum.x != 0 || sum.y != 0) {
        return; // the snap after a release, not a drag
    }
    lv_point_t vect;
    lv_indev_get_vect(indev, &vect);
    const lv_dir_t dir = lv_indev_get_scroll_dir(indev);
    if (dir == LV_DIR_HOR) {
        if (vect.x < 0 && (s->dirs & LV_DIR_RIGHT) != 0) {
            _slide_notify(s, LV_DIR_RIGHT, LV_WID_SLIDE_RIGHT);
        } else if (vect.x > 0 && (s->dirs & LV_DIR_LEFT) != 0) {
            _slide_notify(s, LV_DIR_LEFT, LV_WID_SLIDE_LEFT);
        }
    } else if (dir == LV_DIR_VER) {
        if (vect.y < 0 && (s->dirs & LV_DIR_BOTTOM) != 0) {
            _slide_notify(s, LV_DIR_BOTTOM, LV_WID_SLIDE_BOTTOM);
        } else if (vect.y > 0 && (s->dirs & LV_DIR_TOP) != 0) {
            _slide_notify(s, LV_DIR_TOP, LV_WID_SLIDE_TOP);
        }
    }
}

// One axis of a scroll step: the owner is told of the side reached (once per drag), and a movement towards
// a side without a tile is undone at once. False when the owner deleted the container.
static bool _slide_scroll_axis(lv_wid_slide_t *s, lv_obj_t *scroller, bool hor)
{
    const lv_point_t c = _slide_centre_pos(s);
    const lv_coord_t pos = hor ? lv_obj_get_scroll_x(scroller) : lv_obj_get_scroll_y(scroller);
    const lv_coord_t mid = hor ? c.x : c.y;
    const lv_dir_t fwd = hor ? LV_DIR_RIGHT : LV_DIR_BOTTOM;
    const lv_dir_t back = hor ? LV_DIR_LEFT : LV_DIR_TOP;
    const u8 fwd_tile = hor ? LV_WID_SLIDE_RIGHT : LV_WID_SLIDE_BOTTOM;
    const u8 back_tile = hor ? LV_WID_SLIDE_LEFT : LV_WID_SLIDE_TOP;
    if (pos > mid && (s->pending & fwd) != 0) {
        if (!_slide_notify(s, fwd, fwd_tile)) {
            return false;
        }
    } else if (pos < mid && (s->pending & back) != 0) {
        if (!_slide_notify(s, back, back_tile)) {
            return false;
        }
    }
    // The owner may have replaced the tiles: read them again.
    const lv_point_t c2 = _slide_centre_pos(s);
    const lv_coord_t now = hor ? lv_obj_get_scroll_x(scroller) : lv_obj_get_scroll_y(scroller);
    const lv_coord_t mid2 = hor ? c2.x : c2.y;
    if ((now < mid2 && s->tiles[back_tile] == NULL) || (now > mid2 && s->tiles[fwd_tile] == NULL)) {
        lv_obj_scroll_to(scroller, c2.x, c2.y, LV_ANIM_OFF);
    }
    return true;
}

static void _slide_scroll(lv_wid_slide_t *s, lv_obj_t *scroller)
{
    const lv_coord_t x = lv_obj_get_scroll_x(scroller);
    const lv_coord_t y = lv_obj_get_scroll_y(scroller);
    if (s->begun == 1) {
        // The axis that has not moved is locked for the rest of the drag.
        if (x == s->start_x) {
            lv_obj_set_scroll_dir(scroller, LV_DIR_VER);
        }
        if (y == s->start_y) {
            lv_obj_set_scroll_dir(scroller, LV_DIR_HOR);
        }
        s->begun = 0;
    }
    const lv_dir_t dir = lv_obj_get_scroll_dir(scroller);
    const bool hor = (dir & LV_DIR_HOR) != 0;
    const bool ver = (dir & LV_DIR_VER) != 0;
    if (hor != ver && !_slide_scroll_axis(s, scroller, hor)) {
        return;
    }
    // Nothing moves the page any more, yet no scroll end is to come: the scroll animation was stopped
    // (undone, or replaced by the owner's new tiles) or the drag cut short.
    if (s->active == 1 && !_slide_scrolling(scroller)) {
        _slide_end_cut(s, scroller);
    }
}

// The tile (1..4) lying at scroll position p, above, below, left, right in this order; 0 when none.
static u8 _slide_tile_at(const lv_wid_slide_t *s, lv_point_t p)
{
    for (const auto &n : s_neighbours) {
        lv_obj_t *t = s->tiles[n.tile];
        if (t != NULL && lv_obj_get_x(t) == p.x && lv_obj_get_y(t) == p.y) {
            return n.tile;
        }
    }
    return 0;
}

static void _slide_scroll_end(lv_wid_slide_t *s, lv_obj_t *scroller)
{
    lv_point_t end;
    lv_obj_get_scroll_end(scroller, &end);
    if (lv_obj_get_scroll_x(scroller) != end.x || lv_obj_get_scroll_y(scroller) != end.y) {
        return; // the snap still runs
    }
    s->active = 0;
    if (s->mask != NULL) {
        lv_obj_del(s->mask);
    }
    lv_obj_t *centre = s->tiles[LV_WID_SLIDE_CENTER];
    const bool on_centre = centre != NULL && lv_obj_get_x(centre) == end.x && lv_obj_get_y(centre) == end.y;
    const u8 tile = on_centre ? 0 : _slide_tile_at(s, end);
    if (tile == 0) {
        // Back on the centre, or stopped between tiles (a press cut the snap short, and nothing else would
        // bring the page back): the centre, whole.
        if (!on_centre) {
            const lv_point_t c = _slide_centre_pos(s);
            lv_obj_scroll_to(scroller, c.x, c.y, LV_ANIM_OFF);
        }
        if (lv_event_send(&s->obj, LV_EVENT_SCROLL_END, NULL) != LV_RES_OK || !lv_obj_is_valid(&s->obj)) {
            return;
        }
    } else {
        s->target = tile;
        lv_obj_scroll_to(scroller, end.x, end.y, LV_ANIM_OFF);
        lv_refr_now(NULL);
        _lv_wid_slide_commit(&s->obj, s->target);
        if (lv_event_send(&s->obj, LV_EVENT_VALUE_CHANGED, NULL) != LV_RES_OK || !lv_obj_is_valid(&s->obj)) {
            return;
        }
        // The finished drag sends nothing more.
        lv_indev_reset(lv_indev_get_act(), scroller);
    }
    lv_obj_set_scroll_dir(scroller, s->dirs);
    s->pending = s->dirs;
}

static void _slide_scroller_event_cb(lv_event_t *e)
{
    lv_obj_t *scroller = lv_event_get_current_target(e);
    if (lv_event_get_target(e) != scroller) {
        return;
    }
    lv_wid_slide_t *s = _slide_of(lv_obj_get_parent(scroller));
    if (s == NULL) {
        return;
    }
    switch (lv_event_get_code(e)) {
        case LV_EVENT_SCROLL_BEGIN:
            _slide_scroll_begin(s, scroller, static_cast<const lv_anim_t *>(lv_event_get_param(e)));
            break;
        case LV_EVENT_SCROLL:
            _slide_scroll(s, scroller);
            break;
        case LV_EVENT_SCROLL_END:
            _slide_scroll_end(s, scroller);
            break;
        default:
            break;
    }
}

// Whether a device drags the scroller or a scroll animation moves it. A device whose gesture is being reset
// drags no more: it sends no scroll end.
static bool _slide_scrolling(lv_obj_t *scroller)
{
    for (lv_indev_t *i = lv_indev_get_next(NULL); i != NULL; i = lv_indev_get_next(i)) {
        if (i->proc.types.pointer.scroll_obj == scroller && !i->proc.reset_query) {
            return true;
        }
    }
    return _lv_obj_scroll_anim_running(scroller);
}

// A drag of the scroller whose gesture is being reset (the pressed object went).
static bool _slide_drag_cut(lv_obj_t *scroller)
{
    for (lv_indev_t *i = lv_indev_get_next(NULL); i != NULL; i = lv_indev_get_next(i)) {
        if (i->proc.types.pointer.scroll_obj == scroller && i->proc.reset_query) {
            return true;
        }
    }
    return false;
}

// A scroll that ends without its scroll end: the mask goes, the centre is shown whole, directions and
// pending are dirs again, the next scroll begins afresh.
static void _slide_end_cut(lv_wid_slide_t *s, lv_obj_t *scroller)
{
    s->active = 0;
    if (s->mask != NULL) {
        lv_obj_del(s->mask);
    }
    s->begun = 0;
    const lv_point_t c = _slide_centre_pos(s);
    lv_obj_scroll_to(scroller, c.x, c.y, LV_ANIM_OFF);
    lv_obj_set_scroll_dir(scroller, s->dirs);
    s->pending = s->dirs;
}

// Tiles replaced while the snap ran (the jump to the centre stopped it, and with it the scroll end that
// would have cleaned up), or while a drag whose pressed object went with them: the scroll ends here.
static void _slide_end_if_idle(lv_wid_slide_t *s)
{
    lv_obj_t *scroller = _slide_scroller(s);
    if (scroller == NULL || s->active == 0 || _slide_scrolling(scroller)) {
        return;
    }
    _slide_end_cut(s, scroller);
}
