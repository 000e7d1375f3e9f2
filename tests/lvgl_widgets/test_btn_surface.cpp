// What the button and picture-number types rely on: endless animations, animations dying with their
// object, checkable objects, and opening nothing in the image cache.
#include "widgets_env.h"

#include <vector>

namespace {

using wtest::count_events;
using wtest::WidgetEnv;

class BtnSurface : public WidgetEnv {};

std::vector<int32_t> g_values;
void keep_value(void *, int32_t v)
{
    g_values.push_back(v);
}

TEST_F(BtnSurface, EndlessAnimationRestartsAtItsStartValue)
{
    static int var;
    g_values.clear();
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, &var);
    lv_anim_set_exec_cb(&a, keep_value);
    lv_anim_set_values(&a, 200, -100);
    lv_anim_set_time(&a, 100);
    lv_anim_set_repeat_count(&a, LV_ANIM_REPEAT_INFINITE);
    lv_anim_start(&a);
    run(350);
    EXPECT_EQ(lv_anim_count_running(), 1);
    // Each pass ends on -100 and the next one goes on from the start value (past the midpoint at once),
    // not back through the values (playback).
    int starts = 0;
    EXPECT_EQ(g_values.front(), 200);
    for (size_t i = 1; i < g_values.size(); i++) {
        if (g_values[i] > g_values[i - 1]) {
            starts++;
            EXPECT_EQ(g_values[i - 1], -100) << i;
            EXPECT_GT(g_values[i], 50) << i;
        }
    }
    EXPECT_EQ(starts, 2);
    lv_anim_del(&var, nullptr);
}

TEST_F(BtnSurface, DeletingAnObjectDeletesItsAnimations)
{
    lv_obj_t *o = lv_obj_create(scr);
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, o);
    lv_anim_set_exec_cb(&a, [](void *obj, int32_t v) { lv_obj_set_x((lv_obj_t *)obj, (lv_coord_t)v); });
    lv_anim_set_values(&a, 0, 100);
    lv_anim_set_time(&a, 1000);
    lv_anim_start(&a);
    EXPECT_EQ(lv_anim_count_running(), 1);
    lv_obj_del(o);
    EXPECT_EQ(lv_anim_count_running(), 0);
    run(100); /* nothing runs on the freed object */
}

TEST_F(BtnSurface, CheckableObjectTogglesOnClickButNotWhenTheStateIsSetByCode)
{
    lv_obj_t *o = lv_obj_create(scr);
    lv_obj_set_pos(o, 20, 20);
    lv_obj_set_size(o, 60, 30);
    lv_obj_clear_flag(o, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_add_flag(o, LV_OBJ_FLAG_CHECKABLE);
    lv_obj_update_layout(o);
    lv_obj_add_event_cb(o, wtest::record_cb, LV_EVENT_VALUE_CHANGED, NULL);
    click(40, 30);
    EXPECT_TRUE(lv_obj_has_state(o, LV_STATE_CHECKED));
    EXPECT_EQ(count_events(o, LV_EVENT_VALUE_CHANGED), 1);
    lv_obj_clear_state(o, LV_STATE_CHECKED);
    lv_obj_add_state(o, LV_STATE_CHECKED);
    EXPECT_EQ(count_events(o, LV_EVENT_VALUE_CHANGED), 1) << "a state set by code sends nothing";
}

TEST_F(BtnSurface, ImageCacheOpensNothingForNoSource)
{
    EXPECT_EQ(_lv_img_cache_open(nullptr, lv_color_black(), 0), nullptr);
    uint16_t n = 0;
    _lv_img_cache_entry_t *entries = _lv_img_cache_get_entries(&n);
    for (uint16_t i = 0; i < n; i++) {
        EXPECT_EQ(entries[i].dec_dsc.src, nullptr) << "entry " << i;
    }
}

} // namespace
