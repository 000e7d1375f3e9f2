// The media-player service before and at its once-per-process start.
#include <gtest/gtest.h>

#include "hmi/port/player/hmi_player.h"
#include "support/fakes.h"

// Calls the player service before its start, through a start made to fail, and after a good one.
// Play answers -1 until then, while stop, seek, wait and deinit must be harmless.
TEST(PlayerInit, RequestsBeforeTheStartAndAFailedStartThatCanBeRetried)
{
    fakes::use_pc_bindings();
    EXPECT_EQ(hmi_player_play(HMI_PLAYER_AUDIO, "a.wav"), -1);
    EXPECT_EQ(hmi_player_stop(HMI_PLAYER_AUDIO, nullptr), 0);
    EXPECT_EQ(hmi_player_seek(HMI_PLAYER_AUDIO, nullptr, 0), 0);
    EXPECT_EQ(hmi_player_get_state(HMI_PLAYER_AUDIO, "a.wav"), 0);
    hmi_player_wait_idle();
    hmi_player_deinit();
    {
        // Lives for this block only, so the next hmi_player_init can create its mutex again.
        fakes::mutex_failure no_mutex;
        EXPECT_EQ(hmi_player_init(), -1);
    }
    EXPECT_EQ(hmi_player_play(HMI_PLAYER_AUDIO, "a.wav"), -1);
    ASSERT_EQ(hmi_player_init(), 0);
    {
        // Once started, later calls create nothing.
        fakes::mutex_failure no_mutex;
        EXPECT_EQ(hmi_player_init(), 0);
    }
    EXPECT_EQ(hmi_player_stop(HMI_PLAYER_AUDIO, nullptr), 0);
    hmi_player_wait_idle();
}
