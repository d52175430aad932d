#include "BigAnswer.h"

#include "rdap/AnswerLines.h"
#include "rdap/BootstrapSet.h"
#include "rdap/RdapQuery.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

void RenderOneMegabyteAnswer(benchmark::State& state) {
    const std::string json = brenmar::bench::BigAnswer(1'000'000);
    std::size_t lines = 0;
    for (auto _ : state) {
        const brenmar::RenderedAnswer answer = brenmar::RenderRdapAnswer(json);
        lines = answer.lines.size();
        benchmark::DoNotOptimize(answer);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(json.size()));
}
BENCHMARK(RenderOneMegabyteAnswer)->Unit(benchmark::kMillisecond);

// Answers that once froze the window: one object of 100 000 keys, and 64 MiB of numbers.
void RenderAnswer(benchmark::State& state, const std::string& json) {
    std::size_t lines = 0;
    for (auto _ : state) {
        const brenmar::RenderedAnswer answer = brenmar::RenderRdapAnswer(json);
        lines = answer.lines.size();
        benchmark::DoNotOptimize(answer);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(json.size()));
}
BENCHMARK_CAPTURE(RenderAnswer, HundredThousandKeys, brenmar::bench::ManyKeysAnswer(100'000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderAnswer, NumbersOf64MiB, brenmar::bench::NumbersAnswer(64 << 20))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// 100 000 queries, a third each of domains, addresses and AS numbers, parsed beforehand;
// matched against the shipped snapshot.
void MatchHundredThousandQueries(benchmark::State& state) {
    const brenmar::BootstrapSet set =
        brenmar::BootstrapSet::Load("/nonexistent", BRENMAR_SOURCE_DIR "/resources/rdap");
    const std::vector<const char*> tlds = {"com", "net", "org", "jp", "xyz", "example", "app"};
    std::vector<brenmar::RdapQuery> queries;
    for (unsigned i = 0; queries.size() < 100'000; ++i) {
        const std::string n = std::to_string(i);
        queries.push_back(brenmar::ParseRdapQuery("name" + n + "." + tlds[i % tlds.size()], false));
        queries.push_back(brenmar::ParseRdapQuery(
            std::to_string((i * 7) % 224) + "." + std::to_string(i % 256) + ".0.1", false));
        queries.push_back(brenmar::ParseRdapQuery("AS" + std::to_string(i * 37 % 400000), false));
    }
    queries.resize(100'000);
    for (auto _ : state) {
        std::size_t found = 0;
        for (const brenmar::RdapQuery& query : queries) {
            found += set.find(query).has_value();
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(queries.size()));
}
BENCHMARK(MatchHundredThousandQueries)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
