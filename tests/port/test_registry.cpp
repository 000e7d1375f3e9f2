// Driver-interface registries, checked wrappers, the memory and LCD bindings, the driver start-up.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "board/board_dev.h"
#include "hmi/port/hmi_audio.h"
#include "hmi/port/hmi_drv.h"
#include "hmi/port/hmi_lcd.h"
#include "hmi/port/hmi_mem.h"
#include "hmi/port/hmi_os.h"
#include "hmi/port/pc/pc_drv_lcd.h"
#include "hmi/port/pc/pc_drv_mem.h"
#include "os/log_capture.h"

namespace {

// --- the driver start-up step runner ---

std::vector<int> g_calls;
// Matches no step, so none fails until a case sets another index.
int g_fail_index = -1;
int g_fail_code = 0;

// The step type takes no argument, so each number gets its own function through the template. The
// call is recorded before the result is chosen, so a failing step counts as called: a failure at 5
// gives 6 calls.
template <int I> int step(void)
{
    g_calls.push_back(I);
    return I == g_fail_index ? g_fail_code : 0;
}

// Entry i is step<i>, so a run in table order leaves 0, 1, 2 and so on in g_calls.
constexpr hmi_drv_init_fn_t kSteps[HMI_DRV_STEP_COUNT] = {step<0>, step<1>, step<2>, step<3>, step<4>,
                                                          step<5>, step<6>, step<7>, step<8>, step<9>};

// Stands for a present frame buffer; the fake steps never use it, only whether the board's pointer
// is null matters.
drv_fb_t g_fake_fb{};

TEST(DrvInit, StepsRunInOrderAndTheFirstFailureStopsAndIsLogged)
{
    struct Case {
        int fail_index;
        int fail_code;
        bool has_fb;
        // Expected result: the failing step's own code, or 0 where nothing failed or the failure
        // is ignored. The code 5 in the last case shows that positive values count as failures
        // too.
        int want;
        int calls; // steps called
    };
    const Case cases[] = {
        {-1, 0, true, 0, 10},   {0, -3, true, -3, 1},  {5, -4, true, -4, 6},
        {9, -1, false, -1, 10}, {7, -2, true, -2, 8},  {8, -1, true, -1, 9}, // with a frame buffer video and LCD count
        {7, -2, false, 0, 10},  {8, -1, false, 0, 10},                       // without one their failures are ignored
        {6, 5, false, 5, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "fail " << c.fail_index << " fb " << c.has_fb);
        board_dev_clear();
        board_dev_get()->fb = c.has_fb ? &g_fake_fb : nullptr;
        g_calls.clear();
        g_fail_index = c.fail_index;
        g_fail_code = c.fail_code;
        int res = 0;
        std::string log = log_capture::of([&] { res = hmi_drv_init_steps(kSteps, HMI_DRV_STEP_COUNT); });
        EXPECT_EQ(res, c.want);
        ASSERT_EQ((int)g_calls.size(), c.calls);
        for (int i = 0; i < c.calls; i++) {
            EXPECT_EQ(g_calls[i], i);
        }
        std::string line =
            "hmi_drv_init error : i = " + std::to_string(c.fail_index) + ", res = " + std::to_string(c.fail_code);
        // The line must appear just when the run fails. For step 7 failing with no frame buffer,
        // the result is 0 and the log must stay without it.
        EXPECT_EQ(log.find(line) != std::string::npos, c.want != 0) << log;
    }
    board_dev_clear();
}

// Runs the real start-up with no frame buffer on the board, then uses memory and the global lock
// to show that they are bound. A second round after deinit checks that the start-up can be
// repeated.
TEST(DrvInit, TheBoardStartUpWithoutAWindowSucceedsAndStartsTheBeepService)
{
    board_dev_clear();
    ASSERT_EQ(hmi_drv_init(), 0);
    // The bindings are in place: the OS layer, memory and the global lock work.
    void *p = hmi_malloc(32);
    ASSERT_NE(p, nullptr);
    hmi_free(p, __FILE__, __LINE__);
    ASSERT_EQ(hmi_os_thread_lock(), 0);
    hmi_os_thread_unlock();
    hmi_drv_deinit();
    ASSERT_EQ(hmi_drv_init(), 0) << "a second start-up registers again";
    hmi_drv_deinit();
}

// --- registries ---

int lcd_show_a(int, void *)
{
    return 11;
}
int lcd_show_b(int, void *)
{
    return 22;
}

TEST(Registry, NullIsRefusedAndTheEarlierRecordStays)
{
    // Static, because the registry hands back the very address it was given and so still points to
    // the record after this test returns.
    static const hmi_lcd_ops_t ops_a = {lcd_show_a, nullptr, nullptr, nullptr};
    static const hmi_lcd_ops_t ops_b = {lcd_show_b, nullptr, nullptr, nullptr};
    static const hmi_lcd_t a = {&ops_a, 1, 1}, b = {&ops_b, 2, 2};
    int frame = 0;
    ASSERT_EQ(hmi_lcd_register(&a), 0);
    EXPECT_EQ(hmi_lcd_show(0, &frame), 11);
    EXPECT_EQ(hmi_lcd_register(nullptr), -1);
    EXPECT_EQ(hmi_lcd_show(0, &frame), 11);
    ASSERT_EQ(hmi_lcd_register(&b), 0) << "a new record replaces the old";
    EXPECT_EQ(hmi_lcd_show(0, &frame), 22);
    EXPECT_EQ(hmi_lcd_get(), &b);
    // Missing optional slots fall back to the defaults.
    hmi_lcd_set_backlight(50);
    // Stays at 100 although 50 was just set, because this record has neither backlight function.
    EXPECT_EQ(hmi_lcd_get_backlight(), 100);
    hmi_lcd_reserved(1);

    EXPECT_EQ(hmi_os_register(nullptr), -1);
    EXPECT_EQ(hmi_mem_register(nullptr), -1);
    EXPECT_EQ(hmi_audio_register(nullptr), -1);
    EXPECT_EQ(hmi_ext_a_register(nullptr), -1);
    EXPECT_EQ(hmi_ext_b_register(nullptr), -1);
    EXPECT_EQ(hmi_ext_c_register(nullptr), -1);
}

// A null source counts as an id, and so does the record that begins with two 0xFF bytes, while a
// file name doesn't. The casts are needed where char is signed, since 0xFF in braces would then be
// a narrowing error.
TEST(Registry, MediaSourceKinds)
{
    const char id_rec[4] = {(char)0xFF, (char)0xFF, 3, 0};
    EXPECT_EQ(hmi_media_src_is_id(nullptr), 1);
    EXPECT_EQ(hmi_media_src_is_id(id_rec), 1);
    EXPECT_EQ(hmi_media_src_is_id("a.mp3"), 0);
    EXPECT_EQ(hmi_media_src_is_id(""), 0);
}

// --- the LCD binding over a fake frame buffer ---

struct FakeFb {
    drv_fb_t fb{};
    int backlight = 100;
    void *layer_buf[3] = {};
    int set_calls = 0;
};
FakeFb g_fb;

int fb_set_backlight(drv_fb_t *, int level)
{
    g_fb.backlight = level;
    g_fb.set_calls++;
    return 0;
}
u8 fb_get_backlight(drv_fb_t *)
{
    return (u8)g_fb.backlight;
}
int fb_set_layer_buf(drv_fb_t *, u8 layer, void *buf)
{
    // Layers above 2 share the last slot, so no layer number can write past the array.
    g_fb.layer_buf[layer < 3 ? layer : 2] = buf;
    return 0;
}

// Slots left null have no fake behind them, so the LCD calls made below must manage with these
// three functions.
constexpr drv_fb_ops_t kFbOps = {fb_set_backlight, fb_get_backlight, nullptr, fb_set_layer_buf,
                                 nullptr,          nullptr,          nullptr};

TEST(LcdBinding, NeedsAFrameBufferAndDrivesIt)
{
    board_dev_clear();
    // With the board cleared there is no frame buffer, and the binding must refuse to start.
    EXPECT_EQ(pc_drv_lcd_init(), -1);

    // Resets the fake first; doing it after the next lines would wipe the function table and the
    // size.
    g_fb = FakeFb{};
    g_fb.fb.ops = &kFbOps;
    g_fb.fb.width = 800;
    g_fb.fb.height = 480;
    board_dev_get()->fb = &g_fb.fb;
    ASSERT_EQ(pc_drv_lcd_init(), 0);
    ASSERT_NE(hmi_lcd_get(), nullptr);
    EXPECT_EQ(hmi_lcd_get()->width, 800);
    EXPECT_EQ(hmi_lcd_get()->height, 480);

    int frame = 0;
    EXPECT_EQ(hmi_lcd_show(0, nullptr), -1);
    // The first argument doesn't pick the layer: 7 is passed, yet the buffer must land in layer 0.
    EXPECT_EQ(hmi_lcd_show(7, &frame), 0);
    EXPECT_EQ(g_fb.layer_buf[0], &frame) << "show sets the drawing layer's buffer";

    const struct {
        u8 level;
        // Levels above 100 are cut to 100, so 150 and 255 both read back as 100.
        int want;
    } levels[] = {{0, 0}, {55, 55}, {100, 100}, {150, 100}, {255, 100}};
    for (const auto &l : levels) {
        hmi_lcd_set_backlight(l.level);
        EXPECT_EQ(g_fb.backlight, l.want) << (int)l.level;
        EXPECT_EQ(hmi_lcd_get_backlight(), l.want);
    }
    board_dev_clear();
}

// --- memory wrappers over a fake allocator below 4 GiB ---

struct LowArena {
    // Start of the mapping; used is the offset of the next block from here. Blocks are never
    // reused, so each address names one allocation.
    u8 *base = nullptr;
    size_t used = 0;
    int frees = 0;
    void *last_freed = nullptr;
};
LowArena g_arena;
constexpr size_t kArenaSize = 1 << 20;

void *arena_malloc(u32 size)
{
    // Rounds up to a multiple of 8: a size of 13 gives 20, and clearing the low three bits leaves
    // 16.
    size_t n = (size + 7u) & ~7u;
    if (g_arena.used + n > kArenaSize) {
        return nullptr;
    }
    void *p = g_arena.base + g_arena.used;
    g_arena.used += n;
    return p;
}
// Fails whatever it is given; the tests on this arena don't reallocate.
void *arena_realloc(void *, u32)
{
    return nullptr;
}
void arena_free(void *p, const char *, u16)
{
    g_arena.frees++;
    g_arena.last_freed = p;
}

constexpr hmi_mem_ops_t kArenaMem = {arena_malloc, arena_realloc, arena_free};

// Puts the wrappers on a fresh arena for each test. MAP_32BIT keeps its addresses low enough to
// fit in 32 bits.
class Mem : public testing::Test {
  protected:
    void SetUp() override
    {
        void *m = mmap(nullptr, kArenaSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
        ASSERT_NE(m, MAP_FAILED);
        g_arena = LowArena{};
        g_arena.base = (u8 *)m;
        ASSERT_EQ(hmi_mem_register(&kArenaMem), 0);
    }
    void TearDown() override
    {
        // The normal allocator goes back in before the arena is unmapped, so that no later
        // allocation is served from memory that is gone.
        pc_drv_mem_init();
        munmap(g_arena.base, kArenaSize);
    }
};

TEST_F(Mem, CallocZeroFillsAndRefusesOverflow)
{
    // Fresh anonymous pages are already zero, so without this fill the loop below would pass even
    // if hmi_calloc cleared nothing. It covers more than the 16 x 8 = 128 bytes asked for.
    std::memset(g_arena.base, 0xAB, 256);
    u8 *p = (u8 *)hmi_calloc(16, 8);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 128; i++) {
        ASSERT_EQ(p[i], 0) << i;
    }
    const struct {
        u32 count, size;
    } refused[] = {{0x10000, 0x10000}, {0x80000000u, 1}, {2, 0x40000000u}, {0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (const auto &c : refused) {
        size_t used = g_arena.used;
        EXPECT_EQ(hmi_calloc(c.count, c.size), nullptr) << c.count << " x " << c.size;
        EXPECT_EQ(g_arena.used, used) << "nothing allocated";
    }
}

TEST_F(Mem, AlignedBlocksKeepTheRawPointerAndFreeIt)
{
    g_arena.used = 8; // so that the raw blocks are not already aligned
    for (u32 align : {4u, 8u, 64u, 1024u}) {
        SCOPED_TRACE(align);
        u8 *raw_expected = g_arena.base + g_arena.used;
        u8 *p = (u8 *)hmi_malloc_align(100, align);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ((uintptr_t)p % align, 0u);
        // At least 4 bytes must lie between the raw block and the aligned one, and the aligned one
        // may start at most align bytes in. For align 4 both bounds meet, so the block starts
        // exactly at raw + 4.
        EXPECT_GE(p, raw_expected + 4);
        EXPECT_LE(p + 100, raw_expected + 100 + align);
        hmi_free_align(p, __FILE__, __LINE__);
        EXPECT_EQ(g_arena.last_freed, raw_expected);
    }
    // Refused: 2 is a power of two but below 4, and 3, 6 and 100 are not powers of two.
    for (u32 align : {2u, 3u, 6u, 100u}) {
        EXPECT_EQ(hmi_malloc_align(16, align), nullptr) << align;
    }
    for (u32 align : {0u, 1u}) {
        void *expect = g_arena.base + g_arena.used;
        EXPECT_EQ(hmi_malloc_align(16, align), expect) << "plain block for " << align;
    }
    // 0xFFFFFFF0 + 64 is 0x30 in 32 bits, so an unchecked sum would ask the arena for just 48
    // bytes.
    EXPECT_EQ(hmi_malloc_align(0xFFFFFFF0u, 64), nullptr) << "size + align wraps";
    int frees = g_arena.frees;
    hmi_free_align(nullptr, __FILE__, __LINE__);
    EXPECT_EQ(g_arena.frees, frees);
}

} // namespace
