// Groups and the part-drawing events of the base object.
#include "lv_test_env.h"

namespace {

using lvtest::LvEnv;

// Checks how a group moves focus, editing state and keys between its objects, and how a base
// object reacts to keys and reports its drawing. The tests call the library directly, without an
// input device, and read the resulting states or what a handler stored in statics.
class LvGroup : public LvEnv {};

TEST_F(LvGroup, AddFocusRemoveAndEditing)
{
    lv_group_t *g = lv_group_create();
    lv_obj_t *a = lv_obj_create(lv_scr_act());
    lv_obj_t *b = lv_obj_create(lv_scr_act());
    lv_group_add_obj(g, a);
    lv_group_add_obj(g, b);
    EXPECT_EQ(lv_obj_get_group(a), g);
    EXPECT_EQ(lv_group_get_focused(g), a);
    EXPECT_TRUE(lv_obj_has_state(a, LV_STATE_FOCUSED));
    lv_group_focus_next(g);
    EXPECT_EQ(lv_group_get_focused(g), b);
    EXPECT_FALSE(lv_obj_has_state(a, LV_STATE_FOCUSED));
    lv_group_focus_next(g); /* wraps */
    EXPECT_EQ(lv_group_get_focused(g), a);
    lv_group_set_editing(g, true);
    EXPECT_TRUE(lv_group_get_editing(g));
    EXPECT_TRUE(lv_obj_has_state(a, LV_STATE_EDITED));
    lv_group_set_editing(g, false);
    static uint32_t key;
    key = 0;
    lv_obj_add_event_cb(
        a, [](lv_event_t *e) { key = lv_event_get_key(e); }, LV_EVENT_KEY, nullptr);
    lv_group_send_data(g, LV_KEY_RIGHT);
    EXPECT_EQ(key, (uint32_t)LV_KEY_RIGHT);
    // Removing the focused object hands the focus to the remaining one, while deleting an object
    // below also takes it out of its group.
    lv_group_remove_obj(a);
    EXPECT_EQ(lv_obj_get_group(a), nullptr);
    EXPECT_EQ(lv_group_get_focused(g), b);
    EXPECT_EQ(lv_group_get_obj_count(g), 1u);
    lv_obj_del(b);
    EXPECT_EQ(lv_group_get_obj_count(g), 0u);
    EXPECT_EQ(lv_group_get_focused(g), nullptr);
    lv_group_del(g);
}

TEST_F(LvGroup, CheckableReactsToArrowKeys)
{
    lv_obj_t *o = lv_obj_create(lv_scr_act());
    lv_obj_add_flag(o, LV_OBJ_FLAG_CHECKABLE);
    uint32_t k = LV_KEY_UP;
    // The key is passed by pointer and no group is involved: up checks the object, left unchecks
    // it.
    lv_event_send(o, LV_EVENT_KEY, &k);
    EXPECT_TRUE(lv_obj_has_state(o, LV_STATE_CHECKED));
    k = LV_KEY_LEFT;
    lv_event_send(o, LV_EVENT_KEY, &k);
    EXPECT_FALSE(lv_obj_has_state(o, LV_STATE_CHECKED));
}

TEST_F(LvGroup, MainDrawSendsTheRectanglePartWithItsArea)
{
    lv_obj_t *o = lv_obj_create(lv_scr_act());
    lv_obj_set_pos(o, 5, 6);
    lv_obj_set_size(o, 30, 20);
    lv_obj_set_style_transform_width(o, 2, 0);
    lv_obj_update_layout(o);
    static lv_area_t drawn;
    // Starts at 99 so that a handler that never ran cannot pass for a match.
    static uint32_t type = 99;
    lv_obj_add_event_cb(
        o,
        [](lv_event_t *e) {
            lv_obj_draw_part_dsc_t *d = lv_event_get_draw_part_dsc(e);
            // The same event can announce other parts, such as scrollbars, which must not
            // overwrite the recorded area.
            if (d->class_p == &lv_obj_class && d->part == LV_PART_MAIN) {
                type = d->type;
                drawn = *d->draw_area;
                EXPECT_NE(d->rect_dsc, nullptr);
            }
        },
        LV_EVENT_DRAW_PART_BEGIN, nullptr);
    lv_obj_invalidate(lv_scr_act());
    lv_refr_now(disp);
    EXPECT_EQ(type, (uint32_t)LV_OBJ_DRAW_PART_RECTANGLE);
    EXPECT_EQ(drawn.x1, 3); /* widened by the transform width */
    // 30 pixels from x 5 end at 34, plus 2 on the right gives 36. The height is not transformed,
    // so y1 stays 6.
    EXPECT_EQ(drawn.x2, 36);
    EXPECT_EQ(drawn.y1, 6);
}

} // namespace
