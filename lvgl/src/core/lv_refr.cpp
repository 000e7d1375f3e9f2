/**
 * @file lv_refr.cpp
 * The refresher: invalidated areas are joined, then rendered in parts that fit the draw buffer, each flushed
 * to the driver. Objects draw themselves through LV_EVENT_DRAW_MAIN/POST with the clip area as parameter.
 */
#include "lv_refr.h"

#include "lv_obj.h"
#include "lv_disp.h"
#include "../draw/lv_draw.h"
#include "../draw/lvgl_port_draw.h"

// Collects invalidated rectangles per display and redraws them in one pass of the refresh timer.
// _lv_inv_area stores the rectangles and resumes the timer; the timer callback then updates
// layouts, merges overlapping areas, renders the rest and empties the list. Each area is cut into
// strips that fit the draw buffer, and a strip is drawn from the topmost object that covers it
// upwards. The static functions take their display from refr_state.disp_refr, so it must be set
// before they run. px_num sums the pixels of the pass for the driver's monitor_cb.
static struct {
    lv_disp_t *disp_refr; /* the display being refreshed */
    uint32_t px_num;
} refr_state;

static void lv_refr_join_area(void);
static void lv_refr_areas(void);
static void lv_refr_area(const lv_area_t *area_p);
static void lv_refr_area_part(const lv_area_t *area_p);
static lv_obj_t *lv_refr_get_top_obj(const lv_area_t *area_p, lv_obj_t *obj);
static void lv_refr_obj_and_children(lv_obj_t *top_p, const lv_area_t *mask_p);
static void draw_buf_flush(void);
static void call_flush_cb(lv_disp_drv_t *drv, const lv_area_t *area, lv_color_t *color_p);

void _lv_refr_init(void)
{
    refr_state.disp_refr = NULL;
}

// A display whose refresh is already running is skipped, so a call from one of its draw handlers
// does not re-enter the same draw buffer. Other displays are still redrawn.
void lv_refr_now(lv_disp_t *disp)
{
    lv_anim_refr_now();
    if (disp) {
        if (disp->refr_timer && disp != refr_state.disp_refr)
            _lv_disp_refr_timer(disp->refr_timer);
        return;
    }
    for (lv_disp_t *d = lv_disp_get_next(NULL); d; d = lv_disp_get_next(d))
        if (d->refr_timer && d != refr_state.disp_refr)
            _lv_disp_refr_timer(d->refr_timer);
}

void _lv_inv_area(lv_disp_t *disp, const lv_area_t *area_p)
{
    if (!disp)
        disp = lv_disp_get_default();
    if (!disp)
        return;
    // Emptying the list leaves the timer as it is; a pass that finds no areas draws and flushes
    // nothing.
    if (area_p == NULL) {
        disp->inv_p = 0;
        return;
    }
    lv_area_t scr_area;
    // Area coordinates are inclusive, hence the -1: a width of 800 covers x 0 to 799.
    lv_area_set(&scr_area, 0, 0, (lv_coord_t)(lv_disp_get_hor_res(disp) - 1),
                (lv_coord_t)(lv_disp_get_ver_res(disp) - 1));
    lv_area_t com_area;
    if (!_lv_area_intersect(&com_area, area_p, &scr_area))
        return;
    // With full_refresh the list holds one entry, the whole screen, however small the requested
    // area was.
    if (disp->driver->full_refresh) {
        disp->inv_areas[0] = scr_area;
        disp->inv_p = 1;
        if (disp->refr_timer)
            lv_timer_resume(disp->refr_timer);
        return;
    }
    // The driver may adjust the area, so this runs before the containment test and the store,
    // which then work with the final rectangle.
    if (disp->driver->rounder_cb)
        disp->driver->rounder_cb(disp->driver, &com_area);
    for (uint16_t i = 0; i < disp->inv_p; i++)
        if (_lv_area_is_in(&com_area, &disp->inv_areas[i], 0))
            return;
    // When the list is full it restarts with the screen area in slot 0, and the increment below
    // makes inv_p 1. The screen replaces all stored areas, so none of them is lost.
    if (disp->inv_p < LV_INV_BUF_SIZE) {
        disp->inv_areas[disp->inv_p] = com_area;
    } else {
        /* No room: redraw the whole screen. */
        disp->inv_p = 0;
        disp->inv_areas[disp->inv_p] = scr_area;
    }
    disp->inv_p++;
    if (disp->refr_timer)
        lv_timer_resume(disp->refr_timer);
}

