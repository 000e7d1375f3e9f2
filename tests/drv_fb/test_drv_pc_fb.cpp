// The frame-buffer and touch devices on SDL's dummy video driver, with a window of their own.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "hmi/port/hmi_os.h"
#include "hmi/port/pc/pc_drv_os.h"
#include "soc/pc/driver/src/drv_pc_fb.h"
#include "soc/pc/driver/src/drv_pc_touch.h"

namespace {

// The refresh timer: recorded, never run by itself; the tests run the refresh step directly.
struct fake_timers {
    int created = 0;
    int deleted = 0;
    u32 period = 0;
    void *user = nullptr;
    bool fail = false;
} g_timers;
// Only its address is used, as the non-null timer handle that create returns; the fakes never read
// through it.
char g_timer_obj;

struct _lv_timer_t *fake_timer_create(void (*)(struct _lv_timer_t *), u32 period, void *user)
{
    // Leaves before counting, so a refused timer does not show up in created.
    if (g_timers.fail) {
        return nullptr;
    }
    g_timers.created++;
    g_timers.period = period;
    g_timers.user = user;
    return reinterpret_cast<struct _lv_timer_t *>(&g_timer_obj);
}

void fake_timer_del(struct _lv_timer_t *)
{
    g_timers.deleted++;
}

const pc_fb_timer_ops_t g_timer_ops = {fake_timer_create, fake_timer_del};
const drv_fb_param_t g_param = {16, 2};

class DrvFb : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // Keeps SDL from turning an interrupt into a quit event. A refresh that meets a quit event
        // ends the process with code 0, which would make an interrupted run look like a pass.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_EQ(pc_fb_timer_register(&g_timer_ops), 0);
    }

    // Each test calls this itself to choose the screen size. Resetting the recorder makes the
    // timer counts start at zero, and the 0xFFFF fill lets a test see that init clears both
    // layers. A device that is already open must be closed first, because assign may move the
    // storage it points to.
    void open(u16 w, u16 h)
    {
        g_timers = {};
        buf0.assign((size_t)w * h, 0xFFFF);
        buf1.assign((size_t)w * h, 0xFFFF);
        ASSERT_EQ(pc_fb_init(&fb, &g_param, w, h, buf0.data(), buf1.data(), 0), &fb);
    }

    // Also runs after tests that closed the device or never opened it, so it relies on deinit
    // being harmless then.
    void TearDown() override
    {
        pc_fb_deinit(&fb);
    }

    // The colour the window shows for an RGB565 source pixel at a backlight level.
    static SDL_Color shown(u16 px, u8 level)
    {
        SDL_PixelFormat *f = SDL_AllocFormat(SDL_PIXELFORMAT_RGB565);
        SDL_Color c;
        SDL_GetRGB(px, f, &c.r, &c.g, &c.b);
        SDL_FreeFormat(f);
        c.r = pc_fb_dim_channel(c.r, level, 3);
        c.g = pc_fb_dim_channel(c.g, level, 2);
        c.b = pc_fb_dim_channel(c.b, level, 3);
        return c;
    }

    // Steps through rows by the surface's pitch, not by the width, since rows may be padded. The
    // pixel is copied as raw bytes and decoded with the surface's format, so the test does not
    // assume one.
    SDL_Color window_px(int x, int y)
    {
        SDL_Surface *s = SDL_GetWindowSurface(fb.window);
        const u8 *p = (const u8 *)s->pixels + (size_t)y * s->pitch + (size_t)x * s->format->BytesPerPixel;
        u32 v = 0;
        std::memcpy(&v, p, s->format->BytesPerPixel);
        SDL_Color c;
        SDL_GetRGB(v, s->format, &c.r, &c.g, &c.b);
        return c;
    }

    void expect_shown(int x, int y, u16 px, u8 level)
    {
        const SDL_Color want = shown(px, level), got = window_px(x, y);
        EXPECT_EQ(got.r, want.r) << "at " << x << "," << y;
        EXPECT_EQ(got.g, want.g) << "at " << x << "," << y;
        EXPECT_EQ(got.b, want.b) << "at " << x << "," << y;
    }

    drv_fb_t fb{};
    std::vector<u16> buf0, buf1;
};

