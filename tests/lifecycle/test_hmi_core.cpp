// The runtime's display set-up and start on real packages: sizes, orientation and touch enable.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <set>
#include <string>

#include "board/board_dev.h"
#include "board/pc/applications/board_param.h"
#include "board/pc/dll_api/dll_main.h"
#include "components/utilities/mem/qel_mem.h"
#include "hmi/core/hmi_core.h"
#include "hmi/core/hmi_page_dis.h"
#include "hmi/port/hmi_os.h"
#include "lv_driver/lvgl_port_disp.h"
#include "lv_driver/lvgl_port_img_decoder.h"
#include "lv_driver/lvgl_port_indev.h"
#include "lvgl.h"
#include "support/fakes.h"
#include "support/pkg_writer.h"
#include "support/temp_root.h"

namespace {

class HmiCore : public testing::Test {
  protected:
    void SetUp() override
    {
        root_ = temp_lib_root("hmisim-core");
    }
    void TearDown() override
    {
        dll_main_destroy();
        std::filesystem::remove_all(root_);
    }
    void start(u8 dir, u8 ten)
    {
        pkgw::package p = pkgw::minimal();
        p.width = 320;
        p.height = 240;
        p.cfg.dir = dir;
        p.cfg.ten = ten;
        ASSERT_TRUE(p.write(root_ + "/Debug/pack.zq"));
        ASSERT_EQ(dll_main_init(root_.c_str(), 0), 0);
    }
    std::string root_;
};

// The library's own start: the display is created turned at 90 and 270 degrees, LVGL does not rotate.
TEST_F(HmiCore, TheLibrarysDisplayIsCreatedTurned)
{
    struct {
        u8 dir;
        lv_coord_t w, h;
    } cases[] = {{0, 320, 240}, {1, 240, 320}, {2, 320, 240}, {3, 240, 320}};
    for (const auto &c : cases) {
        start(c.dir, 1);
        dll_page_dis_start(0);
        hmi_os_thread_lock();
        lv_disp_t *disp = lv_disp_get_default();
        ASSERT_NE(disp, nullptr);
        EXPECT_EQ(lv_disp_get_hor_res(disp), c.w) << (int)c.dir;
        EXPECT_EQ(lv_disp_get_ver_res(disp), c.h) << (int)c.dir;
        EXPECT_EQ(lv_disp_get_rotation(disp), LV_DISP_ROT_NONE) << (int)c.dir;
        EXPECT_EQ(lvgl_port_disp_get_rotated(), 0);
        hmi_os_thread_unlock();
    }
}

// The display set-up installs the package-picture decoder with its work buffer; the tear-down removes both.
TEST_F(HmiCore, TheDisplaySetUpInstallsThePackagePictureDecoder)
{
    start(0, 1);
    hmi_os_thread_lock();
    EXPECT_NE(lvgl_port_img_decoder_get_buf(), nullptr);
    static const wid_pic_src_t missing = {WID_PIC_SRC_MARK, 77};
    lv_img_header_t header;
    EXPECT_EQ(lv_img_decoder_get_info(&missing, &header), LV_RES_INV) << "no such picture in the package";
    hmi_os_thread_unlock();
    dll_main_destroy();
    EXPECT_EQ(lvgl_port_img_decoder_get_buf(), nullptr);
}

// A display set-up that cannot have its buffers fails and leaves the display that was up on its own
// buffers: the old ones go only once both new ones are had.
TEST_F(HmiCore, AFailedDisplaySetUpKeepsTheDisplayOnItsBuffers)
{
    start(0, 1);
    pkgw::package big = pkgw::minimal();
    big.width = 2600;
    big.height = 2600;
    const std::string path = root_ + "/big.zq";
    ASSERT_TRUE(big.write(path));
    ASSERT_EQ(board_param_init(path.c_str()), 0);
    hmi_os_thread_lock();
    lv_disp_t *disp = lv_disp_get_default();
    ASSERT_NE(disp, nullptr);
    const lv_disp_draw_buf_t *buf = disp->driver->draw_buf;
    void *b1 = buf->buf1, *b2 = buf->buf2;
    const i64 before = qel_mem_get_remain_size();
    EXPECT_EQ(hmi_disp_init(1), -1);
    EXPECT_EQ(lv_disp_get_default(), disp);
    EXPECT_EQ(lv_disp_get_hor_res(disp), 320);
    EXPECT_EQ(buf->buf1, b1);
    EXPECT_EQ(buf->buf2, b2);
    // Less than one buffer came back to the pool (the input device's record did).
    EXPECT_LT(i64{qel_mem_get_remain_size()} - before, 320 * 240 * 2);
    // Under the address sanitizer, a refresh into released buffers is caught here.
    lv_obj_invalidate(lv_scr_act());
    lv_refr_now(disp);
    hmi_os_thread_unlock();
}

// The stand-alone start: LVGL's rotation follows the orientation, 180 degrees counting as 0.
TEST_F(HmiCore, TheStandAloneStartRotatesInLvgl)
{
    struct {
        u8 dir;
        lv_disp_rot_t rot;
    } cases[] = {{0, LV_DISP_ROT_NONE}, {1, LV_DISP_ROT_90}, {2, LV_DISP_ROT_NONE}, {3, LV_DISP_ROT_270}};
    for (const auto &c : cases) {
        start(c.dir, 1);
        hmi_os_thread_lock();
        hmi_start(0);
        EXPECT_EQ(lv_disp_get_rotation(lv_disp_get_default()), c.rot) << (int)c.dir;
        EXPECT_EQ(lvgl_port_disp_get_rotated(), 1);
        hmi_os_thread_unlock();
    }
}

// With the configuration's touch off, the input port reports no touches from the start.
TEST_F(HmiCore, TouchFollowsTheConfiguration)
{
    for (u8 ten : {0, 1}) {
        start(0, ten);
        dll_stop_ref();
        hmi_os_thread_lock();
        hmi_start(1);
        drv_touch_t *t = board_dev_get()->touch;
        ASSERT_NE(t, nullptr);
        t->state = 2;
        t->x = 7;
        t->y = 8;
        lv_indev_t *indev = lvgl_port_indev_get();
        ASSERT_NE(indev, nullptr);
        lv_indev_data_t d{};
        indev->driver->read_cb(indev->driver, &d);
        EXPECT_EQ(d.state, ten ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED) << (int)ten;
        t->state = 1;
        hmi_os_thread_unlock();
    }
}

// The start leaves a white, empty screen.
TEST_F(HmiCore, TheStartLeavesAnEmptyWhiteScreen)
{
    start(0, 1);
    hmi_os_thread_lock();
    lv_obj_create(lv_scr_act());
    hmi_start(1);
    EXPECT_EQ(lv_obj_get_child_cnt(lv_scr_act()), 0u);
    EXPECT_EQ(lv_color_to16(lv_obj_get_style_bg_color(lv_scr_act(), 0)), lv_color_to16(lv_color_white()));
    hmi_os_thread_unlock();
}

// With no LVGL timer ready the refresh thread sleeps a bounded time: a timer made meanwhile by another
// thread still runs.
TEST_F(HmiCore, TheRefreshSleepIsBoundedWhenNoTimerIsReady)
{
    start(0, 1);
    dll_page_dis_start(0);
    hmi_os_thread_lock();
    // The input device's read timer is the only periodic one: without it nothing is due.
    lvgl_port_indev_deinit();
    hmi_os_thread_unlock();
    // Let the refresh thread reach its sleep: steps run until the display has nothing left to draw.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    static std::atomic<int> ticks{0};
    hmi_os_thread_lock();
    lv_timer_t *probe = lv_timer_create([](lv_timer_t *) { ticks++; }, 1, nullptr);
    hmi_os_thread_unlock();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ticks.load() == 0 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GT(ticks.load(), 0);
    hmi_os_thread_lock();
    lv_timer_del(probe);
    hmi_os_thread_unlock();
}

// A stopped refresh steps LVGL no more; starting it again resumes the steps.
TEST_F(HmiCore, StopAndStartOfTheRefresh)
{
    start(0, 1);
    dll_page_dis_start(0);
    static std::atomic<int> ticks{0};
    hmi_os_thread_lock();
    lv_timer_t *probe = lv_timer_create([](lv_timer_t *) { ticks++; }, 1, nullptr);
    hmi_os_thread_unlock();
    const auto waited = [](auto cond) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!cond() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return cond();
    };
    ASSERT_TRUE(waited([] { return ticks.load() > 0; }));
    dll_stop_ref();
    // A step under way ends before the lock is had; no step follows.
    hmi_os_thread_lock();
    hmi_os_thread_unlock();
    const int stopped = ticks.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(ticks.load(), stopped);
    dll_start_ref();
    EXPECT_TRUE(waited([&] { return ticks.load() > stopped; }));
    hmi_os_thread_lock();
    lv_timer_del(probe);
    hmi_os_thread_unlock();
}

} // namespace

