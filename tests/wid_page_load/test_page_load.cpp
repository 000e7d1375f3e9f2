// Page-switch effects frame by frame on a fake clock: the movement of every type, the event order, time 0,
// the paths (bounce, an out-of-range mode), unknown types, the overlay path and interrupted loads.
#include <gtest/gtest.h>

#include <vector>

#include "hmi/wid/wid_com/wid_page_load.h"
#include "lvgl_core/lv_test_env.h"
#include "support/log_lines.h"

namespace {

struct Ev {
    lv_obj_t *obj;
    lv_event_code_t code;
};
std::vector<Ev> g_events;

void record_cb(lv_event_t *e)
{
    const lv_event_code_t c = lv_event_get_code(e);
    if (c == LV_EVENT_SCREEN_UNLOAD_START || c == LV_EVENT_SCREEN_LOAD_START || c == LV_EVENT_SCREEN_LOADED ||
        c == LV_EVENT_SCREEN_UNLOADED) {
        g_events.push_back({lv_event_get_current_target(e), c});
    }
}

struct Pos {
    lv_coord_t x, y;
    lv_opa_t opa;
};

class PageLoad : public lvtest::LvEnv {
  protected:
    void SetUp() override
    {
        LvEnv::SetUp();
        g_events.clear();
        old_scr = lv_scr_act();
        lv_obj_add_event_cb(old_scr, record_cb, LV_EVENT_ALL, nullptr);
    }

    lv_obj_t *screen()
    {
        lv_obj_t *s = lv_obj_create(nullptr);
        lv_obj_remove_style_all(s);
        lv_obj_add_event_cb(s, record_cb, LV_EVENT_ALL, nullptr);
        return s;
    }

    static Pos pos(lv_obj_t *o)
    {
        lv_obj_update_layout(o);
        return {lv_obj_get_x(o), lv_obj_get_y(o), lv_obj_get_style_opa(o, 0)};
    }

    static int count(lv_obj_t *o, lv_event_code_t c)
    {
        int n = 0;
        for (const Ev &e : g_events) {
            n += e.obj == o && e.code == c;
        }
        return n;
    }

    // One animation step: the animation timer's period.
    void step()
    {
        run(30, 30);
    }

