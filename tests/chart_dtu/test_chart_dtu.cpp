// The chart data transfer through the link's receive steps (the receive task stopped): hand-overs to a
// real chart after gaps and at the announced count, the idle end, refused starts, tear-down and a
// deleted target.
#include <cstring>
#include <string>
#include <vector>

#include "hmi/core/hmi_uart.h"
#include "hmi/core/hmi_uart_chart_dtu.h"
#include "hmi/port/hmi_os.h"
#include "hmi/wid/hmi_wid/wid_chart.h"
#include "lv_chart/chart_env.h"
#include "support/fakes.h"
#include "support/log_lines.h"
#include "support/pkg_writer.h"
#include "support/uart_capture.h"

namespace {

// Runs the transfer without a second thread: hmi_uart_rx_step is called by the test itself, with a
// pointer for one received byte and with null for a quiet gap on the line. Bytes fed this way wait
// in the transfer until a gap or the announced count hands them to the chart, and the notices sent
// back are collected by uart_capture.
class ChartDtu : public ctest::ChartEnv {
  protected:
    static void SetUpTestSuite()
    {
        fakes::use_pc_bindings();
    }
    void SetUp() override
    {
        ChartEnv::SetUp();
        uart_capture::clear();
        hmi_uart_set_send_cb(uart_capture::ch1);
        ASSERT_EQ(hmi_uart_init(), 0);
        // With the task running, its own steps would mix with those of the test and the moment of
        // each hand-over would be open.
        hmi_uart_rx_task_stop();
        pkgw::chart_rec r;
        r.ch = 2;
        // trace() and the expected vectors are written for 100 points, so this number and theirs
        // have to change together.
        r.xnum = 100;
        rec_bytes = pkgw::chart_record(r).attr;
        // The bytes are copied over the struct next, so a differing size would overrun rec or
        // leave part of it unset.
        ASSERT_EQ(rec_bytes.size(), sizeof(wid_chart_t));
        std::memcpy(&rec, rec_bytes.data(), sizeof(rec));
        // The chart reaches its record through a pointer in its user data, so rec is a member of
        // the fixture and lives as long as the chart does.
        chart = wid_chart_create(scr, &rec);
        ASSERT_NE(chart, nullptr);
    }
    void TearDown() override
    {
        hmi_uart_deinit();
        hmi_uart_set_send_cb(nullptr);
        ChartEnv::TearDown();
    }

    /* "caddt" for channel ch of len bytes, then the quiet gap that starts the transfer. */
    void caddt(u8 ch, u32 len)
    {
        // The target is set before the gap, because the transfer starts within that step.
        wid_chart_dtu_set(chart, ch);
        hmi_uart_chart_set(len);
        hmi_uart_rx_step(nullptr);
    }
    static void bytes(const std::vector<u8> &b)
    {
        // No gap is added at the end, so one call is one burst, and two calls in a row are still
        // one burst.
        for (u8 x : b)
            hmi_uart_rx_step(&x);
    }
    static void gap()
    {
        hmi_uart_rx_step(nullptr);
    }
    static std::vector<u8> ramp(size_t n, u8 from = 0)
    {
        std::vector<u8> v(n);
        // Values wrap after 255: ramp(300, 7) ends with 207 to 255 followed by 0 to 50.
        for (size_t i = 0; i < n; i++)
            v[i] = (u8)(from + i);
        return v;
    }
    /* The points of channel ch in age order (oldest first). */
    std::vector<lv_coord_t> trace(u8 ch)
    {
        lv_chart_series_t *s = wid_chart_series_get(chart, ch);
        std::vector<lv_coord_t> v;
        if (s == nullptr)
            return v;
        // The points form a ring whose oldest entry is at start_point. With a start of 98 the
        // order is 98, 99, 0, 1 and so on up to 97.
        for (u16 i = 0; i < 100; i++)
            v.push_back(s->y_points[(s->start_point + i) % 100]);
        return v;
    }
    /* The newest n points of channel ch. */
    std::vector<lv_coord_t> newest(u8 ch, size_t n)
    {
        std::vector<lv_coord_t> t = trace(ch);
        // n must not be larger than the trace, since the start is found by stepping back from its
        // end.
        return std::vector<lv_coord_t>(t.end() - (long)n, t.end());
    }
    static std::vector<lv_coord_t> as_points(const std::vector<u8> &b)
    {
        return std::vector<lv_coord_t>(b.begin(), b.end());
    }
    static int timers()
    {
        // Tests compare this with a count taken before the transfer, so timers that belong to LVGL
        // or the chart don't matter.
        int n = 0;
        for (lv_timer_t *t = lv_timer_get_next(nullptr); t != nullptr; t = lv_timer_get_next(t))
            n++;
        return n;
    }
    /* Advance the fake clock by ms, running the timers every 10 ms. */
    static void idle(uint32_t ms)
    {
        // The time is rounded up to whole steps: idle(25) advances 30 ms. The handler runs after
        // each step, so a timer fires close to its due time and not only at the end.
        for (uint32_t t = 0; t < ms; t += 10) {
            ctest::fake_ms += 10;
            lv_timer_handler();
        }
    }
    static bool ended()
    {
        // The capture keeps earlier output, so a test clears it before a second transfer; an old
        // end notice could otherwise satisfy this wait.
        return uart_capture::wait_end("-caddt:end;\r\n");
    }

