/**
 * @file kb_page_env.h
 * Keyboard pages over page 0 of a package in memory: requests with a stand-in target and a `done` that
 * records what it was given.
 */
#pragma once

#include <string>
#include <vector>

#include "hmi/wid/lv_wid/lv_wid_keyboard.h"
#include "hmi/wid/wid_com/wid_com_keyboard.h"
#include "lv_kb/kb_env.h"
#include "page_dis/page_env.h"
#include "support/pkg_writer_kb.h"

namespace kbpage {

struct done_call {
    lv_obj_t *target;
    std::string text;
};
inline std::vector<done_call> g_done;
/** Run inside done (the chain of keyboards), or nothing. */
inline void (*g_done_then)(void) = nullptr;

inline void done_cb(lv_obj_t *target, const char *text)
{
    g_done.push_back({target, text});
    if (g_done_then != nullptr) {
        g_done_then();
    }
}

class KbPageEnv : public pagetest::PageEnv {
  protected:
    void SetUp() override
    {
        PageEnv::SetUp();
        g_done.clear();
        g_done_then = nullptr;
    }

    // Page 0 (an ordinary page) followed by the given keyboard pages; page 0 shown, a target on it.
    void build(std::vector<pkgw::widget> kb_pages, const pkgw::config &cfg = {})
    {
        pkgw::package p = package();
        p.cfg = cfg;
        p.pages.push_back(page_of(page_rec("page0")));
        for (const pkgw::widget &w : kb_pages) {
            p.pages.push_back({.widgets = {w}});
        }
        ASSERT_EQ(load(p), 0);
        show(0);
        target_ = lv_obj_create(lv_scr_act());
        lv_obj_set_size(target_, 20, 20);
    }

    wid_kb_req_t req(const char *text = "12", u8 pwd = 0)
    {
        return wid_kb_req_t{text, 16, pwd, target_, done_cb};
    }

    // The soft keyboard object (the first keyboard-class child below root).
    static lv_obj_t *soft_kb()
    {
        const lv_wid_keyboard_state_t *st = lv_wid_keyboard_get_state();
        return st != nullptr ? st->kb : nullptr;
    }

    // Press a key of the soft keyboard by its text.
    static void soft_key(const std::string &txt)
    {
        lv_obj_t *kb = soft_kb();
        ASSERT_NE(kb, nullptr);
        const uint16_t id = kbtest::key_id(kb, txt);
        ASSERT_NE(id, LV_BTNMATRIX_BTN_NONE) << txt;
        kbtest::send_key(kb, id);
    }

    static const char *ta_text(u8 style)
    {
        lv_obj_t *ta = wid_com_kb_textarea(style);
        return ta != nullptr ? lv_textarea_get_text(ta) : nullptr;
    }

    // Screen rectangle of an object after a layout update.
    static lv_area_t area_of(lv_obj_t *obj)
    {
        lv_obj_update_layout(obj);
        lv_area_t a;
        lv_obj_get_coords(obj, &a);
        return a;
    }

    lv_obj_t *target_ = nullptr;
};

} // namespace kbpage
