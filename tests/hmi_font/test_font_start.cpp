// The fonts in the runtime's start-up: a font that cannot be loaded stops it with -3, which the library's
// start-up reports as its own -2.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "board/pc/dll_api/dll_main.h"
#include "components/utilities/mem/qel_mem.h"
#include "hmi/core/hmi_core.h"
#include "hmi/core/hmi_font.h"
#include "support/log_lines.h"
#include "support/pkg_font.h"
#include "support/pkg_writer.h"
#include "support/temp_root.h"

namespace {

// A package with one font; with `broken` its code table lies beyond the end of the file.
pkgw::bytes font_package(bool broken)
{
    pkgw::package p = pkgw::minimal();
    p.fonts.push_back(pkgw::font_from_glyphs(
        {.id = 3, .in_ram = 1}, {{.letter = 0x4E00, .adv_w = 4, .box_w = 1, .box_h = 1, .bitmap = {0x80}}}));
    pkgw::layout where;
    pkgw::bytes file = p.build(&where);
    if (broken) {
        const uint32_t beyond = 0x7FFFFF00u;
        std::memcpy(&file[where.sec_ofs[pkgw::FONT] + 16], &beyond, 4);
    }
    return file;
}

class FontStartUp : public testing::Test {
  protected:
    void SetUp() override
    {
        root_ = temp_lib_root("hmisim-font");
        ASSERT_FALSE(root_.empty());
    }
    void TearDown() override
    {
        dll_main_destroy();
        std::filesystem::remove_all(root_);
    }
    std::string root_;
};

TEST_F(FontStartUp, TheRuntimeLoadsTheFontsAfterThePackageAndReleasesThem)
{
    const std::string pack = root_ + "/Debug/pack_sim.zq";
    ASSERT_TRUE(pkgw::write_file(pack, font_package(false)));
    // The driver start-up sets up the media-player service once per process; a first cycle takes that.
    ASSERT_EQ(hmi_init(pack.c_str()), 0);
    hmi_deinit();
    const u32 free_before = qel_mem_get_remain_size();
    ASSERT_EQ(hmi_init(pack.c_str()), 0);
    EXPECT_NE(hmi_font_get(3), nullptr);
    hmi_deinit();
    EXPECT_EQ(hmi_font_get(3), nullptr);

    ASSERT_TRUE(pkgw::write_file(pack, font_package(true)));
    EXPECT_EQ(hmi_init(pack.c_str()), HMI_INIT_ERR_FONT);
    EXPECT_EQ(hmi_font_get(3), nullptr);
    hmi_deinit();
    EXPECT_EQ(qel_mem_get_remain_size(), free_before);
}

TEST_F(FontStartUp, TheLibraryReportsTheFontStepsCode)
{
    ASSERT_TRUE(pkgw::write_file(root_ + "/Debug/pack.zq", font_package(true)));
    log_lines::capture log;
    EXPECT_EQ(dll_main_init(root_.c_str(), 0), -2);
    EXPECT_NE(log.text().find("hmi_init error -3"), std::string::npos) << log.text();
    dll_main_destroy();

    ASSERT_TRUE(pkgw::write_file(root_ + "/Debug/pack.zq", font_package(false)));
    EXPECT_EQ(dll_main_init(root_.c_str(), 0), 0);
}

} // namespace
