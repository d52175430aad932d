// A 1 MB RDAP answer of many entities rendered and appended to the output pane, as the window
// does when the answer has arrived; prints the milliseconds of the best of ten runs and the
// pane's target of 50 ms. Run with QT_QPA_PLATFORM=offscreen where there is no display.

#include "BigAnswer.h"

#include "Unit1/OutputPane.h"
#include "rdap/AnswerLines.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::string json = brenmar::bench::BigAnswer(1'000'000);
    double best = 1e9;
    std::size_t lines = 0;
    for (int run = 0; run < 10; ++run) {
        brenmar::OutputPane pane;
        pane.resize(800, 600);
        pane.show();
        QApplication::processEvents();
        const auto start = std::chrono::steady_clock::now();
        const brenmar::RenderedAnswer answer = brenmar::RenderRdapAnswer(json);
        pane.appendLines(std::vector<brenmar::Text>(answer.lines.begin(), answer.lines.end()));
        QApplication::processEvents();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        best = std::min(best, ms);
        lines = answer.lines.size();
    }
    std::printf("1 MB answer (%zu bytes, %zu lines) rendered and in the pane: %.1f ms "
                "(target 50 ms)\n",
                json.size(), lines, best);
    return 0;
}
