/**
 * @file lv_theme_default.cpp
 * The default theme: its shared styles and the class-keyed apply callback.
 */
#include "lv_theme_default.h"

#include "../../core/lv_disp.h"
#include "../../core/lv_obj.h"
#include "../../misc/lv_anim.h"
#include "../../widgets/lv_arc.h"
#include "../../widgets/lv_btn.h"
#include "../../widgets/lv_btnmatrix.h"
#include "../../widgets/lv_img.h"
#include "../../widgets/lv_keyboard.h"
#include "../../widgets/lv_label.h"
#include "../../widgets/lv_textarea.h"

namespace {

// Builds one set of shared styles and hangs them on objects by class. lv_theme_default_init
// records the display, colours, mode and size class in file-wide state, style_init turns these
// into style properties, and theme_apply, reached through theme.apply_cb, adds the styles to an
// object. Objects refer to the styles by address, so a second init changes existing objects in
// place and has to report the change. The inited flag tells style_init_reset how to empty a style
// and stops theme_apply from using styles that are not built.
struct theme_styles_t {
    lv_style_t scr;
    lv_style_t scrollbar;
    lv_style_t scrollbar_scrolled;
    lv_style_t card;
    lv_style_t btn;
    lv_style_t bg_color_primary;
    lv_style_t bg_color_primary_muted;
    lv_style_t bg_color_secondary;
    lv_style_t bg_color_secondary_muted;
    lv_style_t bg_color_grey;
    lv_style_t bg_color_white;
    lv_style_t pressed;
    lv_style_t disabled;
    lv_style_t pad_small;
    lv_style_t pad_zero;
    lv_style_t outline_primary;
    lv_style_t outline_secondary;
    lv_style_t transition_delayed;
    lv_style_t transition_normal;
    lv_style_t ta_cursor;
    lv_style_t ta_placeholder;
    lv_style_t arc_indic;
    lv_style_t arc_indic_primary;
    lv_style_t knob;
    lv_style_t grow;
};

// Chosen from the horizontal resolution in lv_theme_default_init; it scales the paddings and the
// corner radius.
enum disp_size_t { DISP_SMALL, DISP_MEDIUM, DISP_LARGE };

// The one theme object. dpx reads theme.disp and style_init reads the two colours, so these fields
// must be filled before the styles are built.
lv_theme_t theme;
theme_styles_t styles;
// Set after the first style_init and cleared by lv_theme_default_deinit. It must still hold its
// old value while style_init runs.
bool inited = false;
bool dark_mode = false;
disp_size_t disp_size = DISP_MEDIUM;

// The styles store the addresses of these filters and transitions, not copies, so they need static
// storage that lasts as long as the styles.
lv_color_filter_dsc_t dark_filter;
lv_color_filter_dsc_t grey_filter;
lv_style_transition_dsc_t trans_delayed;
lv_style_transition_dsc_t trans_normal;

// The properties that are animated on a state change. The list must end with LV_STYLE_PROP_INV,
// and it stays static because the transition descriptors keep a pointer to it.
const lv_style_prop_t trans_props[] = {LV_STYLE_BG_OPA,           LV_STYLE_BG_COLOR,        LV_STYLE_TRANSFORM_WIDTH,
                                       LV_STYLE_TRANSFORM_HEIGHT, LV_STYLE_TRANSLATE_Y,     LV_STYLE_TRANSLATE_X,
                                       LV_STYLE_TRANSFORM_ZOOM,   LV_STYLE_TRANSFORM_ANGLE, LV_STYLE_COLOR_FILTER_OPA,
                                       LV_STYLE_COLOR_FILTER_DSC, LV_STYLE_PROP_INV};

// Scales n from LVGL's 160 DPI reference to the display's density: at 320 DPI dpx(2) gives 4.
// Nonzero results are raised to at least 1, so thin lines don't vanish at low density.
lv_coord_t dpx(lv_coord_t n)
{
    return (lv_coord_t)_LV_DPX_CALC(lv_disp_get_dpi(theme.disp), n);
}

// A 480 pixel wide display is DISP_MEDIUM and gets dpx(20).
lv_coord_t pad_def()
{
    return disp_size == DISP_LARGE ? dpx(24) : disp_size == DISP_MEDIUM ? dpx(20) : dpx(16);
}

lv_coord_t pad_small()
{
    return disp_size == DISP_LARGE ? dpx(14) : disp_size == DISP_MEDIUM ? dpx(12) : dpx(10);
}

// Small and medium displays share one radius; the large class alone gets a bigger one.
lv_coord_t radius_default()
{
    return disp_size == DISP_LARGE ? dpx(12) : dpx(8);
}

// This and the next three helpers read dark_mode when called, so the mode must be set before
// style_init; a later change has no effect until the styles are built again.
lv_color_t color_scr()
{
    return dark_mode ? lv_color_hex(0x15171A) : lv_palette_lighten(LV_PALETTE_GREY, 4);
}
lv_color_t color_text()
{
    return dark_mode ? lv_palette_lighten(LV_PALETTE_GREY, 5) : lv_palette_darken(LV_PALETTE_GREY, 4);
}
lv_color_t color_card()
{
    return dark_mode ? lv_color_hex(0x282b30) : lv_color_white();
}
lv_color_t color_grey()
{
    return dark_mode ? lv_color_hex(0x2f3237) : lv_palette_lighten(LV_PALETTE_GREY, 2);
}

// Called by LVGL while drawing, with the opacity of the style that carries the filter; a higher
// opa gives a darker colour.
lv_color_t dark_color_filter_cb(const lv_color_filter_dsc_t *, lv_color_t c, lv_opa_t opa)
{
    return lv_color_darken(c, opa);
}

// The third argument of lv_color_mix is the weight of the first colour, so at LV_OPA_70 about 70%
// of the result is grey and 30% the original colour. It reads dark_mode at the time of drawing.
lv_color_t grey_filter_cb(const lv_color_filter_dsc_t *, lv_color_t color, lv_opa_t opa)
{
    return lv_color_mix(dark_mode ? lv_palette_darken(LV_PALETTE_GREY, 2) : lv_palette_lighten(LV_PALETTE_GREY, 2),
                        color, opa);
}

// On the first build there is nothing to free, so lv_style_init just clears the memory. On a
// rebuild the style owns a property list, which lv_style_reset frees and lv_style_init would leak.
void style_init_reset(lv_style_t *style)
{
    if (inited)
        lv_style_reset(style);
    else
        lv_style_init(style);
}

// Rebuilds each style from theme, dark_mode and disp_size. Every style is emptied first, so no
// property from an earlier mode or colour survives a rebuild.
void style_init()
{
    lv_coord_t border_width = dpx(2);
    lv_coord_t outline_width = dpx(3);

    // Both run for 80 ms, but this one waits 70 ms first. theme_apply puts it on a button's
    // default state and the undelayed one on the pressed state: pressing shows at once, while the
    // return is held back long enough for a short tap to be seen.
    lv_style_transition_dsc_init(&trans_delayed, trans_props, lv_anim_path_linear, 80, 70, NULL);
    lv_style_transition_dsc_init(&trans_normal, trans_props, lv_anim_path_linear, 80, 0, NULL);

    style_init_reset(&styles.transition_delayed);
    lv_style_set_transition(&styles.transition_delayed, &trans_delayed);
    style_init_reset(&styles.transition_normal);
    lv_style_set_transition(&styles.transition_normal, &trans_normal);

    style_init_reset(&styles.scrollbar);
    lv_style_set_bg_color(&styles.scrollbar,
                          dark_mode ? lv_palette_darken(LV_PALETTE_GREY, 2) : lv_palette_main(LV_PALETTE_GREY));
    lv_style_set_radius(&styles.scrollbar, LV_RADIUS_CIRCLE);
    lv_style_set_pad_right(&styles.scrollbar, dpx(7));
    lv_style_set_pad_bottom(&styles.scrollbar, dpx(7));
    lv_style_set_width(&styles.scrollbar, dpx(5));
    // Translucent at rest; scrollbar_scrolled raises just the opacity while scrolling, and the
    // other properties still come from this style.
    lv_style_set_bg_opa(&styles.scrollbar, LV_OPA_40);
    lv_style_set_transition(&styles.scrollbar, &trans_normal);

    style_init_reset(&styles.scrollbar_scrolled);
    lv_style_set_bg_opa(&styles.scrollbar_scrolled, LV_OPA_COVER);

    style_init_reset(&styles.scr);
    lv_style_set_bg_opa(&styles.scr, LV_OPA_COVER);
    lv_style_set_bg_color(&styles.scr, color_scr());
    lv_style_set_text_color(&styles.scr, color_text());
    lv_style_set_pad_row(&styles.scr, pad_small());
    lv_style_set_pad_column(&styles.scr, pad_small());

    style_init_reset(&styles.card);
    lv_style_set_radius(&styles.card, radius_default());
    lv_style_set_bg_opa(&styles.card, LV_OPA_COVER);
    lv_style_set_bg_color(&styles.card, color_card());
    lv_style_set_border_color(&styles.card, color_grey());
    lv_style_set_border_width(&styles.card, border_width);
    // Draws the border after the children, so a child that reaches the edge does not cover it.
    lv_style_set_border_post(&styles.card, true);
    lv_style_set_text_color(&styles.card, color_text());
    lv_style_set_pad_all(&styles.card, pad_def());
    // lv_style_set_pad_all sets the four sides but not the gaps between children, which need their
    // own calls.
    lv_style_set_pad_row(&styles.card, pad_small());
    lv_style_set_pad_column(&styles.card, pad_small());
    lv_style_set_line_color(&styles.card, lv_palette_main(LV_PALETTE_GREY));
    lv_style_set_line_width(&styles.card, dpx(1));

    // The padding equals the width, so the ring stands off the object by its own thickness: with 3
    // pixels it covers the pixels 3 to 6 beyond the edge.
    style_init_reset(&styles.outline_primary);
    lv_style_set_outline_color(&styles.outline_primary, theme.color_primary);
    lv_style_set_outline_width(&styles.outline_primary, outline_width);
    lv_style_set_outline_pad(&styles.outline_primary, outline_width);
    lv_style_set_outline_opa(&styles.outline_primary, LV_OPA_50);

    style_init_reset(&styles.outline_secondary);
    lv_style_set_outline_color(&styles.outline_secondary, theme.color_secondary);
    lv_style_set_outline_width(&styles.outline_secondary, outline_width);
    lv_style_set_outline_opa(&styles.outline_secondary, LV_OPA_50);

    style_init_reset(&styles.btn);
    lv_style_set_radius(&styles.btn, radius_default());
    lv_style_set_bg_opa(&styles.btn, LV_OPA_COVER);
    lv_style_set_bg_color(&styles.btn, color_grey());
    // The dark mode sets no shadow at all. Since the style was emptied above, switching from light
    // to dark also removes the earlier shadow.
    if (!dark_mode) {
        lv_style_set_shadow_color(&styles.btn, lv_palette_main(LV_PALETTE_GREY));
        lv_style_set_shadow_width(&styles.btn, dpx(3));
        lv_style_set_shadow_opa(&styles.btn, LV_OPA_50);
        lv_style_set_shadow_ofs_y(&styles.btn, dpx(4));
    }
    lv_style_set_text_color(&styles.btn, color_text());
    lv_style_set_pad_hor(&styles.btn, pad_def());
    lv_style_set_pad_ver(&styles.btn, pad_small());
    lv_style_set_pad_column(&styles.btn, dpx(5));
    lv_style_set_pad_row(&styles.btn, dpx(5));

    // The filters are filled in before the pressed and disabled styles take their addresses.
    dark_filter.filter_cb = dark_color_filter_cb;
    dark_filter.user_data = NULL;
    grey_filter.filter_cb = grey_filter_cb;
    grey_filter.user_data = NULL;

    style_init_reset(&styles.pressed);
    lv_style_set_color_filter_dsc(&styles.pressed, &dark_filter);
    // 35 out of 255 darkens a pressed object by about 14%, whatever its own colour is.
    lv_style_set_color_filter_opa(&styles.pressed, 35);

    style_init_reset(&styles.disabled);
    lv_style_set_color_filter_dsc(&styles.disabled, &grey_filter);
    lv_style_set_color_filter_opa(&styles.disabled, LV_OPA_70);

    style_init_reset(&styles.pad_small);
    lv_style_set_pad_all(&styles.pad_small, pad_small());
    lv_style_set_pad_gap(&styles.pad_small, pad_small());

    style_init_reset(&styles.pad_zero);
    lv_style_set_pad_all(&styles.pad_zero, 0);
    lv_style_set_pad_gap(&styles.pad_zero, 0);

    style_init_reset(&styles.bg_color_primary);
    lv_style_set_bg_color(&styles.bg_color_primary, theme.color_primary);
    lv_style_set_text_color(&styles.bg_color_primary, lv_color_white());
    lv_style_set_bg_opa(&styles.bg_color_primary, LV_OPA_COVER);

    // The muted variants use one colour for both a 20% fill and the text, so the text stays
    // stronger than its background.
    style_init_reset(&styles.bg_color_primary_muted);
    lv_style_set_bg_color(&styles.bg_color_primary_muted, theme.color_primary);
    lv_style_set_text_color(&styles.bg_color_primary_muted, theme.color_primary);
    lv_style_set_bg_opa(&styles.bg_color_primary_muted, LV_OPA_20);

    style_init_reset(&styles.bg_color_secondary);
    lv_style_set_bg_color(&styles.bg_color_secondary, theme.color_secondary);
    lv_style_set_text_color(&styles.bg_color_secondary, lv_color_white());
    lv_style_set_bg_opa(&styles.bg_color_secondary, LV_OPA_COVER);

    style_init_reset(&styles.bg_color_secondary_muted);
    lv_style_set_bg_color(&styles.bg_color_secondary_muted, theme.color_secondary);
    lv_style_set_text_color(&styles.bg_color_secondary_muted, theme.color_secondary);
    lv_style_set_bg_opa(&styles.bg_color_secondary_muted, LV_OPA_20);

    style_init_reset(&styles.bg_color_grey);
    lv_style_set_bg_color(&styles.bg_color_grey, color_grey());
    lv_style_set_bg_opa(&styles.bg_color_grey, LV_OPA_COVER);
    lv_style_set_text_color(&styles.bg_color_grey, color_text());

    style_init_reset(&styles.bg_color_white);
    lv_style_set_bg_color(&styles.bg_color_white, color_card());
    lv_style_set_bg_opa(&styles.bg_color_white, LV_OPA_COVER);
    lv_style_set_text_color(&styles.bg_color_white, color_text());

    style_init_reset(&styles.ta_cursor);
    lv_style_set_border_color(&styles.ta_cursor, color_text());
    lv_style_set_border_width(&styles.ta_cursor, dpx(2));
    // The minus sign stands outside dpx because the scaling raises its result to at least 1, so
    // dpx(-1) would come out positive. The negative padding moves the line left of the character
    // it precedes.
    lv_style_set_pad_left(&styles.ta_cursor, (lv_coord_t)-dpx(1));
    lv_style_set_border_side(&styles.ta_cursor, LV_BORDER_SIDE_LEFT);
    lv_style_set_anim_time(&styles.ta_cursor, 400);

    style_init_reset(&styles.ta_placeholder);
    lv_style_set_text_color(&styles.ta_placeholder,
                            dark_mode ? lv_palette_darken(LV_PALETTE_GREY, 2) : lv_palette_lighten(LV_PALETTE_GREY, 1));

    // Carries width and rounding for both the track and the indicator; arc_indic_primary then
    // replaces the colour alone.
    style_init_reset(&styles.arc_indic);
    lv_style_set_arc_color(&styles.arc_indic, color_grey());
    lv_style_set_arc_width(&styles.arc_indic, dpx(15));
    lv_style_set_arc_rounded(&styles.arc_indic, true);

    style_init_reset(&styles.arc_indic_primary);
    lv_style_set_arc_color(&styles.arc_indic_primary, theme.color_primary);

    /* Pressed buttons grow a little. */
    style_init_reset(&styles.grow);
    // LVGL applies the transform size on both sides, so dpx(3) of 3 pixels makes a pressed button
    // 6 pixels wider and 6 taller without moving its neighbours.
    lv_style_set_transform_width(&styles.grow, dpx(3));
    lv_style_set_transform_height(&styles.grow, dpx(3));

    style_init_reset(&styles.knob);
    lv_style_set_bg_color(&styles.knob, theme.color_primary);
    lv_style_set_bg_opa(&styles.knob, LV_OPA_COVER);
    // The padding makes the knob larger than the thickness of the arc it sits on.
    lv_style_set_pad_all(&styles.knob, dpx(6));
    lv_style_set_radius(&styles.knob, LV_RADIUS_CIRCLE);
}

// The second style matches only in the scrolled state and overrides the opacity of the first. Both
// go to the scrollbar part, so the object's own background is untouched.
void add_scrollbar(lv_obj_t *obj)
{
    lv_obj_add_style(obj, &styles.scrollbar, LV_PART_SCROLLBAR);
    lv_obj_add_style(obj, &styles.scrollbar_scrolled, LV_PART_SCROLLBAR | LV_STATE_SCROLLED);
}

// Tests for the exact class: lv_obj_check_type does not look at base classes, so a derived widget
// needs its own branch to be styled. Among styles for the same part and state the one added last
// wins, which makes the order of the calls below significant.
void theme_apply(lv_theme_t *, lv_obj_t *obj)
{
    if (!inited)
        return;
    // An object without a parent is a screen. It has to be handled before the class tests, because
    // a plain screen is also an lv_obj_class object and would otherwise get a card's border and
    // radius.
    if (lv_obj_get_parent(obj) == NULL) {
        lv_obj_add_style(obj, &styles.scr, 0);
        add_scrollbar(obj);
        return;
    }

    if (lv_obj_check_type(obj, &lv_obj_class)) {
        lv_obj_add_style(obj, &styles.card, 0);
        add_scrollbar(obj);
    } else if (lv_obj_check_type(obj, &lv_btn_class)) {
        lv_obj_add_style(obj, &styles.btn, 0);
        // Added after btn for the same state, so the primary fill and white text replace the grey
        // fill and normal text, while btn still supplies the radius, paddings and shadow.
        lv_obj_add_style(obj, &styles.bg_color_primary, 0);
        lv_obj_add_style(obj, &styles.transition_delayed, 0);
        lv_obj_add_style(obj, &styles.pressed, LV_STATE_PRESSED);
        lv_obj_add_style(obj, &styles.transition_normal, LV_STATE_PRESSED);
        lv_obj_add_style(obj, &styles.outline_primary, LV_STATE_FOCUS_KEY);
        // The edited state outranks key focus, so the ring turns to the secondary colour during
        // editing. The distance of the ring still comes from outline_primary, the one that sets an
        // outline padding.
        lv_obj_add_style(obj, &styles.outline_secondary, LV_STATE_EDITED);
        lv_obj_add_style(obj, &styles.grow, LV_STATE_PRESSED);
        lv_obj_add_style(obj, &styles.bg_color_secondary, LV_STATE_CHECKED);
        lv_obj_add_style(obj, &styles.disabled, LV_STATE_DISABLED);
    } else if (lv_obj_check_type(obj, &lv_btnmatrix_class)) {
        lv_obj_add_style(obj, &styles.card, 0);
        lv_obj_add_style(obj, &styles.outline_primary, LV_STATE_FOCUS_KEY);
        lv_obj_add_style(obj, &styles.outline_secondary, LV_STATE_EDITED);
        // The buttons of a matrix are not objects but the items part of one object. The matrix
        // puts each button's state into the object while it looks these styles up, so the state
        // selectors work per button.
        lv_obj_add_style(obj, &styles.btn, LV_PART_ITEMS);
        lv_obj_add_style(obj, &styles.disabled, LV_PART_ITEMS | LV_STATE_DISABLED);
        lv_obj_add_style(obj, &styles.pressed, LV_PART_ITEMS | LV_STATE_PRESSED);
        lv_obj_add_style(obj, &styles.bg_color_primary, LV_PART_ITEMS | LV_STATE_CHECKED);
        lv_obj_add_style(obj, &styles.outline_primary, LV_PART_ITEMS | LV_STATE_FOCUS_KEY);
        lv_obj_add_style(obj, &styles.outline_secondary, LV_PART_ITEMS | LV_STATE_EDITED);
    } else if (lv_obj_check_type(obj, &lv_keyboard_class)) {
        // The screen style gives the keyboard a flat background with no border or radius; it sets
        // no side paddings, which pad_small adds.
        lv_obj_add_style(obj, &styles.scr, 0);
        lv_obj_add_style(obj, &styles.pad_small, 0);
        lv_obj_add_style(obj, &styles.outline_primary, LV_STATE_FOCUS_KEY);
        lv_obj_add_style(obj, &styles.outline_secondary, LV_STATE_EDITED);
        lv_obj_add_style(obj, &styles.btn, LV_PART_ITEMS);
        lv_obj_add_style(obj, &styles.disabled, LV_PART_ITEMS | LV_STATE_DISABLED);
        // Comes after btn, so its fill replaces the grey one; checked keys return to grey and
        // thereby stand out from the others.
        lv_obj_add_style(obj, &styles.bg_color_white, LV_PART_ITEMS);
        lv_obj_add_style(obj, &styles.pressed, LV_PART_ITEMS | LV_STATE_PRESSED);
        lv_obj_add_style(obj, &styles.bg_color_grey, LV_PART_ITEMS | LV_STATE_CHECKED);
        lv_obj_add_style(obj, &styles.bg_color_primary_muted, LV_PART_ITEMS | LV_STATE_FOCUS_KEY);
        lv_obj_add_style(obj, &styles.bg_color_secondary_muted, LV_PART_ITEMS | LV_STATE_EDITED);
    } else if (lv_obj_check_type(obj, &lv_textarea_class)) {
        lv_obj_add_style(obj, &styles.card, 0);
        // Overrides the wider paddings of card: on a medium display dpx(12) instead of dpx(20).
        lv_obj_add_style(obj, &styles.pad_small, 0);
        lv_obj_add_style(obj, &styles.outline_primary, LV_STATE_FOCUS_KEY);
        lv_obj_add_style(obj, &styles.outline_secondary, LV_STATE_EDITED);
        add_scrollbar(obj);
        // Limited to the focused state, so an unfocused text area gets no cursor line from the
        // theme.
        lv_obj_add_style(obj, &styles.ta_cursor, LV_PART_CURSOR | LV_STATE_FOCUSED);
        lv_obj_add_style(obj, &styles.ta_placeholder, LV_PART_TEXTAREA_PLACEHOLDER);
    } else if (lv_obj_check_type(obj, &lv_arc_class)) {
        // The same style serves the main part as the full track and the indicator part as the
        // value; the primary colour added next tells the two apart.
        lv_obj_add_style(obj, &styles.arc_indic, 0);
        lv_obj_add_style(obj, &styles.arc_indic, LV_PART_INDICATOR);
        lv_obj_add_style(obj, &styles.arc_indic_primary, LV_PART_INDICATOR);
        lv_obj_add_style(obj, &styles.bg_color_primary, LV_PART_KNOB);
        lv_obj_add_style(obj, &styles.knob, LV_PART_KNOB);
        lv_obj_add_style(obj, &styles.outline_primary, LV_STATE_FOCUS_KEY);
        lv_obj_add_style(obj, &styles.outline_secondary, LV_STATE_EDITED);
    }
    /* Labels and images take no style of their own: they show their parent's text styles. */
}

} // namespace

