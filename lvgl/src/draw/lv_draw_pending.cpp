// Interim draw layer so that modules can be built before the real renderer lands.
#include "lv_draw.h"
#include "../core/lv_obj_draw.h"
#include "../font/lv_font.h"
#include "../misc/lv_txt.h"
#include "../misc/lv_mem.h"

// Satisfies the drawing, mask, font, text and image interfaces without producing a pixel. Draw and
// blend calls have empty bodies, mask queries report an empty stack, and image allocation, cache
// and decoder calls report failure through their normal return values. Fonts still give fixed
// metrics through their callbacks, and the descriptor initialisers still write the caller's
// struct, so its fields are defined when read. The one byte below is the bitmap behind every glyph
// of the three fonts.
static const uint8_t empty_bitmap[1] = {0};

// Succeeds for any letter, so no character is treated as missing. The font and both letters are
// ignored, which rules out kerning.
static bool pending_glyph_dsc(const lv_font_t *, lv_font_glyph_dsc_t *dsc, uint32_t, uint32_t)
{
    // The advance is 8 whatever the font size, while the 0 by 0 box tells a renderer that there
    // are no bitmap pixels to read.
    dsc->adv_w = 8;
    dsc->box_w = 0;
    dsc->box_h = 0;
    dsc->ofs_x = 0;
    dsc->ofs_y = 0;
    dsc->bpp = 4;
    return true;
}

// Returns a valid pointer rather than null; with the empty box from pending_glyph_dsc no byte of
// it needs to be read.
static const uint8_t *pending_glyph_bitmap(const lv_font_t *, uint32_t)
{
    return empty_bitmap;
}

// The three fonts share both callbacks and differ only in their numeric metrics, so layout by line
// height still varies with the font chosen.
const lv_font_t lv_font_montserrat_12 = {pending_glyph_dsc, pending_glyph_bitmap, 15, 3, 0, -1, 1, NULL, NULL};
const lv_font_t lv_font_montserrat_14 = {pending_glyph_dsc, pending_glyph_bitmap, 16, 3, 0, -1, 1, NULL, NULL};
const lv_font_t lv_font_montserrat_16 = {pending_glyph_dsc, pending_glyph_bitmap, 18, 4, 0, -2, 1, NULL, NULL};

// Dispatches through the font's own callback, so font_p must be non-null and have that callback
// set.
const uint8_t *lv_font_get_glyph_bitmap(const lv_font_t *font_p, uint32_t letter)
{
    return font_p->get_glyph_bitmap(font_p, letter);
}

bool lv_font_get_glyph_dsc(const lv_font_t *font_p, lv_font_glyph_dsc_t *dsc_out, uint32_t letter, uint32_t letter_next)
{
    return font_p->get_glyph_dsc(font_p, dsc_out, letter, letter_next);
}

// Asks for the whole glyph descriptor and keeps only the advance. The callback's result is not
// checked, so it must fill adv_w; pending_glyph_dsc does, giving 8.
uint16_t lv_font_get_glyph_width(const lv_font_t *font, uint32_t letter, uint32_t letter_next)
{
    lv_font_glyph_dsc_t g;
    lv_font_get_glyph_dsc(font, &g, letter, letter_next);
    return g.adv_w;
}

// Reports one line's height whatever the text holds, newlines included, and a width of 0. A null
// font gives a height of 0.
void lv_txt_get_size(lv_point_t *size_res, const char *, const lv_font_t *font, lv_coord_t, lv_coord_t, lv_coord_t,
                     lv_text_flag_t)
{
    size_res->x = 0;
    size_res->y = font ? font->line_height : 0;
}

// Counts the bytes before the first newline or the terminator, so "ab\ncd" gives 2. Font and
// maximum width are ignored, so long lines are not wrapped; null text gives 0.
uint32_t _lv_txt_get_next_line(const char *txt, const lv_font_t *, lv_coord_t, lv_coord_t, lv_text_flag_t)
{
    uint32_t i = 0;
    while (txt && txt[i] != '\0' && txt[i] != '\n')
        i++;
    return i;
}

lv_coord_t lv_txt_get_width(const char *, uint32_t, const lv_font_t *, lv_coord_t, lv_text_flag_t)
{
    return 0;
}

bool _lv_txt_is_cmd(lv_text_cmd_state_t *, uint32_t)
{
    return false;
}

void lv_draw_init(void) {}

// Clears everything, so opacities and widths are 0 and the colours have all bits zero.
void lv_draw_rect_dsc_init(lv_draw_rect_dsc_t *dsc)
{
    lv_memset_00(dsc, sizeof(*dsc));
}

