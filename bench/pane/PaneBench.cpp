// Feeds a reply of about 20 MB and 300 000 lines to the output pane in 64 KiB reads, as the
// query exchange does, and prints the time taken and the peak memory of the process.
// Run with QT_QPA_PLATFORM=offscreen where there is no display.

#include "Unit1/OutputPane.h"
#include "bench/pane/MadeReply.h"

#include <QApplication>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using brenmar::Text;
using Clock = std::chrono::steady_clock;

double PeakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// CPU time of the process, which other load on the machine changes less than wall time.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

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
    QApplication::processEvents();

    const std::string reply = brenmar::bench::MakeReply(20 * 1000 * 1000);
    std::size_t lineCount = 0;
    Text expected = "BrenmarWhois\r\n";
    for (std::size_t start = 0, lf; (lf = reply.find('\n', start)) != std::string::npos;
         start = lf + 1) {
        expected.append(reply, start, lf - start).append("\r\n");
        ++lineCount;
    }
    const double baseline = PeakRssMiB();

    constexpr std::size_t ReadSize = 64 * 1024;
    const auto start = Clock::now();
    const double startCpu = CpuSeconds();
    std::string pending;
    for (std::size_t at = 0; at < reply.size(); at += ReadSize) {
        pending.append(reply, at, ReadSize);
        std::vector<Text> lines;
        std::size_t begin = 0;
        for (std::size_t lf; (lf = pending.find('\n', begin)) != std::string::npos;
             begin = lf + 1) {
            lines.emplace_back(pending, begin, lf - begin);
        }
        pending.erase(0, begin);
        pane.appendLines(lines);
        QApplication::processEvents();
    }
    const double appendSeconds = SecondsSince(start);
    const double appendCpuSeconds = CpuSeconds() - startCpu;
    const double afterAppend = PeakRssMiB();

    const auto readStart = Clock::now();
    const Text text = pane.text();
    const double readSeconds = SecondsSince(readStart);

    std::printf("reply: %zu bytes, %zu lines, read in %zu-byte parts\n", reply.size(), lineCount,
                ReadSize);
    std::printf("append: %.2f s (%.2f s CPU)\n", appendSeconds, appendCpuSeconds);
    std::printf("text() read back: %.2f s, %s\n", readSeconds,
                text == expected ? "byte-exact" : "DIFFERENT");
    const double replyMiB = static_cast<double>(reply.size()) / (1024.0 * 1024.0);
    std::printf("peak RSS: %.1f MiB before the reply, %.1f MiB after it (+%.1f MiB, %.1f x the "
                "reply)\n",
                baseline, afterAppend, afterAppend - baseline, (afterAppend - baseline) / replyMiB);
    return text == expected ? 0 : 1;
}