namespace {

class HmiCorePages : public HmiCore {
  protected:
    static inline std::atomic<int> notices{0};
    static void notice_cb(const void *, int)
    {
        notices++;
    }
    // The start page shown: its "-pid" notice has come.
    void start_shown()
    {
        notices = 0;
        dll_uart2_send_register(notice_cb);
        start(0, 1);
        dll_page_dis_start(0);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (notices.load() == 0 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(notices.load(), 1);
    }
    void TearDown() override
    {
        HmiCore::TearDown();
        dll_uart2_send_register(nullptr);
    }
};

// The tear-down releases the page record before it deletes the page's objects: when the page object is
// deleted, the record is empty and the object inert.
TEST_F(HmiCorePages, TheTearDownReleasesThePageRecordBeforeDeletingItsObjects)
{
    start_shown();
    static struct {
        bool deleted;
        u8 wid_num;
        void *user_data;
    } seen;
    seen = {false, 255, nullptr};
    hmi_os_thread_lock();
    const hmi_page_t *cur = hmi_page_get_cur();
    ASSERT_EQ(cur->wid_num, 1);
    lv_obj_t *page_obj = cur->wid_obj[0];
    ASSERT_NE(page_obj, nullptr);
    ASSERT_NE(lv_obj_get_user_data(page_obj), nullptr);
    lv_obj_add_event_cb(
        page_obj,
        [](lv_event_t *e) {
            seen = {true, hmi_page_get_cur()->wid_num, lv_obj_get_user_data(lv_event_get_target(e))};
        },
        LV_EVENT_DELETE, nullptr);
    hmi_os_thread_unlock();
    dll_main_destroy();
    EXPECT_TRUE(seen.deleted);
    EXPECT_EQ(seen.wid_num, 0);
    EXPECT_EQ(seen.user_data, nullptr);
}

// Short pools fail the start-up at the step that needs the memory, the command queue (-6) among them;
// every failure undoes what it did, so that the full pool starts it again. (Page display, which follows
// the configuration's larger work buffer, fails on a package it refuses: the library's own tests.)
TEST_F(HmiCorePages, ShortPoolsFailTheStartUpAtTheirStep)
{
    start(0, 1);
    hmi_os_thread_lock();
    hmi_stop();
    hmi_deinit();
    const std::string path = root_ + "/Debug/pack_sim.zq";
    std::set<int> codes;
    for (uint32_t keep = 0; keep < 64 * 1024 && codes.count(0) == 0; keep += 8) {
        int r;
        {
            fakes::pool_filler fill(keep);
            r = hmi_init(path.c_str());
        }
        codes.insert(r);
        if (r == 0) {
            hmi_deinit();
        }
    }
    EXPECT_EQ(hmi_init(path.c_str()), 0);
    hmi_os_thread_unlock();
    EXPECT_EQ(codes.count(HMI_INIT_ERR_API), 1u);
    EXPECT_EQ(codes.count(0), 1u);
}

} // namespace
