/**
 * @file lv_obj.cpp
 * The base object: library start-up, the lv_obj class, flags and states.
 */
#include "lv_obj.h"

#include <stdlib.h>

#include "lv_disp.h"
#include "lv_indev.h"
#include "lv_refr.h"
#include "../draw/lv_draw.h"
#include "../misc/lv_async.h"

// Implements the base object: library start and stop, flag and state changes, and the default
// reaction to events. The class table points at the constructor, destructor and event handler, and
// that handler passes cover checks and draw events on to obj_draw. Presses, keys, focus and
// scrolling arrive as events and become state bits; obj_set_state then turns a changed bit into
// transitions, a redraw or a style refresh. Less common attributes live in spec_attr, which stays
// NULL until something needs it. lv_init has to run before objects are created, since it sets up
// the memory and styles they use.
#define MY_CLASS &lv_obj_class
/* Most transitions that one state change can start. */
#define STYLE_TRANSITION_MAX 32

static void lv_obj_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_obj_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_obj_event(const lv_obj_class_t *class_p, lv_event_t *e);

// The values are positional, so their order must match lv_obj_class_t. The NULL base class ends
// the walk up the class chain in lv_obj_has_class.
const lv_obj_class_t lv_obj_class = {
    NULL,                         /* base_class */
    lv_obj_constructor,           /* constructor_cb */
    lv_obj_destructor,            /* destructor_cb */
    NULL,                         /* user_data */
    lv_obj_event,                 /* event_cb */
    LV_DPI_DEF,                   /* width_def */
    LV_DPI_DEF,                   /* height_def */
    LV_OBJ_CLASS_EDITABLE_FALSE,  /* editable */
    LV_OBJ_CLASS_GROUP_DEF_FALSE, /* group_def */
    sizeof(lv_obj_t),             /* instance_size */
};

// Set as the last step of lv_init and cleared as the last step of lv_deinit. Both test it, so a
// repeated call returns at once.
static bool lv_initialized = false;

void lv_assert_handler(const char *expr, const char *file, int line)
{
    (void)expr;
    (void)file;
    (void)line;
    // Ends the program on a failed assertion. The expression, file and line are discarded, so a
    // breakpoint here is the way to find the caller.
    abort();
}

void lv_init(void)
{
    if (lv_initialized)
        return;
    // The heap has to exist before the other cores start, because they may allocate from it.
    lv_mem_init();
    _lv_timer_core_init();
    _lv_anim_core_init();
    _lv_group_init();
    lv_draw_init();
    _lv_obj_style_init();
    _lv_refr_init();
    _lv_img_decoder_init();
    lv_img_cache_set_size(LV_IMG_CACHE_DEF_SIZE);
    lv_initialized = true;
}

void lv_deinit(void)
{
    if (!lv_initialized)
        return;
    // The first device is fetched afresh on each pass, because a pointer kept from before the
    // deletion would be stale.
    while (lv_indev_get_next(NULL))
        lv_indev_delete(lv_indev_get_next(NULL));
    // Displays go while styles, animations and timers still work, since their screens are deleted
    // with them and lv_obj_destructor uses those services. The default display is taken first, or
    // the first in the list when there is no default.
    while (lv_disp_get_default() || lv_disp_get_next(NULL))
        lv_disp_remove(lv_disp_get_default() ? lv_disp_get_default() : lv_disp_get_next(NULL));
    _lv_group_deinit();
    _lv_obj_style_deinit();
    lv_img_cache_invalidate_src(NULL);
    _lv_anim_core_deinit();
    _lv_timer_core_deinit();
    _lv_draw_mask_cleanup();
    _lv_mem_buf_free_all();
    // The heap goes last, because the steps above still release blocks that belong to it.
    lv_mem_deinit();
    lv_initialized = false;
}

bool lv_is_initialized(void)
{
    return lv_initialized;
}

lv_obj_t *lv_obj_create(lv_obj_t *parent)
{
    // Allocation and construction are separate steps. If the first fails, obj is NULL, which
    // lv_obj_class_init_obj accepts, and the caller receives NULL.
    lv_obj_t *obj = lv_obj_class_create_obj(MY_CLASS, parent);
    lv_obj_class_init_obj(obj);
    return obj;
}

