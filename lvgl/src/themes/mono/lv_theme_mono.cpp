/**
 * @file lv_theme_mono.cpp
 * The monochrome theme.
 */
#include "lv_theme_mono.h"

#include "../../core/lv_disp.h"
#include "../../core/lv_obj.h"
#include "../../widgets/lv_btn.h"
#include "../../widgets/lv_btnmatrix.h"
#include "../../widgets/lv_keyboard.h"
#include "../../widgets/lv_textarea.h"

namespace {

// Builds five shared styles from just two colours and adds them to objects by class.
// lv_theme_mono_init stores the mode, fills the one theme object, runs style_init and then sets
// inited; theme_apply does nothing until that is done. State is shown by a thicker border or by
// swapped colours, since no shades are available.
struct mono_styles_t {
    lv_style_t scr;
    lv_style_t card;
    lv_style_t pr;
    lv_style_t inv;
    lv_style_t ta_cursor;
};

lv_theme_t theme;
mono_styles_t styles;
bool inited = false;
bool dark = false;

// fg and bg swap with dark, so both must be called after the mode is stored.
lv_color_t fg()
{
    return dark ? lv_color_white() : lv_color_black();
}
lv_color_t bg()
{
    return dark ? lv_color_black() : lv_color_white();
}

// Resetting frees the properties of an earlier build; the first build has none to free.
void style_init_reset(lv_style_t *s)
{
    if (inited)
        lv_style_reset(s);
    else
        lv_style_init(s);
}

void style_init(const lv_font_t *font)
{
    style_init_reset(&styles.scr);
    lv_style_set_bg_opa(&styles.scr, LV_OPA_COVER);
    lv_style_set_bg_color(&styles.scr, bg());
    lv_style_set_text_color(&styles.scr, fg());
    lv_style_set_text_font(&styles.scr, font);

    style_init_reset(&styles.card);
    lv_style_set_bg_opa(&styles.card, LV_OPA_COVER);
    lv_style_set_bg_color(&styles.card, bg());
    lv_style_set_border_color(&styles.card, fg());
    lv_style_set_border_width(&styles.card, 1);
    lv_style_set_text_color(&styles.card, fg());
    lv_style_set_pad_all(&styles.card, 4);

    // Sets the width alone: a pressed card goes from a 1 to a 2 pixel border and keeps its colour.
    style_init_reset(&styles.pr);
    lv_style_set_border_width(&styles.pr, 2);

    style_init_reset(&styles.inv);
    lv_style_set_bg_opa(&styles.inv, LV_OPA_COVER);
    lv_style_set_bg_color(&styles.inv, fg());
    lv_style_set_text_color(&styles.inv, bg());

    style_init_reset(&styles.ta_cursor);
    lv_style_set_border_side(&styles.ta_cursor, LV_BORDER_SIDE_LEFT);
    lv_style_set_border_color(&styles.ta_cursor, fg());
    lv_style_set_border_width(&styles.ta_cursor, 1);
    lv_style_set_anim_time(&styles.ta_cursor, 500);
}

void theme_apply(lv_theme_t *, lv_obj_t *obj)
{
    if (!inited)
        return;
    // Screens leave here, or they would also match lv_obj_class below and get a border.
    if (lv_obj_get_parent(obj) == NULL) {
        lv_obj_add_style(obj, &styles.scr, 0);
        return;
    }
    if (lv_obj_check_type(obj, &lv_obj_class) || lv_obj_check_type(obj, &lv_btn_class)) {
        lv_obj_add_style(obj, &styles.card, 0);
        lv_obj_add_style(obj, &styles.pr, LV_STATE_PRESSED);
        lv_obj_add_style(obj, &styles.inv, LV_STATE_CHECKED);
    } else if (lv_obj_check_type(obj, &lv_btnmatrix_class) || lv_obj_check_type(obj, &lv_keyboard_class)) {
        lv_obj_add_style(obj, &styles.card, 0);
        // The same box is used for the container and for each button in it; pressed and checked
        // looks then go to the items only.
        lv_obj_add_style(obj, &styles.card, LV_PART_ITEMS);
        lv_obj_add_style(obj, &styles.pr, LV_PART_ITEMS | LV_STATE_PRESSED);
        lv_obj_add_style(obj, &styles.inv, LV_PART_ITEMS | LV_STATE_CHECKED);
    } else if (lv_obj_check_type(obj, &lv_textarea_class)) {
        lv_obj_add_style(obj, &styles.card, 0);
        lv_obj_add_style(obj, &styles.ta_cursor, LV_PART_CURSOR | LV_STATE_FOCUSED);
    }
}

} // namespace

lv_theme_t *lv_theme_mono_init(lv_disp_t *disp, bool dark_bg, const lv_font_t *font)
{
    if (disp == NULL)
        disp = lv_disp_get_default();
    dark = dark_bg;
    if (font == NULL)
        font = LV_FONT_DEFAULT;
    theme.apply_cb = theme_apply;
    theme.parent = NULL;
    theme.user_data = NULL;
    theme.disp = disp;
    // fg reads dark, so this has to follow the assignment above. Both theme colours are the same
    // in this theme.
    theme.color_primary = fg();
    theme.color_secondary = fg();
    theme.font_small = font;
    theme.font_normal = font;
    theme.font_large = font;
    theme.flags = dark_bg ? 1 : 0;
    style_init(font);
    // Set after style_init, which uses the old value to choose between initialising and resetting.
    inited = true;
    // The styles were rewritten in place, so existing objects have to be told to refresh.
    if (disp)
        lv_obj_report_style_change(NULL);
    return &theme;
}

lv_theme_t *lv_theme_mono_get(void)
{
    return inited ? &theme : NULL;
}

bool lv_theme_mono_is_inited(void)
{
    return inited;
}
