/**
 * @file lv_draw_sw_rect.cpp
 * Rectangles in software: shadow, background (colour or gradient, rounded through a radius mask), the
 * background picture through the port's placement step, border and outline.
 */
#include "lv_draw_sw.h"

#include <stddef.h>

#include "../lvgl_port_draw.h"
#include "../../misc/lv_math.h"
#include "../../misc/lv_mem.h"

// The layers of a rectangle are blended straight into the draw buffer, and each tests its own
// opacity and size and returns early when it would show nothing. Where edges are rounded or other
// masks are on, a row buffer is filled with 0xff, the mask stack shared by the whole drawing
// engine is applied to it, and the row is blended with the result; areas known to be fully covered
// skip this and are filled plainly. Masks added here are removed again before their parameters go
// out of scope. Border and outline share one ring routine. A layer that needs a work buffer and
// gets none is left out.
static void draw_shadow(const lv_area_t *coords, const lv_area_t *clip, const lv_draw_rect_dsc_t *dsc);
static void draw_bg(const lv_area_t *coords, const lv_area_t *clip, const lv_draw_rect_dsc_t *dsc);
static void draw_border(const lv_area_t *coords, const lv_area_t *clip, const lv_draw_rect_dsc_t *dsc);
static void draw_outline(const lv_area_t *coords, const lv_area_t *clip, const lv_draw_rect_dsc_t *dsc);

/* Longer straight parts than this are filled apart from the rounded corners. */
#define RECT_SPLIT_LIMIT 50

// Back to front: each layer is blended over the ones before it. The shadow has to come first,
// since under an opaque background it is painted whole and relies on the background to hide its
// inside.
void lv_draw_sw_rect(const lv_area_t *coords, const lv_area_t *clip, const lv_draw_rect_dsc_t *dsc)
{
    draw_shadow(coords, clip, dsc);
    draw_bg(coords, clip, dsc);
    lvgl_port_draw_bg_img(coords, clip, dsc);
    draw_border(coords, clip, dsc);
    draw_outline(coords, clip, dsc);
}

// Limits a radius to half the shorter side so that opposite corners can't overlap: 100 x 30 with
// radius 40 gives 15. A negative radius, or one capped by an area of negative size, becomes 0.
static lv_coord_t cap_radius(const lv_area_t *a, lv_coord_t r)
{
    lv_coord_t short_side = LV_MIN(lv_area_get_width(a), lv_area_get_height(a));
    if (r > short_side / 2)
        r = (lv_coord_t)(short_side / 2);
    return r < 0 ? 0 : r;
}

// Blends one row of a single colour. The mask may be reversed in place, so a caller that wants to
// use it again must first undo that, as the narrow ring in draw_border_generic does.
void _lv_draw_sw_blend_row(const lv_area_t *clip, const lv_area_t *row, lv_color_t color, lv_opa_t *mask,
                           lv_draw_mask_res_t res, lv_opa_t opa, lv_blend_mode_t mode)
{
    if (res == LV_DRAW_MASK_RES_CHANGED && mask != NULL && lvgl_port_draw_rotation() == 1)
        lvgl_port_mask_line_reverse(mask, lv_area_get_width(row));
    // The mask only counts when the stack changed it; for the other results the buffer is withheld
    // and res alone tells the blend what to do.
    lv_draw_blend_fill(clip, row, color, res == LV_DRAW_MASK_RES_CHANGED ? mask : NULL, res, opa, mode);
}

// Fills an area with one colour under whatever masks are on. It adds no mask of its own, and draws
// nothing if the row buffer can't be had.
void _lv_draw_sw_fill_masked(const lv_area_t *area, const lv_area_t *clip, lv_color_t color, lv_opa_t opa,
                             lv_blend_mode_t mode)
{
    lv_area_t d;
    if (!_lv_area_intersect(&d, area, clip))
        return;
    // Without masks on the visible part one fill does for all rows, and no buffer is needed.
    if (!lv_draw_mask_is_any(&d)) {
        lv_draw_blend_fill(clip, &d, color, NULL, LV_DRAW_MASK_RES_FULL_COVER, opa, mode);
        return;
    }
    lv_coord_t w = lv_area_get_width(&d);
    lv_opa_t *mask_buf = (lv_opa_t *)_lv_mem_buf_get((uint32_t)w);
    if (mask_buf == NULL)
        return;
    lv_area_t row;
    row.x1 = d.x1;
    row.x2 = d.x2;
    for (lv_coord_t y = d.y1; y <= d.y2; y++) {
        row.y1 = y;
        row.y2 = y;
        // The masks only lower the values they find, so every row has to start again from full
        // coverage; otherwise the cuts of earlier rows would pile up.
        lv_memset_ff(mask_buf, (size_t)w);
        lv_draw_mask_res_t res = lv_draw_mask_apply(mask_buf, d.x1, y, w);
        if (res == LV_DRAW_MASK_RES_TRANSP)
            continue;
        _lv_draw_sw_blend_row(clip, &row, color, mask_buf, res, opa, mode);
    }
    _lv_mem_buf_release(mask_buf);
}

/* Colour of position i of a gradient of size positions. */
static lv_color_t grad_color(const lv_draw_rect_dsc_t *dsc, int32_t i, int32_t size)
{
    // Stops are in 1/256 of the size. With stops 0 and 255 over 100 positions, min is 0 and max is
    // 99, and position 50 gets mix 50 * 255 / 99 = 128, about half of each colour.
    int32_t min = (dsc->bg_main_color_stop * size) >> 8;
    int32_t max = (dsc->bg_grad_color_stop * size) >> 8;
    // This test comes first, so equal or reversed stops give a hard edge instead of a blend: with
    // both at 128 over 100 positions, 0 to 50 take bg_color and 51 onwards bg_grad_color.
    if (i <= min)
        return dsc->bg_color;
    if (i >= max)
        return dsc->bg_grad_color;
    /* The span is that of the stops' difference, which may be a pixel shorter than max - min. */
    int32_t d = ((dsc->bg_grad_color_stop - dsc->bg_main_color_stop) * size) >> 8;
    int32_t mix = d > 0 ? ((i - min) * 255) / d : 255;
    if (mix > 255)
        mix = 255;
    return lv_color_mix(dsc->bg_grad_color, dsc->bg_color, (uint8_t)mix);
}