    pkgw::bytes rec_bytes;
    wid_chart_t rec{};
    lv_obj_t *chart = nullptr;
};

// The value of a point that was never written, so a trace of 100 of them shows that nothing
// reached the channel.
constexpr lv_coord_t N = LV_CHART_POINT_NONE;

TEST_F(ChartDtu, OneBurstIsOneHandOverThenTheEnd)
{
    const int base_timers = timers();
    caddt(1, 300);
    EXPECT_EQ(hmi_uart_get_mode(), HMI_UART_MODE_CHART);
    EXPECT_EQ(timers(), base_timers + 1);
    std::vector<u8> data = ramp(300, 7);
    // The last byte reaches the announced 300, which hands over and ends without a gap. The chart
    // holds 100 points, so only the last 100 bytes remain visible.
    bytes(data);
    ASSERT_TRUE(ended());
    EXPECT_EQ(uart_capture::text(), "-caddt:start;\r\n-caddt:end;\r\n");
    EXPECT_EQ(hmi_uart_get_mode(), HMI_UART_MODE_CMD);
    EXPECT_EQ(timers(), base_timers);
    EXPECT_EQ(trace(1), as_points(std::vector<u8>(data.end() - 100, data.end())));
    EXPECT_EQ(trace(0), std::vector<lv_coord_t>(100, N)) << "the other channel is untouched";
    // The target is forgotten: a second transfer without "caddt" writes nothing.
    uart_capture::clear();
    // The transfer still counts its five bytes and sends its end notice, although it has no chart
    // to write to.
    hmi_uart_chart_set(5);
    gap();
    bytes(ramp(5, 200));
    ASSERT_TRUE(ended());
    EXPECT_EQ(trace(1), as_points(std::vector<u8>(data.end() - 100, data.end())));
}

TEST_F(ChartDtu, EachGapHandsOverWhatCameBeforeIt)
{
    caddt(0, 300);
    std::vector<lv_coord_t> shown(100, N);
    for (int burst = 0; burst < 3; burst++) {
        std::vector<u8> data = ramp(100, (u8)(burst * 50));
        bytes(data);
        // Only the first two bursts need a gap. The third brings the total to 300, so the count
        // hands it over. The bursts start at 0, 50 and 100, which keeps their traces distinct.
        if (burst < 2) {
            EXPECT_EQ(trace(0), shown) << "held until the gap, burst " << burst;
            gap();
        }
        shown = as_points(data);
        EXPECT_EQ(trace(0), shown) << "burst " << burst;
    }
    ASSERT_TRUE(ended());
    EXPECT_EQ(hmi_uart_get_mode(), HMI_UART_MODE_CMD);
}

TEST_F(ChartDtu, SilenceHandsOverAfterAGapAndEndsAfterTheIdleTime)
{
    caddt(0, 300);
    bytes(ramp(100));
    gap();
    EXPECT_EQ(newest(0, 100), as_points(ramp(100)));
    // Stops 10 ms short of the limit, and the next call goes 10 ms past it, so the end is pinned
    // down from both sides.
    idle(HMI_UART_CHART_IDLE_MS - 10);
    EXPECT_EQ(hmi_uart_get_mode(), HMI_UART_MODE_CHART);
    idle(20);
    ASSERT_TRUE(ended());
    EXPECT_EQ(hmi_uart_get_mode(), HMI_UART_MODE_CMD);
    // A byte that arrives after the idle end has nowhere to go.
    const std::vector<lv_coord_t> before = trace(0);
    // These calls go straight to the transfer, since the link is back in command mode and would
    // not take the byte as chart data.
    hmi_uart_chart_dtu_byte(99);
    hmi_uart_chart_dtu_flush();
    EXPECT_EQ(trace(0), before);
}

TEST_F(ChartDtu, EveryByteRestartsTheIdleTime)
{
    caddt(0, 10);
    for (int i = 0; i < 3; i++) {
        // Each wait is shorter than the limit, but the three together are meant to exceed it, so
        // the mode check below holds only if each byte restarts the time.
        idle(HMI_UART_CHART_IDLE_MS - 100);
        bytes({(u8)i});
    }
    EXPECT_EQ(hmi_uart_get_mode(), HMI_UART_MODE_CHART);
    // Only three of ten bytes came and no gap followed them, so the idle end finds them still
    // waiting.
    idle(HMI_UART_CHART_IDLE_MS + 10);
    ASSERT_TRUE(ended());
    EXPECT_EQ(trace(0), std::vector<lv_coord_t>(100, N)) << "bytes not handed over are dropped";
}

TEST_F(ChartDtu, CountZeroStartsAndEndsAtOnceWithoutStoring)
{
    const int base_timers = timers();
    log_lines::capture log;
    caddt(0, 0);
    ASSERT_TRUE(ended());
    EXPECT_EQ(uart_capture::text(), "-caddt:start;\r\n-caddt:end;\r\n");
    EXPECT_EQ(hmi_uart_get_mode(), HMI_UART_MODE_CMD);
    EXPECT_EQ(timers(), base_timers);
    // The link sees the same two notices as after a failed start; the missing log line is what
    // tells an empty transfer from a failure.
    EXPECT_EQ(log.text().find("chart transfer"), std::string::npos) << log.text();
    // Tries both ways in, the transfer's byte entry and the chart's own write, because each could
    // still hold on to the old target.
    hmi_uart_chart_dtu_byte(5);
    wid_chart_dtu_write((const u8 *)"\x05", 1);
    EXPECT_EQ(trace(0), std::vector<lv_coord_t>(100, N)) << "the target is forgotten";
}

TEST_F(ChartDtu, AStartWithoutMemoryEndsAndLeavesNothing)
{
    const int base_timers = timers();
    log_lines::capture log;
    {
        // The object lives only in this block, so the failure is aimed at the start alone.
        fakes::alloc_failure no_buffer(1);
        caddt(0, 300);
    }
    ASSERT_TRUE(ended());
    EXPECT_EQ(uart_capture::text(), "-caddt:start;\r\n-caddt:end;\r\n");
    EXPECT_EQ(hmi_uart_get_mode(), HMI_UART_MODE_CMD);
    EXPECT_EQ(timers(), base_timers);
    EXPECT_NE(log.text().find("chart transfer"), std::string::npos);
    wid_chart_dtu_write((const u8 *)"\x05", 1);
    EXPECT_EQ(trace(0), std::vector<lv_coord_t>(100, N));
}

TEST_F(ChartDtu, TearDownAndANewStartLeaveNoTimerBehind)
{
    const int base_timers = timers();
    caddt(0, 300);
    bytes(ramp(10));
    hmi_uart_chart_dtu_free();
    // The second call finds nothing to release and must change nothing.
    hmi_uart_chart_dtu_free();
    EXPECT_EQ(timers(), base_timers);
    // A start over an unfinished transfer replaces it: one timer, one end notice.
    hmi_uart_mode_reset();
    // Left unfinished on purpose, so that the caddt below has a running transfer to replace.
    ASSERT_EQ(hmi_uart_chart_dtu_start(300), 0);
    caddt(0, 5);
    EXPECT_EQ(timers(), base_timers + 1);
    bytes(ramp(5, 40));
    ASSERT_TRUE(ended());
    uart_capture::clear();
    // Twice the idle time is enough for a timer left over from the replaced transfer to fire and
    // send its notice.
    idle(HMI_UART_CHART_IDLE_MS * 2);
    EXPECT_EQ(uart_capture::text(), "") << "no late end notice";
    EXPECT_EQ(newest(0, 5), as_points(ramp(5, 40)));
}

TEST_F(ChartDtu, ADeletedOrReleasedTargetGetsNothing)
{
    caddt(0, 5);
    // The chart goes after the start and before the hand-over, so the transfer must notice the
    // deletion by itself and still count to its end.
    lv_obj_del(chart);
    chart = nullptr;
    bytes(ramp(5));
    ASSERT_TRUE(ended());
    // A chart whose record is gone (its page released) has no series to write.
    pkgw::chart_rec r;
    // The temporary record lasts until the end of this statement, long enough for the copy. It
    // keeps the builder's defaults, which must provide channel 0 with 100 points for the final
    // check.
    std::memcpy(&rec, pkgw::chart_record(r).attr.data(), sizeof(rec));
    chart = wid_chart_create(scr, &rec);
    ASSERT_NE(chart, nullptr);
    uart_capture::clear();
    caddt(0, 5);
    // Detached only after the start, so the target was valid when the transfer began and has lost
    // its record at the hand-over.
    lv_obj_set_user_data(chart, nullptr);
    bytes(ramp(5));
    ASSERT_TRUE(ended());
    // trace() needs the record to find the series, so it is attached again before reading.
    lv_obj_set_user_data(chart, &rec);
    EXPECT_EQ(trace(0), std::vector<lv_coord_t>(100, N));
}

} // namespace