void lv_obj_add_flag(lv_obj_t *obj, lv_obj_flag_t f)
{
    // Taken before the flags change, so that the comparison below shows whether the object entered
    // or left its parent's layout.
    bool was_on_layout = lv_obj_is_layout_positioned(obj);
    // Mark the area while the object still counts as visible. Once the bit is set an invalidation
    // has no effect, and the old picture could stay on the screen.
    if (f & LV_OBJ_FLAG_HIDDEN)
        lv_obj_invalidate(obj);
    obj->flags |= f;
    if (f & LV_OBJ_FLAG_HIDDEN)
        lv_obj_invalidate(obj);
    // Entering or leaving a layout can move the siblings, so the parent is marked too. The LAYOUT
    // flags force this even if the comparison shows no change, because a layout may give them a
    // meaning of its own.
    if ((was_on_layout != lv_obj_is_layout_positioned(obj)) || (f & (LV_OBJ_FLAG_LAYOUT_1 | LV_OBJ_FLAG_LAYOUT_2))) {
        if (obj->parent)
            lv_obj_mark_layout_as_dirty(obj->parent);
        lv_obj_mark_layout_as_dirty(obj);
    }
    if (f & LV_OBJ_FLAG_SCROLLABLE)
        lv_obj_scrollbar_invalidate(obj);
}

void lv_obj_clear_flag(lv_obj_t *obj, lv_obj_flag_t f)
{
    bool was_on_layout = lv_obj_is_layout_positioned(obj);
    // The scrollbar is invalidated before the bit goes, the reverse of lv_obj_add_flag, because an
    // object that is not scrollable has no scrollbar area to report.
    if (f & LV_OBJ_FLAG_SCROLLABLE)
        lv_obj_scrollbar_invalidate(obj);
    obj->flags &= ~f;
    if (f & LV_OBJ_FLAG_HIDDEN) {
        // One invalidation after the change is enough here, since a hidden object had nothing on
        // the screen to erase.
        lv_obj_invalidate(obj);
        if (lv_obj_is_layout_positioned(obj)) {
            lv_obj_mark_layout_as_dirty(lv_obj_get_parent(obj));
            lv_obj_mark_layout_as_dirty(obj);
        }
    }
    if ((was_on_layout != lv_obj_is_layout_positioned(obj)) || (f & (LV_OBJ_FLAG_LAYOUT_1 | LV_OBJ_FLAG_LAYOUT_2))) {
        if (obj->parent)
            lv_obj_mark_layout_as_dirty(obj->parent);
    }
}

/* Collect the transitions that the styles valid in new_state describe (the most specific state per property). */
static uint32_t collect_transitions(lv_obj_t *obj, lv_state_t new_state, _lv_obj_style_transition_dsc_t *ts)
{
    // tsi counts the filled entries of ts and also bounds both loops, so at most
    // STYLE_TRANSITION_MAX entries are written and further ones are ignored.
    uint32_t tsi = 0;
    for (uint32_t i = 0; i < obj->style_cnt && tsi < STYLE_TRANSITION_MAX; i++) {
        _lv_obj_style_t *os = &obj->styles[i];
        lv_state_t state_act = lv_obj_style_get_selector_state(os->selector);
        lv_part_t part_act = lv_obj_style_get_selector_part(os->selector);
        // A style counts when new_state contains its whole state. With new_state 0x0022 (FOCUSED
        // and PRESSED), a style for 0x0020 passes because 0x0020 & ~0x0022 is 0, while one for
        // 0x0001 is skipped. Entries marked is_trans belong to transitions themselves and must not
        // start others.
        if ((state_act & ~new_state) || os->is_trans)
            continue;
        lv_style_value_t v;
        if (lv_style_get_prop(os->style, LV_STYLE_TRANSITION, &v) != LV_RES_OK || v.ptr == NULL)
            continue;
        const lv_style_transition_dsc_t *tr = (const lv_style_transition_dsc_t *)v.ptr;
        // props is a list closed by 0; a NULL list adds nothing.
        for (uint32_t j = 0; tr->props && tr->props[j] != 0 && tsi < STYLE_TRANSITION_MAX; j++) {
            uint32_t t;
            for (t = 0; t < tsi; t++) {
                lv_state_t state_ts = lv_obj_style_get_selector_state(ts[t].selector);
                lv_part_t part_ts = lv_obj_style_get_selector_part(ts[t].selector);
                // A stored entry for the same property and part blocks this one if its state value
                // is equal or higher. With PRESSED (0x0020) stored, a later FOCUSED style (0x0002)
                // is dropped. In the opposite order 0x0002 >= 0x0020 fails, so both are stored,
                // the higher one last.
                if (ts[t].prop == tr->props[j] && part_ts == part_act && state_ts >= state_act)
                    break;
            }
            if (t == tsi) {
                ts[tsi].time = (uint16_t)tr->time;
                ts[tsi].delay = (uint16_t)tr->delay;
                ts[tsi].path_cb = tr->path_xcb;
                ts[tsi].prop = tr->props[j];
                ts[tsi].user_data = tr->user_data;
                ts[tsi].selector = os->selector;
                tsi++;
            }
        }
    }
    return tsi;
}

