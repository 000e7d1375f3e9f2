// The press animation on a bare object with a "trans" group: the style values step by step, the drawn
// box while pressed, the return on release and the frame after it, the types without feedback, the
// radii, and the block's life with the object.
#include <vector>

#include "hmi/wid/wid_com/wid_com_anim.h"
#include "load_env.h"

namespace {

using loadtest::LoadEnv;

constexpr uint16_t RED = 0xF800, WHITE = 0xFFFF;
// The object: 120 x 40 at (100, 100), radius 10.
constexpr lv_coord_t X = 100, Y = 100, OW = 120, OH = 40;

class Press : public LoadEnv {
  protected:
    lv_obj_t *button(const wid_anim_t &anim)
    {
        lv_obj_t *o = object(nullptr);
        lv_obj_set_pos(o, X, Y);
        lv_obj_set_size(o, OW, OH);
        lv_obj_set_style_radius(o, 10, 0);
        wid_com_anim_set(o, &anim);
        return o;
    }
    static lv_coord_t tw(lv_obj_t *o)
    {
        return lv_obj_get_style_transform_width(o, LV_PART_MAIN);
    }
    static lv_coord_t th(lv_obj_t *o)
    {
        return lv_obj_get_style_transform_height(o, LV_PART_MAIN);
    }
    static lv_coord_t radius(lv_obj_t *o)
    {
        return lv_obj_get_style_radius(o, LV_PART_MAIN);
    }
};

// Grow, 300 ms, val 10: from the press on the box widens towards 12 px a side and 4 px up and down and the
// corners round to 22, all there at 300 ms; released, it is back in 60 ms and draws as before.
TEST_F(Press, GrowAnimatesInTheTimeAndBackInAFifth)
{
    lv_obj_t *o = button({1, 300, 5, 10});
    const std::vector<uint16_t> before = frame();
    lv_obj_add_state(o, LV_STATE_PRESSED);
    EXPECT_EQ(tw(o), 0);
    EXPECT_EQ(radius(o), 10);
    lv_coord_t last = 0;
    for (uint32_t t = STEP; t < 300; t += STEP) {
        step();
        EXPECT_GE(tw(o), last) << t;
        EXPECT_LE(tw(o), 12) << t;
        last = tw(o);
    }
    EXPECT_LT(last, 12);
    step();
    EXPECT_EQ(tw(o), 12);
    EXPECT_EQ(th(o), 4);
    EXPECT_EQ(radius(o), 22);
    const std::vector<uint16_t> f = frame();
    EXPECT_EQ(at(f, X - 12, Y + OH / 2), RED);
    EXPECT_EQ(at(f, X - 13, Y + OH / 2), WHITE);
    EXPECT_EQ(at(f, X + OW / 2, Y - 4), RED);
    EXPECT_EQ(at(f, X + OW / 2, Y - 5), WHITE);

    lv_obj_clear_state(o, LV_STATE_PRESSED);
    step();
    EXPECT_GT(tw(o), 0);
    run(60, STEP);
    EXPECT_EQ(tw(o), 0);
    EXPECT_EQ(th(o), 0);
    EXPECT_EQ(radius(o), 10);
    EXPECT_EQ(frame(), before);
}

// Shift by val 6: the box and what it draws go 6 px down while pressed.
TEST_F(Press, ShiftMovesTheBoxDown)
{
    lv_obj_t *o = button({2, 200, 0, 6});
    const std::vector<uint16_t> before = frame();
    lv_obj_add_state(o, LV_STATE_PRESSED);
    run(200 + STEP, STEP);
    EXPECT_EQ(lv_obj_get_style_translate_y(o, LV_PART_MAIN), 6);
    const std::vector<uint16_t> f = frame();
    EXPECT_EQ(at(f, X + OW / 2, Y + 3), WHITE);
    EXPECT_EQ(at(f, X + OW / 2, Y + OH + 5), RED);
    lv_obj_clear_state(o, LV_STATE_PRESSED);
    run(40 + STEP, STEP);
    EXPECT_EQ(frame(), before);
}

// Outline, 300 ms: the outline in the background's colour grows from 0 to 20 px while it fades out; on
// release it is gone at the next step.
TEST_F(Press, OutlineGrowsAndFadesThenSnapsBack)
{
    lv_obj_t *o = button({3, 300, 0, 0});
    const std::vector<uint16_t> before = frame();
    EXPECT_EQ(lv_obj_get_style_outline_color(o, LV_PART_MAIN).full, RED);
    EXPECT_EQ(lv_obj_get_style_outline_opa(o, LV_PART_MAIN), LV_OPA_COVER);
    lv_obj_add_state(o, LV_STATE_PRESSED);
    run(150, STEP);
    const lv_coord_t w = lv_obj_get_style_outline_width(o, LV_PART_MAIN);
    const lv_opa_t opa = lv_obj_get_style_outline_opa(o, LV_PART_MAIN);
    EXPECT_GT(w, 5);
    EXPECT_LT(w, 15);
    EXPECT_GT(opa, 64);
    EXPECT_LT(opa, 192);
    // Just outside the box the outline mixes red into the white.
    EXPECT_NE(at(frame(), X - 2, Y + OH / 2), WHITE);
    run(150 + STEP, STEP);
    EXPECT_EQ(lv_obj_get_style_outline_width(o, LV_PART_MAIN), 20);
    EXPECT_EQ(lv_obj_get_style_outline_opa(o, LV_PART_MAIN), LV_OPA_TRANSP);
    lv_obj_clear_state(o, LV_STATE_PRESSED);
    step();
    EXPECT_EQ(lv_obj_get_style_outline_width(o, LV_PART_MAIN), 0);
    EXPECT_EQ(lv_obj_get_style_outline_opa(o, LV_PART_MAIN), LV_OPA_COVER);
    EXPECT_EQ(frame(), before);
}

// Squash, val 10: wider by 12 a side, lower by 4 at top and bottom, radius 18.
TEST_F(Press, SquashWidensAndFlattens)
{
    lv_obj_t *o = button({4, 200, 0, 10});
    const std::vector<uint16_t> before = frame();
    lv_obj_add_state(o, LV_STATE_PRESSED);
    run(200 + STEP, STEP);
    EXPECT_EQ(tw(o), 12);
    EXPECT_EQ(th(o), -4);
    EXPECT_EQ(radius(o), 18);
    const std::vector<uint16_t> f = frame();
    EXPECT_EQ(at(f, X + OW / 2, Y + 2), WHITE);
    EXPECT_EQ(at(f, X + OW / 2, Y + 5), RED);
    EXPECT_EQ(at(f, X - 10, Y + OH / 2), RED);
    lv_obj_clear_state(o, LV_STATE_PRESSED);
    run(40 + STEP, STEP);
    EXPECT_EQ(frame(), before);
}

// No feedback: types 5 to 8, a time of 0, and types beyond the range (which clamp to 0); the block is
// freed with the object all the same.
TEST_F(Press, TypesWithoutFeedback)
{
    const wid_anim_t cases[] = {{5, 200, 0, 10}, {6, 200, 0, 10}, {7, 200, 0, 10}, {8, 200, 0, 10},
                                {1, 0, 0, 10},   {3, 0, 0, 0},    {9, 200, 0, 10}, {255, 200, 0, 10}};
    for (const wid_anim_t &c : cases) {
        SCOPED_TRACE(testing::Message() << (int)c.type << " " << c.time);
        const uint32_t blocks = qel_mem_get_block_count();
        lv_obj_t *o = button(c);
        const uint32_t styles = o->style_cnt;
        const std::vector<uint16_t> before = frame();
        lv_obj_add_state(o, LV_STATE_PRESSED);
        run(300, STEP);
        EXPECT_EQ(frame(), before);
        EXPECT_EQ(o->style_cnt, styles);
        lv_obj_del(o);
        _lv_mem_buf_free_all();
        EXPECT_EQ(qel_mem_get_block_count(), blocks);
    }
    // Type 0, or nothing to install on: no block at all.
    const wid_anim_t none = {0, 200, 0, 10};
    wid_com_anim_set(nullptr, &none);
    lv_obj_t *plain = button({5, 0, 0, 0});
    lv_obj_t *o = button(none);
    wid_com_anim_set(o, nullptr);
    EXPECT_EQ(o->style_cnt, plain->style_cnt);
    EXPECT_FALSE(lv_obj_remove_event_cb(o, wid_com_anim_free));
}

// w, h, r, val -> the grow and squash radii, with empty sides and values far out.
TEST_F(Press, Radii)
{
    struct Case {
        i16 w, h;
        lv_coord_t r;
        i32 val;
        lv_coord_t grow, squash;
    } cases[] = {
        {120, 40, 10, 10, 22, 18},
        {0, 40, 10, 10, 10, 10},
        {120, 0, 10, 10, 10, 10},
        {40, 40, 5, -50, 5, 5},
        {120, 40, 10, -300, 0, 0},
        {120, 40, 10, INT32_MAX, 0, 0},
        {120, 40, 10, INT32_MIN, 0, 6573},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " r " << c.r << " val " << c.val);
        EXPECT_EQ(wid_com_anim_radius(c.w, c.h, c.r, c.val, 0), c.grow);
        EXPECT_EQ(wid_com_anim_radius(c.w, c.h, c.r, c.val, 1), c.squash);
    }
    // Installed with the extreme values: no sanitizer report, the styles carry the truncated sizes.
    lv_obj_t *o = button({1, 100, 0, INT32_MIN});
    lv_obj_add_state(o, LV_STATE_PRESSED);
    run(100 + STEP, STEP);
    EXPECT_EQ(tw(o), 26215);
    EXPECT_EQ(radius(o), 0);
}