/* The background row by row: the rows at the corners (and one more) through the masks; the rows between
 * plainly unless other masks are on, the opaque ones at once. */
static void draw_bg(const lv_area_t *coords, const lv_area_t *clip, const lv_draw_rect_dsc_t *dsc)
{
    if (dsc->bg_opa <= LV_OPA_MIN)
        return;
    lv_area_t bg_coords = *coords;
    /* An opaque border hides the background's anti-aliased edge: keep the background 1 px inside it. */
    if (dsc->border_width > 1 && dsc->border_opa >= LV_OPA_MAX && dsc->radius != 0) {
        if (dsc->border_side & LV_BORDER_SIDE_TOP)
            bg_coords.y1++;
        if (dsc->border_side & LV_BORDER_SIDE_BOTTOM)
            bg_coords.y2--;
        if (dsc->border_side & LV_BORDER_SIDE_LEFT)
            bg_coords.x1++;
        if (dsc->border_side & LV_BORDER_SIDE_RIGHT)
            bg_coords.x2--;
    }
    lv_area_t d;
    if (!_lv_area_intersect(&d, &bg_coords, clip))
        return;
    // Nearly opaque counts as opaque, which lets the rows between the corners be filled in one go
    // below.
    lv_opa_t opa = dsc->bg_opa > LV_OPA_MAX ? (lv_opa_t)LV_OPA_COVER : dsc->bg_opa;
    lv_grad_dir_t grad_dir = dsc->bg_grad_dir;
    // Equal colours make the gradient pointless, and dropping it opens the way to the plain fills.
    if (dsc->bg_color.full == dsc->bg_grad_color.full)
        grad_dir = LV_GRAD_DIR_NONE;
    // Taken before the radius mask is added, so it tells only whether foreign masks are on. A
    // horizontal gradient is ruled out because its colour varies along the row and needs the map.
    bool simple = lv_draw_mask_get_cnt() == 0 && grad_dir != LV_GRAD_DIR_HOR;
    // Capped against the shrunken area: a height of 40 with radius 20 and an inset on both sides
    // becomes 38 with radius 19.
    lv_coord_t rout = cap_radius(&bg_coords, dsc->radius);
    if (simple && rout == 0 && grad_dir == LV_GRAD_DIR_NONE) {
        lv_draw_blend_fill(clip, &bg_coords, dsc->bg_color, NULL, LV_DRAW_MASK_RES_FULL_COVER, opa, dsc->blend_mode);
        return;
    }

    lv_draw_mask_radius_param_t mask_rout_param;
    int16_t mask_rout_id = LV_MASK_ID_INV;
    if (rout > 0) {
        lv_draw_mask_radius_init(&mask_rout_param, &bg_coords, rout, false);
        // The mask list keeps a pointer to the parameter, so the variable has to outlive the mask;
        // both are dealt with at the end of the method.
        mask_rout_id = lv_draw_mask_add(&mask_rout_param, NULL);
    }
    lv_coord_t w = lv_area_get_width(&d);
    int32_t bg_w = lv_area_get_width(&bg_coords), bg_h = lv_area_get_height(&bg_coords);
    lv_opa_t *mask_buf = (lv_opa_t *)_lv_mem_buf_get((uint32_t)w);
    lv_color_t *grad_map = NULL;
    if (grad_dir == LV_GRAD_DIR_HOR) {
        grad_map = (lv_color_t *)_lv_mem_buf_get((uint32_t)(w * sizeof(lv_color_t)));
        // One row of colours serves all rows. Positions count from the background's left edge, not
        // from the clipped one, so a partial redraw gets the same colours as a full one.
        if (grad_map) {
            for (lv_coord_t i = 0; i < w; i++)
                grad_map[i] = grad_color(dsc, d.x1 - bg_coords.x1 + i, bg_w);
        }
    }
    // If a needed buffer is missing the drawing is skipped, but control still runs on to the
    // clean-up, where the radius mask must leave the list.
    if (mask_buf && (grad_dir != LV_GRAD_DIR_HOR || grad_map)) {
        lv_area_t row;
        for (lv_coord_t y = d.y1; y <= d.y2; y++) {
            // For rows 0 to 99 with radius 10 the middle is 12 to 87. The extra row at each end
            // keeps the rounded edge wholly within the masked rows.
            bool corner_row = !(y > bg_coords.y1 + rout + 1 && y < bg_coords.y2 - rout - 1);
            lv_color_t color = grad_dir == LV_GRAD_DIR_VER ? grad_color(dsc, y - bg_coords.y1, bg_h) : dsc->bg_color;
            if (!corner_row && simple && grad_dir == LV_GRAD_DIR_NONE && opa == LV_OPA_COVER) {
                /* The opaque rows between the corners at once. */
                lv_coord_t y_end = (lv_coord_t)LV_MIN(d.y2, bg_coords.y2 - rout - 2);
                lv_area_set(&row, d.x1, y, d.x2, y_end);
                lv_draw_blend_fill(clip, &row, color, NULL, LV_DRAW_MASK_RES_FULL_COVER, opa, dsc->blend_mode);
                // The loop's own increment then goes on with the first row below the block.
                y = y_end;
                continue;
            }
            lv_draw_mask_res_t res = LV_DRAW_MASK_RES_FULL_COVER;
            // Between the corners the radius mask would change nothing, so without foreign masks
            // the row stays at full cover.
            if (corner_row || !simple) {
                lv_memset_ff(mask_buf, (size_t)w);
                res = lv_draw_mask_apply(mask_buf, d.x1, y, w);
                if (res == LV_DRAW_MASK_RES_TRANSP)
                    continue;
            }
            lv_opa_t *m = res == LV_DRAW_MASK_RES_CHANGED ? mask_buf : NULL;
            lv_area_set(&row, d.x1, y, d.x2, y);
            if (grad_dir == LV_GRAD_DIR_HOR) {
                /* The colour map is not turned: its row mask is reversed at 90 degrees as it comes. */
                if (res == LV_DRAW_MASK_RES_CHANGED && lvgl_port_draw_rotation() == 1)
                    lvgl_port_mask_line_reverse(mask_buf, w);
                lv_draw_blend_map(clip, &row, grad_map, m, res, opa, dsc->blend_mode);
            } else {
                _lv_draw_sw_blend_row(clip, &row, color, m, res, opa, dsc->blend_mode);
            }
        }
    }
    if (grad_map)
        _lv_mem_buf_release(grad_map);
    if (mask_buf)
        _lv_mem_buf_release(mask_buf);
    if (mask_rout_id != LV_MASK_ID_INV) {
        lv_draw_mask_remove_id(mask_rout_id);
        lv_draw_mask_free_param(&mask_rout_param);
    }
}

