// A 100 MB reply in the output pane, then what a user does with it: keys typed at its top, with
// and without a screen reader listening, and Ctrl+A Ctrl+C. Prints the CPU time of each key and
// how long the window is blocked by the copy, and the memory it takes; Clear and its undo, with
// and without a screen reader listening.
// Run with QT_QPA_PLATFORM=offscreen where there is no display.

#include "Unit1/pane/OutputPane.h"
#include "bench/pane/PaneBenchSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using brenmar::OutputPane;
using brenmar::bench::PeakRssMiB;
using Clock = std::chrono::steady_clock;

double CpuMs() {
    return brenmar::bench::CpuSeconds() * 1e3;
}

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The CPU time of each of `keys` keys typed at the top of the pane, painting included.
// Every fourth key is Enter, which adds a line.
std::vector<double> TypeAtTop(OutputPane& pane, int keys) {
    QTest::keyClick(&pane, Qt::Key_Home, Qt::ControlModifier);
    QApplication::processEvents();
    std::vector<double> costs;
    for (int i = 0; i < keys; ++i) {
        const double before = CpuMs();
        if (i % 4 == 3) {
            QTest::keyClick(&pane, Qt::Key_Return);
        } else {
            QTest::keyClick(&pane, static_cast<char>('a' + i % 26));
        }
        QApplication::processEvents();
        costs.push_back(CpuMs() - before);
    }
    std::sort(costs.begin(), costs.end());
    return costs;
}

void PrintKeys(const char* what, const std::vector<double>& costs) {
    std::printf("key typed at the top, %s: median %.2f ms CPU, worst %.2f ms (target <= 16 ms)\n",
                what, costs[costs.size() / 2], costs.back());
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::size_t size = argc > 1 ? std::stoul(argv[1]) : 100 * 1000 * 1000;
    OutputPane pane;
    pane.resize(553, 256);
    pane.show();
    pane.setFocus();
    brenmar::bench::FeedInReads(pane, brenmar::bench::MakeReply(size), [] {});
    QApplication::processEvents();
    std::printf("pane: %zu bytes, %d lines\n", pane.bytes().size(), pane.lineCount());

    PrintKeys("no screen reader", TypeAtTop(pane, 40));
    // Only a platform with an accessibility bridge (xcb, with
    // QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1) can listen.
    QAccessible::setActive(true);
    if (QAccessible::isActive()) {
        PrintKeys("a screen reader listening", TypeAtTop(pane, 40));
    } else {
        std::printf("no accessibility bridge on this platform: run under xcb for that figure\n");
    }
    QAccessible::setActive(false);

    // Clear and its undo keep the pages rather than a copy of them; then, for comparison, the
    // same as a deletion of everything, whose undo step holds a copy. Peak RSS only rises, so
    // the cheap way goes first.
    const auto clearAndUndo = [&](const char* what, const auto& clear) {
        const double rss = PeakRssMiB();
        const auto start = Clock::now();
        clear();
        QApplication::processEvents();
        const double cleared = MsSince(start);
        const auto undoStart = Clock::now();
        pane.run(brenmar::EditCommand::Undo);
        QApplication::processEvents();
        std::printf("%s: %.0f ms, its undo %.0f ms, peak RSS +%.0f MiB, %zu bytes back\n", what,
                    cleared, MsSince(undoStart), PeakRssMiB() - rss, pane.bytes().size());
    };
    clearAndUndo("Clear", [&] { pane.clearUndoably(); });
    clearAndUndo("select all, delete", [&] {
        pane.run(brenmar::EditCommand::SelectAll);
        pane.run(brenmar::EditCommand::Delete);
    });

    const double before = PeakRssMiB();
    const auto start = Clock::now();
    QTest::keyClick(&pane, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&pane, Qt::Key_C, Qt::ControlModifier);
    QApplication::processEvents();
    const double blocked = MsSince(start);
    const double held = PeakRssMiB();
    // Another program asks for UTF-8 at once, before the text can be ready.
    const auto askStart = Clock::now();
    const qsizetype utf8Bytes =
        QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain")).size();
    const double asked = MsSince(askStart);
    const auto readStart = Clock::now();
    const qsizetype characters = QGuiApplication::clipboard()->text().size();
    const double read = MsSince(readStart);
    std::printf("Ctrl+A Ctrl+C: window blocked %.0f ms (target <= 100 ms), peak RSS +%.0f MiB "
                "while offered; the %lld characters read from the clipboard in %.0f ms, peak "
                "RSS +%.0f MiB\n",
                blocked, held - before, static_cast<long long>(characters), read,
                PeakRssMiB() - before);
    std::printf("UTF-8 asked for right after Ctrl+C: %lld bytes after %.0f ms (target <= 100 ms)\n",
                static_cast<long long>(utf8Bytes), asked);

    // Last, as telling a reader of the whole text may take memory the figures above would show.
    QAccessible::setActive(true);
    if (QAccessible::isActive()) {
        clearAndUndo("Clear, a screen reader listening", [&] { pane.clearUndoably(); });
    }
    return 0;
}
