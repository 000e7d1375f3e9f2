/**
 * @file page_env.h
 * Page display on a package in memory: a W x H display in full-refresh mode on a fake clock, a scripted
 * pointer, the runtime's modules from the interpreter to the variable finder, channel 2 captured, and
 * the pool's free figure checked at the end.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/utilities/mem/qel_mem.h"
#include "components/utilities/pic_decode/jpg/qel_jpg_decode.h"
#include "components/utilities/pic_decode/pic_decode.h"
#include "hmi/c_parser/c_parser.h"
#include "hmi/core/hmi_api.h"
#include "hmi/core/hmi_file.h"
#include "hmi/core/hmi_page_dis.h"
#include "hmi/core/hmi_system_config.h"
#include "hmi/core/hmi_uart.h"
#include "hmi/core/hmi_var_find.h"
#include "hmi/port/hmi_pic.h"
#include "hmi/port/pc/pc_drv_flash.h"
#include "hmi/port/pc/pc_drv_mem.h"
#include "lv_driver/lvgl_port_disp.h"
#include "lv_driver/lvgl_port_img_decoder.h"
#include "lvgl.h"
#include "support/fakes.h"
#include "support/pkg_writer.h"

namespace pagetest {

inline uint32_t fake_ms = 0;
inline uint32_t fake_tick(void)
{
    return fake_ms;
}

inline std::string channel2;
inline void channel2_cb(const void *data, i32 len)
{
    channel2.append((const char *)data, (size_t)len);
}

inline std::vector<i32> warnings;
inline void war_cb(i32 code)
{
    warnings.push_back(code);
}

struct touch_state {
    bool pressed = false;
    lv_coord_t x = 0, y = 0;
};
inline touch_state touch;
inline void touch_read(lv_indev_drv_t *, lv_indev_data_t *data)
{
    data->state = touch.pressed ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
    data->point = {touch.x, touch.y};
}

inline const hmi_pic_ops_t pic_ops = {pic_decode_image};
inline const hmi_pic_t pic = {&pic_ops};

class PageEnv : public ::testing::Test {
  protected:
    static constexpr lv_coord_t W = 160;
    static constexpr lv_coord_t H = 96;

    void SetUp() override
    {
        fakes::use_pc_bindings();
        hmi_pic_register(&pic);
        qel_jpg_decode_register();
        fake_ms = 1000;
        lv_tick_set_source(fake_tick);
        lv_init();
        ASSERT_NE(lvgl_port_img_decoder_init(W, H), nullptr);
        ASSERT_EQ(lvgl_port_disp_init(W, H), 0);
        lv_indev_drv_init(&indev_drv_);
        indev_drv_.type = LV_INDEV_TYPE_POINTER;
        indev_drv_.read_cb = touch_read;
        indev_ = lv_indev_drv_register(&indev_drv_);
        touch = {};
        channel2.clear();
        warnings.clear();
        hmi_uart2_set_send_cb(channel2_cb);
        c_parser_set_war_cb(war_cb);
        // A plain screen, as the tear-down leaves one (the first page shown deletes it).
        lv_obj_t *first = lv_scr_act();
        lv_disp_load_scr(lv_obj_create(nullptr));
        lv_obj_del(first);
        _lv_mem_buf_free_all();
        free_before_ = qel_mem_get_remain_size();
        blocks_before_ = qel_mem_get_block_count();
    }

    void TearDown() override
    {
        unload();
        plain_screen();
        lv_anim_del(nullptr, nullptr);
        lv_img_cache_invalidate_src(nullptr);
        _lv_mem_buf_free_all();
        // Every block is back; the free figure may differ by the remnants that blocks taken from other
        // free blocks of the pool left unsplit.
        if (check_pool_) {
            EXPECT_EQ(qel_mem_get_block_count(), blocks_before_) << "pool blocks";
            EXPECT_NEAR((double)qel_mem_get_remain_size(), (double)free_before_, 1024.0) << "pool figure";
        }
        hmi_uart2_set_send_cb(nullptr);
        c_parser_set_war_cb(nullptr);
        lvgl_port_disp_deinit();
        lvgl_port_img_decoder_deinit();
        lv_indev_delete(indev_);
        lv_tick_set_source(nullptr);
        pc_drv_flash_init();
    }

    // One plain screen in place of every screen the pages made, nothing on the top layer.
    static void plain_screen()
    {
        lv_disp_t *d = lv_disp_get_default();
        lv_anim_del(nullptr, nullptr);
        lv_obj_t *keep = lv_obj_create(nullptr);
        d->act_scr = keep;
        d->prev_scr = nullptr;
        d->scr_to_load = nullptr;
        for (lv_obj_t *scr : screens()) {
            if (scr != keep) {
                lv_obj_del(scr);
            }
        }
        lv_obj_clean(lv_layer_top());
    }

    // The runtime's modules on the package, in the runtime's order.
    int load(const pkgw::package &p, pkgw::layout *where = nullptr)
    {
        fakes::mem_flash_install(p.build(where));
        if (c_parser_init() != 0 || hmi_api_init() != 0 || hmi_file_init("pack_sim.zq") != 0 ||
            hmi_system_config_init() != 0) {
            return -1;
        }
        loaded_ = true;
        const int r = hmi_page_dis_init();
        hmi_var_find_init();
        return r;
    }

    void unload()
    {
        if (!loaded_) {
            return;
        }
        hmi_page_free_cur();
        hmi_page_dis_deinit();
        hmi_api_deinit();
        c_parser_deinit();
        hmi_file_deinit();
        loaded_ = false;
    }

    // ms of the fake clock in steps of 5 ms, running the timers at each step.
    void run(uint32_t ms)
    {
        for (uint32_t t = 0; t < ms; t += 5) {
            fake_ms += 5;
            lv_timer_handler();
        }
    }

    // Request a page and let the switch and its effect finish.
    void show(u16 id, uint32_t ms = 60)
    {
        hmi_page_request(id);
        run(ms);
    }

    // A click at (x, y): pressed for two reads, then released.
    void click(lv_coord_t x, lv_coord_t y)
    {
        touch = {true, x, y};
        run(90);
        touch.pressed = false;
        run(90);
    }

    // The frame last rendered, drawn now.
    std::vector<uint16_t> frame()
    {
        lv_obj_invalidate(lv_scr_act());
        lv_refr_now(nullptr);
        lv_disp_t *d = lv_disp_get_default();
        lv_disp_draw_buf_t *b = d->driver->draw_buf;
        const uint16_t *px = (const uint16_t *)(b->buf_act == b->buf1 ? b->buf2 : b->buf1);
        return std::vector<uint16_t>(px, px + (size_t)W * H);
    }

    static uint16_t at(const std::vector<uint16_t> &f, lv_coord_t x, lv_coord_t y)
    {
        return f[(size_t)y * W + x];
    }

    // Every screen of the display but its layers.
    static std::vector<lv_obj_t *> screens()
    {
        lv_disp_t *d = lv_disp_get_default();
        std::vector<lv_obj_t *> out;
        for (uint32_t i = 0; i < d->screen_cnt; i++) {
            if (d->screens[i] != d->top_layer && d->screens[i] != d->sys_layer) {
                out.push_back(d->screens[i]);
            }
        }
        return out;
    }

    // A full-screen page of the display's size.
    static pkgw::page_rec page_rec(const std::string &name)
    {
        pkgw::page_rec r;
        r.name = name;
        r.w = W;
        r.h = H;
        return r;
    }

    static pkgw::package package()
    {
        pkgw::package p = pkgw::minimal();
        p.width = W;
        p.height = H;
        p.pages.clear();
        return p;
    }

    static pkgw::page page_of(const pkgw::page_rec &r, std::vector<pkgw::widget> more = {})
    {
        pkgw::page pg{.widgets = {pkgw::page_record(r)}};
        pg.widgets.insert(pg.widgets.end(), more.begin(), more.end());
        return pg;
    }

    lv_indev_t *indev_ = nullptr;
    lv_indev_drv_t indev_drv_{};
    bool loaded_ = false;
    bool check_pool_ = true;
    uint32_t free_before_ = 0;
    uint32_t blocks_before_ = 0;
};

} // namespace pagetest