static void obj_set_state(lv_obj_t *obj, lv_state_t new_state)
{
    if (obj->state == new_state)
        return;
    lv_state_t prev_state = obj->state;
    // Stored before the comparison and the transitions, so style lookups from here on see the new
    // state. prev_state is kept because a transition needs both ends.
    obj->state = new_state;
    _lv_style_state_cmp_t cmp_res = _lv_obj_style_state_compare(obj, prev_state, new_state);
    if (cmp_res == _LV_STYLE_STATE_CMP_SAME)
        return;
    // skip_trans leaves out just the animation; the new styles still take effect below.
    if (!obj->skip_trans) {
        _lv_obj_style_transition_dsc_t ts[STYLE_TRANSITION_MAX];
        lv_memset_00(ts, sizeof(ts));
        uint32_t tsi = collect_transitions(obj, new_state, ts);
        for (uint32_t i = 0; i < tsi; i++)
            _lv_obj_style_create_transition(obj, lv_obj_style_get_selector_part(ts[i].selector), prev_state, new_state,
                                            &ts[i]);
    }
    // The reaction is no stronger than the difference requires: a redraw for looks, a full style
    // refresh for layout, and a new extra draw size when the object may reach further outside its
    // coordinates.
    if (cmp_res == _LV_STYLE_STATE_CMP_DIFF_REDRAW) {
        lv_obj_invalidate(obj);
    } else if (cmp_res == _LV_STYLE_STATE_CMP_DIFF_LAYOUT) {
        lv_obj_refresh_style(obj, LV_PART_ANY, LV_STYLE_PROP_ANY);
    } else if (cmp_res == _LV_STYLE_STATE_CMP_DIFF_DRAW_PAD) {
        lv_obj_invalidate(obj);
        lv_obj_refresh_ext_draw_size(obj);
    }
}

void lv_obj_add_state(lv_obj_t *obj, lv_state_t state)
{
    // Other states are kept: 0x0002 with 0x0020 added gives 0x0022. Adding a bit that is already
    // set ends here, with no style comparison.
    lv_state_t new_state = (lv_state_t)(obj->state | state);
    if (obj->state != new_state)
        obj_set_state(obj, new_state);
}

void lv_obj_clear_state(lv_obj_t *obj, lv_state_t state)
{
    // Clearing 0x0020 from 0x0022 leaves 0x0002; bits that were not set are ignored.
    lv_state_t new_state = (lv_state_t)(obj->state & ~state);
    if (obj->state != new_state)
        obj_set_state(obj, new_state);
}

bool lv_obj_has_flag(const lv_obj_t *obj, lv_obj_flag_t f)
{
    // Comparing with f requires each of its bits. For flags 0x12 and f 0x03 the mask gives 0x02,
    // so the result is false, while lv_obj_has_flag_any returns true. An f of 0 gives true here
    // and false there.
    return (obj->flags & f) == f;
}

bool lv_obj_has_flag_any(const lv_obj_t *obj, lv_obj_flag_t f)
{
    return (obj->flags & f) != 0;
}

lv_state_t lv_obj_get_state(const lv_obj_t *obj)
{
    return obj->state;
}

bool lv_obj_has_state(const lv_obj_t *obj, lv_state_t state)
{
    return (obj->state & state) == state;
}

lv_group_t *lv_obj_get_group(const lv_obj_t *obj)
{
    return obj->spec_attr ? obj->spec_attr->group_p : NULL;
}

void lv_obj_allocate_spec_attr(lv_obj_t *obj)
{
    if (obj->spec_attr != NULL)
        return;
    obj->spec_attr = (_lv_obj_spec_attr_t *)lv_mem_alloc(sizeof(_lv_obj_spec_attr_t));
    // Running out of memory leaves spec_attr NULL and reports nothing, so a caller has to test the
    // pointer after the call.
    if (obj->spec_attr == NULL)
        return;
    // Zeroing means no children, no group and no callbacks. The fields with a default of their own
    // are set afterwards.
    lv_memset_00(obj->spec_attr, sizeof(_lv_obj_spec_attr_t));
    obj->spec_attr->scroll_dir = LV_DIR_ALL;
    obj->spec_attr->scrollbar_mode = LV_SCROLLBAR_MODE_AUTO;
}

