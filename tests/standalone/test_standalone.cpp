// The stand-alone console entry on turned projects: LVGL draws straight into the panel, and the frame buffer
// shows the logical screen turned.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "board/board_dev.h"
#include "board/pc/applications/standalone.h"
#include "board/pc/board.h"
#include "hmi/core/hmi_core.h"
#include "hmi/port/hmi_os.h"
#include "lv_driver/lvgl_port_disp.h"
#include "lvgl.h"
#include "support/pkg_writer.h"
#include "support/temp_root.h"
#include "support/wait.h"

namespace {

constexpr u16 kPanelW = 320, kPanelH = 240;

class Standalone : public testing::Test {
  protected:
    void SetUp() override
    {
        root_ = temp_lib_root("hmisim-standalone");
        ASSERT_FALSE(root_.empty());
        old_cwd_ = std::filesystem::current_path();
        std::filesystem::current_path(root_);
    }
    void TearDown() override
    {
        std::filesystem::current_path(old_cwd_);
        std::filesystem::remove_all(root_);
    }
    // The library's tear-down order, then the board.
    static void stop()
    {
        hmi_os_thread_lock();
        hmi_stop();
        hmi_disp_deinit();
        hmi_deinit();
        board_deinit();
        hmi_os_thread_unlock();
    }
    // Start the entry on a panel-sized package with orientation dir.
    void start(u8 dir)
    {
        pkgw::package p = pkgw::minimal();
        p.width = kPanelW;
        p.height = kPanelH;
        p.cfg.dir = dir;
        ASSERT_TRUE(p.write(root_ + "/project.zq"));
        ASSERT_EQ(standalone_start((root_ + "/project.zq").c_str()), 0);
    }
    // The panel pixel (x, y) of the frame buffer's layer 0.
    static u16 panel_px(int x, int y)
    {
        drv_fb_t *fb = board_dev_get()->fb;
        const u16 *px = static_cast<const u16 *>(fb->ops->get_layer_buf(fb, 0));
        return px[(size_t)y * fb->width + x];
    }
    std::string root_;
    std::filesystem::path old_cwd_;
};

// What the start page shows at the logical top-left corner: a red bar 40 wide and 10 high.
void mark_top_left()
{
    hmi_os_thread_lock();
    lv_obj_t *bar = lv_obj_create(lv_scr_act());
    lv_obj_remove_style_all(bar);
    lv_obj_set_pos(bar, 0, 0);
    lv_obj_set_size(bar, 40, 10);
    lv_obj_set_style_bg_opa(bar, LV_OPA_COVER, 0);
    lv_obj_set_style_bg_color(bar, lv_color_make(255, 0, 0), 0);
    hmi_os_thread_unlock();
}

TEST_F(Standalone, TurnedProjectShowsItsScreenTurnedInTheFrameBuffer)
{
    const u16 red = lv_color_make(255, 0, 0).full, white = lv_color_white().full;
    struct Case {
        u8 dir;
        int bar_x, bar_y; // a panel pixel inside the turned bar
        int off_x, off_y; // where the bar would lie unturned
    } cases[] = {
        // 90 degrees: the logical 240 x 320 screen's top-left corner is the panel's bottom-left.
        {1, 5, kPanelH - 1 - 35, 35, 5},
        // 270 degrees: it is the panel's top-right.
        {3, kPanelW - 1 - 5, 35, 35, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((int)c.dir);
        start(c.dir);
        drv_fb_t *fb = board_dev_get()->fb;
        ASSERT_NE(fb, nullptr);
        EXPECT_EQ(fb->width, kPanelW);
        EXPECT_EQ(fb->height, kPanelH);
        EXPECT_EQ(lvgl_port_disp_get_rotated(), 1);
        EXPECT_EQ(lv_disp_get_hor_res(nullptr), kPanelH);
        mark_top_left();
        ASSERT_TRUE(wait_until(
            [&] {
                hmi_task_handler();
                return panel_px(c.bar_x, c.bar_y) == red;
            },
            10));
        EXPECT_EQ(panel_px(c.off_x, c.off_y), white);
        // The whole bar, turned: 10 panel columns and 40 panel rows.
        int count = 0;
        for (int y = 0; y < kPanelH; y++)
            for (int x = 0; x < kPanelW; x++)
                count += panel_px(x, y) == red;
        EXPECT_EQ(count, 400);
        stop();
    }
}

} // namespace
