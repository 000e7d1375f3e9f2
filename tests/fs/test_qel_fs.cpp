// The file-system layer and the PC file driver: argument checks, modes, path join, names that would
// leave the storage root, remove and rename under the root.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "components/utilities/qel_fs.h"
#include "fs/fs_fixture.h"
#include "os/log_capture.h"
#include "soc/pc/driver/src/drv_pc_fs.h"

namespace {

using Fs = FsRoot;

// The rows fall into two groups. Null arguments give 0 from the calls that return a count or
// position (read, write, size, tell) and -1 from the rest, while a valid handle address that holds
// no open file gives -1 everywhere.
TEST_F(Fs, LayerChecksItsArgumentsBeforeTheDriver)
{
    // Stays null through the whole table, so &f is a good pointer to an empty handle. That is what
    // separates the "no file" rows from the "null" rows.
    void *f = nullptr;
    char buf[4];
    qel_fs_dirent_t ent;
    struct Case {
        const char *what;
        int got;
        int want;
    };
    // The calls run in listed order while this array is being initialised, so all results exist
    // before the first comparison. They share f: the refused opens must leave it null, or the "no
    // file" rows further down would test an open handle.
    const Case cases[] = {
        {"register null", qel_fs_register(nullptr), -1},
        {"open null file", qel_fs_open(nullptr, "/a", QEL_FS_MODE_READ), -1},
        {"open null path", qel_fs_open(&f, nullptr, QEL_FS_MODE_READ), -1},
        {"close null", qel_fs_close(nullptr), -1},
        {"read null file", qel_fs_read(nullptr, buf, 4), 0},
        {"read null buffer", qel_fs_read(&f, nullptr, 4), 0},
        {"write null file", qel_fs_write(nullptr, buf, 4), 0},
        {"write null data", qel_fs_write(&f, nullptr, 4), 0},
        {"seek null", qel_fs_seek(nullptr, 0), -1},
        {"size null", qel_fs_size(nullptr), 0},
        {"tell null", qel_fs_tell(nullptr), 0},
        {"opendir null dir", qel_fs_opendir(nullptr, "/"), -1},
        {"opendir null path", qel_fs_opendir(&f, nullptr), -1},
        {"closedir null", qel_fs_closedir(nullptr), -1},
        {"readdir null", qel_fs_readdir(nullptr, &ent), -1},
        {"path_op_a null", qel_fs_path_op_a(nullptr), -1},
        {"path_op_b null", qel_fs_path_op_b(nullptr), -1},
        {"remove null", qel_fs_remove(nullptr), -1},
        {"rename null from", qel_fs_rename(nullptr, "/b"), -1},
        {"rename null to", qel_fs_rename("/a", nullptr), -1},
        // Not supported on this board.
        {"opendir", qel_fs_opendir(&f, "/"), -1},
        {"closedir", qel_fs_closedir(&f), -1},
        {"readdir", qel_fs_readdir(&f, &ent), -1},
        {"path_op_a", qel_fs_path_op_a("/"), -1},
        {"path_op_b", qel_fs_path_op_b("/"), -1},
        // A handle without an open file.
        {"read no file", qel_fs_read(&f, buf, 4), -1},
        {"seek no file", qel_fs_seek(&f, 0), -1},
        {"size no file", qel_fs_size(&f), -1},
        {"tell no file", qel_fs_tell(&f), -1},
        {"close no file", qel_fs_close(&f), -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.got, c.want) << c.what;
    }
    EXPECT_EQ(qel_fs_get_drv(), &drv_) << "a refused register keeps the driver";
}

TEST_F(Fs, ModeTwoCreatesOrEmptiesModeOneNeedsTheFile)
{
    void *f = nullptr;
    EXPECT_EQ(qel_fs_open(&f, "/missing.bin", QEL_FS_MODE_READ), -1);
    EXPECT_EQ(f, nullptr);
    EXPECT_FALSE(std::filesystem::exists(root_ / "missing.bin"));
    // The values around the two valid modes. The existence check matters as much as the result,
    // because a mode refused too late would already have created the file.
    for (int bad : {0, 3, -1}) {
        EXPECT_EQ(qel_fs_open(&f, "/x.bin", bad), -1) << bad;
        EXPECT_FALSE(std::filesystem::exists(root_ / "x.bin")) << bad;
    }

    put("old.txt", "previous content");
    ASSERT_EQ(qel_fs_open(&f, "/old.txt", QEL_FS_MODE_WRITE), 0);
    EXPECT_EQ(qel_fs_size(&f), 0) << "mode 2 empties an existing file";
    EXPECT_EQ(qel_fs_write(&f, "hello", 5), 5);
    // The write left the position at 5, the end of the file, so without this seek the read would
    // find nothing.
    ASSERT_EQ(qel_fs_seek(&f, 0), 0);
    // Zero-filled and larger than the text: the read delivers 5 bytes and the remaining zeros end
    // the string for the comparison.
    char buf[8] = {};
    EXPECT_EQ(qel_fs_read(&f, buf, 8), 5) << "mode 2 may read too";
    EXPECT_STREQ(buf, "hello");
    EXPECT_EQ(qel_fs_close(&f), 0);
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(get(root_ / "old.txt"), "hello");

    ASSERT_EQ(qel_fs_open(&f, "/old.txt", QEL_FS_MODE_READ), 0);
    // A refused write reports 0 bytes written, not -1, so callers must compare the count with the
    // length they asked for.
    EXPECT_EQ(qel_fs_write(&f, "zz", 2), 0) << "mode 1 is read-only";
    EXPECT_EQ(qel_fs_close(&f), 0);
}

TEST_F(Fs, SizeKeepsThePositionAndSeekTellFollowIt)
{
    put("QEL_HMI/AUDIO/a.mp3", std::string(1000, 'x'));
    void *f = nullptr;
    ASSERT_EQ(qel_fs_open(&f, "/QEL_HMI/AUDIO/a.mp3", QEL_FS_MODE_READ), 0);
    // An offset away from both ends, so a size query that left the position at 0 or 1000 would
    // show in tell. The 16 bytes read next move it from 123 to 139.
    ASSERT_EQ(qel_fs_seek(&f, 123), 0);
    EXPECT_EQ(qel_fs_size(&f), 1000);
    EXPECT_EQ(qel_fs_tell(&f), 123);
    char buf[16];
    EXPECT_EQ(qel_fs_read(&f, buf, 16), 16);
    EXPECT_EQ(qel_fs_tell(&f), 139);
    EXPECT_EQ(qel_fs_seek(&f, -1), -1);
    EXPECT_EQ(qel_fs_read(&f, buf, -5), -1);
    // Only 1000 - 995 = 5 bytes remain, so asking for 16 gives a short count and not an error.
    ASSERT_EQ(qel_fs_seek(&f, 995), 0);
    EXPECT_EQ(qel_fs_read(&f, buf, 16), 5);
    EXPECT_EQ(qel_fs_close(&f), 0);
    EXPECT_EQ(qel_fs_close(&f), -1) << "a second close finds the handle cleared";
}

TEST_F(Fs, JoinPutsTheNameDirectlyAfterTheRoot)
{
    char out[QEL_FS_ROOT_SIZE + 64];
    ASSERT_EQ(drv_pc_fs_join("/QEL_HMI/AUDIO/a.mp3", out, sizeof(out)), 0);
    EXPECT_EQ(std::string(out), root_.string() + "/QEL_HMI/AUDIO/a.mp3");
    // The name alone has 20 characters, so 8 bytes are too few whatever the root is.
    char tiny[8];
    EXPECT_EQ(drv_pc_fs_join("/QEL_HMI/AUDIO/a.mp3", tiny, sizeof(tiny)), -1) << "does not fit";
}

TEST_F(Fs, NamesThatWouldLeaveTheRootAreRefusedAndLogged)
{
    // Serves as the rename source below and also creates the folder "inside", which the accepted
    // name "/inside/..x" needs at the end.
    put("inside/keep.txt", "k");
    // Both slash kinds separate components. "/inside/.." is refused although it only leads back to
    // the root itself, and a name without a leading separator is refused even when it contains no
    // dots.
    const char *refused[] = {
        "/../escape.txt",
        "/inside/../../escape.txt",
        "/..",
        "..",
        "/inside/..",
        "\\..\\escape.txt",
        "/inside\\..\\..\\escape.txt",
        "escape.txt",
        "../escape.txt",
        "",
        "/a/./../../escape.txt",
    };
    for (const char *name : refused) {
        SCOPED_TRACE(name);
        char out[QEL_FS_ROOT_SIZE + 64];
        EXPECT_EQ(drv_pc_fs_join(name, out, sizeof(out)), -1);
        void *f = nullptr;
        int res = 0;
        // Write mode creates missing files, so a name that slipped through would leave a file for
        // the checks after the loop.
        std::string log = log_capture::of([&] { res = qel_fs_open(&f, name, QEL_FS_MODE_WRITE); });
        EXPECT_EQ(res, -1);
        EXPECT_EQ(f, nullptr);
        EXPECT_NE(log.find("leaves the storage root"), std::string::npos) << log;
        EXPECT_EQ(qel_fs_remove(name), -1);
        EXPECT_EQ(qel_fs_rename("/inside/keep.txt", name), -1);
        EXPECT_EQ(qel_fs_rename(name, "/inside/x.txt"), -1);
    }
    EXPECT_FALSE(std::filesystem::exists(host_ / "escape.txt"));
    // The root is joined without adding a separator, so "escape.txt" would become a sibling of the
    // storage folder, not a file in it.
    EXPECT_FALSE(std::filesystem::exists(host_ / "SDescape.txt"));
    EXPECT_TRUE(std::filesystem::exists(root_ / "inside/keep.txt"));

    // Dots inside a name are ordinary characters.
    for (const char *name : {"/a..b.txt", "/...", "/.hidden", "/inside/..x"}) {
        void *f = nullptr;
        EXPECT_EQ(qel_fs_open(&f, name, QEL_FS_MODE_WRITE), 0) << name;
        EXPECT_EQ(qel_fs_close(&f), 0);
    }
}

TEST_F(Fs, RemoveAndRenameWorkBelowTheRoot)
{
    // Each step depends on the one before: the renamed file is the one removed, and the second
    // remove fails because nothing is left.
    put("a.txt", "A");
    EXPECT_EQ(qel_fs_rename("/a.txt", "/b.txt"), 0);
    EXPECT_FALSE(std::filesystem::exists(root_ / "a.txt"));
    EXPECT_EQ(get(root_ / "b.txt"), "A");
    EXPECT_EQ(qel_fs_remove("/b.txt"), 0);
    EXPECT_FALSE(std::filesystem::exists(root_ / "b.txt"));
    EXPECT_EQ(qel_fs_remove("/b.txt"), -1);
}

TEST_F(Fs, Utf8NamesOpenTheFileOfThatName)
{
    const char *name = "/QEL_HMI/AUDIO/\xe5\xa3\xb0\xe9\x9f\xb3.mp3";
    // Names given to put are relative to the root and have no leading slash, unlike those given to
    // the layer. The size of 5 is the length of "sound".
    put("QEL_HMI/AUDIO/\xe5\xa3\xb0\xe9\x9f\xb3.mp3", "sound");
    void *f = nullptr;
    ASSERT_EQ(qel_fs_open(&f, name, QEL_FS_MODE_READ), 0);
    EXPECT_EQ(qel_fs_size(&f), 5);
    EXPECT_EQ(qel_fs_close(&f), 0);
}

TEST_F(Fs, MountTakesAtMost1022Characters)
{
    // The two lengths on either side of the limit. No such folder exists, so a successful mount
    // says nothing about whether the root can be used.
    std::string ok(1022, 'r'), too_long(1023, 'r');
    EXPECT_EQ(qel_fs_mount(0, ok.c_str()), 0);
    EXPECT_EQ(std::string(drv_.root), ok);
    EXPECT_EQ(qel_fs_mount(0, too_long.c_str()), -1);
    EXPECT_EQ(std::string(drv_.root), ok) << "a refused mount keeps the root";
    EXPECT_EQ(qel_fs_mount(0, nullptr), -1);
    EXPECT_EQ(qel_fs_unmount(0), 0);
    EXPECT_EQ(drv_pc_fs_init(nullptr), -1);
}

TEST_F(Fs, InitSetsTheRootBackToTheCurrentFolder)
{
    // Zeroed first, so the non-null tables below can only come from the init call. Init also
    // registers the driver, and the layer keeps its address, not a copy, so a driver must outlive
    // its registration.
    qel_fs_drv_t fresh{};
    ASSERT_EQ(drv_pc_fs_init(&fresh), 0);
    EXPECT_STREQ(fresh.root, "./");
    EXPECT_EQ(qel_fs_get_drv(), &fresh);
    EXPECT_NE(fresh.ops, nullptr);
    EXPECT_NE(fresh.mnt, nullptr);
}

} // namespace
