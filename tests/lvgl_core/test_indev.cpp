// A pointer device driven by a scripted touch sequence, one read per 30 ms.
#include "lv_test_env.h"
#include "lv_touch.h"

#include <algorithm>

namespace {

using lvtest::fake_ms;
using lvtest::LvEnv;

using lvtouch::Touch;

// Feeds a scripted pointer through LVGL's input processing and checks which events, states and
// scroll positions come out. The fixture registers a driver whose samples come from a scripted
// touch, and read() hands one sample at a time to the library. Objects made by button() append
// their input events to g_codes, while the driver's feedback callback fills g_feedback. A test
// therefore builds objects, plays samples and compares the log, often clearing it in between so
// that a check covers one phase only. The scroll fixture adds a list longer than its container on
// top of this.
std::vector<int> g_codes;
std::vector<uint8_t> g_feedback;

// Picks the codes worth logging. record_cb is registered for LV_EVENT_ALL, so without this filter
// other events of the object would land in g_codes and break the exact list comparisons. A code
// left out here, such as LV_EVENT_SCROLL, needs its own callback in the test.
bool interesting(lv_event_code_t c)
{
    switch (c) {
        case LV_EVENT_PRESSED:
        case LV_EVENT_PRESSING:
        case LV_EVENT_PRESS_LOST:
        case LV_EVENT_SHORT_CLICKED:
        case LV_EVENT_LONG_PRESSED:
        case LV_EVENT_LONG_PRESSED_REPEAT:
        case LV_EVENT_CLICKED:
        case LV_EVENT_RELEASED:
        case LV_EVENT_SCROLL_BEGIN:
        case LV_EVENT_SCROLL_END:
        case LV_EVENT_VALUE_CHANGED:
            return true;
        default:
            return false;
    }
}

void record_cb(lv_event_t *e)
{
    if (interesting(lv_event_get_code(e)))
        g_codes.push_back(lv_event_get_code(e));
}

// Base fixture for pointer tests. The logs are globals because the callbacks are plain function
// pointers without access to the fixture, so SetUp has to empty them before each test.
class LvIndev : public LvEnv {
  protected:
    void SetUp() override
    {
        // The base set-up comes first: registering a device needs a running library, and disp is
        // used further down.
        LvEnv::SetUp();
        g_codes.clear();
        g_feedback.clear();
        lvtouch::drv_init(&idrv, &touch);
        // Set after drv_init, which fills in the driver, and before registration. The lambda
        // captures nothing, so it converts to the C callback type and can reach only globals.
        idrv.feedback_cb = [](lv_indev_drv_t *, uint8_t code) { g_feedback.push_back(code); };
        indev = lv_indev_drv_register(&idrv);
        ASSERT_NE(indev, nullptr);
        /* Only the read timer and the animations advance the tests. */
        lv_timer_pause(disp->refr_timer);
    }

    /* One read 30 ms later with the given touch. */
    void read(bool pressed, lv_coord_t x = 0, lv_coord_t y = 0)
    {
        // The fake clock is passed by address because a read also moves time on; long-press timing
        // depends on this 30 ms step.
        lvtouch::read(&touch, &fake_ms, pressed, x, y);
    }

    // Makes a logging object at exact coordinates. With a null parent it goes on the active
    // screen.
    lv_obj_t *button(lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h, lv_obj_t *parent = nullptr)
    {
        lv_obj_t *o = lv_obj_create(parent ? parent : lv_scr_act());
        // Without theme padding and borders the given position and size are the real hit area,
        // which the tests rely on when they choose touch points.
        lv_obj_remove_style_all(o);
        lv_obj_set_pos(o, x, y);
        lv_obj_set_size(o, w, h);
        // Positions and sizes are applied lazily, so the layout is forced here; otherwise the
        // coordinates could still be stale when a test looks at them.
        lv_obj_update_layout(o);
        lv_obj_add_event_cb(o, record_cb, LV_EVENT_ALL, nullptr);
        return o;
    }