/* The ring between an outer and an inner rounded rectangle: its straight parts filled plainly, its corners row
 * by row through the two radius masks; under other masks every row goes through the whole stack. */
static void fill_plain(bool on, const lv_area_t *clip, const lv_area_t *a, lv_color_t color, lv_opa_t opa)
{
    // The flag lets the caller list all four sides in a row and have the absent ones dropped.
    if (on)
        lv_draw_blend_fill(clip, a, color, NULL, LV_DRAW_MASK_RES_FULL_COVER, opa, LV_BLEND_MODE_NORMAL);
}

/* A square ring without other masks: four plain rectangles. */
static void draw_border_simple(const lv_area_t *clip, const lv_area_t *outer, const lv_area_t *inner, lv_color_t color,
                               lv_opa_t opa)
{
    // An absent side has its inner edge outside the outer one, so comparing the edges is enough to
    // tell which sides exist.
    bool top_side = outer->y1 <= inner->y1, bottom_side = outer->y2 >= inner->y2;
    lv_area_t a;
    lv_area_set(&a, outer->x1, outer->y1, outer->x2, (lv_coord_t)(inner->y1 - 1));
    fill_plain(top_side, clip, &a, color, opa);
    lv_area_set(&a, outer->x1, (lv_coord_t)(inner->y2 + 1), outer->x2, outer->y2);
    fill_plain(bottom_side, clip, &a, color, opa);
    // Top and bottom take the full width with the corners, and the sides only the rows between
    // them, so no pixel is blended twice, which would show at partial opacity. With 0 to 99 and
    // width 5, the top is rows 0 to 4, the bottom 95 to 99, and the sides run from 5 to 94.
    // Without a top side they start at the outer edge.
    lv_coord_t y1 = top_side ? inner->y1 : outer->y1, y2 = bottom_side ? inner->y2 : outer->y2;
    lv_area_set(&a, outer->x1, y1, (lv_coord_t)(inner->x1 - 1), y2);
    fill_plain(outer->x1 <= inner->x1, clip, &a, color, opa);
    lv_area_set(&a, (lv_coord_t)(inner->x2 + 1), y1, outer->x2, y2);
    fill_plain(outer->x2 >= inner->x2, clip, &a, color, opa);
}

