// Themes: class-keyed styles applied before the constructor, the secondary colour, and the arc styles that an
// own class gets by taking the arc's identity for the theme.
#include "widgets_env.h"

namespace {

using wtest::WidgetEnv;

// Checks what an LVGL theme gives an object at creation, mostly by reading back computed style
// values. Three small classes defined here look into the creation order: one records a style value
// in its constructor, one removes its styles there and one poses as an arc to collect the arc's
// styles. A table then checks single properties of the stock widgets, and further tests swap the
// display's theme and register a second display. Themes act when an object is created, so objects
// are made after the theme they are meant to show is set.
class Theme : public WidgetEnv {};

/* A class that takes the arc's identity while the display's theme runs on it, as the program's arc does. */
lv_coord_t g_seen_in_ctor = -1;

// The theme chooses styles by comparing class_p, so the pointer is swapped just for the call. The
// callback gets NULL as its theme and is called directly, so parent themes are not walked here.
// Without a display, theme or callback the object gets no arc styles.
void arc_copy_ctor(const lv_obj_class_t *, lv_obj_t *obj)
{
    const lv_obj_class_t *own = obj->class_p;
    obj->class_p = &lv_arc_class;
    lv_disp_t *d = lv_obj_get_disp(obj);
    if (d && d->theme && d->theme->apply_cb)
        d->theme->apply_cb(NULL, obj);
    // Put back straight after, so that later type checks and event handling see the object's own
    // class.
    obj->class_p = own;
}

// The base class is the plain object, so no arc constructor runs. The instance is still as large
// as an arc, so code that takes it for one during the swap stays inside its memory.
const lv_obj_class_t arc_copy_class = {
    .base_class = &lv_obj_class,
    .constructor_cb = arc_copy_ctor,
    .destructor_cb = NULL,
    .user_data = NULL,
    .event_cb = NULL,
    .width_def = 0,
    .height_def = 0,
    .editable = LV_OBJ_CLASS_EDITABLE_TRUE,
    .group_def = LV_OBJ_CLASS_GROUP_DEF_INHERIT,
    .instance_size = sizeof(lv_arc_t),
};

/* A class that strips the theme in its constructor. */
void strip_ctor(const lv_obj_class_t *, lv_obj_t *obj)
{
    // The theme has already been applied when a constructor runs, so this also takes off what it
    // added.
    lv_obj_remove_style_all(obj);
}

const lv_obj_class_t strip_class = {
    .base_class = &lv_obj_class,
    .constructor_cb = strip_ctor,
    .destructor_cb = NULL,
    .user_data = NULL,
    .event_cb = NULL,
    .width_def = 0,
    .height_def = 0,
    .editable = LV_OBJ_CLASS_EDITABLE_INHERIT,
    .group_def = LV_OBJ_CLASS_GROUP_DEF_INHERIT,
    .instance_size = sizeof(lv_obj_t),
};

/* A class derived from the button matrix whose constructor records the theme's item radius. */
void probe_ctor(const lv_obj_class_t *, lv_obj_t *obj)
{
    // Whatever is read here was in place before the constructor; styles added later cannot change
    // the recorded value.
    g_seen_in_ctor = lv_obj_get_style_radius(obj, LV_PART_ITEMS);
}

// The instance size must be at least that of the button matrix, whose constructor runs first on
// the same memory.
const lv_obj_class_t probe_class = {
    .base_class = &lv_btnmatrix_class,
    .constructor_cb = probe_ctor,
    .destructor_cb = NULL,
    .user_data = NULL,
    .event_cb = NULL,
    .width_def = 0,
    .height_def = 0,
    .editable = LV_OBJ_CLASS_EDITABLE_INHERIT,
    .group_def = LV_OBJ_CLASS_GROUP_DEF_INHERIT,
    .instance_size = sizeof(lv_btnmatrix_t),
};

/* Material Design's colours that the themes use, as figures of their own rather than the palette's. */
const lv_color_t kBlue = lv_color_hex(0x2196F3);
const lv_color_t kRed = lv_color_hex(0xF44336);
const lv_color_t kGrey = lv_color_hex(0x9E9E9E);
const lv_color_t kGreyLighten2 = lv_color_hex(0xE0E0E0);
const lv_color_t kGreyLighten4 = lv_color_hex(0xF5F5F5);
const lv_color_t kGreyDarken2 = lv_color_hex(0x616161);

// The first call allocates the object and links it to its parent; the second applies the theme and
// then runs the constructors.
lv_obj_t *create(const lv_obj_class_t *c, lv_obj_t *parent)
{
    lv_obj_t *o = lv_obj_class_create_obj(c, parent);
    lv_obj_class_init_obj(o);
    return o;
}

TEST_F(Theme, IsTheDisplaysThemeWithItsColours)
{
    EXPECT_TRUE(lv_theme_default_is_inited());
    EXPECT_EQ(lv_theme_default_get(), theme);
    EXPECT_EQ(lv_disp_get_theme(disp), theme);
    // With NULL for the object, the theme of the default display is asked.
    EXPECT_TRUE(lv_color_eq(lv_theme_get_color_secondary(NULL), kRed));
    EXPECT_TRUE(lv_color_eq(lv_theme_get_color_primary(NULL), kBlue));
    EXPECT_EQ(lv_theme_get_font_normal(NULL), LV_FONT_DEFAULT);
}

TEST_F(Theme, StylesAreInPlaceWhenTheConstructorRuns)
{
    /* The default theme does not key the probe class, so the probe sees nothing... */
    g_seen_in_ctor = -1;
    create(&probe_class, scr);
    // The -1 set beforehand tells a constructor that read a radius of 0 from one that never ran.
    EXPECT_EQ(g_seen_in_ctor, 0);
    /* ...but a theme chained on it that does is applied before the constructor. */
    static lv_style_t probe_style;
    // Objects keep a pointer to an added style and not a copy, so the style is static and must
    // outlive the objects using it.
    lv_style_init(&probe_style);
    lv_style_set_radius(&probe_style, 7);
    static lv_style_t *probe_style_p = &probe_style;
    // A copy whose callback is replaced below and which names the original as its parent, so that
    // LVGL applies the parent's styles first and this callback's afterwards. It is a local
    // variable, so the display must be given another theme before the test returns.
    lv_theme_t chained = *theme;
    lv_theme_set_parent(&chained, theme);
    // LVGL wants a plain function pointer, so the lambda captures nothing and reaches the style
    // through a static variable.
    lv_theme_set_apply_cb(&chained, [](lv_theme_t *, lv_obj_t *o) {
        if (lv_obj_check_type(o, &probe_class))
            lv_obj_add_style(o, probe_style_p, LV_PART_ITEMS);
    });
    lv_disp_set_theme(disp, &chained);
    create(&probe_class, scr);
    EXPECT_EQ(g_seen_in_ctor, 7);
    lv_obj_t *btn = lv_btn_create(scr); /* the parent theme still styles the rest */
    EXPECT_TRUE(lv_color_eq(lv_obj_get_style_bg_color(btn, LV_PART_MAIN), kBlue));
    // The order matters: the objects that point to probe_style go first, then the theme that hands
    // it out, and then the style can be reset.
    lv_obj_clean(scr);
    lv_disp_set_theme(disp, theme);
    lv_style_reset(&probe_style);
    /* A class that takes a themed identity for the theme gets those styles in its own constructor. */
    lv_obj_t *arc = create(&arc_copy_class, scr);
    EXPECT_EQ(lv_obj_get_style_arc_width(arc, LV_PART_MAIN), dpx(15));
    /* A button matrix lays out its buttons in its constructor with the theme's paddings. */
    static const char *map[] = {"a", ""};
    lv_obj_t *m = lv_btnmatrix_create(scr);
    lv_btnmatrix_set_map(m, map);
    lv_coord_t inset = (lv_coord_t)(lv_obj_get_style_pad_left(m, 0) + lv_obj_get_style_border_width(m, 0));
    // With an inset of 0 the next comparison would also pass for a matrix laid out without the
    // theme.
    EXPECT_GT(inset, 0);
    EXPECT_EQ(((lv_btnmatrix_t *)m)->button_areas[0].x1, inset);
}

TEST_F(Theme, ArcIdentityGetsTheArcStyles)
{
    lv_obj_t *arc = create(&arc_copy_class, scr);
    lv_color_t primary = kBlue;
    EXPECT_EQ(lv_obj_get_style_arc_width(arc, LV_PART_MAIN), dpx(15));
    EXPECT_EQ(lv_obj_get_style_arc_width(arc, LV_PART_INDICATOR), dpx(15));
    EXPECT_TRUE(lv_obj_get_style_arc_rounded(arc, LV_PART_MAIN));
    EXPECT_TRUE(lv_obj_get_style_arc_rounded(arc, LV_PART_INDICATOR));
    // The track must differ from the indicator's colour, or the arc's value could not be seen.
    EXPECT_FALSE(lv_color_eq(lv_obj_get_style_arc_color(arc, LV_PART_MAIN), primary));
    EXPECT_TRUE(lv_color_eq(lv_obj_get_style_arc_color(arc, LV_PART_INDICATOR), primary));
    EXPECT_TRUE(lv_color_eq(lv_obj_get_style_bg_color(arc, LV_PART_KNOB), primary));
    EXPECT_EQ(lv_obj_get_style_bg_opa(arc, LV_PART_KNOB), LV_OPA_COVER);
    EXPECT_EQ(lv_obj_get_style_pad_left(arc, LV_PART_KNOB), dpx(6));
    EXPECT_EQ(lv_obj_get_style_pad_bottom(arc, LV_PART_KNOB), dpx(6));
    EXPECT_EQ(lv_obj_get_style_radius(arc, LV_PART_KNOB), LV_RADIUS_CIRCLE);
    EXPECT_EQ(lv_obj_get_style_bg_opa(arc, LV_PART_MAIN), LV_OPA_TRANSP) << "no card background";
}

TEST_F(Theme, StrippingClassKeepsNoThemeStyle)
{
    lv_obj_t *o = create(&strip_class, scr);
    // Counts the attached styles, so a theme style that is still present but overridden would be
    // noticed too.
    EXPECT_EQ(o->style_cnt, 0);
    EXPECT_EQ(lv_obj_get_style_bg_opa(o, LV_PART_MAIN), LV_OPA_TRANSP);
}

// One style property of one widget, read for a given part and state; state 0 is the default state.
struct ClassCase {
    const char *name;
    // Has the signature of LVGL's own create functions, so these go into the table directly.
    lv_obj_t *(*create)(lv_obj_t *);
    lv_part_t part;
    lv_state_t state;
    lv_style_prop_t prop;
    int32_t expected; /* a colour as its raw value */
};

class ThemeByClass : public Theme, public ::testing::WithParamInterface<ClassCase> {};

TEST_P(ThemeByClass, StyleValue)
{
    const ClassCase &c = GetParam();
    lv_obj_t *o = c.create(scr);
    lv_obj_add_state(o, c.state);
    // The state change may start a style transition. Skipping transitions makes the read return
    // the final value for the state instead of one on the way to it.
    o->skip_trans = 1;
    lv_obj_refresh_style(o, LV_PART_ANY, LV_STYLE_PROP_ANY);
    lv_style_value_t v = lv_obj_get_style_prop(o, c.part, c.prop);
    // A style value is a union, so the property decides which member is read. Colours are compared
    // in 16-bit form; another colour property used in the table has to be added to this condition.
    if (c.prop == LV_STYLE_BG_COLOR || c.prop == LV_STYLE_TEXT_COLOR || c.prop == LV_STYLE_BORDER_COLOR)
        EXPECT_EQ((int32_t)lv_color_to16(v.color), c.expected) << c.name;
    else
        EXPECT_EQ(v.num, c.expected) << c.name;
}

// The same conversion the test applies to the value it reads, so both sides match at whatever
// colour depth LVGL is built with.
int32_t c16(lv_color_t c)
{
    return (int32_t)lv_color_to16(c);
}

// The theme's sizes are meant for 160 DPI, and _LV_DPX_CALC scales them to the default density.
// Rows that differ just in their state show what that state changes, such as the cursor border
// that is 0 until the text area is focused.
INSTANTIATE_TEST_SUITE_P(
    Classes, ThemeByClass,
    ::testing::Values(
        ClassCase{"object: card background", lv_obj_create, LV_PART_MAIN, 0, LV_STYLE_BG_COLOR, c16(lv_color_white())},
        ClassCase{"object: card radius", lv_obj_create, LV_PART_MAIN, 0, LV_STYLE_RADIUS, _LV_DPX_CALC(LV_DPI_DEF, 8)},
        ClassCase{"object: scrollbar width", lv_obj_create, LV_PART_SCROLLBAR, 0, LV_STYLE_WIDTH,
                  _LV_DPX_CALC(LV_DPI_DEF, 5)},
        ClassCase{"button: primary", lv_btn_create, LV_PART_MAIN, 0, LV_STYLE_BG_COLOR,
                  c16(kBlue)},
        ClassCase{"button: checked is secondary", lv_btn_create, LV_PART_MAIN, LV_STATE_CHECKED, LV_STYLE_BG_COLOR,
                  c16(kRed)},
        ClassCase{"button: white text", lv_btn_create, LV_PART_MAIN, 0, LV_STYLE_TEXT_COLOR, c16(lv_color_white())},
        ClassCase{"button: grows when pressed", lv_btn_create, LV_PART_MAIN, LV_STATE_PRESSED, LV_STYLE_TRANSFORM_WIDTH,
                  _LV_DPX_CALC(LV_DPI_DEF, 3)},
        ClassCase{"text area: no cursor unfocused", lv_textarea_create, LV_PART_CURSOR, 0, LV_STYLE_BORDER_WIDTH, 0},
        ClassCase{"text area: cursor when focused", lv_textarea_create, LV_PART_CURSOR, LV_STATE_FOCUSED,
                  LV_STYLE_BORDER_WIDTH, _LV_DPX_CALC(LV_DPI_DEF, 2)},
        ClassCase{"text area: cursor left side", lv_textarea_create, LV_PART_CURSOR, LV_STATE_FOCUSED,
                  LV_STYLE_BORDER_SIDE, LV_BORDER_SIDE_LEFT},
        ClassCase{"text area: cursor blink", lv_textarea_create, LV_PART_CURSOR, LV_STATE_FOCUSED, LV_STYLE_ANIM_TIME,
                  400},
        ClassCase{"text area: focus outline", lv_textarea_create, LV_PART_MAIN, LV_STATE_FOCUS_KEY,
                  LV_STYLE_OUTLINE_WIDTH, _LV_DPX_CALC(LV_DPI_DEF, 3)},
        ClassCase{"matrix: items", lv_btnmatrix_create, LV_PART_ITEMS, 0, LV_STYLE_BG_OPA, LV_OPA_COVER},
        ClassCase{"matrix: checked items primary", lv_btnmatrix_create, LV_PART_ITEMS, LV_STATE_CHECKED,
                  LV_STYLE_BG_COLOR, c16(kBlue)},
        ClassCase{"matrix: pressed items filtered", lv_btnmatrix_create, LV_PART_ITEMS, LV_STATE_PRESSED,
                  LV_STYLE_COLOR_FILTER_OPA, 35},
        ClassCase{"keyboard: white keys", lv_keyboard_create, LV_PART_ITEMS, 0, LV_STYLE_BG_COLOR,
                  c16(lv_color_white())},
        ClassCase{"keyboard: checked keys grey", lv_keyboard_create, LV_PART_ITEMS, LV_STATE_CHECKED, LV_STYLE_BG_COLOR,
                  c16(kGreyLighten2)},
        ClassCase{"keyboard: screen-like background", lv_keyboard_create, LV_PART_MAIN, 0, LV_STYLE_BG_COLOR,
                  c16(kGreyLighten4)},
        ClassCase{"label: no background", lv_label_create, LV_PART_MAIN, 0, LV_STYLE_BG_OPA, LV_OPA_TRANSP},
        ClassCase{"image: no background", lv_img_create, LV_PART_MAIN, 0, LV_STYLE_BG_OPA, LV_OPA_TRANSP}));

TEST_F(Theme, ScreensGetTheScreenStyle)
{
    // An object without a parent becomes a screen, and the theme treats it as one instead of
    // giving it the white card look. It is no child of the test screen, so it is deleted by hand.
    lv_obj_t *s = lv_obj_create(NULL);
    EXPECT_EQ(lv_obj_get_style_bg_opa(s, LV_PART_MAIN), LV_OPA_COVER);
    EXPECT_TRUE(lv_color_eq(lv_obj_get_style_bg_color(s, LV_PART_MAIN), kGreyLighten4));
    lv_obj_del(s);
}

TEST_F(Theme, WithoutAThemeNothingIsStyled)
{
    lv_disp_set_theme(disp, NULL);
    lv_obj_t *b = lv_btn_create(scr);
    EXPECT_EQ(b->style_cnt, 0);
    // Grey is the fallback when there is no theme to ask.
    EXPECT_TRUE(lv_color_eq(lv_theme_get_color_secondary(NULL), kGrey));
}

TEST_F(Theme, BasicAndMonoThemesStyleByClass)
{
    lv_theme_t *basic = lv_theme_basic_init(disp);
    ASSERT_NE(basic, nullptr);
    EXPECT_TRUE(lv_theme_basic_is_inited());
    lv_disp_set_theme(disp, basic);
    // Made after the switch, because setting a theme does not restyle objects that already exist.
    lv_obj_t *b = lv_btn_create(scr);
    EXPECT_TRUE(lv_color_eq(lv_obj_get_style_bg_color(b, LV_PART_MAIN), kGreyDarken2));

    // The true asks for the dark variant, hence the black background and white border expected
    // below.
    lv_theme_t *mono = lv_theme_mono_init(disp, true, NULL);
    ASSERT_NE(mono, nullptr);
    lv_disp_set_theme(disp, mono);
    lv_obj_t *o = lv_obj_create(scr);
    EXPECT_TRUE(lv_color_eq(lv_obj_get_style_bg_color(o, LV_PART_MAIN), lv_color_black()));
    EXPECT_TRUE(lv_color_eq(lv_obj_get_style_border_color(o, LV_PART_MAIN), lv_color_white()));
    lv_disp_set_theme(disp, theme);
}

} // namespace

