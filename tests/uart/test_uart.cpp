// The serial link on its own: line assembly, pauses, mode switches, queued and direct output, tear-down
// under traffic. A small command table of the test's own makes lines reply.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "components/utilities/mem/qel_mem.h"
#include "hmi/c_parser/c_parser.h"
#include "hmi/core/hmi_system_config.h"
#include "hmi/core/hmi_uart.h"
#include "hmi/port/hmi_os.h"
#include "support/thread_count.h"
#include "support/fakes.h"
#include "support/uart_capture.h"
#include "support/wait.h"

namespace {

// Drives the serial link through its byte input and checks what reaches the channel-1 callback,
// which uart_capture records call by call. Bytes become lines, c_parser runs them, and kApi
// resolves the names to handlers that reply through the queue or directly. Tests on Link leave the
// receive task running and depend on real time. Tests on LinkSteps stop that task and make the
// receive steps themselves, so a pause needs no sleeping.
constexpr u32 kBaudDefault = 7; // 115200

// say("text"): queue the text; war(n): raise warning n; caddt(n) / update(n): ask for the mode;
// ack(): reply directly.
constexpr const char *kCommands[] = {"say", "war", "caddt", "update", "ack"};

// The position in kCommands is the row that test_invoke switches on, so both must keep the same
// order. A name that is not found ends in the parser's "err:1;" reply.
i32 test_lookup(const char *name, c_parser_val_t *, u8, u8 *row)
{
    for (u8 i = 0; i < std::size(kCommands); i++) {
        if (strcmp(name, kCommands[i]) == 0) {
            *row = i;
            return 0;
        }
    }
    return -1;
}

i32 test_invoke(c_parser_val_t *args, u8 row)
{
    switch (row) {
        case 0:
            // A line cut by a restart can reach here with a number instead of the text.
            if (args[0].type == C_PARSER_TYPE_STR && args[0].str != nullptr) {
                hmi_uart_send(args[0].str, (u32)strlen(args[0].str));
            }
            break;
        case 1:
            c_parser_war(args[0].val);
            break;
        case 2:
            hmi_uart_chart_set((u32)args[0].val);
            break;
        case 3:
            // Replies before asking for the mode, because the link stops answering once it is in
            // update mode. The 13 bytes include CR LF but not the terminator.
            hmi_uart_send_direct("-update:ok;\r\n", 13);
            hmi_uart_update_set((u32)args[0].val);
            break;
        default:
            hmi_uart_send_direct("-ack;\r\n", 7);
            break;
    }
    return 0;
}

constexpr c_parser_api_t kApi = {test_lookup, test_invoke};

// Only hands the bytes over: the receive task runs the lines later, so a test has to wait for
// output before it checks anything.
void feed(const std::string &bytes)
{
    for (char c : bytes) {
        hmi_uart_recv((u8)c);
    }
}

class Link : public testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        fakes::use_pc_bindings();
    }
    // The parser, the command table and the callback are ready before the link starts, since its
    // tasks may use them from then on.
    void SetUp() override
    {
        ASSERT_EQ(c_parser_init(), 0);
        c_parser_api_register(&kApi);
        uart_capture::clear();
        uart_capture::set_delay_us(0);
        hmi_uart_set_send_cb(uart_capture::ch1);
        ASSERT_EQ(hmi_uart_init(), 0);
    }
    // The link goes down before the parser that its lines run in. Some tests end with the link
    // already down, so hmi_uart_deinit must also bear a second call.
    void TearDown() override
    {
        hmi_uart_deinit();
        c_parser_deinit();
        hmi_system_config_get()->baud.store(kBaudDefault);
    }
};

