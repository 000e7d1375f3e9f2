// The file-system binding of the driver interface: holders, failed opens, null handles.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "components/utilities/mem/qel_mem.h"
#include "fs/fs_fixture.h"
#include "hmi/port/hmi_fs.h"
#include "hmi/port/hmi_mem.h"
#include "hmi/port/pc/pc_drv_fs.h"
#include "hmi/port/pc/pc_drv_mem.h"

namespace {

// Counts the blocks the binding holds, over the pool.
std::atomic<int> g_live{0};

// Only successful allocations count, since a failed one leaves nothing to free.
void *count_malloc(u32 size)
{
    void *p = qel_malloc(size);
    if (p != nullptr) {
        g_live++;
    }
    return p;
}

void *count_realloc(void *p, u32 size)
{
    // A resized block is still one block, so the count stays as it is.
    return qel_realloc(p, size);
}

void count_free(void *p, const char *file, u16 line)
{
    // Freeing null is passed on but not counted, or the balance would drop below zero.
    if (p != nullptr) {
        g_live--;
    }
    qel_free(p, file, line);
}

constexpr hmi_mem_ops_t kCountingMem = {count_malloc, count_realloc, count_free};

// Runs each test with counting memory hooks, so that a block still held at the end fails the test.
class HmiFs : public FsRoot {
  protected:
    void SetUp() override
    {
        FsRoot::SetUp();
        ASSERT_EQ(hmi_mem_register(&kCountingMem), 0);
        ASSERT_EQ(pc_drv_fs_init(), 0);
        // Reset last, so that anything allocated during set-up stays out of the balance.
        g_live = 0;
    }
    void TearDown() override
    {
        // EXPECT rather than ASSERT, so the clean-up below still runs when the count is off.
        EXPECT_EQ(g_live.load(), 0) << "holders left behind";
        pc_drv_mem_init();
        FsRoot::TearDown();
    }
};

TEST_F(HmiFs, FailedOpensFreeTheHolderAndClearTheHandle)
{
    // The cases are a missing file, a path climbing above the root, mode 7 and a missing parent
    // folder.
    const struct {
        const char *path;
        int mode;
    } cases[] = {{"/missing.bin", HMI_FS_MODE_READ},
                 {"/../out.bin", HMI_FS_MODE_WRITE},
                 {"/a.bin", 7},
                 {"/no/such/folder/a.bin", HMI_FS_MODE_WRITE}};
    for (const auto &c : cases) {
        // Starts as a non-null dummy, so the null check below proves that the failed open wrote to
        // the handle.
        void *h = (void *)0x1;
        EXPECT_EQ(hmi_fs_open(&h, c.path, c.mode), -1) << c.path;
        EXPECT_EQ(h, nullptr) << c.path;
        // Checked inside the loop so that a leak is reported with the path that caused it.
        EXPECT_EQ(g_live.load(), 0) << c.path;
    }
    EXPECT_EQ(hmi_fs_open(nullptr, "/a.bin", HMI_FS_MODE_WRITE), -1);
}

TEST_F(HmiFs, OpenReadWriteCloseThroughTheHolder)
{
    void *h = nullptr;
    ASSERT_EQ(hmi_fs_open(&h, "/data.bin", HMI_FS_MODE_WRITE), 0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(g_live.load(), 1);
    EXPECT_EQ(hmi_fs_write(&h, "abcdef", 6), 6);
    EXPECT_EQ(hmi_fs_size(&h), 6);
    // Moving to offset 2 of "abcdef" makes the next three bytes "cde". This also shows that a file
    // opened for writing can be read back.
    EXPECT_EQ(hmi_fs_seek(&h, 2), 0);
    EXPECT_EQ(hmi_fs_tell(&h), 2);
    // Zero-filled and larger than the read, so the three bytes end in a terminator for the string
    // comparison.
    char buf[8] = {};
    EXPECT_EQ(hmi_fs_read(&h, buf, 3), 3);
    EXPECT_STREQ(buf, "cde");
    EXPECT_EQ(hmi_fs_close(&h), 0);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(hmi_fs_close(&h), -1) << "closing twice is harmless";
    EXPECT_EQ(get(root_ / "data.bin"), "abcdef");
}

TEST_F(HmiFs, NullHandlesGiveFailureValues)
{
    // Two kinds of null are covered: no handle address at all, and a valid address holding a null
    // handle. Reads and writes report 0 bytes, the other calls -1.
    void *none = nullptr;
    char buf[4];
    qel_fs_dirent_t ent;
    EXPECT_EQ(hmi_fs_read(nullptr, buf, 4), 0);
    EXPECT_EQ(hmi_fs_write(nullptr, buf, 4), 0);
    EXPECT_EQ(hmi_fs_read(&none, buf, 4), 0);
    EXPECT_EQ(hmi_fs_seek(nullptr, 0), -1);
    EXPECT_EQ(hmi_fs_tell(nullptr), -1);
    EXPECT_EQ(hmi_fs_tell(&none), -1);
    EXPECT_EQ(hmi_fs_size(nullptr), -1);
    EXPECT_EQ(hmi_fs_size(&none), -1);
    EXPECT_EQ(hmi_fs_closedir(nullptr), -1);
    EXPECT_EQ(hmi_fs_closedir(&none), -1);
    EXPECT_EQ(hmi_fs_close(nullptr), -1);
    EXPECT_EQ(hmi_fs_readdir(&none, &ent), -1);
    void *d = (void *)0x1;
    EXPECT_EQ(hmi_fs_opendir(&d, "/"), -1) << "no directories on this board";
    EXPECT_EQ(d, nullptr);
}

TEST_F(HmiFs, RemoveAndRenameGoThroughTheLayerUnderTheRoot)
{
    put("one.txt", "1");
    EXPECT_EQ(hmi_fs_rename("/one.txt", "/two.txt"), 0);
    EXPECT_EQ(get(root_ / "two.txt"), "1");
    // The target lies above the root, so the rename must fail and leave two.txt in place; the
    // remove below relies on that.
    EXPECT_EQ(hmi_fs_rename("/two.txt", "/../two.txt"), -1);
    EXPECT_EQ(hmi_fs_remove("/two.txt"), 0);
    EXPECT_FALSE(std::filesystem::exists(root_ / "two.txt"));
    // Both calls are expected to fail even for "/", a path that exists.
    EXPECT_EQ(hmi_fs_path_op_a("/"), -1);
    EXPECT_EQ(hmi_fs_path_op_b("/"), -1);
}

} // namespace