void lv_draw_rect(const lv_area_t *, const lv_area_t *, const lv_draw_rect_dsc_t *) {}

void lv_draw_label_dsc_init(lv_draw_label_dsc_t *dsc)
{
    lv_memset_00(dsc, sizeof(*dsc));
    // The font is the one field that must not stay null after the clear.
    dsc->font = LV_FONT_DEFAULT;
}

void lv_draw_label(const lv_area_t *, const lv_area_t *, const lv_draw_label_dsc_t *, const char *,
                   lv_draw_label_hint_t *)
{
}

void lv_draw_letter(const lv_point_t *, const lv_area_t *, const lv_font_t *, uint32_t, lv_color_t, lv_opa_t,
                    lv_blend_mode_t)
{
}

void lv_draw_img_dsc_init(lv_draw_img_dsc_t *dsc)
{
    lv_memset_00(dsc, sizeof(*dsc));
    // Zero is not neutral for these two fields: LV_IMG_ZOOM_NONE means original size and
    // LV_OPA_COVER means opaque.
    dsc->zoom = LV_IMG_ZOOM_NONE;
    dsc->opa = LV_OPA_COVER;
}

void lv_draw_img(const lv_area_t *, const lv_area_t *, const void *, const lv_draw_img_dsc_t *) {}

// Classifies a source by its first byte alone: printable ASCII is a file path, 0x80 and above is
// the start of a UTF-8 symbol, and anything else is an image descriptor in memory. An image
// descriptor must therefore not begin with a byte of 0x20 or more.
lv_img_src_t lv_img_src_get_type(const void *src)
{
    if (src == NULL)
        return LV_IMG_SRC_UNKNOWN;
    const uint8_t *u8 = (const uint8_t *)src;
    if (u8[0] >= 0x20 && u8[0] <= 0x7F)
        return LV_IMG_SRC_FILE;
    if (u8[0] >= 0x80)
        return LV_IMG_SRC_SYMBOL;
    return LV_IMG_SRC_VARIABLE;
}

uint8_t lv_img_cf_get_px_size(lv_img_cf_t)
{
    return 0;
}

bool lv_img_cf_is_chroma_keyed(lv_img_cf_t)
{
    return false;
}

bool lv_img_cf_has_alpha(lv_img_cf_t)
{
    return false;
}

void lv_draw_line_dsc_init(lv_draw_line_dsc_t *dsc)
{
    lv_memset_00(dsc, sizeof(*dsc));
}

void lv_draw_line(const lv_point_t *, const lv_point_t *, const lv_area_t *, const lv_draw_line_dsc_t *) {}

void lv_draw_arc_dsc_init(lv_draw_arc_dsc_t *dsc)
{
    lv_memset_00(dsc, sizeof(*dsc));
}

void lv_draw_arc(lv_coord_t, lv_coord_t, uint16_t, uint16_t, uint16_t, const lv_area_t *, const lv_draw_arc_dsc_t *) {}

// Returns the square around the full circle; the angles, width and rounding are ignored. Centre
// (50, 50) with radius 10 gives 40 to 60 on both axes, 21 pixels with both ends included.
void lv_draw_arc_get_area(lv_coord_t x, lv_coord_t y, uint16_t radius, uint16_t, uint16_t, lv_coord_t, bool,
                          lv_area_t *area)
{
    lv_area_set(area, (lv_coord_t)(x - radius), (lv_coord_t)(y - radius), (lv_coord_t)(x + radius),
                (lv_coord_t)(y + radius));
}

// Gives the same id as a full stack. Nothing is kept, so param need not outlive the call.
int16_t lv_draw_mask_add(void *, void *)
{
    return LV_MASK_ID_INV;
}

lv_draw_mask_res_t lv_draw_mask_apply(lv_opa_t *, lv_coord_t, lv_coord_t, lv_coord_t)
{
    // Full cover tells the caller that the line is untouched, which matches the opacity buffer
    // being left unwritten.
    return LV_DRAW_MASK_RES_FULL_COVER;
}

lv_draw_mask_res_t lv_draw_mask_apply_ids(lv_opa_t *, lv_coord_t, lv_coord_t, lv_coord_t, const int16_t *, int16_t)
{
    return LV_DRAW_MASK_RES_FULL_COVER;
}

void *lv_draw_mask_remove_id(int16_t)
{
    return NULL;
}

void *lv_draw_mask_remove_custom(void *)
{
    return NULL;
}

void lv_draw_mask_free_param(void *) {}