// The receive task stopped: the test drives the receive steps itself.
class LinkSteps : public Link {
  protected:
    void SetUp() override
    {
        Link::SetUp();
        // hmi_uart_init started the task; it has to stop so that the test is the only caller of
        // hmi_uart_rx_step.
        hmi_uart_rx_task_stop();
    }
    // Lines run inside this call, on the test's thread. Queued replies still leave later, so their
    // output has to be awaited.
    static void step(const std::string &bytes)
    {
        for (char c : bytes) {
            const u8 b = (u8)c;
            hmi_uart_rx_step(&b);
        }
    }
    // A null byte pointer stands for a receive wait that ran out with nothing received.
    static void quiet()
    {
        hmi_uart_rx_step(nullptr);
    }
};

TEST_F(Link, LineByteByByteRunsAndReplies)
{
    feed("say(\"ab\");\r\n");
    feed("x=1;\r\n");
    feed("war(130);\r\n");
    ASSERT_TRUE(uart_capture::wait_end("war:130;\r\n"));
    // "ab" is sent without a line end, so the "err:1;" for the unknown name x follows it directly
    // and the two read as "aberr:1;".
    EXPECT_EQ(uart_capture::text(), "aberr:1;\r\nwar:130;\r\n");
    for (const std::string &call : uart_capture::calls()) {
        EXPECT_EQ(call.size(), 1u);
    }
}

TEST_F(Link, PauseWithinTheLineTimeKeepsTheLine)
{
    feed("say(\"a");
    // 50 ms stays below the line timeout; the 150 ms of the next test exceeds it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    feed("b\");\r\n");
    ASSERT_TRUE(uart_capture::wait_end("ab"));
}

TEST_F(Link, LongerPauseLosesThePartialLine)
{
    feed("say(\"a");
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    feed("b\");\r\nsay(\"end\");\r\n");
    ASSERT_TRUE(uart_capture::wait_end("end"));
    // The second half alone is the line `b");`, an unknown name.
    EXPECT_EQ(uart_capture::text(), "err:1;\r\nend");
}

TEST_F(LinkSteps, QuietGapClearsThePartialLine)
{
    step("say(\"a\")");
    quiet();
    step(";\r\nsay(\"b\");\r\n");
    // The rest `;` CR LF is an empty statement.
    EXPECT_TRUE(uart_capture::wait_end("b"));
    EXPECT_EQ(uart_capture::text(), "b");
}

TEST_F(LinkSteps, CrLfAloneStaysAndStartsTheNextLine)
{
    step("\r\n");
    quiet();
    step("\r\n");
    step("say(\"a\");\r\n");
    ASSERT_TRUE(uart_capture::wait_end("a"));
    // Whatever is kept of the lone line ends must not disturb the command after them.
    EXPECT_EQ(uart_capture::text(), "a");
}

TEST_F(LinkSteps, OverlongLineIsDroppedByTheByteThatFindsItFull)
{
    // 1027 bytes: the 1027th clears the full buffer and is lost; "say" then starts the next line.
    step(std::string(HMI_UART_LINE_MAX + 1, 'a') + "say");
    step("(\"ok\");\r\n");
    ASSERT_TRUE(uart_capture::wait_end("ok"));
    EXPECT_EQ(uart_capture::text(), "ok");
}

TEST_F(LinkSteps, LongestLineRuns)
{
    // The command around the text takes 10 bytes, so the line is one byte short of
    // HMI_UART_LINE_MAX: 1015 letters make 1025 bytes against a limit of 1026.
    std::string text(HMI_UART_LINE_MAX - 11, 'z');
    step("say(\"" + text + "\");\r\n");
    ASSERT_TRUE(uart_capture::wait_end(text));
}