bool lv_obj_check_type(const lv_obj_t *obj, const lv_obj_class_t *class_p)
{
    return obj != NULL && obj->class_p == class_p;
}

bool lv_obj_has_class(const lv_obj_t *obj, const lv_obj_class_t *class_p)
{
    // Climbs from the object's current class to the root. While an object is constructed or
    // destructed, class_p is temporarily a base class, so the answer then reflects the stage
    // reached.
    for (const lv_obj_class_t *c = obj->class_p; c; c = c->base_class)
        if (c == class_p)
            return true;
    return false;
}

const lv_obj_class_t *lv_obj_get_class(const lv_obj_t *obj)
{
    return obj->class_p;
}

static bool obj_valid_child(const lv_obj_t *parent, const lv_obj_t *obj_to_find)
{
    // Just the address is compared and obj_to_find is never read, so the search also works for a
    // pointer to an object that has been deleted.
    if (parent == obj_to_find)
        return true;
    uint32_t cnt = lv_obj_get_child_cnt(parent);
    for (uint32_t i = 0; i < cnt; i++)
        if (obj_valid_child(parent->spec_attr->children[i], obj_to_find))
            return true;
    return false;
}

bool lv_obj_is_valid(const lv_obj_t *obj)
{
    if (obj == NULL)
        return false;
    // Walks the screens of each display, so the cost grows with the number of objects.
    for (lv_disp_t *disp = lv_disp_get_next(NULL); disp; disp = lv_disp_get_next(disp))
        for (uint32_t i = 0; i < disp->screen_cnt; i++)
            if (obj_valid_child(disp->screens[i], obj))
                return true;
    return false;
}

lv_coord_t lv_obj_dpx(const lv_obj_t *obj, lv_coord_t n)
{
    return (lv_coord_t)_LV_DPX_CALC(lv_disp_get_dpi(lv_obj_get_disp(obj)), n);
}

void lv_obj_refresh_ext_draw_size(lv_obj_t *obj)
{
    lv_coord_t s_old = _lv_obj_get_ext_draw_size(obj);
    lv_coord_t s_new = 0;
    // Handlers report the size they need through the event parameter, which points at s_new.
    // lv_obj_event supplies the value for the main part.
    lv_event_send(obj, LV_EVENT_REFR_EXT_DRAW_SIZE, &s_new);
    // Invalidate with the old size, store, then invalidate with the new one. Shrinking from 10 to
    // 4, this call covers the outer 6 pixels that must be cleared; growing from 4 to 10, the last
    // call covers the 6 pixels gained.
    if (s_new != s_old)
        lv_obj_invalidate(obj);
    if (obj->spec_attr) {
        obj->spec_attr->ext_draw_size = s_new;
    } else if (s_new != 0) {
        // A missing spec_attr already reads as size 0, so it is allocated just for another value.
        // If that fails, the size still reads as 0.
        lv_obj_allocate_spec_attr(obj);
        if (obj->spec_attr)
            obj->spec_attr->ext_draw_size = s_new;
    }
    if (s_new != s_old)
        lv_obj_invalidate(obj);
}

lv_coord_t _lv_obj_get_ext_draw_size(const lv_obj_t *obj)
{
    return obj->spec_attr ? obj->spec_attr->ext_draw_size : 0;
}

/* The lv_obj class */