void _lv_draw_mask_cleanup(void) {}

uint8_t lv_draw_mask_get_cnt(void)
{
    return 0;
}

// Answers false for null as well, in line with the count of 0.
bool lv_draw_mask_is_any(const lv_area_t *)
{
    return false;
}

// This and the other mask initialisers clear the whole parameter and discard the geometry. The
// callback in its common part is therefore null and must not be called.
void lv_draw_mask_line_points_init(lv_draw_mask_line_param_t *param, lv_coord_t, lv_coord_t, lv_coord_t, lv_coord_t,
                                   lv_draw_mask_line_side_t)
{
    lv_memset_00(param, sizeof(*param));
}

void lv_draw_mask_line_angle_init(lv_draw_mask_line_param_t *param, lv_coord_t, lv_coord_t, int16_t,
                                  lv_draw_mask_line_side_t)
{
    lv_memset_00(param, sizeof(*param));
}

void lv_draw_mask_angle_init(lv_draw_mask_angle_param_t *param, lv_coord_t, lv_coord_t, lv_coord_t, lv_coord_t)
{
    lv_memset_00(param, sizeof(*param));
}

void lv_draw_mask_radius_init(lv_draw_mask_radius_param_t *param, const lv_area_t *, lv_coord_t, bool)
{
    lv_memset_00(param, sizeof(*param));
}

void lv_draw_mask_fade_init(lv_draw_mask_fade_param_t *param, const lv_area_t *, lv_opa_t, lv_coord_t, lv_opa_t,
                            lv_coord_t)
{
    lv_memset_00(param, sizeof(*param));
}

void lv_draw_mask_map_init(lv_draw_mask_map_param_t *param, const lv_area_t *, const lv_opa_t *)
{
    lv_memset_00(param, sizeof(*param));
}

void lv_draw_mask_polygon_init(lv_draw_mask_polygon_param_t *param, const lv_point_t *, uint16_t)
{
    lv_memset_00(param, sizeof(*param));
}

void lv_draw_blend_fill(const lv_area_t *, const lv_area_t *, lv_color_t, lv_opa_t *, lv_draw_mask_res_t, lv_opa_t,
                        lv_blend_mode_t)
{
}

void lv_draw_blend_map(const lv_area_t *, const lv_area_t *, const lv_color_t *, lv_opa_t *, lv_draw_mask_res_t,
                       lv_opa_t, lv_blend_mode_t)
{
}

// Null is also what an allocation failure looks like, so callers need their usual null check.
lv_img_dsc_t *lv_img_buf_alloc(lv_coord_t, lv_coord_t, lv_img_cf_t)
{
    return NULL;
}

// Hands back the caller's fallback colour, as if the pixel could not be read.
lv_color_t lv_img_buf_get_px_color(lv_img_dsc_t *, lv_coord_t, lv_coord_t, lv_color_t color)
{
    return color;
}

lv_opa_t lv_img_buf_get_px_alpha(lv_img_dsc_t *, lv_coord_t, lv_coord_t)
{
    return LV_OPA_COVER;
}

void lv_img_buf_set_px_color(lv_img_dsc_t *, lv_coord_t, lv_coord_t, lv_color_t) {}

void lv_img_buf_set_px_alpha(lv_img_dsc_t *, lv_coord_t, lv_coord_t, lv_opa_t) {}

void lv_img_buf_set_palette(lv_img_dsc_t *, uint8_t, lv_color_t) {}

void lv_img_buf_free(lv_img_dsc_t *) {}

uint32_t lv_img_buf_get_img_size(lv_coord_t, lv_coord_t, lv_img_cf_t)
{
    return 0;
}

// Ignores angle, zoom and pivot and returns the untransformed area: 40 by 30 gives (0, 0) to (39,
// 29), both ends included.
void _lv_img_buf_get_transformed_area(lv_area_t *res, lv_coord_t w, lv_coord_t h, int16_t, uint16_t, const lv_point_t *)
{
    lv_area_set(res, 0, 0, (lv_coord_t)(w - 1), (lv_coord_t)(h - 1));
}

void _lv_img_decoder_init(void) {}

// The header is not written, so its contents mean nothing after this result.
lv_res_t lv_img_decoder_get_info(const void *, lv_img_header_t *)
{
    return LV_RES_INV;
}

lv_res_t lv_img_decoder_open(lv_img_decoder_dsc_t *, const void *, lv_color_t, int32_t)
{
    return LV_RES_INV;
}

