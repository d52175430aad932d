// Many replies in the output pane, each marked with its header band, then what a user does at a
// reply's start: Backspace twice (a join, then one byte more, one undo step) and Ctrl+Z, and a
// key typed at the top. Prints the CPU time of each key with the marks following the edits.
// Run with QT_QPA_PLATFORM=offscreen where there is no display.

#include "Unit1/form/ReplyMarks.h"
#include "Unit1/pane/OutputPane.h"
#include "bench/pane/PaneBenchSupport.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using brenmar::OutputPane;

double CpuMs() {
    return brenmar::bench::CpuSeconds() * 1e3;
}

void Print(const char* what, std::vector<double> costs) {
    std::sort(costs.begin(), costs.end());
    std::printf("%s: median %.2f ms CPU, worst %.2f ms (target <= 16 ms)\n", what,
                costs[costs.size() / 2], costs.back());
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const int replies = argc > 1 ? std::stoi(argv[1]) : 10000;
    constexpr int LinesEach = 10;
    OutputPane pane;
    brenmar::ReplyMarks marks(pane);
    pane.resize(553, 256);
    pane.show();
    pane.setFocus();
    pane.setText("BrenmarWhois\r\n");
    for (int reply = 0; reply < replies; ++reply) {
        brenmar::ReplyHeader header;
        header.server = "whois.example.net";
        header.query = "example.jp";
        marks.markNextReply(header);
        std::vector<brenmar::Text> lines;
        for (int line = 0; line < LinesEach; ++line) {
            lines.push_back("reply " + std::to_string(reply) + " line " + std::to_string(line));
        }
        pane.appendLines(lines);
        marks.newestEnded(brenmar::ReplyEnd::Complete);
    }
    QApplication::processEvents();
    std::printf("pane: %d replies, %d lines\n", replies, pane.lineCount());

    std::vector<double> joins;
    std::vector<double> undos;
    for (int i = 0; i < 20; ++i) {
        // A reply in the middle: its first line.
        const int line = 1 + (replies / 2 + i) * LinesEach;
        pane.select({line, 0}, {line, 0});
        double before = CpuMs();
        QTest::keyClick(&pane, Qt::Key_Backspace);
        QTest::keyClick(&pane, Qt::Key_Backspace);
        QApplication::processEvents();
        joins.push_back((CpuMs() - before) / 2);
        before = CpuMs();
        QTest::keyClick(&pane, Qt::Key_Z, Qt::ControlModifier);
        QApplication::processEvents();
        undos.push_back(CpuMs() - before);
    }
    Print("Backspace at a reply's start", joins);
    Print("Ctrl+Z of the join", undos);

    std::vector<double> typed;
    pane.select({0, 0}, {0, 0});
    for (int i = 0; i < 40; ++i) {
        const double before = CpuMs();
        QTest::keyClick(&pane, static_cast<char>('a' + i % 26));
        QApplication::processEvents();
        typed.push_back(CpuMs() - before);
    }
    Print("key typed at the top", typed);
    return 0;
}
