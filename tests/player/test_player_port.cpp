// The package stream port of the players.
#include "hmi/port/player/hmi_player_port_flash.h"
#include "player/player_fixture.h"

// Reads package resources as streams, first through the aplayer_port calls and then through the
// hmi_player_port functions themselves. Sound 1 is the fixture's wav_a_, so sizes, positions and
// bytes can be compared with it. Unknown ids, null handles and a failed open are covered, too.
TEST_F(Player, StreamPortReadsResourcesToTheirEnd)
{
    const u32 size = (u32)wav_a_.size();
    void *h = aplayer_port_open(APLAYER_PORT_FLASH, aplayer_port_id_path(1), APLAYER_PORT_MODE_AUDIO);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(aplayer_port_size(h), size);
    ASSERT_EQ(aplayer_port_seek(h, size - 100), 0);
    std::vector<uint8_t> buf(4096);
    // Only 100 bytes are left after the seek, so asking for 4096 gives 100, and the next read
    // gives 0.
    EXPECT_EQ(aplayer_port_read(h, buf.data(), 4096), 100);
    EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + 100, wav_a_.end() - 100));
    EXPECT_EQ(aplayer_port_tell(h), size);
    EXPECT_EQ(aplayer_port_read(h, buf.data(), 4096), 0);
    // A seek must stay below the size; the end itself is reached only by reading.
    EXPECT_EQ(aplayer_port_seek(h, size), -1);
    EXPECT_EQ(aplayer_port_seek(h, 0), 0);
    EXPECT_EQ(aplayer_port_read(h, buf.data(), 4), 4);
    EXPECT_EQ(0, std::memcmp(buf.data(), "RIFF", 4));
    EXPECT_EQ(aplayer_port_close(h), 0);
    // Video resources in mode 1; an unknown id opens but holds nothing.
    h = aplayer_port_open(APLAYER_PORT_FLASH, aplayer_port_id_path(2), APLAYER_PORT_MODE_VIDEO);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(aplayer_port_size(h), 200u);
    EXPECT_EQ(aplayer_port_read(h, buf.data(), 12), 12);
    // Video 2 was built with 1 as the first argument of media_head(), where video 1 has 0; the
    // size alone, 200 for both, would not tell them apart.
    EXPECT_EQ(buf[5], 1);
    aplayer_port_close(h);
    h = aplayer_port_open(APLAYER_PORT_FLASH, aplayer_port_id_path(77), APLAYER_PORT_MODE_AUDIO);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(aplayer_port_size(h), 0u);
    EXPECT_EQ(aplayer_port_read(h, buf.data(), 4), 0);
    EXPECT_EQ(aplayer_port_seek(h, 0), -1);
    aplayer_port_close(h);
    h = hmi_player_port_open(APLAYER_PORT_FLASH, aplayer_port_id_path(1), 2);
    EXPECT_EQ(hmi_player_port_size(h), 0u);
    hmi_player_port_close(h);
    EXPECT_EQ(hmi_player_port_close(nullptr), -1);
    EXPECT_EQ(hmi_player_port_tell(nullptr), 0u);
    EXPECT_EQ(hmi_player_port_read(nullptr, buf.data(), 4), 0);
    EXPECT_EQ(hmi_player_port_seek(nullptr, 0), -1);
    // The second block failing releases the first.
    const u32 pool = qel_mem_get_remain_size();
    {
        fakes::alloc_failure f(2);
        EXPECT_EQ(hmi_player_port_open(APLAYER_PORT_FLASH, aplayer_port_id_path(1), 0), nullptr);
    }
    EXPECT_EQ(qel_mem_get_remain_size(), pool);
}
