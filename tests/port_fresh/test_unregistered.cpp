// A fresh process in which nothing is registered: every wrapper of the driver interface returns its
// default and touches nothing.
#include <gtest/gtest.h>

#include "board/board_dev.h"
#include "hmi/port/hmi_audio.h"
#include "hmi/port/hmi_drv.h"
#include "hmi/port/hmi_flash.h"
#include "hmi/port/hmi_fs.h"
#include "hmi/port/hmi_lcd.h"
#include "hmi/port/hmi_mem.h"
#include "hmi/port/hmi_os.h"
#include "hmi/port/hmi_pic.h"
#include "hmi/port/hmi_video.h"

namespace {

// Calls the driver wrappers with nothing registered, then starts the driver layer without a frame
// buffer and checks that the LCD ones keep their defaults. Both tests share the process-wide
// registries, so the first holds only while no binding has been registered; the start-up in the
// second ends that state. This is why they need a process of their own and this order.
TEST(Unregistered, EveryWrapperReturnsItsDefault)
{
    // Operating system.
    EXPECT_EQ(hmi_os_thread_lock(), 0);
    hmi_os_thread_unlock();
    EXPECT_EQ(hmi_os_task_create([](void *) {}, nullptr, 0, 0), nullptr);
    hmi_os_task_delete(nullptr);
    EXPECT_FALSE(hmi_os_task_should_stop());
    EXPECT_EQ(hmi_os_mutex_create(), nullptr);
    EXPECT_EQ(hmi_os_queue_create(4, 4), nullptr);
    u32 item = 0;
    EXPECT_EQ(hmi_os_queue_send(nullptr, &item, 0), -1);
    EXPECT_EQ(hmi_os_queue_send_front(nullptr, &item, 0), -1);
    // A time-out of -1 must not block here, as no task could ever send an item.
    EXPECT_EQ(hmi_os_queue_recv(nullptr, &item, -1), -1);
    hmi_os_delay(1000000); // does nothing, returns at once
    EXPECT_EQ(hmi_os_get_tick(), 0u);

    // Memory.
    EXPECT_EQ(hmi_malloc(16), nullptr);
    EXPECT_EQ(hmi_calloc(2, 8), nullptr);
    EXPECT_EQ(hmi_realloc(nullptr, 16), nullptr);
    EXPECT_EQ(hmi_malloc_align(16, 64), nullptr);
    // Passes the address of a local, which a real allocator could not take, so the call must do
    // nothing.
    hmi_free(&item, __FILE__, __LINE__);

    // Files.
    void *h = &item;
    char buf[4];
    qel_fs_dirent_t ent;
    EXPECT_EQ(hmi_fs_open(&h, "/a", 1), -1);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(hmi_fs_close(&h), -1);
    EXPECT_EQ(hmi_fs_read(&h, buf, 4), -1);
    EXPECT_EQ(hmi_fs_write(&h, buf, 4), -1);
    EXPECT_EQ(hmi_fs_seek(&h, 0), -1);
    EXPECT_EQ(hmi_fs_tell(&h), -1);
    EXPECT_EQ(hmi_fs_size(&h), -1);
    EXPECT_EQ(hmi_fs_opendir(&h, "/"), -1);
    EXPECT_EQ(hmi_fs_closedir(&h), -1);
    EXPECT_EQ(hmi_fs_readdir(&h, &ent), -1);
    EXPECT_EQ(hmi_fs_path_op_a("/"), -1);
    EXPECT_EQ(hmi_fs_path_op_b("/"), -1);
    EXPECT_EQ(hmi_fs_remove("/a"), -1);
    EXPECT_EQ(hmi_fs_rename("/a", "/b"), -1);

    // LCD, pictures, package file.
    EXPECT_EQ(hmi_lcd_get(), nullptr);
    EXPECT_EQ(hmi_lcd_show(0, buf), -1);
    hmi_lcd_set_backlight(30);
    // The 30 just set is not remembered: without an LCD record the reading is the fixed default of
    // 100.
    EXPECT_EQ(hmi_lcd_get_backlight(), 100);
    hmi_lcd_reserved(0);
    EXPECT_EQ(hmi_pic_decode(0, 1, buf, 4, buf, 4), -1);
    EXPECT_EQ(hmi_flash_open("pack.zq"), -1);
    EXPECT_EQ(hmi_flash_read(buf, 4, 0), -1);
    EXPECT_EQ(hmi_flash_write(buf, 4, 0), -1);
    hmi_flash_close();

    // Sound and video: a stop before the first start-up is harmless.
    EXPECT_EQ(hmi_audio_play("a.mp3"), -1);
    EXPECT_EQ(hmi_audio_stop(nullptr), -1);
    EXPECT_EQ(hmi_audio_pause(nullptr), -1);
    hmi_audio_set_end_cb(nullptr, nullptr);
    hmi_audio_set_volume(50);
    hmi_audio_set_loop(nullptr, 1);
    EXPECT_EQ(hmi_audio_seek(nullptr, 3), -1);
    // Volume and loop read 0 although 50 and 1 were set above; with no binding the setters have
    // nowhere to store them.
    EXPECT_EQ(hmi_audio_get_volume(), 0);
    EXPECT_EQ(hmi_audio_get_loop(), 0);
    EXPECT_EQ(hmi_audio_get_state(nullptr), 0);
    EXPECT_EQ(hmi_audio_get_total_time(nullptr), 0u);
    EXPECT_EQ(hmi_audio_get_cur_time(nullptr), 0u);
    EXPECT_EQ(hmi_video_play(0, 0, 10, 10, "v.avi"), -1);
    EXPECT_EQ(hmi_video_stop(nullptr), -1);
    EXPECT_EQ(hmi_video_pause(nullptr), -1);
    hmi_video_set_end_cb(nullptr, nullptr);
    hmi_video_set_area(0, 0, 1, 1);
    hmi_video_set_loop(nullptr, 0);
    EXPECT_EQ(hmi_video_seek(nullptr, 0), -1);
    hmi_video_set_volume(10);
    // As with sound, the volume of 10 set just before is lost.
    EXPECT_EQ(hmi_video_get_volume(), 0);
    EXPECT_EQ(hmi_video_get_loop(), 0);
    EXPECT_EQ(hmi_video_get_state(nullptr), 0);
    EXPECT_EQ(hmi_video_get_total_time(nullptr), 0u);
    EXPECT_EQ(hmi_video_get_cur_time(nullptr), 0u);

    // The three registries no binding fills.
    EXPECT_EQ(hmi_ext_a_run(), -1);
    EXPECT_EQ(hmi_ext_b_call(0, nullptr), -1);
    EXPECT_EQ(hmi_ext_c_run(nullptr), -1);
}

// Runs after the test above when the program runs as a whole.
TEST(Unregistered, StartUpWithoutAWindowLeavesTheLcdDefaults)
{
    // Makes sure the board has no frame buffer, which is the condition for ignoring the LCD
    // failure.
    board_dev_clear();
    ASSERT_EQ(hmi_drv_init(), 0) << "the failing LCD step is ignored without a frame buffer";
    // The LCD step failed before registering anything, so there is still no record.
    EXPECT_EQ(hmi_lcd_get(), nullptr);
    hmi_lcd_set_backlight(20);
    EXPECT_EQ(hmi_lcd_get_backlight(), 100);
    u16 frame[4] = {};
    // The frame pointer is valid, so the -1 comes from the absent LCD record.
    EXPECT_EQ(hmi_lcd_show(0, frame), -1);
    // Undoes the start-up, so nothing it began keeps running after the test.
    hmi_drv_deinit();
}

} // namespace