static void lv_obj_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj)
{
    (void)class_p;
    lv_obj_t *parent = obj->parent;
    if (parent) {
        lv_coord_t sl = lv_obj_get_scroll_left(parent);
        lv_coord_t st = lv_obj_get_scroll_top(parent);
        // Starts at the parent's content corner, shifted by its scroll. With parent y1 100, top
        // padding 10 and scroll 30, y1 is 80 and y2 is 79, a height of 0 because both ends belong
        // to the area.
        obj->coords.y1 = (lv_coord_t)(parent->coords.y1 + lv_obj_get_style_pad_top(parent, LV_PART_MAIN) - st);
        obj->coords.y2 = (lv_coord_t)(obj->coords.y1 - 1);
        obj->coords.x1 = (lv_coord_t)(parent->coords.x1 + lv_obj_get_style_pad_left(parent, LV_PART_MAIN) - sl);
        obj->coords.x2 = (lv_coord_t)(obj->coords.x1 - 1);
    }
    // This assignment replaces whatever flags were set before. Derived constructors run later and
    // can adjust the defaults.
    obj->flags = LV_OBJ_FLAG_CLICKABLE;
    obj->flags |= LV_OBJ_FLAG_SNAPPABLE;
    // Press lock, scroll chaining and gesture bubbling are given just to objects with a parent, so
    // a screen starts without them.
    if (parent)
        obj->flags |= LV_OBJ_FLAG_PRESS_LOCK;
    if (parent)
        obj->flags |= LV_OBJ_FLAG_SCROLL_CHAIN;
    obj->flags |= LV_OBJ_FLAG_CLICK_FOCUSABLE;
    obj->flags |= LV_OBJ_FLAG_SCROLLABLE;
    obj->flags |= LV_OBJ_FLAG_SCROLL_ELASTIC;
    obj->flags |= LV_OBJ_FLAG_SCROLL_MOMENTUM;
    obj->flags |= LV_OBJ_FLAG_SCROLL_ON_FOCUS;
    if (parent)
        obj->flags |= LV_OBJ_FLAG_GESTURE_BUBBLE;
}

static void lv_obj_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj)
{
    (void)class_p;
    // Tells events still being processed for obj that it is gone; the FOCUSED branch of
    // lv_obj_event reads this as e->deleted.
    _lv_event_mark_deleted(obj);
    // Removing styles would otherwise recompute an object that is about to vanish. The switch
    // takes no object, so it must be turned on again for the others.
    lv_obj_enable_style_refresh(false);
    lv_obj_remove_style_all(obj);
    lv_obj_enable_style_refresh(true);
    // A running animation would go on writing to obj after it is freed. NULL matches animations
    // with any callback.
    lv_anim_del(obj, NULL);
    // The group must be left while spec_attr exists, because group_p is stored there.
    if (lv_obj_get_group(obj))
        lv_group_remove_obj(obj);
    if (obj->spec_attr) {
        // This frees the array of pointers, not the children it points to.
        lv_mem_free(obj->spec_attr->children);
        obj->spec_attr->children = NULL;
        lv_mem_free(obj->spec_attr->event_dsc);
        obj->spec_attr->event_dsc = NULL;
        lv_mem_free(obj->spec_attr);
        obj->spec_attr = NULL;
    }
}

/* The area of the object enlarged by its transform size. */
static void get_transformed_coords(lv_obj_t *obj, lv_area_t *coords)
{
    // The sizes are applied on both sides: a transform width of 5 lowers x1 by 5 and raises x2 by
    // 5.
    lv_coord_t w = lv_obj_get_style_transform_width(obj, LV_PART_MAIN);
    lv_coord_t h = lv_obj_get_style_transform_height(obj, LV_PART_MAIN);
    lv_area_copy(coords, &obj->coords);
    lv_area_increase(coords, w, h);
}

/* Draw the main part's rectangle (transformed) as a draw part of the given type, between its DRAW_PART events. */
static void draw_main_rect(lv_obj_t *obj, const lv_area_t *clip_area, lv_draw_rect_dsc_t *draw_dsc, uint32_t type)
{
    // The caller must have initialised draw_dsc. Opacities it already made transparent stay that
    // way, which is how DRAW_POST draws nothing but the border.
    lv_obj_init_draw_rect_dsc(obj, LV_PART_MAIN, draw_dsc);
    lv_area_t coords;
    get_transformed_coords(obj, &coords);
    lv_obj_draw_part_dsc_t part_dsc;
    lv_obj_draw_dsc_init(&part_dsc, clip_area);
    part_dsc.class_p = MY_CLASS;
    part_dsc.type = type;
    part_dsc.rect_dsc = draw_dsc;
    part_dsc.draw_area = &coords;
    part_dsc.part = LV_PART_MAIN;
    // part_dsc points at the descriptor that lv_draw_rect uses next, so a BEGIN handler can change
    // how the rectangle looks. The data is local, so a handler must not keep the pointers.
    lv_event_send(obj, LV_EVENT_DRAW_PART_BEGIN, &part_dsc);
    lv_draw_rect(&coords, clip_area, draw_dsc);
    lv_event_send(obj, LV_EVENT_DRAW_PART_END, &part_dsc);
}

