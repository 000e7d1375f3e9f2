// Command-line runs per second for typical lines, against the fake finders and command table.
#include <benchmark/benchmark.h>

#include <string>

#include "c_parser/fakes.h"

namespace {

// Copies the line into a writable buffer ended by CR LF and runs it once before timing, so that a
// line returning non-zero ends the benchmark with an error instead of giving a rate.
void run_line(benchmark::State &state, const char *line)
{
    fake::reset();
    fake::set_text("t1.txt.str", "ok");
    std::string text = std::string(line) + "\r\n";
    if (c_parser_run_cmd(text.data()) != 0) {
        state.SkipWithError("the line fails");
        return;
    }
    for (auto _ : state) {
        // Emptied on each pass so that entries cannot pile up over the iterations; the clearing
        // itself falls inside the timed loop.
        fake::S().calls.clear();
        fake::S().sets.clear();
        fake::S().run_ends.clear();
        benchmark::DoNotOptimize(c_parser_run_cmd(text.data()));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Assign(benchmark::State &state)
{
    run_line(state, "n0.val=n0.val+1;");
}

void BM_Prints(benchmark::State &state)
{
    run_line(state, "prints(\"n0=%d txt=%s\",n0.val,t1.txt.str);");
}

void BM_IfStringCompare(benchmark::State &state)
{
    run_line(state, "if(t1.txt.str==\"ok\"){n0.val=1;}else{n0.val=2;}");
}

void BM_ShortFor(benchmark::State &state)
{
    // One item is the whole line, the declaration and ten loop passes together, so the rate is not
    // per pass.
    run_line(state, "int i;for(i=0;i<10;i++){n0.val+=i;}");
}

void BM_Check(benchmark::State &state)
{
    fake::reset();
    const char *text = "int i;for(i=0;i<10;i++){if(t1.txt.str==\"ok\"){n0.val+=i;}else{prints(\"%d\",i);}}";
    for (auto _ : state)
        benchmark::DoNotOptimize(c_parser_check(text, 0, 0));
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_Assign);
BENCHMARK(BM_Prints);
BENCHMARK(BM_IfStringCompare);
BENCHMARK(BM_ShortFor);
BENCHMARK(BM_Check);
