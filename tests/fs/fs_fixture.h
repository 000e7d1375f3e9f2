// A storage root in a fresh temporary folder, mounted through the PC file driver.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "components/utilities/qel_fs.h"
#include "soc/pc/driver/src/drv_pc_fs.h"

// GoogleTest builds a new fixture object for each test, so no files or driver state in these
// members carry over.
class FsRoot : public testing::Test {
  protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X characters in place, so this must be a writable array.
        char tmpl[] = "/tmp/hmisim_fs_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        host_ = tmpl;
        // The root sits one level down, so "/../out.bin" would land in host_, which TearDown also
        // removes.
        root_ = host_ / "SD";
        std::filesystem::create_directories(root_);
        ASSERT_EQ(drv_pc_fs_init(&drv_), 0);
        ASSERT_EQ(qel_fs_mount(0, root_.c_str()), 0);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(host_);
    }
    // Write a host file below the storage root.
    void put(const std::string &rel, const std::string &data)
    {
        std::filesystem::path p = root_ / rel;
        std::filesystem::create_directories(p.parent_path());
        // The temporary stream closes at the end of this statement, so the data is flushed before
        // put returns.
        std::ofstream(p, std::ios::binary) << data;
    }
    std::string get(const std::filesystem::path &p)
    {
        std::ifstream in(p, std::ios::binary);
        // A file that cannot be opened also gives an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    qel_fs_drv_t drv_{};
    std::filesystem::path host_;
    std::filesystem::path root_;
};