lv_disp_t *_lv_refr_get_disp_refreshing(void)
{
    return refr_state.disp_refr;
}

void _lv_refr_set_disp_refreshing(lv_disp_t *disp)
{
    refr_state.disp_refr = disp;
}

void _lv_disp_refr_timer(lv_timer_t *tmr)
{
    // Kept because refreshes can nest: a handler may call lv_refr_now for another display, and the
    // outer pass must get its own display back afterwards.
    lv_disp_t *saved = refr_state.disp_refr;
    uint32_t start = lv_tick_get();
    lv_disp_t *disp = tmr ? (lv_disp_t *)tmr->user_data : lv_disp_get_default();
    if (disp == NULL)
        return;
    /* Run again only when something is invalidated (which resumes the timer). */
    if (tmr)
        lv_timer_pause(tmr);
    refr_state.disp_refr = disp;
    // Layouts are settled before the areas are joined, because moving or resizing objects can
    // invalidate more areas, which then belong to this pass.
    if (disp->act_scr)
        lv_obj_update_layout(disp->act_scr);
    if (disp->prev_scr)
        lv_obj_update_layout(disp->prev_scr);
    if (disp->top_layer)
        lv_obj_update_layout(disp->top_layer);
    if (disp->sys_layer)
        lv_obj_update_layout(disp->sys_layer);
    if (disp->act_scr == NULL) {
        disp->inv_p = 0;
        refr_state.disp_refr = saved;
        return;
    }
    lv_refr_join_area();
    lv_refr_areas();
    if (disp->inv_p != 0) {
        // In full_refresh mode lv_refr_area_part does not flush, so the finished frame is sent
        // once here, after all areas are drawn.
        if (disp->driver->full_refresh)
            draw_buf_flush();
        lv_memset_00(disp->inv_areas, sizeof(disp->inv_areas));
        // The joined flags belong to slots, not to areas. A flag left set would make the next area
        // stored in that slot be skipped.
        lv_memset_00(disp->inv_area_joined, sizeof(disp->inv_area_joined));
        disp->inv_p = 0;
        if (disp->driver->monitor_cb)
            disp->driver->monitor_cb(disp->driver, lv_tick_elaps(start), refr_state.px_num);
    }
    _lv_mem_buf_free_all();
    refr_state.disp_refr = saved;
}

// Merges overlapping areas in place: join_in grows to the union and join_from is flagged, so that
// later steps skip it. Two 10x10 areas shifted by 5 in x have a union of 150 pixels against 200
// apart, so they are joined. If they share just a corner pixel, the union is 19x19 = 361 and they
// stay separate.
static void lv_refr_join_area(void)
{
    lv_disp_t *d = refr_state.disp_refr;
    lv_area_t joined;
    for (uint32_t join_in = 0; join_in < d->inv_p; join_in++) {
        if (d->inv_area_joined[join_in])
            continue;
        for (uint32_t join_from = 0; join_from < d->inv_p; join_from++) {
            if (d->inv_area_joined[join_from] || join_in == join_from)
                continue;
            if (!_lv_area_is_on(&d->inv_areas[join_in], &d->inv_areas[join_from]))
                continue;
            _lv_area_join(&joined, &d->inv_areas[join_in], &d->inv_areas[join_from]);
            /* Join only when the union is smaller than the two drawn apart. */
            if (lv_area_get_size(&joined) <
                lv_area_get_size(&d->inv_areas[join_in]) + lv_area_get_size(&d->inv_areas[join_from])) {
                d->inv_areas[join_in] = joined;
                d->inv_area_joined[join_from] = 1;
            }
        }
    }
}

static void lv_refr_areas(void)
{
    lv_disp_t *d = refr_state.disp_refr;
    refr_state.px_num = 0;
    if (d->inv_p == 0)
        return;
    // Finds the last area that was not merged away, since the final slot may be flagged. With
    // flags 0, 0, 1 it is index 1, and last_area must be set there for the driver to learn that
    // the frame ends.
    int32_t last_i = 0;
    for (int32_t i = d->inv_p - 1; i >= 0; i--) {
        if (d->inv_area_joined[i] == 0) {
            last_i = i;
            break;
        }
    }
    d->driver->draw_buf->last_area = 0;
    d->driver->draw_buf->last_part = 0;
    for (int32_t i = 0; i < d->inv_p; i++) {
        if (d->inv_area_joined[i])
            continue;
        if (i == last_i)
            d->driver->draw_buf->last_area = 1;
        // The previous area left last_part at 1; without this reset, the first strip of the last
        // area would already count as the end of the frame.
        d->driver->draw_buf->last_part = 0;
        lv_refr_area(&d->inv_areas[i]);
        refr_state.px_num += lv_area_get_size(&d->inv_areas[i]);
    }
}