static void draw_scrollbar(lv_obj_t *obj, const lv_area_t *clip_area)
{
    lv_area_t hor_area, ver_area;
    lv_obj_get_scrollbar_area(obj, &hor_area, &ver_area);
    if (lv_area_get_size(&hor_area) == 0 && lv_area_get_size(&ver_area) == 0)
        return;
    lv_draw_rect_dsc_t dsc;
    lv_draw_rect_dsc_init(&dsc);
    lv_obj_init_draw_rect_dsc(obj, LV_PART_SCROLLBAR, &dsc);
    // With background, border and shadow all practically transparent, neither the drawing nor its
    // events take place.
    if (dsc.bg_opa <= LV_OPA_MIN && dsc.border_opa <= LV_OPA_MIN && dsc.shadow_opa <= LV_OPA_MIN)
        return;
    lv_obj_draw_part_dsc_t part_dsc;
    lv_obj_draw_dsc_init(&part_dsc, clip_area);
    part_dsc.class_p = MY_CLASS;
    part_dsc.type = LV_OBJ_DRAW_PART_SCROLLBAR;
    part_dsc.rect_dsc = &dsc;
    part_dsc.part = LV_PART_SCROLLBAR;
    // Each bar has its own pair of events. Type and part are the same for both, so draw_area is
    // what tells them apart.
    if (lv_area_get_size(&hor_area) > 0) {
        part_dsc.draw_area = &hor_area;
        lv_event_send(obj, LV_EVENT_DRAW_PART_BEGIN, &part_dsc);
        lv_draw_rect(&hor_area, clip_area, &dsc);
        lv_event_send(obj, LV_EVENT_DRAW_PART_END, &part_dsc);
    }
    if (lv_area_get_size(&ver_area) > 0) {
        part_dsc.draw_area = &ver_area;
        lv_event_send(obj, LV_EVENT_DRAW_PART_BEGIN, &part_dsc);
        lv_draw_rect(&ver_area, clip_area, &dsc);
        lv_event_send(obj, LV_EVENT_DRAW_PART_END, &part_dsc);
    }
}

/* Custom id of the corner-clipping mask of obj. */
static void *clip_corner_id(lv_obj_t *obj)
{
    // The offset gives a key that differs from obj itself, and both draw phases can compute it
    // again, so no mask id has to be stored between them.
    return (uint8_t *)obj + 8;
}

