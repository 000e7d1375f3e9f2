// The font tests' fixture: a package served from memory, loaded by the reader and the font manager, with
// the pool's free figure checked at the end of every test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "components/utilities/mem/qel_mem.h"
#include "hmi/core/hmi_file.h"
#include "hmi/core/hmi_font.h"
#include "hmi/port/pc/pc_drv_flash.h"
#include "support/fakes.h"
#include "support/pkg_font.h"
#include "support/pkg_writer.h"

// Field offsets inside a 33-byte font record, for patching built packages.
enum font_field : size_t {
    FONT_IN_RAM = 6,
    FONT_GLYPH_NUM = 8,
    FONT_UNICODE_OFS = 16,
    FONT_GLYPH_TAB_OFS = 20,
    FONT_BITMAP_OFS = 25,
    FONT_BITMAP_SIZE = 29,
};

class FontTest : public testing::Test {
  protected:
    void SetUp() override
    {
        fakes::use_pc_bindings();
        free_before_ = qel_mem_get_remain_size();
    }
    void TearDown() override
    {
        hmi_font_deinit();
        hmi_file_deinit();
        pc_drv_flash_init();
        EXPECT_EQ(qel_mem_get_remain_size(), free_before_) << "every block returned";
    }
    // Build the package; the reader must take it. The fonts' init result.
    int load(const pkgw::package &p)
    {
        image_ = p.build(&where_);
        return load_image();
    }
    int load_image()
    {
        hmi_font_deinit();
        fakes::mem_flash_install(image_);
        if (hmi_file_init("pack_sim.zq") != 0) {
            ADD_FAILURE() << "the reader refused the package";
            return 100;
        }
        return hmi_font_init();
    }
    // Overwrite a u32 field of font record `index` in the built image.
    void patch32(size_t index, size_t field, uint32_t v)
    {
        std::memcpy(&image_[where_.sec_ofs[pkgw::FONT] + index * 33 + field], &v, 4);
    }
    void patch8(size_t index, size_t field, uint8_t v)
    {
        image_[where_.sec_ofs[pkgw::FONT] + index * 33 + field] = v;
    }
    // A package with these fonts, followed by more than a read-ahead window of other data: reads ahead
    // of the fonts stay inside the package.
    static pkgw::package with_fonts(std::vector<pkgw::font> fonts)
    {
        pkgw::package p = pkgw::minimal();
        p.fonts = std::move(fonts);
        p.sounds.push_back({.id = 1, .data = pkgw::bytes(8192, 0)});
        return p;
    }

    pkgw::bytes image_;
    pkgw::layout where_;
    u32 free_before_ = 0;
};
