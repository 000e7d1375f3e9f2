// The whole-file copy of the package.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "board/pc/applications/vs_copy_file.h"
#include "support/fakes.h"
#include "support/pkg_writer.h"

namespace {

// Checks a whole-file copy by comparing bytes, return codes and open descriptors. Each test gets
// an emptied folder with a source and a destination path, and read_all loads the finished copy for
// comparison. The copy replaces what the destination held, and a missing source still leaves it
// empty. The failure tests cover each end in turn: a source that cannot be opened, a destination
// that cannot be created and one that takes no data.
pkgw::bytes read_all(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return pkgw::bytes(std::istreambuf_iterator<char>(in), {});
}

class VsCopyFile : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir_ = ::testing::TempDir() + "vs_copy_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Files from an earlier run would otherwise make the missing-source case find a source.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        src_ = dir_ + "/pack.zq";
        dst_ = dir_ + "/pack_sim.zq";
    }
    std::string dir_, src_, dst_;
};

TEST_F(VsCopyFile, CopiesWholeFilesAndReplacesALongerCopy)
{
    // The extra 7 bytes make the last block a partial one for any even block size.
    pkgw::bytes big(3 * 1024 * 1024 + 7);
    for (size_t i = 0; i < big.size(); i++) {
        // The first term repeats every 256 bytes; the second adds one every 2048, so neighbouring
        // blocks differ and a repeated or swapped one shows.
        big[i] = (uint8_t)(i * 31 + (i >> 11));
    }
    const pkgw::bytes cases[] = {{}, {0x42}, pkgw::minimal().build(), big};
    for (const pkgw::bytes &data : cases) {
        SCOPED_TRACE(data.size());
        // The old copy is 100 bytes longer than the new data, so a missing truncation would leave
        // 0xEE bytes at the end.
        ASSERT_TRUE(pkgw::write_file(dst_, pkgw::bytes(data.size() + 100, 0xEE)));
        ASSERT_TRUE(pkgw::write_file(src_, data));
        int fds = fakes::open_fd_count();
        EXPECT_EQ(_vs_copy_hmi_file(src_.c_str(), dst_.c_str()), 0);
        EXPECT_EQ(fakes::open_fd_count(), fds);
        EXPECT_EQ(read_all(dst_), data);
    }
}

TEST_F(VsCopyFile, MissingSourceLeavesAnEmptyCopyAndNoOpenFile)
{
    ASSERT_TRUE(pkgw::write_file(dst_, pkgw::bytes(50, 1)));
    int fds = fakes::open_fd_count();
    EXPECT_EQ(_vs_copy_hmi_file(src_.c_str(), dst_.c_str()), -1);
    EXPECT_EQ(fakes::open_fd_count(), fds);
    ASSERT_TRUE(std::filesystem::exists(dst_));
    EXPECT_EQ(std::filesystem::file_size(dst_), 0u);
}

TEST_F(VsCopyFile, UnwritableCopyClosesTheSource)
{
    ASSERT_TRUE(pkgw::write_file(src_, pkgw::bytes(50, 1)));
    int fds = fakes::open_fd_count();
    // The parent folders do not exist, so the destination cannot be created although the source
    // opens.
    EXPECT_EQ(_vs_copy_hmi_file(src_.c_str(), (dir_ + "/no/such/folder").c_str()), -1);
    EXPECT_EQ(fakes::open_fd_count(), fds);
}

// The source is opened for reading and writing: a read-only one is refused. Run as an ordinary user in
// a child, since file permissions do not bind the superuser.
TEST_F(VsCopyFile, SourceThatCannotBeOpenedForWritingIsRefused)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_TRUE(pkgw::write_file(src_, pkgw::bytes(50, 1)));
    std::filesystem::permissions(src_, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    // Lets the child's other user enter the folder and create the copy, so that only the source's
    // mode can cause the refusal.
    std::filesystem::permissions(dir_, std::filesystem::perms::all);
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && setuid(65534) != 0) {
                _exit(2);
            }
            _exit(_vs_copy_hmi_file(src_.c_str(), dst_.c_str()) == -1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(VsCopyFile, ShortWriteIsReported)
{
    // On Linux this device accepts being opened but fails writes as if the disk were full.
    if (access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "no /dev/full";
    }
    // Ten bytes can wait in a buffer until it is flushed, while 1 MiB overruns a usual one; both
    // must be reported as -4.
    for (size_t n : {size_t{10}, size_t{1} << 20}) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(pkgw::write_file(src_, pkgw::bytes(n, 1)));
        int fds = fakes::open_fd_count();
        EXPECT_EQ(_vs_copy_hmi_file(src_.c_str(), "/dev/full"), -4);
        EXPECT_EQ(fakes::open_fd_count(), fds);
    }
}

} // namespace