lv_res_t lv_img_decoder_read_line(lv_img_decoder_dsc_t *, lv_coord_t, lv_coord_t, lv_coord_t, uint8_t *)
{
    return LV_RES_INV;
}

void lv_img_decoder_close(lv_img_decoder_dsc_t *) {}

lv_img_decoder_t *lv_img_decoder_create(void)
{
    return NULL;
}

void lv_img_decoder_delete(lv_img_decoder_t *) {}

// The callbacks are only stored in the decoder. The info, open and read calls here return
// LV_RES_INV without consulting them.
void lv_img_decoder_set_info_cb(lv_img_decoder_t *decoder, lv_img_decoder_info_f_t info_cb)
{
    decoder->info_cb = info_cb;
}

void lv_img_decoder_set_open_cb(lv_img_decoder_t *decoder, lv_img_decoder_open_f_t open_cb)
{
    decoder->open_cb = open_cb;
}

void lv_img_decoder_set_read_line_cb(lv_img_decoder_t *decoder, lv_img_decoder_read_line_f_t read_line_cb)
{
    decoder->read_line_cb = read_line_cb;
}

void lv_img_decoder_set_close_cb(lv_img_decoder_t *decoder, lv_img_decoder_close_f_t close_cb)
{
    decoder->close_cb = close_cb;
}

lv_res_t lv_img_decoder_built_in_info(lv_img_decoder_t *, const void *, lv_img_header_t *)
{
    return LV_RES_INV;
}

lv_res_t lv_img_decoder_built_in_open(lv_img_decoder_t *, lv_img_decoder_dsc_t *)
{
    return LV_RES_INV;
}

lv_res_t lv_img_decoder_built_in_read_line(lv_img_decoder_t *, lv_img_decoder_dsc_t *, lv_coord_t, lv_coord_t,
                                           lv_coord_t, uint8_t *)
{
    return LV_RES_INV;
}

void lv_img_decoder_built_in_close(lv_img_decoder_t *, lv_img_decoder_dsc_t *) {}

_lv_img_cache_entry_t *_lv_img_cache_open(const void *, lv_color_t, int32_t)
{
    return NULL;
}

void lv_img_cache_set_size(uint16_t) {}

void lv_img_cache_invalidate_src(const void *) {}

// The count is set along with the null result, so a loop over the entries runs zero times and
// never touches the pointer.
_lv_img_cache_entry_t *_lv_img_cache_get_entries(uint16_t *entry_cnt)
{
    *entry_cnt = 0;
    return NULL;
}

// This and the four initialisers after it ignore the object and its styles and only apply the
// plain defaults. They overwrite the whole descriptor, so callers must set their own fields
// afterwards.
void lv_obj_init_draw_rect_dsc(struct _lv_obj_t *, uint32_t, lv_draw_rect_dsc_t *draw_dsc)
{
    lv_draw_rect_dsc_init(draw_dsc);
}

void lv_obj_init_draw_label_dsc(struct _lv_obj_t *, uint32_t, lv_draw_label_dsc_t *draw_dsc)
{
    lv_draw_label_dsc_init(draw_dsc);
}

void lv_obj_init_draw_img_dsc(struct _lv_obj_t *, uint32_t, lv_draw_img_dsc_t *draw_dsc)
{
    lv_draw_img_dsc_init(draw_dsc);
}

void lv_obj_init_draw_line_dsc(struct _lv_obj_t *, uint32_t, lv_draw_line_dsc_t *draw_dsc)
{
    lv_draw_line_dsc_init(draw_dsc);
}

void lv_obj_init_draw_arc_dsc(struct _lv_obj_t *, uint32_t, lv_draw_arc_dsc_t *draw_dsc)
{
    lv_draw_arc_dsc_init(draw_dsc);
}

lv_coord_t lv_obj_calculate_ext_draw_size(struct _lv_obj_t *, uint32_t)
{
    return 0;
}

// Only the pointer to the clip area is kept, so the area must stay alive as long as the descriptor
// is used.
void lv_obj_draw_dsc_init(lv_obj_draw_part_dsc_t *dsc, const lv_area_t *clip_area)
{
    lv_memset_00(dsc, sizeof(*dsc));
    dsc->clip_area = clip_area;
}

// Classes are compared by pointer, so a base class does not match its derived class. The type
// 0xFFFFFFFF is a wildcard that accepts any part type of that class.
bool lv_obj_draw_part_check_type(lv_obj_draw_part_dsc_t *dsc, const struct _lv_obj_class_t *class_p, uint32_t type)
{
    return dsc->class_p == class_p && (type == 0xFFFFFFFF || dsc->type == type);
}
