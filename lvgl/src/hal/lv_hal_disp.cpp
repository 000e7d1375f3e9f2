/**
 * @file lv_hal_disp.cpp
 * Registering displays: each gets its screens, layers and a refresh timer.
 */
#include "lv_hal_disp.h"

#include "../core/lv_obj.h"
#include "../core/lv_refr.h"
#include "../core/lv_disp.h"
#include "../misc/lv_ll.h"
#include "../misc/lv_mem.h"
#include "../themes/default/lv_theme_default.h"

// Keeps the list of registered displays and the default one, which the rest of the code shares. A
// driver and its draw buffer are initialised first, then registered, which creates the display
// with its timer, screen and layers. Later changes of driver or rotation go through one update
// that resizes the screens and redraws. Most getters accept null and resolve it to a display,
// while removal undoes registration and picks a new default.
static struct {
    lv_ll_t disp_ll;
    lv_disp_t *disp_def;
} disp_state = {{sizeof(lv_disp_t), NULL, NULL}, NULL};

/* The display a null argument means: the default one, else the one being refreshed (a bare draw target). */
static lv_disp_t *resolve_disp(lv_disp_t *disp)
{
    if (disp == NULL)
        disp = disp_state.disp_def;
    if (disp == NULL)
        disp = _lv_refr_get_disp_refreshing();
    return disp;
}

// Wipes the whole driver, so callbacks, the draw buffer and any other settings must be filled in
// after this call and before registration.
void lv_disp_drv_init(lv_disp_drv_t *driver)
{
    lv_memset_00(driver, sizeof(lv_disp_drv_t));
    driver->hor_res = 320;
    driver->ver_res = 240;
    // A value of zero or below makes the physical getters fall back to the logical resolution.
    driver->physical_hor_res = -1;
    driver->physical_ver_res = -1;
    driver->offset_x = 0;
    driver->offset_y = 0;
    driver->antialiasing = 1;
    driver->screen_transp = LV_COLOR_SCREEN_TRANSP;
    driver->dpi = LV_DPI_DEF;
    driver->color_chroma_key = LV_COLOR_CHROMA_KEY;
}

// The size counts pixels, not bytes. Drawing starts in buf1, and the clearing also resets the
// flushing flags.
void lv_disp_draw_buf_init(lv_disp_draw_buf_t *draw_buf, void *buf1, void *buf2, uint32_t size_in_px_cnt)
{
    lv_memset_00(draw_buf, sizeof(lv_disp_draw_buf_t));
    draw_buf->buf1 = buf1;
    draw_buf->buf2 = buf2;
    draw_buf->buf_act = draw_buf->buf1;
    draw_buf->size = size_in_px_cnt;
}

