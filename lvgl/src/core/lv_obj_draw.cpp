/**
 * @file lv_obj_draw.cpp
 * Filling draw descriptors from an object's styles. What is invisible is left out early (a border of width
 * 0, an opacity at or below LV_OPA_MIN), and a descriptor field preset to LV_OPA_TRANSP by the caller
 * skips that part.
 */
#include "lv_obj_draw.h"

#include <stddef.h>

#include "lv_obj.h"
#include "lv_obj_pos.h"
#include "lv_obj_style.h"
#include "../misc/lv_math.h"
#include "../misc/lv_mem.h"

/* An opacity scaled by another. */
static lv_opa_t opa_scale(lv_opa_t opa, lv_opa_t by)
{
    // The product is formed in int, so two 8-bit opacities cannot overflow it. The shift divides
    // by 256, not 255: 200 scaled by 128 gives 25600 >> 8 = 100, but 255 scaled by 255 gives 254.
    // Callers therefore skip the call when the factor is LV_OPA_MAX or more.
    return (lv_opa_t)((by * opa) >> 8);
}

/* Scale a descriptor's opacity by the part's own opacity; false when nothing of it is visible (a part that is
 * fully transparent leaves the descriptor transparent). */
static bool part_opa_visible(struct _lv_obj_t *obj, uint32_t part, lv_opa_t *opa_p)
{
    // The descriptor's own opacity is tested first; when it is too low it is left as it is and the
    // part's opacity is not looked up.
    if (*opa_p <= LV_OPA_MIN)
        return false;
    lv_opa_t opa = lv_obj_get_style_opa(obj, part);
    // Writing LV_OPA_TRANSP back matters because the caller had already stored the style's
    // opacity, which would otherwise still look drawable.
    if (opa <= LV_OPA_MIN) {
        *opa_p = LV_OPA_TRANSP;
        return false;
    }
    if (opa < LV_OPA_MAX)
        *opa_p = opa_scale(*opa_p, opa);
    return true;
}

