// Holder: parked off the screen, it neither draws nor reacts, also when styled and moved into view.
#include "lv_wid_env.h"

#include "hmi/wid/lv_wid/lv_wid_holder.h"

namespace {

using lvwid::WidEnv;

TEST_F(WidEnv, HolderIsParkedInertAndInvisible)
{
    int dummy = 0;
    lv_obj_t *h = lv_wid_holder_create(scr);
    lv_obj_set_user_data(h, &dummy);
    lv_obj_update_layout(h);
    // One whole screen up and left with a size of 1 x 1, so no pixel of it can be visible.
    EXPECT_EQ(lv_obj_get_x(h), -W);
    EXPECT_EQ(lv_obj_get_y(h), -H);
    EXPECT_EQ(lv_obj_get_width(h), 1);
    EXPECT_EQ(lv_obj_get_height(h), 1);
    EXPECT_FALSE(lv_obj_is_editable(h));
    EXPECT_FALSE(lv_obj_is_group_def(h));

    // Sized, coloured and brought into view, it would show if the class drew its background.
    lv_obj_set_pos(h, 10, 10);
    lv_obj_set_size(h, 50, 50);
    lv_obj_set_style_bg_opa(h, LV_OPA_COVER, 0);
    lv_obj_set_style_bg_color(h, lv_color_white(), 0);
    refresh();
    for (lv_coord_t y = 10; y < 60; y += 7)
        for (lv_coord_t x = 10; x < 60; x += 7)
            EXPECT_EQ(px(x, y), lv_color_black().full);
    // LVGL's base class sets the pressed state on this event. The state staying clear shows that
    // the holder does not pass it on.
    lv_event_send(h, LV_EVENT_PRESSED, nullptr);
    EXPECT_FALSE(lv_obj_has_state(h, LV_STATE_PRESSED));
    EXPECT_EQ(lv_obj_get_user_data(h), &dummy);
}

} // namespace
