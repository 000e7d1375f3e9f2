/**
 * @file txt_env.h
 * The text-showing widget types on page display: one page of widgets in a package with project fonts
 * and a text encoding, attributes read and written as scripts do, command lines run in the interpreter,
 * and the last keyboard request.
 */
#pragma once

#include <string>
#include <vector>

#include "hmi/core/hmi_font.h"
#include "hmi/wid/hmi_wid/wid_txt.h"
#include "support/pkg_font.h"
#include "support/pkg_writer_txt.h"
#include "wid_value/wid_value_env.h"

namespace txttest {

using pkgw::box_glyph;

class TxtEnv : public valuetest::ValueEnv {
  protected:
    void SetUp() override
    {
        ValueEnv::SetUp();
        wid_txt_kb_last_clear();
    }
    void TearDown() override
    {
        release();
        ValueEnv::TearDown();
    }
    /** Release the page, its screens and the fonts. */
    void release()
    {
        unload();
        plain_screen();
        hmi_font_deinit();
        lv_txt_enc_utf8_install();
    }
    /** Page 0 with these widgets, fonts and text encoding, shown (after releasing what was shown). */
    void build_txt(std::vector<pkgw::widget> widgets, std::vector<pkgw::font> fonts = {}, uint8_t code = 5)
    {
        release();
        pkgw::package p = package();
        p.cfg.code = code;
        p.fonts = std::move(fonts);
        pkgw::page_rec page = page_rec("page0");
        page.bg = page_bg_;
        p.pages.push_back(page_of(page, widgets));
        ASSERT_EQ(load(p), 0);
        // The runtime loads the fonts before the configuration sets their encoding.
        ASSERT_EQ(hmi_font_init(), 0);
        hmi_font_set_code(code);
        show(0);
    }
    /** Run a command line (CR LF added) in the interpreter. */
    static i32 line(const std::string &text)
    {
        std::string l = text + "\r\n";
        return c_parser_run_cmd(l.data());
    }
    std::string text_of(const char *name)
    {
        c_parser_val_t v;
        EXPECT_EQ(find(name, &v), 0) << name;
        return v.str != nullptr ? std::string(v.str) : std::string("<null>");
    }
    /** The label text of widget `id`. */
    std::string label_of(u8 id)
    {
        lv_obj_t *o = obj(id);
        if (o == nullptr || lv_obj_get_child(o, 0) == nullptr) {
            return "<none>";
        }
        return lv_label_get_text(lv_obj_get_child(o, 0));
    }
    lv_obj_t *label(u8 id)
    {
        return lv_obj_get_child(obj(id), 0);
    }
    /** Click widget `id` in its middle. */
    void click_wid(u8 id)
    {
        lv_area_t a;
        lv_obj_get_coords(obj(id), &a);
        click((lv_coord_t)((a.x1 + a.x2) / 2), (lv_coord_t)((a.y1 + a.y2) / 2));
    }
    /** The page's background colour for the next build. */
    u16 page_bg_ = 0xFFFF;

    static const wid_txt_kb_note_t *last_kb()
    {
        return wid_txt_kb_last();
    }
    /** The last request's done, called as a keyboard does. */
    static void kb_confirm(const char *text)
    {
        const wid_txt_kb_note_t *n = wid_txt_kb_last();
        ASSERT_NE(n->req.done, nullptr);
        n->req.done(n->req.target, text);
    }
};

} // namespace txttest
