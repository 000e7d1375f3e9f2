// The audio player over a temporary storage root, with a recording output device.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/utilities/aplayer/qel_aplayer.h"
#include "components/utilities/mem/qel_mem.h"
#include "fs/fs_fixture.h"
#include "support/fake_audio.h"
#include "support/fakes.h"
#include "support/media_writer.h"

class AplayerFiles : public FsRoot {
  protected:
    void SetUp() override
    {
        FsRoot::SetUp();
        fakes::use_pc_bindings();
        ASSERT_EQ(qel_aplayer_init(out_.dev(), nullptr), 0);
        pool_ = qel_mem_get_remain_size();
    }
    void TearDown() override
    {
        qel_aplayer_stop();
        EXPECT_EQ(qel_mem_get_remain_size(), pool_) << "pool blocks left behind";
        FsRoot::TearDown();
    }

    // Store a file and start it through the file port.
    int start(const std::string &name, const pkgw::bytes &data)
    {
        put(name, std::string(data.begin(), data.end()));
        return qel_aplayer_start(APLAYER_PORT_FS, ("/" + name).c_str());
    }

    // Process until the player reports the end (at most `steps` calls); the calls made, or -1.
    int run_to_end(int steps = 100000)
    {
        for (int i = 1; i <= steps; i++) {
            const int r = qel_aplayer_process();
            if (r != 0) {
                return r == 1 ? i : -1;
            }
        }
        return -1;
    }

    fake_audio out_;
    u32 pool_ = 0;
};