static void lv_refr_area(const lv_area_t *area_p)
{
    lv_disp_t *d = refr_state.disp_refr;
    lv_disp_draw_buf_t *draw_buf = lv_disp_get_draw_buf(d);
    // In these modes the buffer holds the whole screen, so the area is drawn in one part and needs
    // no strips.
    if (d->driver->full_refresh || d->driver->direct_mode) {
        /* Drawn straight into a turned panel, the buffer holds the panel's size. */
        bool turned = lvgl_port_draw_turn() != 0;
        // Width and height change places on a turned panel: a logical 800x480 screen gives a
        // buffer area of 480x800.
        lv_coord_t far_x = turned ? lv_disp_get_ver_res(d) : lv_disp_get_hor_res(d);
        lv_coord_t far_y = turned ? lv_disp_get_hor_res(d) : lv_disp_get_ver_res(d);
        lv_area_set(&draw_buf->area, 0, 0, (lv_coord_t)(far_x - 1), (lv_coord_t)(far_y - 1));
        draw_buf->last_part = 1;
        lv_refr_area_part(area_p);
        return;
    }
    int32_t w = lv_area_get_width(area_p);
    int32_t h = lv_area_get_height(area_p);
    int32_t y2 = area_p->y2 >= lv_disp_get_ver_res(d) ? lv_disp_get_ver_res(d) - 1 : area_p->y2;
    // The buffer size is in pixels, so this is the number of full rows that fit. With 4800 pixels
    // and a width of 480, strips have 10 rows; an area of rows 0 to 24 becomes 0-9, 10-19 and a
    // remainder 20-24.
    int32_t max_row = w > 0 ? (int32_t)(draw_buf->size / (uint32_t)w) : 0;
    if (max_row > h)
        max_row = h;
    // Not even one row fits, or the area is empty. Going on would leave the loop below with a step
    // that does not advance.
    if (max_row <= 0)
        return;
    int32_t row;
    // Starts one row above the area so that the test after the loop also holds when no full strip
    // fitted, which can happen once y2 was clamped to the screen.
    int32_t row_last = area_p->y1 - 1;
    for (row = area_p->y1; row + max_row - 1 <= y2; row += max_row) {
        draw_buf->area.x1 = area_p->x1;
        draw_buf->area.x2 = area_p->x2;
        draw_buf->area.y1 = (lv_coord_t)row;
        draw_buf->area.y2 = (lv_coord_t)LV_MIN(row + max_row - 1, y2);
        row_last = draw_buf->area.y2;
        if (y2 == row_last)
            draw_buf->last_part = 1;
        lv_refr_area_part(area_p);
    }
    // The rows left over form a shorter last strip. If the height was a multiple of max_row, the
    // loop has already reached y2 and set last_part itself.
    if (y2 != row_last) {
        draw_buf->area.x1 = area_p->x1;
        draw_buf->area.x2 = area_p->x2;
        draw_buf->area.y1 = (lv_coord_t)row;
        draw_buf->area.y2 = (lv_coord_t)y2;
        draw_buf->last_part = 1;
        lv_refr_area_part(area_p);
    }
}