// Draws what lies inside outer and outside inner. The radii must already be capped, and a side is
// left out by passing an inner edge beyond the outer one. Both masks are its own and are gone
// again on return.
static void draw_border_generic(const lv_area_t *clip, const lv_area_t *outer, const lv_area_t *inner, lv_coord_t rout,
                                lv_coord_t rin, lv_color_t color, lv_opa_t opa, lv_blend_mode_t mode)
{
    if (opa > LV_OPA_MAX)
        opa = LV_OPA_COVER;
    // Asked before the two radius masks are added, as they would otherwise count as foreign masks.
    bool mask_any = lv_draw_mask_is_any(outer);
    if (!mask_any && rout == 0 && rin == 0) {
        draw_border_simple(clip, outer, inner, color, opa);
        return;
    }
    lv_area_t draw_area;
    if (!_lv_area_intersect(&draw_area, outer, clip))
        return;
    lv_coord_t draw_w = lv_area_get_width(&draw_area);
    lv_opa_t *mask_buf = (lv_opa_t *)_lv_mem_buf_get((uint32_t)draw_w);
    if (mask_buf == NULL)
        return;
    lv_draw_mask_radius_param_t rout_param, rin_param;
    int16_t rout_id = LV_MASK_ID_INV;
    if (rout > 0) {
        lv_draw_mask_radius_init(&rout_param, outer, rout, false);
        rout_id = lv_draw_mask_add(&rout_param, NULL);
    }
    // Inverted, so that it keeps what is outside the inner rectangle. It is added even with radius
    // 0, since it is what hollows out the ring.
    lv_draw_mask_radius_init(&rin_param, inner, rin, true);
    int16_t rin_id = lv_draw_mask_add(&rin_param, NULL);

    /* Where the straight parts are. */
    lv_area_t core;
    // Each bound is the further in of the corner's end and the inner edge. Outer 0 to 99, radius
    // 10 and width 3 give 10 to 89; with width 15 the inner edge decides and gives 15 to 84.
    core.x1 = (lv_coord_t)LV_MAX(outer->x1 + rout, inner->x1);
    core.x2 = (lv_coord_t)LV_MIN(outer->x2 - rout, inner->x2);
    core.y1 = (lv_coord_t)LV_MAX(outer->y1 + rout, inner->y1);
    core.y2 = (lv_coord_t)LV_MIN(outer->y2 - rout, inner->y2);
    bool top_side = outer->y1 <= inner->y1, bottom_side = outer->y2 >= inner->y2;
    bool left_side = outer->x1 <= inner->x1, right_side = outer->x2 >= inner->x2;
    lv_area_t a;

    if (mask_any) {
        for (lv_coord_t y = draw_area.y1; y <= draw_area.y2; y++) {
            // Without a top side the rows above the straight part are left out. The rows ascend,
            // so the matching test for the bottom can end the loop.
            if (!top_side && y < core.y1)
                continue;
            if (!bottom_side && y > core.y2)
                break;
            lv_area_set(&a, draw_area.x1, y, draw_area.x2, y);
            lv_memset_ff(mask_buf, (size_t)draw_w);
            lv_draw_mask_res_t res = lv_draw_mask_apply(mask_buf, draw_area.x1, y, draw_w);
            _lv_draw_sw_blend_row(clip, &a, color, mask_buf, res, opa, mode);
        }
    } else {
        // Splitting spares the masks the long middle of the top and bottom edges. It is skipped
        // only for a ring with all four sides and a short middle: 60 wide with radius 10 leaves
        // 40, under the limit of 50, so whole rows are masked instead. A ring with a side missing
        // is always split, because the mirrored rows below need all four.
        bool split_hor =
            !(left_side && right_side && top_side && bottom_side && lv_area_get_width(&core) < RECT_SPLIT_LIMIT);
        if (top_side && split_hor) {
            lv_area_set(&a, core.x1, outer->y1, core.x2, (lv_coord_t)(inner->y1 - 1));
            lv_draw_blend_fill(clip, &a, color, NULL, LV_DRAW_MASK_RES_FULL_COVER, opa, mode);
        }
        if (bottom_side && split_hor) {
            lv_area_set(&a, core.x1, (lv_coord_t)(inner->y2 + 1), core.x2, outer->y2);
            lv_draw_blend_fill(clip, &a, color, NULL, LV_DRAW_MASK_RES_FULL_COVER, opa, mode);
        }
        // Only the straight rows; those level with the corners come later through the masks, so
        // nothing overlaps.
        if (left_side) {
            lv_area_set(&a, outer->x1, core.y1, (lv_coord_t)(inner->x1 - 1), core.y2);
            lv_draw_blend_fill(clip, &a, color, NULL, LV_DRAW_MASK_RES_FULL_COVER, opa, mode);
        }
        if (right_side) {
            lv_area_set(&a, (lv_coord_t)(inner->x2 + 1), core.y1, outer->x2, core.y2);
            lv_draw_blend_fill(clip, &a, color, NULL, LV_DRAW_MASK_RES_FULL_COVER, opa, mode);
        }
        if (!split_hor) {
            /* The corners of a narrow ring row by row, each top row's mask serving its bottom row too. */
            lv_coord_t max_h = (lv_coord_t)LV_MAX(rout, inner->y1 - outer->y1);
            // Row h from the top and row h from the bottom have the same mask, as the ring is
            // symmetric and no foreign mask is on. That halves the mask work.
            for (lv_coord_t h = 0; h < max_h; h++) {
                lv_coord_t top_y = (lv_coord_t)(outer->y1 + h), bottom_y = (lv_coord_t)(outer->y2 - h);
                // Skipped only when both rows are out of sight. If just the top one is, its mask
                // is still worked out for the bottom row.
                if (top_y < draw_area.y1 && bottom_y > draw_area.y2)
                    continue;
                lv_memset_ff(mask_buf, (size_t)draw_w);
                lv_draw_mask_res_t res = lv_draw_mask_apply(mask_buf, draw_area.x1, top_y, draw_w);
                lv_opa_t *bottom_mask = mask_buf;
                if (top_y >= draw_area.y1) {
                    lv_area_set(&a, draw_area.x1, top_y, draw_area.x2, top_y);
                    _lv_draw_sw_blend_row(clip, &a, color, mask_buf, res, opa, mode);
                    /* A turned panel reversed the mask: the bottom row gets it back. */
                    if (res == LV_DRAW_MASK_RES_CHANGED && lvgl_port_draw_rotation() == 1)
                        lvgl_port_mask_line_reverse(mask_buf, draw_w);
                }
                // When the top row was not drawn, its mask was never reversed and can be used here
                // as it is.
                if (bottom_y <= draw_area.y2) {
                    lv_area_set(&a, draw_area.x1, bottom_y, draw_area.x2, bottom_y);
                    _lv_draw_sw_blend_row(clip, &a, color, bottom_mask, res, opa, mode);
                }
            }
        } else {
            /* The corners on the left and on the right. */
            for (int side = 0; side < 2; side++) {
                lv_coord_t x1 = side == 0 ? draw_area.x1 : (lv_coord_t)LV_MAX(draw_area.x1, core.x2 + 1);
                // The left strip ends just before the straight part and the right one starts just
                // after it, so they meet the fills above without a gap or overlap. A strip outside
                // the clip gets a width of 0 or less.
                lv_coord_t x2 = side == 0 ? (lv_coord_t)LV_MIN(draw_area.x2, core.x1 - 1) : draw_area.x2;
                lv_coord_t bw = (lv_coord_t)(x2 - x1 + 1);
                if (bw <= 0)
                    continue;
                bool vside = side == 0 ? left_side : right_side;
                for (int half = 0; half < 2; half++) {
                    // A corner is drawn if either side that meets in it exists: with only a left
                    // side, both left corners are drawn and both right ones skipped.
                    if (!(vside || (half == 0 ? top_side : bottom_side)))
                        continue;
                    // These rows may run past the clip at one end; the blend gets clip and cuts
                    // them off.
                    lv_coord_t y1 = half == 0 ? draw_area.y1 : (lv_coord_t)(core.y2 + 1);
                    lv_coord_t y2 = half == 0 ? (lv_coord_t)(core.y1 - 1) : draw_area.y2;
                    for (lv_coord_t y = y1; y <= y2; y++) {
                        lv_area_set(&a, x1, y, x2, y);
                        lv_memset_ff(mask_buf, (size_t)bw);
                        lv_draw_mask_res_t res = lv_draw_mask_apply(mask_buf, x1, y, bw);
                        _lv_draw_sw_blend_row(clip, &a, color, mask_buf, res, opa, mode);
                    }
                }
            }
        }
    }

    // Off the list first, then freed: the stack must not hold a mask whose data is gone.
    lv_draw_mask_remove_id(rin_id);
    lv_draw_mask_free_param(&rin_param);
    if (rout_id != LV_MASK_ID_INV) {
        lv_draw_mask_remove_id(rout_id);
        lv_draw_mask_free_param(&rout_param);
    }
    _lv_mem_buf_release(mask_buf);
}

