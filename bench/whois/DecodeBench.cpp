#include "ReplyText.h"

#include "text/JisDecode.h"

#include <benchmark/benchmark.h>

#include <iconv.h>

namespace brenmar {
namespace {

constexpr std::size_t ReplyBytes = 10 * 1024 * 1024;
constexpr std::size_t LineLength = 52;

const Text& Reply() {
    static const Text reply = bench::MakeJapaneseReply(ReplyBytes, LineLength);
    return reply;
}

void BM_DecodeJisText(benchmark::State& state) {
    const Text& reply = Reply();
    for (auto _ : state) {
        Text decoded = DecodeJisText(reply);
        benchmark::DoNotOptimize(decoded.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(reply.size()));
}
BENCHMARK(BM_DecodeJisText)->Unit(benchmark::kMillisecond);

// glibc's converter on the same bytes, as the yardstick.
void BM_IconvIso2022JpToCp932(benchmark::State& state) {
    Text input = Reply();
    Text output(input.size() + 16, '\0');
    iconv_t cd = iconv_open("CP932", "ISO-2022-JP");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        state.SkipWithError("iconv has no ISO-2022-JP to CP932 conversion");
        return;
    }
    for (auto _ : state) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* in = input.data();
        std::size_t inLeft = input.size();
        char* out = output.data();
        std::size_t outLeft = output.size();
        if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) {
            state.SkipWithError("iconv refused the reply");
            break;
        }
        benchmark::DoNotOptimize(out);
    }
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(input.size()));
}
BENCHMARK(BM_IconvIso2022JpToCp932)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace brenmar
