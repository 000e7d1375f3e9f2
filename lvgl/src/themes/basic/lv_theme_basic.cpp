/**
 * @file lv_theme_basic.cpp
 * The basic theme.
 */
#include "lv_theme_basic.h"

#include "../../core/lv_disp.h"
#include "../../core/lv_obj.h"
#include "../../widgets/lv_btn.h"
#include "../../widgets/lv_btnmatrix.h"
#include "../../widgets/lv_keyboard.h"
#include "../../widgets/lv_textarea.h"

namespace {

// Gives screens and a few widget types a shared set of mostly grey styles. lv_theme_basic_init
// fills the single theme object, builds the styles and returns the theme; theme_apply then runs
// through apply_cb and attaches styles to an object by its class and part. Objects keep pointers
// to these styles, so they have static storage and are rebuilt in place. A second init also
// replaces the display, since one theme object serves all callers.
struct basic_styles_t {
    lv_style_t scr;
    lv_style_t transp;
    lv_style_t white;
    lv_style_t light;
    lv_style_t dark;
    lv_style_t dim;
    lv_style_t scrollbar;
    lv_style_t ta_cursor;
};

lv_theme_t theme;
basic_styles_t styles;
bool inited = false;

// A later init must release the properties from the earlier one, while a first init needs the
// style set up from scratch. The choice depends on inited still being false during the first
// style_init.
void style_init_reset(lv_style_t *s)
{
    if (inited)
        lv_style_reset(s);
    else
        lv_style_init(s);
}

// theme.disp must be set before this runs, because the scrollbar width is scaled by the DPI of
// that display.
void style_init()
{
    style_init_reset(&styles.scrollbar);
    lv_style_set_bg_opa(&styles.scrollbar, LV_OPA_COVER);
    lv_style_set_bg_color(&styles.scrollbar, lv_palette_darken(LV_PALETTE_GREY, 2));
    lv_style_set_width(&styles.scrollbar, _LV_DPX_CALC(lv_disp_get_dpi(theme.disp), 6));

    style_init_reset(&styles.scr);
    lv_style_set_bg_opa(&styles.scr, LV_OPA_COVER);
    lv_style_set_bg_color(&styles.scr, lv_palette_lighten(LV_PALETTE_GREY, 4));
    // Text colour is inherited, so children use this one unless a style such as dark sets its own.
    lv_style_set_text_color(&styles.scr, lv_palette_darken(LV_PALETTE_GREY, 4));

    style_init_reset(&styles.transp);
    lv_style_set_bg_opa(&styles.transp, LV_OPA_TRANSP);

    style_init_reset(&styles.white);
    lv_style_set_bg_opa(&styles.white, LV_OPA_COVER);
    lv_style_set_bg_color(&styles.white, lv_color_white());
    lv_style_set_line_width(&styles.white, 1);
    lv_style_set_line_color(&styles.white, lv_color_white());
    lv_style_set_arc_width(&styles.white, 2);
    lv_style_set_arc_color(&styles.white, lv_color_white());

    style_init_reset(&styles.light);
    lv_style_set_bg_opa(&styles.light, LV_OPA_COVER);
    lv_style_set_bg_color(&styles.light, lv_palette_lighten(LV_PALETTE_GREY, 2));
    lv_style_set_line_width(&styles.light, 1);
    lv_style_set_line_color(&styles.light, lv_palette_main(LV_PALETTE_GREY));
    lv_style_set_arc_width(&styles.light, 2);
    lv_style_set_arc_color(&styles.light, lv_palette_main(LV_PALETTE_GREY));

    style_init_reset(&styles.dark);
    lv_style_set_bg_opa(&styles.dark, LV_OPA_COVER);
    lv_style_set_bg_color(&styles.dark, lv_palette_darken(LV_PALETTE_GREY, 2));
    lv_style_set_text_color(&styles.dark, lv_color_white());
    lv_style_set_line_width(&styles.dark, 1);
    lv_style_set_line_color(&styles.dark, lv_palette_darken(LV_PALETTE_GREY, 2));
    lv_style_set_arc_width(&styles.dark, 2);
    lv_style_set_arc_color(&styles.dark, lv_palette_darken(LV_PALETTE_GREY, 2));

    style_init_reset(&styles.dim);
    lv_style_set_bg_opa(&styles.dim, LV_OPA_COVER);
    lv_style_set_bg_color(&styles.dim, lv_palette_main(LV_PALETTE_GREY));
    lv_style_set_line_width(&styles.dim, 1);
    lv_style_set_line_color(&styles.dim, lv_palette_main(LV_PALETTE_GREY));

    // Only a left border over a transparent background, which draws the cursor as a thin bar that
    // leaves the letter under it visible.
    style_init_reset(&styles.ta_cursor);
    lv_style_set_border_side(&styles.ta_cursor, LV_BORDER_SIDE_LEFT);
    lv_style_set_border_color(&styles.ta_cursor, lv_palette_darken(LV_PALETTE_GREY, 4));
    lv_style_set_border_width(&styles.ta_cursor, 2);
    lv_style_set_bg_opa(&styles.ta_cursor, LV_OPA_TRANSP);
    lv_style_set_anim_time(&styles.ta_cursor, 500);
}

void theme_apply(lv_theme_t *, lv_obj_t *obj)
{
    if (!inited)
        return;
    // An object without a parent is a screen. This comes first because a plain screen is also of
    // lv_obj_class and would otherwise get the light style.
    if (lv_obj_get_parent(obj) == NULL) {
        lv_obj_add_style(obj, &styles.scr, 0);
        lv_obj_add_style(obj, &styles.scrollbar, LV_PART_SCROLLBAR);
        return;
    }
    // The check matches the exact class, not its base classes, so the keyboard has to be named
    // beside the button matrix it derives from. Classes not listed get no style here.
    if (lv_obj_check_type(obj, &lv_obj_class)) {
        lv_obj_add_style(obj, &styles.light, 0);
        lv_obj_add_style(obj, &styles.scrollbar, LV_PART_SCROLLBAR);
    } else if (lv_obj_check_type(obj, &lv_btn_class)) {
        lv_obj_add_style(obj, &styles.dark, 0);
    } else if (lv_obj_check_type(obj, &lv_btnmatrix_class) || lv_obj_check_type(obj, &lv_keyboard_class)) {
        lv_obj_add_style(obj, &styles.light, 0);
        lv_obj_add_style(obj, &styles.dark, LV_PART_ITEMS);
        // Overrides the background of dark while an item is checked; dim sets no text colour, so
        // the white text remains.
        lv_obj_add_style(obj, &styles.dim, LV_PART_ITEMS | LV_STATE_CHECKED);
    } else if (lv_obj_check_type(obj, &lv_textarea_class)) {
        lv_obj_add_style(obj, &styles.white, 0);
        lv_obj_add_style(obj, &styles.scrollbar, LV_PART_SCROLLBAR);
        lv_obj_add_style(obj, &styles.ta_cursor, LV_PART_CURSOR | LV_STATE_FOCUSED);
    }
}

} // namespace

lv_theme_t *lv_theme_basic_init(lv_disp_t *disp)
{
    if (disp == NULL)
        disp = lv_disp_get_default();
    theme.apply_cb = theme_apply;
    theme.parent = NULL;
    theme.user_data = NULL;
    theme.disp = disp;
    theme.color_primary = lv_palette_main(LV_PALETTE_BLUE);
    theme.color_secondary = lv_palette_main(LV_PALETTE_RED);
    theme.font_small = LV_FONT_DEFAULT;
    theme.font_normal = LV_FONT_DEFAULT;
    theme.font_large = LV_FONT_DEFAULT;
    theme.flags = 0;
    style_init();
    // Set only after style_init, which reads the old value to choose between init and reset.
    inited = true;
    // Objects that already use these styles must be refreshed after a rebuild; NULL stands for any
    // style.
    if (disp)
        lv_obj_report_style_change(NULL);
    return &theme;
}

lv_theme_t *lv_theme_basic_get(void)
{
    return inited ? &theme : NULL;
}

bool lv_theme_basic_is_inited(void)
{
    return inited;
}