// Each channel depends on both coordinates with its own factors, so a shifted row or column
// changes the colour: (1,0) gives 0x3861 and (0,1) gives 0x6825.
u16 pattern(int x, int y)
{
    return (u16)(((x * 7 + y * 13) & 0x1F) << 11 | ((x * 3 + y) & 0x3F) << 5 | ((x + y * 5) & 0x1F));
}

} // namespace

TEST_F(DrvFb, InitSetsUpTheDeviceAndItsTimer)
{
    EXPECT_EQ(pc_fb_init(nullptr, &g_param, 8, 8, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(pc_fb_init(&fb, nullptr, 8, 8, nullptr, nullptr, 0), nullptr);
    open(20, 10);
    EXPECT_EQ(fb.width, 20u);
    EXPECT_EQ(fb.height, 10u);
    EXPECT_EQ(fb.bits_per_pixel, 16);
    EXPECT_EQ(fb.ops->get_backlight(&fb), 100);
    EXPECT_EQ(g_timers.created, 1);
    EXPECT_EQ(g_timers.period, 10u);
    EXPECT_EQ(g_timers.user, &fb);
    EXPECT_EQ(pc_fb_timer_device(), &fb);
    for (size_t i = 0; i < buf0.size(); i++) {
        ASSERT_EQ(buf0[i], 0) << i;
        ASSERT_EQ(buf1[i], 0) << i;
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(fb.window, &w, &h);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 10);
}

TEST_F(DrvFb, TimerFailureReleasesEverythingAndDeinitIsSafeAgain)
{
    // Calls init directly, because open() would clear the fail flag and require success.
    g_timers = {};
    g_timers.fail = true;
    buf0.assign(64, 0);
    EXPECT_EQ(pc_fb_init(&fb, &g_param, 8, 8, buf0.data(), buf0.data(), 0), nullptr);
    EXPECT_EQ(fb.window, nullptr);
    EXPECT_EQ(fb.layer0_surface, nullptr);
    EXPECT_EQ(fb.refresh_timer, nullptr);
    pc_fb_deinit(&fb);
    g_timers.fail = false;

    open(8, 8);
    pc_fb_deinit(&fb);
    EXPECT_EQ(g_timers.deleted, 1);
    EXPECT_EQ(fb.window, nullptr);
    EXPECT_EQ(fb.layer0_buf, nullptr);
    // The first deinit must have dropped the timer handle, or this call would delete the timer
    // twice.
    pc_fb_deinit(&fb);
    EXPECT_EQ(g_timers.deleted, 1);
    pc_fb_refresh(&fb);
}

// Odd widths give surface rows with padding; every pixel must still land in its own column.
TEST_F(DrvFb, LayerZeroReachesTheWindowPixelForPixelAtAnyWidth)
{
    for (u16 w : {1, 3, 17, 31, 64}) {
        SCOPED_TRACE(w);
        // SDL aligns surface rows to 4 bytes while the layer is packed: at width 17 a row has 34
        // bytes of pixels but a pitch of 36.
        open(w, 5);
        for (int y = 0; y < 5; y++) {
            for (int x = 0; x < w; x++) {
                buf0[(size_t)y * w + x] = pattern(x, y);
            }
        }
        pc_fb_refresh(&fb);
        for (int y = 0; y < 5; y++) {
            for (int x = 0; x < w; x++) {
                expect_shown(x, y, pattern(x, y), 100);
            }
        }
        pc_fb_deinit(&fb);
    }
}

TEST_F(DrvFb, DimChannelFollowsTheBacklightFormula)
{
    // The rows at level 100 fit dropping the low bits and stretching the rest back to 255: 132 >>
    // 2 is 33 and 33 * 255 / 63 is 133, while 7 >> 3 leaves 0. Level 50 is not a plain half: 248
    // gives 131, not 124. Level 0 gives black.
    struct {
        u8 value, level, low_bits, want;
    } cases[] = {
        {248, 50, 3, 131}, {255, 100, 3, 255}, {255, 100, 2, 255}, {255, 50, 2, 129}, {200, 0, 3, 0},
        {7, 100, 3, 0},    {132, 100, 2, 133}, {255, 1, 3, 2},     {99, 37, 3, 39},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(pc_fb_dim_channel(c.value, c.level, c.low_bits), c.want)
            << (int)c.value << " at " << (int)c.level << " low " << (int)c.low_bits;
    }
}

TEST_F(DrvFb, BacklightDimsTheWindowAndIsClamped)
{
    open(5, 3);
    struct {
        int set;
        u8 level;
    } cases[] = {{100, 100}, {50, 50}, {0, 0}, {-5, 0}, {150, 100}, {73, 73}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.set);
        // Odd pixels are full white, so the pixel at (1,0) read after the loop shows white at the
        // last level.
        for (int i = 0; i < 15; i++) {
            buf0[i] = i % 2 ? 0xFFFF : pattern(i, 1);
        }
        fb.ops->set_backlight(&fb, c.set);
        EXPECT_EQ(fb.ops->get_backlight(&fb), c.level);
        pc_fb_refresh(&fb);
        for (int i = 0; i < 15; i++) {
            expect_shown(i % 5, i / 5, buf0[i], c.level);
        }
    }
    // Still dimmed to 73, the level of the last case. Going back to 100 must restore full white
    // from the same buffer, so dimming may not alter the layer itself.
    const SDL_Color white = window_px(1, 0);
    fb.ops->set_backlight(&fb, 100);
    pc_fb_refresh(&fb);
    const SDL_Color full = window_px(1, 0);
    EXPECT_EQ(full.r, 255);
    EXPECT_EQ(full.g, 255);
    EXPECT_EQ(full.b, 255);
    EXPECT_EQ(white.r, pc_fb_dim_channel(255, 73, 3));
}

TEST_F(DrvFb, OverlayCoversTheIntersectionOfItsWindowAndTheScreen)
{
    constexpr u16 W = 120, H = 60;
    // A window that starts off screen loses its leading rows and columns. At -20,-10 with size
    // 100x50, screen columns 0 to 79 and rows 0 to 39 are covered, and the corner shows layer
    // pixel (20,10).
    struct {
        i16 x, y;
        u16 w, h;
        int x0, y0, x1, y1; // covered screen rectangle, end exclusive
        int sx, sy;         // layer-1 pixel at its corner
    } cases[] = {
        {-20, -10, 100, 50, 0, 0, 80, 40, 20, 10}, {10, 5, 30, 20, 10, 5, 40, 25, 0, 0},
        {100, 50, 40, 30, 100, 50, 120, 60, 0, 0}, {-200, 0, 100, 10, 0, 0, 0, 0, 0, 0},
        {0, 70, 10, 10, 0, 0, 0, 0, 0, 0},         {0, 0, W, H, 0, 0, W, H, 0, 0},
        {5, 0, 12, 1000, 5, 0, 17, 60, 0, 0},      {-32768, -32768, 65535, 65535, 0, 0, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
        open(W, H);
        for (size_t i = 0; i < buf1.size(); i++) {
            buf1[i] = 0x0000;
        }
        // Enabling clears layer 1, so the test pattern can only be written after this call.
        fb.ops->layer_enable(&fb, 1, 1);
        for (size_t i = 0; i < buf1.size(); i++) {
            buf1[i] = (u16)(i % 0xFFFE + 1); // never black
        }
        fb.ops->set_layer_window(&fb, 1, c.x, c.y, c.w, c.h);
        pc_fb_refresh(&fb);
        for (int y = 0; y < H; y++) {
            for (int x = 0; x < W; x++) {
                const bool in = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                // Layer 1 is packed at its window's width, not the screen's. In the first case the
                // corner reads index 10 * 100 + 20 = 1020, which holds 1021. Outside the window
                // layer 0 shows, still black from init.
                const u16 want = in ? buf1[(size_t)(c.sy + y - c.y0) * c.w + c.sx + x - c.x0] : 0;
                const SDL_Color want_c = shown(want, 100), got = window_px(x, y);
                // Stops at the first wrong pixel instead of reporting up to 7200 of them.
                ASSERT_TRUE(got.r == want_c.r && got.g == want_c.g && got.b == want_c.b) << "at " << x << "," << y;
            }
        }
        pc_fb_deinit(&fb);
    }
}

TEST_F(DrvFb, LayerOperations)
{
    open(6, 4);
    buf1.assign(24, 0x1234);
    fb.ops->set_layer_buf(&fb, 1, buf1.data());
    // Only layer 1 can be switched: the call for layer 0 leaves both the flag and the contents of
    // layer 1 alone.
    fb.ops->layer_enable(&fb, 0, 1);
    EXPECT_EQ(fb.layer1_en, 0);
    EXPECT_EQ(buf1[5], 0x1234);
    fb.ops->layer_enable(&fb, 1, 1);
    EXPECT_EQ(fb.layer1_en, 1);
    EXPECT_EQ(buf1[5], 0);
    buf1.assign(24, 0x1234);
    // Disabling clears the layer as well, so old content cannot reappear when it is enabled again.
    fb.ops->layer_enable(&fb, 1, 0);
    EXPECT_EQ(fb.layer1_en, 0);
    EXPECT_EQ(buf1[23], 0);

    std::vector<u16> other(24);
    // There are only layers 0 and 1; setting a buffer for layer 2 is ignored and asking for it
    // gives null.
    fb.ops->set_layer_buf(&fb, 2, other.data());
    EXPECT_EQ(fb.ops->get_layer_buf(&fb, 2), nullptr);
    fb.ops->set_layer_buf(&fb, 0, other.data());
    EXPECT_EQ(fb.ops->get_layer_buf(&fb, 0), other.data());
    EXPECT_EQ(fb.ops->get_layer_buf(&fb, 1), buf1.data());
    fb.ops->set_layer_window(&fb, 0, 1, 2, 3, 4);
    EXPECT_EQ(fb.layer1_w, 0);

    const drv_fb_ops_t *ops = fb.ops;
    // With a null device the setters return 0, so their result does not tell this case from
    // success.
    EXPECT_EQ(ops->set_backlight(nullptr, 5), 0);
    EXPECT_EQ(ops->get_backlight(nullptr), 0);
    EXPECT_EQ(ops->layer_enable(nullptr, 1, 1), 0);
    EXPECT_EQ(ops->set_layer_buf(nullptr, 0, nullptr), 0);
    EXPECT_EQ(ops->get_layer_buf(nullptr, 0), nullptr);
    EXPECT_EQ(ops->set_layer_window(nullptr, 1, 0, 0, 1, 1), 0);
}

// A task being stopped is refused the global lock: the setters then change nothing and return -1.
TEST_F(DrvFb, SettersChangeNothingWhenTheLockIsRefused)
{
    ASSERT_EQ(pc_drv_os_init(), 0);
    open(6, 4);
    buf1.assign(24, 0x1234);
    std::vector<u16> other(24);
    // The results start at 1, which is neither success nor the expected -1, so a setter that was
    // never called would fail the checks.
    struct Ctx {
        drv_fb_t *fb;
        void *other;
        int enable = 1, layer0 = 1, layer1 = 1, window = 1;
    } ctx{&fb, other.data()};
    hmi_os_task_t t = hmi_os_task_create(
        [](void *arg) {
            Ctx *c = (Ctx *)arg;
            // Leaves the loop only once a stop is requested, so the setters below run while the
            // task is being stopped, the state in which the lock is refused.
            while (!hmi_os_task_should_stop()) {
                hmi_os_delay(60000);
            }
            const drv_fb_ops_t *ops = c->fb->ops;
            c->enable = ops->layer_enable(c->fb, 1, 1);
            c->layer0 = ops->set_layer_buf(c->fb, 0, c->other);
            c->layer1 = ops->set_layer_buf(c->fb, 1, c->other);
            c->window = ops->set_layer_window(c->fb, 1, 1, 2, 3, 4);
        },
        &ctx, 0, 0);
    ASSERT_NE(t, nullptr);
    // The results are read right after this without other synchronisation, and ctx lives on this
    // stack, so the test depends on delete returning only when the task has finished.
    hmi_os_task_delete(t);
    EXPECT_EQ(ctx.enable, -1);
    EXPECT_EQ(ctx.layer0, -1);
    EXPECT_EQ(ctx.layer1, -1);
    EXPECT_EQ(ctx.window, -1);
    EXPECT_EQ(fb.layer1_en, 0);
    EXPECT_EQ(buf1[5], 0x1234) << "layer 1 was cleared";
    EXPECT_EQ(fb.ops->get_layer_buf(&fb, 0), buf0.data());
    EXPECT_EQ(fb.ops->get_layer_buf(&fb, 1), buf1.data());
    EXPECT_EQ(fb.layer1_x, 0);
    EXPECT_EQ(fb.layer1_w, 0);
}

namespace {

SDL_Event mouse_button(Uint32 type, Uint8 button, int x, int y)
{
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouse_motion(int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Finger positions are fractions of the window from 0 to 1, unlike the pixel positions of the
// mouse events.
SDL_Event finger(Uint32 type, float x, float y)
{
    SDL_Event e{};
    e.type = type;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

} // namespace

TEST(DrvTouch, EventsBecomeTheTouchState)
{
    struct step {
        SDL_Event e;
        u8 state;
        i16 x, y;
    };
    // Steps of a case build on each other, and each lists the state and position expected after
    // its event: 0 untouched, 1 released, 2 pressed. Fractions scale to 800x480 and are cut: 0.999
    // * 480 = 479.52 gives 479. A finger's release updates the position, while a mouse release
    // keeps the old one.
    struct {
        const char *name;
        std::vector<step> steps;
    } cases[] = {
        {"left press then motion",
         {{mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20), 2, 10, 20}, {mouse_motion(30, 40), 2, 30, 40}}},
        {"release keeps the coordinates",
         {{mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 6), 2, 5, 6},
          {mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 99, 98), 1, 5, 6}}},
        {"right button ignored",
         {{mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 7, 8), 0, 0, 0},
          {mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 7, 8), 0, 0, 0}}},
        {"motion alone moves without pressing", {{mouse_motion(3, 4), 0, 3, 4}}},
        {"finger coordinates scale and truncate",
         {{finger(SDL_FINGERDOWN, 0.5f, 0.999f), 2, 400, 479},
          {finger(SDL_FINGERMOTION, 0.1251f, 0.0f), 2, 100, 0},
          {finger(SDL_FINGERUP, 1.0f, 1.0f), 1, 800, 480}}},
        {"other events ignored",
         {{[] {
               SDL_Event e{};
               e.type = SDL_KEYDOWN;
               return e;
           }(),
           0, 0, 0}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        drv_touch_t t;
        // Filled with junk so that init has to set the state and position itself; the ignored
        // events would otherwise leave the junk visible.
        std::memset(&t, 0x5A, sizeof(t));
        ASSERT_EQ(drv_pc_touch_init(&t), &t);
        for (const step &s : c.steps) {
            // The event names no device, so it reaches t only because init has just made t the
            // current one.
            pc_touch_event(&s.e, 800, 480);
            drv_touch_point_t p{};
            ASSERT_EQ(t.ops->read(&t, &p, 1), 0);
            EXPECT_EQ(p.state, s.state);
            EXPECT_EQ(p.x, s.x);
            EXPECT_EQ(p.y, s.y);
        }
        drv_touch_point_t p{};
        EXPECT_EQ(t.ops->read(&t, &p, 2), -1);
        EXPECT_EQ(t.ops->reserved(&t), -1);
    }
    EXPECT_EQ(drv_pc_touch_init(nullptr), nullptr);
}

TEST_F(DrvFb, RefreshPumpsWindowEventsIntoTheTouchDevice)
{
    open(50, 40);
    drv_touch_t t;
    drv_pc_touch_init(&t);
    // Discards events left from creating the window, so the press pushed below is what sets the
    // touch state.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event e = mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 12, 34);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    pc_fb_refresh(&fb);
    EXPECT_EQ(t.state, 2);
    EXPECT_EQ(t.x, 12);
    EXPECT_EQ(t.y, 34);
}

TEST_F(DrvFb, QuitRequestEndsTheProcessWithCodeZero)
{
    // Starts the program afresh for the child instead of only forking, so the child does not
    // inherit SDL's state or threads from earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The window is opened inside the statement, so only the child has it. Exit code 3 is reached
    // only if the refresh returns, which fails the test.
    EXPECT_EXIT(
        {
            open(10, 10);
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
            pc_fb_refresh(&fb);
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}
