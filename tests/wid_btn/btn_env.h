/**
 * @file btn_env.h
 * Buttons and picture numbers on a shown page: a package with project fonts and pictures, built through
 * the page display, read and written through the variable finder as scripts do.
 */
#pragma once

#include <cstring>
#include <vector>

#include "hmi/core/hmi_font.h"
#include "support/pkg_writer_btn.h"
#include "wid_value/wid_value_env.h"

namespace btntest {

class BtnEnv : public valuetest::ValueEnv {
  protected:
    void TearDown() override
    {
        // The labels go while their fonts still exist.
        unload();
        for (lv_obj_t *scr : screens()) {
            lv_obj_clean(scr);
        }
        hmi_font_deinit();
        ValueEnv::TearDown();
    }

    // Page 0 ("page0", white) with the widgets, fonts and pictures, shown.
    void build(std::vector<pkgw::widget> widgets, std::vector<pkgw::font> fonts = {},
               std::vector<pkgw::res> pictures = {})
    {
        pkgw::package p = package();
        p.fonts = std::move(fonts);
        p.pictures = std::move(pictures);
        p.pages.push_back(page_of(page_rec("page0"), widgets));
        ASSERT_EQ(load(p), 0);
        ASSERT_EQ(hmi_font_init(), 0);
        show(0);
    }

    // Callbacks of the object registered for an event code.
    static int callbacks_for(lv_obj_t *o, lv_event_code_t code)
    {
        int n = 0;
        if (o->spec_attr == nullptr) {
            return 0;
        }
        for (uint8_t i = 0; i < o->spec_attr->event_dsc_cnt; i++) {
            if (o->spec_attr->event_dsc[i].filter == code) {
                n++;
            }
        }
        return n;
    }

    // The value of a local style property the object has for exactly this selector; false when none.
    static bool style_prop(lv_obj_t *o, lv_style_selector_t sel, lv_style_prop_t prop, lv_style_value_t *v)
    {
        for (uint32_t i = 0; i < o->style_cnt; i++) {
            if (o->styles[i].selector == sel && lv_style_get_prop(o->styles[i].style, prop, v) == LV_RES_OK) {
                return true;
            }
        }
        return false;
    }
};

} // namespace btntest