    lv_obj_t *old_scr = nullptr;
};

// The new screen's start point of each type (x, y in display sizes, opacity), the old screen's end point.
struct Row {
    int type;
    int nx, ny;
    lv_opa_t nopa;
    int ox, oy;
};
constexpr Row kRows[] = {
    {0, 0, 0, 255, 0, 0},   {1, 0, -1, 255, 0, 0},  {2, 0, 1, 255, 0, 0},  {3, -1, 0, 255, 0, 0},
    {4, 1, 0, 255, 0, 0},   {5, -1, -1, 255, 0, 0}, {6, 1, -1, 255, 0, 0}, {7, -1, 1, 255, 0, 0},
    {8, 1, 1, 255, 0, 0},   {9, 0, -1, 255, 0, 1},  {10, 0, 1, 255, 0, -1}, {11, -1, 0, 255, 1, 0},
    {12, 1, 0, 255, -1, 0}, {13, 0, 0, 0, 0, 0},    {14, 0, 0, 255, 0, 0}, {200, 0, 0, 255, 0, 0},
};

// Every type, linear over 300 ms: start points at the call, the new screen active from the first step, both
// screens half-way (the boundary between them kept) at half time, and at the end the new one in place, the
// old one and the top layer's children gone, SCREEN_LOADED once.
TEST_F(PageLoad, EveryTypeMovesFromItsStartPointToPlace)
{
    for (const Row &r : kRows) {
        SCOPED_TRACE(r.type);
        g_events.clear();
        lv_obj_t *old = lv_scr_act();
        lv_obj_t *kb = lv_obj_create(lv_layer_top());
        lv_obj_t *scr = screen();
        log_lines::capture log;
        const wid_load_t load = {(u8)r.type, 300, 0};
        wid_page_load(scr, &load, 1);
        EXPECT_EQ(log.has("Page Load not supported : " + std::to_string(r.type)), r.type > 13);
        Pos n = pos(scr);
        EXPECT_EQ(n.x, r.nx * W);
        EXPECT_EQ(n.y, r.ny * H);
        EXPECT_EQ(n.opa, r.nopa);
        EXPECT_EQ(pos(old).x, 0);
        EXPECT_EQ(pos(old).y, 0);
        EXPECT_EQ(lv_scr_act(), old);
        EXPECT_EQ(count(old, LV_EVENT_SCREEN_UNLOAD_START), 1);
        EXPECT_EQ(count(scr, LV_EVENT_SCREEN_LOAD_START), 0);
        step();
        EXPECT_EQ(lv_scr_act(), scr);
        EXPECT_EQ(count(scr, LV_EVENT_SCREEN_LOAD_START), 1);
        run(120);
        lv_anim_t *a = lv_anim_get(scr, nullptr);
        ASSERT_NE(a, nullptr);
        ASSERT_GT(a->act_time, 100);
        ASSERT_LT(a->act_time, 200);
        const double left = 1.0 - a->act_time / 300.0; // what is left of the way, linear
        n = pos(scr);
        EXPECT_NEAR(n.x, r.nx * W * left, 1.0);
        EXPECT_NEAR(n.y, r.ny * H * left, 1.0);
        EXPECT_NEAR(n.opa, r.nopa + (255 - r.nopa) * (1.0 - left), 1.0);
        EXPECT_NEAR(pos(old).x, r.ox * W * (1.0 - left), 1.0);
        EXPECT_NEAR(pos(old).y, r.oy * H * (1.0 - left), 1.0);
        if (r.ox != 0 || r.oy != 0) {
            // Pushed out: the boundary between the two screens stays one display size wide.
            EXPECT_NEAR(pos(old).x - n.x, r.ox * W, 1.0);
            EXPECT_NEAR(pos(old).y - n.y, r.oy * H, 1.0);
        }
        EXPECT_EQ(count(scr, LV_EVENT_SCREEN_LOADED), 0);
        EXPECT_TRUE(lv_obj_is_valid(old));
        run(180);
        n = pos(scr);
        EXPECT_EQ(n.x, 0);
        EXPECT_EQ(n.y, 0);
        EXPECT_EQ(n.opa, 255);
        EXPECT_FALSE(lv_obj_is_valid(old));
        EXPECT_FALSE(lv_obj_is_valid(kb));
        EXPECT_EQ(count(scr, LV_EVENT_SCREEN_LOADED), 1);
        EXPECT_EQ(lv_disp_get_default()->prev_scr, nullptr);
        EXPECT_EQ(lv_disp_get_default()->scr_to_load, nullptr);
        step();
        EXPECT_EQ(count(scr, LV_EVENT_SCREEN_LOADED), 1);
        for (const Ev &e : g_events) {
            EXPECT_NE(e.code, LV_EVENT_SCREEN_UNLOADED);
        }
    }
}

// Time 0: active and announced at the first step, at once in place.
TEST_F(PageLoad, TimeZeroEndsAtTheFirstStep)
{
    for (u8 type : {0, 4, 11, 13}) {
        SCOPED_TRACE(type);
        g_events.clear();
        lv_obj_t *old = lv_scr_act();
        lv_obj_t *scr = screen();
        const wid_load_t load = {type, 0, 0};
        wid_page_load(scr, &load, 1);
        EXPECT_EQ(count(scr, LV_EVENT_SCREEN_LOADED), 0);
        step();
        EXPECT_EQ(lv_scr_act(), scr);
        EXPECT_EQ(count(scr, LV_EVENT_SCREEN_LOADED), 1);
        EXPECT_EQ(pos(scr).x, 0);
        EXPECT_EQ(pos(scr).opa, 255);
        EXPECT_FALSE(lv_obj_is_valid(old));
    }
}

// The path comes from the mode: bounce for effect 11 on both screens, linear for a mode out of range.
TEST_F(PageLoad, PathsFollowTheMode)
{
    struct Case {
        u8 mode;
        lv_anim_path_cb_t path;
    } cases[] = {{5, lv_anim_path_bounce}, {9, lv_anim_path_linear}, {255, lv_anim_path_linear}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        lv_obj_t *old = lv_scr_act();
        lv_obj_t *scr = screen();
        const wid_load_t load = {11, 400, c.mode};
        wid_page_load(scr, &load, 1);
        for (int i = 0; i < 12; i++) {
            step();
            lv_anim_t *a = lv_anim_get(scr, nullptr);
            if (a == nullptr) {
                break;
            }
            lv_anim_t synth{};
            synth.start_value = -W;
            synth.end_value = 0;
            synth.time = 400;
            synth.act_time = a->act_time;
            EXPECT_EQ(pos(scr).x, c.path(&synth));
            EXPECT_EQ(pos(old).x, pos(scr).x + W);
        }
        run(200);
        EXPECT_EQ(pos(scr).x, 0);
        EXPECT_FALSE(lv_obj_is_valid(old));
    }
}

// The new screen being the active one (an overlay): nothing deleted, the top layer kept, the screen in
// place at the end and announced, for every type.
TEST_F(PageLoad, OverlayPathDeletesNothing)
{
    lv_obj_t *scr = lv_scr_act();
    lv_obj_t *kb = lv_obj_create(lv_layer_top());
    for (const Row &r : kRows) {
        SCOPED_TRACE(r.type);
        g_events.clear();
        const wid_load_t load = {(u8)r.type, 200, 0};
        wid_page_load(scr, &load, 0);
        run(300);
        EXPECT_EQ(lv_scr_act(), scr);
        EXPECT_EQ(count(scr, LV_EVENT_SCREEN_LOADED), 1);
        EXPECT_EQ(pos(scr).x, 0);
        EXPECT_EQ(pos(scr).y, 0);
        EXPECT_EQ(pos(scr).opa, 255);
        EXPECT_TRUE(lv_obj_is_valid(kb));
    }
}

// A second load before the first one's first step finishes it at once; after its first step the second
// load takes over. Either way only the second screen is announced, and it alone stays.
TEST_F(PageLoad, AnInterruptedLoadEndsAtOnce)
{
    for (bool after_first_step : {false, true}) {
        SCOPED_TRACE(after_first_step);
        g_events.clear();
        lv_obj_t *old = lv_scr_act();
        lv_obj_t *first = screen();
        lv_obj_t *second = screen();
        const wid_load_t load = {12, 300, 0};
        wid_page_load(first, &load, 1);
        if (after_first_step) {
            step();
            EXPECT_EQ(lv_scr_act(), first);
        }
        wid_page_load(second, &load, 1);
        EXPECT_EQ(lv_scr_act(), first);
        EXPECT_EQ(pos(first).x, 0);
        EXPECT_EQ(pos(second).x, W);
        EXPECT_FALSE(lv_obj_is_valid(old));
        run(400);
        EXPECT_EQ(lv_scr_act(), second);
        EXPECT_EQ(pos(second).x, 0);
        EXPECT_FALSE(lv_obj_is_valid(first));
        EXPECT_EQ(count(second, LV_EVENT_SCREEN_LOADED), 1);
        EXPECT_EQ(lv_disp_get_default()->screen_cnt, 3u); // the screen and the two layers
    }
}

} // namespace
