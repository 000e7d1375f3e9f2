// Entrance effects and the move animation on bare objects frame by frame: the start points, the path,
// the record's coordinates during and after a move, the fade, time 0 and the types without a start point.
#include <vector>

#include "hmi/wid/wid_com/wid_com_load.h"
#include "load_env.h"

namespace {

using loadtest::LoadEnv;
using loadtest::rec_t;

rec_t record(i16 x, i16 y, i16 w, i16 h, u8 type, u16 time, u8 mode, u8 opa = 255)
{
    rec_t r{};
    r.base.opa = opa;
    r.coord = {x, y, w, h};
    r.load = {type, time, mode};
    return r;
}

class Load : public LoadEnv {
  protected:
    // The object built as the page build does it (in place or parked off screen), then started.
    lv_obj_t *started(rec_t *r)
    {
        lv_obj_t *o = object(r);
        wid_com_coord_apply_load(o, &r->coord, &r->load);
        wid_com_load_start(o, &r->coord, r->base.opa, &r->load);
        return o;
    }
};

// Types 1 to 8 on 480 x 272 for a 80 x 40 widget at (100, 60): the start point at once, the place at the
// end, the record untouched throughout.
TEST_F(Load, SlideInsStartOutsideTheScreenAndEndInPlace)
{
    struct Case {
        u8 type;
        lv_point_t start;
    } cases[] = {
        {1, {100, -40}}, {2, {100, 272}},  {3, {-80, 60}},  {4, {480, 60}},
        {5, {-80, -40}}, {6, {480, -40}}, {7, {-80, 272}}, {8, {480, 272}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        rec_t r = record(100, 60, 80, 40, c.type, 200, 0);
        lv_obj_t *o = object(&r);
        wid_com_coord_apply_load(o, &r.coord, &r.load);
        EXPECT_EQ(pos(o).x, -32768);
        const lv_point_t sp = wid_com_load_start_pos(o, &r.coord, c.type);
        EXPECT_EQ(sp.x, c.start.x);
        EXPECT_EQ(sp.y, c.start.y);
        wid_com_load_start(o, &r.coord, 255, &r.load);
        EXPECT_EQ(pos(o).x, c.start.x);
        EXPECT_EQ(pos(o).y, c.start.y);
        run(100);
        EXPECT_EQ(r.coord.x, 100);
        EXPECT_EQ(r.coord.y, 60);
        run(100 + STEP);
        EXPECT_EQ(pos(o).x, 100);
        EXPECT_EQ(pos(o).y, 60);
        EXPECT_EQ(r.coord.x, 100);
        EXPECT_EQ(r.coord.y, 60);
        EXPECT_EQ(lv_anim_count_running(), 0);
        lv_obj_del(o);
    }
}

// Type 3, 500 ms, overshoot, x = 100: every step follows the path from -w, passes beyond 100 and ends on
// it exactly at the time; the record keeps 100.
TEST_F(Load, SlideFollowsItsPathWithOvershoot)
{
    rec_t r = record(100, 60, 80, 40, 3, 500, 4);
    lv_obj_t *o = started(&r);
    EXPECT_EQ(pos(o).x, -80);
    lv_coord_t max_x = -80;
    for (int i = 0; i < 40; i++) {
        step();
        const lv_anim_t *a = lv_anim_get(o, wid_com_load_anim_x);
        if (a == nullptr) {
            break;
        }
        lv_anim_t probe = *a;
        EXPECT_EQ(pos(o).x, lv_anim_path_overshoot(&probe)) << a->act_time;
        max_x = LV_MAX(max_x, pos(o).x);
        EXPECT_EQ(r.coord.x, 100);
    }
    EXPECT_GT(max_x, 100);
    EXPECT_EQ(pos(o).x, 100);
    EXPECT_EQ(pos(o).y, 60);
    EXPECT_EQ(r.coord.x, 100);
}

// A move (10, 10) -> (200, 50) keeps the record's values until its end, then stores the place; an object
// without a record is moved only.
TEST_F(Load, MoveStoresThePositionAtItsEnd)
{
    rec_t r = record(10, 10, 40, 30, 0, 500, 0);
    lv_obj_t *o = object(&r);
    lv_obj_t *bare = object(nullptr);
    const wid_load_t load = {0, 500, 0};
    wid_com_load_move(o, {10, 10}, {200, 50}, &load);
    wid_com_load_move(bare, {0, 0}, {30, 40}, &load);
    run(250);
    EXPECT_GT(pos(o).x, 10);
    EXPECT_LT(pos(o).x, 200);
    EXPECT_EQ(r.coord.x, 10);
    EXPECT_EQ(r.coord.y, 10);
    run(250 + STEP);
    EXPECT_EQ(r.coord.x, 200);
    EXPECT_EQ(r.coord.y, 50);
    EXPECT_EQ(pos(bare).x, 30);
    EXPECT_EQ(pos(bare).y, 40);
}

// Equal points change nothing: the running move goes on to its end; the type of the group is ignored.
TEST_F(Load, EqualPointsLeaveARunningMoveAlone)
{
    rec_t r = record(10, 10, 40, 30, 0, 0, 0);
    lv_obj_t *o = object(&r);
    const wid_load_t load = {13, 300, 0};
    wid_com_load_move(o, {10, 10}, {100, 10}, &load);
    run(100);
    const lv_coord_t x = pos(o).x;
    wid_com_load_move(o, {50, 50}, {50, 50}, &load);
    EXPECT_EQ(pos(o).x, x);
    EXPECT_EQ(lv_anim_count_running(), 2);
    run(200 + STEP);
    EXPECT_EQ(pos(o).x, 100);
    EXPECT_EQ(r.coord.x, 100);
}

// Type 13 with base opacity 128: created in place, transparent at once, 128 at the end; a move during the
// fade ends it where it is.
TEST_F(Load, FadeInToTheBaseOpacity)
{
    rec_t r = record(30, 40, 80, 40, 13, 300, 0, 128);
    lv_obj_t *o = started(&r);
    EXPECT_EQ(pos(o).x, 30);
    EXPECT_EQ(lv_obj_get_style_opa(o, 0), 0);
    run(150);
    const lv_opa_t mid = lv_obj_get_style_opa(o, 0);
    EXPECT_GT(mid, 30);
    EXPECT_LT(mid, 100);
    run(150 + STEP);
    EXPECT_EQ(lv_obj_get_style_opa(o, 0), 128);

    rec_t r2 = record(30, 100, 80, 40, 13, 300, 0, 200);
    lv_obj_t *o2 = started(&r2);
    run(150);
    const lv_opa_t part = lv_obj_get_style_opa(o2, 0);
    const wid_load_t load = {0, 100, 0};
    wid_com_load_move(o2, {30, 100}, {60, 100}, &load);
    run(300);
    EXPECT_EQ(lv_obj_get_style_opa(o2, 0), part);
    EXPECT_EQ(pos(o2).x, 60);
}

// Time 0 with type 1: created in place, at the start point until the first step, then in place.
TEST_F(Load, TimeZeroSitsAtTheStartPointUntilTheFirstStep)
{
    rec_t r = record(100, 60, 80, 40, 1, 0, 0);
    lv_obj_t *o = object(&r);
    wid_com_coord_apply_load(o, &r.coord, &r.load);
    EXPECT_EQ(pos(o).x, 100);
    EXPECT_EQ(pos(o).y, 60);
    wid_com_load_start(o, &r.coord, 255, &r.load);
    EXPECT_EQ(pos(o).y, -40);
    step();
    EXPECT_EQ(pos(o).x, 100);
    EXPECT_EQ(pos(o).y, 60);
    EXPECT_EQ(lv_anim_count_running(), 0);
}

// Types without a start point (9 to 12, 14 and above, as a package may hold): parked off screen, in place
// at the first step; none when already in place (time 0); the record unchanged.
TEST_F(Load, TypesWithoutAStartPointEndInPlace)
{
    for (u8 type : {9, 10, 11, 12, 14, 200, 255}) {
        SCOPED_TRACE(type);
        rec_t r = record(100, 60, 80, 40, type, 400, 5);
        lv_obj_t *o = started(&r);
        step();
        EXPECT_EQ(pos(o).x, 100);
        EXPECT_EQ(pos(o).y, 60);
        EXPECT_EQ(r.coord.x, 100);
        EXPECT_EQ(r.coord.y, 60);
        EXPECT_EQ(lv_anim_count_running(), 0);
        lv_obj_del(o);

        rec_t z = record(100, 60, 80, 40, type, 0, 0);
        o = started(&z);
        EXPECT_EQ(lv_anim_count_running(), 0);
        EXPECT_EQ(pos(o).x, 100);
        lv_obj_del(o);
    }
}

// Nothing happens for type 0, or without an object or a group.
TEST_F(Load, NoEffect)
{
    rec_t r = record(100, 60, 80, 40, 0, 300, 0);
    lv_obj_t *o = started(&r);
    EXPECT_EQ(pos(o).x, 100);
    EXPECT_EQ(lv_anim_count_running(), 0);
    wid_com_load_start(nullptr, &r.coord, 255, &r.load);
    wid_com_load_start(o, nullptr, 255, &r.load);
    wid_com_load_start(o, &r.coord, 255, nullptr);
    wid_com_load_move(nullptr, {0, 0}, {1, 1}, &r.load);
    wid_com_load_move(o, {0, 0}, {1, 1}, nullptr);
    EXPECT_EQ(lv_anim_count_running(), 0);
}

// Paths by mode; above 5 linear.
TEST_F(Load, PathsByMode)
{
    const lv_anim_path_cb_t expected[] = {lv_anim_path_linear,      lv_anim_path_ease_in,   lv_anim_path_ease_out,
                                          lv_anim_path_ease_in_out, lv_anim_path_overshoot, lv_anim_path_bounce};
    for (u8 m = 0; m < 6; m++) {
        EXPECT_EQ(wid_com_anim_path_get(m), expected[m]);
    }
    for (u8 m : {6, 9, 255}) {
        EXPECT_EQ(wid_com_anim_path_get(m), lv_anim_path_linear);
    }
}

} // namespace
