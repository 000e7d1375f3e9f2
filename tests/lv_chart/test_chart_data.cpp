// Chart class: point storage, write positions, update modes, point-count changes, ranges and the bulk append.
#include <numeric>

#include "chart_env.h"
#include "support/fakes.h"

namespace {

using ctest::ChartEnv;
// Checks how a chart stores and orders its points, reading the raw y array, the write position and
// the values reported while drawing. ChartData offers two views of one series: points() copies the
// array in storage order, while drawn() redraws and arranges the reported values by point id.
// Since drawn() reads the descriptor record, record_parts() has to be called on the chart first.
// ChartCount starts its tests with one unwrapped and one wrapped series, and PoolRoom makes pool
// allocations fail at a chosen step. N stands for a missing point in the expected lists.
constexpr lv_coord_t N = LV_CHART_POINT_NONE;

class ChartData : public ChartEnv {
  protected:
    std::vector<lv_coord_t> points(lv_chart_series_t *s, lv_obj_t *c)
    {
        // The getter gives a pointer into the chart's storage, so the values are copied out; a
        // snapshot can then be compared with the array after a change.
        lv_coord_t *y = lv_wid_chart_get_y_array(c, s);
        return std::vector<lv_coord_t>(y, y + lv_wid_chart_get_point_count(c));
    }
    /* Values of a line series in drawing order, left to right, from the part descriptors (N: not drawn). */
    std::vector<lv_coord_t> drawn(lv_obj_t *c)
    {
        draw();
        // Starting from N leaves a gap where no descriptor arrives. draw() has already emptied
        // parts, so values of an earlier frame cannot leak in.
        std::vector<lv_coord_t> v(lv_wid_chart_get_point_count(c), N);
        for (const auto &p : parts)
            if (p.type == LV_CHART_DRAW_PART_LINE_AND_POINT && p.id < v.size())
                v[p.id] = (lv_coord_t)p.value;
        return v;
    }
};

TEST_F(ChartData, NewChartHasTheRecordDefaultsAndUpdateModeOne)
{
    // Created directly, because make() would override the default size and add local styles.
    lv_obj_t *c = lv_wid_chart_create(scr);
    lv_wid_chart_t *ch = (lv_wid_chart_t *)c;
    EXPECT_EQ(ch->update_mode, 1);
    EXPECT_EQ(lv_wid_chart_get_type(c), LV_CHART_TYPE_LINE);
    EXPECT_EQ(lv_wid_chart_get_point_count(c), 10);
    EXPECT_EQ(ch->hdiv_cnt, 3);
    EXPECT_EQ(ch->vdiv_cnt, 5);
    EXPECT_EQ(lv_wid_chart_get_zoom_x(c), 256);
    EXPECT_EQ(lv_wid_chart_get_zoom_y(c), 256);
    for (int a = 0; a < 2; a++) {
        EXPECT_EQ(ch->ymin[a], 0);
        EXPECT_EQ(ch->ymax[a], 100);
        EXPECT_EQ(ch->xmin[a], 0);
        EXPECT_EQ(ch->xmax[a], 100);
    }
    EXPECT_EQ(lv_wid_chart_get_pressed_point(c), (uint32_t)LV_CHART_POINT_NONE);
    EXPECT_EQ(LV_CHART_POINT_NONE, INT16_MAX);
    EXPECT_FALSE(lv_obj_is_editable(c));
    EXPECT_FALSE(lv_obj_is_group_def(c));
    lv_obj_update_layout(c);
    EXPECT_EQ(lv_obj_get_width(c), W);
    EXPECT_EQ(lv_obj_get_height(c), LV_DPI_DEF * 2);
}

TEST_F(ChartData, NewChartCarriesNoThemeStyle)
{
    lv_theme_t *th = lv_theme_default_init(disp, lv_palette_main(LV_PALETTE_BLUE), lv_palette_main(LV_PALETTE_RED),
                                           false, LV_FONT_DEFAULT);
    lv_disp_set_theme(disp, th);
    // The plain object is the control: it shows that the theme is active, so a style count of 0 on
    // the chart means the theme passed it over.
    lv_obj_t *themed = lv_obj_create(scr);
    ASSERT_GT(themed->style_cnt, 0) << "the theme styles plain objects";
    lv_obj_t *c = lv_wid_chart_create(scr);
    EXPECT_EQ(c->style_cnt, 0);
    EXPECT_EQ(lv_obj_get_style_bg_opa(c, LV_PART_MAIN), LV_OPA_TRANSP);
    EXPECT_EQ(lv_obj_get_style_border_width(c, LV_PART_MAIN), 0);
    EXPECT_EQ(lv_obj_get_style_pad_left(c, LV_PART_MAIN), 0);
    EXPECT_EQ(lv_obj_get_style_width(c, LV_PART_INDICATOR), 0);
    // LVGL objects hold pointers to their styles, so both objects go before the theme's styles are
    // released.
    lv_obj_del(c);
    lv_obj_del(themed);
    lv_theme_default_deinit();
}

struct OrderCase {
    const char *name;
    uint8_t mode;
    std::vector<lv_coord_t> writes;
    std::vector<lv_coord_t> drawn;
};

class ChartOrder : public ChartData, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(ChartOrder, UpdateModeSetsTheDrawnOrder)
{
    const OrderCase &k = GetParam();
    lv_obj_t *c = make(10, 10, 200, 100);
    lv_wid_chart_set_point_count(c, 5);
    lv_wid_chart_set_update_mode(c, k.mode);
    lv_chart_series_t *s = lv_wid_chart_add_series(c, lv_color_white(), LV_CHART_AXIS_PRIMARY_Y);
    for (lv_coord_t v : k.writes)
        lv_wid_chart_set_next_value(c, s, v);
    record_parts(c);
    EXPECT_EQ(drawn(c), k.drawn) << k.name;
}

// Three writes leave the write position at 3. Mode 1 draws from there upwards, positions 3, 4, 0,
// 1, 2, which gives N, N, 1, 2, 3; mode 0 goes down from position 2, so 2, 1, 0, 4, 3 gives 3, 2,
// 1, N, N. Seven writes store 6, 7, 3, 4, 5 with the write position at 2, and the oldest value
// left is 3.
INSTANTIATE_TEST_SUITE_P(Modes, ChartOrder,
                         ::testing::Values(OrderCase{"mode 0: newest at the left", 0, {1, 2, 3}, {3, 2, 1, N, N}},
                                           OrderCase{"mode 1: newest at the right", 1, {1, 2, 3}, {N, N, 1, 2, 3}},
                                           OrderCase{"mode 2: in place", 2, {1, 2, 3}, {1, 2, 3, N, N}},
                                           OrderCase{"mode 3: in place", 3, {1, 2, 3}, {1, 2, 3, N, N}},
                                           OrderCase{"mode 0 at write position 0 starts at the last point",
                                                     0,
                                                     {1, 2, 3, 4, 5},
                                                     {5, 4, 3, 2, 1}},
                                           OrderCase{"mode 1 wrapped", 1, {1, 2, 3, 4, 5, 6, 7}, {3, 4, 5, 6, 7}},
                                           OrderCase{"mode 0 wrapped", 0, {1, 2, 3, 4, 5, 6, 7}, {7, 6, 5, 4, 3}}));

TEST_F(ChartData, UpdateModeKeepsTwoBitsAndAnEqualValueChangesNothing)
{
    lv_obj_t *c = make(10, 10, 100, 100);
    lv_wid_chart_t *ch = (lv_wid_chart_t *)c;
    // Creating and styling the chart leaves invalid areas behind; they are flushed so that the
    // counts below come from the setter alone.
    settle();
    // 6 is binary 110 and keeps its lower two bits, so 2 is stored. The later call with 6 redraws
    // again because the comparison sees the unmasked argument.
    lv_wid_chart_set_update_mode(c, 6);
    EXPECT_EQ(ch->update_mode, 2);
    EXPECT_GT(invalidated(), 0);
    settle();
    lv_wid_chart_set_update_mode(c, 2);
    EXPECT_EQ(invalidated(), 0);
    lv_wid_chart_set_update_mode(c, 6);
    EXPECT_EQ(ch->update_mode, 2) << "6 differs from 2: stored again as 2";
    EXPECT_GT(invalidated(), 0);
    lv_wid_chart_set_update_mode(c, 0);
    EXPECT_EQ(ch->update_mode, 0);
}

TEST_F(ChartData, BulkAppendWrapsAndEndsAtTheWritePosition)
{
    lv_obj_t *c = make(10, 10, 100, 100);
    lv_chart_series_t *s = lv_wid_chart_add_series(c, lv_color_white(), LV_CHART_AXIS_PRIMARY_Y);
    // Twelve bytes on ten points: the first ten fill positions 0 to 9, then 255 and 11 replace 200
    // and 1 at positions 0 and 1, leaving the write position at 2. The 255 must come back as 255
    // and not as -1, so bytes count as unsigned.
    const uint8_t bytes[12] = {200, 1, 2, 3, 4, 5, 6, 7, 8, 9, 255, 11};
    settle();
    lv_wid_chart_add_bytes(c, s, bytes, sizeof(bytes));
    EXPECT_EQ(lv_wid_chart_get_x_start_point(c, s), 2);
    EXPECT_EQ(points(s, c), (std::vector<lv_coord_t>{255, 11, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(invalidated(), 1) << "one refresh of the whole chart";
}

TEST_F(ChartData, BulkAppendLongerThanSixteenBitsEnds)
{
    lv_obj_t *c = make(10, 10, 100, 100);
    lv_chart_series_t *s = lv_wid_chart_add_series(c, lv_color_white(), LV_CHART_AXIS_PRIMARY_Y);
    // The length exceeds 65535, which a 16-bit loop counter could never reach. Cut to 16 bits it
    // would be 4464 and end at position 4 instead of 0.
    std::vector<uint8_t> bytes(70000);
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = (uint8_t)(i % 251);
    lv_wid_chart_add_bytes(c, s, bytes.data(), (uint32_t)bytes.size());
    EXPECT_EQ(lv_wid_chart_get_x_start_point(c, s), 70000 % 10);
    // Since 69990 is a multiple of 10, byte 69990 lands on position 0 and the last ten bytes fill
    // the array in order, as 212 to 221.
    std::vector<lv_coord_t> want(10);
    for (int i = 0; i < 10; i++)
        want[i] = bytes[69990 + i];
    EXPECT_EQ(points(s, c), want);
}

TEST_F(ChartData, ClearSetsEveryPointAndRewinds)
{
    lv_obj_t *c = make(10, 10, 100, 100);
    lv_chart_series_t *s = lv_wid_chart_add_series(c, lv_color_white(), LV_CHART_AXIS_PRIMARY_Y);
    // Thirteen writes on ten points move the write position to 3, which makes the rewind to 0
    // visible.
    for (int i = 0; i < 13; i++)
        lv_wid_chart_set_next_value(c, s, (lv_coord_t)i);
    lv_wid_chart_set_all_value(c, s, -1);
    EXPECT_EQ(points(s, c), std::vector<lv_coord_t>(10, -1));
    EXPECT_EQ(lv_wid_chart_get_x_start_point(c, s), 0);
    lv_wid_chart_set_next_value(c, s, 7);
    EXPECT_EQ(points(s, c)[0], 7);
}

/* Series a written from position 0 (0..99), series b wrapped to position 37 (oldest 37 .. newest 136). */
class ChartCount : public ChartData {
  protected:
    void SetUp() override
    {
        ChartData::SetUp();
        c = make(10, 10, 200, 100);
        lv_wid_chart_set_point_count(c, 100);
        a = lv_wid_chart_add_series(c, lv_color_white(), LV_CHART_AXIS_PRIMARY_Y);
        b = lv_wid_chart_add_series(c, lv_color_white(), LV_CHART_AXIS_PRIMARY_Y);
        for (int i = 0; i < 100; i++)
            lv_wid_chart_set_next_value(c, a, (lv_coord_t)i);
        // After 137 writes positions 0 to 36 hold 100 to 136 and positions 37 to 99 still hold 37
        // to 99, so storage order and age differ.
        for (int i = 0; i < 137; i++)
            lv_wid_chart_set_next_value(c, b, (lv_coord_t)i);
        ASSERT_EQ(lv_wid_chart_get_x_start_point(c, a), 0);
        ASSERT_EQ(lv_wid_chart_get_x_start_point(c, b), 37);
    }
    // Builds an expected array of total points: n values counting up from the first argument, then
    // N. n must not exceed total, because iota writes n elements unchecked.
    static std::vector<lv_coord_t> run(int from, int n, int total)
    {
        std::vector<lv_coord_t> v((size_t)total, N);
        std::iota(v.begin(), v.begin() + n, (lv_coord_t)from);
        return v;
    }
    lv_obj_t *c = nullptr;
    lv_chart_series_t *a = nullptr, *b = nullptr;
};

// Changing the count also straightens a wrapped series: b's values 37 to 136 move to positions 0
// to 99, positions 100 to 149 get N, and the write position returns to 0.
TEST_F(ChartCount, GrowingKeepsTheOldestFirstAndFillsOnlyTheNewPoints)
{
    lv_wid_chart_set_point_count(c, 150);
    EXPECT_EQ(lv_wid_chart_get_point_count(c), 150);
    EXPECT_EQ(points(a, c), run(0, 100, 150)) << "the newest point, 99, is kept";
    EXPECT_EQ(points(b, c), run(37, 100, 150));
    EXPECT_EQ(lv_wid_chart_get_x_start_point(c, a), 0);
    EXPECT_EQ(lv_wid_chart_get_x_start_point(c, b), 0);
}

TEST_F(ChartCount, ShrinkingKeepsTheOldest)
{
    lv_wid_chart_set_point_count(c, 50);
    EXPECT_EQ(points(a, c), run(0, 50, 50));
    EXPECT_EQ(points(b, c), run(37, 50, 50));
    EXPECT_EQ(lv_wid_chart_get_x_start_point(c, b), 0);
}

TEST_F(ChartCount, ZeroPointsBecomeOne)
{
    lv_wid_chart_set_point_count(c, 0);
    EXPECT_EQ(lv_wid_chart_get_point_count(c), 1);
    EXPECT_EQ(points(b, c), run(37, 1, 1));
    // Preset to -1 so that a result of 0 proves the call wrote it.
    lv_point_t p{-1, -1};
    lv_wid_chart_get_point_pos_by_id(c, a, 0, &p);
    EXPECT_EQ(p.x, 0) << "one point: no division by zero";
    draw();
}

/* Exhausts the pool, then frees `room` blocks of `size` bytes apart from each other: allocations of up to
 * `size` bytes succeed `room` times (one block each) and then fail. */
class PoolRoom {
  public:
    // Alternates blocks of the asked size with 1-byte gaps until an allocation fails. The gaps
    // stay allocated, which keeps blocks freed later from merging into a larger one.
    PoolRoom(uint32_t size, int room) : fill_(64 * 1024)
    {
        for (;;) {
            void *blk = qel_malloc(size);
            if (blk == nullptr)
                break;
            blocks_.push_back(blk);
            void *gap = qel_malloc(1);
            if (gap == nullptr)
                break;
            rest_.push_back(gap);
        }
        // Uses up remains too small for a whole block, halving the request down to 1 byte;
        // otherwise a small request could still succeed outside the chosen blocks.
        for (uint32_t s = size; s >= 1; s /= 2)
            while (void *p = qel_malloc(s))
                rest_.push_back(p);
        for (int i = 0; i < room && i < (int)blocks_.size(); i++) {
            qel_free(blocks_[i], __FILE__, __LINE__);
            // The destructor skips null entries, so a block given back here is not freed twice.
            blocks_[i] = nullptr;
        }
    }
    ~PoolRoom()
    {
        for (void *p : blocks_)
            if (p)
                qel_free(p, __FILE__, __LINE__);
        for (void *p : rest_)
            qel_free(p, __FILE__, __LINE__);
    }
    PoolRoom(const PoolRoom &) = delete;
    PoolRoom &operator=(const PoolRoom &) = delete;

  private:
    fakes::pool_filler fill_;
    std::vector<void *> blocks_;
    std::vector<void *> rest_;
};

TEST_F(ChartCount, AFailedAllocationKeepsEveryArrayAndTheCount)
{
    if (!fakes::pool_is_real())
        GTEST_SKIP() << "the pool keeps no figures";
    const std::vector<lv_coord_t> pa = points(a, c), pb = points(b, c);
    lv_coord_t *ya = lv_wid_chart_get_y_array(c, a), *yb = lv_wid_chart_get_y_array(c, b);
    int room = 0;
    // Allows one more allocation each round, so the failure moves from the first series' array to
    // the second before the change succeeds.
    for (; room < 10; room++) {
        {
            // A block has exactly the size of one grown array. The scope ends before the checks,
            // which returns the pool for the next round.
            PoolRoom pool(150 * sizeof(lv_coord_t), room);
            lv_wid_chart_set_point_count(c, 150);
        }
        if (lv_wid_chart_get_point_count(c) == 150)
            break;
        EXPECT_EQ(lv_wid_chart_get_point_count(c), 100) << room;
        EXPECT_EQ(lv_wid_chart_get_y_array(c, a), ya) << room;
        EXPECT_EQ(lv_wid_chart_get_y_array(c, b), yb) << room;
        EXPECT_EQ(points(a, c), pa) << room;
        EXPECT_EQ(points(b, c), pb) << room;
        EXPECT_EQ(lv_wid_chart_get_x_start_point(c, b), 37) << room;
    }
    EXPECT_GE(room, 2) << "each series' array can fail";
    // Also catches a loop that never succeeded: room would be 10 and pass the check above, but b
    // would still have 100 points.
    EXPECT_EQ(points(b, c), run(37, 100, 150));
}

TEST_F(ChartData, SeriesWithoutMemoryLeavesNothingBehind)
{
    if (!fakes::pool_is_real())
        GTEST_SKIP() << "the pool keeps no figures";
    lv_obj_t *c = make(10, 10, 100, 100);
    // An array of 400 points cannot fit in the single 64-byte block left below, so the record is
    // obtained and its points are not; the record then has to be given back.
    lv_wid_chart_set_point_count(c, 400);
    lv_chart_series_t *first = lv_wid_chart_add_series(c, lv_color_white(), LV_CHART_AXIS_PRIMARY_Y);
    uint32_t before = qel_mem_get_remain_size();
    {
        PoolRoom pool(64, 1); // room for the series record, not for its points
        EXPECT_EQ(lv_wid_chart_add_series(c, lv_color_white(), LV_CHART_AXIS_PRIMARY_Y), nullptr);
    }
    EXPECT_EQ(qel_mem_get_remain_size(), before);
    EXPECT_EQ(lv_wid_chart_get_series_next(c, nullptr), first);
    EXPECT_EQ(lv_wid_chart_get_series_next(c, first), nullptr);
}

TEST_F(ChartData, SeriesWalkStartsAtTheLastAdded)
{
    lv_obj_t *c = make(10, 10, 100, 100);
    lv_chart_series_t *s0 = lv_wid_chart_add_series(c, lv_color_white(), LV_CHART_AXIS_PRIMARY_Y);
    lv_chart_series_t *s1 = lv_wid_chart_add_series(c, lv_color_white(), LV_CHART_AXIS_SECONDARY_Y);
    lv_chart_series_t *s2 = lv_wid_chart_add_series(c, lv_color_white(), LV_CHART_AXIS_PRIMARY_Y);
    EXPECT_EQ(lv_wid_chart_get_series_next(c, nullptr), s2);
    EXPECT_EQ(lv_wid_chart_get_series_next(c, s2), s1);
    EXPECT_EQ(lv_wid_chart_get_series_next(c, s1), s0);
    EXPECT_EQ(lv_wid_chart_get_series_next(c, s0), nullptr);
    EXPECT_EQ(s1->y_axis_sec, 1);
    EXPECT_EQ(points(s1, c), std::vector<lv_coord_t>(10, N));
    // Taking out the middle series shows that its neighbours get linked: s2 now leads to s0.
    lv_wid_chart_remove_series(c, s1);
    EXPECT_EQ(lv_wid_chart_get_series_next(c, s2), s0);
}

TEST_F(ChartData, RangesByAxisAndAnEmptyRangeWidened)
{
    lv_obj_t *c = make(10, 10, 100, 100);
    lv_wid_chart_t *ch = (lv_wid_chart_t *)c;
    // An empty range gets its maximum raised by one, here 0..0 to 0..1 and later 7..7 to 7..8,
    // which keeps the divisor for the value height from being zero.
    lv_wid_chart_set_range(c, LV_CHART_AXIS_PRIMARY_Y, 0, 0);
    EXPECT_EQ(ch->ymin[0], 0);
    EXPECT_EQ(ch->ymax[0], 1);
    lv_wid_chart_set_range(c, LV_CHART_AXIS_SECONDARY_Y, -5, 5);
    lv_wid_chart_set_range(c, LV_CHART_AXIS_PRIMARY_X, 3, 9);
    lv_wid_chart_set_range(c, LV_CHART_AXIS_SECONDARY_X, 7, 7);
    EXPECT_EQ(ch->ymin[1], -5);
    EXPECT_EQ(ch->ymax[1], 5);
    EXPECT_EQ(ch->xmin[0], 3);
    EXPECT_EQ(ch->xmax[0], 9);
    EXPECT_EQ(ch->xmin[1], 7);
    EXPECT_EQ(ch->xmax[1], 8);
    lv_wid_chart_set_range(c, 3, 40, 50); // no such axis
    EXPECT_EQ(ch->ymax[0], 1);
    // The widest empty range still divides: a value is drawn somewhere without a trap.
    lv_wid_chart_set_range(c, LV_CHART_AXIS_PRIMARY_Y, INT16_MAX, INT16_MAX);
    lv_chart_series_t *s = lv_wid_chart_add_series(c, lv_color_white(), LV_CHART_AXIS_PRIMARY_Y);
    lv_wid_chart_set_all_value(c, s, INT16_MIN);
    draw();
}

} // namespace
