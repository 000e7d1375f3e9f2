// The page-slide container driven by scripted touches on a fake clock: tiles and directions, the owner's
// callback once per direction, the axis lock, over-scroll towards missing tiles, the snap and the commit,
// the darkening layer, code-started scrolls and an owner deleting the container.
#include <gtest/gtest.h>

#include <vector>

#include "hmi/wid/lv_wid/lv_wid_slide.h"
#include "lvgl_core/lv_test_env.h"
#include "lvgl_core/lv_touch.h"

namespace {

using lvtest::fake_ms;

// What the owner saw; the callback has no user pointer, so the test's state is global.
struct Owner {
    std::vector<u8> calls;
    int value_changed = 0;
    int scroll_end = 0;
    u8 target_seen = 0xFF;
    lv_color_t pixel_seen{};
    bool delete_on_change = false;
};
Owner *g_owner = nullptr;

int owner_cb(u8 tile)
{
    g_owner->calls.push_back(tile);
    return 0;
}

const lv_color_t kCentre = lv_color_make(0xF8, 0, 0);
const lv_color_t kNeighbour = lv_color_make(0, 0, 0xF8);

class Slide : public lvtest::LvEnv {
  protected:
    bool full_refresh() const override
    {
        return true;
    }

    void SetUp() override
    {
        LvEnv::SetUp();
        g_owner = &owner;
        lvtouch::drv_init(&indev_drv, &touch);
        indev = lv_indev_drv_register(&indev_drv);
        ASSERT_NE(indev, nullptr);
    }

    void TearDown() override
    {
        g_owner = nullptr;
        LvEnv::TearDown();
    }

    static void owner_event_cb(lv_event_t *e)
    {
        lv_obj_t *slide = lv_event_get_current_target(e);
        if (lv_event_get_code(e) == LV_EVENT_VALUE_CHANGED) {
            g_owner->value_changed++;
            g_owner->target_seen = lv_wid_slide_get_target(slide);
            g_owner->pixel_seen = g_owner_env->last_px(W / 2, H / 2);
            if (g_owner->delete_on_change) {
                lv_obj_del(slide);
            }
        } else if (lv_event_get_code(e) == LV_EVENT_SCROLL_END) {
            g_owner->scroll_end++;
        }
    }

    // A container on the screen whose tiles are coloured: the centre red, the neighbours blue.
    lv_obj_t *make(u8 flags)
    {
        g_owner_env = this;
        lv_obj_t *slide = lv_wid_slide_create(lv_scr_act(), flags);
        EXPECT_NE(slide, nullptr);
        lv_wid_slide_set_cb(slide, owner_cb);
        lv_obj_add_event_cb(slide, owner_event_cb, LV_EVENT_ALL, nullptr);
        for (u8 i = 0; i < LV_WID_SLIDE_TILE_NUM; i++) {
            lv_obj_t *t = lv_wid_slide_get_tile(slide, i);
            if (t != nullptr) {
                lv_obj_set_style_bg_opa(t, LV_OPA_COVER, 0);
                lv_obj_set_style_bg_color(t, i == 0 ? kCentre : kNeighbour, 0);
            }
        }
        return slide;
    }

    static lv_obj_t *scroller(lv_obj_t *slide)
    {
        return lv_obj_get_child(slide, 0);
    }

    static lv_point_t scroll_pos(lv_obj_t *slide)
    {
        return {lv_obj_get_scroll_x(scroller(slide)), lv_obj_get_scroll_y(scroller(slide))};
    }

    void read(bool pressed, lv_coord_t x, lv_coord_t y)
    {
        lvtouch::read(&touch, &fake_ms, pressed, x, y);
    }

    // Press at (x, y) and move by (dx, dy) per read for n reads, then hold still for three reads.
    void drag(lv_coord_t x, lv_coord_t y, lv_coord_t dx, lv_coord_t dy, int n)
    {
        read(true, x, y);
        for (int i = 1; i <= n; i++) {
            read(true, (lv_coord_t)(x + dx * i), (lv_coord_t)(y + dy * i));
        }
        hold(3);
    }

    void hold(int n)
    {
        for (int i = 0; i < n; i++) {
            read(true, touch.x, touch.y);
        }
    }

    // Release and let the snap settle.
    void release()
    {
        for (int i = 0; i < 30; i++) {
            read(false, 0, 0);
        }
    }

