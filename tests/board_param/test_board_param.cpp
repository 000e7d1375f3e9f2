// Board parameters read from packages made by the package writer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "board/pc/applications/board_param.h"
#include "support/fakes.h"
#include "support/log_lines.h"
#include "support/pkg_writer.h"

namespace {

// Writes small packages into a folder per test and checks what the board parameter reader takes
// from them. The fixture's screen() varies size and rotation, and board_param_init reads the
// result into state that the getters report. That state outlives a call, so a failed read can
// leave a mix of new and earlier values. The defect cases cut or damage one part at a time and
// match the return code, the logged text and the number of open descriptors.
class BoardParam : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir_ = ::testing::TempDir() + "board_param_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(dir_);
        path_ = dir_ + "/pack_sim.zq";
    }
    // The size belongs to the package itself and the rotation to its configuration, so a read that
    // stops between them updates only the size.
    pkgw::package screen(uint16_t w, uint16_t h, uint8_t dir)
    {
        pkgw::package p = pkgw::minimal();
        p.width = w;
        p.height = h;
        p.cfg.dir = dir;
        return p;
    }
    std::string dir_, path_;
};

TEST_F(BoardParam, GettersReportTheHeaderSizeAndTheRotationUnchanged)
{
    const struct {
        uint16_t w, h;
        uint8_t dir;
    } cases[] = {{800, 480, 0}, {480, 272, 1}, {1024, 600, 2}, {320, 240, 3}, {65535, 1, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.w);
        ASSERT_TRUE(screen(c.w, c.h, c.dir).write(path_));
        EXPECT_EQ(board_param_init(path_.c_str()), 0);
        EXPECT_EQ(board_param_get_width(), c.w);
        EXPECT_EQ(board_param_get_height(), c.h);
        EXPECT_EQ(board_param_get_dir(), c.dir);
    }
}

// Each failing step gives its code; the file is closed on every path.
TEST_F(BoardParam, EachDefectGivesItsCode)
{
    struct {
        const char *name;
        int code;
        const char *log;
        std::function<bool(const std::string &)> make;
    } cases[] = {
        {"missing file", -1, "file open fail:", [](const std::string &) { return true; }},
        {"empty file", -2, "header read error! read cnt=0",
         [](const std::string &p) { return pkgw::write_file(p, {}); }},
        {"header cut short", -2, "header read error! read cnt=127",
         [](const std::string &p) {
             pkgw::bytes b = pkgw::minimal().build();
             // One byte short of the 128-byte header.
             b.resize(127);
             return pkgw::write_file(p, b);
         }},
        {"header checksum", -2, "header crc32 error !",
         [](const std::string &p) {
             pkgw::package pk = pkgw::minimal();
             pk.defect.bad_header_crc = true;
             return pk.write(p);
         }},
        {"section table cut short", -3, "pro_dsc read error! read cnt=143",
         [](const std::string &p) {
             pkgw::bytes b = pkgw::minimal().build();
             // The full header plus 143 bytes, so the header passes and the section table read is
             // the first to fail.
             b.resize(128 + 143);
             return pkgw::write_file(p, b);
         }},
        {"configuration block cut short", -4, "cfg_info read error! read cnt=63",
         [](const std::string &p) {
             pkgw::layout l;
             pkgw::bytes b = pkgw::minimal().build(&l);
             // The cut is placed from the layout the writer reports, leaving the header and
             // section table whole and 63 bytes of the configuration block.
             b.resize(l.sec_ofs[pkgw::CFG] + 63);
             return pkgw::write_file(p, b);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The missing-file case creates nothing, so a package left by an earlier case must go
        // first.
        std::filesystem::remove(path_);
        ASSERT_TRUE(c.make(path_));
        // Counted after the package is made, so a difference can only come from the read.
        int fds = fakes::open_fd_count();
        log_lines::capture log;
        EXPECT_EQ(board_param_init(path_.c_str()), c.code);
        EXPECT_EQ(fakes::open_fd_count(), fds);
        EXPECT_NE(log.text().find(c.log), std::string::npos) << log.text();
    }
}

// The size is taken over even though the checksum fails, but the read ends before the
// configuration. So 320x240 comes from the bad package and rotation 3 from the good one before it.
TEST_F(BoardParam, WrongHeaderChecksumStillGivesTheSizeWithThePreviousRotation)
{
    ASSERT_TRUE(screen(800, 480, 3).write(path_));
    ASSERT_EQ(board_param_init(path_.c_str()), 0);
    pkgw::package bad = screen(320, 240, 1);
    bad.defect.bad_header_crc = true;
    ASSERT_TRUE(bad.write(path_));
    EXPECT_EQ(board_param_init(path_.c_str()), -2);
    EXPECT_EQ(board_param_get_width(), 320);
    EXPECT_EQ(board_param_get_height(), 240);
    EXPECT_EQ(board_param_get_dir(), 3);
}

// The package is opened for reading and writing: a read-only one is refused. Run as an ordinary user
// in a child, since file permissions do not bind the superuser.
TEST_F(BoardParam, ReadOnlyPackageCannotBeOpened)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_TRUE(pkgw::minimal().write(path_));
    std::filesystem::permissions(path_, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                            std::filesystem::perms::others_read);
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && setuid(65534) != 0) {
                // Tells a failed change of user apart from an unexpected result, which exits with
                // 1; only 0 passes.
                _exit(2);
            }
            _exit(board_param_init(path_.c_str()) == -1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(BoardParamModel, SetModelStoresNothingAndPassesTheNumberBack)
{
    // Zero and negative numbers come back unchanged too, so the result is not an error code.
    for (int model : {0, 1, 42, -3}) {
        EXPECT_EQ(board_param_set_model(model), model);
    }
}

} // namespace
