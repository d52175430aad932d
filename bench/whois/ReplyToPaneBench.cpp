#include "ReplyText.h"

#include "panestore/PaneText.h"
#include "whois/WhoisExchange.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace brenmar {
namespace {

constexpr std::size_t ReplyBytes = 10 * 1024 * 1024;
constexpr std::size_t LineCount = 200000;

class PaneWindow : public ExchangeWindow {
  public:
    PaneText pane;
    Text queryText() const override { return {}; }
    Text serverText() const override { return {}; }
    void setStatusText(const std::string&) override {}
    void appendLines(const std::vector<Text>& lines) override {
        for (const auto& line : lines) {
            pane.appendLine(line);
        }
    }
    void querySent(const Text&) override {}
    void replyEnded(ReplyEnd) override {}
};

class PiecesSocket : public ClientSocketApi {
  public:
    std::vector<Text> pieces;
    std::size_t taken = 0;
    void setHost(const Text&) override {}
    void setPort(int) override {}
    void setActive(bool) override {}
    bool active() const override { return true; }
    bool attemptRunning() const override { return true; }
    void abort() override {}
    void sendText(const Text&) override {}
    Text remoteAddress() const override { return {}; }
    Text receiveText() override { return taken < pieces.size() ? pieces[taken++] : Text{}; }
};

// Hands each piece over as a socket's receive buffer would, without a copy.
class MovingPiecesSocket : public PiecesSocket {
  public:
    Text receiveText() override {
        return taken < pieces.size() ? std::move(pieces[taken++]) : Text{};
    }
};

// A 10 MB reply of about 200 000 lines through the receive buffer, the decoder and the pane's
// text model; range(0) is the size of one read event, 0 for the whole reply in one event.
// Each iteration frees all it built and glibc hands that memory back to the kernel, so the
// one-event case pays page faults for ~30 MB every time. To compare the work alone, keep the heap:
// GLIBC_TUNABLES=glibc.malloc.trim_threshold=4000000000:glibc.malloc.top_pad=268435456
void BM_ReplyToPane(benchmark::State& state) {
    static const Text reply = bench::MakeJapaneseReply(ReplyBytes, ReplyBytes / LineCount);
    const auto eventSize = static_cast<std::size_t>(state.range(0));
    std::vector<Text> pieces;
    for (std::size_t at = 0; at < reply.size(); at += eventSize == 0 ? reply.size() : eventSize) {
        pieces.push_back(reply.substr(at, eventSize == 0 ? reply.size() : eventSize));
    }
    MovingPiecesSocket socket;
    for (auto _ : state) {
        // The pieces are the socket's own buffers: filling them is not the exchange's work.
        state.PauseTiming();
        PaneWindow window;
        WhoisExchange exchange(window, socket);
        socket.pieces = pieces;
        socket.taken = 0;
        state.ResumeTiming();
        for (std::size_t event = 0; event < pieces.size(); ++event) {
            exchange.CSRead();
        }
        benchmark::DoNotOptimize(window.pane.text().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(reply.size()));
    state.counters["lines"] = static_cast<double>(std::count(reply.begin(), reply.end(), '\n'));
}
BENCHMARK(BM_ReplyToPane)->Arg(0)->Arg(64 * 1024)->Unit(benchmark::kMillisecond);

// One line of range(0) bytes arriving 16 bytes per read event: the time per byte must not grow
// with the length of the line that is still open.
void BM_LongLineInSmallEvents(benchmark::State& state) {
    const auto lineBytes = static_cast<std::size_t>(state.range(0));
    constexpr std::size_t EventBytes = 16;
    PiecesSocket socket;
    for (std::size_t at = 0; at < lineBytes; at += EventBytes) {
        socket.pieces.push_back(Text(EventBytes, 'x'));
    }
    socket.pieces.push_back("\n");
    for (auto _ : state) {
        PaneWindow window;
        WhoisExchange exchange(window, socket);
        socket.taken = 0;
        for (std::size_t event = 0; event < socket.pieces.size(); ++event) {
            exchange.CSRead();
        }
        benchmark::DoNotOptimize(window.pane.text().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(lineBytes));
    state.SetComplexityN(static_cast<benchmark::IterationCount>(lineBytes));
}
BENCHMARK(BM_LongLineInSmallEvents)
    ->RangeMultiplier(4)
    ->Range(256 * 1024, 4 * 1024 * 1024)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
} // namespace brenmar