static void draw_border(const lv_area_t *coords, const lv_area_t *clip, const lv_draw_rect_dsc_t *dsc)
{
    if (dsc->border_opa <= LV_OPA_MIN || dsc->border_width == 0 || dsc->border_side == LV_BORDER_SIDE_NONE ||
        dsc->border_post)
        return;
    lv_coord_t rout = cap_radius(coords, dsc->radius);
    lv_coord_t bw = dsc->border_width;
    /* A side without border pushes the inner edge out past the outer one. */
    lv_area_t inner = *coords;
    // Far enough that the inner corner's curve is outside too. With width 3 and radius 10 the edge
    // moves out by 13 and the inner radius is 7, so the curve ends 6 px outside the rectangle and
    // the mask cuts nothing near it.
    lv_coord_t far = (lv_coord_t)(bw + rout);
    inner.x1 = (lv_coord_t)(inner.x1 + ((dsc->border_side & LV_BORDER_SIDE_LEFT) ? bw : -far));
    inner.x2 = (lv_coord_t)(inner.x2 - ((dsc->border_side & LV_BORDER_SIDE_RIGHT) ? bw : -far));
    inner.y1 = (lv_coord_t)(inner.y1 + ((dsc->border_side & LV_BORDER_SIDE_TOP) ? bw : -far));
    inner.y2 = (lv_coord_t)(inner.y2 - ((dsc->border_side & LV_BORDER_SIDE_BOTTOM) ? bw : -far));
    // Inner and outer arcs share a centre: with width 3 and radius 10, the outer centre is 10 px
    // in and the inner one 3 + 7 = 10. A border wider than the radius gets square inner corners.
    lv_coord_t rin = (lv_coord_t)LV_MAX(rout - bw, 0);
    draw_border_generic(clip, coords, &inner, rout, rin, dsc->border_color, dsc->border_opa, dsc->blend_mode);
}

static void draw_outline(const lv_area_t *coords, const lv_area_t *clip, const lv_draw_rect_dsc_t *dsc)
{
    if (dsc->outline_opa <= LV_OPA_MIN || dsc->outline_width == 0)
        return;
    /* One pixel closer than the pad: no background shows between them. */
    lv_area_t inner = *coords;
    lv_area_increase(&inner, (lv_coord_t)(dsc->outline_pad - 1), (lv_coord_t)(dsc->outline_pad - 1));
    lv_area_t outer = inner;
    lv_area_increase(&outer, dsc->outline_width, dsc->outline_width);
    // The inner radius is the rectangle's own and the outer one grows by the width, which keeps
    // the ring evenly thick round the corner. A square rectangle therefore gets an outline with
    // rounded outer corners.
    lv_coord_t rin = cap_radius(&inner, dsc->radius);
    // With coords 0 to 99, pad 3 and width 2, inner is -2 to 101 and outer -4 to 103, so the ring
    // covers -4 to -3 and 102 to 103.
    lv_coord_t rout = (lv_coord_t)(rin + dsc->outline_width);
    draw_border_generic(clip, &outer, &inner, rout, rin, dsc->outline_color, dsc->outline_opa, dsc->blend_mode);
}

/* Shadow: one corner of the blurred shape is worked out (a rounded rectangle's corner through its radius mask,
 * blurred twice with a box of half the shadow's width, in 1/64 steps) and serves the four corners and the
 * four sides: the sides repeat its inner row and column, the middle is plain. */

#define SHADOW_UPSCALE_SHIFT 6

// Box blur of a size x size corner in place, rows first and then columns. The input must be
// opacity * 64 / sw; the output is plain opacity from 0 to 255, still in 16-bit cells. blur_buf
// needs room for size values.
static void shadow_blur_corner(lv_coord_t size, lv_coord_t sw, uint16_t *sh_ups_buf, uint16_t *blur_buf)
{
    // The box is s_left + 1 + s_right wide, which must equal sw: 3 + 1 + 4 for 8, and 3 + 1 + 3
    // for 7.
    int32_t s_left = sw >> 1, s_right = sw >> 1;
    if ((sw & 1) == 0)
        s_left--;

    /* Horizontal: a sliding sum from the right, the left edge repeated. */
    uint16_t *row = sh_ups_buf;
    for (int32_t y = 0; y < size; y++, row += size) {
        // Starts as if the whole box held the last value. That fits because the outermost columns
        // are empty: for shadow 10 and radius 5 the shape ends at column 8 of 0 to 14.
        int32_t v = row[size - 1] * sw;
        for (int32_t x = size - 1; x >= 0; x--) {
            // Fits in 16 bits because the input was divided by sw: a full box adds up to at most
            // 255 * 64 = 16320.
            blur_buf[x] = (uint16_t)v;
            if (x + s_right < size)
                v -= row[x + s_right];
            // Left of the buffer the shape goes on unchanged, so its first column stands in for
            // what lies there.
            v += x - s_left - 1 < 0 ? row[0] : row[x - s_left - 1];
        }
        // Written back only after the whole row is done, as the sliding sum still needs the
        // unblurred values.
        lv_memcpy(row, blur_buf, (size_t)size * sizeof(uint16_t));
    }

    /* Vertical: the sums scaled back by the box, then a sliding sum from the top. */
    uint32_t max_v = (uint32_t)LV_OPA_COVER << SHADOW_UPSCALE_SHIFT;
    uint32_t max_v_div = max_v / (uint32_t)sw;
    for (int32_t i = 0; i < size * size; i++) {
        if (sh_ups_buf[i] == 0)
            continue;
        // Brings the sum back to input scale for the second direction: with a box of 5, a full sum
        // of 16320 becomes 3264, and five of those add up to 16320 again, which is 255 after the
        // shift.
        sh_ups_buf[i] = (uint16_t)(sh_ups_buf[i] == max_v ? max_v_div : sh_ups_buf[i] / (uint32_t)sw);
    }
    for (int32_t x = 0; x < size; x++) {
        const uint16_t *col = &sh_ups_buf[x];
        int32_t v = col[0] * sw;
        for (int32_t y = 0; y < size; y++, col += size) {
            // A negative sum has to become 0, as the unsigned cast would turn it into a large
            // value.
            blur_buf[y] = (uint16_t)(v < 0 ? 0 : (v >> SHADOW_UPSCALE_SHIFT));
            v -= y - s_right <= 0 ? col[0] : sh_ups_buf[(y - s_right) * size + x];
            v += y + s_left + 1 < size ? sh_ups_buf[(y + s_left + 1) * size + x] : sh_ups_buf[(size - 1) * size + x];
        }
        for (int32_t y = 0; y < size; y++)
            sh_ups_buf[y * size + x] = blur_buf[y];
    }
}

/* The top-right corner of the shadow, size x size opacities at the start of sh_buf (which holds size x size
 * 16-bit values for the work). False without memory. */