TEST(LinkByteTime, FollowsTheBaudRate)
{
    // At ten bits a byte, 1200 baud needs 8.3 ms, 2400 needs 4.2 and 4800 needs 2.1, cut to whole
    // milliseconds; faster rates stay at 1. The last entry is index 11, past the table, which
    // reads as 115200.
    constexpr u8 expected[] = {8, 4, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    hmi_system_config_t *cfg = hmi_system_config_get();
    for (u32 idx = 0; idx < std::size(expected); idx++) {
        cfg->baud.store(idx);
        EXPECT_EQ(hmi_uart_byte_time_ms(hmi_system_config_get_baud()), expected[idx]) << idx;
    }
    cfg->baud.store(kBaudDefault);
    // A rate of 0 must give the 1 ms minimum and not a division by zero.
    EXPECT_EQ(hmi_uart_byte_time_ms(0), 1);
}

TEST_F(LinkSteps, ChartModeWithoutBytesEndsAtOnce)
{
    step("caddt(0);\r\n");
    // While the mode change is pending, the wait is the byte time passed in, not the line timeout,
    // so that a short gap is enough to start the transfer.
    EXPECT_EQ(hmi_uart_rx_wait_ms(1), 1u);
    // Bytes within the byte time are still command lines.
    step("say(\"x\");\r\n");
    // The gap starts the transfer, and with 0 bytes announced it ends in the same step, which
    // gives both replies and command mode again.
    quiet();
    EXPECT_EQ(hmi_uart_get_mode(), HMI_UART_MODE_CMD);
    EXPECT_EQ(hmi_uart_rx_wait_ms(1), (u32)HMI_UART_LINE_TIMEOUT_MS);
    step("say(\"y\");\r\n");
    ASSERT_TRUE(uart_capture::wait_end("y"));
    EXPECT_EQ(uart_capture::text(), "x-caddt:start;\r\n-caddt:end;\r\ny");
}

TEST_F(Link, ChartModeAfterOneQuietMillisecond)
{
    feed("caddt(5);\r\n");
    // The data has to wait for this reply: bytes sent before the switch would still be read as a
    // command line.
    ASSERT_TRUE(uart_capture::wait_end("-caddt:start;\r\n"));
    feed("12345");
    ASSERT_TRUE(uart_capture::wait_end("-caddt:end;\r\n"));
    feed("say(\"after\");\r\n");
    ASSERT_TRUE(uart_capture::wait_end("after"));
    EXPECT_EQ(uart_capture::text(), "-caddt:start;\r\n-caddt:end;\r\nafter");
}

TEST_F(LinkSteps, LineDuringAChartTransferIsDataAndTheNextOneRuns)
{
    const std::string line = "say(\"z\");\r\n";
    // The line is 11 bytes long, so caddt(11) takes exactly this line as data and z is never
    // printed.
    step("caddt(" + std::to_string(line.size()) + ");\r\n");
    quiet();
    EXPECT_EQ(hmi_uart_get_mode(), HMI_UART_MODE_CHART);
    step(line);
    EXPECT_EQ(hmi_uart_get_mode(), HMI_UART_MODE_CMD) << "the announced count is reached";
    step("say(\"y\");\r\n");
    ASSERT_TRUE(uart_capture::wait_end("y"));
    EXPECT_EQ(uart_capture::text(), "-caddt:start;\r\n-caddt:end;\r\ny");
}

TEST_F(LinkSteps, UpdateRepliesWholeThenTheLinkIsDeaf)
{
    step("update(0);\r\n");
    // The command only asks for update mode; the quiet gap makes the switch.
    quiet();
    EXPECT_EQ(hmi_uart_get_mode(), HMI_UART_MODE_UPDATE);
    step("say(\"x\");\r\n");
    quiet();
    step("say(\"y\");\r\n");
    EXPECT_EQ(uart_capture::calls(), std::vector<std::string>{"-update:ok;\r\n"});
    // A new init listens again.
    ASSERT_EQ(hmi_uart_init(), 0);
    // feed() works here because the new init also started the receive task that SetUp had stopped.
    feed("say(\"z\");\r\n");
    EXPECT_TRUE(uart_capture::wait_end("z"));
}

TEST_F(Link, AckGoesWholeInOneCall)
{
    feed("ack();\r\nsay(\"q\");\r\n");
    ASSERT_TRUE(uart_capture::wait_end("q"));
    // The direct reply is one call of 7 bytes, unlike queued text, which takes one call per byte.
    EXPECT_EQ(uart_capture::calls(), (std::vector<std::string>{"-ack;\r\n", "q"}));
}

TEST_F(Link, PostHookRunsAfterEveryLineUnderTheLock)
{
    // Static, because a lambda without captures has to reach it and the hook stays registered
    // after this test.
    static std::atomic<int> seen{0};
    seen = 0;
    hmi_cmd_set_post_cb(
        [](i32 arg) {
            // The hook runs inside the line's hold of the global lock (recursive for its owner).
            EXPECT_EQ(hmi_os_thread_lock(), 0);
            hmi_os_thread_unlock();
            seen += arg;
        },
        7);
    // A null hook must change nothing. Two lines at 7 each give 14; had the argument been replaced
    // by 1, the sum would be 2.
    hmi_cmd_set_post_cb(nullptr, 1);
    feed("x=1;\r\nsay(\"k\");\r\n");
    ASSERT_TRUE(uart_capture::wait_end("k"));
    EXPECT_EQ(seen.load(), 14);
}

TEST_F(Link, QueuedOutputOneByteACallInOrderNeverOverlapping)
{
    std::string msg;
    for (int i = 0; i < 300; i++) {
        msg += (char)('a' + i % 26);
    }
    hmi_uart_send(msg.data(), (u32)msg.size());
    hmi_uart_send_direct("!", 1);
    hmi_uart_send("END", 3);
    ASSERT_TRUE(uart_capture::wait_end("END"));
    std::string text = uart_capture::text();
    // The direct byte may land anywhere among the queued ones, so it is cut out before the order
    // is compared.
    const size_t bang = text.find('!');
    ASSERT_NE(bang, std::string::npos);
    text.erase(bang, 1);
    EXPECT_EQ(text, msg + "END");
    EXPECT_EQ(uart_capture::overlaps(), 0);
    for (const std::string &call : uart_capture::calls()) {
        EXPECT_EQ(call.size(), 1u);
    }
}

TEST_F(Link, MessageLongerThanTheQueueArrivesWholeThroughASlowHost)
{
    // A slow callback lets the queue fill, so hmi_uart_send has to wait for room several times
    // within one message.
    uart_capture::set_delay_us(20);
    std::string msg(3 * HMI_UART_QUEUE_LEN + 5, 'm');
    // The end needs a byte of its own: a suffix of "m" would match after the first byte.
    msg.back() = 'E';
    hmi_uart_send(msg.data(), (u32)msg.size());
    ASSERT_TRUE(uart_capture::wait_end("E"));
    EXPECT_EQ(uart_capture::text(), msg);
}

TEST_F(Link, MessagesOfFourThreadsStayWhole)
{
    constexpr int kThreads = 4;
    constexpr int kMessages = 100;
    constexpr size_t kLen = 37;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([t] {
            const std::string msg(kLen, (char)('A' + t));
            for (int i = 0; i < kMessages; i++) {
                hmi_uart_send(msg.data(), (u32)msg.size());
            }
        });
    }
    for (std::thread &th : threads) {
        th.join();
    }
    hmi_uart_send("#", 1);
    ASSERT_TRUE(uart_capture::wait_end("#"));
    std::string text = uart_capture::text();
    text.pop_back();
    // 4 threads with 100 messages of 37 bytes make 14800. Each thread uses one letter, so a
    // 37-byte slice with two letters shows a message that was split.
    ASSERT_EQ(text.size(), kThreads * kMessages * kLen);
    for (size_t at = 0; at < text.size(); at += kLen) {
        EXPECT_EQ(text.substr(at, kLen), std::string(kLen, text[at])) << at;
    }
}

