#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <ctime>

namespace brenmar::bench {

// Measures how long the event loop goes without serving a 10 ms timer: the longest gap between
// two ticks in wall time, and how many gaps exceed a limit. On a shared machine a gap also holds
// time in which the process was not running at all, so the longest stretch of the GUI thread's
// own CPU time between two ticks is kept as well: that part of a stall is the program's.
class StallMeter {
  public:
    explicit StallMeter(qint64 limitMs) : limitMs_(limitMs) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }
    void start() {
        clock_.start();
        lastWall_ = 0;
        lastCpu_ = ThreadCpuMs();
        timer_.start();
    }
    void stop() {
        tick();
        timer_.stop();
    }
    double longestGapMs() const { return longestWall_; }
    double longestCpuGapMs() const { return longestCpu_; }
    int gapsOverLimit() const { return overLimit_; }

  private:
    static double ThreadCpuMs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }
    void tick() {
        const double wall = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
        const double cpu = ThreadCpuMs();
        const double gap = wall - lastWall_;
        longestWall_ = std::max(longestWall_, gap);
        longestCpu_ = std::max(longestCpu_, cpu - lastCpu_);
        if (gap > static_cast<double>(limitMs_)) {
            ++overLimit_;
        }
        lastWall_ = wall;
        lastCpu_ = cpu;
    }

    qint64 limitMs_;
    QTimer timer_;
    QElapsedTimer clock_;
    double lastWall_ = 0;
    double lastCpu_ = 0;
    double longestWall_ = 0;
    double longestCpu_ = 0;
    int overLimit_ = 0;
};

} // namespace brenmar::bench