// Deleted mid-press, the object takes its styles and the block with it; a child's deletion that bubbles
// up leaves the feedback in place.
TEST_F(Press, BlockLivesAsLongAsTheObject)
{
    const uint32_t blocks = qel_mem_get_block_count();
    lv_obj_t *o = button({1, 300, 0, 10});
    lv_obj_t *child = lv_obj_create(o);
    lv_obj_add_flag(child, LV_OBJ_FLAG_EVENT_BUBBLE);
    lv_obj_del(child);
    lv_obj_add_state(o, LV_STATE_PRESSED);
    run(300 + STEP, STEP);
    EXPECT_EQ(tw(o), 12);
    lv_obj_clear_state(o, LV_STATE_PRESSED);
    lv_obj_add_state(o, LV_STATE_PRESSED);
    step();
    lv_obj_del(o);
    run(100, STEP);
    _lv_mem_buf_free_all();
    EXPECT_EQ(qel_mem_get_block_count(), blocks);
}

// No memory for the block: nothing is installed.
TEST_F(Press, NoMemoryInstallsNothing)
{
    lv_obj_t *o = object(nullptr);
    lv_obj_set_size(o, OW, OH);
    const uint32_t styles = o->style_cnt;
    {
        fakes::alloc_failure fail(1);
        const wid_anim_t anim = {1, 300, 0, 10};
        wid_com_anim_set(o, &anim);
    }
    EXPECT_EQ(o->style_cnt, styles);
    lv_obj_add_state(o, LV_STATE_PRESSED);
    run(100, STEP);
    EXPECT_EQ(tw(o), 0);
}

} // namespace
