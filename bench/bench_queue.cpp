// Queue send/receive between two threads of the PC binding.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "hmi/port/hmi_os.h"
#include "hmi/port/pc/pc_drv_mem.h"
#include "hmi/port/pc/pc_drv_os.h"

namespace {

struct Msg {
    u32 a;
    u32 b;
    u32 c;
};

// One producer thread sends, the benchmark thread receives with a wait; items per second.
void BM_QueueTwoThreads(benchmark::State &state)
{
    pc_drv_os_init();
    pc_drv_mem_init();
    const u32 depth = (u32)state.range(0);
    hmi_os_queue_t q = hmi_os_queue_create(depth, sizeof(Msg));
    std::atomic<bool> stop{false};
    std::thread producer([&] {
        Msg m{1, 2, 3};
        while (!stop.load(std::memory_order_relaxed)) {
            if (hmi_os_queue_send(q, &m, 0) != 0) {
                std::this_thread::yield();
            } else {
                m.a++;
            }
        }
    });
    Msg out{};
    for (auto _ : state) {
        while (hmi_os_queue_recv(q, &out, 100) != 0) {
        }
        benchmark::DoNotOptimize(out);
    }
    stop = true;
    producer.join();
    hmi_os_queue_delete(q);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QueueTwoThreads)->Arg(1)->Arg(10)->Arg(20)->UseRealTime();

// Send and receive on one thread: the cost of the queue itself without waiting.
void BM_QueueSameThread(benchmark::State &state)
{
    pc_drv_os_init();
    hmi_os_queue_t q = hmi_os_queue_create(16, sizeof(Msg));
    Msg m{1, 2, 3}, out{};
    for (auto _ : state) {
        hmi_os_queue_send(q, &m, 0);
        hmi_os_queue_recv(q, &out, 0);
        benchmark::DoNotOptimize(out);
    }
    hmi_os_queue_delete(q);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QueueSameThread);

} // namespace