static bool shadow_draw_corner_buf(const lv_area_t *coords, uint16_t *sh_buf, lv_coord_t sw, lv_coord_t r)
{
    int32_t sw_ori = sw, size = sw_ori + r;
    lv_area_t sh_area;
    // Puts the shape's top-right corner so that the blur has room above and to the right. For
    // shadow 10 and radius 5, size is 15, x2 is 8 and y1 is 6: columns 0 to 8 and rows 6 to 14 are
    // inside, nine each way. The shape runs out of the buffer to the left and, if tall enough,
    // below.
    sh_area.x2 = (lv_coord_t)(sw / 2 + r - 1 - ((sw & 1) ? 0 : 1));
    sh_area.y1 = (lv_coord_t)(sw / 2 + 1);
    sh_area.x1 = (lv_coord_t)(sh_area.x2 - lv_area_get_width(coords));
    sh_area.y2 = (lv_coord_t)(sh_area.y1 + lv_area_get_height(coords));

    lv_opa_t *mask_line = (lv_opa_t *)_lv_mem_buf_get((uint32_t)size);
    uint16_t *blur_buf = (uint16_t *)_lv_mem_buf_get((uint32_t)(size * sizeof(uint16_t)));
    if (mask_line == NULL || blur_buf == NULL) {
        if (mask_line)
            _lv_mem_buf_release(mask_line);
        if (blur_buf)
            _lv_mem_buf_release(blur_buf);
        return false;
    }
    lv_draw_mask_radius_param_t mask_param;
    lv_draw_mask_radius_init(&mask_param, &sh_area, r, false);
    /* The blur runs twice, each time over half the width. */
    sw = (lv_coord_t)(sw_ori == 1 ? 1 : sw_ori >> 1);
    uint16_t *ups = sh_buf;
    for (int32_t y = 0; y < size; y++, ups += size) {
        lv_memset_ff(mask_line, (size_t)size);
        // Called directly and not through the mask list, so masks that are on elsewhere can't
        // affect the shape, whose coordinates are local to the buffer.
        lv_draw_mask_res_t res = mask_param.dsc.cb(mask_line, 0, (lv_coord_t)y, (lv_coord_t)size, &mask_param);
        // With this result the line may still hold the 0xff it was filled with, so the row is
        // zeroed without reading it.
        if (res == LV_DRAW_MASK_RES_TRANSP) {
            lv_memset_00(ups, (size_t)size * sizeof(uint16_t));
            continue;
        }
        // Scaled by 64 and divided by the box so that the blur can just add. Equal neighbours
        // reuse the quotient below, which saves most divisions on the flat stretches.
        ups[0] = (uint16_t)((mask_line[0] << SHADOW_UPSCALE_SHIFT) / sw);
        for (int32_t i = 1; i < size; i++)
            ups[i] =
                mask_line[i] == mask_line[i - 1] ? ups[i - 1] : (uint16_t)((mask_line[i] << SHADOW_UPSCALE_SHIFT) / sw);
    }
    lv_draw_mask_free_param(&mask_param);
    _lv_mem_buf_release(mask_line);

    // The bytes are packed into the front of the same buffer. This works only in ascending order:
    // byte i never reaches a 16-bit value that is still to be read.
    lv_opa_t *res_buf = (lv_opa_t *)sh_buf;
    // Widths 1 to 3 all halve to 1, a box that blurs nothing, so the mask values are scaled back
    // and returned.
    if (sw == 1) {
        for (int32_t i = 0; i < size * size; i++)
            res_buf[i] = (lv_opa_t)(sh_buf[i] >> SHADOW_UPSCALE_SHIFT);
        _lv_mem_buf_release(blur_buf);
        return true;
    }
    shadow_blur_corner((lv_coord_t)size, sw, sh_buf, blur_buf);
    // The second pass takes the pixel lost in halving an odd width: 9 is blurred with 4 and then
    // 5.
    sw = (lv_coord_t)(sw + (sw_ori & 1));
    if (sw > 1) {
        uint32_t max_v_div = ((uint32_t)LV_OPA_COVER << SHADOW_UPSCALE_SHIFT) / (uint32_t)sw;
        for (int32_t i = 0; i < size * size; i++) {
            if (sh_buf[i] == 0)
                continue;
            // The first pass left plain opacities, so they are scaled up again to the input the
            // blur expects.
            sh_buf[i] =
                (uint16_t)(sh_buf[i] == LV_OPA_COVER ? max_v_div
                                                     : ((uint32_t)sh_buf[i] << SHADOW_UPSCALE_SHIFT) / (uint32_t)sw);
        }
        shadow_blur_corner((lv_coord_t)size, sw, sh_buf, blur_buf);
    }
    for (int32_t i = 0; i < size * size; i++)
        res_buf[i] = (lv_opa_t)sh_buf[i];
    _lv_mem_buf_release(blur_buf);
    return true;
}

/* How one part of the shadow takes its opacities from the corner buffer. */
typedef struct {
    const lv_opa_t *src; /* the opacities of the part's first drawn row */
    int32_t step;        /* from one drawn row to the next in the buffer (0: the same row for all) */
    bool up;             /* rows drawn from the bottom up */
    bool flat;           /* each row one opacity: the first of its buffer row */
} shadow_part_t;

