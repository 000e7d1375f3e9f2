// The service with the board's real video output on a recording frame buffer.
#include <future>
#include <vector>

#include "board/board_dev.h"
#include "components/utilities/pic_decode/jpg/qel_jpg_decode.h"
#include "components/utilities/pic_decode/pic_decode.h"
#include "components/utilities/vplayer/qel_vplayer.h"
#include "hmi/port/hmi_pic.h"
#include "player/player_fixture.h"
#include "soc/pc/driver/src/drv_pc_video.h"
#include "support/log_lines.h"
#include "support/media_avi.h"

namespace {

int decode(u8 type, u8 fmt, const void *data, u32 len, void *out, u32 out_size)
{
    return pic_decode_image(type, fmt, data, len, out, out_size);
}
const hmi_pic_ops_t g_pic_ops = {decode};
const hmi_pic_t g_pic = {&g_pic_ops};

// Layer 1 of the frame buffer: the output asks for it once per frame it shows.
std::vector<u16> g_layer(32 * 16);
std::atomic<int> g_shown{0};
void *layer_buf(drv_fb_t *, u8 layer)
{
    if (layer != 1) {
        return nullptr;
    }
    g_shown++;
    return g_layer.data();
}
int layer_enable(drv_fb_t *, u8, int)
{
    return 0;
}
std::atomic<int> g_window_x{0};
int layer_window(drv_fb_t *, u8, i16 x, i16, u16, u16)
{
    g_window_x = x;
    return 0;
}
const drv_fb_ops_t g_fb_ops = {nullptr, nullptr, layer_enable, nullptr, layer_buf, nullptr, layer_window};

class PlayerVideo : public Player {
  protected:
    void SetUp() override
    {
        Player::SetUp();
        qel_jpg_decode_register();
        ASSERT_EQ(hmi_pic_register(&g_pic), 0);
        fb_.ops = &g_fb_ops;
        fb_.width = 32;
        fb_.height = 16;
        fb_.bits_per_pixel = 16;
        ASSERT_EQ(drv_pc_video_init(&fb_, &video_, 0), &video_);
        saved_ = board_dev_get()->video;
        board_dev_get()->video = &video_;
        qel_vplayer_init(&video_, out_->dev(), nullptr, nullptr, nullptr);
        g_shown = 0;
    }
    void TearDown() override
    {
        Player::TearDown();
        hmi_player_stop(HMI_PLAYER_VIDEO, nullptr);
        hmi_player_wait_idle();
        board_dev_get()->video = saved_;
        qel_vplayer_init(nullptr, nullptr, nullptr, nullptr, nullptr);
    }

    drv_fb_t fb_{};
    drv_video_t video_{};
    drv_video_t *saved_ = nullptr;
};

// A frame waiting out a 10 s period is cut short by the stop: the idle-wait does not sit it out.
TEST_F(PlayerVideo, TheIdleWaitDoesNotSitOutAFramesPeriod)
{
    aviw::movie m;
    m.streams = aviw::order::video_only;
    m.frames = 3;
    m.us_per_frame = 10000000;
    const pkgw::bytes file = aviw::video_file(m, 30);
    ASSERT_TRUE(mediaw::put_file(root_, "QEL_HMI/VIDEO/slow.avi", file));
    hmi_player_set_area(0, 0, 32, 16);
    ASSERT_EQ(hmi_player_play(HMI_PLAYER_VIDEO, "slow.avi"), 0);
    hmi_player_seek(HMI_PLAYER_VIDEO, nullptr, 0);
    ASSERT_TRUE(eventually([] { return g_shown.load() >= 1; }));
    EXPECT_EQ(hmi_player_get_state(HMI_PLAYER_VIDEO, nullptr), 1);
    hmi_player_stop(HMI_PLAYER_VIDEO, nullptr);
    auto done = std::async(std::launch::async, [] { hmi_player_wait_idle(); });
    // Far below the period: a wait that sat the frame out would take 10 s.
    ASSERT_EQ(done.wait_for(std::chrono::seconds(4)), std::future_status::ready);
    // The frame whose wait was cut may still be shown; none after it.
    EXPECT_LE(g_shown.load(), 2);
    EXPECT_EQ(hmi_player_get_state(HMI_PLAYER_VIDEO, nullptr), 0);
}

// A video played to its end: the end notice, the end line, and the window where the request put it, also
// left of the screen.
TEST_F(PlayerVideo, AVideoPlaysToItsEndInItsWindow)
{
    log_lines::capture log;
    show_func_and_line();
    aviw::movie m;
    m.streams = aviw::order::video_only;
    m.frames = 2;
    m.us_per_frame = 1000;
    const pkgw::bytes file = aviw::video_file(m, 1);
    ASSERT_TRUE(mediaw::put_file(root_, "QEL_HMI/VIDEO/short.avi", file));
    ASSERT_EQ(hmi_video_play(-10, 0, 32, 16, "short.avi"), 0);
    hmi_player_set_end_cb(HMI_PLAYER_VIDEO, count_end, nullptr);
    hmi_player_seek(HMI_PLAYER_VIDEO, nullptr, 0);
    ASSERT_TRUE(eventually([] { return ends_.load() == 1; }));
    EXPECT_EQ(g_shown.load(), 2);
    EXPECT_EQ(g_window_x.load(), -10);
    const std::string end = line('D', "_hmi_video_play", 630, "vplayer end");
    EXPECT_TRUE(eventually([&] { return log.has(end + "\r\n"); })) << log.copy();
}

} // namespace
