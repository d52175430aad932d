#pragma once

// What the fault tests share: the text model that predicts the pane, a heartbeat that tells
// whether the window kept answering, and a query asked through the real window.

#include "Unit1/OutputPane.h"
#include "Unit1/ZirerForm.h"
#include "tests/support/PaneModel.h"
#include "tests/window/WindowTestSupport.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

namespace brenmar::test {

inline QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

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

// Processes events until `done` holds or `ms` have passed; returns whether it held.
inline bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) {
            return false;
        }
        QTest::qWait(10);
    }
    return true;
}

inline std::unique_ptr<TZirerForm> OpenMainWindow() {
    auto w = std::make_unique<TZirerForm>();
    w->show();
    if (!QTest::qWaitForWindowActive(w.get())) {
        qWarning("the main window did not become active");
    }
    return w;
}

// Records every status text the window shows.
class StatusLog {
  public:
    explicit StatusLog(TZirerForm& w) {
        connection_ = QObject::connect(w.Sb, &QStatusBar::messageChanged,
                                       [this](const QString& s) { texts << s; });
    }
    ~StatusLog() { QObject::disconnect(connection_); }
    QStringList texts;

  private:
    QMetaObject::Connection connection_;
};

// Types the server text and presses Enter in the query box, as a user would.
inline void AskServer(TZirerForm& w, const QString& server,
                      const QString& query = U("example.jp")) {
    w.ServerList->setEditText(server);
    w.InputData->setFocus();
    w.InputData->setText(query);
    QTest::keyClick(w.InputData, Qt::Key_Return);
}

// The window takes typed keys in its query box.
inline bool TakesTypedKeys(TZirerForm& w) {
    w.InputData->setFocus();
    w.InputData->clear();
    QTest::keyClicks(w.InputData, QStringLiteral("still here"));
    return w.InputData->text() == QStringLiteral("still here");
}

} // namespace brenmar::test
