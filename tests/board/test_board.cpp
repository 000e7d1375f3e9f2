// The board bring-up: its order, codes and tear-down over fake devices, and once over the real ones.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "board/pc/board.h"
#include "components/utilities/mem/qel_mem.h"
#include "soc/pc/driver/src/drv_pc_audio.h"
#include "soc/pc/driver/src/drv_pc_beep.h"
#include "soc/pc/driver/src/drv_pc_fb.h"
#include "soc/pc/driver/src/drv_pc_fs.h"
#include "soc/pc/driver/src/drv_pc_rtc.h"
#include "soc/pc/driver/src/drv_pc_touch.h"
#include "soc/pc/driver/src/drv_pc_video.h"

namespace {

// Every bring-up initialises SDL, fakes or not: headless drivers for the whole program.
const bool g_headless = [] {
    // The last argument overwrites values already in the environment. The initialiser runs before
    // main, so both drivers are chosen before any test starts SDL.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return true;
}();

// State shared by the device fakes, which are plain function pointers and so can carry none of
// their own. It holds the call log, the inputs that steer a bring-up and the arguments the fakes
// received. Assigning an empty value restores the defaults below, including 800x480 and rotation
// 0.
struct fake_board {
    std::vector<std::string> calls;
    std::string fail; // the constructor that fails
    u16 width = 800, height = 480;
    u8 dir = 0;
    u16 fb_w = 0, fb_h = 0;
    int fb_hwnd = -1;
    // Outside the rotations 0 to 3 used here, so a later match proves that the video fake was
    // really called.
    u8 video_dir = 0xFF;
    const drv_audio_t *aplayer_dev = nullptr;
    const drv_video_t *vplayer_video = nullptr;
    const drv_audio_t *vplayer_audio = nullptr;
    void *buf0 = nullptr, *buf1 = nullptr;
} g;

// Logs the name before deciding the outcome, so a failing step still appears in the call list. An
// empty fail matches no step and lets everything succeed.
bool step(const char *name)
{
    g.calls.emplace_back(name);
    return g.fail != name;
}

int fake_video_stop(drv_video_t *)
{
    g.calls.emplace_back("video_stop");
    return 0;
}
int fake_audio_close(drv_audio_t *)
{
    g.calls.emplace_back("audio_close");
    return 0;
}
// The entries are positional and only the tear-down operation is filled, here stop and below
// close. Bring-up and tear-down must not call any other operation on these fakes, as that would go
// through a null pointer.
const drv_video_ops_t g_video_ops = {nullptr, nullptr, nullptr, fake_video_stop, nullptr, nullptr, nullptr, nullptr};
const drv_audio_ops_t g_audio_ops = {nullptr, nullptr, nullptr, fake_audio_close, nullptr, nullptr, nullptr};

// The initialisers follow the member order of board_devs_t. The constructors hand back the
// caller's own object on success and null on failure, except for the file system and the two
// players, which return a code.
const board_devs_t g_fakes = {
    [] { return g.width; },
    [] { return g.height; },
    [] { return g.dir; },
    [](drv_fb_t *fb, const drv_fb_param_t *p, u16 w, u16 h, void *b0, void *b1, int hwnd) -> drv_fb_t * {
        g.fb_w = w;
        g.fb_h = h;
        g.fb_hwnd = hwnd;
        g.buf0 = b0;
        g.buf1 = b1;
        EXPECT_EQ(p->bits_per_pixel, 16);
        EXPECT_EQ(p->layers, 2);
        return step("fb") ? fb : nullptr;
    },
    [](drv_fb_t *) { g.calls.emplace_back("fb_deinit"); },
    [](drv_touch_t *t) { return step("touch") ? t : nullptr; },
    [](qel_fs_drv_t *) { return step("fs") ? 0 : 5; },
    [](drv_audio_t *a) -> drv_audio_t * {
        // The operations are attached before the outcome is decided, so even a device whose step
        // fails has a valid table.
        a->ops = &g_audio_ops;
        return step("audio") ? a : nullptr;
    },
    [](drv_audio_t *dev, const drv_codec_ops_t *codec) {
        g.aplayer_dev = dev;
        EXPECT_EQ(codec, nullptr);
        step("aplayer");
        return -1; // not looked at
    },
    [](drv_fb_t *, drv_video_t *v, u8 dir) -> drv_video_t * {
        g.video_dir = dir;
        v->ops = &g_video_ops;
        return step("video") ? v : nullptr;
    },
    [](drv_video_t *video, drv_audio_t *audio, const drv_codec_ops_t *codec, const qel_vplayer_jpeg_ops_t *jpeg,
       qel_vplayer_disp_cb_t disp) {
        g.vplayer_video = video;
        g.vplayer_audio = audio;
        EXPECT_TRUE(codec == nullptr && jpeg == nullptr && disp == nullptr);
        step("vplayer");
        return -1;
    },
    [](drv_rtc_t *r) { return step("rtc") ? r : nullptr; },
    [](drv_beep_t *b) {
        // The outcome is dropped: naming beep in fail still logs the call and returns a device.
        step("beep");
        return b;
    },
};

using calls_t = std::vector<std::string>;

// Gives each test a fresh record and the fake devices. Tests may call board_deinit themselves, so
// the one in TearDown is often a repeated call.
class Board : public ::testing::Test {
  protected:
    void SetUp() override
    {
        g = {};
        board_set_devs(&g_fakes);
    }
    void TearDown() override
    {
        // Must come before the table is replaced, so that the tear-down still reaches the fakes.
        board_deinit();
        board_set_devs(nullptr);
    }
};

} // namespace

