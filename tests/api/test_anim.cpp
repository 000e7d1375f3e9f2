// Animations seen from the host, on LVGL's injectable tick: a "move" leaves the widget's attributes as
// they were until it ends, and a page that comes in with a switch effect is announced when the effect is
// over.
#include <gtest/gtest.h>

#include <string>

#include "api/api_env.h"
#include "hmi/core/hmi_var_find.h"

namespace {

std::string getn(int x, int y)
{
    return "-getn:" + std::to_string(x) + ";\r\n-getn:" + std::to_string(y) + ";\r\n";
}

// Where a widget of the shown page stands on screen.
lv_point_t shown_pos(u16 id)
{
    hmi_os_thread_lock();
    lv_obj_t *obj = hmi_var_find_wid_by_id(id);
    lv_point_t p = {-1, -1};
    if (obj != nullptr) {
        lv_obj_update_layout(obj);
        p = {lv_obj_get_x(obj), lv_obj_get_y(obj)};
    }
    hmi_os_thread_unlock();
    return p;
}

class Move : public api_env::Stepped {};

// p1 stands at (10, 10): on screen it moves at once, its attributes follow only at the end.
TEST_F(Move, AttributesReadTheOldPlaceUntilTheEnd)
{
    EXPECT_EQ(run("move(p1, 10, 10, 200, 50, 500, 0);"), "");
    EXPECT_EQ(run("get(p1.x); get(p1.y);"), getn(10, 10));
    advance(250);
    const lv_point_t mid = shown_pos(1);
    EXPECT_GT(mid.x, 10);
    EXPECT_LT(mid.x, 200);
    EXPECT_EQ(run("get(p1.x); get(p1.y);"), getn(10, 10));
    advance(300);
    EXPECT_EQ(shown_pos(1).x, 200);
    EXPECT_EQ(shown_pos(1).y, 50);
    EXPECT_EQ(run("get(p1.x); get(p1.y);"), getn(200, 50));
}

// A move from elsewhere jumps there first; one to where it starts changes nothing, not even the move
// that runs.
TEST_F(Move, StartsFromItsOwnPointAndEqualPointsChangeNothing)
{
    run("move(p1, 0, 0, 100, 50, 300, 4);");
    EXPECT_EQ(shown_pos(1).x, 0);
    EXPECT_EQ(shown_pos(1).y, 0);
    advance(100);
    run("move(p1, 30, 30, 30, 30, 100, 0);");
    advance(250);
    EXPECT_EQ(run("get(p1.x); get(p1.y);"), getn(100, 50));
}

class Effect : public api_env::Stepped {
    api_env::codes package_codes() const override
    {
        api_env::codes c;
        c.p1_click = "page(1);";
        c.page1_effect = 12;
        c.page1_effect_time = 600;
        c.page1_effect_mode = 3;
        return c;
    }
};

// Page 1 pushes page 0 out to the left: "-pid:1" only once its 600 ms are over.
TEST_F(Effect, PageIsAnnouncedWhenItsEffectEnds)
{
    EXPECT_EQ(run("click(p1, 0);"), "");
    advance(300);
    EXPECT_EQ(uart_capture::text(2), "");
    advance(400);
    EXPECT_EQ(uart_capture::text(2), "-pid:1\r\n");
}

} // namespace