// Fills the shared state first, then builds the styles, then marks them as built. The returned
// pointer is the same on each call, so initialising for another display redirects the one theme
// instead of making a second.
lv_theme_t *lv_theme_default_init(lv_disp_t *disp, lv_color_t color_primary, lv_color_t color_secondary, bool dark,
                                  const lv_font_t *font)
{
    if (disp == NULL)
        disp = lv_disp_get_default();
    // With no display at all a width of 480 is assumed, which selects DISP_MEDIUM. The limits are
    // inclusive: 320 is small, 321 to 720 medium, 721 and up large.
    lv_coord_t hor = disp ? lv_disp_get_hor_res(disp) : 480;
    disp_size = hor <= 320 ? DISP_SMALL : hor <= 720 ? DISP_MEDIUM : DISP_LARGE;
    dark_mode = dark;

    theme.apply_cb = theme_apply;
    theme.parent = NULL;
    theme.user_data = NULL;
    theme.disp = disp;
    theme.color_primary = color_primary;
    theme.color_secondary = color_secondary;
    theme.font_small = font;
    theme.font_normal = font;
    theme.font_large = font;
    theme.flags = dark ? 1 : 0;

    // Must run before inited is set: on a first init the flag is still false, and the styles are
    // initialised rather than reset.
    style_init();
    inited = true;
    // NULL stands for all styles. Existing objects keep the same style addresses, so without this
    // report they would not pick up the new values.
    if (disp)
        lv_obj_report_style_change(NULL);
    return &theme;
}

lv_theme_t *lv_theme_default_get(void)
{
    return inited ? &theme : NULL;
}

bool lv_theme_default_is_inited(void)
{
    return inited;
}

void lv_theme_default_deinit(void)
{
    if (!inited)
        return;
    // Walks the struct as an array, which works because every member is an lv_style_t; a member of
    // another type would break the loop.
    lv_style_t *all = (lv_style_t *)&styles;
    for (size_t i = 0; i < sizeof(styles) / sizeof(lv_style_t); i++)
        lv_style_reset(&all[i]);
    // From here theme_apply adds nothing, lv_theme_default_get returns null, and a later init
    // starts again with lv_style_init.
    inited = false;
}