TEST_F(Board, StepsRunInOrderAndAFailureReturnsItsCode)
{
    const calls_t all = {"fb", "touch", "fs", "audio", "aplayer", "video", "vplayer", "rtc", "beep"};
    // The first n steps, the failing one included: with touch failing, upto(2) is fb and touch.
    // Both players return -1 in every round, yet the bring-up continues past them.
    auto upto = [&](size_t n) { return calls_t(all.begin(), all.begin() + (long)n); };
    struct {
        const char *fail;
        int result;
        calls_t calls;
    } cases[] = {
        {"", 0, all},           {"fb", -1, {"fb", "fb_deinit"}}, // the frame buffer's own failure path releases it
        {"touch", -2, upto(2)}, {"fs", -3, upto(3)},
        {"audio", -5, upto(4)}, {"video", -6, upto(6)},
        {"rtc", -7, upto(8)},   {"beep", 0, all}, // not checked
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fail);
        g = {};
        g.fail = c.fail;
        EXPECT_EQ(board_init(7), c.result);
        EXPECT_EQ(g.calls, c.calls);
        // Runs after the comparison because its own calls are appended to the same log; the next
        // round's reset drops them.
        board_deinit();
    }
}

TEST_F(Board, DevicesFillTheirSlots)
{
    ASSERT_EQ(board_init(7), 0);
    board_dev_t *t = board_dev_get();
    EXPECT_NE(t->fb, nullptr);
    EXPECT_NE(t->touch, nullptr);
    EXPECT_NE(t->audio, nullptr);
    EXPECT_NE(t->video, nullptr);
    EXPECT_NE(t->rtc, nullptr);
    EXPECT_NE(t->beep, nullptr);
    // Slots without a device must stay null after a full bring-up.
    for (void *p : t->unused0) {
        EXPECT_EQ(p, nullptr);
    }
    // Both players must receive the very objects published in the table, not separate devices.
    EXPECT_EQ(g.aplayer_dev, t->audio);
    EXPECT_EQ(g.vplayer_video, t->video);
    EXPECT_EQ(g.vplayer_audio, t->audio);
    EXPECT_EQ(g.fb_hwnd, 7);
    // The two buffers must be aligned and must not share a start address.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(g.buf0) % BOARD_FB_ALIGN, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(g.buf1) % BOARD_FB_ALIGN, 0u);
    EXPECT_NE(g.buf0, g.buf1);
}

// Window 0 is not an error here: the bring-up returns 0 and skips fb, video and vplayer, while the
// other steps keep their order.
TEST_F(Board, WithoutAWindowThereIsNoFrameBufferNorVideo)
{
    ASSERT_EQ(board_init(0), 0);
    board_dev_t *t = board_dev_get();
    EXPECT_EQ(t->fb, nullptr);
    EXPECT_EQ(t->video, nullptr);
    EXPECT_NE(t->touch, nullptr);
    EXPECT_NE(t->audio, nullptr);
    EXPECT_NE(t->rtc, nullptr);
    EXPECT_NE(t->beep, nullptr);
    EXPECT_EQ(g.calls, (calls_t{"touch", "fs", "audio", "aplayer", "rtc", "beep"}));
}

