// The media-player service with the real players over a writer package and a temporary storage root,
// and a recording sound output. The service lives for the process: one fixture sets it up once.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "components/utilities/aplayer/qel_aplayer.h"
#include "components/utilities/mem/qel_mem.h"
#include "components/utilities/qel_fs.h"
#include "hmi/core/hmi_file.h"
#include "hmi/port/hmi_os.h"
#include "hmi/port/hmi_video.h"
#include "hmi/port/pc/pc_drv_audio.h"
#include "hmi/port/pc/pc_drv_video.h"
#include "hmi/port/player/hmi_player.h"
#include "soc/pc/driver/src/drv_pc_fs.h"
#include "log/elog.h"
#include "support/fake_audio.h"
#include "support/fakes.h"
#include "support/media_writer.h"
#include "support/wait.h"

/** A line of the service's log as the format of show_func_and_line() writes it. */
inline std::string line(char level, const char *func, int num, const std::string &text)
{
    return std::string(1, level) + "/hmi_player" + std::string(6, ' ') + "(" + func + ":" + std::to_string(num) + ")" +
           text;
}

/** Log lines with level, tag, function and line, without colours. */
inline void show_func_and_line()
{
    elog_set_color_enabled(false);
    for (uint8_t lvl : {ELOG_LVL_INFO, ELOG_LVL_DEBUG}) {
        elog_set_fmt(lvl, ELOG_FMT_LVL | ELOG_FMT_TAG | ELOG_FMT_FUNC | ELOG_FMT_LINE);
    }
}

/** A resource-id source {0xFF, 0xFF, id}. */
struct res_src {
    explicit res_src(uint16_t id) : b{(char)0xFF, (char)0xFF, (char)(id & 0xFF), (char)(id >> 8)} {}
    const char *get() const
    {
        return b.data();
    }
    std::array<char, 4> b;
};

class Player : public testing::Test {
  protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    /** Stop whatever plays and wait until the task has let go of everything. */
    static void stop_and_wait()
    {
        hmi_player_stop(HMI_PLAYER_AUDIO, nullptr);
        hmi_player_wait_idle();
    }
    /** Play a sound and post the seek that every producer sends after a play. */
    static int play(const char *src, u32 seek = 0)
    {
        const int r = hmi_player_play(HMI_PLAYER_AUDIO, src);
        hmi_player_seek(HMI_PLAYER_AUDIO, nullptr, seek);
        return r;
    }
    static bool eventually(const std::function<bool()> &f)
    {
        return wait_until(f, 20, 1);
    }
    /** The samples of a storage WAV or package sound, from its data offset on. */
    static pkgw::bytes samples(const pkgw::bytes &wav)
    {
        return pkgw::bytes(wav.begin() + 44, wav.end());
    }

    static fake_audio *out_;
    static std::string root_;
    static pkgw::bytes wav_a_, wav_b_, mp3_;
    static std::atomic<int> ends_;
    static void count_end(void *)
    {
        ends_++;
    }
};