// The display keeps the driver pointer and not a copy, so the driver and its draw buffer must
// outlive it. Returns null without a driver or draw buffer, or when memory runs out.
lv_disp_t *lv_disp_drv_register(lv_disp_drv_t *driver)
{
    if (driver == NULL || driver->draw_buf == NULL)
        return NULL;
    lv_disp_t *disp = (lv_disp_t *)_lv_ll_ins_head(&disp_state.disp_ll);
    if (disp == NULL)
        return NULL;
    // Clearing comes first because the removal on the failure path relies on screen_cnt and the
    // pointers being valid.
    lv_memset_00(disp, sizeof(lv_disp_t));
    disp->driver = driver;
    lv_disp_t *disp_def_tmp = disp_state.disp_def;
    /* The new display is the default while its screens are created. */
    disp_state.disp_def = disp;
    disp->refr_timer = lv_timer_create(_lv_disp_refr_timer, LV_DISP_DEF_REFR_PERIOD, disp);
    // Full refresh needs a buffer for the whole screen: 320 x 240 takes 76800 pixels, so a buffer
    // of 3200 turns the option off in the caller's driver.
    if (driver->full_refresh && driver->draw_buf->size < (uint32_t)driver->hor_res * driver->ver_res)
        driver->full_refresh = 0;
    disp->bg_color = lv_color_white();
    disp->bg_opa = LV_OPA_COVER;
#if LV_USE_THEME_DEFAULT
    /* Every display gets the default theme, made once and shared. */
    if (!lv_theme_default_is_inited())
        disp->theme = lv_theme_default_init(disp, lv_palette_main(LV_PALETTE_BLUE), lv_palette_main(LV_PALETTE_RED),
                                            LV_THEME_DEFAULT_DARK, LV_FONT_DEFAULT);
    else
        disp->theme = lv_theme_default_get();
#endif
    disp->act_scr = lv_obj_create(NULL);
    disp->top_layer = lv_obj_create(NULL);
    disp->sys_layer = lv_obj_create(NULL);
    if (disp->act_scr == NULL || disp->top_layer == NULL || disp->sys_layer == NULL) {
        // The earlier default is put back before the removal. If there was none, the new display
        // stays default while its screens are deleted, and the removal then chooses a successor.
        disp_state.disp_def = disp_def_tmp ? disp_def_tmp : disp;
        lv_disp_remove(disp);
        return NULL;
    }
    // Both layers lie over the active screen. Without styles they do not cover it, and without the
    // clickable flag they let presses through to it.
    lv_obj_remove_style_all(disp->top_layer);
    lv_obj_remove_style_all(disp->sys_layer);
    lv_obj_clear_flag(disp->top_layer, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_clear_flag(disp->sys_layer, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_set_scrollbar_mode(disp->top_layer, LV_SCROLLBAR_MODE_OFF);
    lv_obj_set_scrollbar_mode(disp->sys_layer, LV_SCROLLBAR_MODE_OFF);
    lv_obj_invalidate(disp->act_scr);
    // Registering a further display does not change the default; only the first one takes that
    // place.
    disp_state.disp_def = disp_def_tmp;
    if (disp_state.disp_def == NULL)
        disp_state.disp_def = disp;
    // Makes the first refresh due at once instead of after a full period.
    lv_timer_ready(disp->refr_timer);
    return disp;
}

static lv_obj_tree_walk_res_t invalidate_layout_cb(lv_obj_t *obj, void *user_data)
{
    (void)user_data;
    lv_obj_mark_layout_as_dirty(obj);
    return LV_OBJ_TREE_WALK_NEXT;
}

// Also used with the unchanged driver after its fields were edited, as rotation does. Neither
// argument may be null, and the driver needs a draw buffer.
void lv_disp_drv_update(lv_disp_t *disp, lv_disp_drv_t *new_drv)
{
    disp->driver = new_drv;
    if (disp->driver->full_refresh &&
        disp->driver->draw_buf->size < (uint32_t)disp->driver->hor_res * disp->driver->ver_res)
        disp->driver->full_refresh = 0;
    // These getters account for rotation: a 320 x 240 driver turned by 90 degrees gives w = 240
    // and h = 320.
    lv_coord_t w = lv_disp_get_hor_res(disp);
    lv_coord_t h = lv_disp_get_ver_res(disp);
    for (uint32_t i = 0; i < disp->screen_cnt; i++) {
        lv_area_t prev_coords;
        // The old area is saved before the resize because the event passes it to handlers. It
        // lives on the stack, so a handler must not keep the pointer.
        lv_obj_get_coords(disp->screens[i], &prev_coords);
        lv_area_set_width(&disp->screens[i]->coords, w);
        lv_area_set_height(&disp->screens[i]->coords, h);
        lv_event_send(disp->screens[i], LV_EVENT_SIZE_CHANGED, &prev_coords);
    }
    /* The old areas may lie outside the new size: start over with the active screen. */
    lv_memset_00(disp->inv_areas, sizeof(disp->inv_areas));
    lv_memset_00(disp->inv_area_joined, sizeof(disp->inv_area_joined));
    disp->inv_p = 0;
    if (disp->act_scr != NULL)
        lv_obj_invalidate(disp->act_scr);
    // Layouts are marked on every screen, not just the active one, so that a screen loaded later
    // is also laid out for the new size.
    for (uint32_t i = 0; i < disp->screen_cnt; i++)
        lv_obj_tree_walk(disp->screens[i], invalidate_layout_cb, NULL);
    // Called last, when the screens already have their new size.
    if (disp->driver->drv_update_cb)
        disp->driver->drv_update_cb(disp->driver);
}

// Deleting a screen must lower screen_cnt, or the deletion loop would not end. The driver and its
// buffers stay with the caller.
void lv_disp_remove(lv_disp_t *disp)
{
    if (disp == NULL)
        return;
    /* Asked from inside the deletion of one of its screens, the display cannot go now: that deletion still
     * uses it, and the screen cannot be deleted twice. */
    for (uint32_t i = 0; i < disp->screen_cnt; i++)
        if (disp->screens[i]->is_deleting)
            return;
    bool was_default = disp == disp_state.disp_def;
    // Input devices bound to this display are detached, so none keeps a pointer to freed memory.
    for (lv_indev_t *indev = lv_indev_get_next(NULL); indev; indev = lv_indev_get_next(indev))
        if (indev->driver->disp == disp)
            indev->driver->disp = NULL;
    /* The screens are deleted while the display is still known, so that they find it. */
    while (disp->screen_cnt != 0)
        lv_obj_del(disp->screens[0]);
    disp->act_scr = NULL;
    // This only unlinks the node; the memory is released below, after the timer that refers to the
    // display is gone.
    _lv_ll_remove(&disp_state.disp_ll, disp);
    if (disp->refr_timer)
        lv_timer_del(disp->refr_timer);
    lv_mem_free(disp->screens);
    lv_mem_free(disp);
    // Registration inserts at the head, so the successor is the newest remaining display, or null
    // when the list is empty.
    if (was_default)
        disp_state.disp_def = (lv_disp_t *)_lv_ll_get_head(&disp_state.disp_ll);
}

// Null is accepted; null arguments elsewhere then resolve to the display being refreshed.
void lv_disp_set_default(lv_disp_t *disp)
{
    disp_state.disp_def = disp;
}

lv_disp_t *lv_disp_get_default(void)
{
    return disp_state.disp_def;
}

/* The resolution on one axis as the display is turned: a quarter turn swaps the axes. */
static lv_coord_t disp_res(lv_disp_t *disp, bool hor)
{
    disp = resolve_disp(disp);
    if (disp == NULL)
        return 0;
    bool swapped = disp->driver->rotated == LV_DISP_ROT_90 || disp->driver->rotated == LV_DISP_ROT_270;
    // The inequality acts as an exclusive or. For the vertical axis at 90 degrees, hor is false
    // and swapped is true, so hor_res is returned. A half turn swaps nothing.
    return hor != swapped ? disp->driver->hor_res : disp->driver->ver_res;
}

lv_coord_t lv_disp_get_hor_res(lv_disp_t *disp)
{
    return disp_res(disp, true);
}

lv_coord_t lv_disp_get_ver_res(lv_disp_t *disp)
{
    return disp_res(disp, false);
}

lv_coord_t lv_disp_get_physical_hor_res(lv_disp_t *disp)
{
    disp = resolve_disp(disp);
    if (disp == NULL)
        return 0;
    return disp->driver->physical_hor_res > 0 ? disp->driver->physical_hor_res : lv_disp_get_hor_res(disp);
}

lv_coord_t lv_disp_get_physical_ver_res(lv_disp_t *disp)
{
    disp = resolve_disp(disp);
    if (disp == NULL)
        return 0;
    return disp->driver->physical_ver_res > 0 ? disp->driver->physical_ver_res : lv_disp_get_ver_res(disp);
}

lv_coord_t lv_disp_get_offset_x(lv_disp_t *disp)
{
    disp = resolve_disp(disp);
    return disp ? disp->driver->offset_x : 0;
}

lv_coord_t lv_disp_get_offset_y(lv_disp_t *disp)
{
    disp = resolve_disp(disp);
    return disp ? disp->driver->offset_y : 0;
}

bool lv_disp_get_antialiasing(lv_disp_t *disp)
{
    disp = resolve_disp(disp);
    return disp ? disp->driver->antialiasing != 0 : false;
}

lv_coord_t lv_disp_get_dpi(const lv_disp_t *disp)
{
    // The cast only satisfies the helper's signature; nothing is written. A dpi of 0 yields the
    // default.
    disp = resolve_disp(const_cast<lv_disp_t *>(disp));
    return disp && disp->driver->dpi ? (lv_coord_t)disp->driver->dpi : LV_DPI_DEF;
}

void lv_disp_set_rotation(lv_disp_t *disp, lv_disp_rot_t rotation)
{
    disp = resolve_disp(disp);
    if (disp == NULL)
        return;
    disp->driver->rotated = rotation;
    // Running the update with the same driver resizes the screens to the swapped axes and redraws.
    lv_disp_drv_update(disp, disp->driver);
}

lv_disp_rot_t lv_disp_get_rotation(lv_disp_t *disp)
{
    disp = resolve_disp(disp);
    return disp ? (lv_disp_rot_t)disp->driver->rotated : LV_DISP_ROT_NONE;
}

// Signals that the flush is finished. It clears the last-part flag too, so a driver must ask
// lv_disp_flush_is_last before calling this.
void lv_disp_flush_ready(lv_disp_drv_t *disp_drv)
{
    disp_drv->draw_buf->flushing = 0;
    disp_drv->draw_buf->flushing_last = 0;
}

bool lv_disp_flush_is_last(lv_disp_drv_t *disp_drv)
{
    return disp_drv->draw_buf->flushing_last != 0;
}

// Null starts the walk at the newest display. When removing displays during a walk, fetch the next
// one first, since removal frees the node.
lv_disp_t *lv_disp_get_next(lv_disp_t *disp)
{
    if (disp == NULL)
        return (lv_disp_t *)_lv_ll_get_head(&disp_state.disp_ll);
    return (lv_disp_t *)_lv_ll_get_next(&disp_state.disp_ll, disp);
}

// Null is not resolved to the default here, so a valid display is required.
lv_disp_draw_buf_t *lv_disp_get_draw_buf(lv_disp_t *disp)
{
    return disp->driver->draw_buf;
}