TEST_F(Link, SenderWaitingForRoomGivesUpAtTearDown)
{
    // A host that does not take bytes: the queue fills and the sender waits.
    static std::atomic<bool> gate{false};
    gate = false;
    hmi_uart_set_send_cb([](const char *, i32) {
        while (!gate.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // Twice the queue's length cannot fit while the host takes nothing, so the sender is sure to
    // block.
    std::string msg(2 * HMI_UART_QUEUE_LEN, 'w');
    std::thread sender([&] { hmi_uart_send(msg.data(), (u32)msg.size()); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Runs on its own thread because the tear-down may have to wait for the callback, which
    // returns only after the gate opens.
    std::thread down([] { hmi_uart_deinit(); });
    // Joined while the gate is still shut: the sender can only have returned because of the
    // tear-down, not because room appeared.
    sender.join();
    gate = true;
    down.join();
    hmi_uart_set_send_cb(uart_capture::ch1);
}

TEST_F(Link, BytesWhileDownAreDropped)
{
    // Neither the line nor the message given while the link is down may turn up after the next
    // init.
    hmi_uart_deinit();
    feed("say(\"lost\");\r\n");
    hmi_uart_send("lost", 4);
    ASSERT_EQ(hmi_uart_init(), 0);
    feed("say(\"kept\");\r\n");
    ASSERT_TRUE(uart_capture::wait_end("kept"));
    EXPECT_EQ(uart_capture::text(), "kept");
}

TEST_F(Link, InitFailsCleanlyWithoutAMutex)
{
    hmi_uart_deinit();
    const u32 mem = qel_mem_get_remain_size();
    {
        fakes::mutex_failure no_mutex;
        EXPECT_EQ(hmi_uart_init(), -1);
    }
    EXPECT_EQ(qel_mem_get_remain_size(), mem);
    // Input after a failed init must do no harm, and the init that follows has to succeed.
    feed("say(\"x\");\r\n");
    ASSERT_EQ(hmi_uart_init(), 0);
}

TEST_F(Link, InitFailsCleanlyAtEachAllocation)
{
    hmi_uart_deinit();
    const u32 mem = qel_mem_get_remain_size();
    // Fails the first allocation, then the second, and so on. Once nth exceeds the number the init
    // makes, it succeeds and the loop ends: with three allocations that is nth = 4.
    for (int nth = 1; nth <= 8; nth++) {
        fakes::alloc_failure fail(nth);
        const i32 r = hmi_uart_init();
        if (r == 0) {
            hmi_uart_deinit();
            break;
        }
        EXPECT_EQ(r, -1);
        EXPECT_EQ(qel_mem_get_remain_size(), mem) << nth;
    }
    EXPECT_EQ(qel_mem_get_remain_size(), mem);
}

// Tear-downs and inits (under the global lock, as the runtime does them) while bytes and messages keep
// coming from other threads: nothing crashes, and pool and threads are as before.
TEST_F(Link, InitDeinitCyclesUnderTraffic)
{
    hmi_uart_deinit();
    const u32 mem = qel_mem_get_remain_size();
    // Counted with the link down; this is the number that must be reached again at the end.
    const size_t threads = settled_thread_count();
    ASSERT_EQ(hmi_uart_init(), 0);
    std::atomic<bool> stop{false};
    std::thread feeder([&] {
        while (!stop.load()) {
            feed("say(\"f\");\r\nwar(131);\r\n");
        }
    });
    std::thread sender([&] {
        while (!stop.load()) {
            hmi_uart_send("s", 1);
        }
    });
    for (int i = 0; i < 200; i++) {
        // Lines run under this same lock, so the receive task may be waiting for it while the link
        // is torn down here; the tear-down must still finish.
        ASSERT_EQ(hmi_os_thread_lock(), 0);
        hmi_uart_deinit();
        const i32 r = hmi_uart_init();
        hmi_os_thread_unlock();
        ASSERT_EQ(r, 0);
        // At rounds 0, 50, 100 and 150 a reply has to arrive, which shows that the restarted link
        // still runs lines. Clearing keeps the record short.
        if (i % 50 == 0) {
            ASSERT_TRUE(uart_capture::wait_for("f"));
            uart_capture::clear();
        }
    }
    // The traffic ends before the last tear-down, so neither thread counts in the final
    // comparison.
    stop = true;
    feeder.join();
    sender.join();
    hmi_uart_deinit();
    EXPECT_EQ(qel_mem_get_remain_size(), mem);
    EXPECT_EQ(thread_count_awaiting(threads), threads);
}

} // namespace