namespace {

using wtest::WidgetEnv;

class DisplayTheme : public WidgetEnv {};

// A display gets the default theme when it is registered, without any further call: a second display shares
// the same theme, and a button made on it is styled by it.
TEST_F(DisplayTheme, RegisteredDisplaysCarryTheDefaultTheme)
{
    EXPECT_EQ(disp->theme, lv_theme_default_get());
    // The display keeps pointers to its pixels, draw buffer and driver, so the three are static.
    // The buffer holds 512 pixels, eight rows of the 64 wide display, and there is no second one.
    static lv_color_t buf2[64 * 8];
    static lv_disp_draw_buf_t db2;
    static lv_disp_drv_t drv2;
    lv_disp_draw_buf_init(&db2, buf2, nullptr, 64 * 8);
    lv_disp_drv_init(&drv2);
    drv2.hor_res = 64;
    drv2.ver_res = 64;
    // Nothing is drawn anywhere, but LVGL must be told that the flush is done, or it would wait
    // for the buffer to become free.
    drv2.flush_cb = [](lv_disp_drv_t *d, const lv_area_t *, lv_color_t *) { lv_disp_flush_ready(d); };
    drv2.draw_buf = &db2;
    lv_disp_t *second = lv_disp_drv_register(&drv2);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->theme, nullptr);
    EXPECT_EQ(second->theme, disp->theme);
    lv_obj_t *btn = lv_btn_create(lv_disp_get_scr_act(second));
    EXPECT_GT(lv_obj_get_style_radius(btn, LV_PART_MAIN), 0);
    // The colour is looked up through the button and so through the second display; the fixed hex
    // value below keeps the two from merely agreeing on a wrong colour.
    EXPECT_EQ(lv_obj_get_style_bg_color(btn, LV_PART_MAIN).full, lv_theme_get_color_primary(btn).full);
    EXPECT_TRUE(lv_color_eq(lv_theme_get_color_primary(btn), lv_color_hex(0x2196F3)));
    // Takes the second display away again, so it does not stay registered after the test.
    lv_disp_remove(second);
}

} // namespace
