// Feeds a reply of about 20 MB (or as many bytes as the first argument says) and 300 000 lines to
// the output pane in 64 KiB reads, as the query exchange does, and prints the time taken and the
// peak memory of the process. Run with QT_QPA_PLATFORM=offscreen where there is no display.

#include "Unit1/pane/OutputPane.h"
#include "bench/pane/PaneBenchSupport.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using brenmar::Text;
using brenmar::bench::CpuSeconds;
using brenmar::bench::PeakRssMiB;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    brenmar::OutputPane pane;
    pane.resize(553, 256);
    pane.show();
    pane.setText("BrenmarWhois\r\n");
    // As in the main window, the caret waits at the end, so the view follows the reply.
    pane.select({1, 0}, {1, 0});
    QApplication::processEvents();

    const std::size_t size = argc > 1 ? std::stoul(argv[1]) : 20 * 1000 * 1000;
    const std::string reply = brenmar::bench::MakeReply(size);
    std::size_t lineCount = 0;
    Text expected = "BrenmarWhois\r\n";
    for (std::size_t start = 0, lf; (lf = reply.find('\n', start)) != std::string::npos;
         start = lf + 1) {
        expected.append(reply, start, lf - start).append("\r\n");
        ++lineCount;
    }
    const double baseline = PeakRssMiB();

    const auto start = Clock::now();
    const double startCpu = CpuSeconds();
    brenmar::bench::FeedInReads(pane, reply, [] { QApplication::processEvents(); });
    const double appendSeconds = SecondsSince(start);
    const double appendCpuSeconds = CpuSeconds() - startCpu;
    const double afterAppend = PeakRssMiB();

    const auto readStart = Clock::now();
    const Text text = pane.text();
    const double readSeconds = SecondsSince(readStart);

    std::printf("reply: %zu bytes, %zu lines, read in %zu-byte parts\n", reply.size(), lineCount,
                std::size_t{64 * 1024});
    std::printf("append: %.2f s (%.2f s CPU)\n", appendSeconds, appendCpuSeconds);
    std::printf("text() read back: %.2f s, %s\n", readSeconds,
                text == expected ? "byte-exact" : "DIFFERENT");
    const double replyMiB = static_cast<double>(reply.size()) / (1024.0 * 1024.0);
    std::printf("peak RSS: %.1f MiB before the reply, %.1f MiB after it (+%.1f MiB, %.1f x the "
                "reply)\n",
                baseline, afterAppend, afterAppend - baseline, (afterAppend - baseline) / replyMiB);
    return text == expected ? 0 : 1;
}