// Fills the descriptor group by group. A group can drop out through the caller's preset, a width
// of 0, a null image source or a low style opacity, and its remaining fields then keep what the
// caller put there, so the descriptor must be initialised before the call.
void lv_obj_init_draw_rect_dsc(struct _lv_obj_t *obj, uint32_t part, lv_draw_rect_dsc_t *draw_dsc)
{
    lv_opa_t opa = lv_obj_get_style_opa(obj, part);
    // A transparent part switches off all five opacities at once and returns before any other
    // style is read; the widths and radius stay untouched, so drawing has to go by the opacities.
    if (opa <= LV_OPA_MIN) {
        draw_dsc->bg_opa = LV_OPA_TRANSP;
        draw_dsc->bg_img_opa = LV_OPA_TRANSP;
        draw_dsc->border_opa = LV_OPA_TRANSP;
        draw_dsc->outline_opa = LV_OPA_TRANSP;
        draw_dsc->shadow_opa = LV_OPA_TRANSP;
        return;
    }

    draw_dsc->radius = lv_obj_get_style_radius(obj, part);
    draw_dsc->blend_mode = lv_obj_get_style_blend_mode(obj, part);

    // The preset works as a switch, not as a value: LV_OPA_TRANSP survives, while any other preset
    // is replaced by the style's opacity.
    if (draw_dsc->bg_opa != LV_OPA_TRANSP) {
        draw_dsc->bg_opa = lv_obj_get_style_bg_opa(obj, part);
        if (draw_dsc->bg_opa > LV_OPA_MIN) {
            draw_dsc->bg_color = lv_obj_get_style_bg_color(obj, part);
            lv_grad_dir_t grad_dir = lv_obj_get_style_bg_grad_dir(obj, part);
            // Without a gradient the direction is not written, so the one set by the caller's
            // initialisation stays in force.
            if (grad_dir != LV_GRAD_DIR_NONE) {
                draw_dsc->bg_grad_dir = grad_dir;
                draw_dsc->bg_grad_color = lv_obj_get_style_bg_grad_color(obj, part);
                draw_dsc->bg_main_color_stop = (uint8_t)lv_obj_get_style_bg_main_stop(obj, part);
                draw_dsc->bg_grad_color_stop = (uint8_t)lv_obj_get_style_bg_grad_stop(obj, part);
            }
        }
    }

    draw_dsc->border_width = lv_obj_get_style_border_width(obj, part);
    // The width is stored even when it is 0, and border_opa then keeps its preset; a reader must
    // check the width as well as the opacity.
    if (draw_dsc->border_width) {
        if (draw_dsc->border_opa != LV_OPA_TRANSP) {
            draw_dsc->border_opa = lv_obj_get_style_border_opa(obj, part);
            if (draw_dsc->border_opa > LV_OPA_MIN) {
                draw_dsc->border_side = lv_obj_get_style_border_side(obj, part);
                draw_dsc->border_color = lv_obj_get_style_border_color(obj, part);
            }
        }
    }

    draw_dsc->outline_width = lv_obj_get_style_outline_width(obj, part);
    if (draw_dsc->outline_width) {
        if (draw_dsc->outline_opa != LV_OPA_TRANSP) {
            draw_dsc->outline_opa = lv_obj_get_style_outline_opa(obj, part);
            if (draw_dsc->outline_opa > LV_OPA_MIN) {
                draw_dsc->outline_pad = lv_obj_get_style_outline_pad(obj, part);
                draw_dsc->outline_color = lv_obj_get_style_outline_color(obj, part);
            }
        }
    }

    if (draw_dsc->bg_img_opa != LV_OPA_TRANSP) {
        draw_dsc->bg_img_src = lv_obj_get_style_bg_img_src(obj, part);
        // With no source the preset opacity remains, so it is the null bg_img_src that tells there
        // is no image.
        if (draw_dsc->bg_img_src) {
            draw_dsc->bg_img_opa = lv_obj_get_style_bg_img_opa(obj, part);
            if (draw_dsc->bg_img_opa > LV_OPA_MIN) {
                // A symbol is a glyph rather than a picture, so it takes its font and colour from
                // the text styles; recolour opacity, tiling and offsets are filled for the other
                // source types.
                if (lv_img_src_get_type(draw_dsc->bg_img_src) == LV_IMG_SRC_SYMBOL) {
                    draw_dsc->bg_img_symbol_font = lv_obj_get_style_text_font(obj, part);
                    draw_dsc->bg_img_recolor = lv_obj_get_style_text_color(obj, part);
                } else {
                    draw_dsc->bg_img_recolor = lv_obj_get_style_bg_img_recolor(obj, part);
                    draw_dsc->bg_img_recolor_opa = lv_obj_get_style_bg_img_recolor_opa(obj, part);
                    draw_dsc->bg_img_tiled = lv_obj_get_style_bg_img_tiled(obj, part);
                    /* The object's place in its parent, for the placement relative to the parent. */
                    draw_dsc->bg_img_ofs_x = lv_obj_get_x(obj);
                    draw_dsc->bg_img_ofs_y = lv_obj_get_y(obj);
                }
            }
        }
    }

    draw_dsc->shadow_width = lv_obj_get_style_shadow_width(obj, part);
    if (draw_dsc->shadow_width) {
        // The shadow's preset is compared with LV_OPA_MIN, so a very low preset keeps the shadow
        // out just as LV_OPA_TRANSP does.
        if (draw_dsc->shadow_opa > LV_OPA_MIN) {
            draw_dsc->shadow_opa = lv_obj_get_style_shadow_opa(obj, part);
            if (draw_dsc->shadow_opa > LV_OPA_MIN) {
                draw_dsc->shadow_ofs_x = lv_obj_get_style_shadow_ofs_x(obj, part);
                draw_dsc->shadow_ofs_y = lv_obj_get_style_shadow_ofs_y(obj, part);
                draw_dsc->shadow_spread = lv_obj_get_style_shadow_spread(obj, part);
                draw_dsc->shadow_color = lv_obj_get_style_shadow_color(obj, part);
            }
        }
    }

    // The part's opacity is applied last, so the tests above see the unscaled style values. Groups
    // switched off stay off, since 0 times anything is 0; a background of 200 in a part of 128
    // ends up at 100.
    if (opa < LV_OPA_MAX) {
        draw_dsc->bg_opa = opa_scale(draw_dsc->bg_opa, opa);
        draw_dsc->bg_img_opa = opa_scale(draw_dsc->bg_img_opa, opa);
        draw_dsc->border_opa = opa_scale(draw_dsc->border_opa, opa);
        draw_dsc->shadow_opa = opa_scale(draw_dsc->shadow_opa, opa);
        draw_dsc->outline_opa = opa_scale(draw_dsc->outline_opa, opa);
    }
}

