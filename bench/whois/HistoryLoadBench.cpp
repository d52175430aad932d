// Start-up's read of a history file that repeats itself: 999 distinct queries, then the same
// lines again and again up to 10 MB and 50 MB, as a file of an earlier version could grow. The
// target is 0.2 s for 50 MB; the figure is the time of SavedQueryHistory's whole read.
#include "whois/SavedQueryHistory.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace brenmar {
namespace {

std::string RepeatingFile(std::size_t bytes) {
    const std::string path = "/tmp/brenmar-history-bench-" + std::to_string(::getpid()) + "-" +
                             std::to_string(bytes) + ".LST";
    std::string block;
    for (int i = 0; i < 999; ++i) {
        block += "query" + std::to_string(i) + ".example.jp\r\n";
    }
    std::ofstream file(path, std::ios::binary);
    for (std::size_t written = 0; written < bytes; written += block.size()) {
        file << block;
    }
    return path;
}

void BM_LoadRepeatingHistory(benchmark::State& state) {
    const std::string path = RepeatingFile(static_cast<std::size_t>(state.range(0)) << 20);
    for (auto _ : state) {
        const SavedQueryHistory history(path);
        benchmark::DoNotOptimize(history.entries().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0) << 20);
    std::remove(path.c_str());
}
BENCHMARK(BM_LoadRepeatingHistory)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace brenmar