// With a window given, odd rotations swap the sides: 800x480 with rotation 1 becomes 480x800. A
// standalone bring-up keeps 800x480 for the same rotation. The video device receives the rotation
// unchanged in both.
TEST_F(Board, FrameBufferSizeFollowsTheRotation)
{
    struct {
        u8 dir;
        bool standalone;
        u16 w, h;
    } cases[] = {{0, false, 800, 480}, {1, false, 480, 800}, {2, false, 800, 480},
                 {3, false, 480, 800}, {1, true, 800, 480},  {3, true, 800, 480}};
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "dir " << (int)c.dir << (c.standalone ? " standalone" : ""));
        g = {};
        g.dir = c.dir;
        ASSERT_EQ(c.standalone ? board_init_standalone() : board_init(3), 0);
        EXPECT_EQ(g.fb_w, c.w);
        EXPECT_EQ(g.fb_h, c.h);
        EXPECT_EQ(g.fb_hwnd, c.standalone ? 0 : 3);
        EXPECT_EQ(g.video_dir, c.dir);
        board_deinit();
    }
}

// The size comes from header fields that may be broken: the product must not wrap.
TEST_F(Board, FrameBufferSizesBeyondThePoolAreRefused)
{
    struct {
        u16 w, h;
    } cases[] = {{0, 480}, {800, 0}, {65535, 65535}, {65535, 32769}, {4096, 4096}};
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        g = {};
        g.width = c.w;
        g.height = c.h;
        EXPECT_EQ(board_init(1), BOARD_ERR_FB);
        // The size is refused before any constructor runs, the frame buffer's included.
        EXPECT_TRUE(g.calls.empty());
        EXPECT_EQ(board_dev_get()->fb, nullptr);
    }
}

TEST_F(Board, DeinitEndsVideoAndAudioBeforeTheFrameBuffer)
{
    ASSERT_EQ(board_init(7), 0);
    // Drops the bring-up's entries so that only the tear-down order is compared.
    g.calls.clear();
    board_deinit();
    EXPECT_EQ(g.calls, (calls_t{"video_stop", "audio_close", "fb_deinit"}));
    // The table keeps its pointers until the next bring-up.
    EXPECT_NE(board_dev_get()->fb, nullptr);
    // The next bring-up fails at its first step, so null slots afterwards show that the old
    // pointers were cleared at its start rather than overwritten by later steps.
    g.fail = "fb";
    g.calls.clear();
    EXPECT_EQ(board_init(7), BOARD_ERR_FB);
    EXPECT_EQ(board_dev_get()->fb, nullptr);
    EXPECT_EQ(board_dev_get()->audio, nullptr);
    EXPECT_EQ(g.calls, (calls_t{"fb", "fb_deinit"}));
}

namespace {

// Only its address is used, as a non-null timer handle.
char g_timer;
// Timers created minus timers deleted; it must be back at 0 after each tear-down.
int g_timers_live;
const pc_fb_timer_ops_t g_timer_ops = {
    [](void (*)(struct _lv_timer_t *), u32, void *) {
        g_timers_live++;
        return reinterpret_cast<struct _lv_timer_t *>(&g_timer);
    },
    [](struct _lv_timer_t *) { g_timers_live--; },
};

} // namespace

