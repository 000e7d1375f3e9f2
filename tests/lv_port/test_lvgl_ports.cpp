// The LVGL display and input ports on fake frame-buffer and touch devices.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "board/board_dev.h"
#include "board/pc/applications/board_param.h"
#include "components/utilities/mem/qel_mem.h"
#include "lv_driver/lvgl_port_disp.h"
#include "lv_driver/lvgl_port_indev.h"
#include "lvgl.h"
#include "support/fakes.h"
#include "support/pkg_writer.h"

namespace {

constexpr u16 W = 40, H = 30;

// A frame-buffer device that keeps its layer buffers; layer 0 starts on its own buffer (or none).
struct fake_fb {
    drv_fb_t dev{};
    std::vector<u16> own = std::vector<u16>((size_t)W * H);
    void *layer[2] = {nullptr, nullptr};
};
fake_fb *g_fb = nullptr;

const drv_fb_ops_t g_fb_ops = {
    nullptr,
    nullptr,
    nullptr,
    [](drv_fb_t *, u8 layer, void *buf) {
        g_fb->layer[layer] = buf;
        return 0;
    },
    [](drv_fb_t *, u8 layer) { return g_fb->layer[layer]; },
    nullptr,
    nullptr,
};

// A touch device that reports one configured point, or fails.
struct fake_touch {
    drv_touch_t dev{};
    drv_touch_point_t point{};
    int result = 0;
};
fake_touch *g_touch = nullptr;

const drv_touch_ops_t g_touch_ops = {
    nullptr,
    [](drv_touch_t *, drv_touch_point_t *out, int) {
        *out = g_touch->point;
        return g_touch->result;
    },
};

class LvglPorts : public testing::Test {
  protected:
    void SetUp() override
    {
        lv_init();
        fb_.dev.ops = &g_fb_ops;
        fb_.layer[0] = fb_.own.data();
        g_fb = &fb_;
        touch_.dev.ops = &g_touch_ops;
        g_touch = &touch_;
        // An input device needs a display to belong to.
        ASSERT_EQ(lvgl_port_disp_init(W, H), 0);
    }
    void TearDown() override
    {
        lvgl_port_indev_deinit();
        lvgl_port_disp_deinit();
        board_dev_clear();
        g_fb = nullptr;
        g_touch = nullptr;
    }
    void with_fb()
    {
        board_dev_get()->fb = &fb_.dev;
    }
    lv_disp_draw_buf_t *draw_buf()
    {
        return lv_disp_get_default()->driver->draw_buf;
    }
    // One flush of the buffer LVGL would hand over.
    void flush(void *pixels)
    {
        lv_disp_drv_t *drv = lv_disp_get_default()->driver;
        lv_area_t all = {0, 0, (lv_coord_t)(W - 1), (lv_coord_t)(H - 1)};
        drv->flush_cb(drv, &all, (lv_color_t *)pixels);
    }
    fake_fb fb_;
    fake_touch touch_;
};

TEST_F(LvglPorts, WithAFrameBufferTheFirstBufferIsTheDevicesAndOnlyTheSecondIsFreed)
{
    with_fb();
    ASSERT_EQ(lvgl_port_disp_init(W, H), 0);
    lvgl_port_disp_deinit();
    const u32 before = qel_mem_get_remain_size();
    ASSERT_EQ(lvgl_port_disp_init(W, H), 0);
    EXPECT_EQ(draw_buf()->buf1, fb_.own.data());
    ASSERT_NE(draw_buf()->buf2, nullptr);
    EXPECT_EQ((uintptr_t)draw_buf()->buf2 % LVGL_PORT_DISP_ALIGN, 0u);
    EXPECT_TRUE(lv_disp_get_default()->driver->full_refresh);
    EXPECT_LE(qel_mem_get_remain_size(), before - (u32)W * H * 2);
    lvgl_port_disp_deinit();
    EXPECT_EQ(qel_mem_get_remain_size(), before);
    EXPECT_EQ(fb_.layer[0], fb_.own.data());
}

// The flush leaves the port's second buffer in the device; the tear-down gives the device its own
// buffer back, so the next set-up never borrows the freed one.
TEST_F(LvglPorts, ARestartNeverBorrowsTheFreedBuffer)
{
    with_fb();
    ASSERT_EQ(lvgl_port_disp_init(W, H), 0);
    void *second = draw_buf()->buf2;
    flush(second);
    EXPECT_EQ(fb_.layer[0], second);
    flush(fb_.own.data());
    flush(second);
    lvgl_port_disp_deinit();
    EXPECT_EQ(fb_.layer[0], fb_.own.data());
    ASSERT_EQ(lvgl_port_disp_init(W, H), 0);
    EXPECT_EQ(draw_buf()->buf1, fb_.own.data());
    EXPECT_NE(draw_buf()->buf1, draw_buf()->buf2);
}

TEST_F(LvglPorts, WithoutAFrameBufferBothBuffersAreThePortsOwn)
{
    ASSERT_EQ(lvgl_port_disp_init(W, H), 0);
    lvgl_port_disp_deinit();
    const u32 before = qel_mem_get_remain_size();
    ASSERT_EQ(lvgl_port_disp_init(W, H), 0);
    ASSERT_NE(draw_buf()->buf1, nullptr);
    ASSERT_NE(draw_buf()->buf2, nullptr);
    EXPECT_EQ((uintptr_t)draw_buf()->buf1 % LVGL_PORT_DISP_ALIGN, 0u);
    EXPECT_LE(qel_mem_get_remain_size(), before - 2u * W * H * 2);
    // The flush only tells LVGL the frame is done.
    flush(draw_buf()->buf1);
    EXPECT_FALSE(draw_buf()->flushing);
    lvgl_port_disp_deinit();
    EXPECT_EQ(qel_mem_get_remain_size(), before);
}

// A set-up that cannot have its buffers keeps the display on the old ones and says so.
TEST_F(LvglPorts, AFailedSetUpKeepsTheOldBuffers)
{
    struct {
        const char *what;
        bool device_without_layer0;
    } cases[] = {{"pool exhausted", false}, {"device without a layer-0 buffer", true}};
    for (const auto &c : cases) {
        ASSERT_EQ(lvgl_port_disp_init(W, H), 0) << c.what;
        void *b1 = draw_buf()->buf1;
        void *b2 = draw_buf()->buf2;
        const u32 before = qel_mem_get_remain_size();
        int r;
        if (c.device_without_layer0) {
            fb_.layer[0] = nullptr;
            with_fb();
            r = lvgl_port_disp_init(W, H);
        } else {
            fakes::pool_filler full(W * H);
            r = lvgl_port_disp_init(W, H);
        }
        EXPECT_EQ(r, -1) << c.what;
        EXPECT_EQ(draw_buf()->buf1, b1) << c.what;
        EXPECT_EQ(draw_buf()->buf2, b2) << c.what;
        EXPECT_EQ(qel_mem_get_remain_size(), before) << c.what;
        // The old buffers are still the port's: the next tear-down frees them.
        board_dev_clear();
        lvgl_port_disp_deinit();
        EXPECT_GT(qel_mem_get_remain_size(), before) << c.what;
        fb_.layer[0] = fb_.own.data();
    }
}

// The tear-down removes the display before its buffers go: a set-up that then fails leaves no display
// that LVGL could draw with into released memory.
TEST_F(LvglPorts, AFailedSetUpAfterATearDownLeavesNoDisplay)
{
    with_fb();
    ASSERT_EQ(lvgl_port_disp_init(W, H), 0);
    lvgl_port_disp_deinit();
    EXPECT_EQ(lv_disp_get_default(), nullptr);
    {
        fakes::pool_filler full(W * H);
        EXPECT_EQ(lvgl_port_disp_init(W, H), -1);
    }
    EXPECT_EQ(lv_disp_get_default(), nullptr);
    // The next good set-up registers a display on live buffers.
    ASSERT_EQ(lvgl_port_disp_init(W, H), 0);
    ASSERT_NE(lv_disp_get_default(), nullptr);
    EXPECT_EQ(draw_buf()->buf1, fb_.own.data());
}

TEST_F(LvglPorts, SetUpClearsTheDrawRotatedFlagThatTheDriverPointsAt)
{
    ASSERT_EQ(lvgl_port_disp_init(W, H), 0);
    lvgl_port_disp_set_rotated(1);
    ASSERT_EQ(lvgl_port_disp_init(W, H), 0);
    EXPECT_EQ(lvgl_port_disp_get_rotated(), 0);
    const i32 *flag = (const i32 *)lv_disp_get_default()->driver->user_data;
    ASSERT_NE(flag, nullptr);
    lvgl_port_disp_set_rotated(1);
    EXPECT_EQ(*flag, 1);
}

// One read of the pointer as LVGL makes it: the data zeroed with the last point filled in.
lv_indev_data_t read_once(lv_point_t last)
{
    lv_indev_t *indev = lvgl_port_indev_get();
    lv_indev_data_t data{};
    data.point = last;
    indev->driver->read_cb(indev->driver, &data);
    return data;
}

TEST_F(LvglPorts, InputReadsTheTouchDevice)
{
    // An 800 x 480 board for the mirror.
    pkgw::package p = pkgw::minimal();
    const std::string path = testing::TempDir() + "/lv_port_board.zq";
    ASSERT_TRUE(p.write(path));
    ASSERT_EQ(board_param_init(path.c_str()), 0);
    struct {
        const char *what;
        bool touch;
        u8 enable, mirror;
        int result;
        u8 state;
        lv_indev_state_t want;
        lv_coord_t x, y;
    } cases[] = {
        {"pressed", true, 1, 0, 0, 2, LV_INDEV_STATE_PRESSED, 10, 20},
        {"state 3 counts as pressed", true, 1, 0, 0, 3, LV_INDEV_STATE_PRESSED, 10, 20},
        {"released keeps the last point", true, 1, 0, 0, 1, LV_INDEV_STATE_RELEASED, 5, 6},
        {"no state keeps the last point", true, 1, 0, 0, 0, LV_INDEV_STATE_RELEASED, 5, 6},
        {"failed read", true, 1, 0, -1, 2, LV_INDEV_STATE_RELEASED, 5, 6},
        {"input disabled", true, 0, 0, 0, 2, LV_INDEV_STATE_RELEASED, 5, 6},
        {"no touch device", false, 1, 0, 0, 2, LV_INDEV_STATE_RELEASED, 5, 6},
        {"mirrored", true, 1, 1, 0, 2, LV_INDEV_STATE_PRESSED, 799 - 10, 479 - 20},
    };
    for (const auto &c : cases) {
        ASSERT_NE(lvgl_port_indev_init(), nullptr);
        board_dev_get()->touch = c.touch ? &touch_.dev : nullptr;
        // The last pressed point is (5, 6).
        lvgl_port_indev_set_enable(1);
        touch_.point = {2, 0, 5, 6};
        touch_.result = 0;
        read_once({0, 0});
        lvgl_port_indev_set_enable(c.enable);
        lvgl_port_indev_set_mirror(c.mirror);
        touch_.point = {c.state, 0, 10, 20};
        touch_.result = c.result;
        lv_indev_data_t d = read_once({5, 6});
        EXPECT_EQ(d.state, c.want) << c.what;
        EXPECT_EQ(d.point.x, c.x) << c.what;
        EXPECT_EQ(d.point.y, c.y) << c.what;
    }
}

TEST_F(LvglPorts, InputStartsDisabledWithShortLongPressTimes)
{
    board_dev_get()->touch = &touch_.dev;
    lv_indev_t *indev = lvgl_port_indev_init();
    ASSERT_NE(indev, nullptr);
    EXPECT_EQ(indev->driver->type, LV_INDEV_TYPE_POINTER);
    EXPECT_EQ(indev->driver->long_press_time, 150);
    EXPECT_EQ(indev->driver->long_press_repeat_time, 29);
    touch_.point = {2, 0, 1, 1};
    EXPECT_EQ(read_once({0, 0}).state, LV_INDEV_STATE_RELEASED);
    // A re-created device is disabled again.
    lvgl_port_indev_set_enable(1);
    EXPECT_EQ(read_once({0, 0}).state, LV_INDEV_STATE_PRESSED);
    lvgl_port_indev_init();
    EXPECT_EQ(read_once({0, 0}).state, LV_INDEV_STATE_RELEASED);
}

int g_hook_calls = 0;
int g_other_calls = 0;

TEST_F(LvglPorts, FeedbackHookSeesPressingAndClicksOnly)
{
    lv_indev_t *indev = lvgl_port_indev_init();
    ASSERT_NE(indev, nullptr);
    g_hook_calls = g_other_calls = 0;
    static int arg = 0;
    lvgl_port_indev_set_feedback_cb([](void *a) { g_hook_calls += a == &arg; }, &arg);
    // A null hook leaves the one installed.
    lvgl_port_indev_set_feedback_cb(nullptr, nullptr);
    for (uint8_t code : {LV_EVENT_PRESSED, LV_EVENT_PRESSING, LV_EVENT_PRESSING, LV_EVENT_RELEASED, LV_EVENT_CLICKED,
                         LV_EVENT_LONG_PRESSED}) {
        indev->driver->feedback_cb(indev->driver, code);
    }
    EXPECT_EQ(g_hook_calls, 3);
    // Re-creating the device removes the hook.
    indev = lvgl_port_indev_init();
    indev->driver->feedback_cb(indev->driver, LV_EVENT_CLICKED);
    EXPECT_EQ(g_hook_calls, 3);
}

} // namespace
