// A reply with a 12 MB line of "xy" and, at its end, a line of 65 000 "x", in an 800 × 600 pane:
// the wall time of what shows a long line for the first time, painting included. Each is taken
// with no line laid out yet, so that the long line's shown part is laid out anew.
// Run with QT_QPA_PLATFORM=offscreen where there is no display.

#include "Unit1/pane/OutputPane.h"
#include "find/FindNeedle.h"
#include "find/PaneFind.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using brenmar::OutputPane;
using Clock = std::chrono::steady_clock;

void Figure(const char* what, OutputPane& pane, const std::function<void()>& before,
            const std::function<void()>& step) {
    std::vector<double> times;
    for (int run = 0; run < 7; ++run) {
        // Every line's layout dropped after `before`, then only what it shows laid out anew.
        before();
        QApplication::processEvents();
        pane.linksChanged();
        pane.repaint();
        QApplication::processEvents();
        const Clock::time_point start = Clock::now();
        step();
        pane.repaint();
        QApplication::processEvents();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    std::printf("%s: median %.1f ms, worst %.1f ms (target <= 16 ms)\n", what,
                times[times.size() / 2], times.back());
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    OutputPane pane;
    pane.resize(800, 600);
    pane.show();
    std::string reply = "head\r\n";
    for (int i = 0; i < 6'000'000; ++i) {
        reply += "xy";
    }
    reply += "\r\n";
    for (int i = 0; i < 200; ++i) {
        reply += "filler line\r\n";
    }
    reply += std::string(65000, 'x') + "\r\ntail\r\n";
    pane.setText(reply);
    QApplication::processEvents();

    const auto toEnd = [&] { QTest::keyClick(&pane, Qt::Key_End, Qt::ControlModifier); };
    const auto toStart = [&] { QTest::keyClick(&pane, Qt::Key_Home, Qt::ControlModifier); };
    Figure("Ctrl+End onto the line of 65 000 x", pane, toStart, toEnd);
    Figure("Ctrl+Home from there back to the 12 MB line", pane, toEnd, toStart);
    const brenmar::FindNeedle needle(u"xy", false);
    Figure("find typing xy: the first match, in the 12 MB line, from the pane's end", pane, toEnd,
           [&] {
               pane.setFindHighlight(needle);
               const auto match = brenmar::FindForward(pane.store(), needle, 0);
               pane.selectMatch(match->from, match->to);
           });
    Figure("PageDown through the 12 MB line's shown part", pane, toStart,
           [&] { QTest::keyClick(&pane, Qt::Key_PageDown); });
    return 0;
}
