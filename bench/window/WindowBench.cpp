// Prints figures for a 20 MB reply of about 300 000 lines from a whois server on loopback into
// the real main window (Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise): the time
// until the last line is on screen, the longest stall of the event loop meanwhile and the
// process's peak memory, beside Debian's `whois` command fetching the same reply to /dev/null,
// and whether they meet the targets: within 2 x the `whois` time, peak memory under twice the
// reply over the RSS before the query, no stall over 50 ms. Needs root (port 43). The two run
// in turn, five times, a fresh window each time; the time factor is the median of the five
// pairs' factors, so that a machine whose speed drifts changes both sides of a pair alike.
//
//   window_bench [reply-bytes] [empty]
//
// With `empty`, the reply is empty lines only (CR LF), which shows what the pane costs a line.
// Runs with 20 MB and 100 MB show whether the time per MiB stays the same.

#include "Unit1/form/ZirerForm.h"
#include "Unit1/pane/OutputPane.h"
#include "bench/window/BenchReply.h"
#include "bench/window/ReplyServerProcess.h"
#include "bench/window/StallMeter.h"
#include "bench/window/WhoisCommand.h"
#include "panestore/PaneText.h"
#include "platform/Application.h"
#include "platform/ExecutableFolder.h"
#include "text/JisDecode.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace brenmar;
using namespace brenmar::bench;

namespace {

constexpr const char* ServerAddress = "127.0.0.20";
constexpr const char* Query = "example.jp";
constexpr int Pairs = 5;
constexpr qint64 StallLimitMs = 50;
constexpr double TimeFactorTarget = 2;
constexpr double MemoryFactorTarget = 2;
constexpr int GiveUpMs = 300000;

// A field of /proc/self/status in KiB, or -1.
long StatusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string name;
    while (status >> name) {
        if (name == field + ":") {
            long kib = -1;
            status >> kib;
            return kib;
        }
        status.ignore(1 << 16, '\n');
    }
    return -1;
}

// Sets the peak resident size back to the current one, so that the peak counts the query only
// (with everything the process already holds).
void ResetPeakRss() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// User and system time of this process, which load from elsewhere on the machine changes less
// than wall time.
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double MiB(double kib) {
    return kib / 1024.0;
}

const char* Verdict(bool met) {
    return met ? "met" : "MISSED";
}

Text ExpectedPaneText(Text initial, TextView reply) {
    PaneText pane(std::move(initial));
    for (std::size_t start = 0, lf; (lf = reply.find('\n', start)) != TextView::npos;
         start = lf + 1) {
        pane.appendLine(DecodeJisText(reply.substr(start, lf - start)));
    }
    return pane.text();
}

// Calls `painted` after every paint of a widget.
class PaintWatch : public QObject {
  public:
    PaintWatch(QWidget* widget, std::function<void()> painted)
        : widget_(widget), painted_(std::move(painted)) {
        widget_->installEventFilter(this);
    }
    ~PaintWatch() override { widget_->removeEventFilter(this); }
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && event->type() == QEvent::Paint) {
            // The filter runs before the paint; the paint itself is counted by waiting for it.
            QTimer::singleShot(0, this, painted_);
        }
        return false;
    }

  private:
    QWidget* widget_;
    std::function<void()> painted_;
};

struct WindowRun {
    bool finished = false;
    double lastLineSeconds = 0;
    double shownSeconds = 0;
    double disconnectSeconds = 0;
    double cpuSeconds = 0;
    double longestStallMs = 0;
    double longestCpuStallMs = 0;
    int stallsOverLimit = 0;
    long baselineRssKiB = 0;
    long peakRssKiB = 0;
    bool byteExact = false;
};

Text MakeReply(std::size_t replyBytes, bool emptyLines) {
    return emptyLines ? MakeEmptyLinesReply(replyBytes) : MakeRegistryReply(replyBytes);
}

