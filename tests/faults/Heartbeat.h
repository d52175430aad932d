#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace brenmar::test {

// Ticks every 10 ms while it lives and keeps the longest time between two ticks: how long the
// window's event loop was held up at worst.
class Heartbeat {
  public:
    Heartbeat() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.elapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
        clock_.start();
        timer_.start(10);
    }
    qint64 longestGapMs() const { return std::max(longest_, clock_.elapsed() - last_); }

  private:
    QElapsedTimer clock_;
    QTimer timer_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

} // namespace brenmar::test