// Draws the visible part sub row by row. mask_buf must hold at least its width, and is filled
// afresh for each row because the masks and the blend may alter it.
static void shadow_part_draw(const lv_area_t *sub, const lv_area_t *clip, const lv_draw_rect_dsc_t *dsc, lv_opa_t opa,
                             bool simple, lv_opa_t *mask_buf, const shadow_part_t *part)
{
    lv_coord_t w = lv_area_get_width(sub);
    const lv_opa_t *src = part->src;
    lv_area_t row = *sub;
    for (int32_t k = 0; k < lv_area_get_height(sub); k++, src += part->step) {
        lv_coord_t y = (lv_coord_t)(part->up ? sub->y2 - k : sub->y1 + k);
        row.y1 = y;
        row.y2 = y;
        lv_draw_mask_res_t res = LV_DRAW_MASK_RES_CHANGED;
        if (part->flat) {
            if (simple) {
                // Full opacity is kept apart because the shift loses a step: 255 * 255 >> 8 is
                // 254. Otherwise 128 at opacity 128 gives 64.
                lv_opa_t line_opa = opa == LV_OPA_COVER ? src[0] : (lv_opa_t)((src[0] * opa) >> 8);
                lv_draw_blend_fill(clip, &row, dsc->shadow_color, NULL, LV_DRAW_MASK_RES_FULL_COVER, line_opa,
                                   dsc->blend_mode);
                continue;
            }
            lv_memset(mask_buf, src[0], (size_t)w);
        } else {
            lv_memcpy(mask_buf, src, (size_t)w);
        }
        if (!simple) {
            res = lv_draw_mask_apply(mask_buf, sub->x1, y, w);
            // Full cover here means only that the masks took nothing away. The buffer still holds
            // the shadow's opacities, and the row blend ignores a mask unless the result says it
            // changed.
            if (res == LV_DRAW_MASK_RES_FULL_COVER)
                res = LV_DRAW_MASK_RES_CHANGED;
        }
        _lv_draw_sw_blend_row(clip, &row, dsc->shadow_color, mask_buf, res, opa, dsc->blend_mode);
    }
}