    // A pixel of the last frame flushed.
    lv_color_t last_px(lv_coord_t x, lv_coord_t y) const
    {
        if (flushes.empty()) {
            return lv_color_make(1, 2, 3);
        }
        return static_cast<const lv_color_t *>(flushes.back().buf)[(size_t)y * W + x];
    }

    lv_color_t frame_px(lv_coord_t x, lv_coord_t y)
    {
        lv_refr_now(disp);
        return last_px(x, y);
    }

    static inline Slide *g_owner_env = nullptr;
    Owner owner;
    lvtouch::Touch touch;
    lv_indev_drv_t indev_drv{};
    lv_indev_t *indev = nullptr;
};

// Flags: the tiles, the directions, the centre's place; bit 0x01 and unknown bits add nothing.
TEST_F(Slide, FlagsMakeTilesDirectionsAndPositions)
{
    struct Case {
        u8 flags;
        u8 dirs;
        lv_point_t centre;
    } cases[] = {
        {0x01, 0, {0, 0}},
        {0xE1, 0, {0, 0}},
        {0x10, LV_DIR_RIGHT, {0, 0}},
        {0x08, LV_DIR_LEFT, {W, 0}},
        {0x06, LV_DIR_VER, {0, H}},
        {0x1E, LV_DIR_ALL, {W, H}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        lv_obj_t *slide = make(c.flags);
        auto *s = (lv_wid_slide_t *)slide;
        EXPECT_EQ(s->dirs, c.dirs);
        EXPECT_EQ(s->pending, c.dirs);
        EXPECT_EQ(lv_obj_get_scroll_dir(scroller(slide)), c.dirs);
        lv_point_t p = scroll_pos(slide);
        EXPECT_EQ(p.x, c.centre.x);
        EXPECT_EQ(p.y, c.centre.y);
        lv_obj_t *centre = lv_wid_slide_get_tile(slide, LV_WID_SLIDE_CENTER);
        EXPECT_EQ(lv_obj_get_x(centre), c.centre.x);
        EXPECT_EQ(lv_obj_get_y(centre), c.centre.y);
        if (lv_obj_t *r = lv_wid_slide_get_tile(slide, LV_WID_SLIDE_RIGHT)) {
            EXPECT_EQ(lv_obj_get_x(r), c.centre.x + W);
        }
        if (lv_obj_t *b = lv_wid_slide_get_tile(slide, LV_WID_SLIDE_BOTTOM)) {
            EXPECT_EQ(lv_obj_get_y(b), c.centre.y + H);
        }
        EXPECT_EQ(frame_px(W / 2, H / 2).full, kCentre.full);
        lv_obj_del(slide);
    }
}

// Only the centre: a drag moves nothing and tells nobody.
TEST_F(Slide, CentreOnlyCannotBeDragged)
{
    lv_obj_t *slide = make(0x01);
    drag(150, 60, -20, 0, 5);
    EXPECT_EQ(scroll_pos(slide).x, 0);
    release();
    drag(100, 100, 0, -20, 4);
    EXPECT_EQ(scroll_pos(slide).y, 0);
    release();
    EXPECT_TRUE(owner.calls.empty());
    EXPECT_EQ(owner.value_changed, 0);
}

// Towards one neighbour and back past the centre: each direction's callback once, in the drag's order;
// the same vertically.
TEST_F(Slide, CallbackOncePerDirectionAndGesture)
{
    struct Case {
        u8 flags;
        lv_coord_t dx, dy;
        std::vector<u8> first, both;
    } cases[] = {
        {0x18, -20, 0, {LV_WID_SLIDE_RIGHT}, {LV_WID_SLIDE_RIGHT, LV_WID_SLIDE_LEFT}},
        {0x18, 20, 0, {LV_WID_SLIDE_LEFT}, {LV_WID_SLIDE_LEFT, LV_WID_SLIDE_RIGHT}},
        {0x06, 0, -15, {LV_WID_SLIDE_BOTTOM}, {LV_WID_SLIDE_BOTTOM, LV_WID_SLIDE_TOP}},
        {0x06, 0, 15, {LV_WID_SLIDE_TOP}, {LV_WID_SLIDE_TOP, LV_WID_SLIDE_BOTTOM}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (int)c.flags << " " << c.dx << "," << c.dy);
        owner = Owner{};
        lv_obj_t *slide = make(c.flags);
        const lv_point_t centre = scroll_pos(slide);
        drag(100, 60, c.dx, c.dy, 3);
        EXPECT_EQ(owner.calls, c.first);
        // Back past the centre and on, then towards the first side again.
        for (int i = 1; i <= 6; i++) {
            read(true, (lv_coord_t)(touch.x - c.dx), (lv_coord_t)(touch.y - c.dy));
        }
        for (int i = 1; i <= 4; i++) {
            read(true, (lv_coord_t)(touch.x + c.dx), (lv_coord_t)(touch.y + c.dy));
        }
        EXPECT_EQ(owner.calls, c.both);
        // The other axis is locked: a sideways move changes nothing on it.
        const lv_point_t before = scroll_pos(slide);
        read(true, (lv_coord_t)(touch.x + 30 * (c.dx == 0)), (lv_coord_t)(touch.y + 30 * (c.dy == 0)));
        EXPECT_EQ(c.dx == 0 ? scroll_pos(slide).x : scroll_pos(slide).y, c.dx == 0 ? before.x : before.y);
        hold(3);
        release();
        EXPECT_EQ(scroll_pos(slide).x, centre.x);
        EXPECT_EQ(scroll_pos(slide).y, centre.y);
        EXPECT_EQ(owner.calls, c.both);
        lv_obj_del(slide);
    }
}

// With only a tile below, a drag locked to the vertical axis that goes above the start is undone at every
// read; no callback for the missing side.
TEST_F(Slide, OverScrollTowardsMissingTileIsUndone)
{
    lv_obj_t *slide = make(0x04);
    drag(100, 60, 0, -15, 2); // towards the tile below
    EXPECT_EQ(owner.calls, (std::vector<u8>{LV_WID_SLIDE_BOTTOM}));
    for (int i = 0; i < 8; i++) {
        read(true, touch.x, (lv_coord_t)(touch.y + 15));
        EXPECT_GE(scroll_pos(slide).y, 0);
        EXPECT_EQ(scroll_pos(slide).x, 0);
    }
    EXPECT_EQ(scroll_pos(slide).y, 0);
    release();
    EXPECT_EQ(owner.calls, (std::vector<u8>{LV_WID_SLIDE_BOTTOM}));
    EXPECT_EQ(owner.scroll_end, 1);
}

// Past half: the snap goes on to the neighbour, which becomes the one tile at 0, 0; the owner sees target
// 0 and a frame that already shows the neighbour; the drag is over (no further events).
TEST_F(Slide, SwipePastHalfCommitsTheNeighbour)
{
    lv_obj_t *slide = make(0x18);
    auto *s = (lv_wid_slide_t *)slide;
    lv_obj_t *right = lv_wid_slide_get_tile(slide, LV_WID_SLIDE_RIGHT);
    drag(180, 60, -20, 0, 7);
    EXPECT_GT(scroll_pos(slide).x, W + W / 2);
    release();
    EXPECT_EQ(owner.value_changed, 1);
    EXPECT_EQ(owner.scroll_end, 0);
    EXPECT_EQ(owner.target_seen, 0);
    EXPECT_EQ(owner.pixel_seen.full, kNeighbour.full);
    EXPECT_EQ(lv_wid_slide_get_tile(slide, LV_WID_SLIDE_CENTER), right);
    for (u8 i = 1; i < LV_WID_SLIDE_TILE_NUM; i++) {
        EXPECT_EQ(lv_wid_slide_get_tile(slide, i), nullptr);
    }
    EXPECT_EQ(lv_obj_get_child_cnt(scroller(slide)), 1u);
    EXPECT_EQ(lv_obj_get_x(right), 0);
    EXPECT_EQ(scroll_pos(slide).x, 0);
    EXPECT_EQ(s->dirs, 0);
    EXPECT_EQ(s->pending, 0);
    EXPECT_EQ(lv_obj_get_scroll_dir(scroller(slide)), LV_DIR_NONE);
    EXPECT_EQ(s->mask, nullptr);
    EXPECT_EQ(frame_px(W / 2, H / 2).full, kNeighbour.full);
    // The owner lays new neighbours out: the next drag goes from there.
    lv_wid_slide_set_tiles(slide, LV_WID_SLIDE_F_LEFT);
    EXPECT_EQ(s->dirs, LV_DIR_LEFT);
    EXPECT_EQ(s->pending, 0); // set_tiles leaves pending alone
    EXPECT_EQ(scroll_pos(slide).x, W);
}

// Released before half-way: back to the centre, SCROLL_END to the owner, tiles and directions kept.
TEST_F(Slide, HalfWayReturnsToTheCentre)
{
    lv_obj_t *slide = make(0x18);
    auto *s = (lv_wid_slide_t *)slide;
    drag(180, 60, -20, 0, 3);
    EXPECT_GT(scroll_pos(slide).x, W);
    release();
    EXPECT_EQ(owner.value_changed, 0);
    EXPECT_EQ(owner.scroll_end, 1);
    EXPECT_EQ(scroll_pos(slide).x, W);
    EXPECT_NE(lv_wid_slide_get_tile(slide, LV_WID_SLIDE_LEFT), nullptr);
    EXPECT_NE(lv_wid_slide_get_tile(slide, LV_WID_SLIDE_RIGHT), nullptr);
    EXPECT_EQ(s->pending, LV_DIR_HOR);
    EXPECT_EQ(lv_obj_get_scroll_dir(scroller(slide)), LV_DIR_HOR);
}

// The owner replacing the tiles while the snap runs stops the snap with its scroll end: the scroll ends
// there, on the centre, without the mask.
TEST_F(Slide, TilesReplacedDuringTheSnapEndTheScroll)
{
    lv_obj_t *slide = make(0x18);
    auto *s = (lv_wid_slide_t *)slide;
    drag(180, 60, -20, 0, 3);
    read(false, 0, 0);
    ASSERT_NE(s->mask, nullptr);
    lv_wid_slide_set_tiles(slide, LV_WID_SLIDE_F_RIGHT);
    EXPECT_EQ(s->mask, nullptr);
    EXPECT_EQ(s->pending, LV_DIR_RIGHT);
    EXPECT_EQ(lv_obj_get_scroll_dir(scroller(slide)), LV_DIR_RIGHT);
    release();
    EXPECT_EQ(scroll_pos(slide).x, 0);
    EXPECT_EQ(frame_px(20, 20).full, kCentre.full);
}

// An owner that deletes the pressed widget when told of the drag cuts the gesture short, which then sends no
// scroll end: the scroll ends there, undarkened and on the centre, and the next drag goes as the first.
TEST_F(Slide, DragCutShortByTheOwnerEndsTheScroll)
{
    lv_obj_t *slide = make(0x18);
    auto *s = (lv_wid_slide_t *)slide;
    static lv_obj_t *widget;
    widget = lv_obj_create(lv_wid_slide_get_tile(slide, LV_WID_SLIDE_CENTER));
    lv_obj_set_size(widget, W, H);
    lv_obj_update_layout(slide);
    lv_wid_slide_set_cb(slide, [](u8 tile) {
        g_owner->calls.push_back(tile);
        if (widget != nullptr) {
            lv_obj_del(widget);
            widget = nullptr;
        }
        return 0;
    });
    // The finger lifts before it could begin a new gesture.
    read(true, 180, 60);
    read(true, 160, 60);
    read(true, 160, 60);
    EXPECT_EQ(owner.calls, (std::vector<u8>{LV_WID_SLIDE_RIGHT}));
    EXPECT_EQ(s->mask, nullptr);
    EXPECT_EQ(scroll_pos(slide).x, W);
    EXPECT_EQ(s->pending, LV_DIR_HOR);
    EXPECT_EQ(lv_obj_get_scroll_dir(scroller(slide)), LV_DIR_HOR);
    release();
    EXPECT_EQ(frame_px(20, 20).full, kCentre.full);
    drag(180, 60, -20, 0, 7);
    EXPECT_EQ(owner.calls, (std::vector<u8>{LV_WID_SLIDE_RIGHT, LV_WID_SLIDE_RIGHT}));
    EXPECT_NE(s->mask, nullptr);
    release();
    EXPECT_EQ(owner.value_changed, 1);
    EXPECT_EQ(s->mask, nullptr);
}

// A press that stops the snap between two tiles ends that scroll there (the pressed tile then scrolls into
// view from wherever the page is): the page goes back to the centre, as a drag released half-way does,
// and stays there once released.
TEST_F(Slide, SnapStoppedByAPressEndsOnTheCentre)
{
    lv_obj_t *slide = make(0x18);
    auto *s = (lv_wid_slide_t *)slide;
    drag(180, 60, -20, 0, 7);
    read(false, 0, 0);
    read(false, 0, 0);
    const lv_coord_t x = scroll_pos(slide).x;
    ASSERT_GT(x, W);
    ASSERT_LT(x, 2 * W);
    read(true, 100, 60);
    release();
    EXPECT_EQ(scroll_pos(slide).x, W);
    EXPECT_EQ(owner.value_changed, 0);
    EXPECT_GE(owner.scroll_end, 1);
    EXPECT_EQ(s->mask, nullptr);
    EXPECT_EQ(s->pending, LV_DIR_HOR);
    EXPECT_EQ(lv_obj_get_scroll_dir(scroller(slide)), LV_DIR_HOR);
    EXPECT_EQ(frame_px(20, 20).full, kCentre.full);
}

// A press while the page is darkened reaches the page under the mask.
TEST_F(Slide, PressesGoThroughTheMask)
{
    lv_obj_t *slide = make(0x18);
    lv_obj_t *centre = lv_wid_slide_get_tile(slide, LV_WID_SLIDE_CENTER);
    lv_obj_t *widget = lv_obj_create(centre);
    lv_obj_set_size(widget, W, H);
    lv_obj_update_layout(slide);
    static int pressed;
    pressed = 0;
    lv_obj_add_event_cb(widget, [](lv_event_t *e) { pressed += lv_event_get_code(e) == LV_EVENT_PRESSED; }, LV_EVENT_ALL, nullptr);
    drag(180, 60, -20, 0, 3);
    EXPECT_EQ(pressed, 1);
    read(false, 0, 0);
    ASSERT_NE(((lv_wid_slide_t *)slide)->mask, nullptr);
    read(true, 20, 20);
    EXPECT_EQ(pressed, 2);
    release();
    EXPECT_EQ(((lv_wid_slide_t *)slide)->mask, nullptr);
}

// The darkening layer: black at 153 over the page during the drag only, never with the mask off.
TEST_F(Slide, MaskDarkensDuringTheDragOnly)
{
    const lv_color_t dark = lv_color_mix(lv_color_black(), kCentre, 153);
    for (u8 on : {1, 0}) {
        SCOPED_TRACE(on);
        owner = Owner{};
        lv_obj_t *slide = make(0x10);
        lv_wid_slide_set_mask(slide, on);
        EXPECT_EQ(frame_px(20, 20).full, kCentre.full);
        drag(180, 60, -15, 0, 2);
        EXPECT_EQ(frame_px(20, 20).full, on ? dark.full : kCentre.full);
        EXPECT_EQ(((lv_wid_slide_t *)slide)->mask != nullptr, on == 1);
        release();
        EXPECT_EQ(owner.scroll_end, 1);
        EXPECT_EQ(((lv_wid_slide_t *)slide)->mask, nullptr);
        EXPECT_EQ(frame_px(20, 20).full, kCentre.full);
        lv_obj_del(slide);
    }
}

// A scroll started by code has no device: its start is recorded and the page darkened, nothing called
// then; the steps tell the owner of the side reached as for a drag, and the end commits.
TEST_F(Slide, CodeStartedScrollBeginsWithoutDevice)
{
    lv_obj_t *slide = make(0x10);
    auto *s = (lv_wid_slide_t *)slide;
    lv_obj_scroll_to(scroller(slide), W, 0, LV_ANIM_ON);
    EXPECT_TRUE(owner.calls.empty());
    EXPECT_EQ(s->begun, 1);
    EXPECT_EQ(s->start_x, 0);
    EXPECT_NE(s->mask, nullptr);
    run(600);
    EXPECT_EQ(owner.calls, (std::vector<u8>{LV_WID_SLIDE_RIGHT}));
    EXPECT_EQ(owner.value_changed, 1);
    EXPECT_EQ(s->mask, nullptr);
    EXPECT_EQ(scroll_pos(slide).x, 0);
}

// An owner deleting the container when the swipe commits: the handler stops there.
TEST_F(Slide, OwnerDeletingTheContainerOnCommit)
{
    lv_obj_t *slide = make(0x1E);
    owner.delete_on_change = true;
    drag(180, 60, -20, 0, 7);
    release();
    EXPECT_EQ(owner.value_changed, 1);
    EXPECT_FALSE(lv_obj_is_valid(slide));
    drag(180, 60, -20, 0, 3);
    release();
    EXPECT_EQ(owner.value_changed, 1);
}

} // namespace