// The PC devices themselves, headless: a window of the board's own on the dummy driver.
TEST(BoardReal, StandaloneBringUpAndTearDownTwice)
{
    ASSERT_EQ(pc_fb_timer_register(&g_timer_ops), 0);
    static const board_devs_t real = {
        [] { return (u16)64; }, [] { return (u16)48; }, [] { return (u8)1; }, pc_fb_init,       pc_fb_deinit,
        drv_pc_touch_init,      drv_pc_fs_init,         drv_pc_audio_init,    qel_aplayer_init, drv_pc_video_init,
        qel_vplayer_init,       drv_pc_rtc_init,        drv_pc_beep_init,
    };
    board_set_devs(&real);
    u32 pool_free = 0;
    // The first round sets the baseline after one-time allocations; the later rounds must return
    // to exactly that amount of free pool.
    for (int round = 0; round < 3; round++) {
        SCOPED_TRACE(round);
        ASSERT_EQ(board_init_standalone(), 0);
        board_dev_t *t = board_dev_get();
        ASSERT_NE(t->fb, nullptr);
        // The rotation is 1, yet 64x48 is not swapped, as the bring-up is standalone.
        EXPECT_EQ(t->fb->width, 64u);
        EXPECT_EQ(t->fb->height, 48u);
        EXPECT_EQ(g_timers_live, 1);
        ASSERT_NE(t->video, nullptr);
        EXPECT_EQ(t->video->fb, t->fb);
        // Starting video here, and opening audio below, gives the tear-down running devices to
        // release.
        EXPECT_EQ(t->video->ops->start(t->video), 0);
        drv_audio_param_t ap{};
        ap.sample_rate = 8000;
        ap.channels = 1;
        ap.bits = 16;
        ap.buffer_size = 512;
        EXPECT_EQ(t->audio->ops->open(t->audio), 0);
        EXPECT_EQ(t->audio->ops->ioctl(t->audio, DRV_AUDIO_CMD_SET, &ap), 0);
        pc_fb_refresh(t->fb);
        struct tm now {};
        EXPECT_EQ(t->rtc->ops->get(t->rtc, &now), 0);
        drv_touch_point_t p{};
        EXPECT_EQ(t->touch->ops->read(t->touch, &p, 1), 0);
        board_deinit();
        EXPECT_EQ(g_timers_live, 0);
        // Reading through t is still valid because the tear-down leaves the table's pointers in
        // place.
        EXPECT_EQ(t->fb->window, nullptr);
        EXPECT_EQ(t->video->pacer, nullptr);
        EXPECT_EQ(t->audio->mix_buf, nullptr);
        // A second tear-down in a row must change nothing; the pool is measured after it.
        board_deinit();
        // Started video and opened audio included, a bring-up and tear-down leaves the pool as it was.
        if (round == 0) {
            pool_free = qel_mem_get_remain_size();
        } else {
            EXPECT_EQ(qel_mem_get_remain_size(), pool_free);
        }
    }
    // A window id that SDL cannot wrap fails the frame buffer.
    EXPECT_EQ(board_init(12345), BOARD_ERR_FB);
    EXPECT_EQ(g_timers_live, 0);
    board_deinit();
    board_set_devs(nullptr);
    board_reset(); // no restart hook in a program without the library lifecycle
}

// The dummy driver gives one output device: the beeper leaves it to the audio output and counts.
TEST(BoardReal, BeepsOnASingleOutputDriverLeaveTheDeviceToTheAudioOutput)
{
    // The repository's folder holds the tone file where the beeper looks for it.
    const std::filesystem::path old = std::filesystem::current_path();
    // Two levels up from this source's folder is the repository's root. The working directory
    // belongs to the whole process, so it is put back at the end.
    std::filesystem::current_path(std::filesystem::path(__FILE__).parent_path() / "../..");
    ASSERT_TRUE(std::filesystem::exists(PC_BEEP_FILE));
    drv_beep_t b;
    drv_audio_t d{};
    ASSERT_EQ(drv_pc_beep_init(&b), &b);
    ASSERT_EQ(drv_pc_audio_init(&d), &d);
    // Beeps are compared as a difference, since the counter may already have moved.
    const u32 before = drv_pc_beep_count();
    b.ops->on(&b);
    b.ops->on(&b);
    EXPECT_EQ(drv_pc_beep_count(), before + 2);
    // SDL uses 0 for no audio device: the beeps were counted without holding the output open.
    EXPECT_EQ(drv_pc_beep_device(), 0u);
    drv_audio_param_t p{};
    p.sample_rate = 8000;
    p.channels = 1;
    p.bits = 16;
    p.buffer_size = 256;
    // Opening after the beeps shows that the single output is still free for the audio device.
    ASSERT_EQ(d.ops->open(&d), 0);
    EXPECT_EQ(d.ops->ioctl(&d, DRV_AUDIO_CMD_SET, &p), 0);
    // A beep while the audio output is open must not keep it from closing properly.
    b.ops->on(&b);
    EXPECT_EQ(d.ops->close(&d), 0);
    std::filesystem::current_path(old);
}