void lv_obj_init_draw_label_dsc(struct _lv_obj_t *obj, uint32_t part, lv_draw_label_dsc_t *draw_dsc)
{
    draw_dsc->opa = lv_obj_get_style_text_opa(obj, part);
    // When the text is invisible the other fields keep the caller's values, so opa must be checked
    // before they are used.
    if (!part_opa_visible(obj, part, &draw_dsc->opa))
        return;
    draw_dsc->color = lv_obj_get_style_text_color(obj, part);
    draw_dsc->letter_space = lv_obj_get_style_text_letter_space(obj, part);
    draw_dsc->line_space = lv_obj_get_style_text_line_space(obj, part);
    draw_dsc->decor = lv_obj_get_style_text_decor(obj, part);
    draw_dsc->blend_mode = lv_obj_get_style_blend_mode(obj, part);
    draw_dsc->font = lv_obj_get_style_text_font(obj, part);
    draw_dsc->align = lv_obj_get_style_text_align(obj, part);
}

void lv_obj_init_draw_img_dsc(struct _lv_obj_t *obj, uint32_t part, lv_draw_img_dsc_t *draw_dsc)
{
    draw_dsc->opa = lv_obj_get_style_img_opa(obj, part);
    if (!part_opa_visible(obj, part, &draw_dsc->opa))
        return;
    // Rotation and zoom are reset here rather than read from styles; a caller that wants them sets
    // them after this call.
    draw_dsc->angle = 0;
    draw_dsc->zoom = LV_IMG_ZOOM_NONE;
    // The pivot is relative to the object's top left corner: an object 100 wide and 41 high gets
    // (50, 20).
    draw_dsc->pivot.x = (lv_coord_t)(lv_area_get_width(&obj->coords) / 2);
    draw_dsc->pivot.y = (lv_coord_t)(lv_area_get_height(&obj->coords) / 2);
    draw_dsc->recolor_opa = lv_obj_get_style_img_recolor_opa(obj, part);
    // The colour has no effect at recolour opacity 0, so its lookup is saved and the old value
    // stays.
    if (draw_dsc->recolor_opa > 0)
        draw_dsc->recolor = lv_obj_get_style_img_recolor(obj, part);
    draw_dsc->blend_mode = lv_obj_get_style_blend_mode(obj, part);
}

void lv_obj_init_draw_line_dsc(struct _lv_obj_t *obj, uint32_t part, lv_draw_line_dsc_t *draw_dsc)
{
    draw_dsc->width = lv_obj_get_style_line_width(obj, part);
    // This return comes before opa is written, so a line of width 0 is recognised by its width and
    // not by its opacity.
    if (draw_dsc->width == 0)
        return;
    draw_dsc->opa = lv_obj_get_style_line_opa(obj, part);
    if (!part_opa_visible(obj, part, &draw_dsc->opa))
        return;
    draw_dsc->color = lv_obj_get_style_line_color(obj, part);
    draw_dsc->dash_width = lv_obj_get_style_line_dash_width(obj, part);
    // The gap means something only for a dashed line; with dash_width 0 it keeps its previous
    // value.
    if (draw_dsc->dash_width)
        draw_dsc->dash_gap = lv_obj_get_style_line_dash_gap(obj, part);
    draw_dsc->round_start = lv_obj_get_style_line_rounded(obj, part) ? 1 : 0;
    // One style governs both ends; a caller that needs them to differ changes one afterwards.
    draw_dsc->round_end = draw_dsc->round_start;
    draw_dsc->blend_mode = lv_obj_get_style_blend_mode(obj, part);
}