static void obj_draw(lv_event_t *e)
{
    lv_event_code_t code = lv_event_get_code(e);
    lv_obj_t *obj = lv_event_get_target(e);
    if (code == LV_EVENT_COVER_CHECK) {
        lv_cover_check_info_t *info = (lv_cover_check_info_t *)lv_event_get_param(e);
        // An earlier handler may already have decided on MASKED, which must not be weakened to
        // COVER.
        if (info->res == LV_COVER_RES_MASKED)
            return;
        // The corner mask cuts the children as well, so a child that fills the area cannot be
        // relied on to cover it either.
        if (lv_obj_get_style_clip_corner(obj, LV_PART_MAIN)) {
            info->res = LV_COVER_RES_MASKED;
            return;
        }
        lv_coord_t r = lv_obj_get_style_radius(obj, LV_PART_MAIN);
        lv_area_t coords;
        get_transformed_coords(obj, &coords);
        // Covering means nothing below can show through: the area must lie within the shape, clear
        // of corners with radius r, and the background must be opaque with normal blending.
        if (!_lv_area_is_in(info->area, &coords, r) || lv_obj_get_style_bg_opa(obj, LV_PART_MAIN) < LV_OPA_MAX ||
            lv_obj_get_style_blend_mode(obj, LV_PART_MAIN) != LV_BLEND_MODE_NORMAL ||
            lv_obj_get_style_opa(obj, LV_PART_MAIN) < LV_OPA_MAX) {
            info->res = LV_COVER_RES_NOT_COVER;
            return;
        }
        info->res = LV_COVER_RES_COVER;
    } else if (code == LV_EVENT_DRAW_MAIN) {
        const lv_area_t *clip_area = lv_event_get_clip_area(e);
        lv_draw_rect_dsc_t draw_dsc;
        lv_draw_rect_dsc_init(&draw_dsc);
        // Keeps the border out of this pass; DRAW_POST draws it over the children with a
        // descriptor that does not set this.
        if (lv_obj_get_style_border_post(obj, LV_PART_MAIN))
            draw_dsc.border_post = 1;
        draw_main_rect(obj, clip_area, &draw_dsc, LV_OBJ_DRAW_PART_RECTANGLE);
        if (lv_obj_get_style_clip_corner(obj, LV_PART_MAIN)) {
            // The mask stays active after this event so that children drawn next are clipped too.
            // Its parameter must outlive this function, so it sits in a buffer that DRAW_POST
            // releases.
            lv_draw_mask_radius_param_t *mp =
                (lv_draw_mask_radius_param_t *)_lv_mem_buf_get(sizeof(lv_draw_mask_radius_param_t));
            if (mp) {
                lv_draw_mask_radius_init(mp, &obj->coords, lv_obj_get_style_radius(obj, LV_PART_MAIN), false);
                if (lv_draw_mask_add(mp, clip_corner_id(obj)) == LV_MASK_ID_INV)
                    _lv_mem_buf_release(mp);
            }
        }
    } else if (code == LV_EVENT_DRAW_POST) {
        const lv_area_t *clip_area = lv_event_get_clip_area(e);
        // Drawn while the corner mask is still active, so the scrollbar is clipped as well. The
        // posted border follows after the mask is removed.
        draw_scrollbar(obj, clip_area);
        if (lv_obj_get_style_clip_corner(obj, LV_PART_MAIN)) {
            void *param = lv_draw_mask_remove_custom(clip_corner_id(obj));
            // NULL means that DRAW_MAIN left no mask behind, for instance because it got no
            // buffer.
            if (param) {
                lv_draw_mask_free_param(param);
                _lv_mem_buf_release(param);
            }
        }
        if (lv_obj_get_style_border_post(obj, LV_PART_MAIN)) {
            lv_draw_rect_dsc_t draw_dsc;
            lv_draw_rect_dsc_init(&draw_dsc);
            // Set before draw_main_rect fills in the styles, which skips what is already
            // transparent, so the parts drawn in DRAW_MAIN are not painted over the children.
            draw_dsc.bg_opa = LV_OPA_TRANSP;
            draw_dsc.bg_img_opa = LV_OPA_TRANSP;
            draw_dsc.outline_opa = LV_OPA_TRANSP;
            draw_dsc.shadow_opa = LV_OPA_TRANSP;
            draw_main_rect(obj, clip_area, &draw_dsc, LV_OBJ_DRAW_PART_BORDER_POST);
        }
    }
}