    int count(int code)
    {
        return (int)std::count(g_codes.begin(), g_codes.end(), code);
    }

    Touch touch;
    // The device keeps using this struct after registration, so it has to live as long as indev.
    // ReadDataIsZeroedAndKeepsTheLastPoint relies on this when it swaps read_cb later.
    lv_indev_drv_t idrv{};
    lv_indev_t *indev = nullptr;
};

TEST_F(LvIndev, PressPressingReleaseClick)
{
    lv_obj_t *b = button(20, 20, 60, 40);
    read(true, 30, 30);
    // A single pressed sample yields both codes: PRESSED for the new press and PRESSING for the
    // same read.
    EXPECT_EQ(g_codes, (std::vector<int>{LV_EVENT_PRESSED, LV_EVENT_PRESSING}));
    EXPECT_TRUE(lv_obj_has_state(b, LV_STATE_PRESSED));
    lv_point_t p;
    lv_indev_get_point(indev, &p);
    EXPECT_EQ(p.x, 30);
    EXPECT_EQ(lv_indev_get_type(indev), LV_INDEV_TYPE_POINTER);
    read(true, 31, 30);
    // The vector is the movement since the previous read: 31 - 30 = 1.
    lv_indev_get_vect(indev, &p);
    EXPECT_EQ(p.x, 1);
    g_codes.clear();
    read(false);
    // The order matters here, so the whole list is compared: the release comes first, then the
    // short click, then the general click.
    EXPECT_EQ(g_codes, (std::vector<int>{LV_EVENT_RELEASED, LV_EVENT_SHORT_CLICKED, LV_EVENT_CLICKED}));
    EXPECT_FALSE(lv_obj_has_state(b, LV_STATE_PRESSED));
    EXPECT_TRUE(std::find(g_feedback.begin(), g_feedback.end(), LV_EVENT_CLICKED) != g_feedback.end());
    EXPECT_TRUE(std::find(g_feedback.begin(), g_feedback.end(), LV_EVENT_PRESSED) != g_feedback.end());
    EXPECT_EQ(lv_indev_get_act(), nullptr); /* only while processing */
}

TEST_F(LvIndev, LongPressAfter150msThenOneRepeatPerRead)
{
    button(20, 20, 60, 40);
    read(true, 30, 30); /* the press: its time stamp */
    // The first read only stamps the press time. These five bring the held time to 5 * 30 = 150
    // ms, which is not yet enough; the sixth, at 180 ms, fires the long press.
    for (int i = 0; i < 5; i++)
        read(true, 30, 30); /* 30 .. 150 ms */
    EXPECT_EQ(count(LV_EVENT_LONG_PRESSED), 0);
    read(true, 30, 30); /* 180 ms */
    EXPECT_EQ(count(LV_EVENT_LONG_PRESSED), 1);
    EXPECT_EQ(count(LV_EVENT_LONG_PRESSED_REPEAT), 0);
    // Once the long press has fired, each further read brings one repeat, so four reads give four.
    for (int i = 0; i < 4; i++)
        read(true, 30, 30);
    EXPECT_EQ(count(LV_EVENT_LONG_PRESSED_REPEAT), 4);
    g_codes.clear();
    read(false);
    // A press that turned into a long press still ends in CLICKED but no longer in SHORT_CLICKED.
    EXPECT_EQ(g_codes, (std::vector<int>{LV_EVENT_RELEASED, LV_EVENT_CLICKED}));
    lv_indev_reset_long_press(indev);
}

TEST_F(LvIndev, SlidingOffWithoutPressLockLosesThePress)
{
    lv_obj_t *b = button(20, 20, 60, 40);
    // The button covers x 20 to 79 and y 20 to 59, so a touch at (150, 100) is outside it. With
    // the lock flag cleared, the object under the finger is looked up again while pressed, and the
    // button loses the press.
    lv_obj_clear_flag(b, LV_OBJ_FLAG_PRESS_LOCK);
    read(true, 30, 30);
    read(true, 150, 100);
    EXPECT_EQ(count(LV_EVENT_PRESS_LOST), 1);
    EXPECT_FALSE(lv_obj_has_state(b, LV_STATE_PRESSED));
    g_codes.clear();
    read(false);
    EXPECT_EQ(count(LV_EVENT_CLICKED), 0);
}

// Same movement as in the previous test, but with the object's default flags: the press stays with
// the button and even a release far outside it counts as a click.
TEST_F(LvIndev, PressLockKeepsThePressedObject)
{
    button(20, 20, 60, 40);
    read(true, 30, 30);
    read(true, 150, 100);
    EXPECT_EQ(count(LV_EVENT_PRESS_LOST), 0);
    read(false);
    EXPECT_EQ(count(LV_EVENT_CLICKED), 1);
}

TEST_F(LvIndev, CheckableTogglesOnClick)
{
    lv_obj_t *b = button(20, 20, 60, 40);
    lv_obj_add_flag(b, LV_OBJ_FLAG_CHECKABLE);
    // The first click sets the checked state and the second clears it; both report VALUE_CHANGED.
    for (bool expect : {true, false}) {
        read(true, 30, 30);
        read(false);
        EXPECT_EQ(lv_obj_has_state(b, LV_STATE_CHECKED), expect);
    }
    EXPECT_EQ(count(LV_EVENT_VALUE_CHANGED), 2);
}

TEST_F(LvIndev, WaitReleaseIgnoresTheRestOfThePress)
{
    lv_obj_t *b = button(20, 20, 60, 40);
    // record_cb was added first by button(), so PRESSED is logged before this handler asks to
    // ignore the rest. lv_indev_get_act() is usable here because the handler runs while the device
    // is being processed.
    lv_obj_add_event_cb(
        b, [](lv_event_t *) { lv_indev_wait_release(lv_indev_get_act()); }, LV_EVENT_PRESSED, nullptr);
    read(true, 30, 30);
    read(true, 30, 30);
    read(false);
    EXPECT_EQ(g_codes, (std::vector<int>{LV_EVENT_PRESSED}));
    g_codes.clear();
    // The release ended the waiting, so a new press is reported again.
    read(true, 30, 30);
    EXPECT_EQ(count(LV_EVENT_PRESSED), 1);
}

TEST_F(LvIndev, HitTestOrderAndClickAreas)
{
    lv_obj_t *b = button(20, 20, 10, 10);
    // The object covers x 20 to 29. Eight extra pixels stretch the click area to x 37, which takes
    // in the touch at x 35.
    lv_obj_set_ext_click_area(b, 8);
    read(true, 35, 25); /* 5 px right of the object */
    EXPECT_EQ(count(LV_EVENT_PRESSED), 1);
    read(false);

    /* ADV_HITTEST: the object decides. */
    g_codes.clear();
    lv_obj_add_flag(b, LV_OBJ_FLAG_ADV_HITTEST);
    // The point (25, 25) lies inside the object, so only the false result from this handler can
    // reject it.
    lv_obj_add_event_cb(
        b, [](lv_event_t *e) { lv_event_get_hit_test_info(e)->res = false; }, LV_EVENT_HIT_TEST, nullptr);
    read(true, 25, 25);
    read(false);
    EXPECT_EQ(count(LV_EVENT_PRESSED), 0);
    // The hit-test handler stays registered, but without the flag it is not asked any more, so the
    // last part of this test can hit the button again.
    lv_obj_clear_flag(b, LV_OBJ_FLAG_ADV_HITTEST);

    /* A clickable full-screen top layer with unclickable children takes every touch. */
    g_codes.clear();
    lv_obj_t *top = lv_layer_top();
    lv_obj_add_flag(top, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_t *deco = lv_obj_create(top);
    lv_obj_clear_flag(deco, LV_OBJ_FLAG_CLICKABLE);
    // Static because a lambda used as a C callback cannot capture locals. It is reset by hand
    // since its value outlives one run of the test.
    static int top_presses;
    top_presses = 0;
    lv_obj_add_event_cb(
        top, [](lv_event_t *) { top_presses++; }, LV_EVENT_PRESSED, nullptr);
    read(true, 25, 25);
    read(false);
    // The top layer is searched before the active screen, so the button below never sees the
    // touch.
    EXPECT_EQ(count(LV_EVENT_PRESSED), 0);
    EXPECT_EQ(top_presses, 1);
    // With the layer unclickable again, the same touch falls through to the button.
    lv_obj_clear_flag(top, LV_OBJ_FLAG_CLICKABLE);
    read(true, 25, 25);
    EXPECT_EQ(count(LV_EVENT_PRESSED), 1);
    read(false);
}

// Of overlapping siblings the last one lies on top; a child that does not take clicks passes the touch
// to its clickable parent.
TEST_F(LvIndev, TheLastSiblingIsHitAndUnclickableChildrenPassToTheirParent)
{
    lv_obj_t *first = button(10, 10, 40, 40);
    lv_obj_t *last = button(30, 30, 40, 40);
    lv_obj_t *child = lv_obj_create(last);
    // Without padding on either object the child covers x and y 30 to 49, so the point (35, 35) is
    // inside it too.
    lv_obj_remove_style_all(child);
    lv_obj_set_size(child, 20, 20);
    lv_obj_clear_flag(child, LV_OBJ_FLAG_CLICKABLE);
    static lv_obj_t *pressed;
    pressed = nullptr;
    // All three objects report themselves, so a wrong hit would show up as first or child instead
    // of last.
    for (lv_obj_t *o : {first, last, child}) {
        lv_obj_add_event_cb(
            o, [](lv_event_t *e) { pressed = lv_event_get_current_target(e); }, LV_EVENT_PRESSED, nullptr);
    }
    read(true, 35, 35); /* inside both buttons and the child */
    read(false);
    EXPECT_EQ(pressed, last);
    pressed = nullptr;
    read(true, 15, 15); /* the first button only */
    read(false);
    EXPECT_EQ(pressed, first);
}

TEST_F(LvIndev, DeletingThePressedObjectInItsHandlerStopsSafely)
{
    lv_obj_t *b = button(20, 20, 60, 40);
    // Runs after record_cb, so PRESSED is already in the log when the object goes. The later held
    // read and the release must not reach the deleted object, hence the single entry.
    lv_obj_add_event_cb(
        b, [](lv_event_t *e) { lv_obj_del(lv_event_get_target(e)); }, LV_EVENT_PRESSED, nullptr);
    read(true, 30, 30);
    read(true, 30, 30);
    read(false);
    EXPECT_EQ(g_codes, (std::vector<int>{LV_EVENT_PRESSED}));
    EXPECT_EQ(lv_obj_get_child_cnt(lv_scr_act()), 0u);
}

TEST_F(LvIndev, ReadDataIsZeroedAndKeepsTheLastPoint)
{
    static lv_indev_data_t seen;
    // Bypasses the scripted touch. The incoming data is copied before it is changed, so seen shows
    // what the library prepared, not what the callback answered.
    idrv.read_cb = [](lv_indev_drv_t *, lv_indev_data_t *data) {
        seen = *data;
        data->state = LV_INDEV_STATE_PRESSED;
        data->point = {12, 34};
    };
    // The clock has to move on by a read period first, otherwise the timer handler would find the
    // read timer not yet due.
    fake_ms += 30;
    lv_timer_handler();
    idrv.read_cb = [](lv_indev_drv_t *, lv_indev_data_t *data) {
        seen = *data;
        data->state = LV_INDEV_STATE_RELEASED; /* point left alone */
    };
    fake_ms += 30;
    lv_timer_handler();
    // These are the values handed to the second callback: the point is carried over from the first
    // read, while the state is back to released although the first read reported a press.
    EXPECT_EQ(seen.point.x, 12);
    EXPECT_EQ(seen.point.y, 34);
    EXPECT_EQ(seen.state, LV_INDEV_STATE_RELEASED);
    EXPECT_EQ(seen.key, 0u);
    lv_point_t p;
    lv_indev_get_point(indev, &p);
    EXPECT_EQ(p.x, 12);
}

TEST_F(LvIndev, ResetForgetsThePressUntilANewOne)
{
    button(20, 20, 60, 40);
    read(true, 30, 30);
    // A null object means the reset is not tied to a certain object. The finger is still down, so
    // the next read finds the button anew and sends a second PRESSED.
    lv_indev_reset(indev, nullptr);
    g_codes.clear();
    read(true, 30, 30); /* the same press is found again as a new one */
    EXPECT_EQ(count(LV_EVENT_PRESSED), 1);
    read(false);
    EXPECT_EQ(lv_indev_get_next(nullptr), indev);
    lv_indev_delete(indev);
    EXPECT_EQ(lv_indev_get_next(nullptr), nullptr);
    g_codes.clear();
    // Time goes on after the device is deleted, so a read timer left behind would show up as new
    // events.
    run(90, 30);
    EXPECT_TRUE(g_codes.empty());
    indev = nullptr;
}

// Adds a scrollable list: eight rows of 40 px make 320 px of content in a 60 px high container, so
// the scroll range is 320 - 60 = 260 px.
class LvScroll : public LvIndev {
  protected:
    lv_obj_t *list()
    {
        lv_obj_t *c = button(0, 0, 100, 60);
        for (int i = 0; i < 8; i++) {
            lv_obj_t *row = lv_obj_create(c);
            lv_obj_remove_style_all(row);
            lv_obj_set_pos(row, 0, (lv_coord_t)(i * 40));
            lv_obj_set_size(row, 100, 40);
            // Unclickable rows pass the touch to the container, which is the object that logs the
            // events and is scrolled.
            lv_obj_clear_flag(row, LV_OBJ_FLAG_CLICKABLE);
        }
        lv_obj_update_layout(c);
        return c;
    }
};

TEST_F(LvScroll, DragScrollsAndSuppressesTheClick)
{
    lv_obj_t *c = list();
    static lv_point_t sum_at_begin;
    // The values 99 cannot be mistaken for the expected zeros, so the check below also proves that
    // the callback ran.
    sum_at_begin = {99, 99};
    lv_obj_add_event_cb(
        c, [](lv_event_t *) { sum_at_begin = lv_indev_get_act()->proc.types.pointer.scroll_sum; },
        LV_EVENT_SCROLL_BEGIN, nullptr);
    // LV_EVENT_SCROLL is not among the logged codes, so it gets its own counter.
    static int scroll_events;
    scroll_events = 0;
    lv_obj_add_event_cb(
        c, [](lv_event_t *) { scroll_events++; }, LV_EVENT_SCROLL, nullptr);
    read(true, 50, 50);
    read(true, 50, 45);
    EXPECT_EQ(lv_indev_get_scroll_obj(indev), nullptr); /* below the scroll limit */
    EXPECT_EQ(indev->proc.types.pointer.scroll_sum.y, -5);
    read(true, 50, 40);
    // The movement has now added up to 50 - 40 = 10 px, enough to start scrolling. The sum is back
    // at zero by the time SCROLL_BEGIN is sent, so the first 10 px do not show up as a jump.
    EXPECT_EQ(lv_indev_get_scroll_obj(indev), c);
    EXPECT_EQ(lv_indev_get_scroll_dir(indev), LV_DIR_VER);
    EXPECT_EQ(sum_at_begin.x, 0);
    EXPECT_EQ(sum_at_begin.y, 0);
    EXPECT_EQ(count(LV_EVENT_SCROLL_BEGIN), 1);
    // Six more reads, y 35 down to 10, drag the content by about 30 px.
    for (int y = 35; y >= 10; y -= 5)
        read(true, 50, (lv_coord_t)y);
    EXPECT_GT(lv_obj_get_scroll_y(c), 20);
    EXPECT_GT(scroll_events, 3);
    EXPECT_TRUE(lv_obj_has_state(c, LV_STATE_SCROLLED));
    read(false);
    EXPECT_EQ(count(LV_EVENT_CLICKED), 0);
    EXPECT_EQ(count(LV_EVENT_RELEASED), 1);
    /* The throw goes on after the release, then SCROLL_END. */
    lv_coord_t at_release = lv_obj_get_scroll_y(c);
    // The throw advances with the reads of the released pointer. The limit of 40 keeps the test
    // from hanging if SCROLL_END does not come.
    for (int i = 0; i < 40 && count(LV_EVENT_SCROLL_END) == 0; i++)
        read(false);
    EXPECT_GT(lv_obj_get_scroll_y(c), at_release);
    EXPECT_EQ(count(LV_EVENT_SCROLL_END), 1);
    EXPECT_EQ(lv_indev_get_scroll_obj(indev), nullptr);
    EXPECT_FALSE(lv_obj_has_state(c, LV_STATE_SCROLLED));
    lv_point_t end;
    lv_obj_get_scroll_end(c, &end);
    // With no animation left, the scroll target equals the current position.
    EXPECT_EQ(end.y, lv_obj_get_scroll_y(c));
}

TEST_F(LvScroll, ThrowThenSnapToCentre)
{
    lv_obj_t *c = list();
    lv_obj_set_scroll_snap_y(c, LV_SCROLL_SNAP_CENTER);
    read(true, 50, 55);
    for (int y = 50; y >= 20; y -= 6)
        read(true, 50, (lv_coord_t)y);
    read(false);
    EXPECT_EQ(count(LV_EVENT_SCROLL_END), 0); /* the snap animation runs */
    EXPECT_TRUE(lv_obj_is_scrolling(c));
    // The snap is an ordinary animation, so time alone finishes it and no further touch is needed.
    run(600, 30);
    EXPECT_EQ(count(LV_EVENT_SCROLL_END), 1);
    /* A row is centred: its middle is at the container's middle (y 30). */
    bool centred = false;
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(c); i++) {
        lv_obj_t *row = lv_obj_get_child(c, (int32_t)i);
        // One matching row is enough. A row at y 10 to 49 gives (10 + 49 + 1) / 2 = 30, the same
        // middle as the container at 0 to 59.
        centred |= (row->coords.y1 + row->coords.y2 + 1) / 2 == 30;
    }
    EXPECT_TRUE(centred) << "scroll y " << lv_obj_get_scroll_y(c);
}

TEST_F(LvScroll, ScrollToWithAndWithoutAnimation)
{
    lv_obj_t *c = list();
    lv_obj_scroll_to_y(c, 50, LV_ANIM_OFF);
    EXPECT_EQ(lv_obj_get_scroll_y(c), 50);
    EXPECT_EQ(lv_obj_get_scroll_top(c), 50);
    EXPECT_EQ(lv_obj_get_scroll_bottom(c), 320 - 60 - 50);
    lv_obj_scroll_to_y(c, 1000, LV_ANIM_OFF); /* limited to the content */
    EXPECT_EQ(lv_obj_get_scroll_y(c), 260);
    // Drops whatever the two immediate scrolls logged, so the counts below belong to the animated
    // one.
    g_codes.clear();
    lv_obj_scroll_to(c, 0, 100, LV_ANIM_ON);
    lv_point_t end;
    lv_obj_get_scroll_end(c, &end);
    // While the animation is still on its way from 260, the end position already reports the
    // target.
    EXPECT_EQ(end.y, 100);
    run(600, 30);
    EXPECT_EQ(lv_obj_get_scroll_y(c), 100);
    EXPECT_EQ(count(LV_EVENT_SCROLL_BEGIN), 1);
    EXPECT_EQ(count(LV_EVENT_SCROLL_END), 1);
    lv_obj_set_scroll_dir(c, LV_DIR_HOR);
    EXPECT_EQ(lv_obj_get_scroll_dir(c), LV_DIR_HOR);
    lv_obj_set_scrollbar_mode(c, LV_SCROLLBAR_MODE_OFF);
    EXPECT_EQ(lv_obj_get_scrollbar_mode(c), LV_SCROLLBAR_MODE_OFF);
}

TEST_F(LvScroll, ScrollbarAreaFollowsModeAndPosition)
{
    lv_obj_t *c = list(); /* 100 x 60 showing 320 px of rows */
    lv_obj_set_style_width(c, 4, LV_PART_SCROLLBAR);
    lv_obj_set_style_pad_all(c, 2, LV_PART_SCROLLBAR);
    lv_area_t hor, ver;
    lv_obj_get_scrollbar_area(c, &hor, &ver);
    EXPECT_EQ(lv_area_get_size(&hor), 0u); /* nothing to scroll sideways */
    // The bar keeps 2 px from the right edge: x2 is 99 - 2 = 97, and 4 px of width puts its left
    // side at 94.
    EXPECT_EQ(ver.x2, c->coords.x2 - 2);
    EXPECT_EQ(lv_area_get_width(&ver), 4);
    EXPECT_EQ(ver.y1, c->coords.y1 + 2);
    lv_coord_t len = lv_area_get_height(&ver);
    // The track is 60 - 2 * 2 = 56 px high; showing 60 of 320 px gives a bar of about 56 * 60 /
    // 320 = 10 px, well below half the container.
    EXPECT_LT(len, 60 / 2);
    lv_obj_scroll_to_y(c, 260, LV_ANIM_OFF); /* the end: the bar reaches the bottom */
    lv_obj_get_scrollbar_area(c, &hor, &ver);
    EXPECT_EQ(ver.y2, c->coords.y2 - 2);
    EXPECT_EQ(lv_area_get_height(&ver), len);
    lv_obj_set_scrollbar_mode(c, LV_SCROLLBAR_MODE_ACTIVE);
    lv_obj_get_scrollbar_area(c, &hor, &ver);
    EXPECT_EQ(lv_area_get_size(&ver), 0u); /* only while scrolling */
    lv_obj_set_scrollbar_mode(c, LV_SCROLLBAR_MODE_OFF);
    lv_obj_get_scrollbar_area(c, &hor, &ver);
    EXPECT_EQ(lv_area_get_size(&ver), 0u);
}

TEST_F(LvScroll, SelfSizeLargerThanTheContentScrolls)
{
    lv_obj_t *o = button(0, 0, 100, 60);
    // The object has no children, so the width to scroll comes from this answer alone: 300 - 100 =
    // 200 px to the right. LV_MAX keeps a larger size that was already reported.
    lv_obj_add_event_cb(
        o,
        [](lv_event_t *e) {
            lv_point_t *p = lv_event_get_self_size_info(e);
            p->x = LV_MAX(p->x, 300);
        },
        LV_EVENT_GET_SELF_SIZE, nullptr);
    EXPECT_EQ(lv_obj_get_scroll_right(o), 200);
    lv_obj_scroll_to_x(o, 150, LV_ANIM_OFF);
    EXPECT_EQ(lv_obj_get_scroll_x(o), 150);
    EXPECT_EQ(lv_obj_get_scroll_right(o), 50);
}

} // namespace
