// Position, size, alignment, layout update and coordinates.
#include "lv_test_env.h"

namespace {

using lvtest::LvEnv;

// Checks where objects end up and how large they become. Each geometry test builds a small tree on
// the active screen, sets positions, sizes or styles, and compares the results with numbers worked
// out by hand. Setters leave the coordinates pending, so lv_obj_update_layout has to run before
// coords are read. The expected values count border, padding and scroll explicitly, which is why
// objects are first stripped of their styles. Size and draw-area events are tested through
// callbacks that supply or record values.
class LvPos : public LvEnv {
  protected:
    // Removing all styles keeps default padding and borders out of the sums, so a test sees just
    // the values it sets itself.
    lv_obj_t *plain(lv_obj_t *parent)
    {
        lv_obj_t *o = lv_obj_create(parent);
        lv_obj_remove_style_all(o);
        return o;
    }
};

TEST_F(LvPos, GetXIsRelativeToTheParentContentWithScroll)
{
    lv_obj_t *p = plain(lv_scr_act());
    lv_obj_set_pos(p, 10, 20);
    lv_obj_set_size(p, 100, 60);
    lv_obj_set_style_pad_left(p, 5, 0);
    lv_obj_set_style_pad_top(p, 7, 0);
    lv_obj_set_style_border_width(p, 2, 0);
    lv_obj_t *c = plain(p);
    lv_obj_set_pos(c, 30, 40);
    lv_obj_set_size(c, 20, 200);
    lv_obj_update_layout(c);
    // coords are absolute: parent position 10, border 2, padding 5 and the child's own 30 give 47.
    // lv_obj_get_x takes the parent's part off again and returns 30.
    EXPECT_EQ(c->coords.x1, 10 + 2 + 5 + 30);
    EXPECT_EQ(c->coords.y1, 20 + 2 + 7 + 40);
    EXPECT_EQ(lv_obj_get_x(c), 30);
    EXPECT_EQ(lv_obj_get_y(c), 40);
    // The child is 200 high in a 49 high content area, so there is room to scroll by 25. The
    // absolute y1 drops from 69 to 44, while lv_obj_get_y adds the scroll back and stays at 40.
    lv_obj_scroll_to_y(p, 25, LV_ANIM_OFF);
    EXPECT_EQ(lv_obj_get_scroll_y(p), 25);
    EXPECT_EQ(c->coords.y1, 20 + 2 + 7 + 40 - 25);
    EXPECT_EQ(lv_obj_get_y(c), 40);
    lv_area_t cc;
    lv_obj_get_content_coords(p, &cc);
    EXPECT_EQ(cc.x1, 17);
    // The border counts on both sides, but padding was set only at the left and top: 100 - 5 - 4 =
    // 91 and 60 - 7 - 4 = 49.
    EXPECT_EQ(lv_obj_get_content_width(p), 100 - 5 - 2 * 2);
    EXPECT_EQ(lv_obj_get_content_height(p), 60 - 7 - 2 * 2);
}

TEST_F(LvPos, AlignInsideTheParent)
{
    lv_obj_t *p = plain(lv_scr_act());
    lv_obj_set_size(p, 100, 50);
    lv_obj_t *c = plain(p);
    lv_obj_set_size(c, 20, 10);
    // Positions for a zero offset. Centre, for example, is (100 - 20) / 2 = 40 and (50 - 10) / 2 =
    // 20.
    const struct {
        lv_align_t align;
        lv_coord_t x, y;
    } cases[] = {
        {LV_ALIGN_TOP_LEFT, 0, 0},     {LV_ALIGN_TOP_MID, 40, 0},     {LV_ALIGN_TOP_RIGHT, 80, 0},
        {LV_ALIGN_LEFT_MID, 0, 20},    {LV_ALIGN_CENTER, 40, 20},     {LV_ALIGN_RIGHT_MID, 80, 20},
        {LV_ALIGN_BOTTOM_LEFT, 0, 40}, {LV_ALIGN_BOTTOM_MID, 40, 40}, {LV_ALIGN_BOTTOM_RIGHT, 80, 40},
    };
    for (const auto &k : cases) {
        // The offset is added after aligning, so centre gives 43, 18. The same child is used for
        // all rows, so each call must fully replace the previous alignment.
        lv_obj_align(c, k.align, 3, -2);
        lv_obj_update_layout(c);
        EXPECT_EQ(lv_obj_get_x(c), k.x + 3) << (int)k.align;
        EXPECT_EQ(lv_obj_get_y(c), k.y - 2) << (int)k.align;
    }
}

TEST_F(LvPos, AlignToAnotherObject)
{
    lv_obj_t *base = plain(lv_scr_act());
    lv_obj_set_pos(base, 50, 40);
    lv_obj_set_size(base, 40, 20);
    lv_obj_t *o = plain(lv_scr_act());
    lv_obj_set_size(o, 10, 6);
    // Absolute results around a base at 50, 40 sized 40 x 20. Above and centred is 50 + (40 - 10)
    // / 2 = 65 and 40 - 6 = 34.
    const struct {
        lv_align_t align;
        lv_coord_t x, y;
    } cases[] = {
        {LV_ALIGN_OUT_TOP_MID, 65, 34},   {LV_ALIGN_OUT_BOTTOM_MID, 65, 60}, {LV_ALIGN_OUT_LEFT_MID, 40, 47},
        {LV_ALIGN_OUT_RIGHT_MID, 90, 47}, {LV_ALIGN_OUT_RIGHT_TOP, 90, 40},  {LV_ALIGN_CENTER, 65, 47},
    };
    for (const auto &k : cases) {
        // The base has had no layout update before the first row, so the call has to take its
        // pending position and size into account.
        lv_obj_align_to(o, base, k.align, 0, 0);
        lv_obj_update_layout(o);
        EXPECT_EQ(o->coords.x1, k.x) << (int)k.align;
        EXPECT_EQ(o->coords.y1, k.y) << (int)k.align;
    }
}

TEST_F(LvPos, PercentAndContentSizes)
{
    lv_obj_t *p = plain(lv_scr_act());
    lv_obj_set_size(p, 100, 80);
    lv_obj_set_style_pad_all(p, 10, 0);
    lv_obj_t *c = plain(p);
    // Percentages refer to the parent's content area, not its outer size: 50% of 100 - 20 is 40,
    // and 25% of 80 - 20 is 15.
    lv_obj_set_size(c, LV_PCT(50), LV_PCT(25));
    lv_obj_update_layout(c);
    EXPECT_EQ(lv_obj_get_width(c), 40);
    EXPECT_EQ(lv_obj_get_height(c), 15);
    lv_obj_t *box = plain(lv_scr_act());
    lv_obj_set_size(box, LV_SIZE_CONTENT, LV_SIZE_CONTENT);
    lv_obj_set_style_pad_all(box, 4, 0);
    lv_obj_t *k = plain(box);
    lv_obj_set_pos(k, 10, 5);
    lv_obj_set_size(k, 30, 20);
    lv_obj_update_layout(box);
    EXPECT_EQ(lv_obj_get_width(box), 4 + 10 + 30 + 4);
    EXPECT_EQ(lv_obj_get_height(box), 4 + 5 + 20 + 4);
    // Only the child changes here, yet its content-sized parent must follow: 4 + 10 + 50 + 4 = 68.
    lv_obj_set_width(k, 50);
    lv_obj_update_layout(box);
    EXPECT_EQ(lv_obj_get_width(box), 68);
}

TEST_F(LvPos, SelfSizeFromTheClassEvent)
{
    lv_obj_t *o = plain(lv_scr_act());
    lv_obj_set_size(o, LV_SIZE_CONTENT, LV_SIZE_CONTENT);
    lv_obj_add_event_cb(
        o,
        [](lv_event_t *e) {
            lv_point_t *p = lv_event_get_self_size_info(e);
            // LV_MAX raises the size without shrinking a larger one already stored in the event.
            p->x = LV_MAX(p->x, 33);
            p->y = LV_MAX(p->y, 12);
        },
        LV_EVENT_GET_SELF_SIZE, nullptr);
    EXPECT_TRUE(lv_obj_refresh_self_size(o));
    lv_obj_update_layout(o);
    EXPECT_EQ(lv_obj_get_width(o), 33);
    EXPECT_EQ(lv_obj_get_height(o), 12);
    EXPECT_EQ(lv_obj_get_self_width(o), 33);
}

TEST_F(LvPos, SizeChangedCarriesTheOldCoordinates)
{
    lv_obj_t *o = plain(lv_scr_act());
    lv_obj_set_size(o, 10, 10);
    // Settling the first layout before the callback exists means that the callback records just
    // the change from 10 to 25.
    lv_obj_update_layout(o);
    // Static because a lambda passed as a C callback cannot capture locals.
    static lv_area_t old;
    lv_obj_add_event_cb(
        o, [](lv_event_t *e) { old = *lv_event_get_old_size(e); }, LV_EVENT_SIZE_CHANGED, nullptr);
    lv_obj_set_width(o, 25);
    lv_obj_update_layout(o);
    EXPECT_EQ(lv_area_get_width(&old), 10);
    EXPECT_EQ(lv_obj_get_width(o), 25);
}

TEST_F(LvPos, ParkingFarOffScreen)
{
    lv_obj_t *o = plain(lv_scr_act());
    lv_obj_set_size(o, 10, 10);
    lv_obj_set_pos(o, 150, 100);
    lv_obj_t *c = plain(o);
    lv_obj_set_size(c, 4, 4);
    lv_obj_set_pos(c, 2, 3);
    lv_obj_update_layout(o);
    /* From a position far from 0 the move is longer than the coordinate range. */
    lv_obj_set_pos(o, -32768, -32768);
    // Going from 150 to -32768 is a move of -32918, outside the signed 16-bit range. The child
    // must still keep its offset of 2, 3 from the parent, and the way back must restore 152.
    lv_obj_update_layout(o);
    EXPECT_EQ(o->coords.x1, -32768);
    EXPECT_EQ(o->coords.y1, -32768);
    EXPECT_EQ(c->coords.x1, -32766);
    EXPECT_EQ(c->coords.y1, -32765);
    EXPECT_FALSE(lv_obj_is_visible(o));
    lv_obj_set_pos(o, 150, 100);
    lv_obj_update_layout(o);
    EXPECT_EQ(c->coords.x1, 152);
    EXPECT_EQ(lv_obj_get_width(o), 10);
}

TEST_F(LvPos, ExtDrawSizeFromTheEvent)
{
    lv_obj_t *o = plain(lv_scr_act());
    lv_obj_add_event_cb(
        o, [](lv_event_t *e) { lv_event_set_ext_draw_size(e, 6); }, LV_EVENT_REFR_EXT_DRAW_SIZE, nullptr);
    // The extra draw size is stored on the object, so adding the callback is not enough; the
    // refresh sends the event that asks for it.
    lv_obj_refresh_ext_draw_size(o);
    EXPECT_EQ(_lv_obj_get_ext_draw_size(o), 6);
}

} // namespace
