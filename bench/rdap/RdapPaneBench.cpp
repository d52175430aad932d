// A 1 MB RDAP answer of many entities turned into lines as the window turns an answer that has
// arrived (`DescribeAnswer`) and appended to the output pane through `appendLines`, as the window
// does; prints the best of ten runs in wall time and in CPU time (which other load on the machine
// changes less), against the target of 50 ms. Run with QT_QPA_PLATFORM=offscreen where there is no
// display.

#include "BigAnswer.h"

#include "../pane/PaneBenchSupport.h"
#include "Unit1/pane/OutputPane.h"
#include "rdap/AnswerOutcome.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::string json = brenmar::bench::BigAnswer(1'000'000);
    double bestWall = 1e9;
    double bestCpu = 1e9;
    double bestRender = 1e9;
    std::size_t lines = 0;
    for (int run = 0; run < 10; ++run) {
        brenmar::OutputPane pane;
        pane.resize(800, 600);
        pane.show();
        QApplication::processEvents();
        const double cpuStart = brenmar::bench::CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        {
            const brenmar::AnswerOutcome answer = brenmar::DescribeAnswer(200, json, {}, {});
            bestRender = std::min(bestRender, (brenmar::bench::CpuSeconds() - cpuStart) * 1000);
            pane.appendLines(answer.lines);
            lines = answer.lines.size();
        }
        QApplication::processEvents();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        bestWall = std::min(bestWall, ms);
        bestCpu = std::min(bestCpu, (brenmar::bench::CpuSeconds() - cpuStart) * 1000);
    }
    std::printf("1 MB answer (%zu bytes, %zu lines) rendered: %.1f ms CPU\n", json.size(), lines,
                bestRender);
    std::printf("rendered and in the pane: %.1f ms wall, %.1f ms CPU (target 50 ms)\n", bestWall,
                bestCpu);
    return 0;
}
