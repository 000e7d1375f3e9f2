// The style cascade: local over shared, state selectors, inheritance, removal and transitions.
#include "lv_test_env.h"

namespace {

using lvtest::LvEnv;

// Checks which value a style property has once local styles, shared styles, states, parents,
// defaults and running transitions have been weighed. Most tests set values on an object and read
// them back through the lv_obj_get_style getters, which do the lookup. Objects keep pointers to
// shared styles, and those styles live on the test's stack, so a test detaches the style or
// deletes the object before resetting it. The transition tests also move the clock with run to see
// values between the old and new state.
class LvStyle : public LvEnv {};

TEST_F(LvStyle, LocalOverSharedAndNewerSharedOverOlder)
{
    lv_obj_t *o = lv_obj_create(lv_scr_act());
    lv_style_t s1, s2;
    lv_style_init(&s1);
    lv_style_init(&s2);
    lv_style_set_radius(&s1, 3);
    lv_style_set_radius(&s2, 7);
    lv_obj_add_style(o, &s1, 0);
    EXPECT_EQ(lv_obj_get_style_radius(o, LV_PART_MAIN), 3);
    // The style added last wins among shared styles with the same selector, so 7 hides 3. The
    // local 11 then hides both, and removing the layers one by one uncovers 7, then 3, then the
    // default 0.
    lv_obj_add_style(o, &s2, 0);
    EXPECT_EQ(lv_obj_get_style_radius(o, LV_PART_MAIN), 7);
    lv_obj_set_style_radius(o, 11, 0);
    EXPECT_EQ(lv_obj_get_style_radius(o, LV_PART_MAIN), 11);
    lv_obj_remove_local_style_prop(o, LV_STYLE_RADIUS, 0);
    EXPECT_EQ(lv_obj_get_style_radius(o, LV_PART_MAIN), 7);
    lv_obj_remove_style(o, &s2, 0);
    EXPECT_EQ(lv_obj_get_style_radius(o, LV_PART_MAIN), 3);
    // Detaches s1 as well, so the object no longer points at either style when they are reset
    // below.
    lv_obj_remove_style_all(o);
    EXPECT_EQ(lv_obj_get_style_radius(o, LV_PART_MAIN), 0);
    lv_style_reset(&s1);
    lv_style_reset(&s2);
}

TEST_F(LvStyle, StateSelectorsPickTheMostSpecificState)
{
    lv_obj_t *o = lv_obj_create(lv_scr_act());
    lv_obj_set_style_bg_opa(o, 10, LV_STATE_DEFAULT);
    lv_obj_set_style_bg_opa(o, 20, LV_STATE_PRESSED);
    lv_obj_set_style_bg_opa(o, 30, LV_STATE_CHECKED);
    lv_obj_set_style_bg_opa(o, 40, LV_STATE_CHECKED | LV_STATE_PRESSED);
    lv_obj_set_style_bg_opa(o, 50, LV_PART_INDICATOR | LV_STATE_CHECKED);
    // A value applies when all states in its selector are set on the object, and the most specific
    // match wins. Focused has no value of its own and falls back to 10; focused with pressed falls
    // back to 20. The indicator has a value only for checked, so it reads 0 without that state.
    const struct {
        lv_state_t state;
        lv_opa_t main, indicator;
    } cases[] = {
        {LV_STATE_DEFAULT, 10, 0},  {LV_STATE_PRESSED, 20, 0},
        {LV_STATE_CHECKED, 30, 50}, {LV_STATE_CHECKED | LV_STATE_PRESSED, 40, 50},
        {LV_STATE_FOCUSED, 10, 0},  {LV_STATE_FOCUSED | LV_STATE_PRESSED, 20, 0},
    };
    for (const auto &c : cases) {
        // Writing the field directly changes what the getters see without going through the state
        // change code, so no transition can start.
        o->state = c.state;
        EXPECT_EQ(lv_obj_get_style_bg_opa(o, LV_PART_MAIN), c.main) << c.state;
        EXPECT_EQ(lv_obj_get_style_bg_opa(o, LV_PART_INDICATOR), c.indicator) << c.state;
    }
}

TEST_F(LvStyle, TextPropertiesInheritFromTheParentInItsState)
{
    lv_obj_t *p = lv_obj_create(lv_scr_act());
    lv_obj_t *child = lv_obj_create(p);
    lv_obj_set_style_text_color(p, lv_color_hex(0xFF0000), LV_STATE_DEFAULT);
    lv_obj_set_style_text_color(p, lv_color_hex(0x0000FF), LV_STATE_PRESSED);
    lv_obj_set_style_radius(p, 9, 0); /* not inherited */
    // Colours are 16-bit here with 5, 6 and 5 bits, so 0xFF0000 reads as 0xF800 and 0x0000FF as
    // 0x001F.
    EXPECT_EQ(lv_obj_get_style_text_color(child, LV_PART_MAIN).full, 0xF800);
    EXPECT_EQ(lv_obj_get_style_text_color(child, LV_PART_ITEMS).full, 0xF800);
    // Only the parent is pressed. The child stays in its default state but inherits the pressed
    // colour, because the lookup uses the state of the object that holds the value.
    lv_obj_add_state(p, LV_STATE_PRESSED);
    EXPECT_EQ(lv_obj_get_style_text_color(child, LV_PART_MAIN).full, 0x001F);
    EXPECT_EQ(lv_obj_get_style_radius(child, LV_PART_MAIN), 0);
    // A value on the child itself ends the search, even though the parent is still pressed.
    lv_obj_set_style_text_color(child, lv_color_black(), 0);
    EXPECT_EQ(lv_obj_get_style_text_color(child, LV_PART_MAIN).full, 0x0000);
    EXPECT_EQ(lv_obj_get_style_text_font(child, LV_PART_MAIN), &lv_font_montserrat_14);
}

TEST_F(LvStyle, DefaultsAndStorageProperties)
{
    lv_obj_t *o = lv_obj_create(lv_scr_act());
    EXPECT_EQ(lv_obj_get_style_opa(o, 0), LV_OPA_COVER);
    EXPECT_EQ(lv_obj_get_style_transform_zoom(o, 0), LV_IMG_ZOOM_NONE);
    EXPECT_EQ(lv_obj_get_style_bg_color(o, 0).full, 0xFFFF);
    EXPECT_EQ(lv_obj_get_style_border_side(o, 0), LV_BORDER_SIDE_FULL);
    /* Pointer properties read back as null, never as a half-defined value. */
    EXPECT_EQ(lv_obj_get_style_bg_img_src(o, 0), nullptr);
    EXPECT_EQ(lv_obj_get_style_transition(o, LV_PART_SCROLLBAR), nullptr);
    EXPECT_EQ(lv_style_prop_get_default(LV_STYLE_ARC_IMG_SRC).ptr, nullptr);
    // This value needs all 32 bits and has the top one set, so a narrower or signed path would
    // show up in the comparison.
    lv_obj_set_style_anim_time(o, 0xDEADBEEF, 0);
    EXPECT_EQ(lv_obj_get_style_anim_time(o, 0), 0xDEADBEEFu);
    /* The placement values of package pictures (2 and 3) stay as they are, not a tiled flag. */
    for (uint8_t tiled : {2, 3}) {
        // Storage of one bit would turn 2 into 0 and 3 into 1.
        lv_obj_set_style_bg_img_tiled(o, tiled, 0);
        EXPECT_EQ(lv_obj_get_style_bg_img_tiled(o, 0), tiled);
    }
    // One horizontal and one vertical side are read back to show that the negative sign survives
    // in both.
    lv_obj_set_style_pad_all(o, -4, 0);
    EXPECT_EQ(lv_obj_get_style_pad_left(o, 0), -4);
    EXPECT_EQ(lv_obj_get_style_pad_bottom(o, 0), -4);
    lv_obj_set_style_opa(o, 100, 0);
    // True means that a local value was found and removed; the getter then falls back to the
    // default.
    EXPECT_TRUE(lv_obj_remove_local_style_prop(o, LV_STYLE_OPA, 0));
    EXPECT_EQ(lv_obj_get_style_opa(o, 0), LV_OPA_COVER);
}

TEST_F(LvStyle, StateChangeRunsTheTransition)
{
    // The list ends with 0. The descriptor keeps a pointer to it and the style keeps a pointer to
    // the descriptor, so both must outlive the transition.
    static const lv_style_prop_t props[] = {LV_STYLE_TRANSFORM_WIDTH, LV_STYLE_BG_OPA, 0};
    lv_style_transition_dsc_t tr;
    lv_style_transition_dsc_init(&tr, props, lv_anim_path_linear, 300, 0, nullptr);
    lv_style_t pressed;
    lv_style_init(&pressed);
    lv_style_set_transform_width(&pressed, 100);
    lv_style_set_bg_opa(&pressed, 200);
    lv_style_set_transition(&pressed, &tr);
    lv_obj_t *o = lv_obj_create(lv_scr_act());
    lv_obj_add_style(o, &pressed, LV_STATE_PRESSED);
    lv_obj_add_state(o, LV_STATE_PRESSED);
    EXPECT_EQ(lv_obj_get_style_transform_width(o, 0), 0); /* starts at the old value */
    // Half of 300 ms on a linear path should give about 50 for the width and 100 for the opacity.
    // The wide bounds leave room for the step the clock happens to be on.
    run(150);
    lv_coord_t mid = lv_obj_get_style_transform_width(o, 0);
    EXPECT_GT(mid, 20);
    EXPECT_LT(mid, 80);
    lv_opa_t mid_opa = lv_obj_get_style_bg_opa(o, 0);
    EXPECT_GT(mid_opa, 40);
    EXPECT_LT(mid_opa, 160);
    run(300);
    EXPECT_EQ(lv_obj_get_style_transform_width(o, 0), 100);
    EXPECT_EQ(lv_obj_get_style_bg_opa(o, 0), 200);
    /* skip_trans applies a state at once. */
    o->skip_trans = 1;
    // With the flag set, releasing skips the animation and the old width is back at once. The flag
    // is cleared afterwards so that later changes animate again.
    lv_obj_clear_state(o, LV_STATE_PRESSED);
    o->skip_trans = 0;
    EXPECT_EQ(lv_obj_get_style_transform_width(o, 0), 0);
    // The object goes first because it still refers to the pressed style, which is reset next.
    lv_obj_del(o);
    lv_style_reset(&pressed);
}

// A default-state style with a short transition and a pressed one with a long one over the same property:
// a press runs the pressed transition, a release the default one from wherever the press had got (the newer
// replaces the older when it starts); time 0 lands at the next step; every step widens the area the object
// draws in.
TEST_F(LvStyle, PressAndReleaseRunTheirOwnTransitions)
{
    static const lv_style_prop_t props[] = {LV_STYLE_TRANSFORM_WIDTH, 0};
    lv_style_transition_dsc_t tr_pressed, tr_def;
    lv_style_transition_dsc_init(&tr_pressed, props, lv_anim_path_linear, 300, 0, nullptr);
    lv_style_transition_dsc_init(&tr_def, props, lv_anim_path_linear, 60, 0, nullptr);
    lv_style_t pressed, def;
    lv_style_init(&pressed);
    lv_style_init(&def);
    lv_style_set_transform_width(&pressed, 30);
    lv_style_set_transition(&pressed, &tr_pressed);
    lv_style_set_transition(&def, &tr_def);
    lv_obj_t *o = lv_obj_create(lv_scr_act());
    lv_obj_add_style(o, &pressed, LV_STATE_PRESSED);
    // This style is newer than the pressed one, but a press still uses the 300 ms transition
    // because the pressed selector is more specific. It sets no width, so a release heads for 0.
    lv_obj_add_style(o, &def, 0);
    lv_obj_add_state(o, LV_STATE_PRESSED);
    run(150, 30);
    // 30 * 150 / 300 is about 15. The extra draw size must already cover this width in the middle
    // of the transition.
    const lv_coord_t mid = lv_obj_get_style_transform_width(o, 0);
    EXPECT_GT(mid, 10);
    EXPECT_LT(mid, 20);
    EXPECT_GE(_lv_obj_get_ext_draw_size(o), mid);
    lv_obj_clear_state(o, LV_STATE_PRESSED);
    // Half of the 60 ms release has passed, so the width lies between the value the press had
    // reached and 0.
    run(30, 30);
    const lv_coord_t back = lv_obj_get_style_transform_width(o, 0);
    EXPECT_LT(back, mid);
    EXPECT_GT(back, 0);
    run(60, 30);
    EXPECT_EQ(lv_obj_get_style_transform_width(o, 0), 0);
    EXPECT_EQ(_lv_obj_get_ext_draw_size(o), 0);

    // The styles hold pointers to these descriptors, so changing the time here affects the next
    // state change without setting the styles again.
    tr_def.time = 0;
    tr_pressed.time = 0;
    lv_obj_add_state(o, LV_STATE_PRESSED);
    // Even with no duration the old value stays until the next animation step.
    EXPECT_EQ(lv_obj_get_style_transform_width(o, 0), 0);
    run(30, 30);
    EXPECT_EQ(lv_obj_get_style_transform_width(o, 0), 30);
    EXPECT_EQ(_lv_obj_get_ext_draw_size(o), 30);
    lv_obj_del(o);
    lv_style_reset(&pressed);
    lv_style_reset(&def);
}

TEST_F(LvStyle, SharedStyleSettersAndReset)
{
    lv_style_t s;
    lv_style_init(&s);
    EXPECT_TRUE(lv_style_is_empty(&s));
    lv_style_set_outline_width(&s, 2);
    lv_style_set_outline_color(&s, lv_color_hex(0x123456));
    lv_style_set_outline_opa(&s, LV_OPA_50);
    lv_style_set_translate_y(&s, -5);
    lv_style_set_transform_height(&s, 4);
    lv_style_value_t v;
    // ASSERT stops the test on failure, because v would otherwise be read without having been
    // filled. A property that is not in the style gives LV_RES_INV rather than a default.
    ASSERT_EQ(lv_style_get_prop(&s, LV_STYLE_TRANSLATE_Y, &v), LV_RES_OK);
    EXPECT_EQ(v.num, -5);
    EXPECT_EQ(lv_style_get_prop(&s, LV_STYLE_RADIUS, &v), LV_RES_INV);
    EXPECT_TRUE(lv_style_remove_prop(&s, LV_STYLE_OUTLINE_WIDTH));
    EXPECT_EQ(lv_style_get_prop(&s, LV_STYLE_OUTLINE_WIDTH, &v), LV_RES_INV);
    lv_style_reset(&s);
    EXPECT_TRUE(lv_style_is_empty(&s));
}

} // namespace