static void lv_refr_area_part(const lv_area_t *area_p)
{
    lv_disp_t *d = refr_state.disp_refr;
    lv_disp_draw_buf_t *draw_buf = lv_disp_get_draw_buf(d);
    /* With one buffer wait until the driver has written it. */
    if (draw_buf->buf1 && !draw_buf->buf2) {
        while (draw_buf->flushing) {
            if (d->driver->wait_cb)
                d->driver->wait_cb(d->driver);
        }
    }
    /* Objects draw in logical coordinates: on a turned panel they are clipped by the logical screen. */
    lv_area_t start_mask, region = draw_buf->area;
    if (lvgl_port_draw_turn() != 0)
        lv_area_set(&region, 0, 0, (lv_coord_t)(lv_disp_get_hor_res(d) - 1), (lv_coord_t)(lv_disp_get_ver_res(d) - 1));
    // The buffer can be larger than the area, as in direct mode, so drawing is clipped to what
    // both share.
    _lv_area_intersect(&start_mask, area_p, &region);
    lv_obj_t *top_act_scr = lv_refr_get_top_obj(&start_mask, lv_disp_get_scr_act(d));
    lv_obj_t *top_prev_scr = d->prev_scr ? lv_refr_get_top_obj(&start_mask, d->prev_scr) : NULL;
    // No object covers the whole part, so the display background goes first; otherwise old buffer
    // content would show through the gaps.
    if (top_act_scr == NULL && top_prev_scr == NULL) {
        if (d->bg_fn) {
            d->bg_fn(&start_mask);
        } else if (d->bg_img) {
            lv_img_header_t header;
            if (lv_img_decoder_get_info(d->bg_img, &header) == LV_RES_OK) {
                lv_area_t a;
                lv_area_set(&a, 0, 0, (lv_coord_t)(header.w - 1), (lv_coord_t)(header.h - 1));
                lv_draw_img_dsc_t dsc;
                lv_draw_img_dsc_init(&dsc);
                dsc.opa = d->bg_opa;
                lv_draw_img(&a, &start_mask, d->bg_img, &dsc);
            }
        } else {
            lv_draw_rect_dsc_t dsc;
            lv_draw_rect_dsc_init(&dsc);
            dsc.bg_color = d->bg_color;
            dsc.bg_opa = d->bg_opa;
            lv_draw_rect(&start_mask, &start_mask, &dsc);
        }
    }
    // The previous screen is drawn before the active one, which therefore lies on top of it. If
    // none of its objects covers the part, drawing starts at the screen itself.
    if (d->prev_scr) {
        if (top_prev_scr == NULL)
            top_prev_scr = d->prev_scr;
        lv_refr_obj_and_children(top_prev_scr, &start_mask);
    }
    if (top_act_scr == NULL)
        top_act_scr = d->act_scr;
    lv_refr_obj_and_children(top_act_scr, &start_mask);
    lv_refr_obj_and_children(lv_disp_get_layer_top(d), &start_mask);
    lv_refr_obj_and_children(lv_disp_get_layer_sys(d), &start_mask);
    if (!d->driver->full_refresh)
        draw_buf_flush();
}

/* The topmost object that fully covers the area, searched from obj down; null when none does. */
static lv_obj_t *lv_refr_get_top_obj(const lv_area_t *area_p, lv_obj_t *obj)
{
    // An object that does not contain the whole area ends the search for its subtree too, since
    // children are visible only inside their parent.
    if (obj == NULL || !_lv_area_is_in(area_p, &obj->coords, 0) || lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN))
        return NULL;
    lv_cover_check_info_t info;
    info.res = LV_COVER_RES_COVER;
    info.area = area_p;
    lv_event_send(obj, LV_EVENT_COVER_CHECK, &info);
    // A masked object rules out its children as well, while a result that is merely not COVER
    // still lets a child be found.
    if (info.res == LV_COVER_RES_MASKED)
        return NULL;
    lv_obj_t *found_p = NULL;
    // Goes from the last child to the first because later children are drawn over earlier ones.
    for (int32_t i = (int32_t)lv_obj_get_child_cnt(obj) - 1; i >= 0; i--) {
        found_p = lv_refr_get_top_obj(area_p, obj->spec_attr->children[i]);
        if (found_p)
            break;
    }
    if (found_p == NULL && info.res == LV_COVER_RES_COVER)
        found_p = obj;
    return found_p;
}

static void lv_refr_obj_and_children(lv_obj_t *top_p, const lv_area_t *mask_p)
{
    if (top_p == NULL)
        top_p = lv_disp_get_scr_act(refr_state.disp_refr);
    if (top_p == NULL)
        return;
    lv_refr_obj(top_p, mask_p);
    /* The younger siblings of top_p and of its ancestors are drawn over it. */
    lv_obj_t *border_p = top_p;
    for (lv_obj_t *parent = lv_obj_get_parent(top_p); parent; parent = lv_obj_get_parent(parent)) {
        // Siblings before border_p lie beneath it and are skipped. With children A, B, C and B as
        // the start, B is drawn first and then C.
        bool go = false;
        uint32_t cnt = lv_obj_get_child_cnt(parent);
        for (uint32_t i = 0; i < cnt; i++) {
            lv_obj_t *child = parent->spec_attr->children[i];
            if (!go) {
                if (child == border_p)
                    go = true;
            } else {
                lv_refr_obj(child, mask_p);
            }
        }
        // The parent's DRAW_MAIN is left out because it lies under top_p, but its POST drawing
        // goes over the children and is still needed.
        lv_event_send(parent, LV_EVENT_DRAW_POST_BEGIN, (void *)mask_p);
        lv_event_send(parent, LV_EVENT_DRAW_POST, (void *)mask_p);
        lv_event_send(parent, LV_EVENT_DRAW_POST_END, (void *)mask_p);
        border_p = parent;
    }
}