void lv_obj_init_draw_arc_dsc(struct _lv_obj_t *obj, uint32_t part, lv_draw_arc_dsc_t *draw_dsc)
{
    draw_dsc->width = lv_obj_get_style_arc_width(obj, part);
    // As for lines, width 0 leaves opa as the caller had it.
    if (draw_dsc->width == 0)
        return;
    draw_dsc->opa = lv_obj_get_style_arc_opa(obj, part);
    if (!part_opa_visible(obj, part, &draw_dsc->opa))
        return;
    draw_dsc->color = lv_obj_get_style_arc_color(obj, part);
    draw_dsc->img_src = lv_obj_get_style_arc_img_src(obj, part);
    draw_dsc->rounded = lv_obj_get_style_arc_rounded(obj, part) ? 1 : 0;
    draw_dsc->blend_mode = lv_obj_get_style_blend_mode(obj, part);
}

// Returns one margin that serves all four sides, so it takes the largest reach in any direction.
// Shadow and outline overlap, hence the maximum of the two, while the transform is added on top.
lv_coord_t lv_obj_calculate_ext_draw_size(struct _lv_obj_t *obj, uint32_t part)
{
    lv_coord_t s = 0;
    lv_coord_t sh_width = lv_obj_get_style_shadow_width(obj, part);
    if (sh_width) {
        lv_opa_t sh_opa = lv_obj_get_style_shadow_opa(obj, part);
        if (sh_opa > LV_OPA_MIN) {
            // Half the blur width lies outside the edge, plus one pixel for rounding. Width 20,
            // spread 3 and offsets 4 and -6 give 11 + 3 + 6 = 20.
            sh_width = (lv_coord_t)(sh_width / 2 + 1);
            sh_width = (lv_coord_t)(sh_width + lv_obj_get_style_shadow_spread(obj, part));
            lv_coord_t ofs_x = lv_obj_get_style_shadow_ofs_x(obj, part);
            lv_coord_t ofs_y = lv_obj_get_style_shadow_ofs_y(obj, part);
            sh_width = (lv_coord_t)(sh_width + LV_MAX(LV_ABS(ofs_x), LV_ABS(ofs_y)));
            // Starting from s = 0, the maximum also discards a negative reach caused by a negative
            // spread.
            s = LV_MAX(s, sh_width);
        }
    }
    lv_coord_t outline_width = lv_obj_get_style_outline_width(obj, part);
    if (outline_width) {
        lv_opa_t outline_opa = lv_obj_get_style_outline_opa(obj, part);
        if (outline_opa > LV_OPA_MIN) {
            lv_coord_t pad = lv_obj_get_style_outline_pad(obj, part);
            s = LV_MAX(s, (lv_coord_t)(pad + outline_width));
        }
    }
    lv_coord_t w = lv_obj_get_style_transform_width(obj, part);
    lv_coord_t h = lv_obj_get_style_transform_height(obj, part);
    lv_coord_t wh = LV_MAX(w, h);
    // Only growth counts: a transform of 4 by -2 adds 4, and one that shrinks both ways leaves the
    // margin alone.
    if (wh > 0)
        s = (lv_coord_t)(s + wh);
    return s;
}

void lv_obj_draw_dsc_init(lv_obj_draw_part_dsc_t *dsc, const lv_area_t *clip_area)
{
    // Call this before filling any other field, as it wipes them all. The clip area is kept as a
    // pointer, so it must live as long as the descriptor is in use.
    lv_memset_00(dsc, sizeof(lv_obj_draw_part_dsc_t));
    dsc->clip_area = clip_area;
}

bool lv_obj_draw_part_check_type(lv_obj_draw_part_dsc_t *dsc, const struct _lv_obj_class_t *class_p, uint32_t type)
{
    // Type numbers belong to the class that sends the event, so the class has to match even when
    // any type is accepted.
    if (dsc->class_p == class_p && (type == 0xFFFFFFFF || dsc->type == type))
        return true;
    return false;
}
