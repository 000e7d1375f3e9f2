// The page-slide container: tiles and their layout.
#include "hmi/wid/lv_wid/lv_wid_slide.h"

#define MY_CLASS &lv_wid_slide_class

static void lv_wid_slide_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void _slide_tiles_make(lv_wid_slide_t *s, u8 flags);
static void _slide_layout(lv_wid_slide_t *s);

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

// The centre when missing, then the neighbours the flags ask for; dirs follows the tiles made. The
// scroller scrolls nowhere in this build.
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
    lv_obj_set_scroll_dir(scroller, LV_DIR_NONE);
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