void lv_refr_obj(lv_obj_t *obj, const lv_area_t *mask_ori_p)
{
    if (lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN))
        return;
    lv_area_t obj_area;
    lv_area_t obj_ext_mask;
    lv_coord_t ext_size = _lv_obj_get_ext_draw_size(obj);
    lv_obj_get_coords(obj, &obj_area);
    lv_area_increase(&obj_area, ext_size, ext_size);
    // Nothing of the object is visible here, not even its extra draw area, so its children are
    // skipped with it.
    if (!_lv_area_intersect(&obj_ext_mask, mask_ori_p, &obj_area))
        return;
    lv_event_send(obj, LV_EVENT_DRAW_MAIN_BEGIN, &obj_ext_mask);
    lv_event_send(obj, LV_EVENT_DRAW_MAIN, &obj_ext_mask);
    lv_event_send(obj, LV_EVENT_DRAW_MAIN_END, &obj_ext_mask);
    /* The children are visible only inside the parent. */
    lv_area_t obj_mask;
    // The coordinates are read again because obj_area was enlarged by ext_size. The object itself
    // may draw in that margin, its children may not.
    lv_obj_get_coords(obj, &obj_area);
    if (_lv_area_intersect(&obj_mask, mask_ori_p, &obj_area)) {
        uint32_t cnt = lv_obj_get_child_cnt(obj);
        for (uint32_t i = 0; i < cnt; i++) {
            lv_obj_t *child = obj->spec_attr->children[i];
            lv_area_t child_area;
            lv_obj_get_coords(child, &child_area);
            lv_coord_t cext = _lv_obj_get_ext_draw_size(child);
            lv_area_increase(&child_area, cext, cext);
            lv_area_t mask_child;
            if (_lv_area_intersect(&mask_child, &obj_mask, &child_area))
                lv_refr_obj(child, &mask_child);
        }
    }
    lv_event_send(obj, LV_EVENT_DRAW_POST_BEGIN, &obj_ext_mask);
    lv_event_send(obj, LV_EVENT_DRAW_POST, &obj_ext_mask);
    lv_event_send(obj, LV_EVENT_DRAW_POST_END, &obj_ext_mask);
}

static void draw_buf_flush(void)
{
    lv_disp_t *disp = refr_state.disp_refr;
    lv_disp_draw_buf_t *draw_buf = lv_disp_get_draw_buf(disp);
    // Rendering still running on the GPU must end before the buffer is handed to the driver.
    if (disp->driver->gpu_wait_cb)
        disp->driver->gpu_wait_cb(disp->driver);
    /* With two buffers wait until the driver has released the other one. */
    if (draw_buf->buf1 && draw_buf->buf2) {
        while (draw_buf->flushing) {
            if (disp->driver->wait_cb)
                disp->driver->wait_cb(disp->driver);
        }
    }
    // Set before flush_cb, since a driver may finish and clear it inside the callback. Set
    // afterwards, it would stay 1 and the wait loops would not end.
    draw_buf->flushing = 1;
    draw_buf->flushing_last = (draw_buf->last_area && draw_buf->last_part) ? 1 : 0;
    if (disp->driver->flush_cb)
        call_flush_cb(disp->driver, &draw_buf->area, (lv_color_t *)draw_buf->buf_act);
    // In direct mode the areas of a pass are all drawn into the same buffer, so the buffers change
    // places only after the last flush.
    if (draw_buf->buf1 && draw_buf->buf2 && (!disp->driver->direct_mode || draw_buf->flushing_last))
        draw_buf->buf_act = draw_buf->buf_act == draw_buf->buf1 ? draw_buf->buf2 : draw_buf->buf1;
}

static void call_flush_cb(lv_disp_drv_t *drv, const lv_area_t *area, lv_color_t *color_p)
{
    // The offset goes into a copy, so draw_buf->area keeps its unshifted coordinates. With
    // offset_x 40, columns 0 to 99 are sent as 40 to 139.
    lv_area_t offset_area = {(lv_coord_t)(area->x1 + drv->offset_x), (lv_coord_t)(area->y1 + drv->offset_y),
                             (lv_coord_t)(area->x2 + drv->offset_x), (lv_coord_t)(area->y2 + drv->offset_y)};
    drv->flush_cb(drv, &offset_area, color_p);
}