WindowRun RunWindow(std::size_t replyBytes, bool emptyLines, std::size_t lineCount) {
    WindowRun run;
    QTemporaryDir folder; // no server list, no logo
    OverrideExecutableFolderForTesting(folder.path().toStdString() + "/");
    TZirerForm window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::printf("the main window was not exposed\n");
    }
    window.ServerList->setEditText(QString::fromLatin1(ServerAddress));
    window.InputData->setText(QString::fromLatin1(Query));
    window.InputData->setFocus();
    QTest::qWait(200);

    const Text initialText = window.Info->text();
    const int targetBlocks = window.Info->lineCount() + static_cast<int>(lineCount);
    QEventLoop loop;
    QElapsedTimer clock;
    double cpuAtStart = 0;
    StallMeter stalls(StallLimitMs);
    QObject::connect(window.Info, &OutputPane::lineCountChanged, [&](int blocks) {
        if (blocks >= targetBlocks && run.lastLineSeconds == 0) {
            run.lastLineSeconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
            run.cpuSeconds = ProcessCpuSeconds() - cpuAtStart;
        }
    });
    // The first paint of the pane after the last line came is when the user sees it.
    PaintWatch paints(window.Info->viewport(), [&] {
        if (run.lastLineSeconds > 0 && run.shownSeconds == 0) {
            run.shownSeconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        }
    });
    QObject::connect(window.Sb, &QStatusBar::messageChanged, [&](const QString& status) {
        if (status == QStringLiteral("Disconneted")) {
            run.disconnectSeconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
            // Half a second more, so that a stall the last lines leave behind (layout,
            // painting) is counted too.
            QTimer::singleShot(500, &loop, &QEventLoop::quit);
        }
    });
    QTimer::singleShot(GiveUpMs, &loop, &QEventLoop::quit);

    run.baselineRssKiB = StatusKiB("VmRSS");
    ResetPeakRss();
    cpuAtStart = ProcessCpuSeconds();
    stalls.start();
    clock.start();
    QTest::keyClick(window.InputData, Qt::Key_Return);
    loop.exec();
    stalls.stop();
    run.peakRssKiB = StatusKiB("VmHWM");
    run.longestStallMs = stalls.longestGapMs();
    run.longestCpuStallMs = stalls.longestCpuGapMs();
    run.stallsOverLimit = stalls.gapsOverLimit();
    run.finished = run.shownSeconds > 0;

    run.byteExact =
        window.Info->text() == ExpectedPaneText(initialText, MakeReply(replyBytes, emptyLines));
    window.close();
    OverrideExecutableFolderForTesting("");
    return run;
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t replyBytes =
        argc > 1 ? static_cast<std::size_t>(std::strtoull(argv[1], nullptr, 10)) : 20000000;
    const bool emptyLines = argc > 2 && std::string(argv[2]) == "empty";
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    // The server process forks before any thread starts.
    const ReplyServerProcess server(ServerAddress,
                                    [=] { return MakeReply(replyBytes, emptyLines); });
    if (!server.listening()) {
        std::printf("cannot listen on %s port 43 (needs root)\n", ServerAddress);
        return 2;
    }
    const std::size_t actualBytes = server.replyBytes();
    const std::size_t lineCount = server.replyLines();
    const double replyMiB = static_cast<double>(actualBytes) / (1024.0 * 1024.0);
    std::printf("reply: %zu bytes (%.1f MiB), %zu lines, from %s:43\n", actualBytes, replyMiB,
                lineCount, ServerAddress);

    Application application(argc, argv);
    std::vector<std::pair<CommandRun, WindowRun>> pairs;
    std::vector<double> factors;
    for (int i = 0; i < Pairs; ++i) {
        const CommandRun whois = RunWhoisCommand(ServerAddress, Query);
        if (!whois.ran) {
            std::printf("/usr/bin/whois could not be run under /usr/bin/time\n");
            return 2;
        }
        const WindowRun window = RunWindow(replyBytes, emptyLines, lineCount);
        if (!window.finished) {
            std::printf("the last line did not reach the pane within %d s\n", GiveUpMs / 1000);
            return 1;
        }
        factors.push_back(window.shownSeconds / whois.seconds);
        std::printf("pair %d: whois %.3f s (exit %d), window %.3f s on screen: %.2f x\n", i + 1,
                    whois.seconds, whois.exitStatus, window.shownSeconds, factors.back());
        pairs.emplace_back(whois, window);
    }
    // The figures below are those of the pair with the median factor; the stall and the
    // memory are the worst of all pairs.
    std::vector<std::size_t> order(pairs.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return factors[a] < factors[b]; });
    const CommandRun& whois = pairs[order[order.size() / 2]].first;
    WindowRun window = pairs[order[order.size() / 2]].second;
    for (const auto& [command, run] : pairs) {
        window.longestStallMs = std::max(window.longestStallMs, run.longestStallMs);
        window.longestCpuStallMs = std::max(window.longestCpuStallMs, run.longestCpuStallMs);
        window.stallsOverLimit = std::max(window.stallsOverLimit, run.stallsOverLimit);
        if (run.peakRssKiB - run.baselineRssKiB > window.peakRssKiB - window.baselineRssKiB) {
            window.peakRssKiB = run.peakRssKiB;
            window.baselineRssKiB = run.baselineRssKiB;
        }
        window.byteExact = window.byteExact && run.byteExact;
    }

    const double factor = window.shownSeconds / whois.seconds;
    const double peakMiB = MiB(static_cast<double>(window.peakRssKiB));
    const double idleMiB = MiB(static_cast<double>(window.baselineRssKiB));
    const double addedMiB = peakMiB - idleMiB;
    std::printf("\n%-34s %12s %12s\n", "", "window", "whois");
    std::printf("%-34s %12.3f\n", "time to the last line in the pane", window.lastLineSeconds);
    std::printf("%-34s %12.3f %12.3f\n", "time to the last line on screen", window.shownSeconds,
                whois.seconds);
    std::printf("%-34s %12.4f %12.4f\n", "  seconds per MiB of the reply",
                window.shownSeconds / replyMiB, whois.seconds / replyMiB);
    std::printf("%-34s %12.3f\n", "  CPU time of the window meanwhile", window.cpuSeconds);
    std::printf("%-34s %12.3f\n", "time to Disconneted (s)", window.disconnectSeconds);
    std::printf("%-34s %12.0f\n", "longest event-loop stall (ms)", window.longestStallMs);
    std::printf("%-34s %12.0f\n", "longest busy stretch, CPU (ms)", window.longestCpuStallMs);
    std::printf("%-34s %12d\n", "stalls over 50 ms", window.stallsOverLimit);
    std::printf("%-34s %12.1f %12.1f\n", "peak RSS (MiB)", peakMiB,
                MiB(static_cast<double>(whois.peakRssKiB)));
    std::printf("%-34s %12.1f\n", "RSS before the query (MiB)", idleMiB);
    std::printf("%-34s %12s\n", "pane text against the text model",
                window.byteExact ? "byte-exact" : "DIFFERENT");

    const bool responsive = window.longestStallMs <= static_cast<double>(StallLimitMs);
    const bool fastEnough = factor <= TimeFactorTarget;
    const bool smallEnough = addedMiB < MemoryFactorTarget * replyMiB;
    std::printf("\ntargets:\n");
    std::printf("  no stall over %lld ms: longest %.0f ms (busiest stretch %.0f ms CPU) -> %s\n",
                static_cast<long long>(StallLimitMs), window.longestStallMs,
                window.longestCpuStallMs, Verdict(responsive));
    std::printf(
        "  on screen within %.0f x whois, median of %d pairs: %.2f x (%.2f to %.2f) -> %s\n",
        TimeFactorTarget, Pairs, factor, factors[order.front()], factors[order.back()],
        Verdict(fastEnough));
    std::printf("  peak memory under %.0f x the reply (%.1f MiB) over the RSS before the query "
                "(%.1f MiB): %.1f MiB over it (%.2f x the reply) -> %s\n",
                MemoryFactorTarget, MemoryFactorTarget * replyMiB, idleMiB, addedMiB,
                addedMiB / replyMiB, Verdict(smallEnough));
    return window.byteExact ? 0 : 1;
}
