// The shared set-up of the service tests (no tests of its own).
#include "player/player_fixture.h"

#include <cstdlib>

// Builds, once per process, what the player tests share: a recording output, a temporary storage
// root, and a package that holds some of the same media under ids. Storage, package and output are
// ready before the player service is initialised. The hooks around each test then only reset the
// output, loop, end count and error hook, and leave the service stopped.
fake_audio *Player::out_ = nullptr;
std::string Player::root_;
pkgw::bytes Player::wav_a_, Player::wav_b_, Player::mp3_;
std::atomic<int> Player::ends_{0};

namespace {
qel_fs_drv_t g_fs_drv;
}

void Player::SetUpTestSuite()
{
    // A derived fixture such as PlayerVideo is a suite of its own and runs this set-up again; the
    // check keeps the first one.
    if (out_ != nullptr) {
        return;
    }
    fakes::use_pc_bindings();
    out_ = new fake_audio; // lives for the process, as the board's device does
    char tmpl[] = "/tmp/hmisim_player_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    // mkdtemp() writes the chosen name into tmpl, so it is copied only now.
    root_ = tmpl;
    wav_a_ = mediaw::wav({}, mediaw::pcm_ramp(12000, 1));
    wav_b_ = mediaw::wav({}, mediaw::pcm_ramp(9000, 2));
    mp3_ = mediaw::mp3({});
    ASSERT_FALSE(mp3_.empty());
    ASSERT_TRUE(mediaw::put_file(root_, "QEL_HMI/AUDIO/a.wav", wav_a_));
    ASSERT_TRUE(mediaw::put_file(root_, "QEL_HMI/AUDIO/b.wav", wav_b_));
    ASSERT_TRUE(mediaw::put_file(root_, "QEL_HMI/AUDIO/c.mp3", mp3_));
    ASSERT_TRUE(mediaw::put_file(root_, "x.wav", wav_a_));
    pkgw::bytes video = mediaw::media_head(0, 320, 240, 1);
    video.resize(200, 0x11);
    pkgw::bytes turned = mediaw::media_head(1, 320, 240, 1);
    turned.resize(200, 0x11);
    ASSERT_TRUE(mediaw::put_file(root_, "QEL_HMI/VIDEO/v.avi", video));
    ASSERT_TRUE(mediaw::put_file(root_, "QEL_HMI/VIDEO/turned.avi", turned));
    ASSERT_EQ(drv_pc_fs_init(&g_fs_drv), 0);
    ASSERT_EQ(qel_fs_mount(0, root_.c_str()), 0);

    pkgw::package p = pkgw::minimal();
    const pkgw::bytes cut(mp3_.begin(), mp3_.end() - 200);
    pkgw::bytes tagged = mediaw::mp3({.id3v1 = true});
    p.sounds = {{.id = 1, .data = wav_a_}, {.id = 2, .data = mp3_}, {.id = 3, .data = cut}, {.id = 4, .data = tagged}};
    p.videos = {{.id = 1, .width = 320, .height = 240, .data = video},
                {.id = 2, .width = 320, .height = 240, .data = turned}};
    fakes::mem_flash_install(p.build());
    ASSERT_EQ(hmi_file_init("pack_sim.zq"), 0);

    ASSERT_EQ(qel_aplayer_init(out_->dev(), nullptr), 0);
    ASSERT_EQ(hmi_player_init(), 0);
    ASSERT_EQ(pc_drv_audio_init(), 0);
    ASSERT_EQ(pc_drv_video_init(), 0);
}

void Player::TearDownTestSuite()
{
    // No file may be in use when the root is removed.
    stop_and_wait();
    std::filesystem::remove_all(root_);
}

void Player::SetUp()
{
    out_->set_busy(false);
    out_->clear();
    hmi_player_set_loop(HMI_PLAYER_AUDIO, nullptr, 0);
    ends_ = 0;
}

void Player::TearDown()
{
    stop_and_wait();
    // The task closes the output, so this can be checked only after the wait.
    EXPECT_FALSE(out_->is_open()) << "the output was left open";
    hmi_player_set_err_cb(nullptr);
}
