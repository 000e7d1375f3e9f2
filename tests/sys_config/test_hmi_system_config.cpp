// The system configuration over packages made by the package writer, with recording LCD and audio
// bindings.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "components/utilities/mem/qel_mem.h"
#include "hmi/core/hmi_file.h"
#include "hmi/core/hmi_system_config.h"
#include "hmi/port/hmi_audio.h"
#include "hmi/port/hmi_lcd.h"
#include "lv_driver/lvgl_port_txt_enc.h"
#include "lvgl.h"
#include "support/fakes.h"
#include "support/pkg_writer.h"

namespace {

// Loads packages with chosen configuration blocks and checks what hmi_system_config_init makes of
// them: the getters' values, the levels handed to the backlight and volume bindings, and LVGL's
// text encoding. The bindings append each level to these two vectors, so a test sees how often a
// setter ran as well as with what. load() only installs and opens the package; the test calls the
// init itself. The configuration outlasts a test, as TearDown closes the package without resetting
// the values.
std::vector<int> g_backlight, g_volume;

void rec_backlight(u8 level)
{
    g_backlight.push_back(level);
}

void rec_volume(u8 volume)
{
    g_volume.push_back(volume);
}

const hmi_lcd_ops_t s_lcd_ops = {nullptr, rec_backlight, nullptr, nullptr};
const hmi_lcd_t s_lcd = {&s_lcd_ops, 800, 480};
// Static storage leaves the other operations null; SetUp fills in set_volume.
hmi_audio_ops_t s_audio_ops;

// baud_bps is the rate the getter returns, not the index stored in the block: index 3 appears here
// as 9600.
struct fields {
    u8 dir, bl, ten, vol, pid, ben, code;
    u32 baud_bps, addr;
    u8 mask;
    bool operator==(const fields &) const = default;
};

// The values are matched by position, and most are u8, so a swapped pair would compile; keep the
// order of fields.
fields current()
{
    return {hmi_system_config_get_dir(),  hmi_system_config_get_bl(),   hmi_system_config_get_ten(),
            hmi_system_config_get_vol(),  hmi_system_config_get_pid(),  hmi_system_config_get_ben(),
            hmi_system_config_get_code(), hmi_system_config_get_baud(), hmi_system_config_get()->addr,
            hmi_system_config_get_mask()};
}

class SysConfig : public ::testing::Test {
  protected:
    void SetUp() override
    {
        fakes::use_pc_bindings();
        // Registered after the PC bindings so that the recording ones are in force.
        hmi_lcd_register(&s_lcd);
        s_audio_ops.set_volume = rec_volume;
        hmi_audio_register(&s_audio_ops);
        g_backlight.clear();
        g_volume.clear();
    }
    void TearDown() override
    {
        hmi_file_deinit();
        // The encoding is global to LVGL, and a test may leave it on another family.
        lv_txt_enc_utf8_install();
    }
    void load(const pkgw::package &p)
    {
        fakes::mem_flash_install(p.build());
        // A failed ASSERT ends only load(), not the test that called it.
        ASSERT_EQ(hmi_file_init("pack_sim.zq"), 0);
    }
};

// Runs first in its program (ctest also runs every test in a process of its own).
TEST_F(SysConfig, ValuesBeforeTheBlockIsRead)
{
    // No package is loaded here: one successful init earlier in the process would already have
    // replaced these values.
    EXPECT_EQ(current(), (fields{0, 100, 1, 0, 0, 0, 1, 115200, 0xFFFFFFFFu, 1}));
}

TEST_F(SysConfig, BlockBytesMapToTheFieldsWithoutRangeChecks)
{
    // The second case holds values such as bl 150 and ten 2, which have to come back as stored.
    // Only baud is translated: index 0 reads as 1200 and index 10 as 921600.
    const struct {
        pkgw::config cfg;
        fields want;
    } cases[] = {
        {{.dir = 1,
          .bl = 30,
          .ten = 0,
          .vol = 80,
          .pid = 2,
          .ben = 1,
          .code = 5,
          .baud = 3,
          .addr = 0x12345678,
          .mask = 0},
         {1, 30, 0, 80, 2, 1, 5, 9600, 0x12345678, 0}},
        {{.dir = 3, .bl = 150, .ten = 2, .vol = 255, .pid = 254, .ben = 7, .code = 9, .baud = 10, .addr = 0, .mask = 5},
         {3, 150, 2, 255, 254, 7, 9, 921600, 0, 5}},
        {{.dir = 0,
          .bl = 0,
          .ten = 1,
          .vol = 0,
          .pid = 0,
          .ben = 0,
          .code = 0,
          .baud = 0,
          .addr = 0xFFFFFFFF,
          .mask = 1},
         {0, 0, 1, 0, 0, 0, 0, 1200, 0xFFFFFFFF, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cfg.bl);
        pkgw::package p = pkgw::minimal();
        p.cfg = c.cfg;
        load(p);
        // Cleared after load(), so the one-element comparisons below prove that the init applied
        // each level exactly once.
        g_backlight.clear();
        g_volume.clear();
        ASSERT_EQ(hmi_system_config_init(), 0);
        EXPECT_EQ(current(), c.want);
        // The setters pass what they were given; the LCD interface caps the backlight at 100.
        EXPECT_EQ(g_backlight, std::vector<int>{c.want.bl > 100 ? 100 : c.want.bl});
        EXPECT_EQ(g_volume, std::vector<int>{c.want.vol});
    }
}

TEST_F(SysConfig, EncodingFamilyFollowsTheCode)
{
    using next_fn = uint32_t (*)(const char *, uint32_t *);
    // 0 selects ISO 8859-1 and 5 UTF-8; the other codes tried, up to 255, fall to the double-byte
    // family.
    const struct {
        u8 code;
        next_fn next;
    } cases[] = {{0, lv_txt_iso8859_1_next}, {5, lv_txt_utf8_next}, {1, _txt_dbcs_next},
                 {4, _txt_dbcs_next},        {7, _txt_dbcs_next},   {255, _txt_dbcs_next}};
    for (const auto &c : cases) {
        SCOPED_TRACE((int)c.code);
        pkgw::package p = pkgw::minimal();
        p.cfg.code = c.code;
        load(p);
        // Start from a family that no case expects next to it.
        if (c.code == 5) {
            lv_txt_enc_iso8859_1_install();
        } else {
            lv_txt_enc_utf8_install();
        }
        ASSERT_EQ(hmi_system_config_init(), 0);
        EXPECT_EQ(_lv_txt_encoded_next, c.next);
        EXPECT_EQ(hmi_system_config_get_code(), c.code);
    }
}

TEST_F(SysConfig, BaudGetterMapsTheIndexAndTakes115200AboveTheTable)
{
    const u32 table[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
    const struct {
        u32 index;
        u32 bps;
    } above[] = {{11, 115200}, {12, 115200}, {0x80000000u, 115200}, {0xFFFFFFFFu, 115200}};
    for (u32 i = 0; i < 11; i++) {
        // The getter reads the live field, so valid indexes can be tried without a package.
        hmi_system_config_get()->baud = i;
        EXPECT_EQ(hmi_system_config_get_baud(), table[i]) << i;
    }
    // 11 is the first index past the table. The two large ones would be negative as signed numbers
    // and could slip past a signed upper-bound check.
    for (const auto &c : above) {
        pkgw::package p = pkgw::minimal();
        p.cfg.baud = c.index;
        load(p);
        ASSERT_EQ(hmi_system_config_init(), 0);
        EXPECT_EQ(hmi_system_config_get_baud(), c.bps) << c.index;
        // Only the getter substitutes 115200; the stored index stays as loaded.
        EXPECT_EQ(hmi_system_config_get()->baud, c.index);
    }
}

// A configuration section shorter than the block: the bytes beyond it read as zero, not as whatever the
// pool block held before.
TEST_F(SysConfig, ShortSectionLeavesTheRestZero)
{
    // Leaves a freed block full of 0xAB in the pool for the init's buffer to reuse, so bytes that
    // were not cleared would show up in the fields.
    void *dirty = qel_malloc(64);
    ASSERT_NE(dirty, nullptr);
    std::memset(dirty, 0xAB, 64);
    qel_free(dirty, __FILE__, __LINE__);
    pkgw::package p = pkgw::minimal();
    p.cfg = {.dir = 2, .bl = 40, .ten = 1, .vol = 9, .pid = 1, .ben = 1, .code = 5, .baud = 2, .addr = 77, .mask = 1};
    // With 12 bytes the fields up to code survive, while baud, addr and mask read as zero. The
    // rate is therefore 1200 from index 0, not the 4800 of the configured index 2.
    p.defect.size[pkgw::CFG] = 12;
    load(p);
    ASSERT_EQ(hmi_system_config_init(), 0);
    EXPECT_EQ(current(), (fields{2, 40, 1, 9, 1, 1, 5, 1200, 0, 0}));
}

TEST_F(SysConfig, FailuresKeepTheValuesAndApplyNothing)
{
    pkgw::package p = pkgw::minimal();
    // Differs from the initial 100, so values that were kept can be told from values that were
    // reset.
    p.cfg.bl = 55;
    load(p);
    ASSERT_EQ(hmi_system_config_init(), 0);
    fields before = current();
    g_backlight.clear();
    u32 free_before = qel_mem_get_remain_size();
    {
        // Makes the first allocation inside this scope fail, so the init gets no buffer.
        fakes::alloc_failure no_buffer(1);
        EXPECT_EQ(hmi_system_config_init(), -1);
    }
    EXPECT_EQ(qel_mem_get_remain_size(), free_before);
    hmi_file_deinit();
    // Closing the package may return memory of its own, so the baseline is taken again before the
    // second failure.
    free_before = qel_mem_get_remain_size();
    EXPECT_EQ(hmi_system_config_init(), -1);
    EXPECT_EQ(qel_mem_get_remain_size(), free_before);
    EXPECT_EQ(current(), before);
    EXPECT_TRUE(g_backlight.empty());
}

TEST_F(SysConfig, SetPidStoresThePage)
{
    // No package is open, and the page number is stored unchecked up to the u8 limit.
    for (u8 pid : {0, 3, 254, 255}) {
        hmi_system_config_set_pid(pid);
        EXPECT_EQ(hmi_system_config_get_pid(), pid);
    }
}

} // namespace