static void draw_shadow(const lv_area_t *coords, const lv_area_t *clip, const lv_draw_rect_dsc_t *dsc)
{
    if (dsc->shadow_width == 0 || dsc->shadow_opa <= LV_OPA_MIN)
        return;
    // A width of 1 is not blurred, so without offset or spread this shadow would not reach past
    // the rectangle.
    if (dsc->shadow_width == 1 && dsc->shadow_spread <= 0 && dsc->shadow_ofs_x == 0 && dsc->shadow_ofs_y == 0)
        return;

    /* The rectangle that is blurred, and the shadow's bounding box. */
    lv_coord_t sw = dsc->shadow_width;
    lv_area_t core;
    core.x1 = (lv_coord_t)(coords->x1 + dsc->shadow_ofs_x - dsc->shadow_spread);
    core.x2 = (lv_coord_t)(coords->x2 + dsc->shadow_ofs_x + dsc->shadow_spread);
    core.y1 = (lv_coord_t)(coords->y1 + dsc->shadow_ofs_y - dsc->shadow_spread);
    core.y2 = (lv_coord_t)(coords->y2 + dsc->shadow_ofs_y + dsc->shadow_spread);
    // A negative spread can use up the rectangle: a width of 10 with spread -6 leaves nothing to
    // blur.
    if (core.x1 > core.x2 || core.y1 > core.y2)
        return;
    lv_area_t sh;
    // Half the width is how far the blur reaches, and one more pixel leaves an empty rim. With
    // shadow 10, a core of 20 to 79 gets a box of 14 to 85.
    sh.x1 = (lv_coord_t)(core.x1 - sw / 2 - 1);
    sh.x2 = (lv_coord_t)(core.x2 + sw / 2 + 1);
    sh.y1 = (lv_coord_t)(core.y1 - sw / 2 - 1);
    sh.y2 = (lv_coord_t)(core.y2 + sw / 2 + 1);
    lv_opa_t opa = dsc->shadow_opa > LV_OPA_MAX ? (lv_opa_t)LV_OPA_COVER : dsc->shadow_opa;
    lv_area_t draw_area;
    if (!_lv_area_intersect(&draw_area, &sh, clip))
        return;

    /* A background 1 px smaller surely covers the shadow's edge under it. */
    lv_area_t bg_area = *coords;
    lv_area_increase(&bg_area, -1, -1);
    int32_t r_bg = dsc->radius;
    int32_t short_side = LV_MIN(lv_area_get_width(&bg_area), lv_area_get_height(&bg_area));
    if (r_bg > short_side >> 1)
        r_bg = short_side >> 1;
    int32_t r_sh = dsc->radius;
    short_side = LV_MIN(lv_area_get_width(&core), lv_area_get_height(&core));
    if (r_sh > short_side >> 1)
        r_sh = short_side >> 1;
    int32_t cs = sw + r_sh; /* the corner's size */

    // Grows with the square of the corner: shadow 40 with radius 20 takes 60 * 60 * 2 = 7200
    // bytes. The corner doesn't depend on the clip, so even a small redraw needs it whole.
    uint16_t *sh_buf16 = (uint16_t *)_lv_mem_buf_get((uint32_t)(cs * cs * sizeof(uint16_t)));
    lv_opa_t *mask_buf = (lv_opa_t *)_lv_mem_buf_get((uint32_t)lv_area_get_width(&sh));
    // The corner is only worked out once both buffers are there; whichever was obtained is
    // released on failure.
    if (sh_buf16 == NULL || mask_buf == NULL || !shadow_draw_corner_buf(&core, sh_buf16, sw, (lv_coord_t)r_sh)) {
        if (sh_buf16)
            _lv_mem_buf_release(sh_buf16);
        if (mask_buf)
            _lv_mem_buf_release(mask_buf);
        return;
    }
    lv_opa_t *sh_buf = (lv_opa_t *)sh_buf16;

    /* Under an opaque background without other masks the shadow is simply drawn over; else the background's
     * shape is cut out. */
    bool simple = !lv_draw_mask_is_any(&sh) && dsc->bg_opa >= LV_OPA_COVER;
    lv_draw_mask_radius_param_t mask_rout_param;
    int16_t mask_rout_id = LV_MASK_ID_INV;
    if (!simple) {
        // Inverted, so that the shadow stays only outside the background and can't show through a
        // translucent one.
        lv_draw_mask_radius_init(&mask_rout_param, &bg_area, (lv_coord_t)r_bg, true);
        mask_rout_id = lv_draw_mask_add(&mask_rout_param, NULL);
    }

    // In a small box the corners would overlap, so each stops at the middle. A box from -6 to 9
    // with corners of 12 splits at 2: the left corner takes -6 to 1, the right one 2 to 9, and
    // each pixel is drawn once.
    lv_coord_t w_half = (lv_coord_t)(sh.x1 + lv_area_get_width(&sh) / 2);
    lv_coord_t h_half = (lv_coord_t)(sh.y1 + lv_area_get_height(&sh) / 2);
    lv_coord_t right_x1 = (lv_coord_t)(sh.x2 - cs + 1), bottom_y1 = (lv_coord_t)(sh.y2 - cs + 1);
    // Where the corners already meet, the start lands one past the end, so the side is empty and
    // the intersection test drops it.
    lv_coord_t side_y1 = (lv_coord_t)LV_MIN(sh.y1 + cs, h_half + 1), side_y2 = (lv_coord_t)LV_MAX(sh.y2 - cs, h_half);
    // The innermost row, where the opacity no longer changes downwards, so the left and right
    // sides can repeat it.
    const lv_opa_t *last_row = sh_buf + (cs - 1) * cs;
    lv_area_t part, sub;
    shadow_part_t how;
    /* Each part is drawn where it is seen and not all under the background. */
#define SHADOW_PART(X1, Y1, X2, Y2)                                                                                    \
    (lv_area_set(&part, (lv_coord_t)(X1), (lv_coord_t)(Y1), (lv_coord_t)(X2), (lv_coord_t)(Y2)),                       \
     _lv_area_intersect(&sub, &part, clip) && !_lv_area_is_in(&sub, &bg_area, (lv_coord_t)r_bg))

    /* The right half, from the corner buffer as it is. */
    if (SHADOW_PART(LV_MAX(right_x1, w_half), sh.y1, sh.x2, LV_MIN(sh.y1 + cs - 1, h_half))) {
        // The source skips what the clip cuts off: one buffer row per hidden row, plus the hidden
        // columns on the left.
        how = {sh_buf + (sub.y1 - sh.y1) * cs + (sub.x1 - right_x1), cs, false, false};
        shadow_part_draw(&sub, clip, dsc, opa, simple, mask_buf, &how);
    }
    if (SHADOW_PART(LV_MAX(right_x1, w_half), LV_MAX(bottom_y1, h_half + 1), sh.x2, sh.y2)) {
        // Buffer row 0 is the outermost, so the lower corners are drawn from the bottom up,
        // starting as many rows in as the clip hides.
        how = {sh_buf + (sh.y2 - sub.y2) * cs + (sub.x1 - right_x1), cs, true, false};
        shadow_part_draw(&sub, clip, dsc, opa, simple, mask_buf, &how);
    }
    if (SHADOW_PART(sh.x1 + cs, sh.y1, sh.x2 - cs, LV_MIN(sh.y1 + cs - 1, h_half))) {
        // Each row takes the opacity of its first column, the innermost one as long as the buffer
        // is not mirrored. The top and bottom edges therefore have to be drawn before the reversal
        // below.
        how = {sh_buf + (sub.y1 - sh.y1) * cs, cs, false, true};
        shadow_part_draw(&sub, clip, dsc, opa, simple, mask_buf, &how);
    }
    if (SHADOW_PART(sh.x1 + cs, LV_MAX(bottom_y1, h_half + 1), sh.x2 - cs, sh.y2)) {
        how = {sh_buf + (sh.y2 - sub.y2) * cs, cs, true, true};
        shadow_part_draw(&sub, clip, dsc, opa, simple, mask_buf, &how);
    }
    if (SHADOW_PART(LV_MAX(right_x1, w_half), side_y1, sh.x2, side_y2)) {
        how = {last_row + (sub.x1 - right_x1), 0, false, false};
        shadow_part_draw(&sub, clip, dsc, opa, simple, mask_buf, &how);
    }

    /* The left half from the corner buffer mirrored. */
    for (int32_t y = 0; y < cs; y++)
        lvgl_port_mask_line_reverse(sh_buf + y * cs, (lv_coord_t)cs);
    // From here on column 0 is the outermost, so offsets count from the box's left edge. The
    // column at w_half belongs to the right half.
    lv_coord_t left_x2 = (lv_coord_t)LV_MIN(sh.x1 + cs - 1, w_half - 1);
    if (SHADOW_PART(sh.x1, side_y1, left_x2, side_y2)) {
        how = {last_row + (sub.x1 - sh.x1), 0, false, false};
        shadow_part_draw(&sub, clip, dsc, opa, simple, mask_buf, &how);
    }
    if (SHADOW_PART(sh.x1, sh.y1, left_x2, LV_MIN(sh.y1 + cs - 1, h_half))) {
        how = {sh_buf + (sub.y1 - sh.y1) * cs + (sub.x1 - sh.x1), cs, false, false};
        shadow_part_draw(&sub, clip, dsc, opa, simple, mask_buf, &how);
    }
    if (SHADOW_PART(sh.x1, LV_MAX(bottom_y1, h_half + 1), left_x2, sh.y2)) {
        how = {sh_buf + (sh.y2 - sub.y2) * cs + (sub.x1 - sh.x1), cs, true, false};
        shadow_part_draw(&sub, clip, dsc, opa, simple, mask_buf, &how);
    }

    /* The middle. */
    if (SHADOW_PART(sh.x1 + cs, sh.y1 + cs, sh.x2 - cs, sh.y2 - cs)) {
        // The shadow has its full opacity here, so the corner buffer isn't needed; only the
        // cut-out and foreign masks can still shape it.
        if (simple) {
            lv_draw_blend_fill(clip, &sub, dsc->shadow_color, NULL, LV_DRAW_MASK_RES_FULL_COVER, opa, dsc->blend_mode);
        } else {
            lv_coord_t w = lv_area_get_width(&sub);
            lv_area_t row = sub;
            for (lv_coord_t y = sub.y1; y <= sub.y2; y++) {
                row.y1 = y;
                row.y2 = y;
                lv_memset_ff(mask_buf, (size_t)w);
                lv_draw_mask_res_t res = lv_draw_mask_apply(mask_buf, sub.x1, y, w);
                _lv_draw_sw_blend_row(clip, &row, dsc->shadow_color, mask_buf, res, opa, dsc->blend_mode);
            }
        }
    }
#undef SHADOW_PART

    if (mask_rout_id != LV_MASK_ID_INV) {
        lv_draw_mask_remove_id(mask_rout_id);
        lv_draw_mask_free_param(&mask_rout_param);
    }
    _lv_mem_buf_release(mask_buf);
    // sh_buf is only another view of this buffer, so it is released once, through the pointer it
    // was obtained with.
    _lv_mem_buf_release(sh_buf16);
}