static void lv_obj_event(const lv_obj_class_t *class_p, lv_event_t *e)
{
    (void)class_p;
    lv_event_code_t code = lv_event_get_code(e);
    lv_obj_t *obj = lv_event_get_current_target(e);
    if (code == LV_EVENT_PRESSED) {
        lv_obj_add_state(obj, LV_STATE_PRESSED);
    } else if (code == LV_EVENT_RELEASED) {
        lv_obj_clear_state(obj, LV_STATE_PRESSED);
        lv_indev_t *indev = (lv_indev_t *)lv_event_get_param(e);
        // A release that ends a scroll must not toggle the object. Without an input device in the
        // parameter there is no scroll to consider.
        if ((indev == NULL || lv_indev_get_scroll_obj(indev) == NULL) && lv_obj_has_flag(obj, LV_OBJ_FLAG_CHECKABLE)) {
            if (!(lv_obj_get_state(obj) & LV_STATE_CHECKED))
                lv_obj_add_state(obj, LV_STATE_CHECKED);
            else
                lv_obj_clear_state(obj, LV_STATE_CHECKED);
            // The handler may have deleted obj; the result is then not LV_RES_OK and obj must not
            // be touched again.
            if (lv_event_send(obj, LV_EVENT_VALUE_CHANGED, NULL) != LV_RES_OK)
                return;
        }
    } else if (code == LV_EVENT_PRESS_LOST) {
        lv_obj_clear_state(obj, LV_STATE_PRESSED);
    } else if (code == LV_EVENT_STYLE_CHANGED) {
        // The children's placement can depend on this object's styles, such as padding. spec_attr
        // is read just when there are children, so it exists.
        uint32_t child_cnt = lv_obj_get_child_cnt(obj);
        for (uint32_t i = 0; i < child_cnt; i++)
            lv_obj_mark_layout_as_dirty(obj->spec_attr->children[i]);
    } else if (code == LV_EVENT_KEY) {
        if (lv_obj_has_flag(obj, LV_OBJ_FLAG_CHECKABLE)) {
            uint32_t c = lv_event_get_key(e);
            bool changed = false;
            // Right and up check, left and down uncheck, and other keys leave changed false. The
            // old state is read before the update, so VALUE_CHANGED goes out just for a real
            // change.
            if (c == LV_KEY_RIGHT || c == LV_KEY_UP) {
                changed = !lv_obj_has_state(obj, LV_STATE_CHECKED);
                lv_obj_add_state(obj, LV_STATE_CHECKED);
            } else if (c == LV_KEY_LEFT || c == LV_KEY_DOWN) {
                changed = lv_obj_has_state(obj, LV_STATE_CHECKED);
                lv_obj_clear_state(obj, LV_STATE_CHECKED);
            }
            if (changed && lv_event_send(obj, LV_EVENT_VALUE_CHANGED, NULL) != LV_RES_OK)
                return;
        }
    } else if (code == LV_EVENT_FOCUSED) {
        if (lv_obj_has_flag(obj, LV_OBJ_FLAG_SCROLL_ON_FOCUS)) {
            lv_obj_scroll_to_view_recursive(obj, LV_ANIM_ON);
            /* A scroll end on the way may have deleted it. */
            if (e->deleted)
                return;
        }
        bool editing = lv_group_get_editing(lv_obj_get_group(obj));
        lv_state_t state = LV_STATE_FOCUSED;
        lv_indev_t *indev = lv_indev_get_act();
        // Without an active input device the type is NONE, so focus set from code does not add
        // FOCUS_KEY.
        lv_indev_type_t type = indev ? lv_indev_get_type(indev) : LV_INDEV_TYPE_NONE;
        if (type == LV_INDEV_TYPE_KEYPAD || type == LV_INDEV_TYPE_ENCODER)
            state |= LV_STATE_FOCUS_KEY;
        if (editing) {
            state |= LV_STATE_EDITED;
            lv_obj_add_state(obj, state);
        } else {
            lv_obj_add_state(obj, state);
            lv_obj_clear_state(obj, LV_STATE_EDITED);
        }
    } else if (code == LV_EVENT_SCROLL_BEGIN) {
        lv_obj_add_state(obj, LV_STATE_SCROLLED);
    } else if (code == LV_EVENT_SCROLL_END) {
        lv_obj_clear_state(obj, LV_STATE_SCROLLED);
        // In ACTIVE mode the bar shows just while scrolling, so its area must be redrawn to remove
        // it.
        if (lv_obj_get_scrollbar_mode(obj) == LV_SCROLLBAR_MODE_ACTIVE)
            lv_obj_scrollbar_invalidate(obj);
    } else if (code == LV_EVENT_DEFOCUSED) {
        lv_obj_clear_state(obj, LV_STATE_FOCUSED | LV_STATE_EDITED | LV_STATE_FOCUS_KEY);
    } else if (code == LV_EVENT_SIZE_CHANGED) {
        if (lv_obj_get_style_layout(obj, LV_PART_MAIN) || lv_obj_get_style_align(obj, LV_PART_MAIN))
            lv_obj_mark_layout_as_dirty(obj);
        uint32_t child_cnt = lv_obj_get_child_cnt(obj);
        for (uint32_t i = 0; i < child_cnt; i++)
            lv_obj_mark_layout_as_dirty(obj->spec_attr->children[i]);
    } else if (code == LV_EVENT_CHILD_CHANGED) {
        lv_coord_t w = lv_obj_get_style_width(obj, LV_PART_MAIN);
        lv_coord_t h = lv_obj_get_style_height(obj, LV_PART_MAIN);
        // A changed child matters to this object's own geometry if it has a layout, is aligned or
        // takes its size from its content.
        if (lv_obj_get_style_layout(obj, LV_PART_MAIN) || lv_obj_get_style_align(obj, LV_PART_MAIN) ||
            w == LV_SIZE_CONTENT || h == LV_SIZE_CONTENT)
            lv_obj_mark_layout_as_dirty(obj);
    } else if (code == LV_EVENT_REFR_EXT_DRAW_SIZE) {
        lv_event_set_ext_draw_size(e, lv_obj_calculate_ext_draw_size(obj, LV_PART_MAIN));
    } else if (code == LV_EVENT_DRAW_MAIN || code == LV_EVENT_DRAW_POST || code == LV_EVENT_COVER_CHECK) {
        obj_draw(e);
    }
}
