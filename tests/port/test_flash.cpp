// The package-file binding: open, reads and writes by offset, reopen, close.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "hmi/port/hmi_flash.h"
#include "hmi/port/pc/pc_drv_flash.h"

namespace {

// Checks the package-file binding on a ten-byte temporary file: offsets, short reads, use after
// close, and descriptors left open. The fixture makes the file and registers the binding, and each
// test opens it by path. Leaks show as a difference between two counts of the process's
// descriptors; the one the listing itself opens is in both, so it cancels out.
int open_fd_count()
{
    int n = 0;
    for ([[maybe_unused]] auto &e : std::filesystem::directory_iterator("/proc/self/fd")) {
        n++;
    }
    return n;
}

class Flash : public testing::Test {
  protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/hmisim_flash_XXXXXX";
        int fd = mkstemp(tmpl);
        ASSERT_GE(fd, 0);
        close(fd);
        path_ = tmpl;
        // The temporary stream closes at the end of this statement, so the digits are in the file
        // before a test opens it.
        std::ofstream(path_, std::ios::binary) << "0123456789";
        ASSERT_EQ(pc_drv_flash_init(), 0);
    }
    void TearDown() override
    {
        hmi_flash_close();
        std::filesystem::remove(path_);
    }
    std::string path_;
};

TEST_F(Flash, ReadsAndWritesExactlyByOffset)
{
    ASSERT_EQ(hmi_flash_open(path_.c_str()), 0);
    char buf[8] = {};
    EXPECT_EQ(hmi_flash_read(buf, 4, 3), 0);
    EXPECT_EQ(std::string(buf, 4), "3456");
    EXPECT_EQ(hmi_flash_read(buf, 4, 8), -1) << "only 2 bytes are there";
    EXPECT_EQ(hmi_flash_read(buf, 1, 100), -1) << "offset beyond the end";
    EXPECT_EQ(hmi_flash_read(buf, 0, 0), 0);
    // Overwrites offsets 1 and 2 only, turning "0123" into "0ab3".
    EXPECT_EQ(hmi_flash_write("ab", 2, 1), 0);
    EXPECT_EQ(hmi_flash_read(buf, 4, 0), 0);
    EXPECT_EQ(std::string(buf, 4), "0ab3");
    hmi_flash_close();
    EXPECT_EQ(hmi_flash_read(buf, 1, 0), -1) << "closed";
    EXPECT_EQ(hmi_flash_write("x", 1, 0), -1);
    hmi_flash_close();
}

TEST_F(Flash, OpeningAgainClosesTheEarlierFile)
{
    ASSERT_EQ(hmi_flash_open(path_.c_str()), 0);
    int fds = open_fd_count();
    for (int i = 0; i < 5; i++) {
        ASSERT_EQ(hmi_flash_open(path_.c_str()), 0);
    }
    EXPECT_EQ(open_fd_count(), fds);
    EXPECT_EQ(hmi_flash_open("/nonexistent/dir/pack.zq"), -1);
    // The count taken with one file open drops by one.
    EXPECT_EQ(open_fd_count(), fds - 1) << "the failed open still closed the earlier file";
    char c;
    EXPECT_EQ(hmi_flash_read(&c, 1, 0), -1);
}

} // namespace
